#pragma once

#include <functional>
#include <string>

namespace nuvra {

// An event handler of the window, with the name used when its failure is reported.
struct Handler {
    std::string name;
    std::function<void()> run;
};

} // namespace nuvra
