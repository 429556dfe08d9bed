#pragma once
// The launcher's own split of a command line into arguments.
#include <string>
#include <string_view>
#include <vector>

// Blanks and control characters (up to U+0020) separate arguments; double
// quotes enclose blanks and are removed; nothing else is special, so a
// backslash before a quote is an ordinary character and
// /AtlasDir="D:\Atlas Data\" ends where the user sees it end. An unclosed
// quote runs to the end of the line. The first argument is the program's
// path. Works on UTF-8 bytes: every byte of a multi-byte character is above
// the blank.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);
