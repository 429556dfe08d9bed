/* The README's C quick start: draws a small map with NIVRAFILL into a BMP
 * picture, quick_start.bmp (or the file named by the first argument).
 * Only the public header and the library are used:
 *   cc examples/quick_start.c $(pkg-config --cflags --libs nivrafill) -o quick_start
 * A drawing context of its own, a fill with a hole (even-odd), outlines, a
 * registered hatch pattern, a five-pixel outline and the point test. */
#include <nivrafill.h>

#include <stdio.h>
#include <stdlib.h>

enum { kWidth = 720, kHeight = 360 };

static void PutLittleEndian(unsigned char* at, unsigned long value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = (unsigned char)(value >> (8 * i));
}

/* The library's pixels are BMP's: blue, green, red, with rows padded to
 * four bytes. A BMP lists its rows bottom up. Returns 0 on failure. */
static int WriteBmp(const char* path, const unsigned char* pixels, int width, int height, int stride) {
  const unsigned long pixelBytes = (unsigned long)stride * (unsigned long)height;
  unsigned char header[54] = {'B', 'M'};
  PutLittleEndian(header + 2, sizeof header + pixelBytes, 4); /* file size */
  PutLittleEndian(header + 10, sizeof header, 4);             /* where the pixels start */
  PutLittleEndian(header + 14, 40, 4);                        /* BITMAPINFOHEADER */
  PutLittleEndian(header + 18, (unsigned long)width, 4);
  PutLittleEndian(header + 22, (unsigned long)height, 4);
  PutLittleEndian(header + 26, 1, 2);  /* planes */
  PutLittleEndian(header + 28, 24, 2); /* bits per pixel; no compression */
  PutLittleEndian(header + 34, pixelBytes, 4);
  FILE* file = fopen(path, "wb");
  if (!file) return 0;
  int ok = fwrite(header, sizeof header, 1, file) == 1;
  for (int y = height - 1; ok && y >= 0; --y) ok = fwrite(pixels + (size_t)y * stride, (size_t)stride, 1, file) == 1;
  return fclose(file) == 0 && ok;
}

int main(int argc, char** argv) {
  const char* path = argc > 1 ? argv[1] : "quick_start.bmp";
  const int stride = (3 * kWidth + 3) / 4 * 4;
  unsigned char* pixels = calloc((size_t)stride * kHeight, 1);
  NivraContext* context = Nivra_CreateContext();
  if (!pixels || !context) {
    fprintf(stderr, "quick_start: out of memory\n");
    return 1;
  }

  /* The target (width, stride, height: note the order), and the world in
   * degrees onto it: longitude -180..180 to columns, latitude 90..-90 to rows. */
  Nivra_InitBitmap(context, kWidth, stride, kHeight, pixels);
  Nivra_SetMatrix(context, kWidth / 360.0, -kHeight / 180.0, kWidth / 2.0, kHeight / 2.0);

  /* Colours are COLORREFs, 0x00BBGGRR. The sea: one ring around the world. */
  const WorldPoint world[] = {{-180, -90}, {180, -90}, {180, 90}, {-180, 90}};
  const int32_t worldRings[] = {4};
  Nivra_SetPenColor(context, 0xF3E3CF);
  Nivra_FillPolygon(context, world, worldRings, 1);

  /* An island with a lake: two rings, filled even-odd, so the lake stays sea. */
  const WorldPoint island[] = {{-150, -50}, {-20, -60}, {10, 20},  {-60, 70}, {-140, 40}, /* the coast */
                               {-90, -10},  {-50, -10}, {-50, 20}, {-90, 20}};            /* the lake */
  const int32_t islandRings[] = {5, 4};
  Nivra_SetPenColor(context, 0x69DEB3);
  Nivra_FillPolygon(context, island, islandRings, 2);
  Nivra_SetPenColor(context, 0x404040);
  Nivra_Stroke(context, island, islandRings, 2);

  /* An ice shelf: white, then hatched with a diagonal 8x8 tile whose zero
   * bytes leave the white alone (transparent), then a thick red outline. */
  unsigned char diagonal[8 * 8] = {0};
  for (int i = 0; i < 8; ++i) diagonal[i * 8 + i] = 1;
  Nivra_RegisterPattern(context, 1, diagonal, 8, 8);
  const WorldPoint ice[] = {{40, -75}, {165, -70}, {150, -20}, {60, -30}};
  const int32_t iceRings[] = {4};
  Nivra_SetPenColor(context, 0xFFFFFF);
  Nivra_FillPolygon(context, ice, iceRings, 1);
  Nivra_SetColors(context, 0xA67F5B, 0);
  Nivra_SetTransparent(context, 1);
  Nivra_SetPattern(context, 1);
  Nivra_FillPolygon(context, ice, iceRings, 1);
  Nivra_SetPenColor(context, 0x3030C0);
  Nivra_ThickStroke(context, ice, iceRings, 1);

  /* The point test, in world coordinates: which places lie on the island? */
  const WorldPoint places[] = {{-100, 0}, {-70, 5}, {100, 10}};
  for (int i = 0; i < 3; ++i) {
    const int onLand = Nivra_PointInPolygon(context, places[i].X, places[i].Y, island, islandRings, 2);
    printf("(%g, %g): %s\n", places[i].X, places[i].Y, onLand ? "on the island" : "in the water");
  }
  Nivra_DestroyContext(context);

  const int written = WriteBmp(path, pixels, kWidth, kHeight, stride);
  free(pixels);
  if (!written) {
    perror(path);
    return 1;
  }
  printf("wrote %s, %dx%d\n", path, kWidth, kHeight);
  return 0;
}
