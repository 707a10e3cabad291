#pragma once

#include "document/EditHistory.h"
#include "document/ImportReport.h"
#include "engine/IArchiveFile.h"
#include "engine/Result.h"

#include <QString>

#include <cstddef>
#include <vector>

namespace boxmoor {

class CArchiveScript;
class CEditApplier;
class CProgressContext;
class IDocumentCore;

// What an import does with a file the archive holds already: ask the
// replace question, or replace it as though Yes to All had been answered.
enum class ReplaceExisting { Ask, Always };

// Where an import's request comes from. Files and folders the user brought
// from disk keep their names' letter case and are never passed over without
// the replace question; a script's roots are named in lower case and its
// single files are added only where the archive has none.
enum class ImportKind { Script, DiskItems };

// What an import did: what it met on disk and how to take back each change
// it made. An import the history drops (a build, or one that changes the
// archive's settings) keeps no actions: at a million files they would be
// most of the memory it takes.
struct ImportOutcome {
    explicit ImportOutcome(bool undoableRun) : undoable(undoableRun) {}

    ImportReport report;
    std::vector<EditAction> actions;
    std::size_t filesAdded = 0;
    const bool undoable;
};

// One import worker's run over the request: its roots and then its file
// entries, into destFolder (an archive folder) from sourceFolder (a disk
// folder), each with a trailing separator. Runs on the progress window's
// worker thread; every notification and question waits for the
// user-interface thread.
[[nodiscard]] HRESULT RunImportWalk(CProgressContext& context, IDocumentCore& core,
                                    CEditApplier& applier, const QString& destFolder,
                                    const QString& sourceFolder, CArchiveScript& request,
                                    ReplaceExisting replace, ImportKind kind,
                                    ImportOutcome& outcome);

} // namespace boxmoor
