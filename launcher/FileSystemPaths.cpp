/*
 * Wraps the wide Windows path calls for UTF-8 callers.
 */
#include "FileSystemPaths.h"

#include "TextConversion.h"

#include <windows.h>

bool FileExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string FullPath(const std::string& path) {
  const std::wstring name = WideFromUtf8(path);
  std::wstring full(MAX_PATH, L'\0');
  DWORD length = GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  // On success the length excludes the terminator; for a short buffer it is the needed size
  // including it. So a result of 300 against 260 characters means: grow to 300 and ask again,
  // expecting 299.
  if (length >= full.size()) {
    full.resize(length);
    length = GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  }
  if (length == 0 || length >= full.size()) return path;
  full.resize(length);
  return Utf8FromWide(full);
}
