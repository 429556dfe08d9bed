#include "renderer_run.h"

#include <fcntl.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace nivra::test {
namespace {

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Expand(std::string argument, const std::filesystem::path& directory) {
  const std::string marker = "{dir}/";
  for (size_t at; (at = argument.find(marker)) != std::string::npos;) {
    argument.replace(at, marker.size(), directory.string() + "/");
  }
  return argument;
}

}  // namespace

uint32_t RgbImage::At(uint32_t x, uint32_t y) const {
  const uint8_t* pixel = rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
  return static_cast<uint32_t>(pixel[0] << 16 | pixel[1] << 8 | pixel[2]);
}

Scratch::Scratch() {
  std::string pattern = (std::filesystem::temp_directory_path() / "nivra-render-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  directory_ = pattern;
}

Scratch::~Scratch() { std::filesystem::remove_all(directory_); }

std::filesystem::path Scratch::Write(const std::string& name, const std::string& text) const {
  std::ofstream(directory_ / name, std::ios::binary) << text;
  return directory_ / name;
}

std::vector<std::string> Scratch::Listing() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory_)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

int Scratch::Start(const std::string& program, const std::vector<std::string>& arguments) const {
  std::vector<std::string> words = {program};
  for (const std::string& argument : arguments) words.push_back(Expand(argument, directory_));
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, OutFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, ErrFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  // posix_spawnp: the renderer is named by its path, other programs by name.
  const int spawnError = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawnError != 0) throw std::runtime_error("cannot start " + words[0]);
  return pid;
}

RunResult Scratch::Finish(int pid) const {
  int wait = 0;
  waitpid(pid, &wait, 0);
  RunResult result{WIFEXITED(wait) ? WEXITSTATUS(wait) : -1, ReadText(OutFile()), ReadText(ErrFile()),
                   WIFSIGNALED(wait) ? WTERMSIG(wait) : 0};
  std::filesystem::remove(OutFile());
  std::filesystem::remove(ErrFile());
  return result;
}

RgbImage Scratch::ReadPng(const std::string& name) const {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  const std::string file = (directory_ / name).string();
  if (!png_image_begin_read_from_file(&image, file.c_str())) throw std::runtime_error("cannot read " + file);
  image.format = PNG_FORMAT_RGB;
  RgbImage result{image.width, image.height, std::vector<uint8_t>(PNG_IMAGE_SIZE(image))};
  if (!png_image_finish_read(&image, nullptr, result.rgb.data(), 0, nullptr)) {
    throw std::runtime_error("cannot decode " + file);
  }
  return result;
}

}  // namespace nivra::test
