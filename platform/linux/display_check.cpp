#include "core/italian_texts.h"
#include "platform/platform.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstdlib>
#include <xcb/xcb.h>

namespace nuvra {

namespace {

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

} // namespace

std::optional<std::string> displayProblem() {
    // A chosen platform plugin or a Wayland session is the toolkit's to open.
    if (isSet("QT_QPA_PLATFORM") || isSet("WAYLAND_DISPLAY"))
        return std::nullopt;
    if (!isSet("DISPLAY"))
        return std::string(text::NoDisplay);
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const int error = xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    if (error)
        return text::displayUnreachable(std::getenv("DISPLAY"));
    return std::nullopt;
}

void prepareToolkitEnvironment() {
    // The shutdown keys are typed through XTEST, which reaches X11 windows only; on a Wayland
    // desktop with XWayland the window must be an X11 one too, or "E&xit" could not be chosen
    // by the keys and the window could not centre itself. An explicit choice is respected.
    if (!isSet("QT_QPA_PLATFORM") && isSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
    // With shared-memory images every repaint ends in a round trip to the X server, which wakes
    // the X reader thread as well; the clock's repaints are a few kilobytes, cheaper to send.
    if (!isSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", QByteArrayLiteral("1"));
}

} // namespace nuvra
