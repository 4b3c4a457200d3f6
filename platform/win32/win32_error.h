#pragma once

#include "platform/services/platform_error.h"

#include <string>

namespace nuvra::win32 {

// Windows' own words for an error code, in the user's language, without the trailing newline.
std::string systemMessage(unsigned long error);

// A failed Windows call: `what` was being done, then the code and Windows' reason.
PlatformError failure(const std::string& what, unsigned long error);
// The same for the calling thread's last error.
PlatformError lastFailure(const std::string& what);

} // namespace nuvra::win32
