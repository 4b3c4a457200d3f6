// What the program says and returns before it ever opens a window.

#include "end_to_end_session.h"
#include "nuvra_process.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace nuvra::test {
namespace {

using namespace std::chrono_literals;

using ProgramCommandLine = EndToEndTest;

TEST_F(ProgramCommandLine, AnswersOrRefusesWithAStatusAndPlainText) {
    struct Case {
        const char* name;
        QStringList arguments;
        std::optional<QString> display; // as in Launch
        int status;
        std::string outputStart; // of standard output
        std::string errorStart;  // of standard error
    };
    const Case cases[] = {
        {"--help", {"--help"}, {}, 0, "Uso: nuvra", ""},
        {"--version", {"--version"}, {}, 0, "Nuvra 2.1.0\n", ""},
        {"an unknown option", {"--spegni"}, {}, 2, "", "nuvra: opzione sconosciuta: --spegni\n"},
        {"no display at all", {}, QString(), 1, "", "nuvra: nessuno schermo grafico disponibile"},
        // No X server listens there; nothing is reached.
        {"a display that does not answer",
         {},
         QStringLiteral(":65000"),
         1,
         "",
         "nuvra: impossibile collegarsi allo schermo grafico :65000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchHome home;
        ASSERT_TRUE(home.failure().empty()) << home.failure();
        Launch launch;
        launch.arguments = c.arguments;
        launch.display = c.display;
        NuvraProcess nuvra(home, launch);
        ASSERT_TRUE(nuvra.failure().empty()) << nuvra.failure();
        ASSERT_TRUE(nuvra.waitForExit(10s)) << "nuvra did not end by itself";
        EXPECT_TRUE(nuvra.exitedNormally()) << "nuvra crashed\n" << nuvra.outputs();
        EXPECT_EQ(nuvra.exitCode(), c.status) << nuvra.outputs();

        const std::string output = nuvra.standardOutput();
        const std::string error = nuvra.standardError();
        EXPECT_EQ(output.substr(0, c.outputStart.size()), c.outputStart);
        EXPECT_EQ(error.substr(0, c.errorStart.size()), c.errorStart);
        if (c.outputStart.empty()) {
            EXPECT_EQ(output, "");
        }
        if (c.errorStart.empty()) {
            EXPECT_EQ(error, "");
        }
        // A refusal is the program's own words, not the toolkit's diagnostics or a crash.
        for (const char* foreign : {"qt.qpa", "QXcb", "Aborted", "core dumped", "plugin"}) {
            EXPECT_EQ(error.find(foreign), std::string::npos) << foreign << " in:\n" << error;
        }
    }
}

} // namespace
} // namespace nuvra::test
