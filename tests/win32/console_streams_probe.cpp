// Prints a line on each standard stream after connecting them as the program does at start-up.
// A GUI-subsystem executable, like the program.

#include "platform/platform.h"

#include <iostream>

int main() {
    nuvra::connectStandardStreams();
    std::cout << "Nuvra 2.1 sull'uscita, è così" << std::endl;
    std::cerr << "nuvra: sugli errori" << std::endl;
    return std::cout.good() && std::cerr.good() ? 0 : 1;
}
