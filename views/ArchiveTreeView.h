#pragma once

#include "document/DocMessages.h"
#include "platform/CommandRouter.h"
#include "views/FolderTreeModel.h"

#include <QStringList>
#include <QTreeView>

#include <optional>

namespace boxmoor {

class CBoxmoorDoc;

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

    // The first display of a document: once the view is set up, and after
    // every New and Open.
    void OnInitialUpdate() { Rebuild(); }
    void Rebuild();

    CFolderTreeModel& Model() { return m_model; }
    // The item commands act on: the right-clicked one while its context
    // menu is open, else the selected one.
    FolderNode* CommandTarget() const;

    void OnDocumentNotify(const DocNotification& notification) override;
    void OnUpdate(IDocView* sender, int hint) override;

    std::optional<CommandState> QueryCommand(int id) override;
    void RunCommand(int id) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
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
    void StartRename(const QString& path);
    void FinishRename(const QString& path, const QString& newName);

    void Select(FolderNode* node);
    void OnCurrentChanged(const QModelIndex& current);
    bool RunBrowserCommand(const QEvent& event);
    QString RootText() const;

    CBoxmoorDoc* m_document;
    CFolderTreeModel m_model;
    CommandRouter m_ownRoute;
    CommandRouter* m_route = &m_ownRoute;
    FolderNode* m_contextItem = nullptr;
};

} // namespace boxmoor
