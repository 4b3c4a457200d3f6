/*
 * Tests the registry-backed settings store against HKEY_CURRENT_USER of the private Wine prefix.
 * The tests check that values land as REG_SZ text under Software\Vantor\Hands, that a value of
 * another type makes a read fail with an error naming the key and the type, and that text without
 * its terminating NUL still reads whole. The fixture deletes the Software\Vantor tree before and
 * after each test, and skips outside the private session. RegistryBinding adapts the fixture to
 * the shared SettingsStoreContract suite: it makes stores, empties and inspects the key, and
 * stages read and write refusals with KeyAccessGuard.
 */
#include "platform/services/platform_error.h"
#include "platform/win32/registry_settings_store.h"
#include "platform/win32/wide_text.h"
#include "private_wine_session.h"
#include "settings_store_contract.h"

#include <windows.h>

#include <sddl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace nuvra::win32 {
namespace {

// The keys the program itself uses, in the private prefix's registry; every test starts without
// them and leaves none behind.
class RegistrySettingsStoreTest : public ::testing::Test {
protected:
    // The skip comes before removeApp, so outside the private session no registry key is ever
    // deleted.
    void SetUp() override {
        if (!test::inPrivateWineSession())
            GTEST_SKIP() << test::NoPrivateWineSessionReason;
        // Starting from a missing tree means leftovers from an earlier, failed run cannot satisfy
        // a test's expectations.
        removeApp();
    }
    void TearDown() override {
        // TearDown also runs after GTEST_SKIP, so it checks the session again before deleting
        // anything.
        if (test::inPrivateWineSession())
            removeApp();
    }

    static void removeApp() {
        // RegDeleteTreeW removes the key with all its subkeys and values; ERROR_FILE_NOT_FOUND is
        // accepted because the tree is usually absent already, for example at SetUp in a fresh
        // prefix.
        const LSTATUS status = RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Vantor");
        ASSERT_TRUE(status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND) << status;
    }

    // Writes a value of any type and byte size directly, past the store, so a test can plant data
    // the store itself would never write; RegSetKeyValueW creates the Hands subkey if needed.
    static void setRaw(const wchar_t* name, DWORD type, const void* data, DWORD size) {
        ASSERT_EQ(
            RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Vantor\\Hands", name, type, data, size),
            ERROR_SUCCESS);
    }

    RegistrySettingsStore m_store;
};

// What regedit shows: the three colours as text values of HKCU\Software\Vantor\Hands.
TEST_F(RegistrySettingsStoreTest, ValuesLandAsTextUnderTheApplicationsSectionKey) {
    // The leading spaces are part of the value: the check below expects " 12" back exactly.
    m_store.writeSetting("Vantor", "Hands", "Hcolor", " 12");
    m_store.writeSetting("Vantor", "Hands", "Mcolor", " 0");
    m_store.writeSetting("Vantor", "Hands", "Scolor", "-1");
    for (const auto& [name, expected] :
         {std::pair{L"Hcolor", L" 12"}, std::pair{L"Mcolor", L" 0"}, std::pair{L"Scolor", L"-1"}}) {
        SCOPED_TRACE(toUtf8(name));
        DWORD type = REG_NONE;
        wchar_t data[16] = {};
        // RegGetValueW takes the size in bytes: 16 wide characters are 32 bytes, room enough for "
        // 12" and its NUL.
        DWORD size = sizeof data;
        // RRF_RT_ANY accepts every type, so a wrong type is reported by the type check below and
        // not as a failed call.
        ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, L"Software\\Vantor\\Hands", name, RRF_RT_ANY,
                               &type, data, &size),
                  ERROR_SUCCESS);
        EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
        EXPECT_EQ(std::wstring(data), expected);
        // For " 12": (3 + 1) * 2 = 8 bytes, so a value stored with extra NULs or without its
        // terminator fails here.
        EXPECT_EQ(size, (std::wstring(expected).size() + 1) * sizeof(wchar_t))
            << "one terminating NUL, nothing more";
    }
}

// A later write of text must also replace the planted value, type included, because the read after
// it would throw on the old type.
TEST_F(RegistrySettingsStoreTest, AValueThatIsNotTextIsAnErrorNamingTheKey) {
    const DWORD number = 12;
    const BYTE bytes[] = {0x20, 0x31, 0x32};
    // REG_EXPAND_SZ is text too, but the expected error still calls it not text (REG_SZ).
    const wchar_t expandable[] = L" 12";
    struct Case {
        const char* name;
        DWORD type;
        const void* data;
        DWORD size;
        const char* typeName;
    };
    const Case cases[] = {
        {"number", REG_DWORD, &number, sizeof number, "REG_DWORD"},
        {"bytes", REG_BINARY, bytes, sizeof bytes, "REG_BINARY"},
        {"expandable text", REG_EXPAND_SZ, expandable, sizeof expandable, "REG_EXPAND_SZ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case plants its own type over whatever text the previous case left.
        setRaw(L"Hcolor", c.type, c.data, c.size);
        try {
            m_store.readSetting("Vantor", "Hands", "Hcolor");
            // Reached only when readSetting returned instead of throwing.
            ADD_FAILURE() << "no error";
        } catch (const PlatformError& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string("cannot read the value Hcolor of the registry key "
                                  "HKEY_CURRENT_USER\\Software\\Vantor\\Hands: it holds ") +
                          c.typeName + " data, not text (REG_SZ)");
        }
        // Writing replaces it with text.
        m_store.writeSetting("Vantor", "Hands", "Hcolor", " 4");
        EXPECT_EQ(m_store.readSetting("Vantor", "Hands", "Hcolor"), " 4");
    }
}

// Gives the section key the access rights an SDDL text lists, for Everyone, while it lives; the
// owner may always change them back.
class KeyAccessGuard {
public:
    explicit KeyAccessGuard(const wchar_t* rights) { apply(rights); }
    // Restoring KA for Everyone (WD), inherited by subkeys and values through OICI, lets
    // TearDown's RegDeleteTreeW remove the tree afterwards.
    ~KeyAccessGuard() { apply(L"D:(A;OICI;KA;;;WD)"); }
    KeyAccessGuard(const KeyAccessGuard&) = delete;
    KeyAccessGuard& operator=(const KeyAccessGuard&) = delete;

private:
    // The SDDL text is converted to a security descriptor, the key is opened with WRITE_DAC alone,
    // and only the DACL is replaced.
    static void apply(const wchar_t* rights) {
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(rights, SDDL_REVISION_1,
                                                                         &descriptor, nullptr));
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Vantor\\Hands", 0, WRITE_DAC, &key),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor), ERROR_SUCCESS);
        RegCloseKey(key);
        // The descriptor comes from the conversion call and is freed with LocalFree once the key
        // is closed.
        LocalFree(descriptor);
    }
};

// Two wide characters and no NUL make 4 bytes of REG_SZ data; the store must return both, " 9".
TEST_F(RegistrySettingsStoreTest, ATextWithoutItsTerminatingNulReadsWhole) {
    const wchar_t unterminated[] = {L' ', L'9'};
    setRaw(L"Scolor", REG_SZ, unterminated, sizeof unterminated);
    EXPECT_EQ(m_store.readSetting("Vantor", "Hands", "Scolor"), " 9");
}

// The program's key in the private prefix's registry.
class RegistryBinding : public RegistrySettingsStoreTest {
public:
    using Failure = test::StagedFailure<RegistryBinding>;

    std::unique_ptr<SettingsStore> newStore() const {
        return std::make_unique<RegistrySettingsStore>();
    }
    void emptyPlace() { removeApp(); }
    // Succeeds only when Software\Vantor itself is gone, so an empty key left behind still counts
    // as holding something.
    testing::AssertionResult holdsNothing() const {
        HKEY key = nullptr;
        const LSTATUS status =
            RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Vantor", 0, KEY_READ, &key);
        if (status == ERROR_FILE_NOT_FOUND)
            return testing::AssertionSuccess();
        // The key is closed only when the open succeeded and yielded a handle.
        if (key)
            RegCloseKey(key);
        return testing::AssertionFailure() << "HKEY_CURRENT_USER\\Software\\Vantor: " << status;
    }
    std::string place() const { return "HKEY_CURRENT_USER\\Software\\Vantor\\Hands"; }

    static std::vector<Failure> readFailures() {
        return {{"KeyWithoutReadAccess",
                 [](RegistryBinding&) { return deniedError("cannot read"); },
                 [](RegistryBinding&, const std::function<void()>& read) {
                     // The guard lives only for the lambda, so full access returns before the test
                     // goes on.
                     const KeyAccessGuard writeOnly(L"D:(A;OICI;KW;;;WD)");
                     read();
                     return true;
                 }}};
    }
    static std::vector<Failure> writeFailures() {
        return {{"KeyWithoutWriteAccess",
                 [](RegistryBinding&) { return deniedError("cannot save"); },
                 [](RegistryBinding&, const std::function<void()>& write) {
                     const KeyAccessGuard readOnly(L"D:(A;OICI;KR;;;WD)");
                     write();
                     return true;
                 }}};
    }

private:
    // The expected text ends at "error 5 (", leaving out the system's message text that follows
    // it.
    static std::string deniedError(const std::string& doing) {
        return doing + " the value Hcolor of the registry key "
                       "HKEY_CURRENT_USER\\Software\\Vantor\\Hands: error 5 (";
    }
};

} // namespace
} // namespace nuvra::win32

namespace nuvra::test {
// Runs the shared SettingsStoreContract typed tests with RegistryBinding as their type parameter.
INSTANTIATE_TYPED_TEST_SUITE_P(RegistrySettingsStore, SettingsStoreContract,
                               win32::RegistryBinding);
} // namespace nuvra::test
