/*
 * Turns a command line into either a power-off request or a detached process. The exit-Windows
 * line goes to the shared LogindPowerOff. Any other line is split into words, and the first word
 * names the program.
 */
#include "linux_program_starter.h"

#include "core/command_line.h"
#include "core/shutdown_commands.h"
#include "logind_power_off.h"
#include "platform/platform_error.h"

#include <QProcess>
#include <QStringList>

namespace nuvra {

int LinuxProgramStarter::startProgram(const std::string& commandLine, int /*windowStyle*/) {
    if (commandLine == ExitWindowsCommandLine) {
        m_powerOff.request();
        return 0;
    }
    const std::vector<std::string> words = splitCommandLine(commandLine);
    if (words.empty())
        throw PlatformError("cannot start a program: the command line is empty");
    QProcess process;
    process.setProgram(QString::fromStdString(words.front()));
    QStringList arguments;
    // The emptiness check above is what makes begin() + 1 valid here; a one-word line gives no
    // arguments.
    for (auto word = words.begin() + 1; word != words.end(); ++word)
        arguments << QString::fromStdString(*word);
    process.setArguments(arguments);
    qint64 pid = 0;
    if (!process.startDetached(&pid))
        throw PlatformError("cannot start " + words.front() + ": " +
                            process.errorString().toStdString());
    return static_cast<int>(pid);
}

} // namespace nuvra
