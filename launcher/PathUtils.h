#pragma once
// Path helpers shared by the launcher's units. Paths are UTF-8 (as they come
// from the command line); the backslash is ASCII, so byte-wise edits are safe.
#include <string>

// The path with one trailing backslash; an empty path gives a lone backslash.
std::string AddTrailingBackslash(const std::string& path);
// The path without its final backslash, when it has one.
std::string RemoveTrailingBackslash(const std::string& path);
// True when an entry of that path exists and is not a directory.
bool FileExists(const std::string& path);
