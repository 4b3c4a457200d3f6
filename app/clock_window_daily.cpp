// "Ogni giorno": a switch-off time kept in the settings and armed again every day, at start-up
// and after the action.

#include "clock_window.h"
#include "clock_window_design.h"
#include "core/outside_text.h"
#include "core/settings_names.h"
#include "core/time_text.h"
#include "platform/services/platform_error.h"

namespace nuvra {

namespace {

// These are the texts written to the daily key; any other text read back arms nothing.
constexpr const char* DailyOn = "true";
constexpr const char* DailyOff = "false";

} // namespace

void ClockWindow::onDailyChosen() {
    // The item's mark, as it reads now, is handed to the shutdown timer as the daily choice.
    m_shutdown.chooseDaily(m_optionsMenu->itemChecked(design::dailyItem().name));
}

void ClockWindow::loadDaily() {
    if (m_settingsUnreadable)
        return;
    std::string daily;
    std::string time;
    try {
        daily = m_services.settings.readSetting(settings::App, settings::ShutdownSection,
                                                settings::DailyKey);
        // The time key is read only when the flag is DailyOn, so an off or unknown flag never
        // reaches parsing.
        if (daily != DailyOn)
            return;
        time = m_services.settings.readSetting(settings::App, settings::ShutdownSection,
                                               settings::TimeKey);
    } catch (const PlatformError& e) {
        m_settingsUnreadable = true;
        m_services.diagnostics.report(std::string("cannot read the daily switch-off time (") +
                                      e.what() + "); nothing is armed");
        return;
    }
    // The HH:MM text becomes a minute of the day; a bad text is reported and left as it is.
    const std::optional<int> minute = typedShutdownMinute(time);
    if (!minute) {
        m_services.diagnostics.report(
            "the daily switch-off time " +
            m_services.settings.location(settings::App, settings::ShutdownSection,
                                         settings::TimeKey) +
            " is \"" + shownOutsideText(time) +
            "\", not a time HH:MM; nothing is armed, and the text left as it is");
        return;
    }
    // The minute is armed against the current clock reading.
    m_shutdown.armDaily(*minute, m_services.clock.now());
}

// Kept as soon as it is armed: a switch-off ends the program without asking it to close.
void ClockWindow::keepDailyTime(const std::optional<std::string>& shutdownTime) {
    // With a time, the time key is written before the flag; without one, only DailyOff is written
    // and the old time stays.
    try {
        // The time before the switch that makes it count.
        if (shutdownTime)
            m_services.settings.writeSetting(settings::App, settings::ShutdownSection,
                                             settings::TimeKey, *shutdownTime);
        m_services.settings.writeSetting(settings::App, settings::ShutdownSection,
                                         settings::DailyKey, shutdownTime ? DailyOn : DailyOff);
    } catch (const PlatformError& e) {
        m_services.diagnostics.report(
            std::string("cannot keep the daily switch-off time in ") +
            m_services.settings.location(settings::App, settings::ShutdownSection,
                                         settings::DailyKey) +
            " (" + e.what() + ")" +
            (shutdownTime ? "; it is armed again every day only while this clock runs"
                          : "; the next start may arm it again"));
    }
}

} // namespace nuvra
