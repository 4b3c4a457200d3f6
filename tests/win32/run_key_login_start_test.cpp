#include "platform/services/platform_error.h"
#include "platform/win32/run_key_login_start.h"
#include "platform/win32/wide_text.h"
#include "private_wine_session.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace nuvra::win32 {
namespace {

// The Run value and Task Manager's mark in the private prefix's registry; every test starts
// without them and leaves none behind.
class RunKeyLoginStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::inPrivateWineSession())
            GTEST_SKIP() << test::NoPrivateWineSessionReason;
        removeValues();
    }
    void TearDown() override {
        if (test::inPrivateWineSession())
            removeValues();
    }

    static void removeValues() {
        for (const wchar_t* key : {RunKeyPath, StartupApprovedRunKeyPath}) {
            const LSTATUS status = RegDeleteKeyValueW(HKEY_CURRENT_USER, key, RunValueName);
            ASSERT_TRUE(status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND) << status;
        }
    }

    // The Run value as regedit shows it; nothing when there is none.
    static std::optional<std::wstring> runValue(DWORD* type = nullptr) {
        wchar_t data[512] = {};
        DWORD size = sizeof data;
        DWORD found = REG_NONE;
        if (RegGetValueW(HKEY_CURRENT_USER, RunKeyPath, RunValueName, RRF_RT_ANY | RRF_NOEXPAND,
                         &found, data, &size) != ERROR_SUCCESS)
            return std::nullopt;
        if (type)
            *type = found;
        return std::wstring(data);
    }

    static void setRaw(const wchar_t* key, DWORD type, const void* data, DWORD size) {
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key, RunValueName, type, data, size),
                  ERROR_SUCCESS);
    }
};

// What Explorer runs at logon: the program's quoted full path and the option, as text.
TEST_F(RunKeyLoginStartTest, TheRunValueIsWrittenReadBackAndRemoved) {
    RunKeyLoginStart loginStart(L"C:\\Program Files\\Nuvra\\nuvra.exe");
    EXPECT_FALSE(loginStart.enabled());

    loginStart.enable();
    DWORD type = REG_NONE;
    EXPECT_EQ(runValue(&type), L"\"C:\\Program Files\\Nuvra\\nuvra.exe\" --autostart");
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_TRUE(loginStart.enabled());

    loginStart.disable();
    EXPECT_EQ(runValue(), std::nullopt);
    EXPECT_FALSE(loginStart.enabled());
    EXPECT_NO_THROW(loginStart.disable()) << "nothing to remove is not an error";
}

TEST_F(RunKeyLoginStartTest, WithoutAPathItStartsThisVeryProgram) {
    wchar_t self[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    RunKeyLoginStart().enable();
    EXPECT_EQ(runValue(), L"\"" + std::wstring(self) + L"\" --autostart");
}

// Task Manager's Startup tab switches the value off with a mark beside it, its first byte odd;
// enabling takes the mark away. A value Explorer would not run is not enabled either.
TEST_F(RunKeyLoginStartTest, WhatExplorerWouldNotRunIsNotEnabled) {
    RunKeyLoginStart loginStart(L"C:\\Nuvra\\nuvra.exe");
    loginStart.enable();
    const BYTE switchedOff[12] = {0x03};
    const BYTE switchedOn[12] = {0x02};
    setRaw(StartupApprovedRunKeyPath, REG_BINARY, switchedOn, sizeof switchedOn);
    EXPECT_TRUE(loginStart.enabled());
    setRaw(StartupApprovedRunKeyPath, REG_BINARY, switchedOff, sizeof switchedOff);
    EXPECT_FALSE(loginStart.enabled());
    loginStart.enable();
    EXPECT_TRUE(loginStart.enabled());
    EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, StartupApprovedRunKeyPath, RunValueName, RRF_RT_ANY,
                           nullptr, nullptr, nullptr),
              ERROR_FILE_NOT_FOUND);

    const DWORD number = 1;
    setRaw(RunKeyPath, REG_DWORD, &number, sizeof number);
    EXPECT_FALSE(loginStart.enabled());
    const wchar_t empty[] = L"";
    setRaw(RunKeyPath, REG_SZ, empty, sizeof empty);
    EXPECT_FALSE(loginStart.enabled());
    loginStart.enable();
    EXPECT_EQ(runValue(), L"\"C:\\Nuvra\\nuvra.exe\" --autostart");
}

} // namespace
} // namespace nuvra::win32
