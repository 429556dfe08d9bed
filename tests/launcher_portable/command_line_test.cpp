// The launcher's own split of a command line into arguments.
#include "portable/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Arguments = std::vector<std::string>;

// Blanks and control characters separate, double quotes enclose blanks and
// go, and nothing else is special: what a user writes in a shortcut.
TEST(CommandLineSplit, FollowsQuotesAndBlanksOnly) {
  struct Case {
    // Printed when the row fails, so it has to tell this row from the others.
    const char* what;
    std::string line;
    Arguments expected;
  };
  const Case cases[] = {
      {"empty", "", {}},
      {"blanks and control characters only", " \t\r\n\x01\x1F ", {}},
      {"program path only", "x.exe", {"x.exe"}},
      {"quoted program path with blanks",
       "\"C:\\Program Files\\x.exe\" /Lang=ENG",
       {"C:\\Program Files\\x.exe", "/Lang=ENG"}},
      {"quoted value ending in a backslash, then more options",
       "x /AtlasDir=\"D:\\Atlas Data\\\" /Lang=ENG",
       {"x", "/AtlasDir=D:\\Atlas Data\\", "/Lang=ENG"}},
      {"a quote in the middle of an argument", "x /Atlas\"Dir=D:\\A B\"\\C", {"x", "/AtlasDir=D:\\A B\\C"}},
      {"a whole argument quoted", "x \"/AtlasDir=D:\\A B\" /Name=N", {"x", "/AtlasDir=D:\\A B", "/Name=N"}},
      {"tabs separate", "x\t/Lang=ENG\t\t/Name=N\t", {"x", "/Lang=ENG", "/Name=N"}},
      {"control characters separate", "x\x01/Lang=ENG\x1F/Name=N\x7F", {"x", "/Lang=ENG", "/Name=N\x7F"}},
      {"a tab inside quotes stays", "x \"/Name=a\tb\"", {"x", "/Name=a\tb"}},
      {"empty quotes are an empty argument", "x \"\" /Name=\"\"", {"x", "", "/Name="}},
      {"quoted pieces join", "x /Name=\"a\"b\"c\"", {"x", "/Name=abc"}},
      {"backslashes are ordinary", "x /Name=a\\\\\"b c\\\"\\", {"x", "/Name=a\\\\b c\\\\"}},
      {"an unclosed quote runs to the end",
       "x \"/AtlasDir=D:\\A B /Lang=ENG  ",
       {"x", "/AtlasDir=D:\\A B /Lang=ENG  "}},
      {"an unclosed quote at the very end", "x /Name=N\"", {"x", "/Name=N"}},
      {"UTF-8 letters are no separators",
       "x /AtlasDir=\"D:\\Атлас дані\" /Name=🗺",
       {"x", "/AtlasDir=D:\\Атлас дані", "/Name=🗺"}},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, so one run reports all the rows that fail.
  for (const Case& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.expected) << c.what;
}

}  // namespace
