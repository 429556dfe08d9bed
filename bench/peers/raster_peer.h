// One raster library behind the interface the side-by-side benchmark drives.
#ifndef NIVRA_BENCH_RASTER_PEER_H
#define NIVRA_BENCH_RASTER_PEER_H

#include "../compare/scene.h"
#include "pixel_buffer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace nivra::bench {

class RasterPeer {
 public:
  virtual ~RasterPeer() = default;

  virtual std::string Name() const = 0;
  virtual bool Supports(Paint paint) const = 0;
  // Makes a zeroed canvas of the scene's size and sets the library up for the
  // scene's paint; the scene must outlive the peer.
  virtual void Load(const Scene& scene) = 0;
  // Paints every polygon of the scene, one library call (or path) each.
  virtual void Draw() = 0;
  virtual int64_t PaintedPixels() const = 0;
};

// A peer that draws into a PixelBuffer of its own.
class BufferedPeer : public RasterPeer {
 public:
  int64_t PaintedPixels() const override { return canvas_->CountPainted(); }

 protected:
  PixelBuffer& MakeCanvas(const Scene& scene, int32_t bytesPerPixel) {
    return canvas_.emplace(scene.width, scene.height, bytesPerPixel);
  }

  std::optional<PixelBuffer> canvas_;
};

std::unique_ptr<RasterPeer> MakeNivraFillPeer();
std::unique_ptr<RasterPeer> MakeAggPeer();
std::unique_ptr<RasterPeer> MakeOpenCvPeer();
std::unique_ptr<RasterPeer> MakeCairoPeer();

}  // namespace nivra::bench

#endif
