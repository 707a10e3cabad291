/*
 * Answers requests for a running drag's data that carry no timestamp, ahead of Qt's own handling.
 * Serve notes the window that owns the drag selection and installs an event filter; the filter
 * picks out matching requests, Store writes the data into the requestor's property and Answer
 * reports the outcome. A file-wide pointer names the latest server, and the others let their
 * events pass. Serve has to be called once the drag owns the selection.
 */
#include "platform/gui/X11DragDataServer.h"

#include "platform/gui/X11Atoms.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QMimeData>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include <xcb/xcb.h>

namespace boxmoor {
namespace {

using x11::AtomName;
using x11::InternAtom;

class X11DragDataServer;
// Only the latest drag answers: an earlier one's data may still be alive
// while Qt waits for its receiver to finish.
X11DragDataServer* g_latestServer = nullptr;

// The toolkit's names for text, which X11 receivers ask for by their own.
bool IsTextTarget(const QByteArray& target) {
    return target == "UTF8_STRING" || target == "STRING" || target == "TEXT";
}

class X11DragDataServer final : public IDragDataServer, public QAbstractNativeEventFilter {
public:
    explicit X11DragDataServer(xcb_connection_t* connection)
        : m_connection(connection), m_selection(InternAtom(connection, "XdndSelection")),
          m_targets(InternAtom(connection, "TARGETS")) {}

    ~X11DragDataServer() override {
        // Cleared only when it still names this object, so the end of an earlier drag does not
        // silence a later one.
        if (g_latestServer == this)
            g_latestServer = nullptr;
        if (m_installed && QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    void Serve(const QMimeData& data) override {
        m_owner = x11::SelectionOwner(m_connection, m_selection);
        if (m_owner == XCB_WINDOW_NONE || m_selection == XCB_ATOM_NONE)
            return;
        // Only the pointer is kept, so the data must stay alive for as long as requests are
        // answered.
        m_data = &data;
        g_latestServer = this;
        // The filter goes in once; a repeated call just changes the owner window and the data.
        if (!m_installed) {
            QCoreApplication::instance()->installNativeEventFilter(this);
            m_installed = true;
        }
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || g_latestServer != this || !m_data)
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks events sent by another client and is masked off: 158 becomes 30, the
        // selection request code.
        if ((event->response_type & 0x7f) != XCB_SELECTION_REQUEST)
            return false;
        const auto* request = reinterpret_cast<const xcb_selection_request_event_t*>(event);
        // Requests that name a time are Qt's own to answer.
        if (request->selection != m_selection || request->owner != m_owner ||
            request->time != XCB_CURRENT_TIME)
            return false;
        Answer(*request);
        // True keeps the event from Qt, so the requestor is not answered twice.
        return true;
    }

private:
    // Takes the request by value, so its fields do not depend on the event's memory while Store
    // runs.
    void Answer(xcb_selection_request_event_t request) {
        // Old receivers name no property: the target's own name is used.
        const xcb_atom_t property =
            request.property == XCB_ATOM_NONE ? request.target : request.property;
        // Rendering may run the loop, during which the drag's data, and this
        // object with it, may go.
        const std::weak_ptr<bool> alive = m_alive;
        const bool stored = Store(request.requestor, property, request.target);
        if (alive.expired())
            return;
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        // A property of none tells the requestor that the conversion was refused.
        notify.property = stored ? property : xcb_atom_t{XCB_ATOM_NONE};
        xcb_send_event(m_connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&notify));
        // Both requests travel on one connection in order, so the data is in place before the
        // notice arrives.
        xcb_flush(m_connection);
    }

    bool Store(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t target) {
        if (target == m_targets) {
            const std::vector<xcb_atom_t> atoms = OfferedTargets();
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, requestor, property,
                                XCB_ATOM_ATOM, 32, static_cast<std::uint32_t>(atoms.size()),
                                atoms.data());
            return true;
        }
        const QByteArray name = AtomName(m_connection, target);
        const QString format =
            IsTextTarget(name) ? QStringLiteral("text/plain") : QString::fromLatin1(name);
        if (name.isEmpty() || !m_data->hasFormat(format))
            return false;
        const std::weak_ptr<bool> alive = m_alive;
        const QByteArray bytes = m_data->data(format);
        // Expiry is tested before any further member is used; empty data counts as a refusal.
        if (alive.expired() || bytes.isEmpty())
            return false;
        // A list too long for one request would need the incremental
        // protocol; the receiver may ask for another format.
        const std::uint64_t limit =
            std::uint64_t{xcb_get_maximum_request_length(m_connection)} * 4 - 64;
        // The server's maximum counts four-byte units: 65535 gives 262140 bytes, less 64 leaves
        // 262076.
        if (static_cast<std::uint64_t>(bytes.size()) > limit)
            return false;
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, requestor, property, target, 8,
                            static_cast<std::uint32_t>(bytes.size()), bytes.constData());
        return true;
    }

    std::vector<xcb_atom_t> OfferedTargets() const {
        std::vector<xcb_atom_t> atoms = {m_targets};
        const QStringList formats = m_data->formats();
        for (const QString& format : formats)
            atoms.push_back(InternAtom(m_connection, format.toLatin1().constData()));
        // The text names are listed only with text/plain, because Store maps them back to that
        // format.
        if (formats.contains(QStringLiteral("text/plain"))) {
            for (const char* text : {"UTF8_STRING", "STRING", "TEXT"})
                atoms.push_back(InternAtom(m_connection, text));
        }
        return atoms;
    }

    xcb_connection_t* m_connection;
    xcb_atom_t m_selection;
    xcb_atom_t m_targets;
    xcb_window_t m_owner = XCB_WINDOW_NONE;
    const QMimeData* m_data = nullptr;
    bool m_installed = false;
    // The value is never read; weak pointers to it expire when this object is destroyed, which is
    // how Answer and Store notice.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace

std::unique_ptr<IDragDataServer> CreateDragDataServer() {
    xcb_connection_t* connection = x11::QtConnection();
    return connection ? std::make_unique<X11DragDataServer>(connection) : nullptr;
}

} // namespace boxmoor
