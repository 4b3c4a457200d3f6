#pragma once

// A dialog box template written in memory, in the layout DialogBoxIndirectParam reads: the
// DLGTEMPLATE header with its title and font, then one DLGITEMTEMPLATE per control, each on a
// DWORD boundary. Coordinates are dialog units.

#include <windows.h>

#include <string>
#include <vector>

namespace nuvra::win32 {

struct DialogItem {
    WORD windowClass; // the predefined class atom: 0x0080 button, 0x0081 edit, 0x0082 static
    DWORD style;
    short x, y, width, height;
    WORD id;
    std::wstring text;
};

class DialogTemplate {
public:
    // A box with a font, so that dialog units follow that font.
    DialogTemplate(DWORD style, short width, short height, const std::wstring& fontName,
                   WORD pointSize);

    void add(const DialogItem& item);
    const DLGTEMPLATE* get() const;

private:
    void alignToDword();
    void word(WORD value);
    void dword(DWORD value);
    void text(const std::wstring& value);

    std::vector<WORD> m_words;
};

} // namespace nuvra::win32
