#include "gnome_user.h"

namespace nuvra::test {

namespace {

constexpr int AnswerLimitMs = 10000;

} // namespace

GnomeUser::GnomeUser() {
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(NUVRA_MUTTER_INPUT), {});
    if (!m_process.waitForStarted(AnswerLimitMs))
        m_failure = "nuvra_mutter_input did not start: " + m_process.errorString().toStdString();
    else
        waitForLine("ready");
}

GnomeUser::~GnomeUser() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(AnswerLimitMs)) {
        m_process.kill();
        m_process.waitForFinished(AnswerLimitMs);
    }
}

bool GnomeUser::pressKey(unsigned long keysym) {
    return command("key " + std::to_string(keysym));
}

bool GnomeUser::click(int x, int y) {
    return command("click " + std::to_string(x) + " " + std::to_string(y));
}

bool GnomeUser::command(const std::string& line) {
    if (!m_failure.empty())
        return false;
    m_process.write((line + "\n").c_str());
    return waitForLine("ok");
}

bool GnomeUser::waitForLine(const std::string& expected) {
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(AnswerLimitMs)) {
            m_failure = "nuvra_mutter_input did not say \"" + expected + "\" within " +
                        std::to_string(AnswerLimitMs / 1000) + " s (see its standard error)";
            return false;
        }
    }
    const std::string line = m_process.readLine().trimmed().toStdString();
    if (line != expected)
        m_failure = "nuvra_mutter_input said \"" + line + "\" for \"" + expected + "\"";
    return m_failure.empty();
}

} // namespace nuvra::test
