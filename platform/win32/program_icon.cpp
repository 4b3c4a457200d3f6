/*
 * Loads the icon resource NUVRA from the running module at the requested size, and throws
 * PlatformError when LoadImageW returns none.
 */
#include "program_icon.h"

#include "win32_error.h"

namespace nuvra::win32 {

HICON loadProgramIcon(int size) {
    const auto icon = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), L"NUVRA", IMAGE_ICON, size, size, LR_SHARED));
    if (!icon)
        throw lastFailure("cannot load the program's icon NUVRA");
    return icon;
}

} // namespace nuvra::win32
