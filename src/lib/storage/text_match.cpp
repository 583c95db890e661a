#include "lib/storage/text_match.h"

#include <atomic>
#include <cstring>

#include "engine/case_mapping.h"
#include "lib/storage/utf8.h"

namespace mq::storage {

namespace {

// The lower-case mapping of every BMP character, read from
// parsel::char_to_lower_full once, so folding costs a table read instead of
// a call into ICU per character. kAskIcu (a surrogate, which no character
// lowers to) marks the characters whose mapping is not one BMP character.
constexpr std::uint16_t kAskIcu = 0xD800;

struct BmpLower {
  std::uint16_t lower[0x10000];
  BmpLower() {
    for (char32_t c = 0; c < 0x10000; ++c) {
      lower[c] = kAskIcu;
      if (c >= 0xD800 && c <= 0xDFFF) continue;
      const parsel::CaseMapped m = parsel::char_to_lower_full(c);
      if (m.size == 1 && m.chars[0] < 0x10000 && (m.chars[0] < 0xD800 || m.chars[0] > 0xDFFF))
        lower[c] = static_cast<std::uint16_t>(m.chars[0]);
    }
  }
};

const BmpLower& bmp_lower() {
  static const BmpLower table;
  return table;
}

// Beyond the BMP few blocks of 256 characters hold cased letters; each block
// is asked about once (0 not yet known, 1 no character changes, 2 some do).
std::atomic<std::uint8_t> astral_blocks[(0x110000 - 0x10000) >> 8];

bool astral_lowers_to_itself(char32_t c) {
  std::atomic<std::uint8_t>& block = astral_blocks[(c - 0x10000) >> 8];
  std::uint8_t known = block.load(std::memory_order_relaxed);
  if (known == 0) {
    known = 1;
    const char32_t first = c & ~char32_t{0xFF};
    for (char32_t k = first; k < first + 0x100; ++k) {
      const parsel::CaseMapped m = parsel::char_to_lower_full(k);
      if (m.size != 1 || m.chars[0] != k) {
        known = 2;
        break;
      }
    }
    block.store(known, std::memory_order_relaxed);
  }
  return known == 1 || parsel::char_to_lower_full(c).chars[0] == c;
}

char* put_utf8(char* out, char32_t c) {
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<char>(0xC0 | (c >> 6));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (c >> 12));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (c >> 18));
    *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// Writes the full lower-case mapping of c (whose UTF-8 form is the `length`
// bytes at `source`) at out, which has room for kMaxLowerBytes; returns the
// end of what it wrote.
constexpr std::size_t kMaxLowerBytes = 12;

char* put_lower(char* out, char32_t c, const char* source, std::size_t length) {
  if (c < 0x10000) {
    const std::uint16_t d = bmp_lower().lower[c];
    if (d == c) {
      std::memcpy(out, source, length);
      return out + length;
    }
    if (d != kAskIcu) return put_utf8(out, d);
  } else if (astral_lowers_to_itself(c)) {
    std::memcpy(out, source, length);
    return out + length;
  }
  const parsel::CaseMapped m = parsel::char_to_lower_full(c);
  for (std::uint8_t k = 0; k < m.size; ++k) out = put_utf8(out, m.chars[k]);
  return out;
}

// The next character of s at i when it is well-formed UTF-8 (no overlong
// forms, surrogates or values above U+10FFFF, as parsel::is_valid_utf8):
// its value, with i moved past it; otherwise false.
bool next_checked(std::string_view s, std::size_t& i, char32_t& c) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  const unsigned b0 = p[i];
  if (b0 < 0x80) {
    c = b0;
    ++i;
    return true;
  }
  auto tail = [&](std::size_t k) { return i + k < n && (p[i + k] & 0xC0) == 0x80; };
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    if (!tail(1)) return false;
    c = ((b0 & 0x1Fu) << 6) | (p[i + 1] & 0x3Fu);
    i += 2;
    return true;
  }
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (!tail(1) || !tail(2)) return false;
    const unsigned b1 = p[i + 1];
    if ((b0 == 0xE0 && b1 < 0xA0) || (b0 == 0xED && b1 > 0x9F)) return false;
    c = ((b0 & 0x0Fu) << 12) | ((b1 & 0x3Fu) << 6) | (p[i + 2] & 0x3Fu);
    i += 3;
    return true;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (!tail(1) || !tail(2) || !tail(3)) return false;
    const unsigned b1 = p[i + 1];
    if ((b0 == 0xF0 && b1 < 0x90) || (b0 == 0xF4 && b1 > 0x8F)) return false;
    c = ((b0 & 0x07u) << 18) | ((b1 & 0x3Fu) << 12) | ((p[i + 2] & 0x3Fu) << 6) | (p[i + 3] & 0x3Fu);
    i += 4;
    return true;
  }
  return false;
}

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Moves offset forward by up to count characters; returns the characters moved.
std::size_t step_forward(std::string_view s, std::size_t& offset, std::size_t count) {
  std::size_t moved = 0;
  while (moved < count && offset < s.size()) {
    ++offset;
    while (offset < s.size() && is_continuation(s[offset])) ++offset;
    ++moved;
  }
  return moved;
}

constexpr std::size_t kNotUtf8 = std::string_view::npos;
constexpr std::size_t kNoRoom = std::string_view::npos - 1;

// Folds text into [out, end); the folded length, kNotUtf8 when text is not
// valid UTF-8, or kNoRoom when the folded form does not fit.
std::size_t fold_checked_into(std::string_view text, char* out, char* end) {
  const char* s = text.data();
  const std::size_t n = text.size();
  char* o = out;
  std::size_t i = 0;
  while (i < n) {
    // Eight ASCII bytes at a time: a byte is upper case when adding 0x3F
    // sets its top bit (>= 'A') and adding 0x25 does not (<= 'Z'); no sum
    // carries into the next byte since every byte is below 0x80.
    while (i + 8 <= n && end - o >= 8) {
      std::uint64_t w;
      std::memcpy(&w, s + i, 8);
      if (w & 0x8080808080808080ull) break;
      const std::uint64_t upper = (w + 0x3F3F3F3F3F3F3F3Full) & ~(w + 0x2525252525252525ull) & 0x8080808080808080ull;
      w |= upper >> 2;
      std::memcpy(o, &w, 8);
      o += 8;
      i += 8;
    }
    if (i >= n) break;
    if (static_cast<std::size_t>(end - o) < kMaxLowerBytes) return kNoRoom;
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      *o++ = static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b);
      ++i;
      continue;
    }
    const std::size_t before = i;
    char32_t c;
    if (!next_checked(text, i, c)) return kNotUtf8;
    o = put_lower(o, c, s + before, i - before);
  }
  return static_cast<std::size_t>(o - out);
}

}  // namespace

bool fold_case_checked(std::string_view text, std::string& out) {
  // Lower-case forms are seldom longer than their source (U+0130 and U+023A
  // take 2 bytes and lower to 3), so this room almost always does.
  std::size_t room = text.size() + text.size() / 2 + 2 * kMaxLowerBytes;
  for (;;) {
    if (out.size() < room) out.resize(room);
    const std::size_t length = fold_checked_into(text, out.data(), out.data() + out.size());
    if (length == kNotUtf8) {
      out.clear();
      return false;
    }
    if (length != kNoRoom) {
      out.resize(length);
      return true;
    }
    room = text.size() * kMaxLowerBytes + kMaxLowerBytes;
  }
}

void fold_case_into(std::string_view text, std::string& out) {
  if (fold_case_checked(text, out)) return;
  // Not UTF-8 (callers promise it is): read it as the engine reads it.
  out.clear();
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
      ++i;
      continue;
    }
    parsel::append_full_lowercase(out, parsel::next_scalar(text, i));
  }
}

FoldedText fold_case_with_offsets(std::string_view text) {
  FoldedText result;
  result.folded.reserve(text.size());
  for (auto* map : {&result.utf16_start, &result.utf16_end, &result.byte_start, &result.byte_end}) {
    map->reserve(text.size() + 1);
    map->push_back(0);
  }
  std::uint32_t utf16 = 0;
  std::uint32_t byte = 0;
  for (std::size_t i = 0; i < text.size();) {
    // ASCII folds to one byte: the maps grow by one entry each, with the
    // character's start set on the entry its predecessor's end left.
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      const std::size_t n = result.folded.size();
      result.folded.push_back(static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b));
      result.utf16_start[n] = utf16;
      result.byte_start[n] = byte;
      result.utf16_start.push_back(kNoBoundary);
      result.byte_start.push_back(kNoBoundary);
      result.utf16_end.push_back(utf16 + 1);
      result.byte_end.push_back(byte + 1);
      ++utf16;
      ++byte;
      ++i;
      continue;
    }
    const std::size_t before = i;
    const char32_t c = parsel::next_scalar(text, i);
    const auto length = static_cast<std::uint32_t>(i - before);
    const std::uint32_t units = c >= 0x10000 ? 2 : 1;
    char lowered[kMaxLowerBytes];
    const std::size_t lowered_size =
        static_cast<std::size_t>(put_lower(lowered, c, text.data() + before, length) - lowered);
    for (std::size_t k = 0; k < lowered_size;) {
      std::size_t next = k + 1;
      while (next < lowered_size && is_continuation(lowered[next])) ++next;
      const std::size_t n = result.folded.size();
      result.folded.append(lowered + k, next - k);
      const std::size_t e = result.folded.size();
      for (auto* map : {&result.utf16_start, &result.utf16_end, &result.byte_start, &result.byte_end})
        map->resize(e + 1, kNoBoundary);
      result.utf16_start[n] = utf16;
      result.utf16_end[e] = utf16 + units;
      result.byte_start[n] = byte;
      result.byte_end[e] = byte + length;
      k = next;
    }
    utf16 += units;
    byte += length;
  }
  return result;
}

std::string cut_snippet(std::string_view line, std::size_t start, std::size_t end) {
  std::size_t s = std::min(start, line.size());
  while (s > 0 && s < line.size() && is_continuation(line[s])) --s;
  // Step back at most 80 characters.
  std::size_t begin = s;
  std::size_t back = 0;
  while (begin > 0 && back < 80) {
    --begin;
    while (begin > 0 && is_continuation(line[begin])) --begin;
    ++back;
  }
  const bool prefix = begin > 0;
  std::size_t stop = begin;
  const std::size_t remaining = [&] {
    std::size_t probe = begin;
    return step_forward(line, probe, 401);
  }();
  if (remaining > 400) {
    step_forward(line, stop, 400);
    std::size_t hit_end = std::min(end, line.size());
    while (hit_end < line.size() && is_continuation(line[hit_end])) ++hit_end;
    stop = std::max(stop, hit_end);
  } else {
    stop = line.size();
  }
  const bool suffix = stop < line.size();
  std::string_view body = line.substr(begin, stop - begin);
  while (!body.empty() && body.back() == '\r') body.remove_suffix(1);
  std::string out;
  out.reserve(body.size() + 6);
  if (prefix) out += "...";
  out.append(body);
  if (suffix) out += "...";
  return out;
}

}  // namespace mq::storage
