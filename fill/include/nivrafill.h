/*
 * NIVRAFILL: fills and outlines multi-ring polygons, given in world
 * coordinates, into a caller-owned 24-bit pixel buffer.
 *
 * Two sets of calls over the same drawing:
 *   - The thirteen Fill_ calls draw with the one default context of the
 *     process: setters store a value that holds for every later Fill_ call.
 *     Fill_ calls must not overlap in time.
 *   - The Nivra_ calls take a context made by Nivra_CreateContext: the same
 *     operations with the same arguments after the context, painting exactly
 *     the same pixels. Contexts share nothing, so each may draw on a thread
 *     of its own; calls on one context must not overlap in time.
 * On 32-bit Windows every export is __stdcall under its undecorated name;
 * elsewhere the platform's C convention applies.
 *
 * Pixel (x, y) is the three bytes at bits + y * stride + 3 * x, in the byte
 * order: colour bits 16-23, 8-15, 0-7 (a COLORREF lands as blue, green, red).
 *
 * What the library guarantees whatever it is given (the buffer's address and
 * size, and point and ring-count arrays that hold what the counts say, are
 * the caller's duty):
 *   - Nothing is written outside rows 0 .. height-1 and columns 0 .. width-1
 *     of the target; width or height of 0 or less paints nothing. Row offsets
 *     are computed in 64 bits, so large and bottom-up (negative stride)
 *     bitmaps work.
 *   - Device coordinates are floor(v + 0.5) of the transformed vertex. Those
 *     that fit 32 bits give exactly the documented pixels. Larger ones (far
 *     outside the view, infinities included) are held at +-2^53 and drawn
 *     like any far-away vertex; an edge costs only the rows it covers in the
 *     target. A ring with a vertex whose device coordinate is not a number
 *     (NaN input, or 0 times infinity) is left out of the fill or stroke.
 *   - With height 1, a row holding an odd number of edge crossings leaves
 *     the last, unpaired crossing unpainted.
 *   - Fill_RegisterPattern refuses (ignores) a pattern whose width or height
 *     is below 1, or whose bytes are null. The registry has no fixed limit.
 *   - When memory cannot be obtained, the call paints what it can or
 *     nothing; no exception leaves the library.
 *   - Fill_PointInPolygon gives the even-odd answer for every finite test
 *     point; an edge that does not reach the test line never counts.
 */
#ifndef NIVRAFILL_H
#define NIVRAFILL_H

#include <stdint.h>

#if defined(_WIN32) && !defined(_WIN64)
#define NIVRAFILL_CALL __stdcall
#else
#define NIVRAFILL_CALL
#endif

#if defined(NIVRAFILL_BUILDING) && !defined(_WIN32)
#define NIVRAFILL_API __attribute__((visibility("default")))
#else
#define NIVRAFILL_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* One input vertex; points are packed one after another. */
typedef struct WorldPoint {
  double X;
  double Y;
} WorldPoint;

/* Polygon input (fills, strokes, point test): points of all rings, ring 0
 * first; ringCounts[i] points in ring i; every ring is closed implicitly and
 * consumes max(count, 1) points. ringCount <= 0 means no rings. */

/* Sets the target: note the order width, stride, height. The buffer is
 * neither copied nor cleared; the library keeps its address, so it must stay
 * valid and writable while later drawing calls use it. */
NIVRAFILL_API void NIVRAFILL_CALL Fill_InitBitmap(int32_t width, int32_t stride, int32_t height, void* bits);
/* Device x = scaleX * x + offsetX, device y = scaleY * y + offsetY (a
 * negative scaleY turns a y that grows upwards into rows that grow down).
 * All zero, as at load, maps every vertex to (0, 0). */
NIVRAFILL_API void NIVRAFILL_CALL Fill_SetMatrix(double scaleX, double scaleY, double offsetX, double offsetY);

/* Even-odd fill through the current painter. */
NIVRAFILL_API void NIVRAFILL_CALL Fill_FillPolygon(const WorldPoint* points, const int32_t* ringCounts,
                                                   int32_t ringCount);
/* One-pixel outline through the current painter. */
NIVRAFILL_API void NIVRAFILL_CALL Fill_Stroke(const WorldPoint* points, const int32_t* ringCounts, int32_t ringCount);
/* Five-pixel bands; the thick painter stays current until Fill_SetPattern. */
NIVRAFILL_API void NIVRAFILL_CALL Fill_ThickStroke(const WorldPoint* points, const int32_t* ringCounts,
                                                   int32_t ringCount);
/* 1 inside, 0 outside; world coordinates, no state read. */
NIVRAFILL_API int32_t NIVRAFILL_CALL Fill_PointInPolygon(double x, double y, const WorldPoint* points,
                                                         const int32_t* ringCounts, int32_t ringCount);

/* Colour bits 24-31 are ignored. The pen paints solid runs, outlines and set
 * pattern bytes; the back colour paints zero pattern bytes. Both black at load. */
NIVRAFILL_API void NIVRAFILL_CALL Fill_SetColors(int32_t penColor, int32_t backColor);
NIVRAFILL_API void NIVRAFILL_CALL Fill_SetPenColor(int32_t penColor);
/* Only the lowest byte of a flag is read; non-zero is on. Xor mixes a pixel
 * byte d with colour byte c as NOT(d XOR c). */
NIVRAFILL_API void NIVRAFILL_CALL Fill_SetXorFill(int32_t flag);
/* Transparent: zero pattern bytes leave their pixels untouched (with xor on,
 * they are xor-mixed with the back colour instead). */
NIVRAFILL_API void NIVRAFILL_CALL Fill_SetTransparent(int32_t flag);

/* Copies width * height bytes, row by row; a non-zero byte paints the pen
 * colour, a zero byte the back colour. Pixel (x, y) takes tile byte
 * (x mod width, y mod height). The first registration of an id wins. */
NIVRAFILL_API void NIVRAFILL_CALL Fill_RegisterPattern(int32_t id, const void* bytes, int32_t width, int32_t height);
/* Selects the pattern painter for a registered id, else the solid painter. */
NIVRAFILL_API void NIVRAFILL_CALL Fill_SetPattern(int32_t id);

/* Ordered 8x8 dither of the whole target to eight colours: every byte of
 * every pixel becomes 0 or 255 against its position's threshold. */
NIVRAFILL_API void NIVRAFILL_CALL Fill_Dither(void);

/* Drawing contexts. A new context is as the default context is at load:
 * no target, the all-zero matrix, black pen and back colour, xor and
 * transparency off, the solid painter, an empty pattern registry of its
 * own. Every Nivra_ call given a null context does nothing (the point test
 * still answers, as it reads no state). */
typedef struct NivraContext NivraContext;

/* Null when memory cannot be obtained. */
NIVRAFILL_API NivraContext* NIVRAFILL_CALL Nivra_CreateContext(void);
/* Frees the context and its patterns; the target stays the caller's. */
NIVRAFILL_API void NIVRAFILL_CALL Nivra_DestroyContext(NivraContext* context);

/* Each as the Fill_ call of the same name, on the given context. */
NIVRAFILL_API void NIVRAFILL_CALL Nivra_InitBitmap(NivraContext* context, int32_t width, int32_t stride, int32_t height,
                                                   void* bits);
NIVRAFILL_API void NIVRAFILL_CALL Nivra_SetMatrix(NivraContext* context, double scaleX, double scaleY, double offsetX,
                                                  double offsetY);
NIVRAFILL_API void NIVRAFILL_CALL Nivra_FillPolygon(NivraContext* context, const WorldPoint* points,
                                                    const int32_t* ringCounts, int32_t ringCount);
NIVRAFILL_API void NIVRAFILL_CALL Nivra_Stroke(NivraContext* context, const WorldPoint* points,
                                               const int32_t* ringCounts, int32_t ringCount);
NIVRAFILL_API void NIVRAFILL_CALL Nivra_ThickStroke(NivraContext* context, const WorldPoint* points,
                                                    const int32_t* ringCounts, int32_t ringCount);
NIVRAFILL_API int32_t NIVRAFILL_CALL Nivra_PointInPolygon(NivraContext* context, double x, double y,
                                                          const WorldPoint* points, const int32_t* ringCounts,
                                                          int32_t ringCount);
NIVRAFILL_API void NIVRAFILL_CALL Nivra_SetColors(NivraContext* context, int32_t penColor, int32_t backColor);
NIVRAFILL_API void NIVRAFILL_CALL Nivra_SetPenColor(NivraContext* context, int32_t penColor);
NIVRAFILL_API void NIVRAFILL_CALL Nivra_SetXorFill(NivraContext* context, int32_t flag);
NIVRAFILL_API void NIVRAFILL_CALL Nivra_SetTransparent(NivraContext* context, int32_t flag);
NIVRAFILL_API void NIVRAFILL_CALL Nivra_RegisterPattern(NivraContext* context, int32_t id, const void* bytes,
                                                        int32_t width, int32_t height);
NIVRAFILL_API void NIVRAFILL_CALL Nivra_SetPattern(NivraContext* context, int32_t id);
NIVRAFILL_API void NIVRAFILL_CALL Nivra_Dither(NivraContext* context);

/* Which pixels a context's fills paint; strokes keep their own. Pixel (x, y)
 * is centred on device point (x, y) under every rule.
 *   NIVRA_PIXELS_ENDS     the rule of the Fill_ calls, and of a new context:
 *                         vertices rounded to pixels, a row's runs painted
 *                         with both end pixels.
 *   NIVRA_PIXELS_CENTRES  a pixel whose centre is inside (even-odd), the
 *                         exact transformed outline deciding, as GDAL's
 *                         polygon fill decides: a centre on a sloped edge
 *                         belongs to the polygon left of it; a row of
 *                         centres a horizontal edge lies on is painted
 *                         where GDAL paints it (a ring's edge that runs
 *                         back along x when the ring is turned clockwise),
 *                         so polygons that share such an edge may share
 *                         those pixels, as under gdal_rasterize.
 *   NIVRA_PIXELS_TOUCHED  every pixel whose open square the polygon meets:
 *                         the pixels of NIVRA_PIXELS_CENTRES and those the
 *                         outline passes through, each painted once.
 * Other values are ignored. */
#define NIVRA_PIXELS_ENDS 0
#define NIVRA_PIXELS_CENTRES 1
#define NIVRA_PIXELS_TOUCHED 2
NIVRAFILL_API void NIVRAFILL_CALL Nivra_SetPixelRule(NivraContext* context, int32_t rule);

/* Columns X1 .. X2, both included, of row Y. */
typedef struct NivraRun {
  int32_t X1;
  int32_t X2;
  int32_t Y;
} NivraRun;

/* The pixels Nivra_FillPolygon would paint with the context's matrix and
 * pixel rule, as runs, painting none: for callers that write their own
 * pixels (values of any type, counts). Only the bitmap's width and height
 * are read, so its bits may be null. The runs come in order of row, then
 * column, and no two overlap or touch; xor does not apply.
 * Writes at most `capacity` runs to `runs` and returns how many there are
 * in all: when that is more than capacity, call again with room for them.
 * Returns -1 for a null context, or when memory cannot be obtained. */
NIVRAFILL_API int32_t NIVRAFILL_CALL Nivra_FillPolygonRuns(NivraContext* context, const WorldPoint* points,
                                                           const int32_t* ringCounts, int32_t ringCount, NivraRun* runs,
                                                           int32_t capacity);

#ifdef __cplusplus
}
#endif

#endif
