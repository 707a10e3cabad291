#pragma once

#include "document/DocMessages.h"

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
    CDocument();
    virtual ~CDocument();
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    // New: OnNewDocument, then the untitled name and no path.
    bool NewDocumentFile();
    // Open: OnOpenDocument, then (on success) path name and title from the
    // path and the modified flag cleared. A document that OnOpenDocument
    // left new instead (see LeftNewByOpen) stays untitled and without a path.
    bool OpenDocumentFile(const QString& path);
    // Save As / Save: OnSaveDocument, then (on success) the new path name.
    bool SaveDocumentFile(const QString& path);
    // Close: OnCloseDocument.
    void CloseDocument();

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
    // For OnOpenDocument: the file did not load and the document was left
    // new. It takes neither the file's name nor its path, so that no save
    // can write over the file that failed to load.
    void LeftNewByOpen() { m_leftNewByOpen = true; }

private:
    QString m_title;
    QString m_pathName;
    std::atomic<bool> m_modified = false;
    bool m_leftNewByOpen = false;
    std::vector<IDocView*> m_views;
    std::atomic<bool> m_hasViews = false;
};

} // namespace boxmoor
