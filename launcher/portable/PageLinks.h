#pragma once
// Where a page's request for a new window (window.open, a link to a new
// window) is opened.
#include <cstdint>
#include <string_view>

enum class LinkDestination : std::uint8_t {
  AtlasWindow,     // a page of the atlas (file: or relative): the launcher's own window
  DefaultProgram,  // http:, https:, mailto:: the user's default program
  Nowhere,         // anything else (about:, javascript:, other schemes)
};

LinkDestination DestinationOf(std::wstring_view url);
