#pragma once

#include "document/DocMessages.h"
#include "document/DocumentServices.h"

#include <QString>

#include <atomic>
#include <vector>

namespace boxmoor {

// What the application framework's document class gives a document: title,
// path name, modified flag, the attached views, and the new/open/save/close
// protocol. The *DocumentFile entry points are what the application calls;
// they run the overridable On* steps and do the framework's bookkeeping.
class CDocument {
public:
    // Boxes go through services.
    explicit CDocument(DocumentServices services);
    virtual ~CDocument();
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    // New: OnNewDocument, then the untitled name and no path.
    bool NewDocumentFile();
    // Open: OnOpenDocument, then (on success) path name and title from the
    // path and the modified flag cleared. When the file did not load (see
    // DidNotLoad) the answer is still true, as the load's failure is kept
    // elsewhere, and title, path and modified flag stay as they were.
    bool OpenDocumentFile(const QString& path);
    // Whether the last OpenDocumentFile left the document as it was because
    // the file did not load.
    bool LastOpenDidNotLoad() const { return m_openDidNotLoad; }
    // Save As / Save: OnSaveDocument, then (on success) the new path name.
    bool SaveDocumentFile(const QString& path);
    // Close: OnCloseDocument.
    void CloseDocument();

    const DocumentServices& Services() const { return m_services; }

    const QString& GetTitle() const { return m_title; }
    void SetTitle(const QString& title) { m_title = title; }
    const QString& GetPathName() const { return m_pathName; }
    // Stores the path and makes its file name (with extension) the title.
    void SetPathName(const QString& path);

    // Set from an import's worker thread while the UI thread may read it.
    virtual bool IsModified() const;
    virtual void SetModifiedFlag(bool modified);

    // Views are not owned; a view removes itself before it is destroyed.
    void AddView(IDocView* view);
    void RemoveView(IDocView* view);
    const std::vector<IDocView*>& GetViews() const { return m_views; }
    // Safe to ask from a worker: a document without views has nobody to tell.
    bool HasViews() const { return m_hasViews.load(std::memory_order_acquire); }
    void UpdateAllViews(IDocView* sender, int hint);

    virtual bool OnNewDocument();
    // The framework's open step: true when the file can be opened for
    // reading. Otherwise it shows "Cannot open file" (not when silent) and
    // returns false; callers in batch runs turn that into E_INVALIDARG.
    virtual bool OnOpenDocument(const QString& path);
    virtual bool OnSaveDocument(const QString& path);
    virtual void OnCloseDocument();
    virtual void OnIdle() {}
    // Before the document is closed or renewed, ahead of the question
    // whether to save it: a document may ask about work that lies outside
    // it. False stops the close.
    virtual bool OfferChangedCopies() { return true; }

protected:
    static QString UntitledTitle();
    // For OnOpenDocument: the file did not load and the document is still
    // the one it was. It takes neither the file's name nor its path, so that
    // no save can write over the file that failed to load.
    void DidNotLoad() { m_openDidNotLoad = true; }

private:
    const DocumentServices m_services;
    QString m_title;
    QString m_pathName;
    std::atomic<bool> m_modified = false;
    bool m_openDidNotLoad = false;
    std::vector<IDocView*> m_views;
    std::atomic<bool> m_hasViews = false;
};

} // namespace boxmoor
