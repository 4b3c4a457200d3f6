#pragma once

// A stream buffer that writes the program's UTF-8 text to a Windows console with WriteConsoleW,
// so that accented letters show whatever code page the console has. A character split across
// two writes is held back until it is whole. Text goes out at each line end and each flush.

#include <windows.h>

#include <streambuf>
#include <string>

namespace nuvra::win32 {

class ConsoleStreamBuffer final : public std::streambuf {
public:
    explicit ConsoleStreamBuffer(HANDLE console) : m_console(console) {}

protected:
    int_type overflow(int_type character) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    bool writeWholeCharacters();

    HANDLE m_console;
    std::string m_pending;
};

// How much of `text` is whole UTF-8 characters: all of it but an incomplete sequence at its end.
std::size_t wholeCharactersLength(const std::string& text);

} // namespace nuvra::win32
