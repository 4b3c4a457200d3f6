#pragma once

// The running clock's end of the channel: its message-only window answers the requests of other
// starts of the program, running them as handlers on the window's thread, for as long as the
// clock holds the session's name.

#include "native_window.h"
#include "platform/runtime/handler_dispatch.h"
#include "platform/services/diagnostics.h"
#include "platform/services/single_instance.h"
#include "session_mutex.h"

#include <memory>

namespace nuvra::win32 {

class ChannelSingleInstance : public SingleInstance {
public:
    // Takes the session's name for a clock of `kind`; claim() says whether it could.
    ChannelSingleInstance(HandlerDispatch& dispatch, Diagnostics& diagnostics,
                          ClockKind kind = ClockKind::Real);
    ~ChannelSingleInstance() override;

    SessionClaim claim() const override { return m_claim; }
    void setRequests(ArmRequest arm, Handler disarm, Handler show) override;
    void publish(const ClockState& state) override { m_state = state; }
    void withdraw() override;

private:
    class Window;
    LRESULT answer(HWND caller, const COPYDATASTRUCT& request);
    LRESULT arm(HWND caller, const std::string& text, ArmKind armKind);
    LRESULT refuse(HWND caller, std::string refusal);

    HandlerDispatch& m_dispatch;
    ClockKind m_kind;
    SessionClaim m_claim = SessionClaim::Unavailable;
    ArmRequest m_arm;
    Handler m_disarm;
    Handler m_show;
    ClockState m_state;
    // The name before the window, which only its holder makes: other starts look for the
    // window, and at the end it goes before the name is let go.
    std::unique_ptr<SessionMutex> m_name;
    std::unique_ptr<Window> m_window;
};

} // namespace nuvra::win32
