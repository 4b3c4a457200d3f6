#pragma once

// A broken promise stops the fuzzer with the input that broke it, like a crash would.

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace nuvra::fuzz {

inline void check(bool promise, const char* what, std::string_view input) {
    if (promise)
        return;
    std::fprintf(stderr, "broken promise: %s\ninput: \"%.*s\"\n", what,
                 static_cast<int>(input.size()), input.data());
    std::abort();
}

inline std::string_view asText(const unsigned char* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

} // namespace nuvra::fuzz
