#include "nuvra_exe.h"

#include "outside_window.h"

#include <algorithm>

namespace nuvra::test {

namespace {

// The command line as the C runtime splits it again: each argument quoted.
std::wstring commandLine(const std::wstring& program, const std::vector<std::wstring>& arguments) {
    std::wstring line = L"\"" + program + L"\"";
    for (const std::wstring& argument : arguments)
        line += L" \"" + argument + L"\"";
    return line;
}

} // namespace

std::wstring nuvraExePath() {
    // The build's path on the Linux side; Wine shows the Linux root as drive Z:.
    std::wstring path = L"Z:";
    for (const char c : std::string(NUVRA_EXE))
        path += c == '/' ? L'\\' : static_cast<wchar_t>(c);
    return path;
}

NuvraExe::NuvraExe(const std::vector<std::wstring>& arguments) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE outWrite = nullptr;
    HANDLE errWrite = nullptr;
    if (!CreatePipe(&m_out.read, &outWrite, &inherit, 0) ||
        !CreatePipe(&m_err.read, &errWrite, &inherit, 0)) {
        m_failure = "cannot make the pipes for nuvra.exe: error " + std::to_string(GetLastError());
        return;
    }
    SetHandleInformation(m_out.read, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(m_err.read, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    std::wstring line = commandLine(nuvraExePath(), arguments);
    const BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &m_process);
    const DWORD error = GetLastError();
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    if (!started) {
        m_failure = "cannot start nuvra.exe: error " + std::to_string(error);
        return;
    }
    startReader(m_out);
    startReader(m_err);
}

NuvraExe::~NuvraExe() {
    if (m_process.hProcess) {
        if (WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(m_process.hProcess, 99);
            WaitForSingleObject(m_process.hProcess, 5000);
        }
        CloseHandle(m_process.hProcess);
        CloseHandle(m_process.hThread);
    }
    stopReaders();
    for (Pipe* pipe : {&m_out, &m_err})
        if (pipe->read)
            CloseHandle(pipe->read);
}

void NuvraExe::startReader(Pipe& pipe) {
    // Reads only what is there, so that a process that inherited the pipe's other end (a console
    // host, say) cannot keep the reader waiting long after the program has ended.
    pipe.reader = std::thread([this, &pipe] {
        char buffer[4096];
        // Once the program has ended, what it wrote last may still be on its way (under Wine a
        // pipe's data passes through the server, slowly on a busy machine): the reader goes on
        // until every writer has closed its end, or nothing has come for two seconds.
        int quietAfterTheEnd = 0;
        for (;;) {
            DWORD available = 0;
            if (!PeekNamedPipe(pipe.read, nullptr, 0, nullptr, &available, nullptr))
                return; // every writer has closed its end
            if (available == 0) {
                if (m_stopReading && ++quietAfterTheEnd > 200)
                    return;
                Sleep(10);
                continue;
            }
            quietAfterTheEnd = 0;
            DWORD got = 0;
            if (!ReadFile(pipe.read, buffer, std::min<DWORD>(available, sizeof buffer), &got,
                          nullptr))
                return;
            const std::lock_guard lock(m_mutex);
            pipe.text.append(buffer, got);
        }
    });
}

void NuvraExe::stopReaders() {
    m_stopReading = true;
    for (Pipe* pipe : {&m_out, &m_err})
        if (pipe->reader.joinable())
            pipe->reader.join();
}

bool NuvraExe::waitForExit(std::chrono::milliseconds limit) {
    if (!m_process.hProcess)
        return false;
    if (WaitForSingleObject(m_process.hProcess, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0)
        return false;
    // What the program wrote last is read before anyone looks at it.
    stopReaders();
    return true;
}

DWORD NuvraExe::exitCode() const {
    DWORD code = STILL_ACTIVE;
    if (m_process.hProcess)
        GetExitCodeProcess(m_process.hProcess, &code);
    return code;
}

std::string NuvraExe::standardOutput() const {
    const std::lock_guard lock(m_mutex);
    return m_out.text;
}

std::string NuvraExe::standardError() const {
    const std::lock_guard lock(m_mutex);
    return m_err.text;
}

std::string NuvraExe::outputs() const {
    return "--- standard output:\n" + standardOutput() + "--- standard error:\n" + standardError();
}

bool NuvraExe::waitForOutput(const std::string& text, std::chrono::milliseconds limit) const {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (standardOutput().find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        Sleep(20);
    }
    return true;
}

HWND NuvraExe::waitForWindow(std::chrono::milliseconds limit) const {
    // The main window: shown, and owned by no other window, as the boxes are.
    return waitForTopWindow(
        pid(), [](HWND window) { return GetWindow(window, GW_OWNER) == nullptr; }, limit);
}

} // namespace nuvra::test
