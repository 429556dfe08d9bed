#include "gis/gis.h"

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>

namespace nivra::render {
namespace {

using Entry = const GisFunctions* (*)();

// The file this code was loaded from: the program, or a module that links
// the renderer (the Python binding's), beside which its GIS module lies.
std::filesystem::path OwnDirectory() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<const void*>(&OwnDirectory), &info) && info.dli_fname &&
      std::filesystem::path(info.dli_fname).is_absolute()) {
    return std::filesystem::path(info.dli_fname).parent_path();
  }
  return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

const GisFunctions& Load() {
  const std::filesystem::path program = OwnDirectory();
  std::string errors;
  for (const std::filesystem::path& candidate :
       {program / kGisModule, program / NIVRA_GIS_MODULE_FROM_BIN / kGisModule}) {
    // RTLD_LOCAL: GDAL's own libraries stay out of the program's namespace.
    void* module = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      errors += std::string("; ") + ::dlerror();
      continue;
    }
    if (const auto entry = reinterpret_cast<Entry>(::dlsym(module, kGisEntry))) return *entry();
    errors += "; " + candidate.string() + " has no " + kGisEntry;
  }
  throw std::runtime_error("cannot load the GDAL module" + errors);
}

}  // namespace

const GisFunctions& Gis() {
  static const GisFunctions& functions = Load();
  return functions;
}

}  // namespace nivra::render
