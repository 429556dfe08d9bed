#pragma once
// What makes a directory the atlas's data directory.
#include <string>

inline constexpr char FileListName[] = "NIVRAAtlas.filelist";
inline constexpr char StartPageName[] = "Index.htm";

// True when the file list lies in `dir` (a trailing backslash is added
// where missing); an empty `dir` holds nothing.
bool HoldsFileList(const std::string& dir);
