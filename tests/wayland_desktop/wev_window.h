#pragma once

// A native Wayland window on the desktop of scripts/with-wayland-desktop.sh: wev, which takes
// the keyboard focus when it appears (nothing else is open there) and writes down every keyboard
// event it receives. The keys the program sends through the desktop portal land here, so this is
// what a user's application would have received.

#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <string>
#include <vector>

namespace nuvra::test {

struct ReceivedKey {
    unsigned long keysym = 0;
    bool down = false;
    // When the compositor sent it, in its clock: CLOCK_MONOTONIC in milliseconds, cut to 32 bits.
    unsigned long compositorMs = 0;
};

class WevWindow {
public:
    WevWindow();
    ~WevWindow();
    WevWindow(const WevWindow&) = delete;
    WevWindow& operator=(const WevWindow&) = delete;

    // Empty once wev runs; otherwise why it does not.
    const std::string& failure() const { return m_failure; }
    // Whether the window has the keyboard focus now (its last keyboard event was an "enter"),
    // and the same after waiting for it at most `limit`.
    bool hasFocus() const;
    bool waitForFocus(std::chrono::milliseconds limit) const;
    // Whether it has lost the focus, waiting for it at most `limit`: a window of the desktop
    // came over it.
    bool waitForFocusLost(std::chrono::milliseconds limit) const;
    // Every key pressed or released in the window so far, in order. A key comes once however
    // many keyboard objects wev holds (it takes one more each time the seat gains a keyboard).
    std::vector<ReceivedKey> keys() const;
    // The keys, once there are at least `count` or `limit` has passed.
    std::vector<ReceivedKey> waitForKeys(std::size_t count, std::chrono::milliseconds limit) const;
    // What wev wrote, for a failure message.
    std::string output() const;

private:
    QTemporaryDir m_dir;
    QString m_outputPath;
    QProcess m_process;
    std::string m_failure;
};

// A key as a failure message shows it, e.g. "65513 down".
std::string describe(const ReceivedKey& key);

} // namespace nuvra::test
