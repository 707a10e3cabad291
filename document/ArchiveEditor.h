#pragma once

#include "document/EditHistory.h"
#include "document/InProcTransfer.h"
#include "resources/Strings.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace boxmoor {

class CEditApplier;
class CUndoHistory;
class IArchiveFile;
class IDocumentCore;

// The editing operations of the window, each recorded as one undoable step.
// Each accepted change is reported to the views at once and marks the
// document modified; what the archive refuses changes nothing.
class CArchiveEditor {
public:
    CArchiveEditor(IDocumentCore& core, CEditApplier& applier, CUndoHistory& history)
        : m_core(core), m_applier(applier), m_history(history) {}

    // Creates a folder under parent (a folder path) with name made free
    // first; name comes back as the folder got it. False when the archive
    // refused it (nothing reported then).
    bool CreateNewFolder(QString& name, const QString& parent);
    // name, or "name (2)", "name (3)", ...: the first that no subfolder of
    // parent bears. Always true.
    bool MakeUniqueFolderName(QString& name, const QString& parent) const;
    // The file path, or its "Copy of", "Copy (2) of", ... form: the first
    // name free in its folder, starting from the copy number the name already
    // carries. Always true.
    bool MakeUniqueFileName(QString& path) const;
    // Paths without trailing backslashes. RenameFile passes the new path
    // through MakeUniqueFileName first; the notification carries the result.
    bool RenameFolder(const QString& oldPath, const QString& newPath);
    bool RenameFile(const QString& oldPath, const QString& newPath);
    // Files first, then folders, each in the order given; an item the archive
    // refuses is skipped. No question is asked. False without an archive.
    bool DeleteItems(const QStringList& files, const QStringList& folders);
    // The end of a move: removes the originals as DeleteItems does, as part
    // of the step "Move" that the copy began when that step is still the
    // last one done, else as a step "Move" of its own.
    bool RemoveMovedItems(const QStringList& files, const QStringList& folders);
    // The target side of an in-process paste or drop (see CBoxmoorDoc).
    bool CopyItems(const BoxmoorInProcInfo& info, const QString& sourceFolder,
                   const QString& destFolder, const QStringList& packedPaths, DropEffect effect);
    // Every file gets the level as one undoable step; false for a level
    // outside 0 to 9, changing nothing.
    bool SetCompression(const QStringList& files, std::int32_t level);

    bool FileExists(const QString& path) const;
    bool FolderExists(const QString& path) const;
    bool GetDownload() const;
    bool GetCrc() const;
    void SetDownload(bool download);
    void SetCrc(bool crc);
    void SetFlags(bool download, bool crc);

private:
    IArchiveFile* Archive() const;
    // Many items are removed behind a progress window with the title.
    std::vector<EditAction> RemoveShowingProgress(const QStringList& files,
                                                  const QStringList& folders, res::StringId title);

    IDocumentCore& m_core;
    CEditApplier& m_applier;
    CUndoHistory& m_history;
    // The step of the last copy made for a move, which the removal of the
    // originals joins.
    std::uint64_t m_moveStep = 0;
};

} // namespace boxmoor
