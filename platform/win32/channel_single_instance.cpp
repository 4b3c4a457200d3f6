#include "channel_single_instance.h"

#include "core/italian_texts.h"
#include "core/shutdown_request.h"
#include "instance_channel.h"
#include "platform/services/platform_error.h"
#include "wide_text.h"

#include <string_view>

namespace nuvra::win32 {

namespace {
// A time and an action's name, each at its longest, and the NUL between them.
constexpr DWORD LongestRequest = 2 * LongestRequestText + 1;
// The caller waits for the answer and reads its messages meanwhile: a reply window that does not
// take the refusal at once is not the caller's, and the clock's thread does not wait on it.
constexpr UINT ReplyTimeoutMs = 500;

// Whether `window` is a reply window of the program's, the only kind a refusal goes to.
bool isReplyWindow(HWND window) {
    wchar_t name[64] = {};
    return window && IsWindow(window) && GetClassNameW(window, name, 64) &&
           std::wstring_view(name) == ClockRepliesClass;
}
} // namespace

class ChannelSingleInstance::Window : public NativeWindow {
public:
    Window(ChannelSingleInstance& service, ClockKind kind) : m_service(service) {
        Creation c;
        c.windowClass.lpszClassName = ClockChannelClass;
        c.parent = HWND_MESSAGE;
        c.rect = {0, 0, 0, 0};
        c.title = sessionClockName(kind);
        create(c, "window through which other starts of the program reach the clock");
    }

private:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != WM_COPYDATA)
            return NativeWindow::handleMessage(message, wParam, lParam);
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        // Whatever sent it, a request without its data is none of the program's.
        if (!data || (data->cbData && !data->lpData))
            return 0;
        return m_service.answer(reinterpret_cast<HWND>(wParam), *data);
    }

    ChannelSingleInstance& m_service;
};

ChannelSingleInstance::ChannelSingleInstance(HandlerDispatch& dispatch, Diagnostics& diagnostics,
                                             ClockKind kind)
    : m_dispatch(dispatch), m_kind(kind) {
    // The clock runs on without its name: an armed switch-off matters more than other starts.
    try {
        // The name first: only the clock that holds it has the window other starts look for.
        m_name = std::make_unique<SessionMutex>(kind);
        if (!m_name->owned()) {
            m_name.reset();
            m_claim = SessionClaim::TakenByAnother;
            return;
        }
        m_window = std::make_unique<Window>(*this, kind);
        m_claim = SessionClaim::Held;
    } catch (const PlatformError& e) {
        m_window.reset();
        m_name.reset();
        diagnostics.report(std::string(e.what()) +
                           "; other starts of the program will not reach this clock");
    }
}

ChannelSingleInstance::~ChannelSingleInstance() = default;

void ChannelSingleInstance::withdraw() {
    // The window before the name, so that no start finds a window whose clock has let go.
    m_window.reset();
    m_name.reset();
}

void ChannelSingleInstance::setRequests(ArmRequest arm, Handler disarm, Handler show) {
    m_arm = std::move(arm);
    m_disarm = std::move(disarm);
    m_show = std::move(show);
}

LRESULT ChannelSingleInstance::answer(HWND caller, const COPYDATASTRUCT& request) {
    const auto done = [](bool ran) {
        return static_cast<LRESULT>(ran ? ClockAnswer::Done : ClockAnswer::Failed);
    };
    const auto kind = static_cast<ClockRequest>(request.dwData);
    // A handler of the clock's is running and turned the message loop (a wait for typed keys):
    // the caller asks again once it has ended, rather than the request running inside it.
    const bool arming = kind == ClockRequest::Arm || kind == ClockRequest::ArmDaily ||
                        kind == ClockRequest::ArmAfterProgram || kind == ClockRequest::ArmAfterIdle;
    if (m_dispatch.wouldWait() &&
        (arming || kind == ClockRequest::Disarm || kind == ClockRequest::Show))
        return static_cast<LRESULT>(ClockAnswer::Busy);
    switch (kind) {
    case ClockRequest::Arm:
    case ClockRequest::ArmDaily:
    case ClockRequest::ArmAfterProgram:
    case ClockRequest::ArmAfterIdle:
        if (!isReplyWindow(caller))
            return 0;
        if (request.cbData > LongestRequest)
            return refuse(caller, text::RequestTooLong);
        return arm(caller, std::string(static_cast<const char*>(request.lpData), request.cbData),
                   kind == ClockRequest::ArmDaily          ? ArmKind::DailyTime
                   : kind == ClockRequest::ArmAfterProgram ? ArmKind::ProgramEnd
                   : kind == ClockRequest::ArmAfterIdle    ? ArmKind::Idle
                                                           : ArmKind::Time);
    case ClockRequest::Disarm:
        return done(m_dispatch.run(m_disarm));
    case ClockRequest::Show:
        return done(m_dispatch.run(m_show));
    case ClockRequest::State:
        return static_cast<LRESULT>(encodeClockState(m_state));
    default:
        return 0;
    }
}

LRESULT ChannelSingleInstance::arm(HWND caller, const std::string& text, ArmKind armKind) {
    // Handed on as sent: the clock reads the request, once.
    const ArmRequestText request = parseArmRequestText(text);
    std::optional<std::string> refusal;
    if (!m_dispatch.run("arming the switch-off for another start of the program", [&] {
            refusal = m_arm ? m_arm(request.time, request.action, armKind)
                            : std::optional<std::string>(text::ClockClosing);
        }))
        return static_cast<LRESULT>(ClockAnswer::Failed);
    if (!refusal)
        return static_cast<LRESULT>(ClockAnswer::Done);
    return refuse(caller, *refusal);
}

// The refusal's text goes back to the caller's window, then the answer says it was refused.
LRESULT ChannelSingleInstance::refuse(HWND caller, std::string refusal) {
    COPYDATASTRUCT reply{static_cast<ULONG_PTR>(ClockRequest::RefusalReply),
                         static_cast<DWORD>(refusal.size()), refusal.data()};
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(caller, WM_COPYDATA, reinterpret_cast<WPARAM>(m_window->handle()),
                        reinterpret_cast<LPARAM>(&reply), SMTO_ABORTIFHUNG | SMTO_ERRORONEXIT,
                        ReplyTimeoutMs, &ignored);
    return static_cast<LRESULT>(ClockAnswer::Refused);
}

} // namespace nuvra::win32
