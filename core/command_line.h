#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nuvra {

// Splits a command line into the program and its arguments the way Windows programs read
// theirs, so that a line written for the original program means the same here:
//  - blanks (spaces and tabs) outside double quotes separate arguments;
//  - double quotes group what they enclose, blanks included, and are removed; a quoted part
//    may sit inside an argument (a"b c"d is one argument, ab cd), and "" is an empty argument;
//  - a backslash followed by a double quote gives a literal double quote;
//  - more generally, 2n backslashes before a double quote give n backslashes and the quote
//    groups, 2n+1 give n backslashes and a literal quote; backslashes anywhere else are kept
//    as they are, so C:\windows\rundll.exe stays whole.
// Nothing else is special: no variables, globbing or redirection. A blank line gives no words.
std::vector<std::string> splitCommandLine(std::string_view line);

} // namespace nuvra
