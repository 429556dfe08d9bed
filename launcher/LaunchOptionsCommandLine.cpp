// The options from the platform's command line.
#include "TextConversion.h"
#include "portable/LaunchOptions.h"

LaunchOptions LaunchOptions::FromCommandLine(const wchar_t* commandLine) {
  return FromCommandLine(std::string_view(Utf8FromWide(commandLine)));
}
