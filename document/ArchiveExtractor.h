#pragma once

#include "engine/Result.h"
#include "platform/WindowRef.h"

#include <QString>
#include <QStringList>

namespace boxmoor {

class CDocument;
class CProgressContext;
class IDocumentCore;

// Extraction of archive files to disk folders (see CBoxmoorDoc).
class CArchiveExtractor {
public:
    // document gives the title a progress window may show.
    CArchiveExtractor(IDocumentCore& core, const CDocument& document)
        : m_core(core), m_document(document) {}

    [[nodiscard]] HRESULT ExtractItems(QStringList& relativePaths, const QString& baseFolder);
    [[nodiscard]] HRESULT ExtractFiles(QStringList& relativePaths, const QString& destFolder,
                                       const QString& baseFolder, const WindowRef& owner,
                                       bool useDocumentTitle);
    [[nodiscard]] HRESULT ExtractBehind(CProgressContext& context, QStringList relativePaths,
                                        const QString& baseFolder, const QString& destFolder);

private:
    IDocumentCore& m_core;
    const CDocument& m_document;
};

} // namespace boxmoor
