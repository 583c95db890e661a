#pragma once
// SHA-256 (OpenSSL's), whole or fed in pieces, and its lower-case hex form:
// revisions, stored image names and the page's script hashes all use it.

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace mq {

using Sha256Digest = std::array<unsigned char, 32>;

class Sha256 {
 public:
  Sha256();  // throws std::bad_alloc when no digest context can be made
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void add(std::string_view bytes);
  // The digest of everything added; the object is spent afterwards.
  Sha256Digest finish();

 private:
  struct Context;
  std::unique_ptr<Context> context_;
};

Sha256Digest sha256(std::string_view bytes);
std::string to_hex(const Sha256Digest& digest);
inline std::string sha256_hex(std::string_view bytes) { return to_hex(sha256(bytes)); }

}  // namespace mq
