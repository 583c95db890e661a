#include "lib/storage/revisions.h"

#include <cerrno>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include "lib/storage/os_error.h"

namespace mq::storage {

namespace {

std::string hex(const unsigned char* digest, std::size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out(n * 2, '0');
  for (std::size_t i = 0; i < n; ++i) {
    out[2 * i] = digits[digest[i] >> 4];
    out[2 * i + 1] = digits[digest[i] & 0x0F];
  }
  return out;
}

}  // namespace

std::string sha256_hex(std::string_view bytes) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  return hex(digest, length);
}

FileStamp stamp_of(const struct stat& st) {
  FileStamp stamp;
  stamp.size = static_cast<std::uint64_t>(st.st_size);
  if (st.st_mtim.tv_sec >= 0)
    stamp.mtime_ns =
        static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1000000000ull + static_cast<std::uint64_t>(st.st_mtim.tv_nsec);
  return stamp;
}

std::string revision_from_stamp(const FileStamp& stamp, std::string_view content) {
  unsigned char prefix[51] = {};
  const char tag[] = "mossquill-file-revision-v1";
  for (int i = 0; i < 26; ++i) prefix[i] = static_cast<unsigned char>(tag[i]);
  prefix[26] = 0;
  for (int i = 0; i < 8; ++i) prefix[27 + i] = static_cast<unsigned char>(stamp.size >> (8 * i));
  // The time is a 128-bit little-endian value; its upper half is always zero here.
  for (int i = 0; i < 8; ++i) prefix[35 + i] = static_cast<unsigned char>(stamp.mtime_ns >> (8 * i));

  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr);
  EVP_DigestUpdate(ctx, prefix, sizeof prefix);
  EVP_DigestUpdate(ctx, content.data(), content.size());
  unsigned char digest[SHA256_DIGEST_LENGTH];
  unsigned int length = 0;
  EVP_DigestFinal_ex(ctx, digest, &length);
  EVP_MD_CTX_free(ctx);
  return hex(digest, length);
}

std::string file_revision(const std::filesystem::path& path, std::string_view content) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) throw_os_error(errno);
  return revision_from_stamp(stamp_of(st), content);
}

}  // namespace mq::storage
