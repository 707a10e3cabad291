#include "document/Document.h"

#include "platform/BatchState.h"
#include "platform/QtText.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace boxmoor {

CDocument::CDocument(DocumentServices services)
    : m_services(std::move(services)), m_title(UntitledTitle()) {}
CDocument::~CDocument() = default;

bool CDocument::NewDocumentFile() {
    if (!OnNewDocument())
        return false;
    m_pathName.clear();
    m_title = UntitledTitle();
    return true;
}

bool CDocument::OpenDocumentFile(const QString& path) {
    m_openDidNotLoad = false;
    if (!OnOpenDocument(path))
        return false;
    if (m_openDidNotLoad)
        return true;
    SetPathName(path);
    SetModifiedFlag(false);
    return true;
}

bool CDocument::SaveDocumentFile(const QString& path) {
    if (!OnSaveDocument(path))
        return false;
    SetPathName(path);
    return true;
}

void CDocument::CloseDocument() {
    OnCloseDocument();
}

bool CDocument::IsModified() const {
    // Relaxed order is enough: the flag stands alone and publishes no other data.
    return m_modified.load(std::memory_order_relaxed);
}

void CDocument::SetModifiedFlag(bool modified) {
    m_modified.store(modified, std::memory_order_relaxed);
}

void CDocument::SetPathName(const QString& path) {
    m_pathName = path;
    m_title = QFileInfo(path).fileName();
}

void CDocument::AddView(IDocView* view) {
    // Null and repeated views are ignored, so an attached view gets each update once.
    if (view && std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
    m_hasViews.store(!m_views.empty(), std::memory_order_release);
}

void CDocument::RemoveView(IDocView* view) {
    std::erase(m_views, view);
    m_hasViews.store(!m_views.empty(), std::memory_order_release);
}

void CDocument::UpdateAllViews(IDocView* sender, int hint) {
    // A copy: a view may detach itself while it handles the update.
    const std::vector<IDocView*> views = m_views;
    // A null sender means that every view is updated.
    for (IDocView* view : views) {
        if (view != sender)
            view->OnUpdate(sender, hint);
    }
}

bool CDocument::OnNewDocument() {
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnOpenDocument(const QString& path) {
    QFile file(path);
    if (QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly))
        return true;
    if (!m_services.batch().Silent()) {
        m_services.MessageBoxFromIds(WindowRef(), MB_OK | MB_ICONERROR,
                                     res::StringId::IDS_APP_TITLE,
                                     res::StringId::IDS_DOC_CANNOT_OPEN, {path});
    }
    return false;
}

QString CDocument::UntitledTitle() {
    return LoadQString(res::StringId::IDS_DOC_UNTITLED);
}

bool CDocument::OnSaveDocument(const QString&) {
    // Refusing keeps SaveDocumentFile from taking over a path to which nothing was written.
    return false;
}

void CDocument::OnCloseDocument() {}

} // namespace boxmoor
