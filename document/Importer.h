#pragma once

#include "document/ImportReport.h"
#include "document/ImportRun.h"
#include "engine/Result.h"
#include "platform/WindowRef.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <cstddef>

namespace boxmoor {

class CArchiveScript;
class CEditApplier;
class CUndoHistory;
class IDocumentCore;

// "Import of 1,204 files", "Import of 1 file".
QString ImportStepName(std::size_t fileCount);

// Imports of disk files and folders: drops, pastes, write-backs and builds
// from archive scripts, each behind the progress window.
class CImporter {
public:
    CImporter(IDocumentCore& core, CEditApplier& applier, CUndoHistory& history)
        : m_core(core), m_applier(applier), m_history(history) {}

    // The request's paths and the source folder are disk paths.
    [[nodiscard]] HRESULT ImportFiles(const QString& destFolder, const QString& sourceFolder,
                                      CArchiveScript& request, ReplaceExisting replace);
    // Files and folders a file manager dropped or pasted (see CBoxmoorDoc).
    [[nodiscard]] HRESULT ImportDiskItems(const QString& destFolder, const QList<QUrl>& items);
    [[nodiscard]] HRESULT BuildFromScript(const QString& destFolder, CArchiveScript& script,
                                          const WindowRef& owner);
    void ApplyScriptSettings(const CArchiveScript& script);
    const ImportReport& LastImportReport() const { return m_importReport; }

private:
    // One run of the import's progress window, adding to outcome; and what
    // follows an import, once for all its runs: its step, its message.
    [[nodiscard]] HRESULT RunImport(const QString& destFolder, const QString& sourceFolder,
                                    CArchiveScript& request, ReplaceExisting replace,
                                    ImportKind kind, ImportOutcome& outcome);
    void FinishImport(ImportOutcome& outcome, bool changedArchiveSettings);

    IDocumentCore& m_core;
    CEditApplier& m_applier;
    CUndoHistory& m_history;
    ImportReport m_importReport;
};

} // namespace boxmoor
