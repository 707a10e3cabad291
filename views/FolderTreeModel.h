#pragma once

#include "views/ItemRoles.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace boxmoor {

// One folder of the archive in the tree; the root stands for the archive.
struct FolderNode {
    QString name;
    FolderNode* parent = nullptr;
    int row = 0; // position among the parent's children
    bool cut = false;
    std::vector<std::unique_ptr<FolderNode>> children; // sorted by name, case-insensitive
};

// The folders of the archive under one root item, each level kept sorted
// by name. Paths are archive paths ("\A\B\"); their pieces are matched
// without regard to letter case.
class CFolderTreeModel : public QAbstractItemModel {
public:
    explicit CFolderTreeModel(QObject* parent = nullptr);
    ~CFolderTreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // An edited name goes to the handler, which asks the document to rename;
    // the item changes only when the document reports the rename. Folder
    // names (never the root's) are editable only while a handler is set.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    using NameEdited = std::function<void(FolderNode* node, const QString& name)>;
    void SetNameEditedHandler(NameEdited handler) { m_nameEdited = std::move(handler); }

    // One reset: the root item with its text, and a folder item for each
    // path with its cut state.
    struct Folder {
        QString path;
        bool cut = false;
    };
    void Build(const QString& rootText, const std::vector<Folder>& folders);
    void SetRootText(const QString& text);

    FolderNode* Root() const { return m_root.get(); }
    QModelIndex IndexOf(const FolderNode* node) const;
    FolderNode* NodeOf(const QModelIndex& index) const;
    // "\" followed by each name and '\', outermost first; "\" for the root.
    static QString PathOf(const FolderNode* node);

    // Walks the pieces of the path from the root, inserting an item for each
    // missing piece; skipLast leaves out the last piece (a file's name).
    // Null without a root.
    FolderNode* Ensure(const QString& path, bool skipLast = false);
    // The same walk without inserting: null when a piece is missing.
    FolderNode* Find(const QString& path, bool skipLast = false) const;

    void Remove(FolderNode* node);
    void SetCut(FolderNode* node, bool cut);
    // A renamed or moved folder: its item moves under the item of the new
    // path's parent (which must exist) and takes the new name. Nothing
    // changes when the new parent is missing or lies inside the item.
    void MoveFolder(const QString& oldPath, const QString& newPath);

private:
    FolderNode* FindChild(const FolderNode& parent, const QString& name) const;
    int SortedPosition(const FolderNode& parent, const QString& name, const FolderNode* skip) const;
    FolderNode* InsertChild(FolderNode& parent, const QString& name, bool notify);
    void Resort(FolderNode& node);
    void MoveNode(FolderNode& node, FolderNode& newParent, int position);
    static void Renumber(FolderNode& parent, std::size_t from);
    static bool IsInside(const FolderNode* node, const FolderNode* ancestor);

    std::unique_ptr<FolderNode> m_root;
    QIcon m_rootIcon;
    QIcon m_folderIcon;
    NameEdited m_nameEdited;
};

// The archive's pieces of a path: split at '\' and '/', empty pieces dropped.
QStringList PathPieces(const QString& path);

// The root item's text: the title cut to 255 characters and without its
// extension, unless a separator follows the last '.'.
QString RootItemText(const QString& title);

} // namespace boxmoor
