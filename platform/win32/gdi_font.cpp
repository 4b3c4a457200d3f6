#include "gdi_font.h"

#include "wide_text.h"
#include "win32_error.h"

#include <cmath>

namespace nuvra::win32 {

namespace {

// MS Sans Serif is a bitmap font with a few fixed sizes that turn blocky when scaled;
// Microsoft Sans Serif is its outline twin with the same metrics.
std::wstring faceFor(const std::string& family) {
    if (family == "MS Sans Serif")
        return L"Microsoft Sans Serif";
    return toWide(family);
}

} // namespace

GdiFont::GdiFont(const FontDesign& design, UINT dpi) {
    // A negative height asks for the character height, which is what a point size measures.
    const int height = -static_cast<int>(std::lround(design.pointSize * dpi / 72.0));
    const std::wstring face = faceFor(design.family);
    m_font = CreateFontW(height, 0, 0, 0, design.weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                         DEFAULT_PITCH | FF_SWISS, face.c_str());
    if (!m_font)
        throw lastFailure("cannot create the font " + design.family);
}

GdiFont::~GdiFont() {
    DeleteObject(m_font);
}

} // namespace nuvra::win32
