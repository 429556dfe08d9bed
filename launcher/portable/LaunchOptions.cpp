// The option scan over a command line in UTF-8; LaunchOptionsCommandLine.cpp
// takes it from the platform's command line.
#include "portable/LaunchOptions.h"

#include "portable/CommandLine.h"

#include <algorithm>
#include <string_view>

namespace {

// The unit and the line of each accessor's assertion, as the launcher's
// error reports have always named them, wherever the code now lies.
constexpr char UnitName[] = "uParams";
constexpr int LangAssertionLine = 57;
constexpr int MapXAssertionLine = 63;
constexpr int NameAssertionLine = 69;
constexpr int AtlasDirAssertionLine = 75;

bool SameAsciiText(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return std::ranges::equal(a, b, [&](char x, char y) { return lower(x) == lower(y); });
}

// The value after the first "=" of the first argument named `name`.
std::string OptionValue(const std::vector<std::string>& arguments, std::string_view name) {
  for (const std::string& argument : arguments) {
    const size_t equals = argument.find('=');
    if (equals != std::string::npos && SameAsciiText(std::string_view(argument).substr(0, equals), name))
      return argument.substr(equals + 1);
  }
  return {};
}

}  // namespace

AssertionFailed::AssertionFailed(const char* unitName, int lineNumber)
    : std::logic_error("Assertion failure (" + std::string(unitName) + ", line " + std::to_string(lineNumber) + ")"),
      unitName_(unitName),
      lineNumber_(lineNumber) {}

LaunchOptions LaunchOptions::FromCommandLine(std::string_view commandLine) {
  std::vector<std::string> arguments = SplitCommandLine(commandLine);
  // The first is the program's own path.
  if (!arguments.empty()) arguments.erase(arguments.begin());
  return FromArguments(arguments);
}

LaunchOptions LaunchOptions::FromArguments(const std::vector<std::string>& arguments) {
  LaunchOptions options;
  options.read_ = true;
  options.mapX_ = OptionValue(arguments, "/MapX");
  options.name_ = OptionValue(arguments, "/Name");
  options.atlasDir_ = OptionValue(arguments, "/AtlasDir");
  options.lang_ = OptionValue(arguments, "/Lang");
  return options;
}

void LaunchOptions::AssertRead(int lineNumber) const {
  if (!read_) throw AssertionFailed(UnitName, lineNumber);
}

const std::string& LaunchOptions::Lang() const {
  AssertRead(LangAssertionLine);
  return lang_;
}

const std::string& LaunchOptions::MapX() const {
  AssertRead(MapXAssertionLine);
  return mapX_;
}

const std::string& LaunchOptions::Name() const {
  AssertRead(NameAssertionLine);
  return name_;
}

const std::string& LaunchOptions::AtlasDir() const {
  AssertRead(AtlasDirAssertionLine);
  return atlasDir_;
}
