#pragma once

// How another start of the program talks to the running clock: WM_COPYDATA sent to the clock's
// message-only window (class ClockChannelClass, titled with sessionClockName()), the request in
// dwData, its text in the data. The answer comes back in the LRESULT; an arming's refusal, being
// text, comes first as a WM_COPYDATA to the window whose handle the request's wParam carries,
// which must be a reply window of the program's (class ClockRepliesClass): an arming that names
// any other is dropped unread, and a reply window that does not take the refusal at once is not
// waited for. Windows lets only windows of the same desktop reach the clock's.

#include "core/clock_channel_codec.h"
#include "platform/services/single_instance.h"

#include <optional>
#include <string>
#include <string_view>

#include <windows.h>

namespace nuvra::win32 {

inline constexpr const wchar_t* ClockChannelClass = L"NuvraSessionClock";
inline constexpr const wchar_t* ClockRepliesClass = L"NuvraClockReplies";

// In dwData. Arm's data is the time as typed, a NUL, then the action's stored name (empty for
// the one chosen in the menu); ArmDaily's the same, for a time armed every day, and
// ArmAfterProgram's with the program's number or name for the time, ArmAfterIdle's with the
// minutes without input; the others carry none. A
// refusal sent back is UTF-8 text under RefusalReply.
enum class ClockRequest : ULONG_PTR {
    Arm = 0x4E560001,
    Disarm,
    Show,
    State,
    RefusalReply,
    ArmDaily,
    ArmAfterProgram,
    ArmAfterIdle,
};

// The LRESULT of Arm, Disarm and Show; 0 (what a window that does not know the request
// answers) is never one of them.
enum class ClockAnswer : LRESULT {
    Done = 1,
    Refused = 2, // the refusal came back before the answer
    Failed = 3,  // the clock's handler failed; its standard error says why
    Busy = 4,    // a handler of the clock's is running (waiting for typed keys): ask again
};

// The LRESULT of State is encodeClockState's (core/clock_channel_codec.h), and Arm's data
// armRequestText's.

} // namespace nuvra::win32
