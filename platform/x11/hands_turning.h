#pragma once

#include "core/hands_setup.h"
#include "platform/services/clock.h"

#include <xcb/xcb.h>

namespace nuvra::x11 {

// What nuvra-hands does: draws the hands on the dial's window as each second of `clock` begins,
// while the clock's window can be seen, taking the clock's orders from the socket `orders`,
// until the clock closes it. Throws PlatformError when it cannot go on.
void turnHands(xcb_connection_t* connection, const HandsSetup& setup, const Clock& clock,
               int orders);

} // namespace nuvra::x11
