#include "engine/parsers/markdown_align.h"

#include "common/chars.h"

namespace parsel {

namespace {

bool is_ascii_punct(char c) {
  return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) || (c >= 0x7B && c <= 0x7E);
}

// Length of an entity or numeric reference at i ("&amp;", "&#38;", "&#x26;"), 0 if none.
size_t reference_len(std::string_view s, size_t i, size_t limit) {
  if (i >= limit || s[i] != '&') return 0;
  size_t j = i + 1;
  if (j < limit && s[j] == '#') {
    ++j;
    bool hex = j < limit && (s[j] == 'x' || s[j] == 'X');
    if (hex) ++j;
    size_t d = j;
    while (j < limit && j - d < 8 && (hex ? is_ascii_hex_digit(s[j]) : is_ascii_digit(s[j]))) ++j;
    if (j == d || j >= limit || s[j] != ';') return 0;
    return j + 1 - i;
  }
  size_t d = j;
  while (j < limit && j - d < 32 && is_ascii_alnum(s[j])) ++j;
  if (j == d || j >= limit || s[j] != ';') return 0;
  return j + 1 - i;
}

// Byte length of the UTF-8 character starting with b.
size_t utf8_len(unsigned char b) {
  if (b < 0x80) return 1;
  if (b >= 0xF0) return 4;
  if (b >= 0xE0) return 3;
  if (b >= 0xC0) return 2;
  return 1;
}

}  // namespace

namespace {

// Reads the literal from src[s..] and lit[l..]; where a byte can be read two
// ways (an escape or a reference, or itself), both are tried, within a budget.
std::optional<uint64_t> align_from(std::string_view src, size_t s, size_t limit, std::string_view lit, size_t l,
                                   int& budget) {
  while (l < lit.size()) {
    if (s >= limit) return std::nullopt;
    const char c = src[s];
    const bool direct = c == lit[l];
    if (c == '\\' && s + 1 < limit && is_ascii_punct(src[s + 1]) && src[s + 1] == lit[l]) {
      if (!direct) {
        s += 2;
        l += 1;
        continue;
      }
      if (--budget > 0)
        if (auto e = align_from(src, s + 2, limit, lit, l + 1, budget)) return e;
    }
    if (c == '&') {
      size_t k = reference_len(src, s, limit);
      if (k > 0) {
        size_t width = utf8_len(static_cast<unsigned char>(lit[l]));
        if (!direct) {
          s += k;
          l += width;
          continue;
        }
        if (--budget > 0)
          if (auto e = align_from(src, s + k, limit, lit, l + width, budget)) return e;
      }
    }
    if (direct) {
      ++s;
      ++l;
      continue;
    }
    if (c == '\0' && lit.compare(l, 3, "\xEF\xBF\xBD") == 0) {
      ++s;
      l += 3;
      continue;
    }
    return std::nullopt;
  }
  return s;
}

}  // namespace

std::optional<uint64_t> align_literal_at(std::string_view src, uint64_t pos, uint64_t limit, std::string_view lit) {
  if (limit > src.size()) limit = src.size();
  int budget = 64;
  return align_from(src, pos, limit, lit, 0, budget);
}

std::optional<AlignedRange> align_literal(std::string_view src, uint64_t hint, uint64_t from, uint64_t limit,
                                          std::string_view lit, uint64_t window) {
  if (limit > src.size()) limit = src.size();
  // The hint first, then its close neighbours (positions drift by a column
  // or two in some constructs), then a scan.
  for (int64_t d : {0, -1, 1, -2, 2, -3, 3}) {
    int64_t p = static_cast<int64_t>(hint) + d;
    if (p < static_cast<int64_t>(from) || p >= static_cast<int64_t>(limit)) continue;
    if (auto e = align_literal_at(src, static_cast<uint64_t>(p), limit, lit))
      return AlignedRange{static_cast<uint64_t>(p), *e};
  }
  if (lit.empty()) return AlignedRange{from, from};
  uint64_t last = limit;
  if (from + window < last) last = from + window;
  for (uint64_t p = from; p < last; ++p) {
    char c = src[p];
    // A literal's first byte appears as itself, escaped, as a reference, or as NUL.
    if (c != lit[0] && c != '\\' && c != '&' && c != '\0') continue;
    if (auto e = align_literal_at(src, p, limit, lit)) return AlignedRange{p, *e};
  }
  return std::nullopt;
}

}  // namespace parsel
