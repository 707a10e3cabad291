#include "app/gui/FrameDropTarget.h"

#include "document/transfer/Transfer.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace boxmoor {
namespace {

bool HasArchiveExtension(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot >= 0 && QStringView(name).mid(dot + 1).compare(u"Arch00", Qt::CaseInsensitive) == 0;
}

// Enter and move ask the same question; the answer is the effect shown.
void AnswerDrag(QDropEvent& event) {
    if (!DroppedArchivePath(*event.mimeData()).isEmpty()) {
        event.setDropAction(Qt::CopyAction);
        event.accept();
    } else {
        event.ignore();
    }
}

} // namespace

QString DroppedArchivePath(const QMimeData& data) {
    // Not DiskItemsOf: reading the file list of a drag that offers more
    // (this program's own items) may start making what it names.
    if (!OffersDiskItems(&data))
        return {};
    const QList<QUrl> urls = DiskItemsOf(&data);
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return {};
    const QString path = urls.front().toLocalFile();
    return HasArchiveExtension(path) ? path : QString();
}

CMainFrameDropTarget::CMainFrameDropTarget(QWidget& frame, OpenArchive openArchive)
    : QObject(&frame), m_openArchive(std::move(openArchive)) {
    frame.setAcceptDrops(true);
    frame.installEventFilter(this);
}

bool CMainFrameDropTarget::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
        AnswerDrag(*static_cast<QDropEvent*>(event));
        return true;
    case QEvent::DragLeave:
        return true;
    case QEvent::Drop: {
        auto& drop = *static_cast<QDropEvent*>(event);
        const QString path = DroppedArchivePath(*drop.mimeData());
        if (path.isEmpty()) {
            drop.ignore();
            return true;
        }
        drop.setDropAction(Qt::CopyAction);
        drop.accept();
        // The load runs behind a modal progress window: start it once the
        // drag-and-drop exchange with the source has ended.
        QMetaObject::invokeMethod(
            this, [this, path] { m_openArchive(path); }, Qt::QueuedConnection);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace boxmoor
