/*
 * Gives storage tests real folders, child processes and encoded images to work on. The image
 * encoders return their bytes in a std::string: PNG and GIF output arrives through the append
 * callbacks, which get the string as a user pointer, while libjpeg fills a buffer of its own that
 * is copied out at the end. Shell work goes through run_command, which git() calls with a quoted
 * repository path.
 */
#include "native/support/storage_fixture.h"

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

namespace storage_test {

// An exception with an empty message gives the same "" as no exception, and one not derived from
// std::exception passes through to the caller.
std::string error_of(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

// The limit is set after the fork, so it binds the child alone. The result comes back through a
// pipe, which RLIMIT_FSIZE does not cover, so the report gets through even with a limit of 0.
// Changes that action makes to memory stay in the child; its string and the files it wrote are
// what the caller can see.
std::string in_child_with_file_limit(std::size_t limit_bytes, const std::function<std::string()>& action) {
  int report[2];
  if (::pipe(report) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    ::close(report[0]);
    // Writes past the limit fail with EFBIG instead of killing the process.
    std::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit { limit_bytes, limit_bytes };
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::string out;
    try {
      out = action();
    } catch (const std::exception& e) {
      out = std::string("threw: ") + e.what();
    }
    (void)!::write(report[1], out.data(), out.size());
    // _exit skips exit handlers and the flushing of stdio buffers copied by fork, which could
    // otherwise print the parent's pending output a second time.
    _exit(0);
  }
  ::close(report[1]);
  // With the parent's write end closed, read returns 0 once the child is gone. Reading comes
  // before waitpid because a child with more output than the pipe holds would block in write and
  // never exit.
  std::string out;
  char buffer[512];
  ssize_t n;
  while ((n = ::read(report[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(n));
  ::close(report[0]);
  ::waitpid(child, nullptr, 0);
  return out;
}

ScratchFolder::ScratchFolder() {
  // mkdtemp overwrites the X characters in place, so the pattern must be a writable string.
  std::string pattern = "/var/tmp/mossquill-storage-XXXXXX";
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  // The error_code overloads keep a failed clean-up from throwing out of the destructor.
  std::error_code ignored;
  // Restore permissions a test may have taken away so removal works.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

void write_text(const fs::path& path, const std::string& bytes) {
  // A bare file name has no parent, and create_directories would fail on the empty path.
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as "", the same as an empty one.
std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

unsigned file_mode(const fs::path& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return 0;
  // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits: 0100644
  // becomes 0644. A result of 0 can also mean that stat failed.
  return st.st_mode & 07777;
}

// Inside single quotes the shell takes everything literally except the quote itself, so each one
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string shell_quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'')
      out += "'\\''";
    else
      out.push_back(c);
  }
  return out + "'";
}

CommandResult run_command(const std::string& command_line) {
  CommandResult result;
  FILE* pipe = ::popen((command_line + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> buffer;
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  // The status stays -1 when popen fails, and is -1 when the shell did not exit normally, so 0
  // means a real success.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// Only the path is quoted; arguments reach the shell as written, so they may hold several words
// but need their own quoting.
CommandResult git(const fs::path& workspace, const std::string& arguments) {
  return run_command("git --git-dir " + shell_quote((workspace / ".mossquill" / "history.git").string()) + " " +
                     arguments);
}

namespace {

void png_append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}
void png_flush_noop(png_structp) {}

// giflib takes a count other than length as a failed write.
int gif_append(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<std::string*>(gif->UserData);
  out->append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
  return length;
}

}  // namespace

std::string make_png(std::uint32_t width, std::uint32_t height, bool rgba) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, png_append, png_flush_noop);
  png_set_compression_level(png, 1);
  const int channels = rgba ? 4 : 3;
  png_set_IHDR(png, info, width, height, 8, rgba ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<unsigned char> row(std::size_t{width} * channels);
  for (std::uint32_t y = 0; y < height; ++y) {
    // x counts bytes, not pixels, and the sum wraps at 256: byte 255 of row 1 is 0.
    for (std::size_t x = 0; x < row.size(); ++x) row[x] = static_cast<unsigned char>((x + y) & 0xFF);
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::string make_jpeg(std::uint32_t width, std::uint32_t height) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr error;
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = width;
  cinfo.image_height = height;
  cinfo.input_components = 3;
  // jpeg_set_defaults picks its settings from the input colour space, so this must be set before
  // it.
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 80, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<unsigned char> row(std::size_t{width} * 3);
  while (cinfo.next_scanline < cinfo.image_height) {
    for (std::size_t x = 0; x < row.size(); ++x)
      row[x] = static_cast<unsigned char>((x * 7 + cinfo.next_scanline) & 0xFF);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  // jpeg_finish_compress has flushed the last bytes and set buffer and size, so the copy is
  // complete only from here. The library allocated the buffer with malloc, and destroying cinfo
  // does not free it.
  std::string out(reinterpret_cast<const char*>(buffer), size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return out;
}

std::string make_gif(std::uint32_t width, std::uint32_t height, int frames, std::uint32_t frame_width,
                     std::uint32_t frame_height) {
  if (!frame_width) frame_width = width;
  if (!frame_height) frame_height = height;
  std::string out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, gif_append, &error);
  GifColorType colors[2] = {{0, 0, 0}, {255, 255, 255}};
  ColorMapObject* map = GifMakeMapObject(2, colors);
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, static_cast<int>(width), static_cast<int>(height), 1, 0, map);
  std::vector<GifPixelType> line(frame_width);
  for (int f = 0; f < frames; ++f) {
    EGifPutImageDesc(gif, 0, 0, static_cast<int>(frame_width), static_cast<int>(frame_height), false, nullptr);
    for (std::uint32_t y = 0; y < frame_height; ++y) {
      // The parity pattern shifts by one with each frame, so neighbouring frames are inverses:
      // pixel (0,0) is 0 in frame 0 and 1 in frame 1.
      for (std::uint32_t x = 0; x < frame_width; ++x) line[x] = static_cast<GifPixelType>((x + y + f) & 1);
      EGifPutLine(gif, line.data(), static_cast<int>(frame_width));
    }
  }
  // Closing writes the GIF trailer through gif_append, so out must outlive this call and is
  // complete only after it.
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

}  // namespace storage_test
