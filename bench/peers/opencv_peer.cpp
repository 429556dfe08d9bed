// OpenCV's drawing functions on a CV_8UC3 image, 8-connected lines. OpenCV
// takes integer points, so the adapter maps each polygon into reused arrays
// while it draws (with cvRound, as OpenCV itself rounds).
#include "raster_peer.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <vector>

namespace nivra::bench {
namespace {

class OpenCvPeer final : public BufferedPeer {
 public:
  std::string Name() const override { return "OpenCV"; }
  // The paints left out are the hatch and XOR fills, so the default case in Draw stands for the
  // plain solid fill.
  bool Supports(Paint paint) const override {
    return paint == Paint::Fill || paint == Paint::Stroke || paint == Paint::ThickStroke;
  }

  void Load(const Scene& scene) override {
    scene_ = &scene;
    PixelBuffer& canvas = MakeCanvas(scene, 3);
    // The Mat is only a header over the canvas: it neither copies nor frees the bytes. It is
    // rebuilt on each load because MakeCanvas replaces the buffer, and it takes the stride since
    // rows may end in padding.
    image_ = cv::Mat(canvas.Height(), canvas.Width(), CV_8UC3, canvas.Bytes(), static_cast<size_t>(canvas.Stride()));
  }

  void Draw() override {
    for (const Polygon& polygon : *scene_->polygons) {
      MapToDevice(polygon);
      const int contours = static_cast<int>(counts_.size());
      switch (scene_->paint) {
        case Paint::Stroke:
          Outline(contours, 1);
          break;
        case Paint::ThickStroke:
          Outline(contours, kThickWidth);
          break;
        default:
          // All rings go into one call, so that a ring inside another is left as a hole; filling
          // them one by one would paint over it.
          cv::fillPoly(image_, starts_.data(), counts_.data(), contours, kPen, cv::LINE_8);
          break;
      }
    }
  }

 private:
  static constexpr int kThickWidth = 5;

  void Outline(int contours, int thickness) {
    // The true argument closes each ring by joining its last point to its first.
    cv::polylines(image_, starts_.data(), counts_.data(), contours, true, kPen, thickness, cv::LINE_8);
  }

  // Fills the arrays that the drawing calls read. starts_ points into points_, so points_ is
  // resized first and must not change until the polygon is drawn. Ring counts of 4 and 4 give
  // starts at points 0 and 4. The vectors keep their capacity from one polygon to the next.
  void MapToDevice(const Polygon& polygon) {
    points_.resize(polygon.points.size());
    std::transform(polygon.points.begin(), polygon.points.end(), points_.begin(), [this](const WorldPoint& p) {
      return cv::Point(cvRound(scene_->view.Column(p)), cvRound(scene_->view.Row(p)));
    });
    starts_.clear();
    counts_.clear();
    const cv::Point* start = points_.data();
    for (int32_t count : polygon.ringCounts) {
      starts_.push_back(start);
      counts_.push_back(count);
      start += count;
    }
  }

  static inline const cv::Scalar kPen{kPenBlue, kPenGreen, kPenRed};

  const Scene* scene_ = nullptr;
  cv::Mat image_;
  std::vector<cv::Point> points_;
  std::vector<const cv::Point*> starts_;
  std::vector<int> counts_;
};

}  // namespace

std::unique_ptr<RasterPeer> MakeOpenCvPeer() { return std::make_unique<OpenCvPeer>(); }

}  // namespace nivra::bench
