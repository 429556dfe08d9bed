/*
 * Cuts a line into arguments in one forward pass, toggling a quoted state at each double quote.
 */
#include "portable/CommandLine.h"

namespace {

// Without the cast, bytes above 0x7F would be negative where char is signed and would split UTF-8
// characters.
bool Separates(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
  std::vector<std::string> arguments;
  size_t i = 0;
  while (true) {
    while (i < commandLine.size() && Separates(commandLine[i])) ++i;
    // Trailing separators end here without adding an empty argument, whereas a bare pair of quotes
    // still yields one.
    if (i == commandLine.size()) return arguments;
    std::string argument;
    bool quoted = false;
    for (; i < commandLine.size() && (quoted || !Separates(commandLine[i])); ++i) {
      if (commandLine[i] == '"')
        quoted = !quoted;
      else
        argument += commandLine[i];
    }
    arguments.push_back(std::move(argument));
  }
}
