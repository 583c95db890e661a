/*
 * Stores an imported picture in the workspace's assets folder and returns its relative path.
 * image_stem reduces the supplied name to a short readable stem, which is joined to the first 16
 * hex digits of the content's SHA-256. store_imported_image checks the bytes first, then takes the
 * mutation guard and looks for a free name or an identical file already there.
 */
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unicode/uchar.h>
#include <unistd.h>
#include <vector>

#include "assets/asset_error.h"
#include "assets/asset_files.h"
#include "lib/base/percent_decode.h"
#include "lib/base/sha256.h"
#include "update_lock/update_lock.h"
#include "lib/storage/atomic_write.h"
#include "common/case_mapping.h"
#include "lib/storage/os_error.h"
#include "lib/storage/revisions.h"
#include "lib/storage/utf8.h"

namespace mq::assets {

namespace {

constexpr std::size_t kMaxNameHeaderBytes = 768;
constexpr std::size_t kMaxStemChars = 64;
constexpr int kMaxCandidates = 1000;

bool is_alphanumeric(char32_t c) {
  const auto cp = static_cast<UChar32>(c);
  if (u_hasBinaryProperty(cp, UCHAR_ALPHABETIC)) return true;
  const int type = u_charType(cp);
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

// SHA-256 of a stored file, read in 64 KiB pieces; throws AssetFailure io_error.
std::string file_digest(const std::filesystem::path& path) {
  // O_NOFOLLOW makes a symlink at the final name fail to open instead of being hashed through.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) fail_asset(io_error(storage::os_error_text(errno)));
  Sha256 hash;
  // On the heap, not in thread storage: a thread_local array is set up in
  // every thread the program starts, GTK's and WebKit's included.
  std::vector<char> buffer(65536);
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      // close may change errno, so it is saved first.
      const int err = errno;
      ::close(fd);
      fail_asset(io_error(storage::os_error_text(err)));
    }
    if (n == 0) break;
    hash.add(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
  }
  ::close(fd);
  return to_hex(hash.finish());
}

}  // namespace

// Lets through tab and printable ASCII only; other characters have to arrive percent-encoded.
// Absent, oversized and rejected headers all become nullopt.
std::optional<std::string> usable_name_header(const std::optional<std::string>& header) {
  if (!header || header->size() > kMaxNameHeaderBytes) return std::nullopt;
  for (unsigned char c : *header)
    if (c != 0x09 && (c < 0x20 || c > 0x7E)) return std::nullopt;
  return header;
}

// Works on the decoded last path part without its final extension: "Pics/My Photo (1).PNG" becomes
// "my-photo-1". Each run of other characters gives one dash, never at either end, and the limit of
// 64 counts characters, dashes included, not bytes. Falls back to "image".
std::string image_stem(const std::optional<std::string>& name) {
  if (!name || name->size() > kMaxNameHeaderBytes) return "image";
  auto decoded = percent_decode(*name);
  if (!decoded) return "image";
  std::string_view part(*decoded);
  const std::size_t slash = part.find_last_of("/\\");
  if (slash != std::string_view::npos) part = part.substr(slash + 1);
  const std::size_t dot = part.rfind('.');
  // dot > 0 keeps a name such as ".png" from becoming empty; it yields "png".
  if (dot != std::string_view::npos && dot > 0) part = part.substr(0, dot);
  const std::string lower = parsel::to_full_lowercase(part);

  std::string stem;
  std::size_t appended = 0;
  for (std::size_t i = 0; i < lower.size();) {
    if (appended >= kMaxStemChars) break;
    const char32_t c = parsel::next_scalar(lower, i);
    if (is_alphanumeric(c)) {
      parsel::append_utf8(stem, c);
      ++appended;
    } else if (!stem.empty() && stem.back() != '-') {
      stem.push_back('-');
      ++appended;
    }
  }
  while (!stem.empty() && stem.back() == '-') stem.pop_back();
  return stem.empty() ? "image" : stem;
}

std::string store_imported_image(const std::filesystem::path& workspace, std::string_view bytes,
                                 const std::optional<std::string>& name) {
  const ImageInfo info = inspect_image(bytes);
  const std::string digest = sha256_hex(bytes);
  const std::string base = image_stem(name) + "-" + digest.substr(0, 16);
  const std::string extension = image_extension(info.format);

  // Declared outside the try so that the guard is held until the function returns, across the
  // checks and the write.
  std::optional<mq::MutationGuard> guard;
  try {
    guard.emplace(mq::acquire_mutation_guard());
  } catch (const std::exception&) {
    fail_asset(locked_error());
  }

  const std::filesystem::path assets = workspace / "assets";
  struct stat st;
  // lstat doesn't follow links, so a symlink named assets is refused by the S_ISDIR check, even if
  // it points to a folder.
  if (::lstat(assets.c_str(), &st) != 0) {
    const int err = errno;
    if (err != ENOENT) fail_asset(io_error(storage::os_error_text(err)));
    if (::mkdir(assets.c_str(), 0777) != 0 && errno != EEXIST) fail_asset(io_error(storage::os_error_text(errno)));
    if (::lstat(assets.c_str(), &st) != 0) fail_asset(io_error(storage::os_error_text(errno)));
  }
  if (!S_ISDIR(st.st_mode)) fail_asset(io_error("The workspace's assets entry is not a folder"));

  // Tries base.png, base-2.png and so on. A candidate whose full digest matches is reused, so
  // importing the same picture under the same name twice adds no second file; other entries move
  // on to the next number.
  for (int n = 1; n <= kMaxCandidates; ++n) {
    const std::string candidate = n == 1 ? base + "." + extension : base + "-" + std::to_string(n) + "." + extension;
    const std::filesystem::path path = assets / candidate;
    // A name that appears between the look and the write is looked at again.
    for (int look = 0; look < 3; ++look) {
      struct stat cst;
      if (::lstat(path.c_str(), &cst) != 0) {
        const int err = errno;
        if (err != ENOENT) fail_asset(io_error(storage::os_error_text(err)));
        std::optional<storage::FileStamp> written;
        try {
          written = storage::write_file_if_absent(path, bytes);
        } catch (const storage::StorageError& e) {
          fail_asset(io_error(e.what()));
        }
        if (written) return "assets/" + candidate;
        continue;
      }
      if (S_ISREG(cst.st_mode) && file_digest(path) == digest) return "assets/" + candidate;
      break;
    }
  }
  fail_asset(io_error("Could not choose a file name for the image"));
}

}  // namespace mq::assets
