#pragma once

#include "document/DocMessages.h"
#include "document/DocumentServices.h"
#include "engine/IArchiveFile.h"

namespace boxmoor {

// What the parts of the document share: the archive of the moment (an Open
// replaces it) and the way their changes reach the views.
class IDocumentCore {
public:
    virtual IArchiveFile* GetArchive() const = 0;
    virtual const DocumentServices& Services() const = 0;
    virtual void NotifyViews(const DocNotification& notification) = 0;
    // Every accepted change of the tree goes through here: the views hear of
    // it and the document becomes modified.
    virtual void ReportChange(const DocNotification& change) = 0;
    virtual void SetModifiedFlag(bool modified) = 0;

    // The Cancel of a progress window: asks the archive's long operation to stop.
    void CancelArchive() const {
        if (IArchiveFile* archive = GetArchive())
            archive->SetCancel(true);
    }

protected:
    ~IDocumentCore() = default;
};

} // namespace boxmoor
