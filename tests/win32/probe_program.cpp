/*
 * Starts the tests' probe program from the test executable's directory, wired through two
 * anonymous pipes. The test keeps the write end of the probe's standard input and reads the
 * probe's output once, to learn that it has started. Closing that input is how the test tells the
 * probe to exit. Cleanup therefore runs end, then waitForEnd, then release, both in the destructor
 * and when startup fails; the process handle is kept after the process ends until release.
 */
#include "probe_program.h"

#include <stdexcept>
#include <string>

namespace nuvra::test {

namespace {

// The probe sits beside this test program.
std::wstring probePath() {
    std::wstring path(MAX_PATH, L'\0');
    // GetModuleFileNameW returns the count of characters written, which trims the buffer. The cut
    // keeps everything up to and including the last separator of either kind, so dir\tests.exe
    // becomes dir\program_watch_probe.exe.
    path.resize(GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
    return path.substr(0, path.find_last_of(L"\\/") + 1) + L"program_watch_probe.exe";
}

std::runtime_error failure(const std::string& what) {
    // Appends the thread's last Win32 error code as it stands when the message is built.
    return std::runtime_error(what + " (error " + std::to_string(GetLastError()) + ")");
}

} // namespace

ProbeProgram::ProbeProgram(const std::wstring& title) {
    // The probe's ends of the pipes are inherited; the test's are not.
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE probeInput = nullptr;
    HANDLE output = nullptr;
    HANDLE probeOutput = nullptr;
    // The first pipe carries the test's writes to the probe's input, the second carries the
    // probe's output back. Both are made inheritable, then the test's own ends are taken out of
    // inheritance. If the probe inherited m_input, closing the test's copy would not end the
    // probe's reads.
    if (!CreatePipe(&probeInput, &m_input, &inherited, 0) ||
        !CreatePipe(&output, &probeOutput, &inherited, 0))
        throw failure("cannot make the probe's pipes");
    SetHandleInformation(m_input, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(output, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = probeInput;
    startup.hStdOutput = probeOutput;
    startup.hStdError = probeOutput;
    std::wstring commandLine = L"\"" + probePath() + L"\"";
    if (!title.empty())
        commandLine += L" \"" + title + L"\"";
    PROCESS_INFORMATION started{};
    const BOOL ok = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                                   CREATE_NO_WINDOW, nullptr, nullptr, &startup, &started);
    // The probe's ends are closed in the parent whatever the outcome. An open probeOutput here
    // would keep the ReadFile below from seeing the pipe end if the probe exited without writing.
    CloseHandle(probeInput);
    CloseHandle(probeOutput);
    if (!ok) {
        CloseHandle(output);
        CloseHandle(m_input);
        throw failure("cannot start the probe");
    }
    CloseHandle(started.hThread);
    m_process = started.hProcess;
    m_pid = started.dwProcessId;
    char ready[8] = {};
    DWORD got = 0;
    // A single read of at most 8 bytes. Anything other than exactly "ready\n", including an empty
    // read, counts as a failed start.
    const BOOL read = ReadFile(output, ready, sizeof ready, &got, nullptr);
    CloseHandle(output);
    if (!read || std::string(ready, got) != "ready\n") {
        // m_process is already set here, so the failed start is cleaned up just as the destructor
        // would do it.
        end();
        waitForEnd();
        release();
        throw failure("the probe did not start");
    }
}

ProbeProgram::~ProbeProgram() {
    end();
    waitForEnd();
    release();
}

void ProbeProgram::end() {
    if (m_input)
        CloseHandle(m_input);
    // Nulling the handle makes a second call harmless, for example the destructor after an
    // explicit end.
    m_input = nullptr;
}

void ProbeProgram::waitForEnd() {
    if (m_process)
        WaitForSingleObject(m_process, 10000);
}

void ProbeProgram::release() {
    if (m_process)
        CloseHandle(m_process);
    m_process = nullptr;
}

} // namespace nuvra::test
