#include "scan_converter.h"

namespace nivrafill {

namespace {

// The crossing scan pays where edges are many and short, as on a detailed
// coast: each costs a mark per row, where the list costs an ordering on
// entry. Measured: edges of three rows or fewer on average, more than 16.
constexpr int64_t kRowsPerEdge = 3;
constexpr size_t kFewEdges = 16;

}  // namespace

void ScanConverter::Fill(const PolygonInput& poly, const ViewTransform& view, std::vector<DevicePoint>& ring,
                         RunOutput& output) {
  const ScanPlan& plan = output.Plan();
  const bool mayScanCrossings = plan.PaintsUnionInColumns && plan.Height >= 2;
  table_.Read(poly, view, ring, output, mayScanCrossings && plan.LargerThanCaches);
  std::vector<Edge>& edges = table_.Edges();
  if (mayScanCrossings && edges.size() > kFewEdges &&
      table_.EdgeRows() <= kRowsPerEdge * static_cast<int64_t>(edges.size())) {
    crossings_.Scan(edges, table_.Horizontals(), output);
  } else {
    for (const DeviceSegment& s : table_.Horizontals()) PaintHorizontal(s, plan.Width, plan.Height, output);
    activeEdges_.Scan(edges, output);
  }
}

}  // namespace nivrafill
