#include "platform/win32/console_stream_buffer.h"
#include "platform/win32/wide_text.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace nuvra::win32 {
namespace {

// The probe sits beside this test program.
std::wstring probePath() {
    std::wstring path(MAX_PATH, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
    return path.substr(0, path.find_last_of(L"\\/") + 1) + L"console_streams_probe.exe";
}

// Where one of the probe's streams goes, and what arrived there.
class StreamCapture {
public:
    virtual ~StreamCapture() = default;
    // The handle the probe inherits.
    virtual HANDLE target() const = 0;
    // Called once the probe has ended.
    virtual std::string collected() = 0;
};

class PipeCapture : public StreamCapture {
public:
    PipeCapture() {
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        CreatePipe(&m_read, &m_write, &inherited, 0);
        SetHandleInformation(m_read, HANDLE_FLAG_INHERIT, 0);
    }
    ~PipeCapture() override {
        CloseHandle(m_read);
        if (m_write)
            CloseHandle(m_write);
    }
    HANDLE target() const override { return m_write; }
    std::string collected() override {
        // Only the probe's copy of the write end may be left, so that reading ends with it.
        CloseHandle(m_write);
        m_write = nullptr;
        std::string text;
        char buffer[256];
        DWORD got = 0;
        while (ReadFile(m_read, buffer, sizeof buffer, &got, nullptr) && got > 0)
            text.append(buffer, got);
        return text;
    }

private:
    HANDLE m_read = nullptr;
    HANDLE m_write = nullptr;
};

class FileCapture : public StreamCapture {
public:
    explicit FileCapture(const wchar_t* name) {
        wchar_t folder[MAX_PATH];
        GetTempPathW(MAX_PATH, folder);
        m_path = std::wstring(folder) + name;
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        m_file = CreateFileW(m_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    ~FileCapture() override {
        CloseHandle(m_file);
        DeleteFileW(m_path.c_str());
    }
    HANDLE target() const override { return m_file; }
    std::string collected() override {
        HANDLE file = CreateFileW(m_path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        std::string text(4096, '\0');
        DWORD got = 0;
        ReadFile(file, text.data(), static_cast<DWORD>(text.size()), &got, nullptr);
        CloseHandle(file);
        text.resize(got);
        return text;
    }

private:
    std::wstring m_path;
    HANDLE m_file = INVALID_HANDLE_VALUE;
};

// A stream the probe is given no handle for, as when started from a console by typing its name.
class NoCapture : public StreamCapture {
public:
    HANDLE target() const override { return nullptr; }
    std::string collected() override { return {}; }
};

// A console of this test's own while it lives, standing for the one the program is started from.
class OwnConsole {
public:
    OwnConsole()
        : m_output(GetStdHandle(STD_OUTPUT_HANDLE)), m_errors(GetStdHandle(STD_ERROR_HANDLE)),
          m_input(GetStdHandle(STD_INPUT_HANDLE)) {
        FreeConsole();
        m_made = AllocConsole();
    }
    ~OwnConsole() {
        FreeConsole();
        // AllocConsole points the standard handles at the console; the test's own output still
        // goes where it went.
        SetStdHandle(STD_OUTPUT_HANDLE, m_output);
        SetStdHandle(STD_ERROR_HANDLE, m_errors);
        SetStdHandle(STD_INPUT_HANDLE, m_input);
    }
    OwnConsole(const OwnConsole&) = delete;
    OwnConsole& operator=(const OwnConsole&) = delete;

    bool made() const { return m_made; }

    // Everything written on the console's screen, one line of text per row, blanks trimmed.
    std::string screen() const {
        HANDLE console =
            CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        CONSOLE_SCREEN_BUFFER_INFO info{};
        GetConsoleScreenBufferInfo(console, &info);
        std::string text;
        for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
            std::wstring line(static_cast<std::size_t>(info.dwSize.X), L' ');
            DWORD got = 0;
            ReadConsoleOutputCharacterW(console, line.data(), static_cast<DWORD>(line.size()),
                                        COORD{0, row}, &got);
            line.resize(got);
            line.erase(line.find_last_not_of(L' ') + 1);
            text += toUtf8(line) + "\n";
        }
        CloseHandle(console);
        return text;
    }

private:
    HANDLE m_output, m_errors, m_input;
    bool m_made = false;
};

// Runs the probe with its output and errors going to the captures; returns its exit code.
DWORD runProbe(StreamCapture& output, StreamCapture& errors) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = output.target();
    startup.hStdError = errors.target();
    PROCESS_INFORMATION process{};
    std::wstring commandLine = L"\"" + probePath() + L"\"";
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process)) {
        ADD_FAILURE() << "cannot start " << toUtf8(commandLine) << ": error " << GetLastError();
        return ~0u;
    }
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 30000), WAIT_OBJECT_0);
    DWORD code = ~0u;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return code;
}

constexpr const char* OutputLine = "Nuvra 2.1 sull'uscita, è così";
constexpr const char* ErrorLine = "nuvra: sugli errori";

// Under the tests, under Wine and behind a pipe, the streams already lead somewhere, and the
// program must leave them there even when it was started from a console.
TEST(ConnectStandardStreamsTest, StreamsThatAlreadyLeadSomewhereStayThere) {
    const OwnConsole console;
    ASSERT_TRUE(console.made());
    struct Case {
        const char* name;
        bool pipes;
    };
    for (const Case c : {Case{"pipes", true}, Case{"files", false}}) {
        SCOPED_TRACE(c.name);
        PipeCapture outputPipe, errorPipe;
        FileCapture outputFile(L"nuvra-probe-output.txt"), errorFile(L"nuvra-probe-errors.txt");
        StreamCapture& output = c.pipes ? static_cast<StreamCapture&>(outputPipe) : outputFile;
        StreamCapture& errors = c.pipes ? static_cast<StreamCapture&>(errorPipe) : errorFile;

        EXPECT_EQ(runProbe(output, errors), 0u);
        // Text mode: the C library writes Windows' line ends.
        EXPECT_EQ(output.collected(), std::string(OutputLine) + "\r\n");
        EXPECT_EQ(errors.collected(), std::string(ErrorLine) + "\r\n");
    }
    EXPECT_EQ(console.screen().find("Nuvra"), std::string::npos) << console.screen();
}

// nuvra.exe --help typed in a console.
TEST(ConnectStandardStreamsTest, StreamsThatLeadNowhereGoToTheConsoleItWasStartedFrom) {
    const OwnConsole console;
    ASSERT_TRUE(console.made());
    PipeCapture outputPipe;
    NoCapture nothing;

    EXPECT_EQ(runProbe(nothing, nothing), 0u);
    EXPECT_NE(console.screen().find(std::string(OutputLine) + "\n" + ErrorLine + "\n"),
              std::string::npos)
        << console.screen();

    // Only the stream that leads nowhere is taken over.
    EXPECT_EQ(runProbe(outputPipe, nothing), 0u);
    EXPECT_EQ(outputPipe.collected(), std::string(OutputLine) + "\r\n");
    EXPECT_NE(console.screen().find(std::string(ErrorLine) + "\n" + ErrorLine + "\n"),
              std::string::npos)
        << console.screen();
}

// The console is written one flush at a time, and a flush may come in the middle of a character.
TEST(ConsoleStreamBufferTest, ACharacterCutAtTheEndWaitsForTheRest) {
    struct Case {
        std::string text;
        std::size_t whole;
    };
    const Case cases[] = {
        {"", 0},
        {"ora", 3},
        {"è", 2},
        {"\xC3", 0},
        {"ok \xE2\x8F", 3},
        {"\xE2\x8F\xB0", 3},
        {"\xF0\x9F\x95", 0},
        {"\xF0\x9F\x95\x92!", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(wholeCharactersLength(c.text), c.whole);
    }
}

} // namespace
} // namespace nuvra::win32
