#pragma once
// The launcher's four command-line options, read once at start.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Raised by an accessor of options that were never read from a command
// line; names the unit and the line of the failed assertion.
class AssertionFailed : public std::logic_error {
 public:
  AssertionFailed(const char* unitName, int lineNumber);

  std::string Message() const { return "Assertion failure"; }
  std::string UnitName() const { return unitName_; }
  int LineNumber() const { return lineNumber_; }

 private:
  std::string unitName_;
  int lineNumber_;
};

// Option values exactly as given (UTF-8), empty when the option is absent.
class LaunchOptions {
 public:
  // Options not read from any command line: every accessor fails its
  // assertion.
  LaunchOptions() = default;
  // From the program's command line (Windows), as the UTF-8 line below.
  // Defined with the Windows units, in LaunchOptionsCommandLine.cpp: the
  // conversion to UTF-8 asks the platform.
  static LaunchOptions FromCommandLine(const wchar_t* commandLine);
  // From a whole command line (UTF-8), split by SplitCommandLine; the first
  // argument, the program's path, is no option.
  static LaunchOptions FromCommandLine(std::string_view commandLine);
  // From arguments already split, without the program's own path.
  static LaunchOptions FromArguments(const std::vector<std::string>& arguments);

  const std::string& Lang() const;
  const std::string& MapX() const;
  const std::string& Name() const;
  const std::string& AtlasDir() const;

 private:
  void AssertRead(int lineNumber) const;

  bool read_ = false;
  std::string name_;
  std::string mapX_;
  std::string atlasDir_;
  std::string lang_;
};
