/*
 * Looks for the list file itself; the directory's existence is not enough.
 */
#include "AtlasDirectory.h"

#include "FileSystemPaths.h"
#include "portable/PathEdits.h"

bool HoldsFileList(const std::string& dir) {
  return !dir.empty() && FileExists(AddTrailingBackslash(dir) + FileListName);
}
