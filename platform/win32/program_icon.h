#pragma once

#include <windows.h>

namespace nuvra::win32 {

// The program's icon at `size` pixels, from the resource NUVRA built into the program with the
// picture. Shared, so never destroyed. Throws PlatformError when it cannot be loaded.
HICON loadProgramIcon(int size);

} // namespace nuvra::win32
