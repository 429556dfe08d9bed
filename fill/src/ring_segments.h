// A polygon's rings in device coordinates and the segments of each ring,
// pulled one at a time:
//
//   for (std::span<DevicePoint> ring : DeviceRings(poly, view, buffer))
//     for (const DeviceSegment& s : RingSegments(ring, joinRows)) ...
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <span>
#include <vector>

#include "device_coords.h"
#include "edges.h"
#include "polygon_input.h"

namespace nivrafill {

// The rings that have a device position for every vertex, each converted
// once into the front of a buffer the caller keeps from call to call, where
// the caller may rewrite it. A ring with a vertex that has none (NaN) is
// skipped.
class DeviceRings {
 public:
  DeviceRings(const PolygonInput& poly, const ViewTransform& view, std::vector<DevicePoint>& buffer)
      : poly_(poly), view_(view), buffer_(buffer), next_(poly.Points) {}

  class Iterator {
   public:
    explicit Iterator(DeviceRings& rings) : rings_(&rings) {}
    std::span<DevicePoint> operator*() const { return {rings_->buffer_.data(), rings_->count_}; }
    Iterator& operator++() {
      rings_->LoadNext();
      return *this;
    }
    bool operator==(std::default_sentinel_t) const { return rings_->done_; }

   private:
    DeviceRings* rings_;
  };

  Iterator begin() {
    LoadNext();
    return Iterator(*this);
  }
  std::default_sentinel_t end() const { return {}; }

 private:
  void LoadNext() {
    while (ring_ < poly_.RingCount) {
      const WorldPoint* first = next_;
      const int32_t count = std::max<int32_t>(poly_.RingCounts[ring_], 1);
      next_ += count;
      ++ring_;
      count_ = static_cast<size_t>(count);
      // Grown only: a ring shorter than the last one costs no clearing.
      if (buffer_.size() < count_) buffer_.resize(count_);
      if (ToDevice(view_, first, count, buffer_.data())) return;
    }
    done_ = true;
  }

  const PolygonInput poly_;
  const ViewTransform view_;
  std::vector<DevicePoint>& buffer_;
  const WorldPoint* next_;
  size_t count_ = 0;
  int32_t ring_ = 0;
  bool done_ = false;
};

// The vertices from a ring's `first` on that lie on its row, and the
// columns they span. Unless every segment must be painted by itself (xor),
// they are painted as one run over those columns: the same pixels, with
// far fewer runs where vertices crowd into pixels.
struct VerticesOnRow {
  size_t Last;
  DeviceCoord Left;
  DeviceCoord Right;
};

inline VerticesOnRow VerticesOnRowFrom(std::span<const DevicePoint> p, size_t first) {
  const DeviceCoord row = p[first].Y;
  VerticesOnRow v{first, p[first].X, p[first].X};
  for (; v.Last + 1 < p.size() && p[v.Last + 1].Y == row; ++v.Last) {
    v.Left = std::min(v.Left, p[v.Last + 1].X);
    v.Right = std::max(v.Right, p[v.Last + 1].X);
  }
  return v;
}

// The segments of one ring, the closing segment last.
//
// Horizontal segments only paint their row. When rows are joined, the
// vertices on one row (VerticesOnRow) are given as a single horizontal
// segment over their columns, followed by the segment that leaves the row.
class RingSegments {
 public:
  RingSegments(std::span<const DevicePoint> ring, bool joinRows) : p_(ring), joinRows_(joinRows) {}

  class Iterator {
   public:
    explicit Iterator(RingSegments& segments) : segments_(&segments) { ++*this; }
    const DeviceSegment& operator*() const { return current_; }
    Iterator& operator++() {
      done_ = !segments_->Next(current_);
      return *this;
    }
    bool operator==(std::default_sentinel_t) const { return done_; }

   private:
    RingSegments* segments_;
    DeviceSegment current_;
    bool done_ = false;
  };

  Iterator begin() { return Iterator(*this); }
  std::default_sentinel_t end() const { return {}; }

 private:
  DeviceSegment Between(size_t a, size_t b) const { return DeviceSegment{p_[a].X, p_[b].X, p_[a].Y, p_[b].Y}; }

  bool Next(DeviceSegment& s) {
    if (hasLeaving_) {
      hasLeaving_ = false;
      s = leaving_;
      return true;
    }
    if (vertex_ + 1 < p_.size()) {
      if (!joinRows_) {
        s = Between(vertex_, vertex_ + 1);
        ++vertex_;
        return true;
      }
      return NextJoined(s);
    }
    if (closed_) return false;
    closed_ = true;
    s = Between(p_.size() - 1, 0);
    return true;
  }

  // From the current vertex: the run of vertices on its row as one
  // horizontal segment (when there are two or more), then the segment that
  // leaves the row.
  bool NextJoined(DeviceSegment& s) {
    const size_t first = vertex_;
    const VerticesOnRow onRow = VerticesOnRowFrom(p_, first);
    const size_t last = onRow.Last;
    vertex_ = last + 1;
    const bool leaves = last + 1 < p_.size();
    if (last == first) {
      s = Between(last, last + 1);  // leaves: first + 1 < size
      return true;
    }
    s = DeviceSegment{onRow.Left, onRow.Right, p_[first].Y, p_[first].Y};
    if (leaves) {
      leaving_ = Between(last, last + 1);
      hasLeaving_ = true;
    }
    return true;
  }

  std::span<const DevicePoint> p_;
  bool joinRows_;
  size_t vertex_ = 0;
  DeviceSegment leaving_;
  bool hasLeaving_ = false;
  bool closed_ = false;
};

}  // namespace nivrafill
