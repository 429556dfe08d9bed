// Runs that would draw nothing, or leave an option unused, without a word:
// each gets a warning on stderr (the run still succeeds).
#ifndef NIVRA_RENDER_WARNINGS_H
#define NIVRA_RENDER_WARNINGS_H

#include "geo_data.h"
#include "options.h"
#include "style.h"

#include <optional>
#include <string>
#include <vector>

namespace nivra::render {

std::vector<std::string> Warnings(const Options& options, const GeoData& data, const MapStyle& style,
                                  const std::optional<Bounds>& dataBounds);

}  // namespace nivra::render

#endif
