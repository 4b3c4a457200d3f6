#pragma once

// Types key texts through the X11 XTEST extension, into whichever window has the keyboard. X11
// only: under XWayland the keys reach only X11 windows, and a pure Wayland session has no way in
// at all, so there the typer says so once and lets the caller go on. Keys are looked up in the
// keyboard map's first layout with their plain and Shift levels; characters behind AltGr or in
// another layout cannot be typed, and a Caps Lock left on is not undone. No Qt and no Xlib in
// this header, so that either side can include it without the other's macros.

#include "platform/services/diagnostics.h"
#include "platform/services/key_typer.h"

#include <functional>
#include <memory>
#include <string>

namespace nuvra {

class XTestKeyTyper final : public KeyStrokeTyper {
public:
    // `settleOwnWindow` is called after a waiting typeStrokes once the X server has processed the
    // keys; it returns when this program's own windows have handled whatever reached them.
    XTestKeyTyper(Diagnostics& diagnostics, std::function<void()> settleOwnWindow);
    ~XTestKeyTyper() override;

    XTestKeyTyper(const XTestKeyTyper&) = delete;
    XTestKeyTyper& operator=(const XTestKeyTyper&) = delete;

    // Throws PlatformError for a character the keyboard cannot produce. Where no key can be
    // injected at all (no X11 display, no XTEST) it reports that once and returns, so that a
    // shutdown sequence goes on to its power-off request.
    void typeStrokes(const KeySequence& keys, bool wait) override;

private:
    class Connection;

    // The open connection, or null when keys cannot be injected (reported once).
    Connection* connection();

    Diagnostics& m_diagnostics;
    std::function<void()> m_settleOwnWindow;
    std::unique_ptr<Connection> m_connection;
    bool m_unavailable = false;
};

} // namespace nuvra
