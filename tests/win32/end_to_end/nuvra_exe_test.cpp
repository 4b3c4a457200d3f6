// nuvra.exe met from outside, as a Windows user meets it: started as a process, its window
// found on the desktop, read from the screen and driven through its controls. Whatever could
// act on the machine runs simulated, except the set-time command, which Wine refuses.

#include "nuvra_exe.h"
#include "outside_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>

namespace nuvra::test {
namespace {

using namespace std::chrono_literals;

constexpr const wchar_t* HandsKey = L"Software\\Vantor\\Hands";
constexpr const wchar_t* ShutdownKey = L"Software\\Vantor\\Shutdown";
constexpr const wchar_t* StartCaption = L"Nuvra 2.1 ";

// The dial's centre and face radius in the picture, in pixels.
constexpr int FaceCentreX = 198, FaceCentreY = 261, FaceRadius = 175;

// The C runtime writes text with Windows' line ends; compare the lines, not the ends.
std::string withoutCarriageReturns(std::string text) {
    std::erase(text, '\r');
    return text;
}

std::string utf8(const std::wstring& wide) {
    std::string text;
    for (wchar_t c : wide)
        text += c < 0x80 ? static_cast<char>(c) : '?';
    return text;
}

std::wstring hhmm(const SYSTEMTIME& t) {
    wchar_t text[8];
    std::swprintf(text, 8, L"%02u:%02u", t.wHour, t.wMinute);
    return text;
}

// Waits, if need be, until the clock is at least `margin` seconds away from the next minute,
// so that a minute read here is still the minute a moment later.
SYSTEMTIME nowAwayFromTheMinuteEnd(int margin = 8) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    if (now.wSecond >= 60 - margin) {
        Sleep(static_cast<DWORD>((61 - now.wSecond) * 1000));
        GetLocalTime(&now);
    }
    return now;
}

// The inside of the dial picture on the screen: the picture box's client area.
Pixels dialOnScreen(HWND clock) {
    return capture(clientOnScreen(controlsOf(clock).picture));
}

// Pixels of the dial that differ from the picture nuvra.exe carries, below the controls' band.
struct Differences {
    int count = 0;
    int outsideFace = 0;
    int nearCentre = 0;
};
Differences comparedWithTheDial(const Pixels& shown, const Pixels& dial) {
    Differences d;
    const int width = std::min(shown.width, dial.width);
    const int height = std::min(shown.height, dial.height);
    for (int y = 60; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (shown.at(x, y) == dial.at(x, y))
                continue;
            ++d.count;
            const double r = std::hypot(x + 0.5 - FaceCentreX, y + 0.5 - FaceCentreY);
            if (r > FaceRadius)
                ++d.outsideFace;
            if (r < 20)
                ++d.nearCentre;
        }
    return d;
}

// Key presses (virtual key, released) into the foreground window, as typed.
void typeKeys(std::initializer_list<std::pair<WORD, bool>> keys) {
    std::vector<INPUT> inputs;
    for (const auto& [key, released] : keys) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        input.ki.dwFlags = released ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(input);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// Asks `done` every 30 ms until it answers true or `limit` passes.
template <typename Done> bool waitUntil(Done done, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        Sleep(30);
    }
    return true;
}

// What a start of nuvra.exe that is to end by itself answered.
struct Answer {
    DWORD status = STILL_ACTIVE;
    std::string output;
    std::string error;
    bool showedAWindow = false;
};
Answer runNuvra(const std::vector<std::wstring>& arguments) {
    NuvraExe nuvra(arguments);
    EXPECT_EQ(nuvra.failure(), "");
    Answer answer;
    if (!nuvra.waitForExit(20s)) {
        ADD_FAILURE() << "nuvra.exe did not end by itself\n" << nuvra.outputs();
        return answer;
    }
    answer.status = nuvra.exitCode();
    answer.output = withoutCarriageReturns(nuvra.standardOutput());
    answer.error = withoutCarriageReturns(nuvra.standardError());
    answer.showedAWindow = nuvra.waitForWindow(0ms) != nullptr;
    return answer;
}

// A time of day six hours from now, HH:MM: far enough that nothing fires while a test runs.
std::wstring farTime() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    now.wHour = static_cast<WORD>((now.wHour + 6) % 24);
    return hhmm(now);
}

// The minute a countdown of `minutes` typed at `start` ends in: the first minute boundary at
// least that far on, as the box reckons it.
std::wstring countdownEnd(SYSTEMTIME start, int minutes) {
    int minute =
        start.wHour * 60 + start.wMinute + minutes + (start.wSecond || start.wMilliseconds ? 1 : 0);
    minute %= 24 * 60;
    start.wHour = static_cast<WORD>(minute / 60);
    start.wMinute = static_cast<WORD>(minute % 60);
    return hhmm(start);
}

int pixelsOfColor(const Pixels& pixels, std::uint32_t rgb) {
    return static_cast<int>(std::count(pixels.rgb.begin(), pixels.rgb.end(), rgb));
}

class NuvraExeTest : public ::testing::Test {
protected:
    // Starts nuvra.exe and waits for its window.
    HWND start(const std::vector<std::wstring>& arguments) {
        m_nuvra = std::make_unique<NuvraExe>(arguments);
        EXPECT_EQ(m_nuvra->failure(), "");
        HWND clock = m_nuvra->waitForWindow(15s);
        EXPECT_NE(clock, nullptr) << "nuvra.exe showed no window within 15 s\n"
                                  << m_nuvra->outputs();
        return clock;
    }

    // Closes the window with its close box and checks the program ends well.
    void closeAndExpectACleanEnd(HWND clock) {
        PostMessageW(clock, WM_CLOSE, 0, 0);
        ASSERT_TRUE(m_nuvra->waitForExit(10s)) << "nuvra.exe did not end after its close box";
        EXPECT_EQ(m_nuvra->exitCode(), 0u) << m_nuvra->outputs();
    }

    std::unique_ptr<NuvraExe> m_nuvra;
};

TEST_F(NuvraExeTest, AnswersItsCommandLineThroughPipes) {
    struct Case {
        std::wstring argument;
        DWORD status;
        std::string outputStart;
        std::string errorStart;
    };
    const Case cases[] = {
        {L"--version", 0, "Nuvra 2.1.0\n", ""},
        {L"--help", 0, "Uso: nuvra", ""},
        {L"--spegni", 2, "", "nuvra: opzione sconosciuta: --spegni\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(c.argument));
        NuvraExe nuvra({c.argument});
        ASSERT_EQ(nuvra.failure(), "");
        ASSERT_TRUE(nuvra.waitForExit(10s)) << "nuvra.exe did not end by itself";
        EXPECT_EQ(nuvra.exitCode(), c.status) << nuvra.outputs();
        const std::string output = withoutCarriageReturns(nuvra.standardOutput());
        const std::string error = withoutCarriageReturns(nuvra.standardError());
        EXPECT_EQ(output.substr(0, c.outputStart.size()), c.outputStart);
        EXPECT_EQ(error.substr(0, c.errorStart.size()), c.errorStart);
        EXPECT_EQ(nuvra.waitForWindow(0ms), nullptr);
    }
}

// The clocks these tests start are simulated ones, which only simulated starts reach.
Answer askSimulated(std::vector<std::wstring> arguments) {
    arguments.insert(arguments.begin(), L"--simulate");
    return runNuvra(arguments);
}

TEST_F(NuvraExeTest, ASecondStartRaisesTheRunningClockAndEnds) {
    HWND clock = start({L"--simulate"});
    ASSERT_NE(clock, nullptr);
    ShowWindow(clock, SW_MINIMIZE);
    ASSERT_TRUE(waitUntil([clock] { return IsIconic(clock) != FALSE; }, 5s));

    const Answer second = askSimulated({});
    EXPECT_EQ(second.status, 0u) << second.error;
    EXPECT_EQ(second.output, "");
    EXPECT_EQ(second.error, "");
    EXPECT_FALSE(second.showedAWindow);
    EXPECT_TRUE(
        waitUntil([clock] { return !IsIconic(clock) && GetForegroundWindow() == clock; }, 5s))
        << "the running clock was not restored and brought to the foreground";
    EXPECT_FALSE(m_nuvra->waitForExit(0ms)) << "the running clock ended";
    closeAndExpectACleanEnd(clock);
}

// Each step a start of nuvra.exe with the running clock's caption after it.
TEST_F(NuvraExeTest, ArmsTheRunningClockAsTypedAndAnswersStatusAndCancel) {
    // The action chosen here is kept in the registry: it starts and ends with none.
    RegDeleteTreeW(HKEY_CURRENT_USER, ShutdownKey);
    HWND clock = start({L"--simulate"});
    ASSERT_NE(clock, nullptr);
    const ClockControls controls = controlsOf(clock);
    const std::wstring time = farTime();
    const std::string armed = "Spengo alle " + utf8(time);
    const std::string rebooting = "Riavvio alle " + utf8(time);

    struct Step {
        std::vector<std::wstring> arguments;
        DWORD status;
        std::string output;
        std::string errorStart;
        // Armed: the caption announcing it, the box showing its time. Disarmed (empty): no
        // Disattiva, the caption left as it was.
        std::string caption;
    };
    const Step steps[] = {
        {{L"--status"}, 1, "Nessuno spegnimento programmato\n", "", ""},
        {{L"--at", time}, 0, "", "", armed},
        {{L"--status"}, 0, armed + "\n", "", armed},
        // Refused by the rules of the box: the running clock stays as it was.
        {{L"--at", L"25:00"}, 2, "", "nuvra: Orario inserito non valido... 25:00\nUso", armed},
        {{L"--at", time, L"--action", L"reboot"}, 0, "", "", rebooting},
        {{L"--status"}, 0, rebooting + "\n", "", rebooting},
        {{L"--cancel"}, 0, "Spegnimento programmato annullato\n", "", ""},
        {{L"--status"}, 1, "Nessuno spegnimento programmato\n", "", ""},
        {{L"--cancel"}, 0, "Nessuno spegnimento programmato\n", "", ""},
    };
    for (const Step& step : steps) {
        std::string name;
        for (const std::wstring& argument : step.arguments)
            name += utf8(argument) + " ";
        SCOPED_TRACE(name);
        const Answer answer = askSimulated(step.arguments);
        EXPECT_EQ(answer.status, step.status) << answer.error;
        EXPECT_EQ(answer.output, step.output);
        EXPECT_EQ(answer.error.substr(0, step.errorStart.size()), step.errorStart);
        EXPECT_FALSE(answer.showedAWindow);
        if (step.caption.empty()) {
            EXPECT_TRUE(waitUntil(
                [&controls] { return shownButton(controls, L"Disattiva") == nullptr; }, 5s))
                << "still armed";
            continue;
        }
        EXPECT_TRUE(waitForText(clock, std::wstring(step.caption.begin(), step.caption.end()), 5s))
            << "caption: " << utf8(windowText(clock));
        EXPECT_EQ(windowText(controls.shutdownTime), time);
        EXPECT_NE(shownButton(controls, L"Disattiva"), nullptr);
    }

    // A countdown ends in the first minute boundary at least that many minutes on.
    SYSTEMTIME before{};
    GetLocalTime(&before);
    const Answer counted = askSimulated({L"--in", L"600"});
    SYSTEMTIME after{};
    GetLocalTime(&after);
    EXPECT_EQ(counted.status, 0u) << counted.error;
    const std::wstring early = L"Riavvio alle " + countdownEnd(before, 600);
    const std::wstring late = L"Riavvio alle " + countdownEnd(after, 600);
    EXPECT_TRUE(waitForText(clock, early, 5s) || windowText(clock) == late)
        << "caption: " << utf8(windowText(clock));
    EXPECT_EQ(m_nuvra->standardOutput(), "") << "something was asked of the machine";
    closeAndExpectACleanEnd(clock);
    RegDeleteTreeW(HKEY_CURRENT_USER, ShutdownKey);
}

TEST_F(NuvraExeTest, WithNoClockRunningStatusAndCancelSaySoAndArmingStartsOneArmed) {
    const Answer status = runNuvra({L"--status"});
    EXPECT_EQ(status.status, 1u) << status.error;
    EXPECT_EQ(status.output, "Nessuno spegnimento programmato\n");
    const Answer cancel = runNuvra({L"--cancel"});
    EXPECT_EQ(cancel.status, 0u) << cancel.error;
    EXPECT_EQ(cancel.output, "Nuvra non è in esecuzione\n");

    RegDeleteTreeW(HKEY_CURRENT_USER, ShutdownKey);
    const std::wstring time = farTime();
    const std::wstring caption = L"Sospendo alle " + time;
    HWND clock = start({L"--simulate", L"--at", time, L"--action", L"suspend"});
    ASSERT_NE(clock, nullptr);
    EXPECT_TRUE(waitForText(clock, caption, 5s)) << "caption: " << utf8(windowText(clock));
    EXPECT_EQ(windowText(controlsOf(clock).shutdownTime), time);
    const Answer running = askSimulated({L"--status"});
    EXPECT_EQ(running.status, 0u) << running.error;
    EXPECT_EQ(running.output, utf8(caption) + "\n");
    // A real start neither sees nor reaches the simulated clock.
    EXPECT_EQ(runNuvra({L"--status"}).output, "Nessuno spegnimento programmato\n");
    EXPECT_EQ(runNuvra({L"--cancel"}).output, "Nuvra non è in esecuzione\n");
    EXPECT_TRUE(waitForText(clock, caption, 0ms)) << "caption: " << utf8(windowText(clock));
    EXPECT_EQ(m_nuvra->standardError(), "");
    closeAndExpectACleanEnd(clock);
    RegDeleteTreeW(HKEY_CURRENT_USER, ShutdownKey);
}

TEST_F(NuvraExeTest, StartsFittedToTheDialCentredAndDrawsTheHands) {
    const SYSTEMTIME now = nowAwayFromTheMinuteEnd();
    HWND clock = start({L"--simulate"});
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(windowText(clock), StartCaption);

    // The client area below the menu bar is the picture's 6060 x 7890 twips.
    const UINT dpi = GetDpiForWindow(clock);
    const RECT client = clientOnScreen(clock);
    EXPECT_EQ(client.right - client.left, MulDiv(404, static_cast<int>(dpi), 96));
    EXPECT_EQ(client.bottom - client.top, MulDiv(526, static_cast<int>(dpi), 96));
    EXPECT_NE(GetMenu(clock), nullptr);

    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const RECT outer = screenRect(clock);
    EXPECT_NEAR((outer.left + outer.right) / 2.0, (work.left + work.right) / 2.0, 2.0);
    EXPECT_NEAR((outer.top + outer.bottom) / 2.0, (work.top + work.bottom) / 2.0, 2.0);

    const ClockControls controls = controlsOf(clock);
    ASSERT_NE(controls.shutdownTime, nullptr);
    EXPECT_EQ(windowText(controls.shutdownTime), hhmm(now));
    EXPECT_NE(shownButton(controls, L"Attiva"), nullptr);
    EXPECT_EQ(shownButton(controls, L"Disattiva"), nullptr);

    // The hands: lines from the centre over the face, nothing drawn beyond it, and the second
    // hand moves on.
    const Pixels dial = dialPicture();
    ASSERT_EQ(dial.width, 400);
    Sleep(300);
    const Pixels first = dialOnScreen(clock);
    ASSERT_EQ(first.width, dial.width * static_cast<int>(dpi) / 96);
    const Differences hands = comparedWithTheDial(first, dial);
    EXPECT_GT(hands.count, 200) << "no hands over the dial";
    EXPECT_GT(hands.nearCentre, 20) << "the hands do not start at the centre";
    EXPECT_EQ(hands.outsideFace, 0) << "something drawn outside the face";
    Sleep(1200);
    const Pixels second = dialOnScreen(clock);
    EXPECT_NE(first.rgb, second.rgb) << "the hands did not move in 1.2 s";

    closeAndExpectACleanEnd(clock);
}

TEST_F(NuvraExeTest, ArmsForANormalisedTimeMinimisedAndRefusesANonTime) {
    const SYSTEMTIME now = nowAwayFromTheMinuteEnd();
    HWND clock = start({L"--simulate"});
    ASSERT_NE(clock, nullptr);
    const ClockControls controls = controlsOf(clock);

    // A time that is not a time: a warning naming it, and nothing armed.
    SendMessageW(controls.shutdownTime, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"25:00"));
    click(shownButton(controls, L"Attiva"));
    HWND warning = waitForBox(m_nuvra->pid(), 5s);
    ASSERT_NE(warning, nullptr) << "no warning for 25:00";
    EXPECT_NE(boxTexts(warning).find(L"25:00"), std::wstring::npos) << utf8(boxTexts(warning));
    PostMessageW(warning, WM_COMMAND, IDOK, 0);
    for (int i = 0; i < 250 && IsWindow(warning); ++i)
        Sleep(20);
    EXPECT_EQ(windowText(clock), StartCaption);
    EXPECT_FALSE(IsIconic(clock));

    // Two hours on, typed loosely: armed for its HH:MM form, the window minimised.
    const int hour = (now.wHour + 2) % 24;
    wchar_t typed[16];
    std::swprintf(typed, 16, L" %d.05 ", hour);
    wchar_t normalised[8];
    std::swprintf(normalised, 8, L"%02d:05", hour);
    SendMessageW(controls.shutdownTime, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed));
    click(shownButton(controls, L"Attiva"));
    ASSERT_TRUE(waitForText(clock, std::wstring(L"Spengo alle ") + normalised, 5s))
        << "caption: " << utf8(windowText(clock));
    EXPECT_EQ(windowText(controls.shutdownTime), normalised);
    EXPECT_TRUE(IsIconic(clock));
    // Disattiva lies over Attiva.
    ASSERT_NE(shownButton(controls, L"Disattiva"), nullptr);

    click(shownButton(controls, L"Disattiva"));
    for (int i = 0; i < 100 && shownButton(controls, L"Disattiva") != nullptr; ++i)
        Sleep(20);
    EXPECT_EQ(shownButton(controls, L"Disattiva"), nullptr) << "Disattiva did not disarm";
    EXPECT_EQ(m_nuvra->standardOutput(), "") << "something was asked of the machine";
    closeAndExpectACleanEnd(clock);
}

TEST_F(NuvraExeTest, ArmedForThisMinuteItTypesTheKeysAndAsksToSwitchOff) {
    const SYSTEMTIME now = nowAwayFromTheMinuteEnd(15);
    HWND clock = start({L"--simulate"});
    ASSERT_NE(clock, nullptr);
    const ClockControls controls = controlsOf(clock);
    SendMessageW(controls.shutdownTime, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(hhmm(now).c_str()));
    click(shownButton(controls, L"Attiva"));

    EXPECT_TRUE(m_nuvra->waitForOutput("[simulazione] tasti \"%{F}\"", 5s)) << m_nuvra->outputs();
    EXPECT_TRUE(m_nuvra->waitForOutput("richiesta di spegnimento del computer", 5s))
        << m_nuvra->outputs();
    // It goes on asking until disarmed.
    EXPECT_TRUE(m_nuvra->waitForOutput("tasti \"{Tab}\"", 5s)) << m_nuvra->outputs();

    click(shownButton(controls, L"Disattiva"));
    Sleep(1000);
    const std::string afterDisarm = m_nuvra->standardOutput();
    Sleep(1500);
    EXPECT_EQ(m_nuvra->standardOutput(), afterDisarm) << "the requests went on after Disattiva";
    closeAndExpectACleanEnd(clock);
}

TEST_F(NuvraExeTest, HandColorsComeFromTheRegistryAndAreWrittenBackAsTheyWere) {
    RegDeleteTreeW(HKEY_CURRENT_USER, HandsKey);
    const std::pair<const wchar_t*, const wchar_t*> stored[] = {
        {L"Hcolor", L" 12"}, {L"Mcolor", L" 10"}, {L"Scolor", L" 9"}};
    for (const auto& [name, text] : stored)
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, HandsKey, name, REG_SZ, text,
                                  static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);

    HWND clock = start({L"--simulate"});
    ASSERT_NE(clock, nullptr);
    Sleep(500);
    const Pixels shown = dialOnScreen(clock);
    // Palette colours 12, 10 and 9: light red, light green, light blue.
    EXPECT_GT(pixelsOfColor(shown, 0xFF5555), 10) << "no hour hand in colour 12";
    EXPECT_GT(pixelsOfColor(shown, 0x55FF55), 10) << "no minute hand in colour 10";
    EXPECT_GT(pixelsOfColor(shown, 0x5555FF), 10) << "no second hand in colour 9";
    closeAndExpectACleanEnd(clock);

    for (const auto& [name, text] : stored) {
        wchar_t value[32] = {};
        DWORD size = sizeof value;
        DWORD type = 0;
        EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, HandsKey, name, RRF_RT_ANY, &type, value, &size),
                  ERROR_SUCCESS);
        EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
        EXPECT_STREQ(value, text);
    }
    RegDeleteTreeW(HKEY_CURRENT_USER, HandsKey);
}

TEST_F(NuvraExeTest, TheActionComesFromTheRegistryAndIsLeftAsItWas) {
    RegDeleteTreeW(HKEY_CURRENT_USER, ShutdownKey);
    const wchar_t* stored = L"reboot";
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, ShutdownKey, L"Action", REG_SZ, stored,
                              static_cast<DWORD>((wcslen(stored) + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);

    const SYSTEMTIME now = nowAwayFromTheMinuteEnd(15);
    HWND clock = start({L"--simulate"});
    ASSERT_NE(clock, nullptr);
    const ClockControls controls = controlsOf(clock);
    SendMessageW(controls.shutdownTime, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(hhmm(now).c_str()));
    click(shownButton(controls, L"Attiva"));
    EXPECT_TRUE(m_nuvra->waitForOutput("richiesta di riavvio del computer", 5s))
        << m_nuvra->outputs();
    click(shownButton(controls, L"Disattiva"));
    closeAndExpectACleanEnd(clock);

    wchar_t value[32] = {};
    DWORD size = sizeof value;
    DWORD type = 0;
    EXPECT_EQ(
        RegGetValueW(HKEY_CURRENT_USER, ShutdownKey, L"Action", RRF_RT_ANY, &type, value, &size),
        ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_STREQ(value, stored);
    RegDeleteTreeW(HKEY_CURRENT_USER, ShutdownKey);
}

TEST_F(NuvraExeTest, SettingTheTimeWithoutTheRightIsRefusedInWordsWhileTheClockTicks) {
    // Not simulated: the real set-time service, which Wine refuses. The time asked for is the
    // one the box offers, so even a system that took it would not change.
    HWND clock = start({});
    ASSERT_NE(clock, nullptr);
    // Opzioni > Impostazione ora... from the keyboard, the keys on the private display. Keys go
    // to the foreground window, and the item's key to the menu once it is open: each step waits
    // for the one before, which a busy machine may be slow over.
    ASSERT_TRUE(waitUntil(
        [clock] {
            SetForegroundWindow(clock);
            return GetForegroundWindow() == clock;
        },
        5s))
        << "the clock did not come to the foreground";
    typeKeys({{VK_MENU, false}, {'O', false}, {'O', true}, {VK_MENU, true}});
    ASSERT_TRUE(waitUntil(
        [] {
            const HWND menu = FindWindowW(L"#32768", nullptr); // the class of popup menus
            return menu != nullptr && IsWindowVisible(menu);
        },
        5s))
        << "the Opzioni menu did not open";
    typeKeys({{'I', false}, {'I', true}});

    HWND input = waitForBox(m_nuvra->pid(), 5s);
    ASSERT_NE(input, nullptr) << "no input box";
    EXPECT_NE(boxTexts(input).find(L"Inserisci l'ora nel formato 00:00:00"), std::wstring::npos);
    HWND field = FindWindowExW(input, nullptr, L"Edit", nullptr);
    ASSERT_NE(field, nullptr);
    const std::wstring offered = windowText(field);
    EXPECT_EQ(offered.size(), 8u) << utf8(offered);

    // The box opens over the dial; moved aside, it lets the hands be seen.
    SetWindowPos(input, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Sleep(300);
    const Pixels before = dialOnScreen(clock);
    Sleep(1200);
    EXPECT_NE(dialOnScreen(clock).rgb, before.rgb) << "the clock stopped while the box was open";

    const std::wstring answer = L" " + offered;
    SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(answer.c_str()));
    PostMessageW(input, WM_COMMAND, IDOK, 0);
    for (int i = 0; i < 250 && IsWindow(input); ++i)
        Sleep(20);
    HWND refusal = waitForBox(m_nuvra->pid(), 5s);
    ASSERT_NE(refusal, nullptr) << "no message after the refused time";
    const std::wstring text = boxTexts(refusal);
    EXPECT_NE(text.find(L"Impossibile impostare l'ora: "), std::wstring::npos) << utf8(text);
    EXPECT_NE(text.find(L"amministratore"), std::wstring::npos) << utf8(text);
    PostMessageW(refusal, WM_COMMAND, IDOK, 0);
    for (int i = 0; i < 250 && IsWindow(refusal); ++i)
        Sleep(20);
    closeAndExpectACleanEnd(clock);
}

} // namespace
} // namespace nuvra::test
