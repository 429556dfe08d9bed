// What a file's name says of its format: its suffix, in any case.
#ifndef NIVRA_RENDER_FILE_NAMES_H
#define NIVRA_RENDER_FILE_NAMES_H

#include <cctype>
#include <string_view>

namespace nivra::render {

// True when `name` ends with `suffix` (given in lower case), whatever the
// case of the name's letters: map.TIF is a GeoTIFF too.
inline bool HasSuffix(std::string_view name, std::string_view suffix) {
  if (name.size() < suffix.size()) return false;
  const std::string_view end = name.substr(name.size() - suffix.size());
  for (size_t i = 0; i < suffix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(end[i])) != suffix[i]) return false;
  }
  return true;
}

}  // namespace nivra::render

#endif
