// Where an output goes: a temporary file beside the target, renamed over it
// only when complete, or standard output for "-". A run ended by SIGINT or
// SIGTERM removes its temporary file.
#ifndef NIVRA_RENDER_OUTPUT_FILE_H
#define NIVRA_RENDER_OUTPUT_FILE_H

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace nivra::render {

class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr const char* kStandardOutput = "-";

struct PendingSlot;

class OutputFile {
 public:
  // Creates the temporary file now, so that an output that cannot be
  // written is found before the work; throws OutputError.
  explicit OutputFile(std::filesystem::path target);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  FILE* Stream() const { return stream_; }
  const std::filesystem::path& Target() const { return target_; }
  // Where the bytes go until Commit, for writers that open files by name
  // (GDAL, SQLite); empty for standard output.
  const std::string& Temporary() const { return temporary_; }

  // Flushes and, for a file, closes it: what a full disk would fail. The
  // file stays temporary until Commit. Throws OutputError.
  void Finish();
  // Finishes (if not yet) and, for a file, renames it over the target;
  // throws OutputError.
  void Commit();

 private:
  std::filesystem::path target_;
  std::string temporary_;  // empty for standard output
  FILE* stream_ = nullptr;
  bool finished_ = false;
  bool committed_ = false;
  PendingSlot* pending_ = nullptr;  // where a signal handler finds the temporary file
};

// Files that belong together (a picture and the files that place it): all
// finished first, where a full disk shows, then renamed in order, the
// `stale` files (of an earlier run, that this one does not write) removed
// just before the last rename. Throws OutputError; a target not yet
// renamed over is left as it was.
void CommitTogether(const std::vector<OutputFile*>& files, const std::vector<std::filesystem::path>& stale);

// Removes the temporary file of an OutputFile still open when SIGINT or
// SIGTERM arrives, then ends the process by that signal. Call once, early.
void RemoveOutputsOnSignals();

}  // namespace nivra::render

#endif
