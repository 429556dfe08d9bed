// The options from the platform's command line.
#include "LaunchOptions.h"
#include "TextConversion.h"

LaunchOptions LaunchOptions::FromCommandLine(const wchar_t* commandLine) {
  return FromCommandLine(std::string_view(Utf8FromWide(commandLine)));
}
