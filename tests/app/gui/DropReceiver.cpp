// A program of the drag tests that stands in for a file manager, in a
// process of its own: it takes drops of local files and folders and copies
// them into its folder, or, with --xds, asks the source to write them there
// itself through the freedesktop direct-save protocol (XdndDirectSave0),
// and it can be the source of a drag of local files. With --xds-host it
// names its folder on that machine, which the source cannot write to: it
// then takes the file list. Each step is one line
// "<milliseconds since the epoch> <event> <details>" in the log.
//   boxmoor_drop_receiver --log FILE [--folder DIR] [--xds [--xds-host HOST]] [--move]
//                         [--drag PATH...]
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QSysInfo>
#include <QTimer>
#include <QUrl>

#include <cstdlib>
#include <memory>

#include <xcb/xcb.h>

namespace {

// Both the format by which a drag announces direct saving and the one whose data later brings the
// source's answer. DirectSaveReceiver spells the same text again as the name of an X property, so
// the two must stay equal.
constexpr QLatin1StringView kDirectSave("XdndDirectSave0");

class Log {
public:
    explicit Log(const QString& path) : m_file(path) {
        // Append keeps the lines of an earlier run. A file that cannot be opened ends the process
        // at once, and so does an empty path, which is what main passes when --log is missing.
        if (!m_file.open(QIODevice::Append | QIODevice::Text))
            std::abort();
    }
    void Write(const QString& event) {
        m_file.write(QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + ' ' +
                     event.toUtf8() + '\n');
        // Without the flush a line would wait in QFile's buffer, and a process following the log
        // would see the step late.
        m_file.flush();
    }

private:
    QFile m_file;
};

xcb_connection_t* Connection() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    auto* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(qstrlen(name)), name),
        nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// The action a drag's source proposes in its position messages, which Qt
// does not hand to a receiver (it proposes from the receiver's own keys).
class ProposedActionWatch : public QAbstractNativeEventFilter {
public:
    ProposedActionWatch()
        : m_connection(Connection()), m_position(m_connection ? Atom(m_connection, "XdndPosition")
                                                              : xcb_atom_t{XCB_ATOM_NONE}) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        if (client->type == m_position && m_position != XCB_ATOM_NONE)
            m_action = client->data.data32[4];
        return false;
    }

    QString Name() const {
        if (m_action == XCB_ATOM_NONE)
            return QStringLiteral("none");
        auto* reply = xcb_get_atom_name_reply(m_connection,
                                              xcb_get_atom_name(m_connection, m_action), nullptr);
        QString name;
        if (reply)
            name = QString::fromLatin1(xcb_get_atom_name_name(reply),
                                       xcb_get_atom_name_name_length(reply));
        std::free(reply);
        return name;
    }

private:
    xcb_connection_t* m_connection;
    xcb_atom_t m_position;
    xcb_atom_t m_action = XCB_ATOM_NONE;
};

// The X side of the direct-save protocol as a receiver speaks it, on Qt's
// own connection.
class DirectSaveReceiver {
public:
    DirectSaveReceiver() : m_connection(Connection()) {}

    // The file name the drag source offers on its window; the window is the
    // owner of the drag selection.
    QByteArray OfferedName() {
        if (!m_connection)
            return {};
        // The owner is asked for on each call, because the next drag may come from another window.
        // It is kept in m_source so that the answer goes to the window the name was read from.
        auto* owner = xcb_get_selection_owner_reply(
            m_connection, xcb_get_selection_owner(m_connection, Atom("XdndSelection")), nullptr);
        m_source = owner ? owner->owner : xcb_window_t{XCB_WINDOW_NONE};
        std::free(owner);
        // The first 0 leaves the property in place after reading. The length counts units of four
        // bytes, so up to 4096 bytes of name are read.
        auto* reply = xcb_get_property_reply(m_connection,
                                             xcb_get_property(m_connection, 0, m_source,
                                                              Atom("XdndDirectSave0"),
                                                              XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
                                             nullptr);
        QByteArray name;
        // A window without the property gives a reply of format 0, which leaves the name empty.
        // The bytes are copied into name before the reply that holds them is freed.
        if (reply && reply->format == 8 && reply->type == Atom("text/plain"))
            name = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                              xcb_get_property_value_length(reply));
        std::free(reply);
        return name;
    }

    // Call this only after OfferedName, which finds m_source. The address replaces the offered
    // name in the same property, where the source looks for it.
    void AnswerAddress(const QByteArray& address) {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_source, Atom("XdndDirectSave0"),
                            Atom("text/plain"), 8, static_cast<std::uint32_t>(address.size()),
                            address.constData());
        // xcb only queues requests. The flush sends the address off before SaveDirectly asks the
        // source for its answer.
        xcb_flush(m_connection);
    }

private:
    xcb_atom_t Atom(const char* name) { return ::Atom(m_connection, name); }

    xcb_connection_t* m_connection;
    xcb_window_t m_source = XCB_WINDOW_NONE;
};

// Copies a file, or a folder with everything below it, into folder; the
// number of files copied, or -1 when one failed.
qsizetype CopyInto(const QString& source, const QString& folder) {
    const QFileInfo info(source);
    const QString target = folder + u'/' + info.fileName();
    // QFile::copy does not overwrite, so a file whose name already exists in the folder counts as
    // failed.
    if (!info.isDir())
        return QFile::copy(source, target) ? 1 : -1;
    qsizetype copied = 0;
    // Made before the walk, so that an empty folder arrives too and files directly inside it have
    // a place to go.
    QDir().mkpath(target);
    QDirIterator entries(source, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        // The part of the path below source is put behind target. With source "/a/b" and target
        // "/out/b", "/a/b/c/d.txt" loses its first four characters and becomes "/out/b/c/d.txt".
        const QString inside = target + path.mid(source.size());
        if (entries.fileInfo().isDir()) {
            QDir().mkpath(inside);
        } else if (QFile::copy(path, inside)) {
            ++copied;
        } else {
            // The walk ends at the first failure, and what was copied until then stays in the
            // folder.
            return -1;
        }
    }
    return copied;
}

class Receiver : public QLabel {
public:
    Receiver(Log& log, QString folder, bool xds, QString xdsHost, bool move, QStringList dragPaths)
        : m_log(log), m_folder(std::move(folder)), m_xds(xds), m_xdsHost(std::move(xdsHost)),
          m_move(move), m_dragPaths(std::move(dragPaths)) {
        qApp->installNativeEventFilter(&m_proposed);
        setWindowTitle(QStringLiteral("Drop Receiver"));
        setAlignment(Qt::AlignCenter);
        setAcceptDrops(!m_folder.isEmpty());
        setAutoFillBackground(true);
        SetHighlight(false);
        resize(360, 260);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override {
        if (!event->mimeData()->hasUrls() && !event->mimeData()->hasFormat(kDirectSave))
            return;
        m_log.Write(QStringLiteral("enter ") + event->mimeData()->formats().join(u',') +
                    QStringLiteral(" proposing ") + m_proposed.Name() +
                    QStringLiteral(" allowing %1").arg(int(event->possibleActions())));
        SetHighlight(true);
        event->setDropAction(m_move ? Qt::MoveAction : Qt::CopyAction);
        event->accept();
    }
    void dragMoveEvent(QDragMoveEvent* event) override {
        event->setDropAction(m_move ? Qt::MoveAction : Qt::CopyAction);
        event->accept();
    }
    void dragLeaveEvent(QDragLeaveEvent*) override { SetHighlight(false); }

    void dropEvent(QDropEvent* event) override {
        SetHighlight(false);
        const QMimeData* mime = event->mimeData();
        m_log.Write(QStringLiteral("drop"));
        event->setDropAction(m_move ? Qt::MoveAction : Qt::CopyAction);
        event->accept();
        // The order of the tests matters: SaveDirectly talks to the source, so it runs only with
        // --xds and when the format is offered. If it returns false, the same drop goes on with
        // the list of addresses.
        if (m_xds && mime->hasFormat(kDirectSave) && SaveDirectly(*mime))
            return;
        // Taken out by value, because the mime data belongs to the drop and may be gone when the
        // timer runs.
        const QList<QUrl> urls = mime->urls();
        m_log.Write(QStringLiteral("list %1").arg(urls.size()));
        // Copied after the drop has been answered, as file managers do.
        QTimer::singleShot(0, this, [this, urls] { CopyAll(urls); });
    }

    void mousePressEvent(QMouseEvent*) override {
        if (m_dragPaths.isEmpty())
            return;
        auto* mime = new QMimeData;
        QList<QUrl> urls;
        for (const QString& path : m_dragPaths)
            urls.append(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
        mime->setUrls(urls);
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        // Runs its own event loop until the drag is over, so the log line below reports the
        // result: 0 for a refused or cancelled drag, 1 for a copy, 2 for a move.
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction);
        m_log.Write(QStringLiteral("drag-end %1").arg(int(action)));
    }

private:
    void SetHighlight(bool on) {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window,
                         on ? QColor(0x30, 0x8c, 0xc6) : QColor(0xf0, 0xf0, 0xf0));
        setPalette(palette);
        setText(on ? QStringLiteral("Drop here") : QStringLiteral("Drop Receiver\n") + m_folder);
    }

    // False when the source could not save: the drop then takes the list.
    bool SaveDirectly(const QMimeData& mime) {
        const QByteArray name = m_directSave.OfferedName();
        if (name.isEmpty() || name.contains('/')) {
            m_log.Write(QStringLiteral("xds-name-refused"));
            return false;
        }
        QUrl address = QUrl::fromLocalFile(m_folder + u'/' + QString::fromUtf8(name));
        address.setHost(m_xdsHost.isEmpty() ? QSysInfo::machineHostName() : m_xdsHost);
        m_directSave.AnswerAddress(address.toEncoded());
        const QByteArray answer = mime.data(kDirectSave);
        m_log.Write(
            QStringLiteral("xds %1 %2").arg(QString::fromLatin1(answer), QString::fromUtf8(name)));
        return answer == "S" || answer == "E";
    }

    void CopyAll(const QList<QUrl>& urls) {
        qsizetype files = 0;
        for (const QUrl& url : urls) {
            const qsizetype copied = url.isLocalFile() ? CopyInto(url.toLocalFile(), m_folder) : -1;
            if (copied < 0) {
                m_log.Write(QStringLiteral("copy-failed ") + url.toString());
                return;
            }
            files += copied;
            // A move ends by deleting its source, folders too.
            if (m_move) {
                const QString source = url.toLocalFile();
                if (QFileInfo(source).isDir())
                    QDir(source).removeRecursively();
                else
                    QFile::remove(source);
            }
        }
        m_log.Write(QStringLiteral("copied %1").arg(files));
    }

    Log& m_log;
    QString m_folder;
    bool m_xds;
    QString m_xdsHost;
    bool m_move;
    QStringList m_dragPaths;
    DirectSaveReceiver m_directSave;
    ProposedActionWatch m_proposed;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption logOption(QStringLiteral("log"), QString(), QStringLiteral("file"));
    const QCommandLineOption folderOption(QStringLiteral("folder"), QString(),
                                          QStringLiteral("dir"));
    const QCommandLineOption xdsOption(QStringLiteral("xds"));
    const QCommandLineOption xdsHostOption(QStringLiteral("xds-host"), QString(),
                                           QStringLiteral("host"));
    const QCommandLineOption moveOption(QStringLiteral("move"));
    const QCommandLineOption dragOption(QStringLiteral("drag"));
    parser.addOptions({logOption, folderOption, xdsOption, xdsHostOption, moveOption, dragOption});
    parser.process(app);
    Log log(parser.value(logOption));
    Receiver receiver(log, parser.value(folderOption), parser.isSet(xdsOption),
                      parser.value(xdsHostOption), parser.isSet(moveOption),
                      parser.isSet(dragOption) ? parser.positionalArguments() : QStringList());
    receiver.show();
    log.Write(QStringLiteral("ready"));
    return app.exec();
}
