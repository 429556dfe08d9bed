/*
 * Edits UTF-8 path strings and asks Windows about them, converting to UTF-16 for the system calls
 * and back for the result.
 */
#include "PathUtils.h"

#include "TextConversion.h"

#include <windows.h>

std::string AddTrailingBackslash(const std::string& path)
{
    if (!path.empty() && path.back() == '\\')
        return path;
    return path + '\\';
}

std::string RemoveTrailingBackslash(const std::string& path)
{
    if (!path.empty() && path.back() == '\\')
        return path.substr(0, path.size() - 1);
    return path;
}

bool FileExists(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string DirectoryPart(const std::string& path)
{
    // The separator stays in the result: C:\Atlas\a.txt gives C:\Atlas\, C:a.txt gives C:, and a
    // bare name gives an empty string.
    const auto end = path.find_last_of("\\:");
    return end == std::string::npos ? std::string() : path.substr(0, end + 1);
}

std::string FullPath(const std::string& path)
{
    const std::wstring name = WideFromUtf8(path);
    std::wstring full(MAX_PATH, L'\0');
    DWORD length = GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    // When the buffer is too small, the returned length includes the terminating null, so a buffer
    // of that size lets the second call succeed.
    if (length >= full.size()) {
        full.resize(length);
        length = GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    }
    // If the system cannot resolve the path, the caller gets it back unchanged.
    if (length == 0 || length >= full.size())
        return path;
    full.resize(length);
    return Utf8FromWide(full);
}
