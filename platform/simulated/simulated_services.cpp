#include "simulated_services.h"

#include "core/key_text.h"
#include "core/shutdown_commands.h"
#include "core/time_text.h"
#include "platform/platform_error.h"

#include <cstdio>

namespace nuvra {

void SimulationLog::print(const std::string& what) {
    const LocalDateTime t = m_clock.now();
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %s.%03d", t.year % 10000, t.month % 100,
                  t.day % 100, timeText(t).c_str(), t.millisecond % 1000);
    m_out << stamp << " [simulazione] " << what << std::endl;
}

void SimulatedKeyTyper::typeKeys(const std::string& keyText, bool wait) {
    // A malformed text fails here just as it would on the real keyboard.
    const ParsedKeyText parsed = parseKeyText(keyText);
    if (!parsed.ok())
        throw PlatformError("key text \"" + keyText + "\": " + parsed.error);
    m_log.print("tasti \"" + keyText + "\"" + (wait ? " (attendendo che siano elaborati)" : ""));
}

int SimulatedProgramStarter::startProgram(const std::string& commandLine, int) {
    if (commandLine == ExitWindowsCommandLine)
        m_log.print("richiesta di spegnimento del computer (non inviata)");
    else
        m_log.print("avvio del programma: " + commandLine + " (non avviato)");
    return 1;
}

void SimulatedSystemTime::setSystemTime(const std::string& text) {
    const auto time = parseTimeOfDay(text);
    if (!time)
        throw SetTimeError(SetTimeError::Kind::InvalidTime, "not a time: " + text);
    char hhmmss[16];
    std::snprintf(hhmmss, sizeof hhmmss, "%02d:%02d:%02d", time->hour, time->minute, time->second);
    m_log.print(std::string("impostazione dell'ora di sistema alle ") + hhmmss + " (non eseguita)");
}

} // namespace nuvra
