// The options from the platform's command line.
#include "CommandLine.h"
#include "LaunchOptions.h"
#include "TextConversion.h"

LaunchOptions LaunchOptions::FromCommandLine(const wchar_t* commandLine) {
  std::vector<std::string> arguments = SplitCommandLine(Utf8FromWide(commandLine));
  // The first is the program's own path.
  if (!arguments.empty()) arguments.erase(arguments.begin());
  return FromArguments(arguments);
}
