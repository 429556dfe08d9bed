// A real map for the tests: Natural Earth's 1:110m countries
// (examples/data/countries.txt), and the styles to draw it in.
#ifndef NIVRA_TESTS_REAL_MAP_H
#define NIVRA_TESTS_REAL_MAP_H

#include <ostream>
#include <string>
#include <vector>

namespace nivra::test {

// A feature per country with its "name", its rings one polygon's.
std::string CountriesAsGeoJson();

struct MapCase {
  const char* name;
  std::vector<std::string> arguments;  // of the renderer, after the input and output
};

inline std::ostream& operator<<(std::ostream& out, const MapCase& map) { return out << map.name; }

// Sizes of several bands, and the styles that place pixels by position
// (hatches, dither) or reach past a run (thick outlines).
const std::vector<MapCase>& MapCases();

}  // namespace nivra::test

#endif
