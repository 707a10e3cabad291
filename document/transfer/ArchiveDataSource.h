#pragma once

#include "document/transfer/AsyncDataSource.h"
#include "document/transfer/ExtractedCopies.h"
#include "document/transfer/TransferFormats.h"
#include "platform/DirectSave.h"
#include "platform/DragDataServer.h"

#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <vector>

namespace boxmoor {

class ArchiveSession;
class CBoxmoorDoc;

// The picture a view hands to a drag of its items, and where the cursor
// holds it.
struct DragImage {
    QPixmap pixmap;
    QPoint hotSpot;
};

// Archive items on the clipboard or in a drag: the files of a selection
// (folders expanded into their files) named relative to the folder they
// were taken from. Another view of this program reads the two private
// formats and copies the items inside the archive; a move is completed
// when the object is released and has learnt that the receiver moved the
// data: the items then leave their old place, those taken as files only
// once the receiver has taken their copies (see ReleasedCopies). A cut that
// is released without a move loses its cut marks instead.
//
// File managers read the items as files: text/uri-list and the GNOME and
// MATE copied-files lists name a mount of the items, or copies that are
// extracted when the first of them is asked for (see ExtractedCopies); a
// cut also carries application/x-kde-cutselection. A file manager reports nothing back, so
// a cut pasted there leaves the archive as it is.
//
// The object acts on its document only while the archive it was made for
// is still open: after New or Open, or once the document is gone, it
// renders no private data and its release does nothing.
class COleArchiveDataSource : public COleAsyncDataSource {
public:
    struct Entry {
        QString fullPath;
        QString relativePath;
    };

    COleArchiveDataSource();
    // The release (see above).
    ~COleArchiveDataSource() override;

    // Takes the document's items: relativePaths (their '/' turned into '\'
    // in the caller's list too) below sourceFolder. False, offering
    // nothing, without an archive or without items.
    bool Prepare(CBoxmoorDoc* document, QStringList& relativePaths, const QString& sourceFolder,
                 bool cut);
    // Full paths of every file and of the selected folders, as the cut
    // marks and the removal after a move name them.
    void SetItemPaths(QStringList filePaths, QStringList folderPaths);

    // Puts the object on the clipboard, which takes it over; the object that
    // was there is released first. A cut marks the items in the document.
    // The object is released once the clipboard holds it no more.
    void PutOnClipboard(bool cut);

    // A drag that may write the items straight into the folder a receiver
    // names (X11 direct save): the object offers the format, and
    // OnDragRunning puts the name of the first item on the drag.
    void SetDirectSave(std::unique_ptr<IDirectSaveOffer> offer);
    // The server that answers the receivers the toolkit leaves unanswered;
    // it serves this object from OnDragRunning on, as long as it lives.
    void SetDragDataServer(std::unique_ptr<IDragDataServer> server);
    // Once the drag runs.
    void OnDragRunning();

    void InitDragImage(DragImage image) { m_dragImage = std::move(image); }
    const DragImage& GetDragImage() const { return m_dragImage; }
    // After a direct save was taken, the effect goes to it alone.
    void SetPerformedEffect(std::uint32_t effect);
    std::uint32_t PerformedEffect() const { return m_performedEffect; }
    bool IsCut() const { return m_cut; }
    bool PasteSucceeded() const { return m_pasteSucceeded; }

    // The document while the archive the items came from is still open;
    // null otherwise.
    CBoxmoorDoc* Document() const;
    const std::vector<Entry>& Entries() const { return m_entries; }
    const QString& SourceFolder() const { return m_sourceFolder; }
    // The items as disk files, extracted on the first request.
    const std::shared_ptr<ExtractedCopies>& Copies() const { return m_copies; }

    // A view of this program has copied the items inside the archive: a
    // move removes them at the release. Any other receiver moves them only
    // by taking their copies away.
    void SetTakenInProgram() { m_takenInProgram = true; }

    // How long extracted copies stay after the release without a change
    // by a receiver.
    void SetCopiesQuietTime(std::chrono::milliseconds quietTime) { m_copiesQuietTime = quietTime; }

    // Runs the release now, when nobody else will read the object any more
    // (a drop into this program has ended); the destructor then does
    // nothing more.
    void ReleaseNow();

    // Once the copies failed or were cancelled, the file lists are no
    // longer offered, so that every later request is refused outright.
    QStringList formats() const override;
    bool hasFormat(const QString& format) const override;

    HRESULT OnEndOperation(HRESULT result, std::uint32_t effects) override;
    HRESULT OnStartOperation() override;

protected:
    std::optional<QByteArray> OnRenderData(QStringView format) const override;
    void OnSetData(QStringView format, const QByteArray& data) override;

private:
    QByteArray RenderInProcInfo() const;
    QByteArray RenderInProcData() const;
    QByteArray RenderDropEffect() const;
    // A receiver's request to write the items into its folder: 'S' when the
    // extraction there is posted, 'F' for an address that names no existing
    // local folder (the receiver may take the file list instead), 'E' when
    // the archive is gone.
    QByteArray RenderDirectSave() const;
    std::optional<QByteArray> RenderFileList(QStringView format) const;
    QByteArray RenderArchivePaths() const;
    bool IsWithdrawn(QStringView format) const;

    CBoxmoorDoc* m_document = nullptr;
    std::weak_ptr<ArchiveSession> m_session;
    DragImage m_dragImage;
    QString m_sourceFolder;
    bool m_cut = false;
    bool m_pasteSucceeded = false;
    // A direct save takes a move over: it removes the items once they are
    // written, which may be after the release.
    mutable std::uint32_t m_performedEffect = DROPEFFECT_COPY;
    // The effect the direct save reads once it has written the items.
    mutable std::shared_ptr<std::uint32_t> m_directSaveEffect;
    std::unique_ptr<IDirectSaveOffer> m_directSave;
    std::unique_ptr<IDragDataServer> m_dragDataServer;
    bool m_released = false;
    bool m_takenInProgram = false;
    QStringList m_filePaths;
    QStringList m_folderPaths;
    std::vector<Entry> m_entries;
    std::shared_ptr<ExtractedCopies> m_copies;
    std::chrono::milliseconds m_copiesQuietTime = std::chrono::minutes(1);
};

} // namespace boxmoor
