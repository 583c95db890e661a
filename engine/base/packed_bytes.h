// Writing and reading the engine's packed data: the expanded word map and the
// tagger model, prepared at build time so that a process loads them without
// parsing, expanding or sorting. Integers are little-endian and of fixed
// width; a reader that runs past the end stays failed and reads zeros.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace parsel {

// A 64-bit digest of a text, eight bytes at a time: a packed file names the
// digest of the source text it was made from, so a stale one is never used.
inline std::uint64_t packed_source_digest(std::string_view text) {
  std::uint64_t h = 0x9E3779B97F4A7C15ULL ^ text.size();
  const auto mix = [&](std::uint64_t v) {
    h ^= v;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 32;
  };
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t v;
    std::memcpy(&v, text.data() + i, 8);
    mix(v);
  }
  std::uint64_t tail = 0;
  for (std::size_t k = 0; i + k < text.size(); ++k)
    tail |= static_cast<std::uint64_t>(static_cast<unsigned char>(text[i + k])) << (8 * k);
  mix(tail);
  return h;
}

class PackWriter {
 public:
  void u8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
  void u16(std::uint16_t v) { fixed(v, 2); }
  void u32(std::uint32_t v) { fixed(v, 4); }
  void u64(std::uint64_t v) { fixed(v, 8); }
  void bytes(std::string_view s) { out_.append(s); }
  // A length (32 bits) and the bytes.
  void text(std::string_view s) {
    u32(static_cast<std::uint32_t>(s.size()));
    bytes(s);
  }
  const std::string& data() const { return out_; }

 private:
  void fixed(std::uint64_t v, int width) {
    for (int k = 0; k < width; ++k) out_.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
  }
  std::string out_;
};

class PackReader {
 public:
  explicit PackReader(std::string_view in) : in_(in) {}
  std::uint8_t u8() { return static_cast<std::uint8_t>(fixed(1)); }
  std::uint16_t u16() { return static_cast<std::uint16_t>(fixed(2)); }
  std::uint32_t u32() { return static_cast<std::uint32_t>(fixed(4)); }
  std::uint64_t u64() { return fixed(8); }
  std::string_view bytes(std::size_t n) {
    if (!ok_ || n > in_.size() - at_) {
      ok_ = false;
      return {};
    }
    std::string_view s = in_.substr(at_, n);
    at_ += n;
    return s;
  }
  std::string_view text() { return bytes(u32()); }
  // The next `n` bytes in place, without advancing (empty when too few).
  const char* here(std::size_t n) const { return ok_ && n <= in_.size() - at_ ? in_.data() + at_ : nullptr; }
  void skip(std::size_t n) { bytes(n); }
  bool ok() const { return ok_; }
  bool at_end() const { return ok_ && at_ == in_.size(); }
  void fail() { ok_ = false; }

 private:
  std::uint64_t fixed(int width) {
    if (!ok_ || static_cast<std::size_t>(width) > in_.size() - at_) {
      ok_ = false;
      return 0;
    }
    std::uint64_t v = 0;
    for (int k = 0; k < width; ++k)
      v |= static_cast<std::uint64_t>(static_cast<unsigned char>(in_[at_ + k])) << (8 * k);
    at_ += static_cast<std::size_t>(width);
    return v;
  }
  std::string_view in_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

}  // namespace parsel
