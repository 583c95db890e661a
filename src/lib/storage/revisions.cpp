/*
 * Condenses a file's attributes and the given content into a hex string that callers can compare.
 */
#include "lib/storage/revisions.h"

#include <cerrno>

#include "lib/storage/os_error.h"

namespace mq::storage {

FileStamp stamp_of(const struct stat& st) {
  FileStamp stamp;
  stamp.size = static_cast<std::uint64_t>(st.st_size);
  // A negative time would wrap to a huge unsigned value, so it stays 0.
  if (st.st_mtim.tv_sec >= 0)
    stamp.mtime_ns =
        static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1000000000ull + static_cast<std::uint64_t>(st.st_mtim.tv_nsec);
  return stamp;
}

std::string revision_from_stamp(const FileStamp& stamp, std::string_view content) {
  // The layout is 26 tag bytes, a zero, 8 bytes of size and 16 of time, 51 in all. Changing it
  // changes every revision.
  unsigned char prefix[51] = {};
  const char tag[] = "mossquill-file-revision-v1";
  for (int i = 0; i < 26; ++i) prefix[i] = static_cast<unsigned char>(tag[i]);
  prefix[26] = 0;
  // Lowest byte first: size 258 is stored as 2, 1 and six zeros.
  for (int i = 0; i < 8; ++i) prefix[27 + i] = static_cast<unsigned char>(stamp.size >> (8 * i));
  // The time is a 128-bit little-endian value; its upper half is always zero here.
  for (int i = 0; i < 8; ++i) prefix[35 + i] = static_cast<unsigned char>(stamp.mtime_ns >> (8 * i));

  Sha256 hash;
  hash.add(std::string_view(reinterpret_cast<const char*>(prefix), sizeof prefix));
  hash.add(content);
  return to_hex(hash.finish());
}

// Only the attributes are read here, at the time of the call; the content is the caller's.
std::string file_revision(const std::filesystem::path& path, std::string_view content) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) throw_os_error(errno);
  return revision_from_stamp(stamp_of(st), content);
}

}  // namespace mq::storage
