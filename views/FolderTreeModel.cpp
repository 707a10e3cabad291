/*
 * Keeps a tree of folder nodes and presents it to Qt, with each index carrying a pointer to its
 * node. A node stores its own row, so an index is made without searching the siblings, but every
 * insertion, removal or move must renumber them. Lookups are binary searches, which rely on each
 * level staying sorted by the same comparison that places new nodes. Build replaces everything
 * within one model reset; later changes announce single rows or items. Node pointers last until
 * their node is removed or the tree is rebuilt.
 */
#include "views/FolderTreeModel.h"

#include "platform/QtText.h"
#include "resources/Menus.h"
#include "views/ShellIcons.h"

#include <QFont>
#include <QHash>

#include <algorithm>

namespace boxmoor {
namespace {

constexpr qsizetype kMaxRootText = 255;
const QString kSeparator = QStringLiteral("\\");

// Sorting and searching must share this comparison, or the binary searches would miss nodes that
// exist.
int CompareNames(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive);
}

} // namespace

// "\A\B\" and "A/B" both give A and B; "\" gives no pieces, which the lookups take as the root.
QStringList PathPieces(const QString& path) {
    QString normal = path;
    normal.replace(u'/', u'\\');
    return normal.split(u'\\', Qt::SkipEmptyParts);
}

namespace {

// The folders a lookup walks: all pieces, or all but a trailing item name.
QStringList FolderPieces(const QString& path, bool skipLast) {
    QStringList pieces = PathPieces(path);
    if (skipLast && !pieces.isEmpty())
        pieces.removeLast();
    return pieces;
}

} // namespace

// The cut comes before the search for the dot, so an extension starting past the limit is not
// seen. "a.b.zip" becomes "a.b", while "x.y\z" stays whole because its last dot belongs to a
// folder.
QString RootItemText(const QString& title) {
    const QString text = title.left(kMaxRootText);
    const qsizetype dot = text.lastIndexOf(u'.');
    if (dot < 0 || text.indexOf(u'\\', dot) >= 0 || text.indexOf(u'/', dot) >= 0)
        return text;
    return text.left(dot);
}

CFolderTreeModel::CFolderTreeModel(QObject* parent)
    : QAbstractItemModel(parent), m_rootIcon(ToQString(res::kProgramIconPath)),
      m_folderIcon(FolderTreeIcon()) {}

CFolderTreeModel::~CFolderTreeModel() = default;

QModelIndex CFolderTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0)
        return {};
    // The invisible parent of the root item has one child at most: the root, once Build has made
    // it.
    if (!parent.isValid())
        return row == 0 && m_root ? createIndex(0, 0, m_root.get()) : QModelIndex();
    const FolderNode* node = NodeOf(parent);
    if (!node || static_cast<std::size_t>(row) >= node->children.size())
        return {};
    return createIndex(row, 0, node->children[static_cast<std::size_t>(row)].get());
}

QModelIndex CFolderTreeModel::parent(const QModelIndex& child) const {
    const FolderNode* node = NodeOf(child);
    // The root's parent is null, for which IndexOf gives the invalid index Qt expects of a
    // top-level item.
    return node ? IndexOf(node->parent) : QModelIndex();
}

int CFolderTreeModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return m_root ? 1 : 0;
    if (parent.column() != 0)
        return 0;
    const FolderNode* node = NodeOf(parent);
    return node ? static_cast<int>(node->children.size()) : 0;
}

int CFolderTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant CFolderTreeModel::data(const QModelIndex& index, int role) const {
    const FolderNode* node = NodeOf(index);
    if (!node)
        return {};
    const bool isRoot = node == m_root.get();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return node->name;
    case Qt::DecorationRole:
        return isRoot ? m_rootIcon : m_folderIcon;
    case Qt::FontRole: {
        if (!isRoot)
            return {};
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    case kCutRole:
        return node->cut;
    default:
        return {};
    }
}

Qt::ItemFlags CFolderTreeModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    const bool editable = m_nameEdited && NodeOf(index) != m_root.get();
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled |
           (editable ? Qt::ItemIsEditable : Qt::NoItemFlags);
}

bool CFolderTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    FolderNode* node = NodeOf(index);
    if (role != Qt::EditRole || !m_nameEdited || !node || node == m_root.get())
        return false;
    m_nameEdited(node, value.toString());
    // False in either case, since the model has stored nothing: the item keeps its old name until
    // MoveFolder changes it.
    return false;
}

QModelIndex CFolderTreeModel::IndexOf(const FolderNode* node) const {
    // The stored row is trusted here, so it must be right whenever an index is made.
    return node ? createIndex(node->row, 0, const_cast<FolderNode*>(node)) : QModelIndex();
}

FolderNode* CFolderTreeModel::NodeOf(const QModelIndex& index) const {
    // An index of another model would carry a pointer that is no FolderNode.
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<FolderNode*>(index.internalPointer());
}

QString CFolderTreeModel::PathOf(const FolderNode* node) {
    QString path;
    // Climbs from the node and stops before the root, whose text is no part of a path: B below A
    // gives "B\", then "A\B\", and the last line adds the leading separator. A null node gives "\"
    // as the root does.
    for (; node && node->parent; node = node->parent)
        path.prepend(node->name + kSeparator);
    return kSeparator + path;
}

void CFolderTreeModel::Build(const QString& rootText, const std::vector<Folder>& folders) {
    beginResetModel();
    // Destroys the former tree, so node pointers obtained before this call must not be used after
    // it.
    m_root = std::make_unique<FolderNode>();
    m_root->name = rootText;
    // A listing names parents before their children: each folder's parent
    // is found by its path in one lookup, not by a walk from the root, so a
    // deep tree costs what its listing does.
    QHash<QString, FolderNode*> byPath{{QString(), m_root.get()}};
    for (const Folder& folder : folders) {
        QString path = folder.path;
        // Brings the path to the form of the map's keys: "\A/B\" becomes "A\B". The root's own
        // path becomes empty and is skipped.
        path.replace(u'/', u'\\');
        while (path.endsWith(u'\\'))
            path.chop(1);
        if (path.startsWith(u'\\'))
            path.remove(0, 1);
        if (path.isEmpty())
            continue;
        const qsizetype split = path.lastIndexOf(u'\\');
        // For "A\B" the split is 1, the parent key "a" and the name "B". For "A" the split is -1,
        // so the key is empty, which finds the root, and the name is the whole path.
        const auto parent =
            byPath.constFind(path.left(std::max<qsizetype>(split, 0)).toCaseFolded());
        FolderNode* node = nullptr;
        // A parent not listed so far, or an inner doubled separator, takes the slower walk, which
        // creates missing folders and drops empty pieces.
        if (parent != byPath.cend() && !path.contains(QStringLiteral("\\\\"))) {
            const QString name = path.mid(split + 1);
            FolderNode* child = FindChild(**parent, name);
            // No row signals inside a reset. A path that differs from an earlier one only in case
            // reuses its node: the first spelling stays, but the last cut state wins.
            node = child ? child : InsertChild(**parent, name, false);
        } else {
            node = m_root.get();
            for (const QString& piece : PathPieces(path)) {
                FolderNode* child = FindChild(*node, piece);
                node = child ? child : InsertChild(*node, piece, false);
            }
        }
        byPath.insert(path.toCaseFolded(), node);
        node->cut = folder.cut;
    }
    endResetModel();
}

void CFolderTreeModel::SetRootText(const QString& text) {
    if (!m_root)
        return;
    m_root->name = text;
    const QModelIndex root = IndexOf(m_root.get());
    emit dataChanged(root, root, {Qt::DisplayRole});
}

int CFolderTreeModel::SortedPosition(const FolderNode& parent, const QString& name,
                                     const FolderNode* skip) const {
    // Equal names go after the ones there, so a sort never swaps them.
    const auto comesBefore = [&](const std::unique_ptr<FolderNode>& child) {
        return CompareNames(child->name, name) <= 0;
    };
    const auto& children = parent.children;
    // A name not yet among the children can use a binary search: "b" among A and C gives 1.
    if (!skip)
        return static_cast<int>(
            std::partition_point(children.begin(), children.end(), comesBefore) - children.begin());
    // The skipped node may already bear its new name at its old place, which breaks the order a
    // binary search needs, so all siblings are counted. With A renamed to D beside C and E, only C
    // comes before it, giving 1.
    return static_cast<int>(std::count_if(children.begin(), children.end(), [&](const auto& child) {
        return child.get() != skip && comesBefore(child);
    }));
}

FolderNode* CFolderTreeModel::FindChild(const FolderNode& parent, const QString& name) const {
    const auto& children = parent.children;
    const auto found = std::lower_bound(
        children.begin(), children.end(), name,
        [](const auto& child, const QString& key) { return CompareNames(child->name, key) < 0; });
    // lower_bound stops at the first name not below the key, which may be a different name or the
    // end.
    return found != children.end() && CompareNames((*found)->name, name) == 0 ? found->get()
                                                                              : nullptr;
}

FolderNode* CFolderTreeModel::InsertChild(FolderNode& parent, const QString& name, bool notify) {
    const int position = SortedPosition(parent, name, nullptr);
    // Qt must hear of the insertion before the children change, and of its end once the rows are
    // right again.
    if (notify)
        beginInsertRows(IndexOf(&parent), position, position);
    auto node = std::make_unique<FolderNode>();
    node->name = name;
    node->parent = &parent;
    FolderNode* inserted = node.get();
    // The vector may move its pointers, but the nodes themselves stay put, so parent links and
    // indexes to them remain good.
    parent.children.insert(parent.children.begin() + position, std::move(node));
    Renumber(parent, static_cast<std::size_t>(position));
    if (notify)
        endInsertRows();
    return inserted;
}

void CFolderTreeModel::Renumber(FolderNode& parent, std::size_t from) {
    for (std::size_t row = from; row < parent.children.size(); ++row)
        parent.children[row]->row = static_cast<int>(row);
}

FolderNode* CFolderTreeModel::Ensure(const QString& path, bool skipLast) {
    if (!m_root)
        return nullptr;
    const QStringList pieces = FolderPieces(path, skipLast);
    FolderNode* node = m_root.get();
    for (const QString& piece : pieces) {
        FolderNode* child = FindChild(*node, piece);
        // Each missing level is announced by itself, parent first, so views learn of a folder
        // before its subfolders.
        node = child ? child : InsertChild(*node, piece, true);
    }
    return node;
}

FolderNode* CFolderTreeModel::Find(const QString& path, bool skipLast) const {
    if (!m_root)
        return nullptr;
    const QStringList pieces = FolderPieces(path, skipLast);
    FolderNode* node = m_root.get();
    for (const QString& piece : pieces) {
        node = FindChild(*node, piece);
        if (!node)
            return nullptr;
    }
    return node;
}

void CFolderTreeModel::Remove(FolderNode* node) {
    if (!node || !node->parent)
        return; // the root stays
    FolderNode& parent = *node->parent;
    const int row = node->row;
    beginRemoveRows(IndexOf(&parent), row, row);
    // Destroys the node with its whole subtree; the caller's pointer is dangling from here on.
    parent.children.erase(parent.children.begin() + row);
    Renumber(parent, static_cast<std::size_t>(row));
    endRemoveRows();
}

void CFolderTreeModel::SetCut(FolderNode* node, bool cut) {
    // An unchanged state emits nothing, which spares views a repaint. Subfolders keep their own
    // state.
    if (!node || node->cut == cut)
        return;
    node->cut = cut;
    const QModelIndex index = IndexOf(node);
    emit dataChanged(index, index, {kCutRole});
}

// A node counts as inside itself.
bool CFolderTreeModel::IsInside(const FolderNode* node, const FolderNode* ancestor) {
    for (; node; node = node->parent) {
        if (node == ancestor)
            return true;
    }
    return false;
}

void CFolderTreeModel::MoveFolder(const QString& oldPath, const QString& newPath) {
    const QStringList newPieces = PathPieces(newPath);
    // A folder without an item gets one first, so it still ends up at its new place. This precedes
    // the lookup of the new parent, which may be among the items just inserted.
    FolderNode* node = Ensure(oldPath);
    if (!node || !node->parent || newPieces.isEmpty())
        return;
    FolderNode* newParent = Find(newPath, true);
    if (!newParent)
        return;
    if (newParent != node->parent) {
        // Moving a folder below itself would cut the subtree off from the root.
        if (IsInside(newParent, node))
            return;
        node->name = newPieces.last();
        MoveNode(*node, *newParent, SortedPosition(*newParent, node->name, nullptr));
    } else {
        // The name changes before sorting, because Resort reads it from the node. A change of case
        // alone usually moves nothing, and only the signal below shows it.
        node->name = newPieces.last();
        Resort(*node);
    }
    // Made after the move, as the node's row may have changed.
    const QModelIndex index = IndexOf(node);
    emit dataChanged(index, index, {Qt::DisplayRole});
}

void CFolderTreeModel::Resort(FolderNode& node) {
    const int position = SortedPosition(*node.parent, node.name, &node);
    if (position != node.row)
        MoveNode(node, *node.parent, position);
}

void CFolderTreeModel::MoveNode(FolderNode& node, FolderNode& newParent, int position) {
    // position counts the new parent's children without the node itself.
    FolderNode& oldParent = *node.parent;
    const int from = node.row;
    // Qt counts the destination with the node still in place. Moving A behind C in A, B, C has
    // position 2 but destination 3; moving C to the front has 0 for both.
    const int destination = &oldParent == &newParent && position > from ? position + 1 : position;
    beginMoveRows(IndexOf(&oldParent), from, from, IndexOf(&newParent), destination);
    // Takes ownership first, so that erasing the emptied slot doesn't destroy the node.
    std::unique_ptr<FolderNode> owned =
        std::move(oldParent.children[static_cast<std::size_t>(from)]);
    oldParent.children.erase(oldParent.children.begin() + from);
    Renumber(oldParent, static_cast<std::size_t>(from));
    owned->parent = &newParent;
    newParent.children.insert(newParent.children.begin() + position, std::move(owned));
    // Starts at 0 because the node may have landed before its old row under the same parent; this
    // also sets the node's own row.
    Renumber(newParent, 0);
    endMoveRows();
}

} // namespace boxmoor
