// `CharString`: the characters of one word. Up to 16 characters are kept
// inline; longer strings move to the heap. Used for words held by the
// dictionary and by pattern steps. Compared by length and characters.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "common/chars.h"

namespace parsel {

class CharString {
 public:
  static constexpr uint32_t kInline = 16;

  CharString() = default;
  explicit CharString(Chars chars) { assign(chars); }
  explicit CharString(std::string_view utf8);
  CharString(const CharString& o) { assign(o.view()); }
  CharString(CharString&& o) noexcept { steal(o); }
  CharString& operator=(const CharString& o) {
    if (this != &o) assign(o.view());
    return *this;
  }
  CharString& operator=(CharString&& o) noexcept {
    if (this != &o) {
      release();
      steal(o);
    }
    return *this;
  }
  ~CharString() { release(); }

  static CharString from_utf8(std::string_view utf8) { return CharString(utf8); }

  const char32_t* data() const { return heap_ ? heap_ : inline_; }
  char32_t* data() { return heap_ ? heap_ : inline_; }
  uint32_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  bool is_inline() const { return heap_ == nullptr; }
  const char32_t* begin() const { return data(); }
  const char32_t* end() const { return data() + size_; }
  char32_t operator[](size_t i) const { return data()[i]; }
  char32_t& operator[](size_t i) { return data()[i]; }
  Chars view() const { return Chars(data(), size_); }
  operator Chars() const { return view(); }
  std::string to_utf8() const { return chars_to_utf8(view()); }

  void push_back(char32_t c) {
    reserve(size_ + 1);
    data()[size_++] = c;
  }
  void append(Chars chars) {
    reserve(size_ + static_cast<uint32_t>(chars.size()));
    if (!chars.empty()) std::memcpy(data() + size_, chars.data(), chars.size() * sizeof(char32_t));
    size_ += static_cast<uint32_t>(chars.size());
  }
  void clear() { size_ = 0; }
  void assign(Chars chars) {
    size_ = 0;
    append(chars);
  }
  void reserve(uint32_t n);

  friend bool operator==(const CharString& a, const CharString& b) { return a.equals(b.view()); }
  friend bool operator==(const CharString& a, Chars b) { return a.equals(b); }
  friend bool operator<(const CharString& a, const CharString& b);
  bool equals(Chars o) const {
    return o.size() == size_ && (size_ == 0 || std::memcmp(data(), o.data(), size_ * sizeof(char32_t)) == 0);
  }

 private:
  void release() {
    delete[] heap_;
    heap_ = nullptr;
    capacity_ = kInline;
  }
  void steal(CharString& o) {
    size_ = o.size_;
    if (o.heap_) {
      heap_ = o.heap_;
      capacity_ = o.capacity_;
      o.heap_ = nullptr;
      o.capacity_ = kInline;
    } else {
      std::memcpy(inline_, o.inline_, size_ * sizeof(char32_t));
    }
    o.size_ = 0;
  }

  uint32_t size_ = 0;
  uint32_t capacity_ = kInline;
  char32_t* heap_ = nullptr;
  char32_t inline_[kInline];
};

struct CharStringHash {
  size_t operator()(const CharString& s) const {
    return std::hash<std::u32string_view>()(std::u32string_view(s.data(), s.size()));
  }
};

// Comparisons of a word with fixed lower-case words: the word's A-Z are
// folded, the pattern's characters compared as written (a pattern with an
// ASCII capital never matches). String patterns are UTF-8, counted in
// characters. None allocates.
bool chars_eq_str(Chars word, std::string_view pattern);
bool chars_eq_any_str(Chars word, std::initializer_list<std::string_view> patterns);
bool chars_eq_any_str(Chars word, std::span<const std::string_view> patterns);
bool chars_eq(Chars word, Chars pattern);
bool chars_in_str_list(Chars word, std::span<const Chars> patterns);
bool chars_starts_with_str(Chars word, std::string_view pattern);
bool chars_ends_with_str(Chars word, std::string_view pattern);
bool chars_ends_with_lowercase(Chars word, Chars pattern);
// The word ends with one of the patterns.
bool chars_match_any_str(Chars word, std::span<const Chars> patterns);

}  // namespace parsel
