#pragma once
// Helpers for the storage tests: a scratch writing folder on a real disk,
// file helpers, the git command line, and small image encoders.
#include <cstdint>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

namespace storage_test {

namespace fs = std::filesystem;

// A fresh folder under /var/tmp, removed when the fixture ends.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const fs::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  fs::path operator/(const std::string& relative) const { return path_ / relative; }

 private:
  fs::path path_;
};

// The message an action throws, or "" when it does not throw.
std::string error_of(const std::function<void()>& action);

// Runs action in a child process whose files cannot grow past limit_bytes,
// which fails writes the way a full disk does; gives what action returned,
// or "threw: " and the message of what it threw.
std::string in_child_with_file_limit(std::size_t limit_bytes, const std::function<std::string()>& action);

void write_text(const fs::path& path, const std::string& bytes);  // creates parent folders
std::string read_text(const fs::path& path);
unsigned file_mode(const fs::path& path);

struct CommandResult {
  int status = -1;
  std::string output;  // stdout and stderr together
};
// Runs a shell command line; the output is captured.
CommandResult run_command(const std::string& command_line);
// git --git-dir <folder>/.mossquill/history.git <arguments>
CommandResult git(const fs::path& workspace, const std::string& arguments);
std::string shell_quote(const std::string& text);

// Encoders for test images.
std::string make_png(std::uint32_t width, std::uint32_t height, bool rgba = false);
std::string make_jpeg(std::uint32_t width, std::uint32_t height);
// A GIF with a logical screen of width x height and `frames` frames of
// frame_width x frame_height (0: the screen size).
std::string make_gif(std::uint32_t width, std::uint32_t height, int frames, std::uint32_t frame_width = 0,
                     std::uint32_t frame_height = 0);

}  // namespace storage_test
