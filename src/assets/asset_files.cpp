/*
 * Resolves a relative path inside the writing folder to an image, reads it, and packs bytes and
 * header into one binary reply. resolve_asset_path refuses a path by throwing AssetFailure, and
 * its AssetFile supplies both arguments of encode_asset_reply.
 */
#include "assets/asset_files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "assets/asset_error.h"
#include "lib/base/json_writer.h"
#include "lib/storage/file_read.h"
#include "lib/storage/os_error.h"
#include "lib/storage/paths.h"
#include "lib/storage/utf8.h"

namespace mq::assets {

AssetFile resolve_asset_path(const std::filesystem::path& workspace, std::string_view relative) {
  // A NUL would cut the path short once it is passed on through c_str().
  if (relative.empty() || relative.find('\0') != std::string_view::npos) fail_asset(invalid_path_error());
  auto components = storage::split_relative_path(relative);
  if (!components) fail_asset(invalid_path_error());
  std::filesystem::path running = workspace;
  for (const auto& component : *components) {
    running /= component;
    struct stat st;
    // lstat does not follow links, so a link at any step below the folder is refused, even one
    // that points back inside it.
    if (::lstat(running.c_str(), &st) != 0) fail_asset(not_found_error());
    if (S_ISLNK(st.st_mode)) fail_asset(invalid_path_error());
  }
  std::filesystem::path canonical;
  try {
    canonical = storage::canonical_or_throw(running);
  } catch (const storage::StorageError&) {
    fail_asset(not_found_error());
  }
  struct stat st;
  // The order matters: stat fills st, which S_ISREG and the size check then read.
  if (!storage::path_is_within(canonical, workspace) || ::stat(canonical.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    fail_asset(invalid_path_error());
  if (static_cast<std::uint64_t>(st.st_size) > kMaxImageBytes) fail_asset(too_large_error());

  // O_NOFOLLOW makes the open fail if the file has become a link since the walk.
  const int fd = ::open(canonical.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) fail_asset(io_error(storage::os_error_text(errno)));
  AssetFile file;
  try {
    file.bytes = storage::read_to_end(fd, kMaxImageBytes + 1, static_cast<std::size_t>(st.st_size));
  } catch (const storage::StorageError& e) {
    ::close(fd);
    fail_asset(io_error(e.what()));
  }
  ::close(fd);
  file.info = inspect_image(file.bytes);
  return file;
}

std::string asset_reply_header(const ImageInfo& info) {
  std::string header;
  mq::JsonObject object(header);
  object.key("frames").u64(info.frames);
  object.key("height").u64(info.height);
  object.key("mime").string(image_mime(info.format));
  object.key("width").u64(info.width);
  object.close();
  return header;
}

std::vector<std::uint8_t> encode_asset_reply(std::string_view bytes, const ImageInfo& info) {
  const std::string header = asset_reply_header(info);
  const auto n = static_cast<std::uint32_t>(header.size());
  std::vector<std::uint8_t> reply;
  reply.reserve(4 + header.size() + bytes.size());
  // Highest byte first: a header of 300 bytes is announced as 0, 0, 1, 44.
  reply.push_back(static_cast<std::uint8_t>(n >> 24));
  reply.push_back(static_cast<std::uint8_t>(n >> 16));
  reply.push_back(static_cast<std::uint8_t>(n >> 8));
  reply.push_back(static_cast<std::uint8_t>(n));
  reply.insert(reply.end(), header.begin(), header.end());
  reply.insert(reply.end(), bytes.begin(), bytes.end());
  return reply;
}

}  // namespace mq::assets
