/*
 * Registers GDAL's drivers and keeps its errors off stderr; the last message can still be fetched
 * for the program's own errors.
 */
#include "gdal_session.h"

#include <cpl_error.h>
#include <gdal.h>

namespace nivra::render {

void StartGdal() {
  GDALAllRegister();
  CPLSetErrorHandler(CPLQuietErrorHandler);
}

std::string GdalError(const std::string& otherwise) {
  const char* message = CPLGetLastErrorMsg();
  return message && *message ? message : otherwise;
}

}  // namespace nivra::render
