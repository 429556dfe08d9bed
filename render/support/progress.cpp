#include "support/progress.h"

#include <unistd.h>

#include <cstdio>

namespace nivra::render {
namespace {

constexpr int kBarWidth = 40;
// Redrawing more often than this costs time and shows nothing new.
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

}  // namespace

Progress::Progress(std::string label, size_t total, bool wanted)
    : label_(std::move(label)), total_(total), shown_(wanted && isatty(STDERR_FILENO)) {}

Progress::~Progress() {
  if (shown_ && lastPercent_ >= 0) std::fputs("\r\033[K", stderr);  // leave the line clean
}

void Progress::Advance(size_t done) {
  done_ += done;
  if (!shown_ || total_ == 0) return;
  const auto now = std::chrono::steady_clock::now();
  const int percent = static_cast<int>(done_ * 100 / total_);
  if (percent == lastPercent_ || now - lastDraw_ < kRedrawInterval) return;
  lastPercent_ = percent;
  lastDraw_ = now;
  Draw();
}

void Progress::Draw() {
  const int filled = lastPercent_ * kBarWidth / 100;
  std::fprintf(stderr, "\r%s [%.*s%*s] %3d%%", label_.c_str(), filled, "########################################",
               kBarWidth - filled, "", lastPercent_);
  std::fflush(stderr);
}

}  // namespace nivra::render
