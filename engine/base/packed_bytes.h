// Writing and reading the engine's packed data: the expanded word map and the
// tagger model, prepared at build time so that a process loads them without
// parsing, expanding or sorting. Integers are little-endian and of fixed
// width; a reader that runs past the end stays failed and reads zeros. Large
// arrays are laid out as the host lays them out, so that a process reads them
// in place from the embedded bytes instead of copying them into its heap.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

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
  // Zeros up to the next multiple of `n` bytes from the start, where an
  // array read in place begins.
  void align(std::size_t n) {
    while (out_.size() % n) out_.push_back('\0');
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
  // `count` values of T laid out as this host lays them out, read in place
  // after padding to T's alignment from the start (PackWriter::align); null
  // (and failed) when too few bytes are left, or when the bytes themselves
  // are not aligned for T, or the host is not little-endian as the writer.
  template <class T>
  const T* array(std::size_t count) {
    if constexpr (std::endian::native != std::endian::little) {
      ok_ = false;
      return nullptr;
    }
    while (ok_ && at_ % alignof(T)) skip(1);
    if (!ok_ || count > (in_.size() - at_) / sizeof(T) ||
        reinterpret_cast<std::uintptr_t>(in_.data() + at_) % alignof(T)) {
      ok_ = false;
      return nullptr;
    }
    const T* at = reinterpret_cast<const T*>(in_.data() + at_);
    at_ += count * sizeof(T);
    return at;
  }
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

// A fixed array that is either owned or read in place from bytes that
// outlive it (the engine's embedded data): loaded data then costs no heap,
// and its pages are the program file's, which the process may drop and read
// again unchanged.
template <class T>
class HeldArray {
 public:
  HeldArray() = default;
  explicit HeldArray(std::vector<T> owned) : own_(std::move(owned)), data_(own_.data()), size_(own_.size()) {}
  static HeldArray in_place(const T* data, std::size_t size) {
    HeldArray a;
    a.data_ = data;
    a.size_ = size;
    a.borrowed_ = true;
    return a;
  }
  HeldArray(const HeldArray& o) : own_(o.own_), borrowed_(o.borrowed_) { point(o); }
  HeldArray& operator=(const HeldArray& o) {
    if (this != &o) {
      own_ = o.own_;
      borrowed_ = o.borrowed_;
      point(o);
    }
    return *this;
  }
  // A moved vector keeps its buffer, so the view stays good.
  HeldArray(HeldArray&& o) noexcept : own_(std::move(o.own_)), data_(o.data_), size_(o.size_), borrowed_(o.borrowed_) {
    o.data_ = nullptr, o.size_ = 0, o.borrowed_ = false;
  }
  HeldArray& operator=(HeldArray&& o) noexcept {
    own_ = std::move(o.own_);
    data_ = o.data_, size_ = o.size_, borrowed_ = o.borrowed_;
    o.data_ = nullptr, o.size_ = 0, o.borrowed_ = false;
    return *this;
  }

  const T* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  // The elements to change: copied first when they are read in place. The
  // view follows whatever `change` does to the vector.
  template <class Change>
  void change(Change&& change) {
    if (borrowed_) {
      own_.assign(data_, data_ + size_);
      borrowed_ = false;
    }
    change(own_);
    data_ = own_.data();
    size_ = own_.size();
  }
  // Whether the elements are read in place rather than owned.
  bool in_place() const { return borrowed_; }
  // Heap bytes held (none when read in place).
  std::size_t heap_bytes() const { return own_.capacity() * sizeof(T); }

 private:
  void point(const HeldArray& o) {
    data_ = borrowed_ ? o.data_ : own_.data();
    size_ = o.size_;
  }
  std::vector<T> own_;
  const T* data_ = nullptr;
  std::size_t size_ = 0;
  bool borrowed_ = false;
};

}  // namespace parsel
