/*
 * Tests parseArguments, which turns one argument list into one CommandLineRequest. The request
 * holds its action, the box text normalised as the time box writes it, the shutdown action, the
 * simulate, daily and autostart flags, and the program or inactivity chosen. Three tables check
 * accepted lists field by field with an empty error, refused lists by their exact Italian message,
 * and how --autostart combines with other options.
 */
#include "core/command_line.h"

#include "core/italian_texts.h"

#include <gtest/gtest.h>

namespace nuvra {
namespace {

using Action = CommandLineRequest::Action;

TEST(CommandLine, EachArgumentListGivesOneRequest) {
    // Defaulted fields let a row give only its action. The defaults are what a request carries
    // when nothing is armed, so every field of every row is still checked.
    struct Case {
        std::vector<std::string> args;
        Action action;
        std::string armText = {};
        // shutdownAction stays empty unless --action is given, so rows without --action expect
        // none.
        std::optional<ShutdownAction> shutdownAction = {};
        bool simulate = false;
        bool daily = false;
        std::optional<ProgramChoice> after = {};
        std::optional<int> idleMinutes = {};
    };
    // --at with -v gives Version with every arm field empty, so version wins over an otherwise
    // valid arming. Repeating --status is accepted, though repeating an arming option is not. --in
    // drops leading zeros and becomes "+N". A numeric --after becomes a process number with no
    // name, and any other text becomes a name with number 0. --idle fills idleMinutes and leaves
    // the box text empty.
    const Case cases[] = {
        {{}, Action::Run},
        {{"--daily", "--at", "22:00", "--action", "lock"},
         Action::Arm,
         "22:00",
         ShutdownAction::Lock,
         false,
         true},
        {{"--simulate"}, Action::Run, "", {}, true},
        {{"--help"}, Action::Help},
        {{"--at", "22:00", "-v"}, Action::Version},
        // The box's normalisation: blanks, one-digit hours and "." are written back as HH:MM.
        {{"--at", " 9.05 "}, Action::Arm, "09:05"},
        {{"--at", "0:00"}, Action::Arm, "00:00"},
        {{"--in", "10"}, Action::Arm, "+10"},
        {{"--in", "0045"}, Action::Arm, "+45"},
        {{"--in", "1439", "--action", "reboot"}, Action::Arm, "+1439", ShutdownAction::Reboot},
        {{"--action", "hibernate", "--at", "23:30", "--simulate"},
         Action::Arm,
         "23:30",
         ShutdownAction::Hibernate,
         true},
        {{"--cancel"}, Action::Cancel},
        {{"--status", "--status"}, Action::Status},
        // The program whose end brings the action, by its process number or its name.
        {{"--after", "4242"}, Action::Arm, "", {}, false, false, ProgramChoice{4242, ""}},
        {{"--after", "firefox", "--action", "suspend"},
         Action::Arm,
         "",
         ShutdownAction::Suspend,
         false,
         false,
         ProgramChoice{0, "firefox"}},
        {{"--simulate", "--action", "reboot", "--after", "Web Content"},
         Action::Arm,
         "",
         ShutdownAction::Reboot,
         true,
         false,
         ProgramChoice{0, "Web Content"}},
        // Inactivity: whole minutes, leading zeros as --in takes them; no box text.
        {{"--idle", "30"}, Action::Arm, "", {}, false, false, {}, 30},
        {{"--idle", "0001", "--action", "suspend"},
         Action::Arm,
         "",
         ShutdownAction::Suspend,
         false,
         false,
         {},
         1},
        {{"--action", "lock", "--simulate", "--idle", "1439"},
         Action::Arm,
         "",
         ShutdownAction::Lock,
         true,
         false,
         {},
         1439},
    };
    for (const Case& c : cases) {
        const CommandLineRequest request = parseArguments(c.args);
        SCOPED_TRACE(testing::PrintToString(c.args));
        // The error is streamed so that a wrong action shows the parser's own reason.
        EXPECT_EQ(request.action, c.action) << request.error;
        EXPECT_EQ(request.armText, c.armText);
        EXPECT_EQ(request.shutdownAction, c.shutdownAction);
        EXPECT_EQ(request.simulate, c.simulate);
        EXPECT_EQ(request.daily, c.daily);
        EXPECT_EQ(request.after, c.after);
        EXPECT_EQ(request.idleMinutes, c.idleMinutes);
        // Every accepted list must leave the error text empty.
        EXPECT_EQ(request.error, "");
    }
}

// Each refusal echoes the value given and, for counts and program names, states the accepted
// range.
TEST(CommandLine, RefusesInItalianSayingWhy) {
    // This is the suffix that every --after refusal ends with, after the echoed value.
    const std::string ProgramRule =
        " (il numero di un processo, da 1 a 2147483647, oppure un nome di al massimo 64 byte "
        "senza '/' né caratteri di controllo)";
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // When two options clash, the message names them in a fixed order, not the order typed:
    // "--status --in 5" reports --in before --status. --at takes only a time of day, so "+10" is
    // refused there though --in accepts it. --daily without --at gets one text whatever else is
    // given. A control character in an echoed program name is shown as a blank. "000" is zero and
    // is refused, and a 20-digit count is refused like any other out-of-range count.
    const Case cases[] = {
        {{"--spegni"}, "opzione sconosciuta: --spegni"},
        {{"--at", "24:00"}, "Orario inserito non valido... 24:00"},
        {{"--at", "22:5"}, "Orario inserito non valido... 22:5"},
        {{"--at", "+10"}, "Orario inserito non valido... +10"},
        {{"--at"}, "manca il valore dell'opzione --at"},
        {{"--in", "0"}, "minuti non validi: 0 (un numero intero da 1 a 1439)"},
        {{"--in", "1440"}, "minuti non validi: 1440 (un numero intero da 1 a 1439)"},
        {{"--in", "1:30"}, "minuti non validi: 1:30 (un numero intero da 1 a 1439)"},
        {{"--in", "+5"}, "minuti non validi: +5 (un numero intero da 1 a 1439)"},
        {{"--in", "-5"}, "minuti non validi: -5 (un numero intero da 1 a 1439)"},
        {{"--at", "22:00", "--action", "halt"},
         "azione sconosciuta: halt (poweroff, reboot, suspend, hibernate, logout o lock)"},
        {{"--action", "reboot"}, "l'opzione --action va usata con --at, --in, --after o --idle"},
        {{"--at", "22:00", "--in", "5"}, "le opzioni --at e --in non vanno insieme"},
        {{"--at", "22:00", "--at", "23:00"}, "le opzioni --at e --at non vanno insieme"},
        {{"--at", "22:00", "--action", "reboot", "--action", "suspend"},
         "le opzioni --action e --action non vanno insieme"},
        {{"--cancel", "--status"}, "le opzioni --cancel e --status non vanno insieme"},
        {{"--status", "--in", "5"}, "le opzioni --in e --status non vanno insieme"},
        {{"--in", "30", "--daily"}, text::DailyNeedsTimeOfDay},
        {{"--daily"}, text::DailyNeedsTimeOfDay},
        {{"--daily", "--status"}, text::DailyNeedsTimeOfDay},
        {{"--after"}, "manca il valore dell'opzione --after"},
        {{"--after", "0"}, "programma non valido: 0" + ProgramRule},
        {{"--after", "2147483648"}, "programma non valido: 2147483648" + ProgramRule},
        {{"--after", "/usr/bin/firefox"}, "programma non valido: /usr/bin/firefox" + ProgramRule},
        {{"--after", ""}, "programma non valido: " + ProgramRule},
        {{"--after", std::string(65, 'x')},
         "programma non valido: " + std::string(65, 'x') + ProgramRule},
        // A control character is refused, and not printed as it is.
        {{"--after", "fire\x1b[2Jfox"}, "programma non valido: fire [2Jfox" + ProgramRule},
        {{"--after", "firefox", "--at", "22:00"}, "le opzioni --after e --at non vanno insieme"},
        {{"--in", "5", "--after", "firefox"}, "le opzioni --in e --after non vanno insieme"},
        {{"--after", "1", "--after", "2"}, "le opzioni --after e --after non vanno insieme"},
        {{"--after", "firefox", "--cancel"}, "le opzioni --after e --cancel non vanno insieme"},
        {{"--status", "--after", "firefox"}, "le opzioni --after e --status non vanno insieme"},
        {{"--idle"}, "manca il valore dell'opzione --idle"},
        {{"--idle", "0"}, "minuti di inattività non validi: 0 (un numero intero da 1 a 1439)"},
        {{"--idle", "000"}, "minuti di inattività non validi: 000 (un numero intero da 1 a 1439)"},
        {{"--idle", "1440"},
         "minuti di inattività non validi: 1440 (un numero intero da 1 a 1439)"},
        {{"--idle", "99999999999999999999"},
         "minuti di inattività non validi: 99999999999999999999 (un numero intero da 1 a 1439)"},
        {{"--idle", ""}, "minuti di inattività non validi:  (un numero intero da 1 a 1439)"},
        {{"--idle", "+5"}, "minuti di inattività non validi: +5 (un numero intero da 1 a 1439)"},
        {{"--idle", "-5"}, "minuti di inattività non validi: -5 (un numero intero da 1 a 1439)"},
        {{"--idle", " 5"}, "minuti di inattività non validi:  5 (un numero intero da 1 a 1439)"},
        {{"--idle", "1:30"},
         "minuti di inattività non validi: 1:30 (un numero intero da 1 a 1439)"},
        {{"--idle", "5", "--at", "22:00"}, "le opzioni --idle e --at non vanno insieme"},
        {{"--in", "5", "--idle", "5"}, "le opzioni --in e --idle non vanno insieme"},
        {{"--idle", "5", "--idle", "6"}, "le opzioni --idle e --idle non vanno insieme"},
        {{"--idle", "5", "--cancel"}, "le opzioni --idle e --cancel non vanno insieme"},
        {{"--status", "--idle", "5"}, "le opzioni --idle e --status non vanno insieme"},
    };
    for (const Case& c : cases) {
        const CommandLineRequest request = parseArguments(c.args);
        SCOPED_TRACE(testing::PrintToString(c.args));
        // Each refusal sets Action::Error; no field other than the error is checked here.
        EXPECT_EQ(request.action, Action::Error);
        EXPECT_EQ(request.error, c.error);
    }
}

// The session's start at login runs the clock and nothing else; it may be a simulated one.
TEST(CommandLine, AutostartGoesOnlyWithSimulate) {
    struct Case {
        std::vector<std::string> args;
        Action action;
        bool autostart;
        bool simulate = false;
        std::string error = {};
    };
    // A repeated --autostart is accepted, and --simulate may come with it. --help beats it and
    // clears the flag. Any arming, query or --action option with it is an error naming --autostart
    // first. An attached "=yes" makes the whole word unknown.
    const Case cases[] = {
        {{"--autostart"}, Action::Run, true},
        {{"--simulate", "--autostart"}, Action::Run, true, true},
        {{"--autostart", "--autostart"}, Action::Run, true},
        {{"--autostart", "--help"}, Action::Help, false},
        {{"--autostart", "--at", "22:00"},
         Action::Error,
         false,
         false,
         "le opzioni --autostart e --at non vanno insieme"},
        {{"--in", "5", "--autostart"},
         Action::Error,
         false,
         false,
         "le opzioni --autostart e --in non vanno insieme"},
        {{"--autostart", "--status"},
         Action::Error,
         false,
         false,
         "le opzioni --autostart e --status non vanno insieme"},
        {{"--cancel", "--autostart"},
         Action::Error,
         false,
         false,
         "le opzioni --autostart e --cancel non vanno insieme"},
        {{"--autostart", "--action", "reboot"},
         Action::Error,
         false,
         false,
         "le opzioni --autostart e --action non vanno insieme"},
        {{"--autostart=yes"}, Action::Error, false, false, "opzione sconosciuta: --autostart=yes"},
    };
    for (const Case& c : cases) {
        const CommandLineRequest request = parseArguments(c.args);
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(request.action, c.action) << request.error;
        // autostart is expected true only in the rows whose action is Run.
        EXPECT_EQ(request.autostart, c.autostart);
        EXPECT_EQ(request.simulate, c.simulate);
        EXPECT_EQ(request.error, c.error);
    }
}

} // namespace
} // namespace nuvra
