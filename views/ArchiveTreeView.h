#pragma once

#include "document/DocMessages.h"
#include "platform/CommandRouter.h"
#include "views/ContextMenu.h"
#include "views/FolderTreeModel.h"

#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QStringList>
#include <QTimer>
#include <QTreeView>

#include <cstdint>
#include <memory>
#include <optional>

namespace boxmoor {

class CBoxmoorDoc;
class DragAutoScroll;

// The left-hand pane: every folder of the archive under one root item that
// stands for the archive. Selecting an item makes its folder the document's
// current folder; the tree follows the document's notifications item by
// item and selects the current folder's item whenever it changes.
class CArchiveTreeView : public QTreeView, public IDocView, public ICommandTarget {
public:
    // Attaches itself to the document, which may be null: then the tree is
    // empty and takes no command.
    explicit CArchiveTreeView(CBoxmoorDoc* document, QWidget* parent = nullptr);
    ~CArchiveTreeView() override;

    // The route the context menu's commands take; without one they reach
    // only this view.
    void SetCommandRouter(CommandRouter* router);
    // How the window's menus show commands, for the context menu's entries.
    void SetCommandLook(CommandLook look) { m_look = std::move(look); }

    // The first display of a document: once the view is set up, and after
    // every New and Open.
    void OnInitialUpdate() { Rebuild(); }
    void Rebuild();

    CFolderTreeModel& Model() { return m_model; }
    // The item commands act on: the right-clicked one while its context
    // menu is open, else the selected one.
    FolderNode* CommandTarget() const;

    void OnDocumentEvents(std::span<const DocEvent> events) override;
    void OnUpdate(IDocView* sender, int hint) override;

    std::optional<CommandState> QueryCommand(int id) override;
    void RunCommand(int id) override;

protected:
    // The row's branch area takes the selection's look of its cells.
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void OnFolderRemoved(const ItemPath& path);
    // Editing commands, rename and properties (ArchiveTreeEditing.cpp).
    struct Gathered {
        QStringList files; // relative to base
        QStringList folders;
        QString base;
    };
    // folderCount (may be null) counts the folders below the target.
    Gathered Gather(const FolderNode& target, int* folderCount) const;
    std::optional<CommandState> QueryEditCommand(int id, const FolderNode* target) const;
    bool RunEditCommand(int id, FolderNode* target);
    void CreateNewFolder(FolderNode& parent);
    void ShowProperties(const FolderNode& target);
    // typed: the editor's text in place of the name (after a refused name).
    void StartRename(const QString& path, const QString& typed = {});
    void FinishRename(const QString& path, const QString& newName);

    void Select(FolderNode* node);
    void OnCurrentChanged(const QModelIndex& current);
    bool RunBrowserCommand(const QEvent& event);
    QString RootText() const;

    // Cut, Copy, Paste, dragging and dropping (ArchiveTreeTransfer.cpp).
    std::optional<CommandState> QueryTransferCommand(int id, const FolderNode* target) const;
    bool RunTransferCommand(int id, FolderNode* target);
    void StartDragOf(const QModelIndex& index);
    bool DefersPress(const QMouseEvent& event) const;
    std::uint32_t DropEffectFor(const QDropEvent& event) const;
    void SetDropTarget(const QModelIndex& index);

    CBoxmoorDoc* m_document;
    CFolderTreeModel m_model;
    CommandRouter m_ownRoute;
    CommandRouter* m_route = &m_ownRoute;
    CommandLook m_look;
    FolderNode* m_contextItem = nullptr;
    std::unique_ptr<QMouseEvent> m_pendingPress;
    QPersistentModelIndex m_dropTarget;
    QTimer m_expandTimer;
    DragAutoScroll* m_dragScroll = nullptr;
};

} // namespace boxmoor
