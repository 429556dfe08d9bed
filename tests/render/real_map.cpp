#include "real_map.h"

#include <fstream>
#include <sstream>

namespace nivra::test {

// "C name" starts a country, "R lon lat ..." is one of its rings. Written
// piece by piece: GCC 12 at -O3 warns falsely on "," + text.
std::string CountriesAsGeoJson() {
  std::ifstream in(NIVRA_COUNTRIES_FILE);
  std::ostringstream json;
  json.precision(17);
  json << R"({"type":"FeatureCollection","features":[)";
  bool firstCountry = true;
  bool firstRing = true;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("C ")) {
      json << (firstCountry ? "" : "]}},") << R"({"type":"Feature","properties":{"name":")" << line.substr(2)
           << R"("},"geometry":{"type":"Polygon","coordinates":[)";
      firstCountry = false;
      firstRing = true;
    } else if (line.starts_with("R ")) {
      std::istringstream values(line.substr(2));
      double firstX = 0;
      double firstY = 0;
      bool firstPoint = true;
      json << (firstRing ? "[" : ",[");
      for (double x, y; values >> x >> y; firstPoint = false) {
        if (firstPoint) {
          firstX = x;
          firstY = y;
        }
        json << (firstPoint ? "" : ",") << '[' << x << ',' << y << ']';
      }
      json << ",[" << firstX << ',' << firstY << "]]";  // closed, as GeoJSON wants
      firstRing = false;
    }
  }
  json << (firstCountry ? "" : "]}}") << "]}";
  return json.str();
}

const std::vector<MapCase>& MapCases() {
  static const std::vector<MapCase> cases = {
      MapCase{"MaskAtAWidthNotAMultipleOfEight",
              {"--size", "1001x517", "--bbox", "-180,-90,180,90", "--fill", "#ffffff", "--background", "#000000"}},
      MapCase{"ColoursOutlinesAndAHatch",
              {"--size", "2050x1030", "--color-by", "name", "--outline", "#404040", "--pattern", "diagonal",
               "--pattern-where", "name=Antarctica"}},
      MapCase{"ThickOutlinesOverATransparentCrossHatch",
              {"--size", "1203x611", "--color-by", "name", "--thick-outline", "--outline", "#000000", "--pattern",
               "cross", "--transparent"}},
      MapCase{"XorDotsAndDither",
              {"--size", "997x1499", "--xor", "--pattern", "dots", "--dither", "--outline", "#ff0000"}},
      // Most rings leave the image: their edges are clipped at every side.
      MapCase{"ZoomedInWithAHatchAndThickOutlines",
              {"--size", "1500x900", "--bbox", "-12,34,35,62", "--pattern", "backdiagonal", "--thick-outline",
               "--outline", "#202020"}},
      // Bands are 512 rows: the last one here holds one row.
      MapCase{"ALastBandOfOneRow", {"--size", "300x1025", "--pattern", "horizontal", "--outline", "#000000"}},
      MapCase{"ShorterThanOneBand", {"--size", "5x40", "--dither"}}};
  return cases;
}

}  // namespace nivra::test
