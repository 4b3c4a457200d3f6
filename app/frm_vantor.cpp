/*
 * Builds the clock window and keeps its hand colors across runs. The constructor has the toolkit
 * create each control from its design and bind its events to handlers by name; Form_Load then fits
 * the window around the dial picture, centres it and reads the three hand colors, and Form_Unload
 * writes them back. Loading and saving share the Settings* fields as scratch, so the application
 * and section Form_Load names must be set before any save, and each hand's start-up text, kept in
 * its StoredColorText, is what a save is weighed against.
 */
#include "frm_vantor.h"

#include "core/color_setting.h"
#include "core/hand_geometry.h"
#include "core/time_text.h"
#include "core/window_fit.h"
#include "frm_vantor_design.h"
#include "platform/platform_error.h"

#include <iterator>

namespace nuvra {

// The initialisers follow the class's member order, which fixes the creation order of the
// controls; Text3 is placed inside the dial picture, while Text1 and Text2 sit on the window
// itself.
frmVantor::frmVantor(Toolkit& toolkit, const Services& services)
    : m_toolkit(toolkit), m_services(services), m_keys(services.keys),
      m_programs(services.powerOff),
      Me(toolkit.createWindow(design::frmVantor(), {"Form_Load", [this] { Form_Load(); }},
                              {"Form_Unload", [this](int& cancel) { Form_Unload(cancel); }})),
      picBackGround(toolkit.createPictureBox(design::picBackGround())),
      Text3(toolkit.createTextBox(design::Text3(), &picBackGround)),
      Text1(toolkit.createTextBox(design::Text1(), nullptr)),
      Text2(toolkit.createTextBox(design::Text2(), nullptr)),
      Command1(toolkit.createCommandButton(design::Command1(),
                                           {"Command1_Click", [this] { Command1_Click(); }})),
      Command2(toolkit.createCommandButton(design::Command2(),
                                           {"Command2_Click", [this] { Command2_Click(); }})),
      tmrClock(toolkit.createTimer(design::tmrClock(),
                                   {"tmrClock_Timer", [this] { tmrClock_Timer(); }})),
      Timer1(toolkit.createTimer(design::Timer1(), {"Timer1_Timer", [this] { Timer1_Timer(); }})),
      Timerchiu1(toolkit.createTimer(design::Timerchiu1(),
                                     {"Timerchiu1_Timer", [this] { Timerchiu1_Timer(); }})),
      Timerchiu2(toolkit.createTimer(design::Timerchiu2(),
                                     {"Timerchiu2_Timer", [this] { Timerchiu2_Timer(); }})) {
    createMenus();
    // Set only after every control exists, since the order names them.
    toolkit.setTabOrder({std::begin(design::TabOrder), std::end(design::TabOrder)});
    // "Disattiva" on a warning is the Disattiva button: one handler, one way to disarm.
    m_services.notices.setResponses({"Command2_Click", [this] { Command2_Click(); }},
                                    {"Notice_Click", [this] { Notice_Click(); }});
}

void frmVantor::createMenus() {
    m_toolkit.addMenu(design::mnuFile(),
                      {{design::mnuExit(), {"mnuExit_Click", [this] { mnuExit_Click(); }}}});
    m_toolkit.addMenu(
        design::mnuOption(),
        {{design::mnuSetTime(), {"mnuSetTime_Click", [this] { mnuSetTime_Click(); }}}});
}

std::string frmVantor::CurrentTimeText() const {
    return timeText(m_services.clock.now());
}

void frmVantor::Form_Load() {
    // Both start at the current time: Text1 as the offered shutdown time, Text3 as the reading the
    // watcher compares against.
    Text1.setText(CurrentTimeText());
    Text3.setText(CurrentTimeText());
    picBackGround.move(0, 0);
    // The size is fixed before centring, because centring reads the final width and height.
    Me.setWidth(fittedOuterSize(Me.width(), Me.scaleWidth(), picBackGround.width()));
    // Read after the width has taken effect: a narrower window can wrap the menu bar.
    Me.setHeight(fittedOuterSize(Me.height(), Me.scaleHeight(), picBackGround.height()));
    // A scale from -2 to 2 on each axis puts (0, 0), where tmrClock_Timer starts every hand, in
    // the middle of the picture.
    picBackGround.setScale(-2, -2, 2, 2);
    const Screen& screen = m_toolkit.screen();
    Me.setLeft(centredOrigin(screen.width(), Me.width()));
    Me.setTop(centredOrigin(screen.height(), Me.height()));
    picBackGround.setDrawWidth(2);

    HourHandLength = HourHandStartLength;
    MinuteHandLength = MinuteHandStartLength;
    SecondHandLength = SecondHandStartLength;

    // loadHandColor reads these fields, and Form_Unload's saves rely on them still holding the
    // same values.
    SettingsAppName = "Vantor";
    SettingsSection = "Hands";
    HourHandColor = loadHandColor("Hcolor", m_storedHourColor);
    MinuteHandColor = loadHandColor("Mcolor", m_storedMinuteColor);
    SecondHandColor = loadHandColor("Scolor", m_storedSecondColor);
}

short frmVantor::loadHandColor(const char* key, StoredColorText& stored) {
    SettingsKey = key;
    // Cleared first, so a skipped or failed read leaves an empty value to parse and an empty
    // stored text for the save to compare with.
    SettingsValue.clear();
    stored.reset();
    // The colors are a nicety: a settings file that cannot be read must not keep the clock, and
    // an armed shutdown with it, from starting. It is said once, and the file is left alone.
    if (!m_settingsUnreadable) {
        // Skipped once a read has failed, so the report is made only once however many keys
        // follow.
        try {
            SettingsValue =
                m_services.settings.readSetting(SettingsAppName, SettingsSection, SettingsKey);
            // Records exactly the text read, before any parsing, so the close can tell whether the
            // key needs rewriting.
            stored = SettingsValue;
        } catch (const PlatformError& e) {
            m_settingsUnreadable = true;
            m_services.diagnostics.report(std::string("nuvra: cannot read the hand colors (") +
                                          e.what() + "); drawing the hands in black");
        }
    }
    const ColorSettingValue value = parseColorSetting(SettingsValue);
    // The report quotes the setting's location and its text; the index parseColorSetting gives is
    // returned whether or not the text was malformed.
    if (value.malformed)
        m_services.diagnostics.report(
            "nuvra: the hand color " +
            m_services.settings.location(SettingsAppName, SettingsSection, SettingsKey) + " is \"" +
            SettingsValue +
            "\", not a color number; the hand is drawn in 0 (black) and the text left as it is");
    return value.index;
}

void frmVantor::Form_Unload(int& Cancel) {
    // The unload is never held back; the saves below run every time.
    Cancel = 0;
    saveHandColor("Hcolor", HourHandColor, m_storedHourColor);
    saveHandColor("Mcolor", MinuteHandColor, m_storedMinuteColor);
    saveHandColor("Scolor", SecondHandColor, m_storedSecondColor);
}

void frmVantor::saveHandColor(const char* key, short index, const StoredColorText& stored) {
    SettingsKey = key;
    const auto text = colorSettingToWrite(stored, index);
    // SettingsValue holds the text to be written, or otherwise the text read at start-up, or empty
    // if neither exists.
    SettingsValue = text ? *text : stored.value_or(std::string());
    // Nothing is written when colorSettingToWrite offers no text, so a key the close need not
    // change is left as it was.
    if (text)
        m_services.settings.writeSetting(SettingsAppName, SettingsSection, SettingsKey,
                                         SettingsValue);
}

void frmVantor::mnuExit_Click() {
    // Leaves through the window's unload, the event the constructor wired to Form_Unload, where
    // the colors are saved.
    Me.unload();
}

} // namespace nuvra
