#pragma once

#include "app/gui/FrameListView.h"
#include "document/DocMessages.h"
#include "engine/Result.h"
#include "platform/CommandRouter.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QLabel;
class QToolBar;

namespace boxmoor {

class AsyncExtractWindow;
class CBoxmoorDoc;
class CMainFrameDropTarget;
class CSimpleSplitter;
class CommandActions;
class DocumentFlow;
class RecentFileList;
class SettingsStore;

// The two views the frame holds, made by whoever knows them (the program's
// list and tree, or the test's). Their windows are children of `client`.
struct FrameViews {
    std::unique_ptr<IFrameTreeView> tree;
    std::unique_ptr<IFrameListView> list;
};
using FrameViewFactory = std::function<FrameViews(QWidget& client)>;

// The status bar's panes: the stretching prompt pane and the two size panes.
enum class StatusPane { Prompt = 0, Uncompressed = 1, Compressed = 2 };

// The single top-level window: menus, the Standard tool bar with its View
// button, the folder tree and the item list with a splitter bar between
// them, and the status bar. It owns Open, Save and Save As, the view-mode
// commands, its title with the modified mark, its placement and bar layout
// in the settings, and the drop of an archive file onto it.
class CMainFrame : public QMainWindow, public IDocFrame, public ICommandTarget {
public:
    // `application` handles what comes after the frame on the command route
    // (New, Exit, About, the recent files).
    CMainFrame(CBoxmoorDoc& document, DocumentFlow& flow, SettingsStore& settings,
               ICommandTarget& application, const FrameViewFactory& makeViews);
    ~CMainFrame() override;

    // Set from "Zoomed": the window is to be shown maximized.
    bool StartsMaximized() const { return m_startsMaximized; }

    CommandActions& Actions() { return *m_actions; }
    void SetPaneText(StatusPane pane, const QString& text);
    QString PaneText(StatusPane pane) const;

    // "Boxmoor [title]", with '*' before the ']' while the document is
    // modified.
    static QString FrameTitle(const QString& documentTitle, bool modified);
    void UpdateTitle();

    // Runs every enable rule now (menus do it as they open, the idle timer
    // every little while).
    void UpdateCommands();

    void OnDocumentModified(CBoxmoorDoc& document) override;

    // Around an extraction the desktop runs after a drag out of the archive:
    // Begin opens the frame's "Extract" progress window and subscribes it to
    // the archive's progress (E_POINTER without a document, E_FAIL without
    // an archive); End closes it and ends the subscription.
    HRESULT OnAsyncExtractBegin(CBoxmoorDoc* document);
    void OnAsyncExtractEnd(CBoxmoorDoc* document);

    std::optional<CommandState> QueryCommand(int id) override;
    void RunCommand(int id) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateBars();
    void CreateClient(const FrameViewFactory& makeViews);
    void RestorePlacement();
    void RestoreBarState();
    void SaveBarState();
    void LayoutClient();

    std::vector<ICommandTarget*> CommandChain();
    ICommandTarget* ActiveView();
    void SetListMode(ListViewMode mode);
    void UpdateViewButtonFace();
    void FocusOtherPane();
    void FillRecentFilesMenu();

    CBoxmoorDoc& m_document;
    DocumentFlow& m_flow;
    SettingsStore& m_settings;
    ICommandTarget& m_application;
    CommandRouter m_router;
    CommandActions* m_actions = nullptr;

    QToolBar* m_standardBar = nullptr;
    QLabel* m_panes[3] = {};
    QMenu* m_fileMenu = nullptr;
    QWidget* m_client = nullptr;
    FrameViews m_views;
    CSimpleSplitter* m_splitter = nullptr;
    CMainFrameDropTarget* m_dropTarget = nullptr;
    std::unique_ptr<AsyncExtractWindow> m_asyncExtract;
    bool m_startsMaximized = false;
};

} // namespace boxmoor
