/*
 * Copies each registered tile into memory of its own and searches the entries from the oldest on,
 * giving out pointers that stay valid as the list grows, since moving an entry leaves its tile in
 * place.
 */
#include "pattern_registry.h"

#include <cstring>
#include <new>

namespace nivrafill {

PatternRegistry::PatternRegistry() {
  // Room reserved at load; a load that cannot get it grows on first use.
  try {
    entries_.reserve(100);
  } catch (...) {
  }
}

void PatternRegistry::Register(int32_t id, const void* bytes, int32_t width, int32_t height) {
  if (width < 1 || height < 1 || bytes == nullptr) return;
  entries_.push_back(Entry{id, Copy(bytes, width, height)});
}

const PatternTile* PatternRegistry::Find(int32_t id) const {
  for (const Entry& e : entries_) {
    // An entry whose copy failed ends the search too: its id stays without a tile, even if
    // registered again.
    if (e.Id == id) return e.Pattern ? &e.Pattern->Tile : nullptr;
  }
  return nullptr;
}

std::unique_ptr<PatternRegistry::OwnedPattern> PatternRegistry::Copy(const void* bytes, int32_t width, int32_t height) {
  const uint64_t size = uint64_t(width) * uint64_t(height);
  if (size > SIZE_MAX) return nullptr;
  auto copy = std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[size]);
  if (!copy) return nullptr;
  std::memcpy(copy.get(), bytes, size);
  // Taken before the move; the block keeps its address when its owner changes.
  const uint8_t* tile = copy.get();
  return std::unique_ptr<OwnedPattern>(new (std::nothrow)
                                           OwnedPattern{std::move(copy), PatternTile(tile, width, height)});
}

}  // namespace nivrafill
