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

std::wstring sessionClockName() {
    static const std::wstring name = L"Local\\io.github.nuvra.Nuvra." + userSid();
    return name;
}

bool sessionClockNameHeld() {
    HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, sessionClockName().c_str());
    if (!mutex) {
        if (GetLastError() == ERROR_FILE_NOT_FOUND)
            return false;
        throw lastFailure("cannot open the mutex of the session's clock");
    }
    CloseHandle(mutex);
    return true;
}

SessionMutex::SessionMutex() {
    m_mutex = CreateMutexW(nullptr, TRUE, sessionClockName().c_str());
    if (!m_mutex)
        throw lastFailure("cannot create the mutex of the session's clock");
    m_owned = GetLastError() != ERROR_ALREADY_EXISTS;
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
