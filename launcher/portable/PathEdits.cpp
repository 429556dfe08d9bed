/*
 * Edits paths purely as text, without asking the file system whether they exist.
 */
#include "portable/PathEdits.h"

std::string AddTrailingBackslash(const std::string& path) {
  if (!path.empty() && path.back() == '\\') return path;
  return path + '\\';
}

std::string RemoveTrailingBackslash(const std::string& path) {
  if (!path.empty() && path.back() == '\\') return path.substr(0, path.size() - 1);
  return path;
}

std::string DirectoryPart(const std::string& path) {
  // "D:\Atlas\a.txt" gives "D:\Atlas\", and "D:a.txt" gives "D:".
  const auto end = path.find_last_of("\\:");
  return end == std::string::npos ? std::string() : path.substr(0, end + 1);
}
