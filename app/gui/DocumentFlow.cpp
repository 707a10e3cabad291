/*
 * Runs New, Open and Save as chains of steps in which a false result stops the rest. New and Open
 * go through SaveModified first, which may itself call Save and from there SaveAs, so cancelling
 * that file dialog also stops the load that was about to follow. Saving ends in SaveTo, and a
 * successful load ends in Loaded, which runs the after-load callback.
 */
#include "app/gui/DocumentFlow.h"

#include "app/gui/FileDialogs.h"
#include "app/gui/RecentFileList.h"
#include "document/Document.h"
#include "platform/MessageBox.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QWidget>

namespace boxmoor {
namespace {

// Lets the windows under a closed dialog repaint before a long operation.
void PumpPendingMessages() {
    QCoreApplication::processEvents();
}

} // namespace

DocumentFlow::PathDialogs DocumentFlow::ArchiveDialogs() {
    return {AskOpenArchivePath, AskSaveArchivePath};
}

bool DocumentFlow::SaveModified() {
    // Copies updated in the archive now are in the save that follows.
    if (!m_document.OfferChangedCopies())
        return false;
    if (!m_document.IsModified())
        return true;
    const QString name =
        m_document.GetPathName().isEmpty() ? m_document.GetTitle() : m_document.GetPathName();
    switch (MessageBoxFromIds(WindowRef::FromWidget(m_owner), MB_YESNOCANCEL | MB_ICONEXCLAMATION,
                              res::StringId::IDS_APP_TITLE, res::StringId::IDS_ASK_TO_SAVE,
                              {name})) {
    case IDYES:
        return Save();
    case IDNO:
        return true;
    // Any other answer, Cancel among them, stops the caller and leaves the document as it is.
    default:
        return false;
    }
}

bool DocumentFlow::NewDocument() {
    // The order matters: the document is renewed only once its changes are settled, and the
    // callback runs only when that worked.
    return SaveModified() && m_document.NewDocumentFile() && Loaded();
}

bool DocumentFlow::OpenDocument(const QString& path) {
    if (!SaveModified())
        return false;
    // A file that did not load left the document as it was: no recent file.
    if (!m_document.OpenDocumentFile(path) || m_document.LastOpenDidNotLoad())
        return false;
    m_recentFiles.Add(path);
    return Loaded();
}

bool DocumentFlow::Loaded() {
    if (m_afterLoad)
        m_afterLoad();
    return true;
}

void DocumentFlow::OpenWithDialog() {
    // The path is asked for before OpenDocument raises the save question, so cancelling here never
    // brings that question up.
    const QString path = m_dialogs.askOpen(m_owner);
    if (path.isEmpty())
        return;
    PumpPendingMessages();
    OpenDocument(path);
}

bool DocumentFlow::Save() {
    const QString path = m_document.GetPathName();
    if (path.isEmpty())
        return SaveAs();
    return SaveTo(path);
}

bool DocumentFlow::SaveAs() {
    // A document without a path offers its title as the file name.
    const QString initial =
        m_document.GetPathName().isEmpty() ? m_document.GetTitle() : m_document.GetPathName();
    const QString path = m_dialogs.askSave(m_owner, initial);
    if (path.isEmpty())
        return false;
    PumpPendingMessages();
    return SaveTo(path);
}

bool DocumentFlow::SaveTo(const QString& path) {
    // A failed save leaves the recent-file list untouched.
    if (!m_document.SaveDocumentFile(path))
        return false;
    m_recentFiles.Add(path);
    return true;
}

} // namespace boxmoor
