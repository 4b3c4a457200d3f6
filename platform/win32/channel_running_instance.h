#pragma once

// Another start of the program's end of the channel: the requests sent to the running clock's
// window, and a message-only window of its own that the refusals come back to.

#include "platform/services/single_instance.h"

#include <memory>

namespace nuvra::win32 {

// Nothing when no clock of this session holds the name, or when the one that did has already
// taken its window down on its way out.
std::unique_ptr<RunningInstance> findChannelInstance(ClockKind kind);

} // namespace nuvra::win32
