#pragma once

// The tests' own program_watch_probe.exe, started beside the test program, that runs until the
// test closes its input.

#include <windows.h>

#include <string>

namespace nuvra::test {

class ProbeProgram {
public:
    // Returns once the probe runs, with its window shown when `title` is not empty. Throws
    // std::runtime_error when it could not be started.
    explicit ProbeProgram(const std::wstring& title = L"");
    ~ProbeProgram();
    ProbeProgram(const ProbeProgram&) = delete;
    ProbeProgram& operator=(const ProbeProgram&) = delete;

    int pid() const { return static_cast<int>(m_pid); }
    // Closes its input: the probe reads to the end and exits.
    void end();
    // Waits until it has ended; the test's handle still holds the ended process.
    void waitForEnd();
    // Lets go of the ended process: its number is free from then on.
    void release();

    static constexpr const char* FileName = "program_watch_probe.exe";

private:
    HANDLE m_process = nullptr;
    HANDLE m_input = nullptr;
    DWORD m_pid = 0;
};

} // namespace nuvra::test
