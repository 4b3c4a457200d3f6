#include "simulated_services.h"

#include "core/italian_texts.h"

#include "core/time_text.h"

#include <cstdio>
#include <iostream>

namespace nuvra {

void SimulatedMachine::print(const std::string& what) {
    const LocalDateTime t = m_clock.now();
    char date[16];
    char milliseconds[8];
    // Each field is taken modulo its width before formatting, so a year of 12345 prints as 2345
    // and the date stays within the buffer.
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", t.year % 10000, t.month % 100, t.day % 100);
    std::snprintf(milliseconds, sizeof milliseconds, ".%03d", t.millisecond % 1000);
    std::cout << date << ' ' << timeText(t) << milliseconds << " [simulazione] " << what
              << std::endl;
}

void SimulatedMachine::typeStrokes(const KeySequence& keys, bool wait) {
    // Without a key route nothing follows the key text on its line.
    print(text::simulatedKeys(keys.text, wait) + (m_keyRoute ? m_keyRoute(keys) : ""));
}

void SimulatedMachine::requestPowerOff() {
    print(text::SimulatedPowerOff);
}

void SimulatedMachine::requestReboot() {
    print(text::SimulatedReboot);
}

void SimulatedMachine::requestLogout() {
    print(text::SimulatedLogout);
}

bool SimulatedMachine::requestLock() {
    print(text::SimulatedLock);
    return true;
}

bool SimulatedMachine::requestSleep(ShutdownAction action) {
    print(text::simulatedSleep(action));
    return true;
}

void SimulatedMachine::setSystemTime(const TimeOfDay& time) {
    print(text::simulatedSetTime(timeText(time)));
}

void SimulatedLoginStart::enable() {
    m_print(text::simulatedLoginStart(true));
    m_enabled = true;
}

void SimulatedLoginStart::disable() {
    m_print(text::simulatedLoginStart(false));
    m_enabled = false;
}

void SimulatedMachine::warn(const ShutdownWarning& warning) {
    print("avviso \"" + warning.title + "\": " + warning.body);
    m_shown.warn(warning);
}

void SimulatedMachine::withdrawWarning() {
    print("avviso ritirato");
    m_shown.withdrawWarning();
}

} // namespace nuvra
