// Fill patterns registered by id; the first registration of an id is the one
// selected, later ones under the same id take entries but are never found.
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "painters.h"
#include "state.h"

namespace nivrafill {

namespace {

// A registered pattern owns a private copy of the caller's bytes.
struct OwnedPattern {
  std::unique_ptr<uint8_t[]> Bytes;
  Pattern Tile;
};

struct Entry {
  int32_t Id;
  std::unique_ptr<OwnedPattern> Pattern;  // empty when it could not be allocated
};

class PatternRegistry {
 public:
  PatternRegistry() {
    try {
      entries_.reserve(100);
    } catch (...) {
    }
  }

  // The registry grows past its first 100 entries rather than drop a pattern.
  void Add(int32_t id, std::unique_ptr<OwnedPattern> pattern) { entries_.push_back(Entry{id, std::move(pattern)}); }

  Pattern* Find(int32_t id) const {
    for (const Entry& e : entries_) {
      if (e.Id == id) return e.Pattern ? &e.Pattern->Tile : nullptr;
    }
    return nullptr;
  }

 private:
  std::vector<Entry> entries_;
};

PatternRegistry registry;

std::unique_ptr<OwnedPattern> CopyPattern(const void* bytes, int32_t width, int32_t height) {
  const uint64_t size = uint64_t(width) * uint64_t(height);
  if (size > SIZE_MAX) return nullptr;
  auto copy = std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[size]);
  if (!copy) return nullptr;
  std::memcpy(copy.get(), bytes, size);
  const uint8_t* tile = copy.get();
  return std::unique_ptr<OwnedPattern>(new (std::nothrow) OwnedPattern{std::move(copy), Pattern(tile, width, height)});
}

void Register(int32_t id, const void* bytes, int32_t width, int32_t height) {
  // A tile without rows, columns or bytes could never be painted.
  if (width < 1 || height < 1 || bytes == nullptr) return;
  registry.Add(id, CopyPattern(bytes, width, height));
}

}  // namespace

}  // namespace nivrafill

using namespace nivrafill;

extern "C" {

void NIVRAFILL_CALL Fill_RegisterPattern(int32_t id, const void* bytes, int32_t width, int32_t height) {
  Guarded([&] { Register(id, bytes, width, height); });
}

void NIVRAFILL_CALL Fill_SetPattern(int32_t id) {
  if (Pattern* pattern = registry.Find(id)) {
    Patterned().UsePattern(pattern);
    CurrentPainter() = &Patterned();
  } else {
    CurrentPainter() = &Solid();
  }
}

}  // extern "C"
