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
        std::optional<ProgramChoice> after = {};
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
        // The program whose end brings the action, by its process number or its name.
        {{"--after", "4242"}, Action::Arm, "", {}, false, ProgramChoice{4242, ""}},
        {{"--after", "firefox", "--action", "suspend"},
         Action::Arm,
         "",
         ShutdownAction::Suspend,
         false,
         ProgramChoice{0, "firefox"}},
        {{"--simulate", "--action", "reboot", "--after", "Web Content"},
         Action::Arm,
         "",
         ShutdownAction::Reboot,
         true,
         ProgramChoice{0, "Web Content"}},
    };
    for (const Case& c : cases) {
        const CommandLineRequest request = parseArguments(c.args);
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(request.action, c.action) << request.error;
        EXPECT_EQ(request.armText, c.armText);
        EXPECT_EQ(request.shutdownAction, c.shutdownAction);
        EXPECT_EQ(request.simulate, c.simulate);
        EXPECT_EQ(request.after, c.after);
        EXPECT_EQ(request.error, "");
    }
}

TEST(CommandLine, RefusesInItalianSayingWhy) {
    const std::string ProgramRule =
        " (il numero di un processo, da 1 a 2147483647, oppure un nome di al massimo 64 byte "
        "senza '/' né caratteri di controllo)";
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
         "azione sconosciuta: halt (poweroff, reboot, suspend o hibernate)"},
        {{"--action", "reboot"}, "l'opzione --action va usata con --at, --in o --after"},
        {{"--at", "22:00", "--in", "5"}, "le opzioni --at e --in non vanno insieme"},
        {{"--at", "22:00", "--at", "23:00"}, "le opzioni --at e --at non vanno insieme"},
        {{"--at", "22:00", "--action", "reboot", "--action", "suspend"},
         "le opzioni --action e --action non vanno insieme"},
        {{"--cancel", "--status"}, "le opzioni --cancel e --status non vanno insieme"},
        {{"--status", "--in", "5"}, "le opzioni --in e --status non vanno insieme"},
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
