// The renderer's command line, parsed into the settings of each stage.
#ifndef NIVRA_RENDER_OPTIONS_H
#define NIVRA_RENDER_OPTIONS_H

#include "images/image.h"
#include "pyramid/pyramid_output.h"
#include "sources/source.h"
#include "style/style.h"
#include "support/thread_pool.h"
#include "tiles/tile_choice.h"

#include <stdexcept>
#include <string>

namespace nivra::render {

struct CommandLine {
  bool tiles = false;  // "tiles": a pyramid, else a picture
  SourceQuery source;
  StyleSettings style;
  ImageSettings image;      // a picture's
  PyramidSettings pyramid;  // tiles'
  ZoomRange zooms{-1, -1};  // tiles'
  Jobs jobs;                // one thread per core unless -j
  bool timing = false;
  bool quiet = false;  // no progress and no notes
  bool help = false;
};

// A command line that cannot be run; main prints it with a pointer to --help.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws UsageError. With --help, only CommandLine::help is to be trusted.
CommandLine ParseCommandLine(int argc, char** argv);

std::string HelpText();

}  // namespace nivra::render

#endif
