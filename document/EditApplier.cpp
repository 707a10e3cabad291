// The changes of the tree that edits are made of and undo and redo replay.
#include "document/EditApplier.h"

#include "document/ArchiveListing.h"
#include "document/ArchivePaths.h"
#include "document/DiskPaths.h"
#include "document/DocumentCore.h"
#include "platform/MessageFormat.h"
#include "platform/QtText.h"
#include "progress/ProgressContext.h"

#include <algorithm>

namespace boxmoor {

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

bool CEditApplier::MoveItem(bool isFolder, const QString& from, const QString& to) {
    const std::u16string source = paths::ToWide(from);
    const std::u16string target = paths::ToWide(to);
    if (paths::SamePath(from, to)) {
        // The archive refuses a move onto an item's own name in any case;
        // a new letter case is the item taken out and put back.
        if (!ChangeLetterCase(Archive(), isFolder, source, target))
            return false;
    } else if (FAILED(isFolder ? Archive().MoveFolder(source, target)
                               : Archive().MoveFile(source, target))) {
        return false;
    }
    if (isFolder)
        m_core.NotifyViews(doc::FolderRenamed{ItemPath(from), ItemPath(to)});
    else
        m_core.NotifyViews(doc::FileRenamed{ItemPath(from), ItemPath(to)});
    return true;
}

EditAction CEditApplier::MoveAction(bool isFolder, const QString& from, const QString& to) {
    return {[this, isFolder, from, to] { return MoveItem(isFolder, to, from); },
            [this, isFolder, from, to] { return MoveItem(isFolder, from, to); }};
}

bool CEditApplier::TakeItem(const QString& path, bool isFolder, DetachedItem* item) {
    if (FAILED(Archive().DetachItem(paths::ToWide(path), isFolder, item)))
        return false;
    if (isFolder)
        m_core.NotifyViews(doc::FolderRemoved{ItemPath(path)});
    else
        m_core.NotifyViews(doc::FileRemoved{ItemPath(path)});
    return true;
}

bool CEditApplier::PutItem(const QString& path, bool isFolder, const DetachedItem& item) {
    const QString clean = paths::WithoutTrailingSeparator(paths::WithBackslashes(path));
    if (FAILED(Archive().AttachItem(paths::ToWide(clean), item)))
        return false;
    if (!isFolder) {
        m_core.NotifyViews(m_listing.ReadFileInfo(clean));
        return true;
    }
    // The views learn the whole subtree, parents first.
    QStringList pending{clean};
    while (!pending.isEmpty()) {
        const QString folder = pending.takeLast();
        m_core.NotifyViews(doc::FolderAdded{ItemPath(folder)});
        StringArrayPtr names;
        if (SUCCEEDED(Archive().GetSubfolders(paths::ToWide(folder), &names)) && names) {
            for (const std::u16string& name : *names)
                pending.append(folder + paths::kSeparator + ToQString(name));
        }
    }
    return true;
}

EditAction CEditApplier::RemovalAction(const QString& path, bool isFolder, DetachedItem item) {
    auto held = std::make_shared<DetachedItem>(std::move(item));
    return {[this, path, isFolder, held] { return PutItem(path, isFolder, *held); },
            [this, path, isFolder, held] { return TakeItem(path, isFolder, held.get()); },
            [held] { return ChangedDiskFileMessage(*held); }};
}

EditAction CEditApplier::AdditionAction(const QString& path, bool isFolder) {
    EditAction removal = RemovalAction(path, isFolder, {});
    std::swap(removal.undo, removal.redo);
    std::swap(removal.undoCheck, removal.redoCheck);
    return removal;
}

EditAction CEditApplier::AdditionActionFor(const QString& filePath, const QString& missingFolder) {
    // The folders the addition made go with the file when it is undone.
    return missingFolder.isEmpty() ? AdditionAction(filePath, false)
                                   : AdditionAction(missingFolder, true);
}

QString CEditApplier::FirstMissingFolder(const QString& filePath) const {
    const QString path = paths::WithBackslashes(filePath);
    for (qsizetype end = path.indexOf(paths::kSeparator, 1); end >= 0;
         end = path.indexOf(paths::kSeparator, end + 1)) {
        const QString folder = path.left(end);
        if (!Archive().FolderExists(paths::ToWide(folder)))
            return folder;
    }
    return {};
}

QString CEditApplier::ChangedDiskFileMessage(const DetachedItem& item) {
    std::u16string diskPath;
    // An item taken out before it was ever held (an addition not yet
    // undone) has nothing to check.
    if (!item || FindChangedDiskFile(item, &diskPath) != S_FALSE)
        return {};
    return FormatMessageText(LoadQString(res::StringId::IDS_DOC_UNDO_FILE_CHANGED),
                             {disk::FromEngine(diskPath)});
}

EditAction CEditApplier::FlagsAction(bool download, bool crc) {
    const bool oldDownload = GetDownload();
    const bool oldCrc = GetCrc();
    return {[this, oldDownload, oldCrc] { return ApplyFlags(oldDownload, oldCrc); },
            [this, download, crc] { return ApplyFlags(download, crc); }};
}

bool CEditApplier::ApplyFlags(bool download, bool crc) {
    Archive().SetDownload(download);
    Archive().SetCrc(crc);
    m_core.SetModifiedFlag(true);
    return true;
}

namespace {

// The paths in descending order. The archive keeps a folder's items in name
// order, so items taken from the end of their folder move no others, and
// their undo, which puts them back in reverse, appends: a delete of a whole
// folder's files is then linear, not quadratic, in their number.
QStringList FromTheEnd(QStringList paths) {
    std::sort(paths.begin(), paths.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) > 0;
    });
    return paths;
}

} // namespace

std::vector<EditAction> CEditApplier::RemoveItems(const QStringList& files,
                                                  const QStringList& folders,
                                                  CProgressContext* progress) {
    std::vector<EditAction> removals;
    std::int32_t done = 0;
    const QString deleting = LoadQString(res::StringId::IDS_DOC_DELETING);
    // False once the user cancelled: what is removed by then stays removed,
    // as the step's items.
    const auto remove = [&](const QString& path, bool isFolder) {
        if (progress) {
            if (progress->IsCancelled())
                return false;
            progress->SetStatus(deleting + path);
            progress->SetPos(++done);
        }
        DetachedItem item;
        if (TakeItem(path, isFolder, &item))
            removals.push_back(RemovalAction(path, isFolder, std::move(item)));
        return true;
    };
    for (const QString& file : FromTheEnd(files)) {
        if (!remove(file, false))
            return removals;
    }
    for (const QString& folder : folders) {
        // The root stays.
        if (paths::NormalizedFolder(folder) != paths::kSeparator && !remove(folder, true))
            return removals;
    }
    return removals;
}

bool CEditApplier::GetDownload() const {
    return Archive().GetDownload();
}

bool CEditApplier::GetCrc() const {
    return Archive().GetCrc();
}

bool CEditApplier::ApplyLevels(const std::vector<LevelChange>& changes, std::int32_t newLevel,
                               bool backToOld) {
    const auto apply = [this, newLevel](const LevelChange& change, bool toOld) {
        const QString& path = change.path;
        if (FAILED(
                Archive().SetCompression(paths::ToWide(path), toOld ? change.oldLevel : newLevel)))
            return false;
        m_core.NotifyViews(doc::FileChanged{m_listing.ReadFileInfo(path)});
        return true;
    };
    for (auto change = changes.begin(); change != changes.end(); ++change) {
        if (apply(*change, backToOld))
            continue;
        // All or nothing: the files changed so far get back what they had.
        for (auto done = changes.begin(); done != change; ++done)
            apply(*done, !backToOld);
        return false;
    }
    // One mark for the whole change, not one per file.
    m_core.SetModifiedFlag(true);
    return true;
}

} // namespace boxmoor
