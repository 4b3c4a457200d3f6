// What /proc says of a process, whatever it says: a stat line read names a real process number
// and a name taken whole from between its parentheses, and a program's name is one line of
// valid UTF-8 without control characters.

#include "core/proc_files.h"
#include "core/utf8.h"
#include "fuzz_check.h"

#include <string>

using namespace nuvra;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string_view input = fuzz::asText(data, size);
    if (const auto stat = readProcessStat(input)) {
        fuzz::check(stat->pid > 0, "a process number from 1", input);
        fuzz::check(input.find("(" + stat->comm + ")") != std::string_view::npos,
                    "the name as it stands between the parentheses", input);
        fuzz::check(input.find(')', input.find("(" + stat->comm + ")") + stat->comm.size() + 2) ==
                        std::string_view::npos,
                    "the name runs to the last parenthesis", input);
    }
    readRealUid(input);
    // The first NUL parts the kernel's name from the arguments.
    const std::size_t nul = input.find('\0');
    const std::string_view comm = input.substr(0, nul);
    const std::string_view cmdline = nul == std::string_view::npos ? "" : input.substr(nul + 1);
    const std::string name = programName(comm, cmdline);
    for (std::size_t pos = 0; pos < name.size();) {
        char32_t c = 0;
        const std::size_t length = decodeUtf8(name, pos, c);
        fuzz::check(length != 0, "valid UTF-8", input);
        fuzz::check(c >= 0x20 && !(c >= 0x7F && c <= 0x9F), "no control character", input);
        pos += length;
    }
    return 0;
}
