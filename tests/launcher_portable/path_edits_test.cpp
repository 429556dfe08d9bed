// The text-only edits of paths, also on input no user gives: under
// AddressSanitizer and UndefinedBehaviorSanitizer a read past a string fails
// the run.
#include "portable/PathEdits.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

TEST(TrailingBackslash, IsAddedOnceAndRemovedOnce) {
  // An empty path becomes a lone backslash, so a caller that means "no directory" must test for it
  // before adding one.
  const std::pair<std::string, std::string> added[] = {
      {"", "\\"}, {"C:\\Atlas", "C:\\Atlas\\"}, {"C:\\Atlas\\", "C:\\Atlas\\"}, {"C:", "C:\\"}, {"\\", "\\"}};
  for (const auto& [path, expected] : added) EXPECT_EQ(AddTrailingBackslash(path), expected) << path;
  const std::pair<std::string, std::string> removed[] = {
      {"", ""}, {"\\", ""}, {"C:\\Atlas\\", "C:\\Atlas"}, {"C:\\Atlas", "C:\\Atlas"}, {"C:\\Atlas\\\\", "C:\\Atlas\\"}};
  for (const auto& [path, expected] : removed) EXPECT_EQ(RemoveTrailingBackslash(path), expected) << path;
}

TEST(PathEdits, StayInsideTheirText) {
  const std::string huge(1 << 20, '\\');
  struct Case {
    std::string path, added, removed, directory;
  };
  // DirectoryPart keeps everything up to and including the last backslash or colon: C: stays C:,
  // and a bare name such as a gives nothing. In the last row the NUL counts as a character, so
  // three characters stay three when the path already ends in a backslash and become two when it
  // is removed.
  const Case cases[] = {
      {"", "\\", "", ""},
      {"\\", "\\", "", "\\"},
      {":", ":\\", ":", ":"},
      {"C:", "C:\\", "C:", "C:"},
      {"a", "a\\", "a", ""},
      {huge, huge, huge.substr(1), huge},
      {"D:\\Атлас\\地图 🗺", "D:\\Атлас\\地图 🗺\\", "D:\\Атлас\\地图 🗺", "D:\\Атлас\\"},
      {std::string("a\0\\", 3), std::string("a\0\\", 3), std::string("a\0", 2), std::string("a\0\\", 3)},
  };
  // Messages give the length in place of the path, which may be a megabyte long.
  for (const Case& c : cases) {
    EXPECT_EQ(AddTrailingBackslash(c.path), c.added) << c.path.size();
    EXPECT_EQ(RemoveTrailingBackslash(c.path), c.removed) << c.path.size();
    EXPECT_EQ(DirectoryPart(c.path), c.directory) << c.path.size();
  }
}

}  // namespace
