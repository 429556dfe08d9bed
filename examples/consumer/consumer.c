/* Fills a square with a hole through the installed library and checks the
 * pixels: what a first program of a library user looks like. */
#include <nivrafill.h>

#include <stdio.h>
#include <string.h>

enum { kSide = 8, kStride = kSide * 3 };

int main(void) {
  unsigned char pixels[kSide * kStride];
  memset(pixels, 0, sizeof pixels);
  /* Outer square 1..6, hole 2..5: the even-odd rule leaves the hole's
   * inside (pixels 3..4 in both directions) empty; outlines are painted. */
  const WorldPoint points[] = {{1, 1}, {6, 1}, {6, 6}, {1, 6}, {2, 2}, {5, 2}, {5, 5}, {2, 5}};
  const int32_t ringCounts[] = {4, 4};

  Fill_InitBitmap(kSide, kStride, kSide, pixels);
  Fill_SetMatrix(1, 1, 0, 0);
  Fill_SetPenColor(0x0000ff); /* red as a COLORREF: lands as blue 0, green 0, red 255 */
  Fill_FillPolygon(points, ringCounts, 2);

  int painted = 0;
  for (int i = 0; i < kSide * kSide; ++i) painted += pixels[i * 3 + 2] == 255 && pixels[i * 3] == 0;
  const int inside = Fill_PointInPolygon(2, 2, points, ringCounts, 2);
  const int inHole = Fill_PointInPolygon(3.5, 3.5, points, ringCounts, 2);
  printf("consumer: %d pixels painted, (2, 2) inside: %d, (3.5, 3.5) inside: %d\n", painted, inside, inHole);
  return painted == 6 * 6 - 2 * 2 && inside == 1 && inHole == 0 ? 0 : 1;
}
