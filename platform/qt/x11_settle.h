#pragma once

// Lets this program's own windows catch up with input that another X client, such as the key
// typer's own connection, has made the X server send them. For Qt on the xcb platform; on any
// other platform it only handles the events already pending.

#include <functional>

namespace nuvra::qt {

// A function that returns once Qt has received and handled every event the X server sent this
// program before the call, and the server has carried out the requests Qt made in reply (a menu
// grabbing the keyboard, a window taking focus). Call it from the GUI thread with a
// QGuiApplication running. It processes events, so other handlers may run inside it; Qt does not
// re-enter the timer handler that called it.
std::function<void()> makeX11Settle();

} // namespace nuvra::qt
