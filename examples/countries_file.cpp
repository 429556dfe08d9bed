// The reader of the country outlines file, apart from the drawing calls of
// world_map.cpp: tools that link their own builds of the library use it.
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "world_map.h"

namespace nivra {
namespace {

// A ring needs at least three points, each a longitude and a latitude.
std::vector<WorldPoint> ParseRing(const std::string& text) {
  std::istringstream in(text);
  std::vector<double> values;
  for (double value; in >> value;) values.push_back(value);
  if (!in.eof() || values.size() < 6 || values.size() % 2 != 0) throw std::runtime_error("malformed ring");
  std::vector<WorldPoint> ring;
  for (size_t i = 0; i < values.size(); i += 2) ring.push_back({values[i], values[i + 1]});
  return ring;
}

void AppendRing(Country& country, const std::vector<WorldPoint>& ring) {
  country.points.insert(country.points.end(), ring.begin(), ring.end());
  country.ringCounts.push_back(static_cast<int32_t>(ring.size()));
}

}  // namespace

std::vector<Country> LoadCountries(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::vector<Country> countries;
  std::string line;
  for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
    try {
      if (line.empty() || line[0] == '#') continue;
      if (line.starts_with("C ")) {
        countries.push_back(Country{line.substr(2), {}, {}});
      } else if (line.starts_with("R ")) {
        if (countries.empty()) throw std::runtime_error("ring before any country");
        AppendRing(countries.back(), ParseRing(line.substr(2)));
      } else {
        throw std::runtime_error("unknown record");
      }
    } catch (const std::runtime_error& error) {
      throw std::runtime_error(file.string() + ":" + std::to_string(lineNumber) + ": " + error.what());
    }
  }
  return countries;
}

}  // namespace nivra
