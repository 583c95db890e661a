/*
 * Prepares UTF-8 text for an XML part in separate passes that share no state: decoding HTML
 * references, dropping characters XML forbids, and escaping markup. The order matters when they
 * are combined. Decoding can yield a control character or a bare ampersand, so it has to come
 * before the filter, and escaping goes last, because decoding afterwards would undo it.
 */
#include "docx_export/xml_text.h"

#include <cstdint>

#include "common/utf8.h"
#include "common/chars.h"
#include "common/utf8.h"
#include "lib/storage/utf8.h"

namespace mq::docx {

std::string xml_safe_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b >= 0x20 && b < 0x80) {  // the common case, one byte
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    // next_scalar moves i past the whole sequence, so start..i spans the original bytes and an
    // allowed character is copied without being encoded again.
    const std::size_t start = i;
    const char32_t c = parsel::next_scalar(text, i);
    const bool allowed =
        c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) || c >= 0x10000;
    if (allowed) out.append(text.substr(start, i - start));
  }
  return out;
}

// Leaves the apostrophe alone, so attribute values must stand in double quotes. Copies unescaped
// stretches whole: run is the first byte not yet copied, so "a<b" appends "a", then "&lt;", sets
// run to 2 and ends with "b".
void append_escaped(std::string& out, std::string_view text) {
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char* rep = nullptr;
    switch (text[i]) {
      case '&': rep = "&amp;"; break;
      case '<': rep = "&lt;"; break;
      case '>': rep = "&gt;"; break;
      case '"': rep = "&quot;"; break;
      default: continue;
    }
    out.append(text.substr(run, i - run));
    out.append(rep);
    run = i + 1;
  }
  out.append(text.substr(run));
}

namespace {

struct Named {
  std::string_view name;
  char32_t value;
};

// Names are matched with case, which keeps "dagger" and "Dagger" apart.
constexpr Named kNamed[] = {
    {"amp", '&'},       {"lt", '<'},        {"gt", '>'},        {"quot", '"'},     {"apos", '\''},    {"nbsp", 0xA0},
    {"ndash", 0x2013},  {"mdash", 0x2014},  {"hellip", 0x2026}, {"lsquo", 0x2018}, {"rsquo", 0x2019}, {"ldquo", 0x201C},
    {"rdquo", 0x201D},  {"laquo", 0xAB},    {"raquo", 0xBB},    {"copy", 0xA9},    {"reg", 0xAE},     {"trade", 0x2122},
    {"sect", 0xA7},     {"para", 0xB6},     {"middot", 0xB7},   {"bull", 0x2022},  {"deg", 0xB0},     {"times", 0xD7},
    {"divide", 0xF7},   {"eacute", 0xE9},   {"egrave", 0xE8},   {"aacute", 0xE1},  {"agrave", 0xE0},  {"ouml", 0xF6},
    {"uuml", 0xFC},     {"auml", 0xE4},     {"szlig", 0xDF},    {"ccedil", 0xE7},  {"ntilde", 0xF1},  {"shy", 0xAD},
    {"thinsp", 0x2009}, {"ensp", 0x2002},   {"emsp", 0x2003},   {"euro", 0x20AC},  {"pound", 0xA3},   {"cent", 0xA2},
    {"yen", 0xA5},      {"dagger", 0x2020}, {"Dagger", 0x2021},
};

}  // namespace

// Works in one pass and does not rescan its output, so "&amp;lt;" becomes the text "&lt;" and not
// "<".
std::string decode_character_references(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t amp = text.find('&', i);
    if (amp == std::string_view::npos) break;
    out.append(text.substr(i, amp - i));
    i = amp + 1;
    const std::size_t semi = text.find(';', i);
    // References are short; a far ";" is no reference.
    if (semi == std::string_view::npos || semi - i > 32 || semi == i) {
      out.push_back('&');
      continue;
    }
    const std::string_view body = text.substr(i, semi - i);
    bool decoded = false;
    if (body[0] == '#') {
      const bool hex = body.size() > 1 && (body[1] == 'x' || body[1] == 'X');
      const std::string_view digits = body.substr(hex ? 2 : 1);
      // Six hex or seven decimal digits at most reach 0xFFFFFF or 9999999, which fit 32 bits.
      // Longer runs may wrap in the loop, but ok is already false and the value is dropped.
      bool ok = !digits.empty() && digits.size() <= (hex ? 6u : 7u);
      std::uint32_t value = 0;
      for (char c : digits) {
        if (!(hex ? parsel::is_ascii_hex_digit(c) : parsel::is_ascii_digit(c))) {
          ok = false;
          break;
        }
        const auto d = static_cast<std::uint32_t>(parsel::hex_digit_value(c));
        value = value * (hex ? 16 : 10) + d;
      }
      if (ok) {
        // Zero, surrogates and values past U+10FFFF have no valid character, so "&#xD800;" becomes
        // U+FFFD.
        if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) value = 0xFFFD;
        parsel::append_utf8(out, static_cast<char32_t>(value));
        decoded = true;
      }
    } else {
      for (const Named& n : kNamed) {
        if (n.name == body) {
          parsel::append_utf8(out, n.value);
          decoded = true;
          break;
        }
      }
    }
    if (decoded) {
      i = semi + 1;
    } else {
      // i still points just after the ampersand, so the body is copied as plain text by a later
      // step, and another "&" inside it gets its own try.
      out.push_back('&');
    }
  }
  if (i < text.size()) out.append(text.substr(i));
  return out;
}

std::string_view trim_white_space(std::string_view text) { return storage::trim_unicode_white_space(text); }

}  // namespace mq::docx
