#pragma once

// The Windows program started from outside, as a user or a script starts it: nuvra.exe in a
// process of its own, its standard output and error read through pipes.

#include <windows.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nuvra::test {

class NuvraExe {
public:
    explicit NuvraExe(const std::vector<std::wstring>& arguments = {});
    ~NuvraExe(); // ends the program if it is still running
    NuvraExe(const NuvraExe&) = delete;
    NuvraExe& operator=(const NuvraExe&) = delete;

    // Empty when the program started.
    const std::string& failure() const { return m_failure; }
    DWORD pid() const { return m_process.dwProcessId; }

    bool waitForExit(std::chrono::milliseconds limit);
    DWORD exitCode() const;

    std::string standardOutput() const;
    std::string standardError() const;
    // Both, labelled, for failure messages.
    std::string outputs() const;
    // Waits until standard output holds `text`; whether it came within `limit`.
    bool waitForOutput(const std::string& text, std::chrono::milliseconds limit) const;

    // The program's shown top-level window, once there is one; null if none within `limit`.
    HWND waitForWindow(std::chrono::milliseconds limit) const;

private:
    struct Pipe {
        HANDLE read = nullptr;
        std::string text;
        std::thread reader;
    };
    void startReader(Pipe& pipe);

    PROCESS_INFORMATION m_process{};
    std::string m_failure;
    mutable std::mutex m_mutex;
    Pipe m_out;
    Pipe m_err;
};

// The program under test, in Windows' form of its path.
std::wstring nuvraExePath();

} // namespace nuvra::test
