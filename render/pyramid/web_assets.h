// The files a tile directory's web map needs (Leaflet, the page template),
// built into the program from render/web.
#ifndef NIVRA_RENDER_WEB_ASSETS_H
#define NIVRA_RENDER_WEB_ASSETS_H

#include <string_view>
#include <vector>

namespace nivra::render {

struct EmbeddedFile {
  std::string_view name;  // path relative to render/web
  std::string_view bytes;
};

const std::vector<EmbeddedFile>& EmbeddedFiles();

}  // namespace nivra::render

#endif
