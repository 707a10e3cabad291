#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace boxmoor {

class CDocument;
class RecentFileList;

// The framework's side of New, Open and Save for the one document: the
// question whether to save changes first, the file dialogs, and the
// recent-file list. The load and the save themselves are the document's and
// run behind its progress windows.
class DocumentFlow {
public:
    // How the user picks a path; an empty one means Cancel.
    struct PathDialogs {
        std::function<QString(QWidget* owner)> askOpen;
        std::function<QString(QWidget* owner, const QString& initialPath)> askSave;
    };
    // The platform's file dialogs with the archive filters.
    static PathDialogs ArchiveDialogs();

    DocumentFlow(CDocument& document, RecentFileList& recentFiles,
                 PathDialogs dialogs = ArchiveDialogs())
        : m_document(document), m_recentFiles(recentFiles), m_dialogs(std::move(dialogs)) {}

    CDocument& Document() { return m_document; }
    RecentFileList& RecentFiles() { return m_recentFiles; }

    // Where the dialogs and questions appear; none before the frame exists.
    void SetOwner(QWidget* owner) { m_owner = owner; }
    // Runs after every New and Open that succeeded, so the views can show
    // the document afresh.
    void SetAfterLoad(std::function<void()> afterLoad) { m_afterLoad = std::move(afterLoad); }

    // Before the document is closed or renewed: first the document's own
    // offer (copies of its items changed by their programs), then, for a
    // modified document, "Save changes to ...?"; Yes saves (false when that
    // fails or is cancelled), No goes on, Cancel stops. True when the caller
    // may go on.
    bool SaveModified();

    bool NewDocument();
    // After SaveModified; when the file loaded, its path heads the
    // recent-file list.
    bool OpenDocument(const QString& path);
    // Open: asks for an archive, then opens it.
    void OpenWithDialog();
    // Ctrl+S and Save: under the document's path, or through Save As when it
    // has none yet.
    bool Save();
    // Save As: asks for the path; on success it becomes the document's own
    // and heads the recent-file list.
    bool SaveAs();

private:
    bool SaveTo(const QString& path);
    bool Loaded();

    CDocument& m_document;
    RecentFileList& m_recentFiles;
    PathDialogs m_dialogs;
    QWidget* m_owner = nullptr;
    std::function<void()> m_afterLoad;
};

} // namespace boxmoor
