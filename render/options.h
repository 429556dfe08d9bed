// The renderer's command line.
#ifndef NIVRA_RENDER_OPTIONS_H
#define NIVRA_RENDER_OPTIONS_H

#include "color.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace nivra::render {

struct Bounds {
  double minX;
  double minY;
  double maxX;
  double maxY;
};

// Features whose property Key has the text Value (see FeatureProperty).
struct PropertyMatch {
  std::string key;
  std::string value;
};

struct Options {
  std::string input;
  std::string output;
  int32_t width = 1024;
  int32_t height = 512;
  std::optional<Bounds> bbox;
  Rgb fill{0xd9, 0xd9, 0xd9};
  Rgb background{0xff, 0xff, 0xff};
  std::optional<Rgb> outline;
  bool thickOutline = false;
  std::optional<std::string> colorBy;
  std::vector<Rgb> palette;
  std::optional<std::string> pattern;
  Rgb patternColor{0, 0, 0};
  std::optional<PropertyMatch> patternWhere;
  bool transparentPattern = false;
  bool xorFill = false;
  bool dither = false;
  bool timing = false;
  bool quiet = false;
  bool help = false;
};

// A command line that cannot be run; main prints it with a pointer to --help.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws UsageError. With --help, only Options::help is to be trusted.
Options ParseOptions(int argc, char** argv);

std::string HelpText();

}  // namespace nivra::render

#endif
