// GDAL for the whole run: drivers registered once, its messages kept for the
// errors this program reports in one line (not printed as GDAL's own).
#ifndef NIVRA_RENDER_GDAL_SESSION_H
#define NIVRA_RENDER_GDAL_SESSION_H

#include <string>

namespace nivra::render {

// Call once before any other GDAL call. GDAL is not torn down at exit: its
// drivers' own static data may be gone by then, and what it holds stays
// reachable, which leak checkers allow.
void StartGdal();

// GDAL's last error message on one line, or `otherwise` when it left none.
std::string GdalError(const std::string& otherwise);

}  // namespace nivra::render

#endif
