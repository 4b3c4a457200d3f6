#include "session_mutex.h"

#include "win32_error.h"

#include <sddl.h>

#include <vector>

namespace nuvra::win32 {

namespace {

std::wstring userSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        throw lastFailure("cannot open this program's access token");
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> user(size);
    const BOOL read = size && GetTokenInformation(token, TokenUser, user.data(), size, &size);
    const DWORD error = GetLastError();
    CloseHandle(token);
    if (!read)
        throw failure("cannot read the user of this program's access token", error);
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &text))
        throw lastFailure("cannot write the user's security identifier as text");
    std::wstring sid = text;
    LocalFree(text);
    return sid;
}

} // namespace

std::wstring sessionClockName(ClockKind kind) {
    static const std::wstring sid = userSid();
    return (kind == ClockKind::Simulated ? L"Local\\io.github.nuvra.Nuvra.Simulated."
                                         : L"Local\\io.github.nuvra.Nuvra.") +
           sid;
}

SessionMutex::SessionMutex(ClockKind kind) {
    m_mutex = CreateMutexW(nullptr, FALSE, sessionClockName(kind).c_str());
    if (!m_mutex)
        throw lastFailure("cannot create the mutex of the session's clock");
    // Owned, not merely there: a handle some other program keeps open, or one a clock that
    // ended left behind, does not keep the name from the next clock. One abandoned by a clock
    // that died is taken over.
    const DWORD taken = WaitForSingleObject(m_mutex, 0);
    if (taken == WAIT_FAILED) {
        const DWORD error = GetLastError();
        CloseHandle(m_mutex);
        m_mutex = nullptr;
        throw failure("cannot take the mutex of the session's clock", error);
    }
    m_owned = taken == WAIT_OBJECT_0 || taken == WAIT_ABANDONED;
    if (!m_owned) {
        CloseHandle(m_mutex);
        m_mutex = nullptr;
    }
}

SessionMutex::~SessionMutex() {
    if (m_mutex) {
        ReleaseMutex(m_mutex);
        CloseHandle(m_mutex);
    }
}

} // namespace nuvra::win32
