#pragma once

// The name that makes a clock the one of its session: a mutex in the session's own namespace
// (Local\), its name carrying the user's security identifier, so that a program run as another
// user on the same desktop claims a name of its own.

#include "platform/services/single_instance.h"

#include <string>

#include <windows.h>

namespace nuvra::win32 {

// "Local\io.github.nuvra.Nuvra.<the user's SID>" ("...Nuvra.Simulated.<SID>" for a simulated
// clock, which neither reaches nor is reached by a real one); also the title of the clock's
// channel window.
std::wstring sessionClockName(ClockKind kind);

// The name held by this clock for as long as the object lives.
class SessionMutex {
public:
    explicit SessionMutex(ClockKind kind);
    ~SessionMutex();
    SessionMutex(const SessionMutex&) = delete;
    SessionMutex& operator=(const SessionMutex&) = delete;

    // False when another clock of the session held the name first.
    bool owned() const { return m_owned; }

private:
    HANDLE m_mutex = nullptr;
    bool m_owned = false;
};

} // namespace nuvra::win32
