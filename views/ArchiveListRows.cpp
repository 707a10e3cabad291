// How the list follows the document: its rows for the items of the current
// folder, and the changes the document reports item by item.
#include "document/ArchivePaths.h"
#include "document/BoxmoorDoc.h"
#include "views/ArchiveListView.h"
#include "views/Format.h"

#include <QScrollBar>
#include <QSet>

#include <utility>

namespace boxmoor {
namespace {

// Without a separator lastIndexOf gives -1, so mid starts at 0 and the whole text is the name. A
// path that ends in a separator would give an empty name, so the caller strips it first.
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
    row.storedSize = storedSize;
    row.level = level;
    row.ratioKey = RatioSortKey(size, storedSize);
    row.cut = cut;
    return row;
}

// Gives the bare name of an item that lies directly in the current folder, and nullopt for every
// other path. StripCurrentFolder cuts the path in place, so the test that needs the full path must
// run before it.
std::optional<QString> CArchiveListView::NameInCurrentFolder(const QString& path) const {
    QString name = paths::WithoutTrailingSeparator(paths::WithBackslashes(path));
    if (!m_document->IsInCurrentFolder(name) || !m_document->StripCurrentFolder(name) ||
        name.isEmpty())
        return std::nullopt;
    return name;
}

void CArchiveListView::OnDocumentEvents(std::span<const DocEvent> events) {
    if (!m_document)
        return;
    // Neighbouring events of one kind go to the model together, so that a
    // batch of many costs about as much as one change of the folder.
    std::vector<ListRow> added;
    std::vector<ListRow> updated;
    // New rows go to the end first and to their sorted places once the
    // batch is applied; they become the selection.
    CArchiveListModel::AppendMark appends = m_model.MarkAppends();
    std::vector<CArchiveListModel::Item> arrived;
    std::vector<CArchiveListModel::Item> removed;
    std::vector<CArchiveListModel::Item> cutMarks;
    bool cut = false;
    // A folder on the way of many files is shown once, under the name the
    // first of them gave it.
    QSet<QString> foldersOnTheWay;
    const auto apply = [&] {
        if (!added.empty()) {
            foldersOnTheWay.clear();
            for (const ListRow& row : added)
                arrived.push_back({row.kind, row.name});
            m_model.AppendMany(std::exchange(added, {}));
        }
        if (!updated.empty())
            m_model.AppendMany(std::exchange(updated, {}));
        if (!removed.empty())
            m_model.RemoveMany(std::exchange(removed, {}), &Selection());
        if (!cutMarks.empty())
            m_model.SetCutMany(std::exchange(cutMarks, {}), cut);
    };
    const auto remove = [&](ListRow::Kind kind, const ItemPath& path) {
        if (!added.empty() || !updated.empty() || !cutMarks.empty())
            apply();
        if (const auto name = NameInCurrentFolder(path.Str()))
            removed.push_back({kind, *name});
    };
    const auto mark = [&](ListRow::Kind kind, const ItemPath& path, bool on) {
        if (!added.empty() || !updated.empty() || !removed.empty() ||
            (!cutMarks.empty() && on != cut))
            apply();
        cut = on;
        if (const auto name = NameInCurrentFolder(path.Str()))
            cutMarks.push_back({kind, *name});
    };
    // Rows of files changed in place are updated where they stand; they are
    // no arrivals.
    const auto add = [&](std::optional<ListRow> row, std::vector<ListRow>& into) {
        if (!removed.empty() || !cutMarks.empty())
            apply();
        if (!row)
            return;
        if (row->kind == ListRow::Folder) {
            const QString key = row->name.toCaseFolded();
            if (foldersOnTheWay.contains(key))
                return;
            foldersOnTheWay.insert(key);
        }
        into.push_back(std::move(*row));
    };
    const auto alone = [&](const auto& handle) {
        apply();
        handle();
    };
    // A new folder or a reload shows its rows afresh and sorted.
    const auto refresh = [&](const auto& handle) {
        alone(handle);
        appends = m_model.MarkAppends();
        arrived.clear();
    };
    for (const DocEvent& event : events) {
        std::visit(
            Overloaded{
                [&](const doc::FileAdded& file) { add(AddedRow(file), added); },
                [&](const doc::FolderAdded& folder) {
                    const auto name = NameInCurrentFolder(folder.path.Str());
                    add(name ? std::optional(FolderRow(*name, false)) : std::nullopt, added);
                },
                [&](const doc::ItemCopied& copied) { add(CopiedRow(copied.copy), added); },
                [&](const doc::FileChanged& changed) { add(ChangedRow(changed.file), updated); },
                [&](const doc::FileRemoved& file) { remove(ListRow::File, file.path); },
                [&](const doc::FolderRemoved& folder) { remove(ListRow::Folder, folder.path); },
                [&](const doc::FileCut& file) { mark(ListRow::File, file.path, file.cut); },
                [&](const doc::FolderCut& folder) {
                    mark(ListRow::Folder, folder.path, folder.cut);
                },
                [&](const doc::FolderChanged&) { refresh([&] { ShowNewFolder(); }); },
                [&](const doc::Reload&) { refresh([&] { Refresh(true); }); },
                [&](const doc::FileRenamed& renamed) {
                    alone([&] { OnItemRenamed(ListRow::File, renamed.from, renamed.to); });
                },
                [&](const doc::FolderRenamed& renamed) {
                    alone([&] { OnItemRenamed(ListRow::Folder, renamed.from, renamed.to); });
                },
            },
            event);
    }
    apply();
    if (!arrived.empty())
        ShowArrivals(appends, arrived);
    UpdateStatus();
}

void CArchiveListView::ShowArrivals(CArchiveListModel::AppendMark appends,
                                    const std::vector<CArchiveListModel::Item>& arrived) {
    // An empty folder shows no sort: its new rows stay in the order they came.
    if (m_sortColumn != kNoSortColumn)
        m_model.PlaceAppended(appends, m_sortColumn, m_ascending);
    m_model.SelectItems(arrived, Selection());
    if (const QModelIndex current = Selection().currentIndex(); current.isValid())
        ActiveItemView().scrollTo(current);
}

void CArchiveListView::ShowNewFolder() {
    // Another folder: what was typed was meant for the last one, and it is
    // shown from its top, not at the last one's place.
    ClearFilter();
    Refresh(false);
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(m_details), static_cast<QAbstractItemView*>(m_items)}) {
        view->scrollToTop();
        view->horizontalScrollBar()->setValue(0);
    }
}

std::optional<ListRow> CArchiveListView::AddedRow(const doc::FileAdded& file) {
    if (const auto name = NameInCurrentFolder(file.path.Str()))
        return FileRow(*name, file.uncompressedSize, file.storedSize, file.compressionLevel,
                       m_document->IsFileCut(file.path.Str()));
    return FolderOnTheWay(file.path);
}

void CArchiveListView::OnItemRenamed(ListRow::Kind kind, const ItemPath& from, const ItemPath& to) {
    const auto oldName = NameInCurrentFolder(from.Str());
    if (!oldName || !m_model.Contains(kind, *oldName))
        return;
    if (NameInCurrentFolder(to.Str()))
        m_model.Rename(kind, *oldName, LastComponent(to.Str()));
    else
        m_model.Remove(kind, *oldName);
}

std::optional<ListRow> CArchiveListView::CopiedRow(const ItemPath& copy) {
    if (const auto name = NameInCurrentFolder(copy.Str())) {
        const doc::FileAdded info = m_document->ReadFileInfo(copy.Str());
        return FileRow(*name, info.uncompressedSize, info.storedSize, info.compressionLevel, false);
    }
    return FolderOnTheWay(copy);
}

std::optional<ListRow> CArchiveListView::FolderOnTheWay(const ItemPath& path) const {
    QString below = path.Str();
    if (!m_document->StripCurrentFolder(below))
        return std::nullopt;
    const QString folder = below.left(below.indexOf(paths::kSeparator));
    if (folder.isEmpty() || m_model.Contains(ListRow::Folder, folder))
        return std::nullopt;
    return FolderRow(folder, false);
}

std::optional<ListRow> CArchiveListView::ChangedRow(const doc::FileAdded& file) {
    const auto name = NameInCurrentFolder(file.path.Str());
    if (!name || !m_model.Contains(ListRow::File, *name))
        return std::nullopt;
    // Its row is updated where it stands.
    return FileRow(*name, file.uncompressedSize, file.storedSize, file.compressionLevel,
                   m_document->IsFileCut(file.path.Str()));
}

} // namespace boxmoor
