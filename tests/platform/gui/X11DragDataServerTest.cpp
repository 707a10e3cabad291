// The drag data server on a real X server: a second client asks for the
// drag selection with the time CurrentTime, as GTK 4 receivers do.
#include "platform/gui/X11DragDataServer.h"

#include "platform/gui/X11Atoms.h"

#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>

#include <xcb/xcb.h>

namespace boxmoor::test {
namespace {

using x11::InternAtom;

// A receiver on a connection of its own.
class Receiver {
public:
    // A null display name makes xcb take the display from the DISPLAY variable.
    Receiver() : m_connection(xcb_connect(nullptr, nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        // The window is never mapped. It serves as the requestor of the selection and holds the
        // property that the answer is written to.
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        m_property = InternAtom(m_connection, "BOXMOOR_PROBE");
    }
    ~Receiver() { xcb_disconnect(m_connection); }

    // The bytes the owner of the drag selection answers for target, or
    // nothing when it refuses. The owner's loop runs meanwhile.
    std::optional<QByteArray> Ask(const char* target) {
        xcb_convert_selection(m_connection, m_window, InternAtom(m_connection, "XdndSelection"),
                              InternAtom(m_connection, target), m_property, XCB_CURRENT_TIME);
        // xcb buffers requests and polling does not send them, so without this flush the loop
        // below would wait for an answer to a question never asked.
        xcb_flush(m_connection);
        std::optional<xcb_atom_t> property;
        while (!property) {
            // The owner lives on this same thread and answers only while Qt handles events. A
            // blocking wait for the reply would therefore never end, so the loop alternates
            // between Qt's events and a poll of its own connection.
            QCoreApplication::processEvents();
            xcb_generic_event_t* event = xcb_poll_for_event(m_connection);
            if (!event) {
                std::this_thread::yield();
                continue;
            }
            // The top bit marks events sent by another client, which is how a selection owner
            // delivers its notify. Type 31 then arrives as 159 and matches only once the bit is
            // masked off.
            if ((event->response_type & 0x7f) == XCB_SELECTION_NOTIFY)
                property = reinterpret_cast<xcb_selection_notify_event_t*>(event)->property;
            std::free(event);
        }
        // A notify without a property is the protocol's way to refuse a conversion.
        if (*property == XCB_ATOM_NONE)
            return std::nullopt;
        // The 1 after the connection deletes the property once it is read to its end, so the next
        // question starts without it. The length counts 32-bit units: 1 << 20 of them allow 4 MiB.
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(m_connection,
                                   xcb_get_property(m_connection, 1, m_window, m_property,
                                                    XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20),
                                   nullptr);
        // QByteArray copies the data, which lies inside the reply and goes with it.
        QByteArray bytes(static_cast<const char*>(xcb_get_property_value(reply)),
                         xcb_get_property_value_length(reply));
        std::free(reply);
        return bytes;
    }

    // The names a TARGETS answer lists.
    QList<QByteArray> Targets() {
        const std::optional<QByteArray> atoms = Ask("TARGETS");
        QList<QByteArray> names;
        if (!atoms)
            return names;
        // The answer is an array of 4-byte atoms: 20 bytes give five names. Atoms belong to the X
        // server, not to a connection, so this client can look up names for values the owner
        // wrote.
        const auto* values = reinterpret_cast<const xcb_atom_t*>(atoms->constData());
        for (qsizetype i = 0; i < atoms->size() / qsizetype{sizeof(xcb_atom_t)}; ++i)
            names.append(x11::AtomName(m_connection, values[i]));
        return names;
    }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_window = 0;
    xcb_atom_t m_property = XCB_ATOM_NONE;
};

// Qt's connection owns the drag selection through a window of its own, as
// a running drag does.
class DragDataServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_connection = x11::QtConnection();
        ASSERT_NE(m_connection, nullptr) << "run on an X server (QT_QPA_PLATFORM=xcb)";
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_owner = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_owner, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_set_selection_owner(m_connection, m_owner, InternAtom(m_connection, "XdndSelection"),
                                XCB_CURRENT_TIME);
        // The receiver asks on another connection, and the server keeps no order between its
        // requests and those still buffered here. The ownership must be sent before the first
        // question.
        xcb_flush(m_connection);
        m_data.setData(QStringLiteral("text/uri-list"), "file:///tmp/One%20item\r\n");
        m_data.setText(QStringLiteral("\\data\\One item"));
    }
    void TearDown() override {
        // TearDown runs even when the assertion in SetUp failed, and the connection is null then.
        if (m_connection) {
            // The X server drops a selection when its owner window is destroyed, so the next test
            // starts without this owner.
            xcb_destroy_window(m_connection, m_owner);
            xcb_flush(m_connection);
        }
    }

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_owner = 0;
    QMimeData m_data;
};

TEST_F(DragDataServerTest, AnswersRequestsWithoutATime) {
    const std::unique_ptr<IDragDataServer> server = CreateDragDataServer();
    ASSERT_TRUE(server);
    server->Serve(m_data);
    Receiver receiver;
    const QList<QByteArray> targets = receiver.Targets();
    // The data was set in two formats only, a URI list and plain text; UTF8_STRING and STRING are
    // further names for the text.
    for (const char* name : {"TARGETS", "text/uri-list", "text/plain", "UTF8_STRING", "STRING"})
        EXPECT_TRUE(targets.contains(name)) << name;
    struct Case {
        const char* target;
        std::optional<QByteArray> answer;
    };
    // The data holds no image, and the request for one must be refused, not answered with zero
    // bytes.
    for (const Case& c : {Case{"text/uri-list", "file:///tmp/One%20item\r\n"},
                          Case{"UTF8_STRING", "\\data\\One item"},
                          Case{"text/plain", "\\data\\One item"}, Case{"image/png", std::nullopt}})
        EXPECT_EQ(receiver.Ask(c.target), c.answer) << c.target;
}

TEST_F(DragDataServerTest, OnlyTheLatestDragAnswersAndNoneOnceItIsGone) {
    QMimeData later;
    later.setData(QStringLiteral("text/uri-list"), "file:///tmp/Later\r\n");
    auto first = CreateDragDataServer();
    auto second = CreateDragDataServer();
    ASSERT_TRUE(first && second);
    first->Serve(m_data);
    second->Serve(later);
    Receiver receiver;
    EXPECT_EQ(receiver.Ask("text/uri-list"), QByteArray("file:///tmp/Later\r\n"));
    // Ending the older drag must not silence the newer one that took over from it.
    first.reset();
    EXPECT_EQ(receiver.Ask("text/uri-list"), QByteArray("file:///tmp/Later\r\n"));
    second.reset();
    // The owner window still exists here, so a refusal has to arrive: Ask returns only after a
    // notify.
    EXPECT_EQ(receiver.Ask("text/uri-list"), std::nullopt);
}

} // namespace
} // namespace boxmoor::test

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Google Test has already taken its own flags out of argv, so Qt sees only the rest. The
    // application must exist before the tests run, since SetUp asks for Qt's connection.
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
