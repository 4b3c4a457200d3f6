#pragma once

#include <windows.h>

namespace nuvra::win32 {

// A wait inside a handler, during which the toolkit goes on handling this thread's messages as
// its event loop does (Win32Toolkit::handleMessagesDuring).
class MessageWait {
public:
    virtual ~MessageWait() = default;

    virtual bool over() const = 0;
    // Whether the wait ends before `next`, which is left in the queue for the event loop.
    virtual bool endsBefore(const MSG& next) const = 0;
    // Sees each message the wait takes from the queue, before it is handled.
    virtual void taken(const MSG& message) = 0;
};

} // namespace nuvra::win32
