/*
 * Maps the memory a canvas draws in and paints its background. The canvas owns the mapping, and
 * its deleter needs the byte count to unmap it. MakeCanvas does both steps for a canvas without
 * bands, while AllocateCanvas leaves the painting to its caller, who can do it in ranges of rows.
 */
#include "drawing/canvas.h"

#include <sys/mman.h>

#include <cstring>
#include <new>

namespace nivra::render {

void PixelsRelease::operator()(uint8_t* pixels) const { ::munmap(pixels, bytes); }

Canvas MakeCanvas(int32_t width, int32_t height, Rgb background) {
  Canvas canvas = AllocateCanvas(width, height, RowLayout{});
  PaintBackground(canvas, 0, height, background);
  return canvas;
}

Canvas AllocateCanvas(int32_t width, int32_t height, RowLayout layout) {
  // Rounded up to a multiple of 4 bytes: 5 pixels take 15 bytes, so the stride is 16.
  const int32_t stride = (width * 3 + 3) / 4 * 4;
  const size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(layout.MemoryRows(height));
  void* pixels = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // A width or height of 0 ends here too, as mmap refuses a length of 0.
  if (pixels == MAP_FAILED) throw std::bad_alloc();
  // Large pages: a big canvas would otherwise spend longer faulting its
  // pages in than the library spends drawing.
  ::madvise(pixels, bytes, MADV_HUGEPAGE);
  return Canvas{width, height, stride, {static_cast<uint8_t*>(pixels), PixelsRelease{bytes}}, layout};
}

void PaintBackground(Canvas& canvas, int32_t first, int32_t end, Rgb background) {
  if (first >= end) return;
  uint8_t* firstRow = canvas.Row(first);
  for (int32_t x = 0; x < canvas.width; ++x) {
    firstRow[3 * x] = background.blue;
    firstRow[3 * x + 1] = background.green;
    firstRow[3 * x + 2] = background.red;
  }
  // Row padding: defined bytes.
  std::memset(firstRow + 3 * canvas.width, 0, static_cast<size_t>(canvas.stride - 3 * canvas.width));
  // Copied a row at a time through Row, because rows in different bands have margins between them.
  for (int32_t y = first + 1; y < end; ++y) std::memcpy(canvas.Row(y), firstRow, static_cast<size_t>(canvas.stride));
}

}  // namespace nivra::render
