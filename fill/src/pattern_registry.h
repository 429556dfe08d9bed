// Fill patterns registered by id. The first registration of an id is the
// one found; later ones under the same id take entries but are never found.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "pattern_tile.h"

namespace nivrafill {

class PatternRegistry {
 public:
  PatternRegistry();

  // Copies width * height bytes. A tile without rows, columns or bytes could
  // never be painted and is refused. The registry grows past its first 100
  // entries rather than drop a pattern.
  void Register(int32_t id, const void* bytes, int32_t width, int32_t height);
  const PatternTile* Find(int32_t id) const;

 private:
  // A registered pattern owns a private copy of the caller's bytes.
  struct OwnedPattern {
    std::unique_ptr<uint8_t[]> Bytes;
    PatternTile Tile;
  };
  struct Entry {
    int32_t Id;
    std::unique_ptr<OwnedPattern> Pattern;  // empty when it could not be allocated
  };

  static std::unique_ptr<OwnedPattern> Copy(const void* bytes, int32_t width, int32_t height);

  std::vector<Entry> entries_;
};

}  // namespace nivrafill
