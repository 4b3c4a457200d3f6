/*
 * Keeps four facts about whether a top-level window can be seen, using the X events Qt's
 * connection already receives, and calls back when their combination changes. watch adds
 * visibility and structure events to the window's selection, reads the screen saver's state and
 * asks for its notices on the root, then installs the object as a native event filter.
 * nativeEventFilter sends each event that concerns the window, its frame or the saver to update.
 * update changes one flag and calls back only when inSight flips. A reparent moves the frame watch
 * to the new ancestor under the root.
 */
#include "x11_window_sight.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace nuvra::qt {

namespace {

// xcb hands out replies allocated with malloc, so they are released with free rather than delete.
template <typename Reply> struct FreeReply {
    void operator()(Reply* reply) const { std::free(reply); }
};
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, FreeReply<Reply>>;

// The saver's own picture, or its cycling through pictures, is on the screen.
bool saverShows(std::uint8_t state) {
    return state == XCB_SCREENSAVER_STATE_ON || state == XCB_SCREENSAVER_STATE_CYCLE;
}

} // namespace

// Returns nullptr when Qt has no X connection, or when the window's attributes cannot be read; on
// that path the window's event selection is left as it was.
std::unique_ptr<X11WindowSight> X11WindowSight::watch(QWidget& window,
                                                      std::function<void()> changed) {
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return nullptr;
    xcb_connection_t* connection = x11->connection();
    const auto id = static_cast<std::uint32_t>(window.winId());
    // The window's events are Qt's choice: the visibility changes are added to them, not put
    // in their place.
    const ReplyPtr<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, id), nullptr));
    if (!attributes)
        return nullptr;
    // Visibility-change brings VisibilityNotify for the window. Structure-notify brings its map,
    // unmap and reparent events, and the reparent is what finds the frame.
    const std::uint32_t events = attributes->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE |
                                 XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, id, XCB_CW_EVENT_MASK, &events);
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<X11WindowSight> sight(new X11WindowSight(connection, id, std::move(changed)));
    sight->watchScreenSaver();
    // Sends the buffered mask change and saver selection now rather than at Qt's next flush.
    xcb_flush(connection);
    // Installed only once the state it reads is set; from here each xcb event Qt takes passes
    // through nativeEventFilter first.
    QCoreApplication::instance()->installNativeEventFilter(sight.get());
    return sight;
}

// m_root is the first screen's root, taken from the setup data; both the frame search and the
// saver query use it.
X11WindowSight::X11WindowSight(xcb_connection_t* connection, std::uint32_t window,
                               std::function<void()> changed)
    : m_connection(connection), m_window(window), m_changed(std::move(changed)),
      m_root(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root) {}

X11WindowSight::~X11WindowSight() {
    // When the application object is already gone, there is no filter list to leave.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

// Without the extension, or when the query fails, m_screenSaverEvent stays 0 and m_screenSaverOn
// stays false, so the saver never counts against sight.
void X11WindowSight::watchScreenSaver() {
    const xcb_query_extension_reply_t* extension =
        xcb_get_extension_data(m_connection, &xcb_screensaver_id);
    if (!extension || !extension->present)
        return;
    const ReplyPtr<xcb_screensaver_query_info_reply_t> info(xcb_screensaver_query_info_reply(
        m_connection, xcb_screensaver_query_info(m_connection, m_root), nullptr));
    if (!info)
        return;
    // Extension events are numbered from the base the server gave the extension, so the notify
    // number is that base plus the extension's own offset.
    m_screenSaverEvent = extension->first_event + XCB_SCREENSAVER_NOTIFY;
    // Seeds the flag from the current state, so a saver that is already on hides the window
    // without waiting for a notice.
    m_screenSaverOn = saverShows(info->state);
    xcb_screensaver_select_input(m_connection, m_root, XCB_SCREENSAVER_EVENT_NOTIFY_MASK);
}

void X11WindowSight::watchFrame(std::uint32_t parent) {
    // The frame is the ancestor right under the root: some window managers put a window of
    // their own between it and the program's.
    std::uint32_t frame = parent;
    // Each step costs one round trip. A failed query stops the climb at the last window reached.
    // For example, with the window put in W1, W1 in W2 and W2 under the root, the climb starts at
    // W1, finds W2 as its parent and moves there, then stops because W2's parent is the root; W2
    // is the frame.
    while (frame != m_root) {
        const ReplyPtr<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, frame), nullptr));
        if (!tree || tree->parent == m_root)
            break;
        frame = tree->parent;
    }
    // A window reparented straight back to the root has no frame, and its frame flag then reads as
    // mapped.
    m_frame = frame == m_root ? 0 : frame;
    bool frameMapped = true;
    if (m_frame) {
        const std::uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        // Selects map and unmap events on the frame for this connection; that is how a workspace
        // switch that unmaps the frame reaches mappedFlagOf.
        xcb_change_window_attributes(m_connection, m_frame, XCB_CW_EVENT_MASK, &events);
        const ReplyPtr<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(
                m_connection, xcb_get_window_attributes(m_connection, m_frame), nullptr));
        // A failed query counts as mapped, so missing information does not hide the window.
        frameMapped = !attributes || attributes->map_state != XCB_MAP_STATE_UNMAPPED;
    }
    // Goes through update, so gaining a frame that is already unmapped calls back like an unmap
    // would.
    update(m_frameMapped, frameMapped);
}

bool* X11WindowSight::mappedFlagOf(std::uint32_t window) {
    if (window == m_window)
        return &m_mapped;
    if (m_frame && window == m_frame)
        return &m_frameMapped;
    return nullptr;
}

void X11WindowSight::update(bool& fact, bool value) {
    // Called with one of the four flags. It calls back only when inSight flips. For example,
    // covering a window that is already unmapped changes m_covered but not inSight, so nothing is
    // called.
    if (fact == value)
        return;
    const bool before = inSight();
    fact = value;
    if (inSight() != before)
        m_changed();
}

bool X11WindowSight::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    // Qt's xcb platform tags its events with this type name; any other kind passes through
    // untouched.
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event another client sent with SendEvent; masking it off handles such
    // events like the server's own.
    const std::uint8_t type = event->response_type & 0x7F;
    if (type == XCB_VISIBILITY_NOTIFY) {
        const auto* visibility = static_cast<const xcb_visibility_notify_event_t*>(message);
        // Only fully obscured counts as covered; partly obscured and unobscured both clear the
        // flag.
        if (visibility->window == m_window)
            update(m_covered, visibility->state == XCB_VISIBILITY_FULLY_OBSCURED);
    } else if (type == XCB_MAP_NOTIFY) {
        if (bool* mapped =
                mappedFlagOf(static_cast<const xcb_map_notify_event_t*>(message)->window))
            update(*mapped, true);
    } else if (type == XCB_UNMAP_NOTIFY) {
        if (bool* mapped =
                mappedFlagOf(static_cast<const xcb_unmap_notify_event_t*>(message)->window))
            update(*mapped, false);
    } else if (type == XCB_REPARENT_NOTIFY) {
        const auto* reparent = static_cast<const xcb_reparent_notify_event_t*>(message);
        if (reparent->window == m_window)
            watchFrame(reparent->parent);
    } else if (m_screenSaverEvent && type == m_screenSaverEvent) {
        update(m_screenSaverOn,
               saverShows(static_cast<const xcb_screensaver_notify_event_t*>(message)->state));
    }
    // Qt sees every event as before.
    return false;
}

} // namespace nuvra::qt
