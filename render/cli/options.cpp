/*
 * Turns the program's arguments into the settings for reading, styling, drawing and writing, or
 * throws a UsageError that says what was wanted. A leading "tiles" is taken off first; then each
 * option is looked up in one table and its value is checked and stored in a shared Parsed. Options
 * may come in any order, so rules that join several of them wait until all arguments have been
 * scanned. Only after those rules hold are the output name, compression, burn and grid moved from
 * Parsed to their final places. A request for help returns before the joint rules are applied.
 */
#include "cli/options.h"

#include "support/file_names.h"

#include "style/patterns.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <thread>

namespace nivra::render {
namespace {

// Codes for options without a letter. They begin at 256, above the letters that serve as codes for
// the others, so both kinds can share one switch without clashing.
enum LongOnly : int {
  kFill = 256,
  kBackground,
  kOutline,
  kThickOutline,
  kColorBy,
  kPalette,
  kPattern,
  kPatternColor,
  kPatternWhere,
  kTransparent,
  kXor,
  kDither,
  kTiming,
  kCompression,
  kNoWorldFile,
  kAntimeridian,
  kZoom,
  kCreationOption,
  kBurn,
  kNodata,
  kLayer,
  kWhere,
  kSql,
  kTargetCrs,
  kExtent,
  kGridSize,
  kResolution,
};

// One row per option. An option with a letter uses that letter as its code, so the long and the
// short form reach the same case in ApplyOption. For the grid options takesValue is true as well,
// but ValueCount says how many values follow.
struct OptionName {
  std::string_view name;  // the long name, without "--"
  char letter;            // its one-letter form, or 0
  bool takesValue;
  int code;
};

// Long names are taken whole, never by a prefix: --tr is not --transparent.
constexpr OptionName kOptions[] = {
    {"output", 'o', true, 'o'},
    {"size", 's', true, 's'},
    {"bbox", 'b', true, 'b'},
    {"fill", 0, true, kFill},
    {"background", 0, true, kBackground},
    {"outline", 0, true, kOutline},
    {"thick-outline", 0, false, kThickOutline},
    {"color-by", 0, true, kColorBy},
    {"palette", 0, true, kPalette},
    {"pattern", 0, true, kPattern},
    {"pattern-color", 0, true, kPatternColor},
    {"pattern-where", 0, true, kPatternWhere},
    {"transparent", 0, false, kTransparent},
    {"xor", 0, false, kXor},
    {"dither", 0, false, kDither},
    {"timing", 0, false, kTiming},
    {"compression", 0, true, kCompression},
    {"no-world-file", 0, false, kNoWorldFile},
    {"antimeridian", 0, true, kAntimeridian},
    {"zoom", 0, true, kZoom},
    {"co", 0, true, kCreationOption},
    {"burn", 0, true, kBurn},
    {"nodata", 0, true, kNodata},
    {"layer", 0, true, kLayer},
    {"where", 0, true, kWhere},
    {"sql", 0, true, kSql},
    {"t-srs", 0, true, kTargetCrs},
    {"te", 0, true, kExtent},
    {"ts", 0, true, kGridSize},
    {"tr", 0, true, kResolution},
    {"jobs", 'j', true, 'j'},
    {"quiet", 'q', false, 'q'},
    {"help", 'h', false, 'h'},
};

const OptionName* LongOption(std::string_view name) {
  for (const OptionName& option : kOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// Rows with letter 0 have no short form and are passed over, so they can never match.
const OptionName* ShortOption(char letter) {
  for (const OptionName& option : kOptions) {
    if (option.letter != 0 && option.letter == letter) return &option;
  }
  return nullptr;
}

// The command line as read, before its values go to their stages.
struct Parsed {
  CommandLine line;
  // Held here because its destination, the image or the pyramid, depends on the mode;
  // ParseCommandLine copies it at the end.
  std::string output;
  // One level for both modes; ParseCommandLine copies it to the image and to the pyramid.
  int compression = 6;
  std::optional<std::string> burn;
  // Kept apart from burn so that --nodata may come before --burn, and so that --nodata without
  // --burn can be noticed and refused.
  std::optional<uint32_t> nodata;
  // The image has a size even when none was asked for, so the size itself cannot tell whether
  // --size was given. The tile and grid checks need to know.
  bool sizeOrBboxGiven = false;
  std::string bboxText;             // as given
  std::optional<GridRequest> grid;  // --te, --ts, --tr
};

// How many values an option takes from the arguments that follow it: GDAL's
// grid options take their numbers as arguments of their own.
int ValueCount(int code) { return code == kExtent ? 4 : code == kGridSize || code == kResolution ? 2 : 1; }

// GDAL's grid options: their numbers, finite (and positive where sizes).
void ApplyGridOption(int code, const std::vector<std::string_view>& values, Parsed& parsed) {
  // The first grid option creates the request and later ones add to it, so --te and --tr end up in
  // one GridRequest. That the request exists at all is what CheckTiles and CheckGrid test.
  GridRequest& grid = parsed.grid ? *parsed.grid : parsed.grid.emplace();
  // Four is the largest count that ValueCount returns. The two-value options use the first two
  // places.
  double numbers[4] = {};
  // Builds the error but leaves the throwing to the caller. The values are joined with spaces, so
  // --ts 0 5 ends in "not '0 5'".
  const auto wanted = [&](const char* what) {
    std::string given;
    for (const std::string_view value : values) given.append(given.empty() ? "" : " ").append(value);
    return UsageError(std::string(what) + ", not '" + given + "'");
  };
  for (size_t i = 0; i < values.size(); ++i) {
    const auto [end, error] = std::from_chars(values[i].data(), values[i].data() + values[i].size(), numbers[i]);
    // from_chars stops at the first character it cannot use and also accepts "inf" and "nan".
    // Comparing the end refuses "10px", and isfinite refuses the other two.
    if (error != std::errc{} || end != values[i].data() + values[i].size() || !std::isfinite(numbers[i])) {
      throw wanted(code == kExtent     ? "--te wants four numbers XMIN YMIN XMAX YMAX"
                   : code == kGridSize ? "--ts wants WIDTH HEIGHT"
                                       : "--tr wants XRES YRES");
    }
  }
  if (code == kExtent) {
    grid.extent = Bounds{numbers[0], numbers[1], numbers[2], numbers[3]};
    // Both comparisons are strict, so an extent without width or height is refused as well as a
    // reversed one.
    if (!(numbers[0] < numbers[2] && numbers[1] < numbers[3])) throw wanted("--te wants XMIN < XMAX and YMIN < YMAX");
  } else if (code == kGridSize) {
    // The values were read as doubles, so "512.0" and "1e3" pass as whole while "512.5" does not.
    // The range is checked before the cast below, because converting a double that does not fit
    // into int32_t is undefined.
    const bool whole = numbers[0] == std::floor(numbers[0]) && numbers[1] == std::floor(numbers[1]);
    if (!whole || numbers[0] < 1 || numbers[1] < 1 || numbers[0] > kMaxImageSide || numbers[1] > kMaxImageSide) {
      throw wanted(("--ts wants WIDTH HEIGHT, each 1 to " + std::to_string(kMaxImageSide)).c_str());
    }
    grid.size = std::pair{static_cast<int32_t>(numbers[0]), static_cast<int32_t>(numbers[1])};
  } else {
    if (!(numbers[0] > 0 && numbers[1] > 0)) throw wanted("--tr wants XRES YRES, each above 0");
    // Unlike --ts, the pixel sizes may be fractions: --tr 0.5 0.25 is kept as it is.
    grid.resolution = std::pair{numbers[0], numbers[1]};
  }
}

// Whole means that the entire text must be used up, not that the number is an integer: ParseBbox
// calls this with doubles. Empty text, leading spaces, a leading plus and values too large for the
// type all fail, as does a minus sign when the type is unsigned. Callers must check the result
// before they use the value.
template <typename Number>
bool ParseWhole(std::string_view text, Number& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size();
}

// Splits at the first x: "1024x512" gives width 1024 and height 512. In "10x20x30" the second part
// is "20x30", which is not a number to its end, so it is refused.
void ParseSize(std::string_view text, ImageSettings& image) {
  const size_t x = text.find('x');
  // A missing x has to be ruled out first. x + 1 would otherwise wrap to 0 and the height would be
  // read from the start of the text.
  if (x == std::string_view::npos || !ParseWhole(text.substr(0, x), image.width) ||
      !ParseWhole(text.substr(x + 1), image.height) || image.width < 1 || image.height < 1 ||
      image.width > kMaxImageSide || image.height > kMaxImageSide) {
    throw UsageError("--size wants WIDTHxHEIGHT, each 1 to " + std::to_string(kMaxImageSide) + ", not '" +
                     std::string(text) + "'");
  }
}

Bounds ParseBbox(std::string_view text) {
  double values[4];
  size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    // The first three numbers end at a comma and the fourth at the end of the text. In "1,2,3,4,5"
    // the fourth part is therefore "4,5", which fails, so extra numbers are refused without a
    // separate count.
    const size_t comma = i < 3 ? text.find(',', start) : text.size();
    if (comma == std::string_view::npos || !ParseWhole(text.substr(start, comma - start), values[i]) ||
        !std::isfinite(values[i])) {
      throw UsageError("--bbox wants four numbers MINX,MINY,MAXX,MAXY, not '" + std::string(text) + "'");
    }
    start = comma + 1;
  }
  const Bounds box{values[0], values[1], values[2], values[3]};
  // A box without width or height is refused along with a reversed one. Whether the box also fits
  // the image is checked in CheckImageOutput, as --size may still follow.
  if (!(box.minX < box.maxX && box.minY < box.maxY)) {
    throw UsageError("--bbox wants MINX < MAXX and MINY < MAXY, not '" + std::string(text) + "'");
  }
  return box;
}

PropertyMatch ParsePropertyMatch(std::string_view text) {
  // Only the first equals sign splits, so "a=b=c" gives the key "a" and the value "b=c". An empty
  // value is accepted, an empty key is not.
  const size_t equals = text.find('=');
  if (equals == std::string_view::npos || equals == 0) {
    throw UsageError("--pattern-where wants KEY=VALUE, not '" + std::string(text) + "'");
  }
  return {std::string(text.substr(0, equals)), std::string(text.substr(equals + 1))};
}

// A whole number from `low` to `high`; else a usage error that begins with `wanted`.
int ParseNumberIn(std::string_view text, int low, int high, const std::string& wanted) {
  int number = 0;
  // The message is completed from the limits: with "--compression wants a level", 0, 9 and the
  // text "12" it reads "--compression wants a level from 0 to 9, not '12'".
  if (!ParseWhole(text, number) || number < low || number > high) {
    throw UsageError(wanted + " from " + std::to_string(low) + " to " + std::to_string(high) + ", not '" +
                     std::string(text) + "'");
  }
  return number;
}

Antimeridian ParseAntimeridian(std::string_view text) {
  if (text == "auto") return Antimeridian::kAuto;
  if (text == "split") return Antimeridian::kSplit;
  if (text == "keep") return Antimeridian::kKeep;
  throw UsageError("--antimeridian wants auto, split or keep, not '" + std::string(text) + "'");
}

ZoomRange ParseZoom(std::string_view text) {
  // Without a dash both ends are read from the whole text, so "5" means 5 to 5, while "3-7" is
  // split into 3 and 7. In "-3" the part before the dash is empty and fails to parse.
  const size_t dash = text.find('-');
  const std::string_view last = dash == std::string_view::npos ? text : text.substr(dash + 1);
  ZoomRange zooms{-1, -1};
  if (!ParseWhole(text.substr(0, dash), zooms.min) || !ParseWhole(last, zooms.max) || zooms.min < 0 ||
      zooms.min > zooms.max || zooms.max > kMaxZoom) {
    throw UsageError("--zoom wants MIN-MAX (or one zoom), 0 <= MIN <= MAX <= " + std::to_string(kMaxZoom) + ", not '" +
                     std::string(text) + "'");
  }
  return zooms;
}

// Only the first text is folded, so the second must already be in lower case. Texts of different
// length are unequal, since both ends are given to std::equal. The cast is needed because tolower
// is undefined for negative char values.
bool EqualsIgnoringCase(std::string_view text, std::string_view lower) {
  return std::equal(text.begin(), text.end(), lower.begin(), lower.end(),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// Returns the option as it was written. Apart from the KEY=VALUE form, only NBITS is looked into
// here.
std::string ParseCreationOption(std::string_view text) {
  const size_t equals = text.find('=');
  if (equals == std::string_view::npos || equals == 0) {
    throw UsageError("--co wants KEY=VALUE (a GDAL creation option), not '" + std::string(text) + "'");
  }
  // GDAL reads NBITS as atoi does, and makes 0 or less one bit.
  int bits = 0;
  // The key matches in any case, so "nbits=0" and "NBITS=8x" are both refused, though atoi would
  // read the second as 8. The parsed number serves only this check.
  if (EqualsIgnoringCase(text.substr(0, equals), "nbits") &&
      (!ParseWhole(text.substr(equals + 1), bits) || bits < 1 || bits > 32)) {
    throw UsageError("--co NBITS wants a whole number of bits from 1 to 32, not '" + std::string(text) + "'");
  }
  return std::string(text);
}

uint32_t ParseNodata(std::string_view text) {
  uint32_t value = 0;
  // The type sets the limits that the message names: "-1" fails because the number is unsigned,
  // and 4294967296 because it does not fit into 32 bits.
  if (!ParseWhole(text, value)) {
    throw UsageError("--nodata wants a whole number from 0 to 4294967295, not '" + std::string(text) + "'");
  }
  return value;
}

// Turns a value parser's std::invalid_argument into a usage error.
template <typename Parse>
auto AsUsage(Parse parse) {
  // std::invalid_argument is neither a UsageError nor a std::runtime_error, so without this
  // conversion it would pass main's handlers and end the program without a usage message.
  try {
    return parse();
  } catch (const std::invalid_argument& error) {
    throw UsageError(error.what());
  }
}

// Stores one value, already split from its option; options without a value arrive with an empty
// one. When an option is repeated the last value wins, except for --co, which collects. --te, --ts
// and --tr have no case here because ScanArguments sends them to ApplyGridOption.
void ApplyOption(int code, std::string_view value, Parsed& parsed) {
  CommandLine& line = parsed.line;
  StyleSettings& style = line.style;
  SourceQuery& source = line.source;
  switch (code) {
    case 'o':
      parsed.output = value;
      break;
    case 's':
      ParseSize(value, line.image);
      break;
    case 'b':
      line.image.bbox = ParseBbox(value);
      parsed.bboxText = value;
      break;
    case kFill:
      style.fill = AsUsage([&] { return ParseColor(value); });
      break;
    case kBackground:
      style.background = AsUsage([&] { return ParseColor(value); });
      break;
    case kOutline:
      style.outline = AsUsage([&] { return ParseColor(value); });
      break;
    case kThickOutline:
      style.thickOutline = true;
      break;
    case kColorBy:
      style.colorBy = value;
      break;
    case kPalette:
      style.palette = AsUsage([&] { return ParseColorList(value); });
      break;
    case kPattern:
      // Called only to check the name; the id is dropped and the style keeps the name.
      AsUsage([&] { return PatternId(value); });
      style.pattern = value;
      break;
    case kPatternColor:
      style.patternColor = AsUsage([&] { return ParseColor(value); });
      break;
    case kPatternWhere:
      style.patternWhere = ParsePropertyMatch(value);
      break;
    case kTransparent:
      style.transparentPattern = true;
      break;
    case kXor:
      style.xorFill = true;
      break;
    case kDither:
      style.dither = true;
      break;
    case kTiming:
      line.timing = true;
      break;
    case kCompression:
      parsed.compression = ParseNumberIn(value, 0, 9, "--compression wants a level");
      break;
    case kNoWorldFile:
      line.image.worldFile = false;
      break;
    case kAntimeridian:
      source.antimeridian = ParseAntimeridian(value);
      break;
    case kZoom:
      line.zooms = ParseZoom(value);
      break;
    case kCreationOption:
      // Added to the list rather than replacing it, so --co may be repeated and the options keep
      // their order.
      line.image.creationOptions.push_back(ParseCreationOption(value));
      break;
    case kBurn:
      parsed.burn = value;
      break;
    case kNodata:
      parsed.nodata = ParseNodata(value);
      break;
    case kLayer:
      source.layer = value;
      break;
    case kWhere:
      source.where = value;
      break;
    case kSql:
      source.sql = value;
      break;
    case kTargetCrs:
      source.targetCrs = value;
      break;
    case 'j':
      line.jobs.threads = ParseNumberIn(value, 1, 256, "-j wants a number of threads");
      break;
    case 'q':
      line.quiet = true;
      break;
    case 'h':
      line.help = true;
      break;
  }
}

// Tiles are 256x256 in Web Mercator, placed by their names. The output's
// format follows from its name.
void CheckTiles(const Parsed& parsed) {
  const CommandLine& line = parsed.line;
  // A tile set cannot go to standard output, so "-" is refused just like a missing name.
  if (parsed.output.empty() || parsed.output == "-") {
    throw UsageError("no output directory: give -o DIR (or -o NAME.mbtiles)");
  }
  // ParseZoom never returns a minimum below 0, so a negative one means that --zoom was not given.
  // CheckComplete relies on the same sign to refuse --zoom for images.
  if (line.zooms.min < 0) throw UsageError("tiles need --zoom MIN-MAX");
  if (parsed.sizeOrBboxGiven || parsed.grid) {
    throw UsageError("tiles are 256x256 in Web Mercator: --size, --bbox, --te, --ts and --tr do not apply");
  }
  if (parsed.burn || parsed.nodata || !line.image.creationOptions.empty()) {
    throw UsageError("--burn, --nodata and --co are for GeoTIFF images");
  }
  if (line.source.targetCrs) throw UsageError("tiles are in Web Mercator: --t-srs does not apply");
}

// --burn writes numbers, not colours.
void CheckBurn(const Parsed& parsed) {
  // Has to come before the early return. ParseCommandLine passes nodata on only together with
  // burn, so a lone --nodata would otherwise be dropped without a word.
  if (parsed.nodata && !parsed.burn) throw UsageError("--nodata is for --burn");
  if (!parsed.burn) return;
  if (ImageFormatOf(parsed.output) != ImageFormat::kGeoTiff) {
    throw UsageError("--burn writes a GeoTIFF: name the output *.tif");
  }
  const StyleSettings& style = parsed.line.style;
  if (style.fill || style.outline || style.colorBy || style.pattern || style.xorFill || style.dither) {
    throw UsageError(
        "--burn writes the property's values: --fill, --outline, --color-by, --pattern, --xor and "
        "--dither do not apply");
  }
}

// Whatever the name says, the file is in that format: another suffix would
// mislead every program that opens it. The format follows from the name.
// GDAL's grid gives the picture's size and place: --size and --bbox do not.
void CheckGrid(const Parsed& parsed) {
  if (!parsed.grid) return;
  if (parsed.sizeOrBboxGiven) throw UsageError("--te, --ts and --tr give the grid: --size and --bbox do not apply");
  // Over a known extent, each of the two determines the other: 100 units wide at 200 pixels means
  // 0.5 units a pixel, and 0.5 units a pixel means 200 pixels. Giving both could contradict.
  if (parsed.grid->size && parsed.grid->resolution) throw UsageError("--ts and --tr cannot be used at once");
  // A request exists only once a grid option was given, so with neither size nor resolution it
  // must have been --te alone, which leaves the number of pixels open.
  if (!parsed.grid->size && !parsed.grid->resolution)
    throw UsageError("--te needs --ts WIDTH HEIGHT or --tr XRES YRES");
}

void CheckImageOutput(const Parsed& parsed) {
  if (parsed.output.empty()) throw UsageError("no output file: give -o OUTPUT.png or -o OUTPUT.tif");
  const bool geoTiff = ImageFormatOf(parsed.output) == ImageFormat::kGeoTiff;
  // The name "-" passes as a PNG on standard output, so standard output never carries a GeoTIFF
  // from a name given here.
  if (!geoTiff && parsed.output != "-" && !HasSuffix(parsed.output, ".png")) {
    throw UsageError("the output is a PNG: name it *.png (or - for standard output), or a GeoTIFF: *.tif; not '" +
                     parsed.output + "'");
  }
  if (!parsed.line.image.creationOptions.empty() && !geoTiff) {
    throw UsageError("--co is for GeoTIFF outputs (*.tif)");
  }
  const ImageSettings& image = parsed.line.image;
  // Done here and not in ParseBbox because it needs the final image size, and --size may come
  // after --bbox. The message quotes the box as it was typed, not as it was parsed.
  if (image.bbox && !IsPlaceable(MapBoxOntoImage(*image.bbox, image.width, image.height))) {
    throw UsageError("--bbox " + parsed.bboxText + " cannot be mapped onto " + std::to_string(image.width) + "x" +
                     std::to_string(image.height) + " pixels: " + kUnplaceable);
  }
}

// Applies the rules that involve more than one option, once all are known. The first one broken is
// the one reported.
void CheckComplete(const Parsed& parsed, int positionalCount) {
  const CommandLine& line = parsed.line;
  if (positionalCount != 1) throw UsageError("expected one input file, got " + std::to_string(positionalCount));
  if ((line.style.patternWhere || line.style.transparentPattern) && !line.style.pattern) {
    throw UsageError("--pattern-where and --transparent need --pattern");
  }
  if (line.source.sql && line.source.layer) throw UsageError("--sql reads its own result: --layer does not apply");
  // Tiles have their own rules, so the image checks below do not run for them.
  if (line.tiles) return CheckTiles(parsed);
  if (line.zooms.min >= 0) throw UsageError("--zoom is for tiles");
  // Goes before CheckBurn so that a missing output is reported as missing, and not as a wrong name
  // for --burn.
  CheckImageOutput(parsed);
  CheckGrid(parsed);
  CheckBurn(parsed);
}

// Options and their values into `parsed`, the rest as the inputs; options
// and inputs in any order, and everything after "--" an input.
std::vector<std::string> ScanArguments(const std::vector<std::string_view>& arguments, Parsed& parsed) {
  std::vector<std::string> inputs;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // What follows is copied without being looked at, so an input whose name begins with a dash
    // can be given as "-- -map.json".
    if (argument == "--") {
      inputs.insert(inputs.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1, arguments.end());
      break;
    }
    // A lone "-" and an empty argument are too short to be options and count as inputs.
    if (argument.size() < 2 || argument[0] != '-') {
      inputs.emplace_back(argument);
      continue;
    }
    // The value of an option that takes one: after '=' (long) or joined to
    // the letter (short), else the next argument.
    const auto valueAfter = [&](std::optional<std::string_view> joined) {
      if (joined) return *joined;
      if (i + 1 >= arguments.size()) throw UsageError("option '" + std::string(argument) + "' needs a value");
      return arguments[++i];
    };
    if (argument.starts_with("--")) {
      const size_t equals = argument.find('=');
      // The second argument of substr is a length, so the two dashes are taken off the position:
      // in "--size=4x4" the sign is at 6 and the name has 4 letters. Without a sign, npos takes
      // the rest.
      const std::string_view name = argument.substr(2, equals == std::string_view::npos ? equals : equals - 2);
      const OptionName* option = LongOption(name);
      if (!option) throw UsageError("unknown option '--" + std::string(name) + "'");
      // An empty value after the sign still counts as given: "--layer=" sets an empty layer and
      // does not take the next argument.
      const std::optional<std::string_view> joined =
          equals == std::string_view::npos ? std::nullopt : std::optional(argument.substr(equals + 1));
      if (!option->takesValue && joined) throw UsageError("option '--" + std::string(name) + "' takes no value");
      if (const int count = ValueCount(option->code); count > 1) {
        // The last value sits at i + count, which must be a valid index: --te at index 2 needs
        // arguments 3 to 6, so at least 7 in all. The form with an equals sign is refused, since
        // it could hold only one of the values.
        if (joined || i + static_cast<size_t>(count) >= arguments.size()) {
          throw UsageError("option '--" + std::string(name) + "' takes " + std::to_string(count) + " values");
        }
        // The values are taken by count and never looked at as options, so negative numbers work:
        // --te -180 -90 180 90.
        ApplyGridOption(option->code,
                        {arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                         arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1 + count},
                        parsed);
        i += static_cast<size_t>(count);
        continue;
      }
      parsed.sizeOrBboxGiven = parsed.sizeOrBboxGiven || option->code == 's' || option->code == 'b';
      ApplyOption(option->code, option->takesValue ? valueAfter(joined) : "", parsed);
      continue;
    }
    // Letters, as -qh; one that takes a value takes the rest, or the next argument.
    for (size_t at = 1; at < argument.size(); ++at) {
      // In "-qj4" the q is applied and the loop goes on; j then takes the "4" left over. An equals
      // sign has no special meaning here, so "-j=4" hands "=4" to j and is refused.
      const OptionName* option = ShortOption(argument[at]);
      if (!option)
        throw UsageError("unknown option '-" + std::string(1, argument[at]) + "' in '" + std::string(argument) + "'");
      parsed.sizeOrBboxGiven = parsed.sizeOrBboxGiven || option->code == 's' || option->code == 'b';
      if (!option->takesValue) {
        ApplyOption(option->code, "", parsed);
        continue;
      }
      const std::optional<std::string_view> joined =
          at + 1 < argument.size() ? std::optional(argument.substr(at + 1)) : std::nullopt;
      ApplyOption(option->code, valueAfter(joined), parsed);
      // The rest of this argument was the value, or there was no rest and the next argument was
      // taken. Either way no letters are left to read.
      break;
    }
  }
  return inputs;
}

}  // namespace

// The order matters: the default comes before the scan so that -j can replace it, and what depends
// on --quiet or on the mode comes after it. An error leaves as a UsageError, and no half-filled
// result is returned.
CommandLine ParseCommandLine(int argc, char** argv) {
  Parsed parsed;
  CommandLine& line = parsed.line;
  // hardware_concurrency may return 0 when the number of cores is not known; at least one thread
  // is needed.
  line.jobs.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // Skips the program's name, and min keeps the range valid even when argc is 0. The views point
  // into argv, which stays in place while they are used.
  std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
  // Seen only as the very first argument. After an option, "tiles" is an ordinary input, and a
  // source of that name can be given as "-- tiles".
  if (!arguments.empty() && arguments.front() == "tiles") {
    line.tiles = true;
    arguments.erase(arguments.begin());
  }
  const std::vector<std::string> inputs = ScanArguments(arguments, parsed);
  // Lets -h work without an input or an output. A bad option or value has already thrown during
  // the scan, even if -h was given too, and the fields set below are left unset.
  if (line.help) return line;
  CheckComplete(parsed, static_cast<int>(inputs.size()));
  // CheckComplete has made sure that there is exactly one input, so front() is valid.
  line.source.input = inputs.front();
  line.source.forTiles = line.tiles;
  // Read only now because -q may stand anywhere on the command line.
  line.source.showProgress = !line.quiet;
  line.jobs.showProgress = !line.quiet;
  (line.tiles ? line.pyramid.output : line.image.output) = parsed.output;
  line.pyramid.compression = line.image.compression = parsed.compression;
  // A nodata value without a burn was refused by CheckBurn or CheckTiles, so none is lost here.
  if (parsed.burn) line.image.burn = BurnSettings{*parsed.burn, parsed.nodata};
  line.image.grid = parsed.grid;
  return line;
}

// The pattern names and the highest zoom are filled in from the code, so they cannot fall out of
// step with it. The other defaults and limits, such as compression 6, are written out by hand and
// have to be changed here together with the code that holds them.
std::string HelpText() {
  return "Usage: nivrafill-render INPUT -o OUTPUT.png|OUTPUT.tif [OPTION]...\n"
         "       nivrafill-render tiles INPUT -o DIR|NAME.mbtiles --zoom MIN-MAX [-j N] [OPTION]...\n"
         "Draws the polygons of INPUT into a PNG or a GeoTIFF with NIVRAFILL. INPUT is\n"
         "a GeoJSON file (Polygon, MultiPolygon, in Features, FeatureCollections and\n"
         "GeometryCollections) or any vector source GDAL opens: a GeoPackage,\n"
         "Shapefile, FlatGeobuf or KML file, a directory, a PostGIS database\n"
         "(PG:\"dbname=... host=...\"). Curves are drawn as lines; other geometry types\n"
         "are skipped and counted. Images are drawn in the source's CRS (or --t-srs).\n"
         "'tiles' draws Web-Mercator XYZ tiles instead, 256x256 (tiles with nothing on\n"
         "them are not written): into DIR/Z/X/Y.png with DIR/index.html, a web map of\n"
         "them (Leaflet, written beside it: no network needed), or into one MBTiles\n"
         "file when -o ends in .mbtiles.\n"
         "\n"
         "  -o, --output FILE          PNG, or GeoTIFF when it ends in .tif (replaced only\n"
         "                             when all went well); - for a PNG on standard output\n"
         "  -s, --size WIDTHxHEIGHT    image size in pixels (default 1024x512)\n"
         "      --layer NAME           the source's layer to draw (needed when it has several)\n"
         "      --where EXPRESSION     draw only the features the attribute filter selects\n"
         "      --sql SELECT...        draw the result of this query on the source\n"
         "      --t-srs CRS            images: draw in this CRS (EPSG:3857, WKT, PROJ)\n"
         "  -b, --bbox MINX,MINY,MAXX,MAXY\n"
         "                             world box shown: its corners land on the centres\n"
         "                             of the corner pixels, MINX left, MAXY top (y up);\n"
         "                             default: the data's bounds, aspect kept, centred\n"
         "      --te XMIN YMIN XMAX YMAX\n"
         "                             GDAL's grid, as gdal_rasterize -te: the extent's outer\n"
         "                             edges (default: the data's bounds), cut by --ts or --tr\n"
         "      --ts WIDTH HEIGHT      the grid's size in pixels (instead of --size, --bbox)\n"
         "      --tr XRES YRES         the grid's pixel size, as gdal_rasterize -tr\n"
         "      --fill #RRGGBB         polygon colour (default #d9d9d9)\n"
         "      --background #RRGGBB   image colour (default #ffffff)\n"
         "      --outline #RRGGBB      draw outlines in this colour (default: none)\n"
         "      --thick-outline        five-pixel outlines instead of one-pixel ones\n"
         "      --color-by PROPERTY    a colour per distinct value of the feature property,\n"
         "                             in order of first appearance; features without it\n"
         "                             take --fill\n"
         "      --palette #RRGGBB,...  colours for --color-by (default: 12 light colours)\n"
         "      --pattern NAME         hatch the polygons: " +
         PatternNames() +
         "\n"
         "      --pattern-color #RRGGBB  hatch colour (default #000000)\n"
         "      --pattern-where KEY=VALUE  hatch only features whose property KEY is VALUE\n"
         "      --transparent          hatch lines only, over what lies below: the fill when\n"
         "                             --fill or --color-by gives one, else what was drawn\n"
         "                             before; without it the gaps take the polygon's colour\n"
         "      --xor                  mix fills by complementing xor: overlaps cancel\n"
         "      --dither               reduce the finished image to eight colours\n"
         "      --antimeridian auto|split|keep\n"
         "                             cut rings whose edges jump by more than 180 degrees\n"
         "                             of longitude at +-180 (auto: when all data lies in\n"
         "                             -180..180, -90..90; default)\n"
         "      --compression 0-9      zlib level of the PNG (default 6); images of up to\n"
         "                             256 colours are written with a palette\n"
         "      --co KEY=VALUE         GeoTIFF: a GDAL creation option of the GTiff driver\n"
         "                             (default COMPRESS=DEFLATE); may be repeated\n"
         "      --burn PROPERTY        GeoTIFF: write the feature property's whole numbers\n"
         "                             (0 to 4294967295) into one UInt8, UInt16 or UInt32\n"
         "                             band, the narrowest that holds them, instead of colours,\n"
         "                             over the pixels whose centre is inside, as gdal_rasterize\n"
         "      --nodata N             --burn: the value where no feature lies (default 0)\n"
         "      --no-world-file        write no OUTPUT.pgw (the world file that places the\n"
         "                             image for GIS programs)\n"
         "      --zoom MIN-MAX         tiles: the zoom levels, 0 to " +
         std::to_string(kMaxZoom) +
         "\n"
         "  -j, --jobs N               threads that draw and encode (default: one per\n"
         "                             core); the output is the same for every N\n"
         "      --timing               print how long reading, drawing and encoding took\n"
         "  -q, --quiet                no progress bars and no notes on stderr (warnings stay)\n"
         "  -h, --help                 show this help\n"
         "\n"
         "Exit status: 0 on success, 1 when the input or output fails, 2 on a bad command line.\n";
}

}  // namespace nivra::render
