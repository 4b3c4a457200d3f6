/*
 * Runs xdotool as a child process for every step, on the session's display or a given one, and
 * reads back its exit code and standard output. The free helpers ask which window has the focus or
 * which windows a process shows, and type into a box. WindowDriver::waitFor polls until the clock
 * window is shown and its size is known; the driver keeps that id and size so clicks can be placed
 * below a menu bar of any height. Keys go to whichever window has the focus, so focus() comes
 * before typeShutdownTime or the keyboard menu choices.
 */
#include "window_driver.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <sstream>

namespace nuvra::test {

namespace {

// The window's client area below the menu bar is fitted to the dial picture, 404 x 526
// pixels; Attiva covers (328..385, 8..41) of it and Disattiva, shown in its place once armed,
// (328..393, 8..41). Whatever the menu bar's height, it is the rest of the window's height.
constexpr int DialHeight = 526;
// Chosen to fall inside both buttons: x 356 lies in Attiva's 328..385 and in Disattiva's 328..393,
// and y 24 lies in 8..41, so one click reaches whichever button is shown.
constexpr int CommandButtonX = 356;
constexpr int CommandButtonY = 24;

// Shared by waitFor and waitForCaption between attempts.
constexpr auto PollInterval = std::chrono::milliseconds(25);

// Strips only trailing line ends, which xdotool puts after its output; spaces and inner newlines
// stay.
std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

} // namespace

XdotoolResult runXdotool(const QStringList& arguments, const QString& display) {
    QProcess process;
    if (!display.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        process.setProcessEnvironment(environment);
    }
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QStringLiteral("xdotool"), arguments);
    XdotoolResult result;
    // A run that takes over 10 s is killed and returns exitCode -1 with empty output.
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(1000);
        return result;
    }
    // A crash also counts as -1, so callers cannot tell it from a run that never finished.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = process.readAllStandardOutput().toStdString();
    return result;
}

unsigned long focusedWindow() {
    const XdotoolResult result = runXdotool({QStringLiteral("getwindowfocus")});
    if (result.exitCode != 0)
        return 0;
    // The leading "0" makes empty output parse as 0 instead of throwing; "8388615\n" becomes
    // "08388615", read in base 10 as 8388615.
    return std::stoul("0" + trimmed(result.output));
}

std::vector<unsigned long> shownWindows(long long pid, const std::string& name) {
    const XdotoolResult found =
        runXdotool({QStringLiteral("search"), QStringLiteral("--all"),
                    QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid),
                    QStringLiteral("--name"), QString::fromStdString(name)});
    std::vector<unsigned long> windows;
    std::istringstream lines(found.output);
    // A failed search leaves the output empty, giving an empty list rather than an error.
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            windows.push_back(std::stoul(line));
    return windows;
}

void answerBox(const std::string& text) {
    // Ctrl+A selects the box's current text so the typed text replaces it instead of being
    // appended.
    runXdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    runXdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                QString::fromStdString(text)});
    runXdotool({QStringLiteral("key"), QStringLiteral("Return")});
}

std::optional<WindowDriver> WindowDriver::waitFor(long long pid, std::chrono::milliseconds limit,
                                                  const QString& display) {
    const QDeadlineTimer deadline(limit);
    do {
        // Qt also keeps an unmapped 1 x 1 window named after the application; only the shown
        // one is the clock.
        const XdotoolResult found =
            runXdotool({QStringLiteral("search"), QStringLiteral("--all"),
                        QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                        QString::number(pid), QStringLiteral("--name"), QStringLiteral("^Nuvra")},
                       display);
        if (found.exitCode == 0 && !found.output.empty()) {
            // With several matches stoul reads only the first id, stopping at the first newline.
            const unsigned long id = std::stoul(found.output);
            const XdotoolResult geometry =
                runXdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"),
                            QString::number(id)},
                           display);
            int width = 0;
            int height = 0;
            std::istringstream lines(geometry.output);
            for (std::string line; std::getline(lines, line);) {
                // Reads the KEY=value lines that --shell prints; rfind at position 0 is a prefix
                // test.
                if (line.rfind("WIDTH=", 0) == 0)
                    width = std::stoi(line.substr(6));
                else if (line.rfind("HEIGHT=", 0) == 0)
                    height = std::stoi(line.substr(7));
            }
            // A size is required because clickCommandButton derives the menu bar's height from
            // m_height.
            if (geometry.exitCode == 0 && width > 0 && height > 0)
                return WindowDriver(id, width, height);
        }
        QThread::msleep(PollInterval.count());
    } while (!deadline.hasExpired());
    return std::nullopt;
}

std::string WindowDriver::caption() const {
    return trimmed(runXdotool({QStringLiteral("getwindowname"), QString::number(m_id)}).output);
}

bool WindowDriver::waitForCaption(const std::string& expected,
                                  std::chrono::milliseconds limit) const {
    const QDeadlineTimer deadline(limit);
    // The caption is checked before the deadline, so a match already in place returns true even
    // with a zero limit.
    while (caption() != expected) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(PollInterval.count());
    }
    return true;
}

bool WindowDriver::focus() const {
    // --sync waits for the focus to move; reading it back confirms it, since xdotool's exit code
    // is not checked.
    runXdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(m_id)});
    return focusedWindow() == m_id;
}

void WindowDriver::typeShutdownTime(const std::string& text) const {
    runXdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    runXdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                QString::fromStdString(text)});
}

void WindowDriver::clickCommandButton() const {
    // For a window 550 pixels tall the menu bar is 24, so the click lands at y 48 in the window.
    const int menuBarHeight = m_height - DialHeight;
    runXdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(m_id),
                QString::number(CommandButtonX), QString::number(menuBarHeight + CommandButtonY),
                QStringLiteral("click"), QStringLiteral("1")});
}

void WindowDriver::chooseFileExitByKeys() const {
    // The 50 ms between keys gives the menu time to open before Up and Return arrive.
    runXdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("50"),
                QStringLiteral("alt+f"), QStringLiteral("Up"), QStringLiteral("Return")});
}

void WindowDriver::chooseSetTimeByKeys() const {
    runXdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("50"),
                QStringLiteral("alt+o"), QStringLiteral("Return")});
}

std::string WindowDriver::describe() const {
    return "window " + std::to_string(m_id) + ", " + std::to_string(m_width) + " x " +
           std::to_string(m_height) + " pixels";
}

} // namespace nuvra::test
