// Reads an MBTiles file back, for the tests of the pyramids written to one.
#ifndef NIVRA_TESTS_MBTILES_READ_H
#define NIVRA_TESTS_MBTILES_READ_H

#include <filesystem>
#include <map>
#include <string>

namespace nivra::test {

// Its tiles by "z/x/y.png" (y counted from the north, as in a directory)
// and its metadata.
struct Mbtiles {
  std::map<std::string, std::string> tiles;
  std::map<std::string, std::string> metadata;
};

// Throws std::runtime_error when the file cannot be read.
Mbtiles ReadMbtiles(const std::filesystem::path& file);

}  // namespace nivra::test

#endif
