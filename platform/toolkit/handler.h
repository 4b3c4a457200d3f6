#pragma once

#include <functional>
#include <string>

namespace nuvra {

// An event handler of the window, with the name used when its failure is reported.
struct Handler {
    std::string name;
    std::function<void()> run;
};

// The window's unload handler, which receives the toolkit's cancel flag.
struct UnloadHandler {
    std::string name;
    std::function<void(int& cancel)> run;
};

} // namespace nuvra
