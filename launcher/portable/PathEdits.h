#pragma once
// Text-only edits of paths. Paths are UTF-8 (as they come from the command
// line); the backslash is ASCII, so byte-wise edits are safe.
#include <string>

// The path with one trailing backslash; an empty path gives a lone backslash.
std::string AddTrailingBackslash(const std::string& path);
// The path without its final backslash, when it has one.
std::string RemoveTrailingBackslash(const std::string& path);
// The beginning of the path up to and including its last backslash or colon;
// empty when it has neither.
std::string DirectoryPart(const std::string& path);
