// Runs that would draw nothing, or leave an option unused, without a word:
// each gets a warning on stderr (the run still succeeds).
#ifndef NIVRA_RENDER_WARNINGS_H
#define NIVRA_RENDER_WARNINGS_H

#include "cli/options.h"
#include "data/geo_data.h"
#include "style/style.h"

#include <string>
#include <vector>

namespace nivra::render {

// A picture's: `data` as read, drawn in `style`.
std::vector<std::string> Warnings(const CommandLine& line, const GeoData& data, const MapStyle& style);

}  // namespace nivra::render

#endif
