#include "AtlasDirectory.h"

#include "PathUtils.h"

bool HoldsFileList(const std::string& dir) {
  return !dir.empty() && FileExists(AddTrailingBackslash(dir) + FileListName);
}
