#pragma once

#include "document/DocMessages.h"
#include "document/DocumentServices.h"
#include "document/ViewNotifier.h"
#include "engine/IArchiveFile.h"

namespace boxmoor {

// What the parts of the document share: the archive of the moment (an Open
// replaces it) and the way their changes reach the views.
class IDocumentCore {
public:
    virtual IArchiveFile* GetArchive() const = 0;
    virtual const DocumentServices& Services() const = 0;
    // Every accepted change of the tree, every navigation and cut mark goes
    // through here: the views hear of it, in order, and a change of the tree
    // makes the document modified (once per operation).
    virtual void NotifyViews(DocEvent event) = 0;
    virtual void SetModifiedFlag(bool modified) = 0;
    // Holds the events of an operation for one batch (see ViewNotifier).
    virtual ViewNotifier& Notifier() = 0;

    // The Cancel of a progress window: asks the archive's long operation to stop.
    void CancelArchive() const {
        if (IArchiveFile* archive = GetArchive())
            archive->SetCancel(true);
    }

protected:
    ~IDocumentCore() = default;
};

} // namespace boxmoor
