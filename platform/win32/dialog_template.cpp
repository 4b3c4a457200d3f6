#include "dialog_template.h"

namespace nuvra::win32 {

namespace {

constexpr std::size_t CountOffset = 4; // in words: after style and extended style
constexpr WORD PredefinedClass = 0xFFFF;

} // namespace

DialogTemplate::DialogTemplate(DWORD style, short width, short height, const std::wstring& fontName,
                               WORD pointSize) {
    dword(style | DS_SETFONT);
    dword(0); // extended style
    word(0);  // number of items, counted by add()
    word(0);  // x and y: DS_CENTER or the caller places the box
    word(0);
    word(static_cast<WORD>(width));
    word(static_cast<WORD>(height));
    word(0);   // no menu
    word(0);   // the predefined dialog class
    text(L""); // the title is set when the box opens
    word(pointSize);
    text(fontName);
}

void DialogTemplate::add(const DialogItem& item) {
    alignToDword();
    dword(item.style | WS_CHILD | WS_VISIBLE);
    dword(0); // extended style
    word(static_cast<WORD>(item.x));
    word(static_cast<WORD>(item.y));
    word(static_cast<WORD>(item.width));
    word(static_cast<WORD>(item.height));
    word(item.id);
    word(PredefinedClass);
    word(item.windowClass);
    text(item.text);
    word(0); // no creation data
    ++m_words[CountOffset];
}

const DLGTEMPLATE* DialogTemplate::get() const {
    return reinterpret_cast<const DLGTEMPLATE*>(m_words.data());
}

void DialogTemplate::alignToDword() {
    if (m_words.size() % 2 != 0)
        word(0);
}

void DialogTemplate::word(WORD value) {
    m_words.push_back(value);
}

void DialogTemplate::dword(DWORD value) {
    word(LOWORD(value));
    word(HIWORD(value));
}

void DialogTemplate::text(const std::wstring& value) {
    m_words.insert(m_words.end(), value.begin(), value.end());
    word(0);
}

} // namespace nuvra::win32
