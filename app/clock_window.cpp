/*
 * Builds the clock window and connects every control, menu, notice response and session request to
 * a ClockWindow handler, each paired with a text saying what it is doing. The constructor only
 * creates and connects things. The toolkit later calls onLoad, which sizes and centres the window
 * around the dial, reads the hand colours, the action and the daily time from the settings,
 * publishes the state and runs any arming queued by armOnceLoaded. onUnload goes the other way: it
 * ends the shutdown timer, leaves the session and writes the colours and the action back. Every
 * loader shares m_settingsUnreadable, so the first failed read stops all later reads.
 */
#include "clock_window.h"

#include "clock_window_design.h"
#include "core/hand_geometry.h"
#include "core/outside_text.h"
#include "core/settings_names.h"
#include "core/window_fit.h"
#include "platform/services/platform_error.h"

#include <iterator>

namespace nuvra {

// The class declares m_shutdown before the control references, so it is already built whenever any
// of these lambdas that query it can run.
ClockWindow::ClockWindow(Toolkit& toolkit, const Services& services)
    : m_toolkit(toolkit), m_services(services),
      window(toolkit.createWindow(design::window(), {"starting the clock", [this] { onLoad(); }},
                                  {"saving the settings", [this] { onUnload(); }})),
      dial(toolkit.createPictureBox(design::dial())),
      shutdownTimeBox(toolkit.createTextBox(
          design::shutdownTimeBox(), nullptr,
          {"reading the switch-off time", [this] { onShutdownTimeEdited(); }})),
      promptBox(toolkit.createTextBox(design::promptBox(), nullptr, {})),
      armButton(toolkit.createCommandButton(design::armButton(),
                                            {"arming the switch-off", [this] { onArmClicked(); }})),
      disarmButton(toolkit.createCommandButton(
          design::disarmButton(), {"disarming the switch-off", [this] { onDisarmClicked(); }})),
      clockTimer(toolkit.createTimer(design::clockTimer(),
                                     {"drawing the hands", [this] { onClockTick(); }})),
      shutdownWatcher(toolkit.createTimer(
          design::shutdownWatcher([this] { return m_shutdown.watchedMinute(); }),
          {"watching for the switch-off time", [this] { onWatcherTick(); }})),
      closingStageTimer(toolkit.createTimer(
          design::closingStageTimer(),
          {"closing the active window before the switch-off", [this] { onClosingStageTick(); }})),
      powerOffStageTimer(
          toolkit.createTimer(design::powerOffStageTimer(), {"asking again for the switch-off",
                                                             [this] { onPowerOffStageTick(); }})),
      sleepRetryTimer(toolkit.createTimer(
          design::sleepRetryTimer(),
          {"asking again to suspend or hibernate the computer", [this] { onSleepRetryTick(); }})),
      idleCheckTimer(
          toolkit.createTimer(design::idleCheckTimer([this](const LocalDateTime& now) {
                                  // The idle check and the final-minute timer both take their next
                                  // wake-up from the shutdown timer's due time rather than from a
                                  // fixed interval.
                                  return m_shutdown.msUntilDue(now);
                              }),
                              {"looking whether the user is away", [this] { onIdleCheckTick(); }})),
      finalMinuteTimer(toolkit.createTimer(
          design::finalMinuteTimer(
              [this](const LocalDateTime& now) { return m_shutdown.msUntilDue(now); }),
          {"switching off after the last minute's warning", [this] { onFinalMinuteTick(); }})) {
    createMenus();
    // The tab order is given by control name, so it must use the same names as the design
    // functions.
    toolkit.setTabOrder({std::begin(design::TabOrder), std::end(design::TabOrder)});
    // "Disattiva" on a warning is the Disattiva button: one handler, one way to disarm.
    m_services.notices.setResponses({"disarming the switch-off", [this] { onDisarmClicked(); }},
                                    {"putting the switch-off off", [this] { onSnoozeChosen(); }},
                                    {"showing the window", [this] { onNoticeClicked(); }});
    // A request from another start goes to onArmRequested, and its refusal text goes back to that
    // caller; disarm and show-window reuse the same handlers as the notices.
    m_services.session.setRequests(
        [this](const std::string& what, const std::string& action, ArmKind kind) {
            return onArmRequested(what, action, kind);
        },
        {"disarming the switch-off for another start of the program",
         [this] { onDisarmClicked(); }},
        {"showing the window for another start of the program", [this] { onNoticeClicked(); }});
}

void ClockWindow::createMenus() {
    // File holds only Exit; nothing keeps the returned menu because no item of it is changed
    // later.
    m_toolkit.addMenu(
        design::fileMenu(),
        {{design::exitItem(), {"closing the window", [this] { onExitChosen(); }}, {}}}, {});
    // Options is kept because its items are later checked, greyed and read by name; its opening
    // handler resets them each time it opens.
    m_optionsMenu =
        &m_toolkit.addMenu(design::optionsMenu(),
                           {{design::setTimeItem(),
                             {"setting the computer's clock", [this] { onSetTimeChosen(); }},
                             {}},
                            {design::actionMenu(), {}, actionEntries()},
                            {design::programEndItem(),
                             {"choosing the program whose end brings the switch-off",
                              [this] { onProgramEndChosen(); }},
                             {}},
                            {design::idleItem(),
                             {"choosing the minutes of inactivity that bring the switch-off",
                              [this] { onIdleChosen(); }},
                             {}},
                            {design::dailyItem(),
                             {"arming the switch-off every day", [this] { onDailyChosen(); }},
                             {}},
                            {design::loginStartItem(),
                             {"starting with the session", [this] { onLoginStartChosen(); }},
                             {}}},
                           {"showing the switch-off actions", [this] { onOptionsMenuOpening(); }});
}

void ClockWindow::onLoad() {
    // The box starts at the current time in place of the design's fixed text.
    const std::string now = timeText(m_services.clock.now());
    shutdownTimeBox.setText(now);
    dial.move(0, 0);
    // The outer width comes from the current outer width, the inner scale width and the dial's
    // width, so the dial fills the inside.
    window.setWidth(fittedOuterSize(window.width(), window.scaleWidth(), dial.width()));
    // Read after the width has taken effect: a narrower window can wrap the menu bar.
    window.setHeight(fittedOuterSize(window.height(), window.scaleHeight(), dial.height()));
    // Hand coordinates then run from -2 to 2 on each axis, with the dial's centre at 0,0.
    dial.setScale(-2, -2, 2, 2);
    const Screen& screen = m_toolkit.screen();
    // The window is centred only after both sizes are final, so each origin uses the fitted width
    // and height.
    window.setLeft(centredOrigin(screen.width(), window.width()));
    window.setTop(centredOrigin(screen.height(), window.height()));
    dial.setDrawWidth(2);
    if (m_startMinimised)
        window.setWindowState(WindowState::Minimized);

    // Each read fills the matching stored slot, which onUnload compares against before writing
    // anything back.
    m_hands.hour = {loadHandColor("Hcolor", m_storedHourColor), HourHandStartLength};
    m_hands.minute = {loadHandColor("Mcolor", m_storedMinuteColor), MinuteHandStartLength};
    m_hands.second = {loadHandColor("Scolor", m_storedSecondColor), SecondHandStartLength};
    // A box that can turn the hands by itself spares the window its wake-up every second.
    dial.offerHands(m_hands);
    loadAction();
    loadDaily();
    publishState();
    // A queued arming runs only after the action and daily time are loaded; it has no caller
    // waiting for its refusal, so the refusal goes to diagnostics.
    if (m_armAtLoad)
        if (const auto refusal = m_armAtLoad())
            m_services.diagnostics.report(*refusal);
}

short ClockWindow::loadHandColor(const char* key, StoredColorText& stored) {
    std::string value;
    // Reset first, so a skipped or failed read leaves no text from before in `stored`.
    stored.reset();
    // The colors are a nicety: a settings file that cannot be read must not keep the clock, and
    // an armed shutdown with it, from starting. It is said once, and the file is left alone.
    if (!m_settingsUnreadable) {
        try {
            value = m_services.settings.readSetting(settings::App, settings::HandsSection, key);
            stored = value;
        } catch (const PlatformError& e) {
            // Setting the flag also stops loadAction and loadDaily from trying to read.
            m_settingsUnreadable = true;
            m_services.diagnostics.report(std::string("cannot read the hand colors (") + e.what() +
                                          "); drawing the hands in black");
        }
    }
    // Parsing runs even when the read was skipped; a malformed text is reported with its location
    // and stays in the settings unchanged.
    const ColorSettingValue parsed = parseColorSetting(value);
    if (parsed.malformed)
        m_services.diagnostics.report(
            "the hand color " +
            m_services.settings.location(settings::App, settings::HandsSection, key) + " is \"" +
            shownOutsideText(value) +
            "\", not a color number; the hand is drawn in 0 (black) and the text left as it is");
    return parsed.index;
}

void ClockWindow::onUnload() {
    // Closing is final: nothing of the switch-off runs on while the program ends, and a request
    // from another start gets an error rather than an arming that would be lost.
    try {
        m_shutdown.end();
    } catch (const PlatformError& e) {
        // The settings are still saved.
        m_services.diagnostics.report(std::string("asking for the switch-off on the way "
                                                  "out failed: ") +
                                      e.what());
    }
    // The session is withdrawn only after the timer has ended, so nothing armed remains for
    // another start to reach.
    m_services.session.withdraw();
    // The hands are saved even when ending the shutdown failed, because that failure is caught
    // above.
    saveHandColor("Hcolor", m_hands.hour.color, m_storedHourColor);
    saveHandColor("Mcolor", m_hands.minute.color, m_storedMinuteColor);
    saveHandColor("Scolor", m_hands.second.color, m_storedSecondColor);
    saveAction();
}

void ClockWindow::saveHandColor(const char* key, short color, const StoredColorText& stored) {
    // The key is written only when colorSettingToWrite returns text for this colour and what was
    // read at start-up.
    if (const auto text = colorSettingToWrite(stored, color))
        m_services.settings.writeSetting(settings::App, settings::HandsSection, key, *text);
}

void ClockWindow::onExitChosen() {
    // Exit goes through unloading the window, the same close path for which the constructor
    // registered onUnload.
    window.unload();
}

} // namespace nuvra
