#include "core/command_line.h"

#include <gtest/gtest.h>

namespace nuvra {
namespace {

using Action = CommandLineRequest::Action;

TEST(CommandLine, EachArgumentListGivesOneRequest) {
    struct Case {
        std::vector<std::string> args;
        Action action;
        std::string armText = {};
        std::optional<ShutdownAction> shutdownAction = {};
        bool simulate = false;
        std::optional<int> idleMinutes = {};
    };
    const Case cases[] = {
        {{}, Action::Run},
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
        // Inactivity: whole minutes, leading zeros as --in takes them; no box text.
        {{"--idle", "30"}, Action::Arm, "", {}, false, 30},
        {{"--idle", "0001", "--action", "suspend"},
         Action::Arm,
         "",
         ShutdownAction::Suspend,
         false,
         1},
        {{"--action", "lock", "--simulate", "--idle", "1439"},
         Action::Arm,
         "",
         ShutdownAction::Lock,
         true,
         1439},
    };
    for (const Case& c : cases) {
        const CommandLineRequest request = parseArguments(c.args);
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(request.action, c.action) << request.error;
        EXPECT_EQ(request.armText, c.armText);
        EXPECT_EQ(request.shutdownAction, c.shutdownAction);
        EXPECT_EQ(request.simulate, c.simulate);
        EXPECT_EQ(request.idleMinutes, c.idleMinutes);
        EXPECT_EQ(request.error, "");
    }
}

TEST(CommandLine, RefusesInItalianSayingWhy) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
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
        {{"--action", "reboot"}, "l'opzione --action va usata con --at, --in o --idle"},
        {{"--at", "22:00", "--in", "5"}, "le opzioni --at e --in non vanno insieme"},
        {{"--at", "22:00", "--at", "23:00"}, "le opzioni --at e --at non vanno insieme"},
        {{"--at", "22:00", "--action", "reboot", "--action", "suspend"},
         "le opzioni --action e --action non vanno insieme"},
        {{"--cancel", "--status"}, "le opzioni --cancel e --status non vanno insieme"},
        {{"--status", "--in", "5"}, "le opzioni --in e --status non vanno insieme"},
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
        EXPECT_EQ(request.action, Action::Error);
        EXPECT_EQ(request.error, c.error);
    }
}

} // namespace
} // namespace nuvra
