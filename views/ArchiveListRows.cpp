// How the list follows the document: its rows for the items of the current
// folder, and the changes the document reports item by item.
#include "document/ArchivePaths.h"
#include "document/BoxmoorDoc.h"
#include "views/ArchiveListView.h"
#include "views/Format.h"

#include <QScrollBar>

namespace boxmoor {
namespace {

QString LastComponent(const QString& path) {
    return path.mid(path.lastIndexOf(paths::kSeparator) + 1);
}

} // namespace

ListRow CArchiveListView::FolderRow(const QString& name, bool cut) const {
    ListRow row;
    row.kind = ListRow::Folder;
    row.name = name;
    row.type = m_icons.FolderType();
    row.cut = cut;
    return row;
}

ListRow CArchiveListView::FileRow(const QString& name, std::uint64_t size, std::uint64_t storedSize,
                                  std::int32_t level, bool cut) {
    ListRow row;
    row.kind = ListRow::File;
    row.name = name;
    row.type = m_icons.FileType(name);
    row.uncompressedSize = size;
    row.compressedSize = storedSize;
    row.level = level;
    row.ratioKey = RatioSortKey(size, storedSize);
    row.cut = cut;
    return row;
}

void CArchiveListView::AppendRow(ListRow row) {
    m_model.Append(std::move(row));
    ClearSortDisplay();
}

std::optional<QString> CArchiveListView::NameInCurrentFolder(const QString& path) const {
    QString name = paths::WithoutTrailingSeparator(paths::WithBackslashes(path));
    if (!m_document->IsInCurrentFolder(name) || !m_document->StripCurrentFolder(name) ||
        name.isEmpty())
        return std::nullopt;
    return name;
}

void CArchiveListView::OnDocumentNotify(const DocNotification& notification) {
    if (!m_document)
        return;
    switch (notification.message) {
    case WM_DOC_FILEADDED: {
        const DOCFILEINFO& file = notification.fileInfo;
        if (const auto name = NameInCurrentFolder(file.path))
            AppendRow(FileRow(*name, file.uncompressedSize, file.compressedSize,
                              file.compressionLevel, m_document->IsFileCut(file.path)));
        else
            ShowFolderOnTheWay(file.path);
        break;
    }
    case WM_DOC_FOLDERADDED:
        if (const auto name = NameInCurrentFolder(notification.path))
            AppendRow(FolderRow(*name, false));
        break;
    case WM_DOC_FOLDERCHANGED:
        // Another folder: what was typed was meant for the last one, and
        // it is shown from its top, not at the last one's place.
        ClearFilter();
        Refresh(false);
        for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(m_details),
                                        static_cast<QAbstractItemView*>(m_items)}) {
            view->scrollToTop();
            view->horizontalScrollBar()->setValue(0);
        }
        break;
    case WM_DOC_FILECHANGED:
        OnFileChanged(notification.fileInfo);
        break;
    case WM_DOC_RELOAD:
        Refresh(true);
        break;
    case WM_DOC_FILERENAMED:
        OnItemRenamed(ListRow::File, notification.path, notification.secondPath);
        break;
    case WM_DOC_FOLDERRENAMED:
        OnItemRenamed(ListRow::Folder, notification.path, notification.secondPath);
        break;
    case WM_DOC_ITEMCOPIED:
        OnFileCopied(notification.secondPath);
        break;
    case WM_DOC_FILEREMOVED:
        RemoveRow(ListRow::File, notification.path);
        break;
    case WM_DOC_FOLDERREMOVED:
        RemoveRow(ListRow::Folder, notification.path);
        break;
    case WM_DOC_FILECUT:
        SetRowCut(ListRow::File, notification.path, true);
        break;
    case WM_DOC_FILEUNCUT:
        SetRowCut(ListRow::File, notification.path, false);
        break;
    case WM_DOC_FOLDERCUT:
        SetRowCut(ListRow::Folder, notification.path, true);
        break;
    case WM_DOC_FOLDERUNCUT:
        SetRowCut(ListRow::Folder, notification.path, false);
        break;
    case WM_DOC_MODIFIED:
        break;
    }
}

void CArchiveListView::OnItemRenamed(ListRow::Kind kind, const QString& oldPath,
                                     const QString& newPath) {
    const auto oldName = NameInCurrentFolder(oldPath);
    if (!oldName || !m_model.Contains(kind, *oldName))
        return;
    if (NameInCurrentFolder(newPath))
        m_model.Rename(
            kind, *oldName,
            LastComponent(paths::WithoutTrailingSeparator(paths::WithBackslashes(newPath))));
    else
        m_model.Remove(kind, *oldName);
}

void CArchiveListView::OnFileCopied(const QString& newPath) {
    if (const auto name = NameInCurrentFolder(newPath)) {
        const DOCFILEINFO info = m_document->ReadFileInfo(paths::WithBackslashes(newPath));
        AppendRow(FileRow(*name, info.uncompressedSize, info.compressedSize, info.compressionLevel,
                          false));
        return;
    }
    ShowFolderOnTheWay(newPath);
}

void CArchiveListView::ShowFolderOnTheWay(const QString& path) {
    QString below = paths::WithBackslashes(path);
    if (!m_document->StripCurrentFolder(below))
        return;
    const QString folder = below.left(below.indexOf(paths::kSeparator));
    if (!folder.isEmpty() && !m_model.Contains(ListRow::Folder, folder))
        AppendRow(FolderRow(folder, false));
}

void CArchiveListView::OnFileChanged(const DOCFILEINFO& file) {
    const auto name = NameInCurrentFolder(file.path);
    if (!name || !m_model.Contains(ListRow::File, *name))
        return;
    // Its row is updated where it stands.
    m_model.Append(FileRow(*name, file.uncompressedSize, file.compressedSize, file.compressionLevel,
                           m_document->IsFileCut(paths::WithBackslashes(file.path))));
}

void CArchiveListView::RemoveRow(ListRow::Kind kind, const QString& path) {
    if (const auto name = NameInCurrentFolder(path))
        m_model.Remove(kind, *name);
}

void CArchiveListView::SetRowCut(ListRow::Kind kind, const QString& path, bool cut) {
    if (const auto name = NameInCurrentFolder(path)) {
        m_model.SetCut(kind, *name, cut);
        UpdateStatus();
    }
}

} // namespace boxmoor
