// The document's edit history: the steps each edit records, and undo and
// redo through the same archive calls and notifications the edits use.
#include "document/ArchivePaths.h"
#include "document/BoxmoorDoc.h"
#include "document/DiskPaths.h"
#include "engine/IArchiveFile.h"
#include "platform/MessageBox.h"
#include "platform/MessageFormat.h"
#include "platform/QtText.h"
#include "platform/Settings.h"

#include <QLocale>

namespace boxmoor {

// Zero files also take the plural text. The English locale is fixed, so 1234 reads "1,234"
// whatever the user's own locale is.
QString ImportStepName(std::size_t fileCount) {
    if (fileCount == 1)
        return LoadQString(res::StringId::IDS_DOC_STEP_IMPORT_ONE);
    const QString count = QLocale(QLocale::English, QLocale::UnitedStates)
                              .toString(static_cast<qulonglong>(fileCount));
    return FormatMessageText(LoadQString(res::StringId::IDS_DOC_STEP_IMPORT), {count});
}

bool CBoxmoorDoc::CanUndo() const {
    return m_history.CanUndo();
}

bool CBoxmoorDoc::CanRedo() const {
    return m_history.CanRedo();
}

QString CBoxmoorDoc::UndoName() const {
    return m_history.UndoName();
}

QString CBoxmoorDoc::RedoName() const {
    return m_history.RedoName();
}

bool CBoxmoorDoc::Undo() {
    if (!CanUndo())
        return false;
    QString problem;
    const bool done = m_history.Undo(&problem);
    return FinishHistoryMove(done, problem, res::StringId::IDS_DOC_UNDO_FAILED_CAPTION);
}

bool CBoxmoorDoc::Redo() {
    if (!CanRedo())
        return false;
    QString problem;
    const bool done = m_history.Redo(&problem);
    return FinishHistoryMove(done, problem, res::StringId::IDS_DOC_REDO_FAILED_CAPTION);
}

// Runs after a failed move as well as a successful one, so the modified flag follows the history's
// position in both cases.
bool CBoxmoorDoc::FinishHistoryMove(bool done, const QString& problem, res::StringId caption) {
    // The steps' actions have marked the document modified; back at the
    // saved state it is not.
    SetModifiedFlag(!m_history.AtSavedState());
    if (!done) {
        // A step that gave no reason of its own gets the general text.
        const QString text =
            problem.isEmpty() ? LoadQString(res::StringId::IDS_DOC_UNDO_FAILED_TEXT) : problem;
        ShowMessageBox(WindowRef(), text, LoadQString(caption), MB_OK | MB_ICONERROR);
    }
    return done;
}

void CBoxmoorDoc::ClearHistory() {
    // Read before the clearing, which takes the steps away; the frame is told only when there was
    // something to lose.
    const bool hadSteps = m_history.StepCount() > 0;
    m_history.Clear();
    // The cap is read again from the settings here, so a changed setting takes effect at the next
    // clearing.
    m_history.SetCap(UndoStepCap(AppSettings()));
    if (hadSteps && m_frame)
        m_frame->OnHistoryCleared(*this);
}

// Used where the archive changed outside any step, as when an import applies a script's settings.
// Unlike ClearHistory, it neither reads the cap again nor calls the frame.
void CBoxmoorDoc::AbandonHistory() {
    m_history.Abandon();
}

// An edit without actions leaves no step behind and returns 0, so an import that changed nothing
// adds no empty entry to undo.
std::uint64_t CBoxmoorDoc::RecordStep(const QString& name, std::vector<EditAction> actions) {
    if (actions.empty())
        return 0;
    return m_history.Record(EditStep{name, std::move(actions)});
}

std::uint64_t CBoxmoorDoc::RecordStep(res::StringId name, std::vector<EditAction> actions) {
    return RecordStep(LoadQString(name), std::move(actions));
}

namespace {

// Renames an item to the same name in other letters: out of the tree and in
// again under the new name, or back under the old one when that fails.
bool ChangeLetterCase(IArchiveFile& archive, bool isFolder, const std::u16string& from,
                      const std::u16string& to) {
    DetachedItem item;
    if (FAILED(archive.DetachItem(from, isFolder, &item)))
        return false;
    if (SUCCEEDED(archive.AttachItem(to, item)))
        return true;
    static_cast<void>(archive.AttachItem(from, item));
    return false;
}

} // namespace

// Serves as both undo and redo of a move, with the paths exchanged. From "\a\read.txt" to
// "\a\READ.txt" the paths count as the same, so the item is detached and attached again; any other
// target goes through the archive's own move.
bool CBoxmoorDoc::MoveItem(bool isFolder, const QString& from, const QString& to) {
    const std::u16string source = paths::ToWide(from);
    const std::u16string target = paths::ToWide(to);
    if (paths::SamePath(from, to)) {
        // The archive refuses a move onto an item's own name in any case;
        // a new letter case is the item taken out and put back.
        if (!ChangeLetterCase(*m_pArchive, isFolder, source, target))
            return false;
    } else if (FAILED(isFolder ? m_pArchive->MoveFolder(source, target)
                               : m_pArchive->MoveFile(source, target))) {
        return false;
    }
    // Sent only once the archive has made the move: the old path comes first, the new one as
    // secondPath.
    DocNotification moved =
        DocNotification::ForPath(isFolder ? WM_DOC_FOLDERRENAMED : WM_DOC_FILERENAMED, from);
    moved.secondPath = to;
    ReportChange(moved);
    return true;
}

// Only builds the pair, undo first and then redo; nothing moves until one of them runs. The paths
// are copied into the lambdas but the document is held by pointer, so it must outlive the step.
EditAction CBoxmoorDoc::MoveAction(bool isFolder, const QString& from, const QString& to) {
    return {[this, isFolder, from, to] { return MoveItem(isFolder, to, from); },
            [this, isFolder, from, to] { return MoveItem(isFolder, from, to); }};
}

// Fills item with what was taken out, which PutItem needs to restore it. A folder is reported once
// for its whole subtree, while PutItem reports each folder in it.
bool CBoxmoorDoc::TakeItem(const QString& path, bool isFolder, DetachedItem* item) {
    if (FAILED(m_pArchive->DetachItem(paths::ToWide(path), isFolder, item)))
        return false;
    ReportChange(
        DocNotification::ForPath(isFolder ? WM_DOC_FOLDERREMOVED : WM_DOC_FILEREMOVED, path));
    return true;
}

bool CBoxmoorDoc::PutItem(const QString& path, bool isFolder, const DetachedItem& item) {
    // The loop below joins child names with a backslash, so a trailing one left on "\a\" would
    // give "\a\\b".
    const QString clean = paths::WithoutTrailingSeparator(paths::WithBackslashes(path));
    if (FAILED(m_pArchive->AttachItem(paths::ToWide(clean), item)))
        return false;
    if (!isFolder) {
        DocNotification added = DocNotification::ForPath(WM_DOC_FILEADDED, clean);
        added.fileInfo = ReadFileInfo(clean);
        ReportChange(added);
        return true;
    }
    // The views learn the whole subtree, parents first.
    QStringList pending{clean};
    // Taking from the end makes the list a stack, and children are appended only after their
    // parent was reported. With subfolders b and c listed in that order, "\a" is followed by
    // "\a\c" and then "\a\b". Files inside get no notification here.
    while (!pending.isEmpty()) {
        const QString folder = pending.takeLast();
        ReportChange(DocNotification::ForPath(WM_DOC_FOLDERADDED, folder));
        StringArrayPtr names;
        if (SUCCEEDED(m_pArchive->GetSubfolders(paths::ToWide(folder), &names)) && names) {
            for (const std::u16string& name : *names)
                pending.append(folder + paths::kSeparator + ToQString(name));
        }
    }
    return true;
}

EditAction CBoxmoorDoc::RemovalAction(const QString& path, bool isFolder, DetachedItem item) {
    // Shared by all the lambdas: redo stores the item it takes out here, and the next undo and its
    // check read that same item.
    auto held = std::make_shared<DetachedItem>(std::move(item));
    return {[this, path, isFolder, held] { return PutItem(path, isFolder, *held); },
            [this, path, isFolder, held] { return TakeItem(path, isFolder, held.get()); },
            [held] { return ChangedDiskFileMessage(*held); }};
}

// An addition is a removal run backwards: undo takes the item out and redo puts it back. The check
// moves along, since it belongs to the putting back. The held item starts empty and is filled by
// the first undo, so redo must not run before it.
EditAction CBoxmoorDoc::AdditionAction(const QString& path, bool isFolder) {
    EditAction removal = RemovalAction(path, isFolder, {});
    std::swap(removal.undo, removal.redo);
    std::swap(removal.undoCheck, removal.redoCheck);
    return removal;
}

EditAction CBoxmoorDoc::AdditionActionFor(const QString& filePath, const QString& missingFolder) {
    // The folders the addition made go with the file when it is undone.
    return missingFolder.isEmpty() ? AdditionAction(filePath, false)
                                   : AdditionAction(missingFolder, true);
}

// Must be called before the file is added, because afterwards its folders exist. The search starts
// at 1 to skip the leading backslash: "\a\b\c.txt" tests "\a", then "\a\b", and never the file
// name. The result is empty when every folder exists or the file lies in the root.
QString CBoxmoorDoc::FirstMissingFolder(const QString& filePath) const {
    const QString path = paths::WithBackslashes(filePath);
    for (qsizetype end = path.indexOf(paths::kSeparator, 1); end >= 0;
         end = path.indexOf(paths::kSeparator, end + 1)) {
        const QString folder = path.left(end);
        if (FAILED(m_pArchive->FolderExists(paths::ToWide(folder))))
            return folder;
    }
    return {};
}

// An empty text means there is nothing to report. Only S_FALSE marks a changed file; it is a
// success code, so FAILED would not catch it.
QString CBoxmoorDoc::ChangedDiskFileMessage(const DetachedItem& item) {
    std::u16string diskPath;
    // An item taken out before it was ever held (an addition not yet
    // undone) has nothing to check.
    if (!item || FindChangedDiskFile(item, &diskPath) != S_FALSE)
        return {};
    return FormatMessageText(LoadQString(res::StringId::IDS_DOC_UNDO_FILE_CHANGED),
                             {disk::FromEngine(diskPath)});
}

// Must be called before the new flags are applied, since it reads the current ones as the values
// undo returns to.
EditAction CBoxmoorDoc::FlagsAction(bool download, bool crc) {
    const bool oldDownload = GetDownload();
    const bool oldCrc = GetCrc();
    return {[this, oldDownload, oldCrc] { return ApplyFlags(oldDownload, oldCrc); },
            [this, download, crc] { return ApplyFlags(download, crc); }};
}

// Returns true because an action has to report its outcome. The modified flag set here is decided
// anew by FinishHistoryMove after an undo or redo.
bool CBoxmoorDoc::ApplyFlags(bool download, bool crc) {
    m_pArchive->SetDownload(download ? ARCHIVE_TRUE : ARCHIVE_FALSE);
    m_pArchive->SetCrc(crc ? ARCHIVE_TRUE : ARCHIVE_FALSE);
    SetModifiedFlag(true);
    return true;
}

} // namespace boxmoor
