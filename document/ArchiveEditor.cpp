// The document's editing operations: new folder, rename, delete, levels,
// flags, and the free names they and the copies inside the archive use.
#include "document/ArchiveEditor.h"

#include "document/ArchivePaths.h"
#include "document/DocumentCore.h"
#include "document/EditApplier.h"
#include "document/FreeNames.h"
#include "document/ManyItemsWork.h"
#include "document/UndoHistory.h"
#include "platform/QtText.h"

#include <memory>
#include <vector>

namespace boxmoor {

IArchiveFile* CArchiveEditor::Archive() const {
    return m_core.GetArchive();
}

// The name is replaced in place by one free among the subfolders of the parent. The parent is
// normalized here, so callers may pass it raw or already normalized, as CreateNewFolder does. An
// archive must be open.
bool CArchiveEditor::MakeUniqueFolderName(QString& name, const QString& parent) const {
    name = FreeFolderName(name, TakenFolderNames(*Archive(), paths::NormalizedFolder(parent)));
    return true;
}

bool CArchiveEditor::MakeUniqueFileName(QString& path) const {
    const QString normal = paths::WithBackslashes(path);
    const QString folder = paths::ParentFolder(normal);
    // The parent folder keeps its trailing backslash, so for "a\b.txt" the folder is "a\" and the
    // rest, "b.txt", is the bare name that is checked against the files there.
    path = folder + FreeFileName(normal.mid(folder.size()), TakenFileNames(*Archive(), folder));
    return true;
}

bool CArchiveEditor::CreateNewFolder(QString& name, const QString& parent) {
    const QString parentFolder = paths::NormalizedFolder(parent);
    // This has to come before the path is built, because it writes the free name back into name.
    // The caller sees that name even when the archive then refuses the folder.
    MakeUniqueFolderName(name, parentFolder);
    const QString path = parentFolder + name;
    // A folder the archive could not make is not shown as made.
    if (FAILED(Archive()->CreateFolder(paths::ToWide(path))))
        return false;
    m_core.NotifyViews(doc::FolderAdded{ItemPath(path)});
    m_history.RecordStep(res::StringId::IDS_DOC_STEP_NEW_FOLDER,
                         {m_applier.AdditionAction(path, true)});
    return true;
}

// Unlike RenameFile, this looks for no free name: the new path goes to MoveItem as given, and a
// refusal leaves no step in the history.
bool CArchiveEditor::RenameFolder(const QString& oldPath, const QString& newPath) {
    if (!m_applier.MoveItem(true, oldPath, newPath))
        return false;
    m_history.RecordStep(res::StringId::IDS_DOC_STEP_RENAME,
                         {m_applier.MoveAction(true, oldPath, newPath)});
    return true;
}

bool CArchiveEditor::RenameFile(const QString& oldPath, const QString& newPath) {
    QString target = newPath;
    // A change of letter case alone keeps the name the user typed.
    if (!paths::SamePath(oldPath, newPath))
        MakeUniqueFileName(target);
    if (!m_applier.MoveItem(false, oldPath, target))
        return false;
    // The step holds target, not newPath, so undo and redo work on the name the file really got.
    m_history.RecordStep(res::StringId::IDS_DOC_STEP_RENAME,
                         {m_applier.MoveAction(false, oldPath, target)});
    return true;
}

bool CArchiveEditor::DeleteItems(const QStringList& files, const QStringList& folders) {
    if (!Archive())
        return false;
    // The removal runs while the arguments are evaluated, so the step is recorded after the items
    // are gone. Items that were refused do not change the result.
    m_history.RecordStep(res::StringId::IDS_DOC_STEP_DELETE,
                         RemoveShowingProgress(files, folders, res::StringId::IDS_DOC_STEP_DELETE));
    return true;
}

std::vector<EditAction> CArchiveEditor::RemoveShowingProgress(const QStringList& files,
                                                              const QStringList& folders,
                                                              res::StringId title) {
    std::vector<EditAction> removals;
    // Cancel keeps what was removed by then, as the step's items.
    RunOnItems(m_core.Services(), static_cast<std::size_t>(files.size() + folders.size()), title,
               true, [&](CProgressContext* progress) {
                   // The work fills the local list by reference, so RunOnItems must have finished
                   // it before returning.
                   removals = m_applier.RemoveItems(files, folders, progress);
               });
    return removals;
}

bool CArchiveEditor::RemoveMovedItems(const QStringList& files, const QStringList& folders) {
    if (!Archive())
        return false;
    std::vector<EditAction> removals =
        RemoveShowingProgress(files, folders, res::StringId::IDS_DOC_STEP_MOVE);
    // m_moveStep is 0 after a plain paste. The removals are passed without a move because they are
    // still needed below when Extend declines them.
    if (removals.empty() || m_history.Extend(m_moveStep, removals))
        return true;
    m_history.RecordStep(res::StringId::IDS_DOC_STEP_MOVE, std::move(removals));
    return true;
}

bool CArchiveEditor::FileExists(const QString& path) const {
    return Archive()->FileExists(paths::ToWide(path));
}

bool CArchiveEditor::FolderExists(const QString& path) const {
    return Archive()->FolderExists(paths::ToWide(path));
}

bool CArchiveEditor::GetDownload() const {
    return m_applier.GetDownload();
}

bool CArchiveEditor::GetCrc() const {
    return m_applier.GetCrc();
}

void CArchiveEditor::SetDownload(bool download) {
    // The other flag is passed with its present value, so only one of the two changes.
    SetFlags(download, GetCrc());
}

void CArchiveEditor::SetCrc(bool crc) {
    SetFlags(GetDownload(), crc);
}

void CArchiveEditor::SetFlags(bool download, bool crc) {
    // Setting the values already in force adds no step to the history.
    if (download == GetDownload() && crc == GetCrc())
        return;
    EditAction change = m_applier.FlagsAction(download, crc);
    // The first change runs through the same action that a later redo uses, so both do the same
    // thing.
    change.redo();
    m_history.RecordStep(res::StringId::IDS_DOC_STEP_PROPERTIES, {std::move(change)});
}

namespace {

constexpr std::int32_t kHighestLevel = 9;

} // namespace

bool CArchiveEditor::SetCompression(const QStringList& files, std::int32_t level) {
    if (!Archive() || level < 0 || level > kHighestLevel)
        return false;
    // Shared because the undo and redo actions below outlive this call and both need the old
    // levels.
    auto changes = std::make_shared<std::vector<CEditApplier::LevelChange>>();
    for (const QString& file : files) {
        const QString path = paths::WithBackslashes(file);
        const std::optional<FileListing> old = Archive()->Stat(paths::ToWide(path));
        // With files at levels 6 and 9 and a new level of 9, only the first is listed, with its
        // old level 6. Undo therefore touches just the files that changed.
        if (!old || old->level == level)
            continue;
        changes->push_back({path, old->level});
    }
    if (changes->empty())
        return true;
    // The last argument picks the direction: false sets the new level, true puts back each file's
    // old one. On failure no step is recorded.
    if (!m_applier.ApplyLevels(*changes, level, false))
        return false;
    m_history.RecordStep(
        res::StringId::IDS_DOC_STEP_COMPRESSION,
        {{[this, changes, level] { return m_applier.ApplyLevels(*changes, level, true); },
          [this, changes, level] { return m_applier.ApplyLevels(*changes, level, false); }}});
    return true;
}

} // namespace boxmoor
