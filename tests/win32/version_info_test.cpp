// The version block of the program file read back the way Explorer's Properties page reads it,
// through GetFileVersionInfoW and VerQueryValueW, compared with the project's version and
// description that the build passes in.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each byte becomes one wide character with the same value, which gives the same text only for
// ASCII input.
std::wstring widen(const std::string& ascii) {
    return {ascii.begin(), ascii.end()};
}

class ProgramVersionInfo : public ::testing::Test {
protected:
    void SetUp() override {
        // NUVRA_PROGRAM names the file whose version block is read.
        const std::wstring path = widen(NUVRA_PROGRAM);
        // GetFileVersionInfoSizeW sets this output, but nothing here uses it.
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
        ASSERT_NE(size, 0u) << "GetFileVersionInfoSizeW(" << NUVRA_PROGRAM << ") failed, error "
                            << GetLastError();
        // The whole block is kept for the length of the test, because VerQueryValueW returns
        // pointers into it that stay valid only while m_block is not resized.
        m_block.resize(size);
        ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, m_block.data()))
            << "GetFileVersionInfoW failed, error " << GetLastError();
    }

    // The value at a VerQueryValueW path, or nothing when the block has none.
    std::pair<const void*, UINT> query(const std::wstring& subBlock) {
        void* value = nullptr;
        UINT length = 0;
        // A path the block lacks gives a null pointer and length 0.
        if (!VerQueryValueW(m_block.data(), subBlock.c_str(), &value, &length))
            return {nullptr, 0};
        return {value, length};
    }

private:
    std::vector<unsigned char> m_block;
};

TEST_F(ProgramVersionInfo, NumbersAreTheProjectVersion) {
    // The root path gives the fixed-size VS_FIXEDFILEINFO.
    const auto [value, length] = query(L"\\");
    ASSERT_NE(value, nullptr);
    ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // MAKELONG takes the low word first, so version 1.4.2 gives 0x00010004 in the high DWORD and
    // 0x00020000 in the low DWORD, with the fourth number 0.
    const DWORD high = MAKELONG(NUVRA_VERSION_MINOR, NUVRA_VERSION_MAJOR);
    const DWORD low = MAKELONG(0, NUVRA_VERSION_PATCH);
    EXPECT_EQ(fixed->dwFileVersionMS, high);
    EXPECT_EQ(fixed->dwFileVersionLS, low);
    EXPECT_EQ(fixed->dwProductVersionMS, high);
    EXPECT_EQ(fixed->dwProductVersionLS, low);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

TEST_F(ProgramVersionInfo, TextsAreItalianAndNameTheProgram) {
    // Pairs of WORDs, language then code page; the length is in bytes, so one pair needs 4.
    const auto [value, length] = query(L"\\VarFileInfo\\Translation");
    ASSERT_NE(value, nullptr);
    ASSERT_GE(length, 2 * sizeof(WORD));
    const auto* translation = static_cast<const WORD*>(value);
    EXPECT_EQ(translation[0], 0x0410) << "language";
    EXPECT_EQ(translation[1], 1200) << "code page";

    const std::pair<std::string, std::string> expected[] = {
        {"CompanyName", "Nuvra"},
        {"ProductName", "Nuvra"},
        {"FileDescription", NUVRA_DESCRIPTION},
        {"FileVersion", NUVRA_VERSION},
        {"ProductVersion", NUVRA_VERSION},
        {"OriginalFilename", "nuvra.exe"},
    };
    for (const auto& [name, text] : expected) {
        // The StringFileInfo key is the language and code page above written as eight hex digits:
        // 0410, then 04B0, which is 1200.
        const auto [string, chars] = query(L"\\StringFileInfo\\041004B0\\" + widen(name));
        ASSERT_NE(string, nullptr) << "no " << name;
        EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(string)), widen(text)) << name;
    }
    const auto [copyright, chars] = query(L"\\StringFileInfo\\041004B0\\LegalCopyright");
    ASSERT_NE(copyright, nullptr);
    // Only checks that LegalCopyright exists and is longer than one character, not what it says.
    EXPECT_GT(chars, 1u) << "LegalCopyright is empty";
}

} // namespace
