// A GeoJSON file mapped into memory, followed by the padding the JSON parser
// reads past the end. Mapped pages belong to the file, not to the process's
// heap: once parsed they can be dropped, so a large input costs little memory.
//
// A mapped file that another program cuts short would end the process with
// SIGBUS at the first page past its new end. Instead, those pages read as
// zeros (the parse then fails, or ends early) and CheckWhole says what
// happened; it tells a file written while it was read too.
#ifndef NIVRA_RENDER_INPUT_TEXT_H
#define NIVRA_RENDER_INPUT_TEXT_H

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

namespace nivra::render {

struct GuardedRange;

class InputText {
 public:
  // Throws InputError (geo_data.h) when the file cannot be opened or mapped.
  explicit InputText(const std::filesystem::path& file);
  ~InputText();
  InputText(const InputText&) = delete;
  InputText& operator=(const InputText&) = delete;

  // Followed by at least SIMDJSON_PADDING readable bytes.
  std::string_view Text() const { return {static_cast<const char*>(base_), size_}; }

  // The bytes before `offset` are not needed soon; they are read again from
  // the file if they are.
  void Release(size_t offset);

  // Throws InputError when the file has shrunk or been written since it was
  // mapped: what Text() held, and so whatever was made of it, may be
  // neither the old file nor the new.
  void CheckWhole() const;

 private:
  std::string name_;
  int fd_ = -1;  // kept open to see the file's size and time at the end
  timespec modified_{};
  void* base_ = nullptr;
  size_t mapped_ = 0;
  size_t size_ = 0;
  size_t released_ = 0;
  GuardedRange* guard_ = nullptr;  // where the SIGBUS handler finds the mapping
};

}  // namespace nivra::render

#endif
