// A one-line progress bar on stderr, drawn only when stderr is a terminal.
#ifndef NIVRA_RENDER_PROGRESS_H
#define NIVRA_RENDER_PROGRESS_H

#include <chrono>
#include <cstddef>
#include <string>

namespace nivra::render {

class Progress {
 public:
  // Shows nothing unless `wanted` and stderr is a terminal.
  Progress(std::string label, size_t total, bool wanted);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void Advance(size_t done);

 private:
  void Draw();

  std::string label_;
  size_t total_;
  size_t done_ = 0;
  bool shown_;
  int lastPercent_ = -1;
  std::chrono::steady_clock::time_point lastDraw_{};
};

}  // namespace nivra::render

#endif
