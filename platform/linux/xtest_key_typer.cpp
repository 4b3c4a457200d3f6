// X11 XTEST typing; what it covers and what it does not is in xtest_key_typer.h. This file
// includes Xlib and so must never include Qt.

#include "xtest_key_typer.h"
#include "x_keysyms.h"

#include "core/key_events.h"
#include "core/key_text.h"
#include "platform/services/platform_error.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstddef>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nuvra {

class XTestKeyTyper::Connection {
public:
    explicit Connection(Display* display) : m_display(display) {}
    ~Connection() { XCloseDisplay(m_display); }

    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Display* display() const { return m_display; }

private:
    Display* m_display;
};

namespace {

// The server's current keycode-to-keysym table, read afresh for each key text because the user
// may switch layouts at any time. Only the first group's two plain levels are used: keys behind
// AltGr or another group are not reachable.
class KeyboardMap {
public:
    explicit KeyboardMap(Display* display) {
        XDisplayKeycodes(display, &m_minCode, &m_maxCode);
        m_symbols = XGetKeyboardMapping(display, static_cast<KeyCode>(m_minCode),
                                        m_maxCode - m_minCode + 1, &m_perCode);
        if (!m_symbols || m_perCode < 1)
            throw PlatformError("cannot type keys: the X server did not give its keyboard map");
    }
    ~KeyboardMap() { XFree(m_symbols); }

    KeyboardMap(const KeyboardMap&) = delete;
    KeyboardMap& operator=(const KeyboardMap&) = delete;

    // A key that gives `symbol` without Shift if there is one, else one that gives it with Shift.
    std::optional<KeyPlace> find(KeySym symbol) const {
        std::optional<KeyPlace> shifted;
        for (int code = m_minCode; code <= m_maxCode; ++code) {
            const KeySym* row = m_symbols + static_cast<std::size_t>(code - m_minCode) * m_perCode;
            KeySym plain = row[0];
            KeySym withShift = m_perCode > 1 ? row[1] : NoSymbol;
            // The core protocol lets a key list one symbol for both levels; for a letter that
            // means the lower case plain and the upper case with Shift.
            if (withShift == NoSymbol)
                XConvertCase(row[0], &plain, &withShift);
            if (plain == symbol)
                return KeyPlace{static_cast<unsigned>(code)};
            if (withShift == symbol && !shifted)
                shifted = KeyPlace{static_cast<unsigned>(code), false, false, true};
        }
        return shifted;
    }

private:
    int m_minCode = 0;
    int m_maxCode = 0;
    int m_perCode = 0;
    KeySym* m_symbols = nullptr;
};

unsigned modifierKey(const KeyboardMap& map, Modifier modifier) {
    const auto first = [&](std::initializer_list<KeySym> candidates, const char* name) {
        for (const KeySym symbol : candidates) {
            if (const auto place = map.find(symbol))
                return place->key;
        }
        throw PlatformError(std::string("cannot type keys: the keyboard map has no ") + name +
                            " key");
    };
    switch (modifier) {
    case Modifier::Ctrl:
        return first({XK_Control_L, XK_Control_R}, "Ctrl");
    case Modifier::Alt:
        return first({XK_Alt_L, XK_Alt_R, XK_Meta_L}, "Alt");
    case Modifier::Shift:
        break;
    }
    return first({XK_Shift_L, XK_Shift_R}, "Shift");
}

std::vector<KeyEvent> keyEventsOn(const KeyboardMap& map, const std::vector<KeyStroke>& strokes) {
    const auto place = [&](const KeyStroke& stroke) {
        const auto found = map.find(strokeKeysym(stroke));
        if (!found)
            throw PlatformError("cannot type " + keyStrokeText(stroke) +
                                ": no key of the current keyboard map produces it");
        return *found;
    };
    return keyEvents(strokes, place, [&](Modifier modifier) { return modifierKey(map, modifier); });
}

} // namespace

XTestKeyTyper::XTestKeyTyper(Diagnostics& diagnostics, std::function<void()> settleOwnWindow)
    : m_diagnostics(diagnostics), m_settleOwnWindow(std::move(settleOwnWindow)) {}

XTestKeyTyper::~XTestKeyTyper() = default;

XTestKeyTyper::Connection* XTestKeyTyper::connection() {
    if (m_connection || m_unavailable)
        return m_connection.get();

    std::string reason;
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) {
        reason = "no X11 display ($DISPLAY is not set; Wayland sessions are not supported)";
    } else if (Display* display = XOpenDisplay(name)) {
        int eventBase = 0, errorBase = 0, major = 0, minor = 0;
        if (XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
            m_connection = std::make_unique<Connection>(display);
            return m_connection.get();
        }
        XCloseDisplay(display);
        reason = std::string("the X11 display ") + name + " has no XTEST extension";
    } else {
        reason = std::string("cannot open the X11 display ") + name;
    }
    // The caller is on its way to switching the computer off; stopping it here would leave the
    // computer on, which is worse than a menu that was not walked through.
    m_unavailable = true;
    m_diagnostics.report("cannot type keys: " + reason + "; the power-off is requested anyway");
    return nullptr;
}

void XTestKeyTyper::typeStrokes(const KeySequence& keys, bool wait) {
    Connection* open = connection();
    if (!open)
        return;
    Display* display = open->display();

    for (const KeyEvent& event : keyEventsOn(KeyboardMap(display), keys.strokes))
        XTestFakeKeyEvent(display, event.key, event.down ? True : False, CurrentTime);

    if (!wait) {
        XFlush(display);
        return;
    }
    // Once the server has answered, it has delivered every key to the window it went to.
    XSync(display, False);
    if (m_settleOwnWindow)
        m_settleOwnWindow();
}

} // namespace nuvra
