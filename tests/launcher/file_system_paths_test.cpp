/*
 * Checks that FileExists finds a file through a UTF-8 path and refuses directories, missing names
 * and the empty path, on a Cyrillic scratch directory that is removed at the end.
 */
#include "FileSystemPaths.h"
#include "TextConversion.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

TEST(FileExists, FindsFilesButNotDirectoriesAlsoOnCyrillicPaths) {
  const fs::path root = fs::temp_directory_path() / (L"nivra-helpers-" + std::to_wstring(GetCurrentProcessId()));
  const fs::path cyrillic = root / L"Атлас";
  fs::create_directories(cyrillic / L"каталог");
  std::ofstream(cyrillic / L"файл.txt") << "x";
  // The closing backslash lets each name be appended directly.
  const std::string base = Utf8FromWide(cyrillic.wstring()) + "\\";

  EXPECT_TRUE(FileExists(base + "файл.txt"));
  EXPECT_FALSE(FileExists(base + "каталог"));
  EXPECT_FALSE(FileExists(base + "немає.txt"));
  EXPECT_FALSE(FileExists(""));
  fs::remove_all(root);
}

}  // namespace
