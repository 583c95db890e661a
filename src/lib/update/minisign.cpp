/*
 * Checks a detached signature over a byte buffer, given the text of a key file and of a signature
 * file, and throws when a check fails. The key is parsed first, then the signature, whose key id
 * must match; only then are the signature over the data and the one over the trusted comment
 * verified, both with the same public key. Both entry points start libsodium before they decode
 * anything.
 */
#include "lib/update/minisign.h"

#include <sodium.h>

#include <array>
#include <stdexcept>
#include <vector>

namespace mq::update {
namespace {

constexpr std::size_t kKeyIdBytes = 8;

std::vector<std::uint8_t> decode_base64_bytes(std::string_view text, const char* what) {
  // Base64 text is never shorter than the bytes it stands for, so its own size is always enough
  // room; len then cuts the buffer to what was decoded. As no end pointer is passed, libsodium
  // also fails on characters left over after the Base64.
  std::vector<std::uint8_t> out(text.size());
  std::size_t len = 0;
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), " \r\n\t", &len, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0)
    throw std::runtime_error(std::string("The ") + what + " is not valid Base64.");
  out.resize(len);
  return out;
}

// Accepts both line endings by dropping one \r before each \n. Blank lines are removed at the end
// only: "a\r\nb\n\n" gives two lines, while "a\n\nb" gives three and so fails the key file's line
// count. The views point into text, which must outlive them.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    auto nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// sodium_init returns 1 when the library is already running, so repeated calls are fine and only a
// negative result is a failure.
void ensure_sodium() {
  if (sodium_init() < 0) throw std::runtime_error("The signature library could not start.");
}

}  // namespace

std::string decode_base64_text(std::string_view base64, const char* what) {
  ensure_sodium();
  auto bytes = decode_base64_bytes(base64, what);
  return std::string(bytes.begin(), bytes.end());
}

void verify_minisign(std::span<const std::uint8_t> data, std::string_view signature_file,
                     std::string_view public_key_file) {
  ensure_sodium();
  const auto key_lines = lines_of(public_key_file);
  if (key_lines.size() != 2 || !key_lines[0].starts_with("untrusted comment:"))
    throw std::runtime_error("The update public key is not a minisign public key.");
  const auto key = decode_base64_bytes(key_lines[1], "update public key");
  // The exact size, 2 + 8 + 32 = 42 bytes, is tested first, which makes the indexing here and the
  // pointer offsets further down valid.
  if (key.size() != 2 + kKeyIdBytes + crypto_sign_PUBLICKEYBYTES || key[0] != 'E' || key[1] != 'd')
    throw std::runtime_error("The update public key is not a minisign public key.");

  const auto sig_lines = lines_of(signature_file);
  if (sig_lines.size() != 4 || !sig_lines[0].starts_with("untrusted comment:") ||
      !sig_lines[2].starts_with("trusted comment: "))
    throw std::runtime_error("The update signature is malformed.");
  const auto sig = decode_base64_bytes(sig_lines[1], "update signature");
  if (sig.size() != 2 + kKeyIdBytes + crypto_sign_BYTES || sig[0] != 'E' || (sig[1] != 'd' && sig[1] != 'D'))
    throw std::runtime_error("The update signature is malformed.");
  if (!std::equal(sig.begin() + 2, sig.begin() + 2 + kKeyIdBytes, key.begin() + 2))
    throw std::runtime_error("The update was signed with a different key.");

  const std::uint8_t* public_key = key.data() + 2 + kKeyIdBytes;
  const std::uint8_t* signature = sig.data() + 2 + kKeyIdBytes;
  int ok;
  if (sig[1] == 'D') {
    std::array<std::uint8_t, crypto_generichash_BYTES_MAX> digest{};
    crypto_generichash(digest.data(), digest.size(), data.data(), data.size(), nullptr, 0);
    ok = crypto_sign_verify_detached(signature, digest.data(), digest.size(), public_key);
  } else {
    ok = crypto_sign_verify_detached(signature, data.data(), data.size(), public_key);
  }
  if (ok != 0) throw std::runtime_error("The update's signature does not match its contents.");

  const auto global = decode_base64_bytes(sig_lines[3], "update signature");
  if (global.size() != crypto_sign_BYTES) throw std::runtime_error("The update signature is malformed.");
  const std::string_view trusted = sig_lines[2].substr(std::string_view("trusted comment: ").size());
  // The order matters: the 64 bare signature bytes come first, without algorithm or key id, then
  // the comment's text without its prefix.
  std::vector<std::uint8_t> signed_comment(signature, signature + crypto_sign_BYTES);
  signed_comment.insert(signed_comment.end(), trusted.begin(), trusted.end());
  if (crypto_sign_verify_detached(global.data(), signed_comment.data(), signed_comment.size(), public_key) != 0)
    throw std::runtime_error("The update signature's trusted comment does not verify.");
}

}  // namespace mq::update
