#include "console_stream_buffer.h"

#include "core/utf8.h"
#include "wide_text.h"

#include <algorithm>

namespace nuvra::win32 {

std::size_t wholeCharactersLength(const std::string& text) {
    // The last character begins at most three bytes before the end.
    const std::size_t earliest = text.size() >= 4 ? text.size() - 4 : 0;
    for (std::size_t start = text.size(); start > earliest; --start) {
        const auto lead = static_cast<unsigned char>(text[start - 1]);
        if (isUtf8ContinuationByte(lead))
            continue;
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        return text.size() - (start - 1) < length ? start - 1 : text.size();
    }
    return text.size();
}

ConsoleStreamBuffer::int_type ConsoleStreamBuffer::overflow(int_type character) {
    if (traits_type::eq_int_type(character, traits_type::eof()))
        return traits_type::not_eof(character);
    m_pending.push_back(traits_type::to_char_type(character));
    if (character == '\n' && !writeWholeCharacters())
        return traits_type::eof();
    return character;
}

std::streamsize ConsoleStreamBuffer::xsputn(const char* text, std::streamsize count) {
    m_pending.append(text, static_cast<std::size_t>(count));
    if (std::find(text, text + count, '\n') != text + count && !writeWholeCharacters())
        return 0;
    return count;
}

int ConsoleStreamBuffer::sync() {
    return writeWholeCharacters() ? 0 : -1;
}

bool ConsoleStreamBuffer::writeWholeCharacters() {
    const std::size_t whole = wholeCharactersLength(m_pending);
    const std::wstring text = toWide(std::string_view(m_pending).substr(0, whole));
    m_pending.erase(0, whole);
    for (std::size_t done = 0; done < text.size();) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 8192));
        if (!WriteConsoleW(m_console, text.data() + done, chunk, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}

} // namespace nuvra::win32
