#include "engine/parsers/markdown_masks.h"

namespace parsel {

namespace {

bool is_space_byte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// End of the line starting at i (the index of its '\n' or the text's end).
size_t line_end(std::string_view s, size_t i) {
  size_t e = s.find('\n', i);
  return e == std::string_view::npos ? s.size() : e;
}

std::string_view trim_line(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  return line;
}

bool escaped(std::string_view s, size_t i) {
  size_t n = 0;
  while (i > n && s[i - n - 1] == '\\') ++n;
  return n % 2 == 1;
}

}  // namespace

ByteRange find_front_matter(std::string_view s) {
  size_t first_end = line_end(s, 0);
  std::string_view first = trim_line(s.substr(0, first_end));
  if (first != "---" && first != "+++") return {};
  const bool yaml = first == "---";
  size_t i = first_end + 1;
  while (i <= s.size() && first_end < s.size()) {
    size_t e = line_end(s, i);
    std::string_view line = trim_line(s.substr(i, e - i));
    if ((yaml && (line == "---" || line == "...")) || (!yaml && line == "+++"))
      return ByteRange{0, e < s.size() ? e + 1 : e};
    if (e >= s.size()) break;
    i = e + 1;
  }
  return {};  // never closed: not front matter
}

std::vector<ByteRange> find_math_candidates(std::string_view s, uint64_t from) {
  std::vector<ByteRange> out;
  const size_t n = s.size();
  if (s.find('$', from) == std::string_view::npos) return out;
  // Backward pass: for each position, the next blank line, the next inline
  // closer and the next unescaped "$$", so each opener is resolved in O(1).
  std::vector<uint32_t> next_blank(n + 1, static_cast<uint32_t>(n)), next_closer(n + 1, static_cast<uint32_t>(n)),
      next_double(n + 1, static_cast<uint32_t>(n));
  for (size_t k = n; k-- > 0;) {
    next_blank[k] = next_blank[k + 1];
    next_closer[k] = next_closer[k + 1];
    next_double[k] = next_double[k + 1];
    if (s[k] == '\n') {
      // A blank line: this '\n' followed by optional white space and '\n'.
      size_t j = k + 1;
      while (j < n && (s[j] == ' ' || s[j] == '\t' || s[j] == '\r')) ++j;
      if (j < n && s[j] == '\n') next_blank[k] = static_cast<uint32_t>(k);
    }
    if (s[k] == '$' && !escaped(s, k)) {
      bool prev_ok = k > 0 && !is_space_byte(s[k - 1]);
      bool next_ok = k + 1 >= n || !(s[k + 1] >= '0' && s[k + 1] <= '9');
      if (prev_ok && next_ok) next_closer[k] = static_cast<uint32_t>(k);
      if (k + 1 < n && s[k + 1] == '$') next_double[k] = static_cast<uint32_t>(k);
    }
  }
  size_t i = from;
  while (i < n) {
    if (s[i] != '$' || escaped(s, i)) {
      ++i;
      continue;
    }
    if (i + 1 < n && s[i + 1] == '$') {
      size_t close = i + 2 < n ? next_double[i + 2] : n;
      if (close < n && close > i + 2 && close < next_blank[i]) {
        out.push_back(ByteRange{i, close + 2});
        i = close + 2;
      } else {
        i += 2;
      }
      continue;
    }
    if (i + 1 < n && !is_space_byte(s[i + 1])) {
      size_t close = next_closer[i + 1];
      if (close < n && close < next_blank[i] && !(close + 1 < n && s[close + 1] == '$')) {
        out.push_back(ByteRange{i, close + 1});
        i = close + 1;
        continue;
      }
    }
    ++i;
  }
  return out;
}

std::string mask_ranges(std::string_view s, ByteRange fm, const std::vector<ByteRange>& math) {
  std::string out(s);
  // The parser widens NUL to U+FFFD, which would shift every later column on
  // the line; a one-byte control character keeps the offsets.
  for (char& c : out)
    if (c == '\0') c = '\x1A';
  for (uint64_t k = fm.start; k < fm.end; ++k)
    if (out[k] != '\n' && out[k] != '\r') out[k] = ' ';
  for (const ByteRange& r : math)
    for (uint64_t k = r.start; k < r.end; ++k)
      if (out[k] != '\n' && out[k] != '\r' && out[k] != '$') out[k] = 'x';
  return out;
}

}  // namespace parsel
