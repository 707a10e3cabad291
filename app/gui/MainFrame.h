#pragma once

#include "document/DocMessages.h"
#include "engine/Result.h"
#include "platform/CommandRouter.h"
#include "views/ArchiveListView.h"
#include "views/ArchiveTreeView.h"
#include "views/ListSettings.h"
#include "views/StatusPanes.h"

#include <QMainWindow>

#include <memory>

class QLabel;

namespace boxmoor {

class AsyncExtractWindow;
class CBoxmoorDoc;
class CHWToolbar;
class CSimpleSplitter;
class CommandActions;
class DocumentFlow;
class FilterBox;
class RecentFileList;
class SettingsStore;

// The single top-level window: menus, the Standard tool bar with its View
// button and the list's filter box, the folder tree and the item list with
// a splitter bar between them, and the status bar. It owns Open, Save and Save As, the view-mode
// commands, its title with the modified mark, its placement and bar layout
// in the settings, and the drop of an archive file onto it.
class CMainFrame : public QMainWindow,
                   public IDocFrame,
                   public ICommandTarget,
                   public IStatusPanes {
public:
    // `application` handles what comes after the frame on the command route
    // (New, Exit, About, the recent files).
    CMainFrame(CBoxmoorDoc& document, DocumentFlow& flow, SettingsStore& settings,
               ICommandTarget& application, CArchiveListView::Options listOptions = {});
    ~CMainFrame() override;

    // Set from "Zoomed": the window is to be shown maximized.
    bool StartsMaximized() const { return m_startsMaximized; }

    CommandActions& Actions() { return *m_actions; }
    CArchiveListView& ListView() { return *m_list; }
    CArchiveTreeView& TreeView() { return *m_tree; }

    // Pane 0 is the stretching prompt pane, 1 and 2 the size panes.
    void SetPaneText(int pane, const QString& text) override;
    QString PaneText(int pane) const;

    // "Boxmoor [title]", with '*' before the ']' while the document is
    // modified.
    static QString FrameTitle(const QString& documentTitle, bool modified);
    void UpdateTitle();

    // Runs every enable rule now (menus do it as they open, the idle timer
    // every little while).
    void UpdateCommands();
    // Closes the window as Exit does but asks nothing: open dialogs end as
    // if cancelled, and changes are neither saved nor offered (the program
    // was told to end from outside).
    void CloseWithoutQuestions();
    // The idle time's work: enable rules, title, and the document's idle
    // request to the views; nothing while a modal window is up.
    void OnIdle();

    void OnDocumentModified(CBoxmoorDoc& document) override;
    // Tells how Help > Register File Associations went: in the status bar
    // when it did, with a message when the desktop's files could not be
    // written.
    void ShowRegistration(bool registered);
    // Says in the status bar that Save, New or Open emptied the history.
    void OnHistoryCleared(CBoxmoorDoc& document) override;

    // Around an extraction the desktop runs after a drag out of the archive:
    // Begin opens the frame's "Extract" progress window and subscribes it to
    // the archive's progress (E_POINTER without a document, E_FAIL without
    // an archive); End closes it and ends the subscription.
    HRESULT OnAsyncExtractBegin(CBoxmoorDoc* document);
    void OnAsyncExtractEnd(CBoxmoorDoc* document);
    // The posted calls of a data object whose receiver works in the
    // background: they run the two above.
    void OnAsyncExtractBegin(CBoxmoorDoc& document) override;
    void OnAsyncExtractEnd(CBoxmoorDoc& document, std::uint32_t effect) override;
    CProgressContext* AsyncExtractProgress() override;

    std::optional<CommandState> QueryCommand(int id) override;
    void RunCommand(int id) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateBars();
    void CreateClient(CArchiveListView::Options listOptions);
    void InitialUpdate();
    void RestorePlacement();
    void RestoreBarState();
    void SaveBarState();
    void LayoutClient();

    std::vector<ICommandTarget*> CommandChain();
    ICommandTarget* ActiveView();
    void SetListMode(ListMode mode);
    void UpdateViewButtonFace();
    bool TreeHasFocus() const;
    void FocusOtherPane();
    void FillRecentFilesMenu();

    CBoxmoorDoc& m_document;
    DocumentFlow& m_flow;
    SettingsStore& m_settings;
    ICommandTarget& m_application;
    CommandRouter m_router;
    CommandActions* m_actions = nullptr;

    CHWToolbar* m_standardBar = nullptr;
    FilterBox* m_filterBox = nullptr;
    QLabel* m_panes[kStatusPaneCount] = {};
    QMenu* m_fileMenu = nullptr;
    QWidget* m_client = nullptr;
    CArchiveTreeView* m_tree = nullptr;
    CArchiveListView* m_list = nullptr;
    CSimpleSplitter* m_splitter = nullptr;
    std::unique_ptr<AsyncExtractWindow> m_asyncExtract;
    bool m_startsMaximized = false;
    bool m_asksBeforeClosing = true;
};

} // namespace boxmoor
