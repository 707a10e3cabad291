#include "platform/gui/X11DirectSave.h"

#include "platform/gui/X11Atoms.h"

#include <cstdint>
#include <cstdlib>

#include <xcb/xcb.h>

namespace boxmoor {
namespace {

using x11::InternAtom;

// Longest address read back: far more than any path, far less than the
// memory a hostile receiver could make us hold.
constexpr std::uint32_t kMaxAddressWords = 16 * 1024;

// Which drag last put its name on the source window, so that an earlier
// drag's late release leaves a later one's offer alone.
std::uint64_t g_latestOffer = 0;

class X11DirectSaveOffer final : public IDirectSaveOffer {
public:
    explicit X11DirectSaveOffer(xcb_connection_t* connection)
        : m_connection(connection), m_property(InternAtom(connection, "XdndDirectSave0")),
          m_textType(InternAtom(connection, "text/plain")),
          m_selection(InternAtom(connection, "XdndSelection")) {}

    ~X11DirectSaveOffer() override { Withdraw(); }

    bool Offer(const QString& fileName) override {
        m_window = x11::SelectionOwner(m_connection, m_selection);
        if (m_window == XCB_WINDOW_NONE || m_property == XCB_ATOM_NONE)
            return false;
        const QByteArray name = fileName.toUtf8();
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, m_property, m_textType,
                            8, static_cast<std::uint32_t>(name.size()), name.constData());
        xcb_flush(m_connection);
        m_offered = name;
        m_id = ++g_latestOffer;
        return true;
    }

    QByteArray RequestedAddress() const override {
        if (m_window == XCB_WINDOW_NONE)
            return {};
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(m_connection,
                                   xcb_get_property(m_connection, 0, m_window, m_property,
                                                    XCB_GET_PROPERTY_TYPE_ANY, 0, kMaxAddressWords),
                                   nullptr);
        QByteArray address;
        if (reply && reply->format == 8 && reply->bytes_after == 0)
            address = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                                 xcb_get_property_value_length(reply));
        std::free(reply);
        // Until a receiver answers, the property holds our own offer.
        return address == m_offered ? QByteArray() : address;
    }

    void Withdraw() override {
        if (m_window == XCB_WINDOW_NONE)
            return;
        if (m_id == g_latestOffer) {
            xcb_delete_property(m_connection, m_window, m_property);
            xcb_flush(m_connection);
        }
        m_window = XCB_WINDOW_NONE;
    }

private:
    xcb_connection_t* m_connection;
    xcb_atom_t m_property;
    xcb_atom_t m_textType;
    xcb_atom_t m_selection;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    QByteArray m_offered;
    std::uint64_t m_id = 0;
};

} // namespace

std::unique_ptr<IDirectSaveOffer> CreateDirectSaveOffer() {
    xcb_connection_t* connection = x11::QtConnection();
    return connection ? std::make_unique<X11DirectSaveOffer>(connection) : nullptr;
}

} // namespace boxmoor
