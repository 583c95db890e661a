/*
 * Decodes, checks, repairs, measures and writes UTF-8. The validity search and the replacement
 * share one strict decoder, which reports how many bytes to step over even when a sequence is bad.
 * next_scalar and the two counting functions check nothing and are right only for valid UTF-8, so
 * text of unknown origin has to go through the check or the replacement first.
 */
#include "engine/base/utf8.h"

namespace parsel {

// Needs i inside s. The length is at least 1 even on failure, so a caller that advances by it
// cannot loop forever.
Utf8Sequence utf8_sequence_at(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return {1, true, b0};
  std::size_t need;
  char32_t value;
  unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 2;
    value = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 3;
    value = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;  // no overlong forms
    if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 4;
    value = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return {1, false, 0xFFFD};
  }
  std::size_t k = 1;
  for (; k < need && i + k < s.size(); ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    // Only the second byte has a narrowed range. The byte that fails is not counted: E2 82 41
    // gives length 2, and 41 is then decoded on its own.
    if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) break;
    value = (value << 6) | (b & 0x3F);
  }
  if (k != need) return {k, false, 0xFFFD};
  return {need, true, value};
}

std::optional<Utf8Problem> find_utf8_problem(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    const Utf8Sequence seq = utf8_sequence_at(s, i);
    if (!seq.valid) {
      const auto lead = static_cast<unsigned char>(s[i]);
      // A lead byte whose accepted bytes reach the end of the text is incomplete rather than
      // wrong, so no length is given: E2 82 at the end reports none, while E2 82 41 reports 2.
      if (lead >= 0xC2 && lead <= 0xF4 && i + seq.length == s.size())
        return Utf8Problem{i, std::nullopt};  // cut off by the end of the text
      return Utf8Problem{i, seq.length};
    }
    i += seq.length;
  }
  return std::nullopt;
}

bool is_valid_utf8(std::string_view bytes) { return !find_utf8_problem(bytes); }

std::string utf8_replace_invalid(std::string_view s) {
  std::string out;
  // Only a first estimate, since a single bad byte grows to the three bytes of U+FFFD.
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    // Runs of ASCII go in one append.
    std::size_t run = i;
    while (run < s.size() && static_cast<unsigned char>(s[run]) < 0x80) ++run;
    out.append(s.data() + i, run - i);
    i = run;
    if (i == s.size()) break;
    const Utf8Sequence seq = utf8_sequence_at(s, i);
    if (seq.valid)
      out.append(s.data() + i, seq.length);
    else
      out.append("\xEF\xBF\xBD");
    i += seq.length;
  }
  return out;
}

char32_t next_scalar(std::string_view t, std::size_t& i) {
  const auto c = static_cast<unsigned char>(t[i]);
  if (c < 0x80) {
    ++i;
    return c;
  }
  // The bytes after the lead are read without a bounds check, so the whole sequence must be
  // present. E2 82 AC builds up as 0x2, 0x82, 0x20AC.
  const std::size_t width = utf8_lead_length(c);
  char32_t value = c & (width == 2 ? 0x1F : width == 3 ? 0x0F : 0x07);
  for (std::size_t k = 1; k < width; ++k) value = (value << 6) | (static_cast<unsigned char>(t[i + k]) & 0x3F);
  i += width;
  return value;
}

std::size_t count_scalars(std::string_view s) {
  std::size_t count = 0;
  // Continuation bytes have the form 10xxxxxx; skipping them leaves one count per character.
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++count;
  return count;
}

std::uint64_t utf16_length(std::string_view s) {
  std::uint64_t units = 0;
  for (const unsigned char b : s) {
    if ((b & 0xC0) == 0x80) continue;
    // Four-byte characters lie above U+FFFF and take a surrogate pair in UTF-16, so "a😀" measures
    // 3.
    units += (b >= 0xF0 && b <= 0xF4) ? 2 : 1;
  }
  return units;
}

void append_utf8(std::string& out, char32_t c) {
  // Surrogates and values beyond Unicode have no valid encoding; replacing them keeps the output
  // well formed.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace parsel
