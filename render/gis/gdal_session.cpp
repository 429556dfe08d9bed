#include "gis/gdal_session.h"

#include <cpl_error.h>
#include <gdal.h>

#include <cctype>
#include <sstream>

namespace nivra::render {

void StartGdal() {
  GDALAllRegister();
  CPLSetErrorHandler(CPLQuietErrorHandler);
}

std::string GdalError(const std::string& otherwise) {
  const char* message = CPLGetLastErrorMsg();
  if (!message || !*message) return otherwise;
  // Drivers put the reason on a line of its own (SQLite, PostgreSQL), and
  // servers add the query and a caret under it: one line of what says why.
  std::istringstream lines(message);
  std::string text;
  for (std::string line; std::getline(lines, line);) {
    line.erase(0, line.find_first_not_of(" \t"));
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    if (line.empty() || line.starts_with("LINE ") || line.find_first_not_of("^ ") == std::string::npos) continue;
    text += (text.empty() ? "" : " ") + line;
  }
  return text.empty() ? otherwise : text;
}

}  // namespace nivra::render
