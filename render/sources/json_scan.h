// Finds where JSON values begin and end without parsing them, so that a
// FeatureCollection can be parsed one feature at a time: the parser then
// holds one feature's structure, not the whole document's.
#ifndef NIVRA_RENDER_JSON_SCAN_H
#define NIVRA_RENDER_JSON_SCAN_H

#include <cstddef>
#include <optional>
#include <string_view>

namespace nivra::render {

// The first offset at or after `at` that is not JSON whitespace.
size_t SkipSpace(std::string_view text, size_t at);

// The offset just past the value starting at `at`, matching brackets and
// skipping strings; nothing when the value does not end (or is empty). The
// value's content is not checked: the parser does that.
std::optional<size_t> ValueEnd(std::string_view text, size_t at);

}  // namespace nivra::render

#endif
