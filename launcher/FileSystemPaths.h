#pragma once
// Paths answered by the platform's file system. Paths are UTF-8.
#include <string>

// True when an entry of that path exists and is not a directory.
bool FileExists(const std::string& path);
// The platform's full path of the name, against the current drive and
// directory; the name itself when the conversion fails.
std::string FullPath(const std::string& path);
