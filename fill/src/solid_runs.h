// Runs of 3-byte pixels written in one colour, in place: the inner loops of
// solid fills and strokes, and of the thick outline's bands.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "processor.h"
#include "raster_target.h"
#include "run_color.h"

namespace nivrafill {

// A run of fewer than 16 pixels, written by two copies of equal size that
// overlap; each starts on a pixel, so both carry the colour in phase.
// Outlines write mostly runs of one or two pixels: those are decided first.
inline void WriteShortRun(uint8_t* p, int64_t pixels, const uint8_t* run) {
  const auto bytes = static_cast<size_t>(3 * pixels);
  if (pixels < 4) {
    if (pixels >= 2) {
      std::memcpy(p, run, 6);
      std::memcpy(p + bytes - 6, run, 6);
    } else if (pixels == 1) {
      std::memcpy(p, run, 3);
    }
  } else if (pixels >= 8) {
    std::memcpy(p, run, 24);
    std::memcpy(p + bytes - 24, run, 24);
  } else {
    std::memcpy(p, run, 12);
    std::memcpy(p + bytes - 12, run, 12);
  }
}

// Runs of 3-byte pixels go out 16 pixels (three 16-byte stores) at a time.
inline void WriteRun(uint8_t* p, int64_t pixels, const uint8_t* run) {
  if (pixels >= RunColor::kPixels) {
    // A local copy: the stores cannot alias it, so it stays in registers.
    uint8_t local[RunColor::kBytes];
    std::memcpy(local, run, sizeof local);
    for (; pixels >= RunColor::kPixels; pixels -= RunColor::kPixels, p += RunColor::kBytes) {
      std::memcpy(p, local, RunColor::kBytes);
    }
  }
  WriteShortRun(p, pixels, run);
}

inline void XorRun(uint8_t* p, int64_t pixels, const uint8_t* inverted) {
  for (; pixels >= RunColor::kPixels; pixels -= RunColor::kPixels, p += RunColor::kBytes) {
    for (int i = 0; i < RunColor::kBytes; ++i) p[i] ^= inverted[i];
  }
  for (int64_t i = 0; i < 3 * pixels; ++i) p[i] ^= inverted[i];
}

#if defined(__SSE2__)
// The pixels of a run of 1 .. 5 pixels within 16 bytes: 3 * n bytes set.
inline constexpr int kShortRunPixels = 5;
alignas(16) inline constexpr uint8_t kShortRunMasks[kShortRunPixels + 1][16] = {
    {},
    {255, 255, 255},
    {255, 255, 255, 255, 255, 255},
    {255, 255, 255, 255, 255, 255, 255, 255, 255},
    {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255},
    {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255}};

// Writes (or xor-mixes) a run of 1 .. 5 pixels as one 16-byte load, blend
// and store: one path for every length, where outlines mix lengths at
// random. The bytes past the run are stored as they were read.
inline void MixShortRun(uint8_t* p, int64_t pixels, const uint8_t* bytes, bool xorMix) {
  const __m128i mask = _mm_load_si128(reinterpret_cast<const __m128i*>(kShortRunMasks[pixels]));
  const __m128i color = _mm_and_si128(mask, _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
  const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i mixed = xorMix ? _mm_xor_si128(old, color) : _mm_or_si128(_mm_andnot_si128(mask, old), color);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), mixed);
}

// Writes a long run with stores that pass the caches by: they need not
// read each line before writing it, which halves the memory traffic where
// the bitmap is larger than the caches. Only whole cache lines are
// streamed; plain stores write the whole pixels up to the first line
// boundary and from the last one, those on the boundaries' far sides twice,
// in phase. The caller fences the stores before it returns (RunOutput's
// destructor). Not inlined: a long run outweighs a call, and its callers'
// loops over short runs stay small.
[[gnu::noinline]] inline void StreamRun(uint8_t* p, int64_t pixels, const uint8_t* run) {
  constexpr uintptr_t kLine = 64;
  const auto start = reinterpret_cast<uintptr_t>(p);
  const uintptr_t first = (start + kLine - 1) & ~(kLine - 1);
  const uintptr_t last = (start + static_cast<uintptr_t>(3 * pixels)) & ~(kLine - 1);
  const auto lead = static_cast<int>(first - start);
  WriteRun(p, (lead + 2) / 3, run);
  // The colour's bytes as they fall from the first boundary on.
  alignas(16) uint8_t phased[RunColor::kBytes];
  for (int i = 0; i < RunColor::kBytes; ++i) phased[i] = run[(lead + i) % 3];
  const __m128i c0 = _mm_load_si128(reinterpret_cast<const __m128i*>(phased));
  const __m128i c1 = _mm_load_si128(reinterpret_cast<const __m128i*>(phased + 16));
  const __m128i c2 = _mm_load_si128(reinterpret_cast<const __m128i*>(phased + 32));
  uintptr_t a = first;
  for (; last - a >= 48; a += 48) {
    _mm_stream_si128(reinterpret_cast<__m128i*>(a), c0);
    _mm_stream_si128(reinterpret_cast<__m128i*>(a + 16), c1);
    _mm_stream_si128(reinterpret_cast<__m128i*>(a + 32), c2);
  }
  if (last - a >= 16) _mm_stream_si128(reinterpret_cast<__m128i*>(a), c0);
  if (last - a >= 32) _mm_stream_si128(reinterpret_cast<__m128i*>(a + 16), c1);
  const auto before = static_cast<int64_t>((last - start) / 3);
  WriteRun(p + 3 * before, pixels - before, run);
}

// Orders the streamed stores before the bitmap is read again by anyone.
inline void FenceStreamedRuns() { _mm_sfence(); }
#else
inline void FenceStreamedRuns() {}
#endif

// Solid runs bound to the target and colour of one call. The colour is
// copied into the object, which the pixel stores cannot alias, so the run
// loops keep it in registers.
class SolidRuns {
 public:
  SolidRuns(const RasterTarget& target, const RunColor& pen, bool xorMix)
      : target_(target), xor_(xorMix), lastBlendColumn_(LastBlendColumn(target)), streamFrom_(StreamFrom(target)) {
    std::memcpy(color_, pen.Bytes(xorMix), sizeof color_);
  }

  const RasterTarget& Bitmap() const { return target_; }
  bool Xor() const { return xor_; }
  // The bytes of 16 pixels, or of their complement when mixing by xor.
  const uint8_t* Color() const { return color_; }

  // True for a bitmap much larger than the caches: there a store that goes
  // to a row far from the last mostly misses.
  bool LargerThanCaches() const { return PixelBytes(target_) > kBeyondCachesBytes; }

  // Paints columns x1 .. x2 of row y, both included, clipped to the target.
  void Span(int32_t x1, int32_t x2, int64_t y) const {
    if (target_.ClipRun(x1, x2, y)) SpanInside(x1, x2, static_cast<int32_t>(y));
  }

  // Span for a run known to lie within the target: 0 <= x1 <= x2 < width,
  // 0 <= y < height.
  void SpanInside(int32_t x1, int32_t x2, int32_t y) const {
    uint8_t* p = target_.Pixel(x1, y);
    // Fills and strokes go down the rows, and the next run mostly starts near
    // this one: asking for that line now hides most of the row-to-row misses
    // of a bitmap larger than the caches. An address is only computed here,
    // never read or written.
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(p) + target_.Stride), 1);
    const int64_t pixels = int64_t{x2} - x1 + 1;
#if defined(__SSE2__)
    if (pixels <= kShortRunPixels && x1 <= lastBlendColumn_) {
      MixShortRun(p, pixels, color_, xor_);
      return;
    }
#endif
    if (xor_) {
      XorRun(p, pixels, color_);
      return;
    }
    // Runs shorter than a colour's 16 pixels, most of an outline's, decide
    // without a load of the table: no processor's wide runs start below.
    if (pixels >= RunColor::kPixels && pixels >= kProcessorPaths.WideRunFrom) {
      kProcessorPaths.WriteWideRun(p, pixels, color_);
      return;
    }
    WriteRun(p, pixels, color_);
  }

  // SpanInside for a run of a row crowded with edges, whose stepping comes
  // between the row's runs: there a long run in a bitmap much larger than
  // the caches is streamed past them. Measured: the star of 100,000
  // vertices at 4096x4096 paints 20% faster; a rectangle's rows, one plain
  // run after another, are written at the speed of memset by plain stores
  // and 20% slower streamed.
  void CrowdedSpanInside(int32_t x1, int32_t x2, int32_t y) const {
#if defined(__SSE2__)
    const int64_t pixels = int64_t{x2} - x1 + 1;
    if (pixels >= streamFrom_ && !xor_) {
      StreamRun(target_.Pixel(x1, y), pixels, color_);
      return;
    }
#endif
    SpanInside(x1, x2, y);
  }

 private:
  static constexpr int64_t kBeyondCachesBytes = int64_t{32} << 20;
  static int64_t PixelBytes(const RasterTarget& target) { return int64_t{target.Height} * 3 * target.Width; }

  // The last column a short run may be blended from: the 16 bytes from its
  // first pixel must lie in the row's pixels. None where the bitmap is
  // larger than the caches hold: there the load of a blend mostly misses
  // and stalls the stores behind it, where plain stores would not wait.
  static int32_t LastBlendColumn(const RasterTarget& target) {
#if defined(__SSE2__)
    constexpr int64_t kCachedBytes = int64_t{8} << 20;
    if (PixelBytes(target) <= kCachedBytes) return target.Width - 6;
#endif
    return -1;
  }

  // Runs from this many pixels on are streamed past the caches in bitmaps
  // much larger than them. In smaller ones the lines a call paints may still
  // be cached when the next call paints them again: a map redrawn.
  static int64_t StreamFrom(const RasterTarget& target) {
    constexpr int64_t kStreamPixels = 1024;
    return PixelBytes(target) > kBeyondCachesBytes ? kStreamPixels : std::numeric_limits<int64_t>::max();
  }

  const RasterTarget target_;
  const bool xor_;
  const int32_t lastBlendColumn_;
  const int64_t streamFrom_;
  uint8_t color_[RunColor::kBytes];
};

}  // namespace nivrafill
