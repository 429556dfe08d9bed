/*
 * Keeps the rows of one tile laid out as ready pixel bytes and masks, for one pair of colours and
 * one mix. Find calls Prepare when the key differs, and LayOut fills a row the first time it is
 * asked for. A null result tells the caller to paint without a laid-out row.
 */
#include "pattern_rows.h"

#include <cstring>

namespace nivrafill {

namespace {

// Long enough that one copy moves many cache lines; together with the
// memory limit below this keeps small tiles fast and large ones possible.
constexpr int64_t kMinLength = 768;
constexpr int64_t kMaxBytes = int64_t{1} << 20;

}  // namespace

const PatternRow* PatternRows::Find(const PatternTile& tile, int32_t y, const RunColor& pen, const RunColor& back,
                                    PatternMix mix) noexcept {
  Key key{&tile, {}, {}, mix};
  std::memcpy(key.Pen, pen.Bytes(mix == PatternMix::Xor), 3);
  std::memcpy(key.Back, back.Bytes(mix == PatternMix::Xor), 3);
  if (!(key == key_) && !Prepare(key)) return nullptr;
  const int32_t tileRow = y % tile.Height();
  if (!laidOut_[static_cast<size_t>(tileRow)]) LayOut(tileRow);
  const size_t offset = static_cast<size_t>(tileRow) * 2 * static_cast<size_t>(length_);
  // One shared record, overwritten by the next Find, so the caller must be done with it before
  // asking again.
  row_ = PatternRow{bytes_.data() + offset, masks_.data() + offset, length_};
  return &row_;
}

bool PatternRows::Prepare(const Key& key) noexcept {
  // Cleared first, so that after a failure part way the old key cannot match buffers already
  // resized.
  key_ = Key{};
  const int64_t period = 3 * int64_t{key.Tile->Width()};
  // Rounded up to whole tile periods: a tile 5 wide has a period of 15 bytes and gets 780.
  const int64_t length = (kMinLength + period - 1) / period * period;
  // Twice the length, so that a full copy can start at any phase; a tile 5 wide keeps within the
  // limit up to 672 rows.
  const int64_t total = 2 * length * key.Tile->Height();
  if (total > kMaxBytes) return false;
  try {
    bytes_.resize(static_cast<size_t>(total));
    masks_.resize(static_cast<size_t>(total));
    // Rows laid out for the former key are stale, so every flag starts at zero.
    laidOut_.assign(static_cast<size_t>(key.Tile->Height()), 0);
  } catch (...) {
    return false;
  }
  length_ = static_cast<int32_t>(length);
  key_ = key;
  return true;
}

void PatternRows::LayOut(int32_t tileRow) {
  const PatternTile& tile = *key_.Tile;
  const size_t offset = static_cast<size_t>(tileRow) * 2 * static_cast<size_t>(length_);
  uint8_t* bytes = bytes_.data() + offset;
  uint8_t* mask = masks_.data() + offset;
  const uint8_t* tileBytes = tile.Row(tileRow);
  for (int32_t i = 0; i < 2 * length_; i += 3) {
    const bool set = tileBytes[(i / 3) % tile.Width()] != 0;
    const uint8_t* color = set || key_.Mix != PatternMix::Masked ? (set ? key_.Pen : key_.Back) : nullptr;
    for (int c = 0; c < 3; ++c) {
      bytes[i + c] = color ? color[c] : 0;
      mask[i + c] = set ? 0xff : 0;
    }
  }
  laidOut_[static_cast<size_t>(tileRow)] = 1;
}

}  // namespace nivrafill
