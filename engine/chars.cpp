/*
 * Converts between UTF-8 and arrays of 32-bit characters, and normalizes or compares such arrays.
 * Both directions accept any input and put U+FFFD in place of what is invalid, so malformed text
 * does not come back as the same bytes. The comparisons check lengths before they index.
 */
#include "engine/chars.h"

std::vector<char32_t> utf8_to_chars(std::string_view text) {
  std::vector<char32_t> out;
  // Each character uses up at least one byte, so the byte count is an upper bound and the vector
  // never regrows.
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  size_t n = text.size(), i = 0;
  while (i < n) {
    unsigned char b = s[i];
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    // Maximal-subpart decoding: the bounds of the second byte depend on the lead.
    size_t need;
    char32_t cp;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      need = 1;
      cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      need = 2;
      cp = b & 0x0F;
      // A smaller second byte would be an overlong form of a value that fits in two bytes.
      if (b == 0xE0) lo = 0xA0;
      // A larger second byte would encode a surrogate.
      if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      need = 3;
      cp = b & 0x07;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // j ends on the first byte that does not fit, which is then decoded afresh: E2 82 41 gives
    // U+FFFD followed by "A".
    size_t j = i + 1;
    bool ok = true;
    for (size_t k = 0; k < need; ++k, ++j) {
      unsigned char c = j < n ? s[j] : 0;
      unsigned char l = k == 0 ? lo : 0x80, h = k == 0 ? hi : 0xBF;
      if (j >= n || c < l || c > h) {
        ok = false;
        break;
      }
      // Each continuation byte adds six bits: C3 A9 starts as 0x03 and becomes 0xE9.
      cp = (cp << 6) | (c & 0x3F);
    }
    if (ok) {
      out.push_back(cp);
      i = j;
    } else {
      out.push_back(0xFFFD);
      i = j;  // skip the valid prefix of the bad sequence as one replacement
    }
  }
  return out;
}

void append_utf8(std::string& out, char32_t c) {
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

std::string chars_to_utf8(Chars chars) {
  std::string out;
  // Exact for ASCII only; other characters take two to four bytes and may make the string grow.
  out.reserve(chars.size());
  for (char32_t c : chars) append_utf8(out, c);
  return out;
}

// Applies the same mapping as normalize_chars_copy, so false means that a copy would equal the
// input.
bool chars_need_normalizing(Chars chars) {
  for (char32_t c : chars)
    if (normalize_typographic_char(c) != c) return true;
  return false;
}

std::vector<char32_t> normalize_chars_copy(Chars chars) {
  std::vector<char32_t> out(chars.size());
  // One character in, one character out, so positions in the copy are also positions in the
  // source.
  for (size_t i = 0; i < chars.size(); ++i) out[i] = normalize_typographic_char(chars[i]);
  return out;
}

bool chars_eq_ignore_ascii_case(Chars chars, std::string_view ascii) {
  if (chars.size() != ascii.size()) return false;
  for (size_t i = 0; i < chars.size(); ++i)
    if (ascii_lower(chars[i]) != ascii_lower(static_cast<unsigned char>(ascii[i]))) return false;
  return true;
}

bool chars_eq_ignore_ascii_case(Chars a, Chars b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  return true;
}

std::optional<Chars> strip_prefix_ignore_ascii_case(Chars chars, Chars prefix) {
  if (chars.size() < prefix.size()) return std::nullopt;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (ascii_lower(chars[i]) != ascii_lower(prefix[i])) return std::nullopt;
  // The rest is a view into the caller's characters and lasts only as long as they do. It is empty
  // when the prefix covers everything, which differs from nullopt for no match.
  return chars.subspan(prefix.size());
}
