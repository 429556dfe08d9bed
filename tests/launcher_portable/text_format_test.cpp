// Filling the placeholders of a text, also on input no user gives: under
// AddressSanitizer and UndefinedBehaviorSanitizer a read past a string fails
// the run.
#include "portable/TextFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(FormatText, SubstitutesTextArgumentsSafely) {
  struct Case {
    std::wstring format;
    std::vector<std::wstring> args;
    std::wstring expected;
  };
  const std::wstring longArgument(10000, L'9');
  // Arguments fill the placeholders from left to right. A placeholder without an argument becomes
  // empty, and a surplus argument is ignored. Inserted text is not scanned again, so an argument
  // of %s%n%d appears as it is. Only %s and %% are special: %d, %n and %x stay and use up no
  // argument.
  const Case cases[] = {
      {L"MapX %s або вище.", {L"4.0"}, L"MapX 4.0 або вище."},
      {L"%s", {L"Атлас"}, L"Атлас"},
      {L"a %s b %s c", {L"1", L"2"}, L"a 1 b 2 c"},
      {L"missing %s and %s", {L"1"}, L"missing 1 and "},
      {L"no argument %s", {}, L"no argument "},
      {L"surplus", {L"1"}, L"surplus"},
      {L"argument not re-read %s", {L"%s%n%d"}, L"argument not re-read %s%n%d"},
      {L"100%% %s", {L"x"}, L"100% x"},
      {L"%d %n %x %", {L"x"}, L"%d %n %x %"},
      {L"long %s!", {longArgument}, L"long " + longArgument + L"!"},
  };
  // Cutting wide characters down to char garbles the Cyrillic formats, but only in the message;
  // the comparison uses the wide strings.
  for (const Case& c : cases)
    EXPECT_EQ(FormatText(c.format, c.args), c.expected) << std::string(c.format.begin(), c.format.end());
}

TEST(FormatText, NeverReadsPastItsFormat) {
  const std::wstring huge(1 << 20, L'%');
  struct Case {
    std::wstring format;
    std::vector<std::wstring> args;
    std::wstring expected;
  };
  // With no arguments %s% loses its placeholder and keeps the final sign, so running out of
  // arguments does not stop the scan.
  const Case cases[] = {
      {L"%", {L"x"}, L"%"},
      {L"%%%", {L"x"}, L"%%"},
      {L"%%%s", {L"x"}, L"%x"},
      {L"%s%", {}, L"%"},
      {huge, {}, std::wstring(1 << 19, L'%')},
      {std::wstring(L"%\0s", 3), {L"x"}, std::wstring(L"%\0s", 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatText(c.format, c.args), c.expected) << c.format.size();
}

}  // namespace
