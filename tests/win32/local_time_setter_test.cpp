#include "core/italian_texts.h"
#include "core/set_time_flow.h"
#include "platform/win32/local_time_setter.h"
#include "platform/win32/win32_error.h"
#include "private_wine_session.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace nuvra::win32 {
namespace {

// Wine never sets the host's clock: it accepts a "change" of less than half a second and refuses
// any other with ERROR_PRIVILEGE_NOT_HELD, as Windows refuses an ordinary user. The time set here
// is always the current one, read just before; waiting until the current second is more than
// half gone makes it, with its milliseconds cut to 0 as the setter does, a change Wine refuses.
TEST(LocalTimeSetterTest, ARefusedChangeSaysToRunNuvraAsAdministrator) {
    if (!test::inPrivateWineSession())
        GTEST_SKIP() << test::NoPrivateWineSessionReason;
    SYSTEMTIME now{};
    for (GetLocalTime(&now); now.wMilliseconds < 600 || now.wMilliseconds >= 900;
         GetLocalTime(&now))
        Sleep(10);
    try {
        LocalTimeSetter().setSystemTime({now.wHour, now.wMinute, now.wSecond});
        ADD_FAILURE() << "the change was not refused";
    } catch (const SetTimeRefused& e) {
        EXPECT_EQ(text::refusedTime(e.what()),
                  "Impossibile impostare l'ora: serve avviare Nuvra come amministratore");
    }
}

TEST(LocalTimeSetterTest, OtherRefusalsGiveWindowsOwnWords) {
    EXPECT_EQ(setTimeRefusalReason(ERROR_PRIVILEGE_NOT_HELD), AdministratorNeededReason);
    EXPECT_EQ(setTimeRefusalReason(ERROR_NOT_ALL_ASSIGNED), AdministratorNeededReason);
    EXPECT_EQ(setTimeRefusalReason(ERROR_INVALID_PARAMETER),
              "il sistema ha rifiutato la richiesta: errore 87 (" +
                  systemMessage(ERROR_INVALID_PARAMETER) + ")");
}

} // namespace
} // namespace nuvra::win32
