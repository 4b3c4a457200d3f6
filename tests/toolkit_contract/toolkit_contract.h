#pragma once

// The controls' promises, each on a bare control of one binding. A binding's tests instantiate
// the suite with their `Controls`, which make the controls and let time pass:
//   TextBox& textBox(const TextBoxDesign&);
//   CommandButton& button(const CommandButtonDesign&);
//   Timer& intervalTimer(const TimerDesign&, std::function<void()> tick);
//   Moment now();                          the time the timers keep
//   void letTimePass(milliseconds);        without handling any event
//   void handleEventsFor(milliseconds);
//   Menu& menu(const MenuDesign&, std::vector<MenuEntry>, Handler opening);   on a menu bar
//   void openMenu(const std::string& name);      as the user opens it
//   void chooseMenu(const std::string& item);    as the user chooses it, its menu open
//   std::vector<std::string> menuCaptions();     every caption the bar shows, in order
//   HandlerDispatch& dispatch();                 where the menus' handlers run

#include "platform/runtime/handler_dispatch.h"
#include "platform/toolkit/toolkit.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nuvra::test {

template <typename Controls> class ToolkitContract : public ::testing::Test {
protected:
    Controls controls;
};

TYPED_TEST_SUITE_P(ToolkitContract);

TYPED_TEST_P(ToolkitContract, ALengthLimitKeepsTheFirstCharacters) {
    TextBox& box = this->controls.textBox({"box", {0, 0, 1500, 300}, "", 5, 0, 0, {}});
    struct Case {
        const char* set;
        const char* kept;
    };
    // Characters outside the first plane are two UTF-16 units each: kept whole at the cut, and
    // counted as one character.
    const Case cases[] = {
        {"21:47:05", "21:47"},
        {"abc", "abc"},
        {"", ""},
        {"èèèèèèè", "èèèèè"},
        {"1234\U0001F6006", "1234\U0001F600"},
        {"\U0001F550\U0001F551\U0001F552\U0001F553\U0001F554\U0001F555",
         "\U0001F550\U0001F551\U0001F552\U0001F553\U0001F554"},
        {"21:47:05", "21:47"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        box.setText(c.set);
        EXPECT_EQ(box.text(), c.kept);
    }
    TextBox& unlimited = this->controls.textBox({"free", {0, 0, 1500, 300}, "", 0, 0, 0, {}});
    unlimited.setText("Inserisci l'ora dello spegnimento");
    EXPECT_EQ(unlimited.text(), "Inserisci l'ora dello spegnimento");
}

TYPED_TEST_P(ToolkitContract, ButtonColorReadsBackExactly) {
    CommandButton& button =
        this->controls.button({"b", {0, 0, 855, 495}, "Attiva", Green, true, {}, {}});
    for (Color c : {Red, Green, systemColor(15), Color{0x123456}}) {
        button.setBackColor(c);
        EXPECT_EQ(button.backColor(), c);
    }
}

TYPED_TEST_P(ToolkitContract, AButtonsToolTipReadsBackExactly) {
    CommandButtonDesign design{"b", {0, 0, 975, 495}, "Disattiva", Red, true, {}, {}};
    EXPECT_EQ(this->controls.button(design).toolTip(), "");
    design.name = "withTip";
    design.toolTip = "Annulla l'azione programmata; un orario di ogni giorno non si ripete più";
    EXPECT_EQ(this->controls.button(design).toolTip(), design.toolTip);
}

TYPED_TEST_P(ToolkitContract, EnablingARunningTimerKeepsItsPhase) {
    using namespace std::chrono_literals;
    auto& controls = this->controls;
    std::vector<decltype(controls.now())> ticks;
    const auto enabledAt = controls.now();
    Timer& timer = controls.intervalTimer({"t", 1000, true, TimerPace::Interval, {}, {}},
                                          [&] { ticks.push_back(controls.now()); });
    controls.letTimePass(600ms);
    timer.setEnabled(true);
    controls.handleEventsFor(1300ms);
    ASSERT_FALSE(ticks.empty());
    // A restarted interval would have put the first tick 1600 ms after the start.
    EXPECT_LT(ticks.front() - enabledAt, 1400ms);

    timer.setEnabled(false);
    EXPECT_FALSE(timer.enabled());
    ticks.clear();
    controls.handleEventsFor(1200ms);
    EXPECT_TRUE(ticks.empty()) << "a stopped timer ticked";

    // Stopped, then enabled, a timer starts a whole interval afresh: the old phase would have it
    // tick about 400 ms in.
    controls.letTimePass(500ms);
    timer.setEnabled(true);
    controls.handleEventsFor(700ms);
    EXPECT_TRUE(ticks.empty()) << "an enabled timer ticked before a whole interval";
    EXPECT_TRUE(timer.enabled());
}

// A menu with a plain item and a submenu of three radio items, each handler recording its
// name and which of the three were checked as it ran.
template <typename Controls> struct ChoicesMenu {
    explicit ChoicesMenu(Controls& controls, std::function<void(Menu&)> opening = {}) {
        const auto item = [this](const char* name, const std::string& caption, bool radio) {
            return MenuEntry{{name, caption, radio}, {name, [this, name] { record(name); }}, {}};
        };
        std::vector<MenuEntry> choices;
        for (const char* name : {"one", "two", "three"})
            choices.push_back(item(name, std::string("&") + name, true));
        menu = &controls.menu({"options", "&Opzioni"},
                              {item("plain", "&Semplice", false),
                               {{"choices", "Scelte", false}, {}, std::move(choices)}},
                              {"opening", [this, opening] {
                                   if (opening)
                                       opening(*menu);
                               }});
    }
    void record(const std::string& name) {
        std::string checked;
        for (const char* choice : {"one", "two", "three"})
            if (menu->itemChecked(choice))
                checked += std::string(" ") + choice;
        runs.push_back(name + ":" + checked);
    }
    Menu* menu = nullptr;
    std::vector<std::string> runs;
};

TYPED_TEST_P(ToolkitContract, AMenuShowsItsItemsAndSubmenusInOrder) {
    ChoicesMenu menu(this->controls);
    EXPECT_EQ(
        this->controls.menuCaptions(),
        (std::vector<std::string>{"&Opzioni", "&Semplice", "Scelte", "&one", "&two", "&three"}));
}

TYPED_TEST_P(ToolkitContract, AChosenRadioItemIsCheckedAloneBeforeItsHandlerRuns) {
    ChoicesMenu menu(this->controls);
    menu.menu->checkRadioItem("one");
    EXPECT_TRUE(menu.menu->itemChecked("one"));
    this->controls.chooseMenu("three");
    this->controls.chooseMenu("plain");
    this->controls.chooseMenu("two");
    EXPECT_EQ(menu.runs, (std::vector<std::string>{"three: three", "plain: three", "two: two"}));
    menu.menu->checkRadioItem("three");
    EXPECT_FALSE(menu.menu->itemChecked("two"));
    EXPECT_TRUE(menu.menu->itemChecked("three"));
    EXPECT_FALSE(menu.menu->itemChecked("plain"));
}

TYPED_TEST_P(ToolkitContract, TheOpeningHandlerGreysItemsAndAGreyedItemIsNotChosen) {
    bool greyed = true;
    ChoicesMenu menu(this->controls, [&](Menu& m) {
        m.setItemEnabled("plain", !greyed);
        m.setItemEnabled("choices", !greyed);
        m.checkRadioItem("two");
    });
    EXPECT_TRUE(menu.menu->itemEnabled("plain"));
    this->controls.openMenu("options");
    EXPECT_FALSE(menu.menu->itemEnabled("plain"));
    EXPECT_FALSE(menu.menu->itemEnabled("choices"));
    EXPECT_TRUE(menu.menu->itemEnabled("one"));
    EXPECT_TRUE(menu.menu->itemChecked("two"));
    this->controls.chooseMenu("plain");
    EXPECT_TRUE(menu.runs.empty());

    greyed = false;
    this->controls.openMenu("options");
    EXPECT_TRUE(menu.menu->itemEnabled("choices"));
    this->controls.chooseMenu("plain");
    EXPECT_EQ(menu.runs, std::vector<std::string>{"plain: two"});
}

// An item on or off by itself: choosing it turns its mark over before its handler runs, so the
// handler reads what the user asked for; the handler may then set the mark as things turned out.
// A greyed one keeps its mark. The radio items beside it are not touched.
TYPED_TEST_P(ToolkitContract, AChosenCheckableItemTurnsItsMarkOverBeforeItsHandlerRuns) {
    Menu* menu = nullptr;
    std::vector<std::string> runs;
    bool refuse = false;
    const auto record = [&] {
        runs.push_back(menu->itemChecked("onOff") ? "on" : "off");
        if (refuse)
            menu->setItemChecked("onOff", false);
    };
    menu = &this->controls.menu({"options", "&Opzioni"},
                                {{{"onOff", "&Acceso", false, true}, {"onOff", record}, {}},
                                 {{"radio", "&Scelta", true}, {"radio", [] {}}, {}}},
                                {});
    menu->checkRadioItem("radio");
    EXPECT_FALSE(menu->itemChecked("onOff"));
    this->controls.chooseMenu("onOff");
    EXPECT_TRUE(menu->itemChecked("onOff"));
    this->controls.chooseMenu("onOff");
    EXPECT_FALSE(menu->itemChecked("onOff"));
    menu->setItemChecked("onOff", true);
    EXPECT_TRUE(menu->itemChecked("onOff"));
    menu->setItemEnabled("onOff", false);
    this->controls.chooseMenu("onOff");
    EXPECT_TRUE(menu->itemChecked("onOff"));
    menu->setItemEnabled("onOff", true);
    menu->setItemChecked("onOff", false);
    refuse = true;
    this->controls.chooseMenu("onOff");
    EXPECT_FALSE(menu->itemChecked("onOff")) << "the handler's mark is the one shown";
    EXPECT_EQ(runs, (std::vector<std::string>{"on", "off", "on"}));
    EXPECT_TRUE(menu->itemChecked("radio"));
}

// A choice the user makes while a handler waits for the platform (and the event loop turns
// inside it) does not run inside that handler but right after it; only a box open for the user
// lets it in at once.
TYPED_TEST_P(ToolkitContract, AChoiceMadeWhileAHandlerWaitsRunsAfterIt) {
    ChoicesMenu menu(this->controls);
    HandlerDispatch& dispatch = this->controls.dispatch();
    bool ticked = false;
    dispatch.run("waiting for the platform", [&] {
        // A timer's tick waits too, but asks nothing of the handler.
        dispatch.runTick({"ticking", [&] { ticked = true; }});
        EXPECT_FALSE(ticked);
        EXPECT_FALSE(dispatch.requestsWaiting());
        this->controls.chooseMenu("plain");
        EXPECT_TRUE(menu.runs.empty()) << "the choice ran inside the handler";
        EXPECT_TRUE(dispatch.requestsWaiting());
    });
    EXPECT_TRUE(ticked);
    EXPECT_EQ(menu.runs, std::vector<std::string>{"plain:"});
    EXPECT_FALSE(dispatch.requestsWaiting());

    menu.runs.clear();
    dispatch.run("showing a box", [&] {
        HandlerDispatch::Reentry boxOpen(dispatch);
        this->controls.chooseMenu("plain");
        EXPECT_EQ(menu.runs, std::vector<std::string>{"plain:"});
    });
}

REGISTER_TYPED_TEST_SUITE_P(ToolkitContract, ALengthLimitKeepsTheFirstCharacters,
                            ButtonColorReadsBackExactly, AButtonsToolTipReadsBackExactly,
                            EnablingARunningTimerKeepsItsPhase,
                            AMenuShowsItsItemsAndSubmenusInOrder,
                            AChosenRadioItemIsCheckedAloneBeforeItsHandlerRuns,
                            AChosenCheckableItemTurnsItsMarkOverBeforeItsHandlerRuns,
                            TheOpeningHandlerGreysItemsAndAGreyedItemIsNotChosen,
                            AChoiceMadeWhileAHandlerWaitsRunsAfterIt);

} // namespace nuvra::test
