/*
 * Runs wev under stdbuf, with its keyboard events sent to a log file in a temporary folder, and
 * answers each question by rereading and parsing that whole file. Focus is read from the last
 * enter or leave line. Keys are read from a key line and the sym line after it, deduplicated by
 * serial. The wait methods poll these readers through waitFor, every 20 ms, until the condition
 * holds or the limit passes.
 */
#include "wev_window.h"

#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <functional>
#include <set>
#include <sstream>

namespace nuvra::test {

namespace {

using namespace std::chrono_literals;

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until)
            return done();
        QThread::msleep(20);
    }
    return true;
}

} // namespace

WevWindow::WevWindow() {
    // Without the folder wev never starts and failure() says why; output() then cannot open the
    // empty path and returns nothing.
    if (!m_dir.isValid()) {
        m_failure = "cannot make a temporary folder for wev's output";
        return;
    }
    m_outputPath = m_dir.filePath(QStringLiteral("wev.log"));
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardOutputFile(m_outputPath);
    m_process.setStandardInputFile(QProcess::nullDevice());
    // Line by line, so that every event is in the file as soon as wev has it.
    m_process.start(QStringLiteral("stdbuf"),
                    {QStringLiteral("-oL"), QStringLiteral("wev"), QStringLiteral("-f"),
                     QStringLiteral("wl_keyboard")});
    // Waits at most 10 s for the process to start.
    if (!m_process.waitForStarted(10000))
        m_failure = "wev did not start: " + m_process.errorString().toStdString();
}

WevWindow::~WevWindow() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

std::string WevWindow::output() const {
    QFile file(m_outputPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

bool WevWindow::hasFocus() const {
    bool focused = false;
    std::istringstream lines(output());
    for (std::string line; std::getline(lines, line);) {
        // The last matching line decides. For example, enter, leave, enter gives true, and a file
        // with no such lines gives false.
        if (line.find("wl_keyboard] enter:") != std::string::npos)
            focused = true;
        else if (line.find("wl_keyboard] leave:") != std::string::npos)
            focused = false;
    }
    return focused;
}

bool WevWindow::waitForFocus(std::chrono::milliseconds limit) const {
    return waitFor([this] { return hasFocus(); }, limit);
}

bool WevWindow::waitForFocusLost(std::chrono::milliseconds limit) const {
    return waitFor([this] { return !hasFocus(); }, limit);
}

// wev writes each key event on two lines:
//   [14:     wl_keyboard] key: serial: 8; time: 1899708032; key: 64; state: 1 (pressed)
//                         sym: Alt_L        (65513), utf8: ''
std::vector<ReceivedKey> WevWindow::keys() const {
    static const QRegularExpression KeyLine(
        QStringLiteral(R"(wl_keyboard\] key: serial: (\d+); time: (\d+); .*state: (\d))"));
    static const QRegularExpression SymLine(QStringLiteral(R"(^\s+sym: \S+\s+\((\d+)\))"));
    std::vector<ReceivedKey> keys;
    std::set<QString> serials;
    bool pending = false;
    const QStringList lines = QString::fromStdString(output()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (const QRegularExpressionMatch key = KeyLine.match(line); key.hasMatch()) {
            // A serial seen before is the same key reported through another keyboard object. It is
            // skipped, and pending stays false so its sym line is ignored too. State 1 is a press.
            pending = serials.insert(key.captured(1)).second;
            if (pending)
                keys.push_back(
                    {0, key.captured(3) == QLatin1String("1"), key.captured(2).toULong()});
        } else if (const QRegularExpressionMatch sym = SymLine.match(line);
                   pending && sym.hasMatch()) {
            // Fills the keysym of the key just pushed, which stays 0 if no sym line follows.
            keys.back().keysym = sym.captured(1).toULong();
            pending = false;
        }
    }
    return keys;
}

std::vector<ReceivedKey> WevWindow::waitForKeys(std::size_t count,
                                                std::chrono::milliseconds limit) const {
    std::vector<ReceivedKey> received;
    // The result of waitFor is dropped: callers compare the returned size with count themselves.
    waitFor(
        [&] {
            received = keys();
            return received.size() >= count;
        },
        limit);
    return received;
}

std::string describe(const ReceivedKey& key) {
    return std::to_string(key.keysym) + (key.down ? " down" : " up");
}

} // namespace nuvra::test
