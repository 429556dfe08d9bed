#include "call_sequence.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "drawing_calls.h"
#include "nivrafill.h"

namespace fillfuzz {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMaxDouble = std::numeric_limits<double>::max();
constexpr double kMinNormal = std::numeric_limits<double>::min();
constexpr double kMinDenormal = std::numeric_limits<double>::denorm_min();
constexpr int32_t kMinInt = std::numeric_limits<int32_t>::min();
constexpr int32_t kMaxInt = std::numeric_limits<int32_t>::max();

// Bounds that keep one run small and fast; coordinates stay unbounded.
constexpr int64_t kMaxTargetBytes = 192 * 1024;
// A fill steps each edge on every row it spans, so an input's work grows
// with its points times the target's rows (at most kMaxRows), not faster:
// the cap keeps the worst input, every edge spanning every row, within the
// fuzzer's timeout. It lies beyond the 10,000 edges reserved at load, so
// that the working arrays also grow under the fuzzer.
constexpr int64_t kMaxRingPoints = 2500;
constexpr int64_t kMaxPoints = 16000;
constexpr int32_t kMaxRows = 4096;  // a fill's work grows with rows times edges
constexpr int kMaxCalls = 100;
constexpr size_t kMaxCanvases = 4;
constexpr size_t kGuardBytes = 64;
// Registrations beyond the table only add entries that are never found;
// a long fuzzing process stops making them so the registry stays small.
// (Memory kept across runs also makes libFuzzer look for leaks after each.)
constexpr int kMaxExtraRegistrations = 2000;
constexpr int32_t kUnregisteredId = 0x5EED5EED;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fill call sequence: %s\n", what);
  std::fflush(stderr);
  std::abort();
}

class Digest {
 public:
  // Eight bytes at a time (little-endian on every compared platform).
  void Add(const uint8_t* bytes, size_t size) {
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
      uint64_t word;
      std::memcpy(&word, bytes + i, 8);
      Mix(word);
    }
    for (; i < size; ++i) Mix(bytes[i]);
  }
  void Add(int32_t v) { Mix(static_cast<uint32_t>(v)); }
  uint64_t Value() const { return value_; }

 private:
  void Mix(uint64_t v) {
    value_ = (value_ ^ v) * 1099511628211ull;
    value_ ^= value_ >> 29;
  }

  uint64_t value_ = 1469598103934665603ull;
};

// Reads the input front to back; past its end every byte reads as 0.
class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), left_(size) {}

  bool Empty() const { return left_ == 0; }

  uint8_t Byte() {
    if (left_ == 0) return 0;
    --left_;
    return *data_++;
  }

  // Little-endian, one byte after the other.
  uint64_t Bits(int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint64_t{Byte()} << (8 * i);
    return v;
  }

  template <class T, size_t N>
  T Pick(const std::array<T, N>& values) {
    return values[Byte() % N];
  }

 private:
  const uint8_t* data_;
  size_t left_;
};

// A deterministic stream for points and tile bytes the input does not spell out.
class Xorshift {
 public:
  explicit Xorshift(uint32_t seed) : state_(seed | 1) {}
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }

 private:
  uint32_t state_;
};

const std::array<int32_t, 16> kSpecialInts = {
    0, 1, -1, 2, -2, 255, 256, 0x7FFF, 0x8000, 0xFFFF, 0x10000, kMinInt, kMinInt + 1, kMaxInt, kMaxInt - 1, 0x40000000};

const std::array<double, 32> kSpecialDoubles = {0.0,
                                                -0.0,
                                                kNaN,
                                                -kNaN,
                                                kInf,
                                                -kInf,
                                                kMaxDouble,
                                                -kMaxDouble,
                                                kMinNormal,
                                                -kMinNormal,
                                                kMinDenormal,
                                                -kMinDenormal,
                                                0.5,
                                                -0.5,
                                                1.5,
                                                -1.5,
                                                0.49999999999999994,
                                                2147483647.5,
                                                -2147483648.5,
                                                2147483648.0,
                                                -2147483649.0,
                                                4294967296.0,
                                                9007199254740992.0,
                                                -9007199254740992.0,
                                                9007199254740994.0,
                                                9223372036854775808.0,
                                                -9223372036854775808.0,
                                                1.8446744073709552e19,
                                                1e300,
                                                -1e300,
                                                3e9,
                                                1e-300};

// Scales and offsets a caller would really use.
const std::array<double, 16> kTypicalDoubles = {0,    1,  -1,  0.5, -0.5,    2,    0.25, 3.7,
                                                -2.5, 10, 100, 0.1, 1.0 / 3, 1e-3, 61,   97};

int32_t AnyInt(ByteReader& in) {
  switch (in.Byte() % 4) {
    case 0:
      return static_cast<int8_t>(in.Byte());
    case 1:
      return in.Pick(kSpecialInts);
    default:
      return static_cast<int32_t>(in.Bits(4));
  }
}

double AnyDouble(ByteReader& in) {
  switch (in.Byte() % 8) {
    case 0:
    case 1:
    case 2:
      return static_cast<int16_t>(in.Bits(2)) / 64.0;  // on a small target, halves included
    case 3:
      return in.Pick(kTypicalDoubles);
    case 4:
      return in.Pick(kSpecialDoubles);
    case 5: {  // any bit pattern: NaN payloads, denormals
      const uint64_t bits = in.Bits(8);
      double d;
      std::memcpy(&d, &bits, sizeof d);
      return d;
    }
    case 6: {  // from denormal to infinite magnitudes
      const auto mantissa = static_cast<int16_t>(in.Bits(2));
      return std::ldexp(mantissa, in.Byte() * 9 - 1100);
    }
    default:
      return static_cast<int32_t>(in.Bits(4));  // whole numbers up to the 32-bit edges
  }
}

// Every byte outside the target's pixels starts as this position's canary.
uint8_t Canary(size_t i) { return static_cast<uint8_t>(i * 167 + 13); }

// Memory the run owns and hands to InitBitmap: exactly the |stride| *
// height bytes the bitmap declares (or, with rows closer than 3 * width
// bytes, the bytes they span), guard bytes on both sides. Only target pixel bytes may
// change, and only while the canvas is the current target.
class Canvas {
 public:
  // rowZero: offset of row 0 within the body (the last row's for a negative stride).
  Canvas(int32_t width, int32_t height, int32_t stride, size_t bodyBytes, size_t rowZero, bool nullBits,
         uint8_t background)
      : width_(width),
        height_(height),
        stride_(stride),
        nullBits_(nullBits),
        size_(2 * kGuardBytes + bodyBytes),
        memory_(new uint8_t[size_]),
        isPixel_(size_, 0) {
    if (HasPixels()) MarkPixels(rowZero);
    for (size_t i = 0; i < size_; ++i) memory_[i] = isPixel_[i] ? background : Canary(i);
    FindOutside();
    bits_ = memory_.get() + kGuardBytes + rowZero;
    reference_.assign(memory_.get(), memory_.get() + size_);
  }

  void Bind() const { filltest::InitBitmap(width_, stride_, height_, nullBits_ ? nullptr : bits_); }
  bool HasPixels() const { return width_ > 0 && height_ > 0 && !nullBits_; }

  // Frozen, not even the target's pixels may change.
  void Freeze() {
    reference_.assign(memory_.get(), memory_.get() + size_);
    frozen_ = true;
  }
  void Thaw() { frozen_ = false; }

  void Check() const {
    if (frozen_) {
      if (!Same(0, size_)) Fail("a call changed a bitmap it had no right to paint");
      return;
    }
    for (const Range& r : outside_) {
      if (!Same(r.Begin, r.End)) Fail(Where(r.Begin));
    }
  }

  bool PixelsAreBlackOrWhite() const {
    for (size_t i = 0; i < size_; ++i) {
      if (isPixel_[i] && memory_[i] != 0 && memory_[i] != 255) return false;
    }
    return true;
  }

  void AddTo(Digest& digest) const { digest.Add(memory_.get(), size_); }

 private:
  struct Range {
    size_t Begin;
    size_t End;
  };

  void MarkPixels(size_t rowZero) {
    for (int32_t y = 0; y < height_; ++y) {
      const int64_t row = static_cast<int64_t>(rowZero) + int64_t{y} * stride_;
      std::fill_n(isPixel_.begin() + static_cast<std::ptrdiff_t>(kGuardBytes + row), 3 * width_, 1);
    }
  }

  // The runs of bytes that are no pixel: guards, row padding.
  void FindOutside() {
    for (size_t i = 0; i < size_;) {
      const bool pixel = isPixel_[i];
      size_t end = i;
      while (end < size_ && isPixel_[end] == pixel) ++end;
      if (!pixel) outside_.push_back(Range{i, end});
      i = end;
    }
  }

  bool Same(size_t begin, size_t end) const {
    return std::memcmp(memory_.get() + begin, reference_.data() + begin, end - begin) == 0;
  }

  const char* Where(size_t i) const {
    if (i < kGuardBytes) return "a byte before the target's memory changed";
    if (i >= size_ - kGuardBytes) return "a byte after the target's memory changed";
    return "a byte of the target's memory that is no pixel (row padding) changed";
  }

  int32_t width_;
  int32_t height_;
  int32_t stride_;
  bool nullBits_;
  size_t size_;
  std::unique_ptr<uint8_t[]> memory_;  // exactly size_, so ASan sees any overrun
  std::vector<uint8_t> isPixel_;
  std::vector<Range> outside_;
  std::vector<uint8_t> reference_;
  uint8_t* bits_ = nullptr;
  bool frozen_ = false;
};

int32_t Dimension(ByteReader& in) {
  switch (in.Byte() % 4) {
    case 0:
    case 1:
      return 1 + in.Byte() % 32;
    case 2:
      return 1 + static_cast<int32_t>(in.Bits(2) % 512);
    default:
      return 1 + static_cast<int32_t>(in.Bits(4) % 100000);
  }
}

int32_t Stride(ByteReader& in, int32_t rowBytes) {
  switch (in.Byte() % 6) {
    case 0:
      return rowBytes;
    case 1:
      return rowBytes + 1 + in.Byte() % 15;  // padded rows
    case 2:
      return -(rowBytes + in.Byte() % 16);  // bottom-up
    case 3:
      return 0;  // every row on the same bytes
    case 4: {    // rows overlapping
      const auto s = static_cast<int32_t>(1 + in.Bits(4) % static_cast<uint32_t>(rowBytes));
      return in.Byte() % 2 ? s : -s;
    }
    default:
      return rowBytes + static_cast<int32_t>(in.Bits(2));  // wide padding
  }
}

// Width or height 0 or less: the library must not touch the memory at all.
std::unique_ptr<Canvas> NoPixelsCanvas(ByteReader& in, uint8_t background) {
  const int32_t width = AnyInt(in);
  int32_t height = AnyInt(in);
  if (width > 0 && height > 0) height = in.Byte() % 2 ? 0 : -height;
  const int32_t stride = AnyInt(in);
  const bool nullBits = in.Byte() % 2;
  return std::make_unique<Canvas>(width, height, stride, 64, 0, nullBits, background);
}

std::unique_ptr<Canvas> DecodeCanvas(ByteReader& in) {
  const uint8_t kind = in.Byte();
  const uint8_t background = in.Byte();
  if (kind % 8 == 0) return NoPixelsCanvas(in, background);

  const int32_t width = std::min<int32_t>(Dimension(in), kMaxTargetBytes / 3);
  int32_t height = std::min<int32_t>({Dimension(in), kMaxRows, static_cast<int32_t>(kMaxTargetBytes / (3 * width))});
  const int32_t stride = Stride(in, 3 * width);
  const int64_t step = std::abs(int64_t{stride});
  // Rows beyond the first start |stride| apart; cap the rows, not the stride.
  if (step > 0) height = static_cast<int32_t>(std::min<int64_t>(height, 1 + (kMaxTargetBytes - 3 * width) / step));
  // The declared size |stride| * height, or what overlapping rows span.
  const int64_t body = std::max(step * height, step * (height - 1) + 3 * width);
  const int64_t rowZero = stride < 0 ? step * (height - 1) : 0;
  return std::make_unique<Canvas>(width, height, stride, static_cast<size_t>(body), static_cast<size_t>(rowZero), false,
                                  background);
}

struct PolygonArgs {
  // Exactly the points the counts consume (and any extra the input asks for),
  // so that ASan sees a read past them.
  std::unique_ptr<WorldPoint[]> Points;
  std::unique_ptr<int32_t[]> Counts;
  int32_t RingCount = 0;
};

int32_t RingCount(ByteReader& in) {
  static constexpr std::array<int32_t, 4> kNoRings = {0, -1, -100, kMinInt};
  switch (in.Byte() % 8) {
    case 0:
      return in.Pick(kNoRings);
    case 6:
      return 1 + in.Byte() % 32;
    case 7:
      return 1 + static_cast<int32_t>(in.Bits(2) % 2000);
    default:
      return 1 + in.Byte() % 4;
  }
}

int32_t PointCount(ByteReader& in) {
  static constexpr std::array<int32_t, 4> kOddCounts = {0, -1, -7, kMinInt};
  switch (in.Byte() % 8) {
    case 0:
      return in.Pick(kOddCounts);  // such a ring still consumes one point
    case 6:
      return 1 + static_cast<int32_t>(in.Bits(2) % 300);
    case 7:
      return 1 + static_cast<int32_t>(in.Bits(4) % kMaxRingPoints);
    default:
      return 1 + in.Byte() % 8;
  }
}

// The first points come from the input, then a few hundred scattered around
// an origin the input chooses, the rest along a zigzag to the right of it: a
// large ring from a short input. Scattered edges cross each other on every
// row, so every row would sort them again; the zigzag's stay in order.
void FillPoints(ByteReader& in, WorldPoint* points, int64_t count) {
  constexpr int64_t kScattered = 300;
  const int64_t spelledOut = std::min<int64_t>(count, in.Byte() % 33);
  for (int64_t i = 0; i < spelledOut; ++i) {
    points[i].X = AnyDouble(in);
    points[i].Y = AnyDouble(in);
  }
  const double originX = AnyDouble(in), originY = AnyDouble(in), spread = AnyDouble(in);
  Xorshift stream(static_cast<uint32_t>(in.Bits(4)));
  for (int64_t i = spelledOut; i < count; ++i) {
    const uint32_t r = stream.Next();
    const double a = static_cast<int16_t>(r) / 32768.0, b = static_cast<int16_t>(r >> 16) / 32768.0;
    if (i < kScattered) {
      points[i] = WorldPoint{originX + spread * a, originY + spread * b};
    } else {
      const double side = i % 2 ? 1.0 : -1.0;
      points[i] =
          WorldPoint{originX + spread * (static_cast<double>(i) / count), originY + spread * side * std::abs(b)};
    }
  }
}

PolygonArgs DecodePolygon(ByteReader& in) {
  PolygonArgs poly;
  poly.RingCount = RingCount(in);
  int64_t consumed = 0;
  if (poly.RingCount > 0) {
    poly.Counts.reset(new int32_t[static_cast<size_t>(poly.RingCount)]);
    for (int32_t r = 0; r < poly.RingCount; ++r) {
      int32_t count = PointCount(in);
      if (consumed + count > kMaxPoints) count = static_cast<int32_t>(std::max<int64_t>(kMaxPoints - consumed, 1));
      poly.Counts[r] = count;
      consumed += std::max(count, 1);
    }
  }
  // Counts may claim fewer points than the caller supplies.
  const int64_t extra = in.Byte() % 4 == 0 ? 1 + in.Byte() % 8 : 0;
  const int64_t total = consumed + extra;
  if (total > 0) {
    poly.Points.reset(new WorldPoint[static_cast<size_t>(total)]);
    FillPoints(in, poly.Points.get(), total);
  }
  return poly;
}

// The tiles every table id stands for; registered once per process.
constexpr int kTiles = 64;

int32_t TileId(int k) {
  static constexpr std::array<int32_t, 16> kSpecialIds = {
      kMinInt, kMinInt + 1, -65536, -2, -1, 0, 1, 2, 3, 8, 100, 255, 65536, 0x12345678, kMaxInt - 1, kMaxInt};
  return k < 16 ? kSpecialIds[k] : static_cast<int32_t>(static_cast<uint32_t>(k) * 0x9E3779B1u);
}

struct TileBytes {
  int32_t Width;
  int32_t Height;
  std::vector<uint8_t> Bytes;
};

// Mostly a mix of set and clear bytes; some tiles all clear, some all set.
TileBytes MakeTile(int32_t width, int32_t height, uint32_t seed) {
  TileBytes tile{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height)};
  Xorshift stream(seed);
  for (uint8_t& b : tile.Bytes) {
    const uint32_t r = stream.Next();
    switch (seed % 8) {
      case 0:
        b = 0;
        break;
      case 1:
        b = 0xFF;
        break;
      default:
        b = (r >> 8) % 3 == 0 ? 0 : static_cast<uint8_t>(r | 1);
        break;
    }
  }
  return tile;
}

TileBytes TableTile(int k) {
  static constexpr std::array<int32_t, 16> kWidths = {1, 2, 3, 5, 8, 13, 64, 255, 4096, 1, 7, 16, 300, 1, 9, 31};
  static constexpr std::array<int32_t, 16> kHeights = {1, 1, 2, 3, 8, 4, 64, 255, 1, 4096, 7, 16, 1, 300, 9, 33};
  const int32_t width = kWidths[k % 16];
  const int32_t height = std::min(kHeights[(k + k / 16) % 16], 65536 / width);
  return MakeTile(width, height, static_cast<uint32_t>(k));
}

int extraRegistrations = 0;

// The one drawing state, driven call by call, with the checks after each.
class CallRunner {
 public:
  explicit CallRunner(ByteReader& in) : in_(in) {
    // What a freshly loaded library holds.
    filltest::InitBitmap(0, 0, 0, nullptr);
    filltest::SetMatrix(0, 0, 0, 0);
    filltest::SetColors(0, 0);
    filltest::SetXorFill(0);
    filltest::SetTransparent(0);
    filltest::SetPattern(kUnregisteredId);
  }
  // The library keeps the bitmap's address; the memory goes with the run.
  ~CallRunner() { filltest::InitBitmap(0, 0, 0, nullptr); }
  CallRunner(const CallRunner&) = delete;
  CallRunner& operator=(const CallRunner&) = delete;

  uint64_t Run() {
    for (int calls = 0; calls < kMaxCalls && !in_.Empty(); ++calls) Call(in_.Byte() % 13);
    return digest_.Value();
  }

 private:
  void Call(uint8_t op) {
    switch (op) {
      case 0:
        InitBitmap();
        break;
      case 1:
        SetMatrix();
        break;
      case 2:
        Draw(filltest::FillPolygon);
        break;
      case 3:
        Draw(filltest::StrokePolygon);
        break;
      case 4:
        Draw(filltest::ThickStrokePolygon);
        break;
      case 5:
        PointInPolygon();
        break;
      case 6:
        SetColors();
        break;
      case 7:
        PaintsNothing([&] { filltest::SetPenColor(static_cast<int32_t>(in_.Bits(4))); });
        break;
      case 8:
        PaintsNothing([&] { filltest::SetXorFill(AnyInt(in_)); });
        break;
      case 9:
        PaintsNothing([&] { filltest::SetTransparent(AnyInt(in_)); });
        break;
      case 10:
        RegisterPattern();
        break;
      case 11:
        SetPattern();
        break;
      default:
        Dither();
        break;
    }
  }

  Canvas* Current() { return current_ < canvases_.size() ? canvases_[current_].get() : nullptr; }

  // Setters paint nothing: every canvas must stay exactly as it was.
  template <class Setter>
  void PaintsNothing(Setter set) {
    set();
    CheckAfter(false);
  }

  void CheckAfter(bool pixelsMayChange) {
    Canvas* current = Current();
    if (current && !pixelsMayChange) current->Freeze();
    for (const auto& c : canvases_) c->Check();
    if (current) current->Thaw();
    if (current && pixelsMayChange) current->AddTo(digest_);
  }

  void InitBitmap() {
    if (Canvas* old = Current()) old->Freeze();
    if (!canvases_.empty() && (canvases_.size() == kMaxCanvases || in_.Byte() % 4 == 0)) {
      current_ = in_.Byte() % canvases_.size();  // back to an earlier bitmap
    } else {
      canvases_.push_back(DecodeCanvas(in_));
      current_ = canvases_.size() - 1;
    }
    canvases_[current_]->Thaw();
    canvases_[current_]->Bind();
    CheckAfter(false);
  }

  void SetColors() {
    // One after the other: the order of a call's arguments is unspecified.
    const auto pen = static_cast<int32_t>(in_.Bits(4));
    const auto back = static_cast<int32_t>(in_.Bits(4));
    PaintsNothing([&] { filltest::SetColors(pen, back); });
  }

  void SetMatrix() {
    for (double& v : view_) v = AnyDouble(in_);
    filltest::SetMatrix(view_[0], view_[1], view_[2], view_[3]);
    CheckAfter(false);
  }

  // An all-zero view maps every vertex to (0, 0): nothing may be painted.
  bool ViewIsZero() const {
    return std::all_of(view_.begin(), view_.end(), [](double v) { return v == 0; });
  }

  // A fill, a stroke or a thick stroke.
  using DrawCall = void (*)(const WorldPoint*, const int32_t*, int32_t);

  void Draw(DrawCall draw) {
    const PolygonArgs poly = DecodePolygon(in_);
    draw(poly.Points.get(), poly.Counts.get(), poly.RingCount);
    CheckAfter(poly.RingCount > 0 && !ViewIsZero());
  }

  void PointInPolygon() {
    const double x = AnyDouble(in_), y = AnyDouble(in_);
    const PolygonArgs poly = DecodePolygon(in_);
    const int32_t inside = filltest::PointTest(x, y, poly.Points.get(), poly.Counts.get(), poly.RingCount);
    if (inside != 0 && inside != 1) Fail("Fill_PointInPolygon answered neither 0 nor 1");
    if (poly.RingCount <= 0 && inside != 0) Fail("Fill_PointInPolygon found a point inside no rings");
    digest_.Add(inside);
    CheckAfter(false);
  }

  void RegisterPattern() {
    if (in_.Byte() % 4 == 0) {
      RefusedPattern();
    } else {
      SecondRegistration();
    }
    CheckAfter(false);
  }

  // No rows, no columns or no bytes: any id, the library must ignore it
  // (and must not read the bytes).
  void RefusedPattern() {
    const int32_t id = AnyInt(in_);
    int32_t width = AnyInt(in_), height = AnyInt(in_);
    const bool nullBytes = in_.Byte() % 2;
    if (!nullBytes && width > 0 && height > 0) width = in_.Byte() % 2 ? 0 : -width;
    const uint8_t oneByte = 1;
    filltest::RegisterPattern(id, nullBytes ? nullptr : &oneByte, width, height);
  }

  // A table id is registered already: this registration, of any size, must
  // never be the one selected.
  void SecondRegistration() {
    const int32_t id = TileId(in_.Byte() % kTiles);
    const int32_t width = std::min(Dimension(in_), 65536);
    const int32_t height = std::min(Dimension(in_), 65536 / width);
    const TileBytes tile = MakeTile(width, height, static_cast<uint32_t>(in_.Bits(4)));
    if (extraRegistrations >= kMaxExtraRegistrations) return;
    ++extraRegistrations;
    filltest::RegisterPattern(id, tile.Bytes.data(), tile.Width, tile.Height);
  }

  void SetPattern() {
    const int32_t id = in_.Byte() % 2 ? TileId(in_.Byte() % kTiles) : AnyInt(in_);
    filltest::SetPattern(id);
    CheckAfter(false);
  }

  void Dither() {
    filltest::Dither();
    Canvas* current = Current();
    if (current && current->HasPixels() && !current->PixelsAreBlackOrWhite()) {
      Fail("Fill_Dither left a byte that is neither 0 nor 255");
    }
    CheckAfter(true);
  }

  ByteReader& in_;
  std::vector<std::unique_ptr<Canvas>> canvases_;
  size_t current_ = 0;
  std::array<double, 4> view_ = {0, 0, 0, 0};
  Digest digest_;
};

}  // namespace

void RegisterPatternTiles() {
  for (int k = 0; k < kTiles; ++k) {
    if (TileId(k) == kUnregisteredId) Fail("the unregistered id is a table id");
    const TileBytes tile = TableTile(k);
    filltest::RegisterPattern(TileId(k), tile.Bytes.data(), tile.Width, tile.Height);
  }
}

uint64_t RunCallSequence(const uint8_t* data, size_t size) {
  ByteReader in(data, size);
  CallRunner runner(in);
  return runner.Run();
}

}  // namespace fillfuzz
