#include "x11_settle.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace nuvra::qt {

namespace {

// Only a server that stopped answering takes this long; the keys' effects are then abandoned
// rather than the program hung.
constexpr std::chrono::milliseconds SettleTimeout{5000};
// Handling the received events can post more events; this many rounds end any chain that
// keeps posting, such as a zero-interval timer.
constexpr int MaxFollowUpRounds = 50;

// Recognises the marker event of one settle call among everything Qt receives.
class MarkerFilter final : public QAbstractNativeEventFilter {
public:
    MarkerFilter(xcb_window_t window, std::uint32_t serial) : m_window(window), m_serial(serial) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE)
            return false;
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        // A marker of an outer, still waiting call is left for that call's own filter.
        if (client->window != m_window || client->data.data32[0] != m_serial)
            return false;
        m_arrived = true;
        return true;
    }

    bool arrived() const { return m_arrived; }

private:
    xcb_window_t m_window;
    std::uint32_t m_serial;
    bool m_arrived = false;
};

void roundTrip(xcb_connection_t* connection) {
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// Qt reads its X connection on a thread of its own and hands the events to the GUI thread in
// batches, so a round trip alone does not tell when they have been handled. Instead a marker
// event is sent through the server to a window of Qt's connection: the server queues it behind
// everything it has already sent, and Qt hands events over in order, so the marker arriving
// means that all earlier events have reached Qt's queue.
class X11Settle {
public:
    ~X11Settle() {
        if (m_window != XCB_NONE && connection() == m_connection) {
            xcb_destroy_window(m_connection, m_window);
            xcb_flush(m_connection);
        }
    }

    void settle() {
        xcb_connection_t* current = connection();
        if (!current) {
            if (QCoreApplication::instance())
                processFollowUps();
            return;
        }
        if (current != m_connection)
            createMarkerWindow(current);

        MarkerFilter filter(m_window, ++m_serial);
        QCoreApplication::instance()->installNativeEventFilter(&filter);
        sendMarker();

        // The timer only wakes the wait below should the marker never come.
        QTimer wakeUp;
        wakeUp.setSingleShot(true);
        wakeUp.start(SettleTimeout);
        const QDeadlineTimer deadline(SettleTimeout);
        while (!filter.arrived() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::instance()->removeNativeEventFilter(&filter);

        // The key events are now queued as Qt's own input events; deliver them and whatever
        // they post in turn.
        processFollowUps();
        // What Qt asked of the server in reply, such as a menu grabbing the keyboard, is done
        // before the caller sends the next keys.
        roundTrip(m_connection);
    }

private:
    static xcb_connection_t* connection() {
        const auto* application = qGuiApp;
        if (!application)
            return nullptr;
        const auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
        return x11 ? x11->connection() : nullptr;
    }

    static void processFollowUps() {
        QAbstractEventDispatcher* dispatcher = QThread::currentThread()->eventDispatcher();
        if (!dispatcher)
            return;
        for (int round = 0; round < MaxFollowUpRounds; ++round) {
            if (!dispatcher->processEvents(QEventLoop::AllEvents))
                break;
        }
        QCoreApplication::sendPostedEvents();
    }

    // An unmapped input-only window: events sent to it go to the connection that created it,
    // and nothing of Qt's knows or draws it.
    void createMarkerWindow(xcb_connection_t* connection) {
        m_connection = connection;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        m_window = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        static const char MarkerName[] = "_NUVRA_SETTLE";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, false, sizeof MarkerName - 1, MarkerName),
            nullptr);
        m_markerType = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(atom);
    }

    void sendMarker() {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = m_window;
        event.type = m_markerType;
        event.data.data32[0] = m_serial;
        xcb_send_event(m_connection, false, m_window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(m_connection);
    }

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_window = XCB_NONE;
    xcb_atom_t m_markerType = XCB_ATOM_NONE;
    std::uint32_t m_serial = 0;
};

} // namespace

std::function<void()> makeX11Settle() {
    auto state = std::make_shared<X11Settle>();
    return [state] { state->settle(); };
}

} // namespace nuvra::qt
