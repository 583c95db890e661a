/*
 * Builds the display text of a number, in hex or fixed notation, then appends any ordinal suffix.
 */
#include "engine/text/number.h"

#include <charconv>
#include <cmath>

#include "engine/base/fatal_error.h"

namespace parsel {

std::string_view ordinal_suffix_text(OrdinalSuffix s) {
  switch (s) {
    case OrdinalSuffix::Th: return "th";
    case OrdinalSuffix::St: return "st";
    case OrdinalSuffix::Nd: return "nd";
    case OrdinalSuffix::Rd: return "rd";
  }
  return "";
}

namespace {

// Range checks come before the cast because converting an out-of-range double to an integer is
// undefined.
uint64_t saturating_u64(double v) {
  if (std::isnan(v) || v <= 0) return 0;
  if (v >= 18446744073709551615.0) return UINT64_MAX;
  return static_cast<uint64_t>(v);
}

}  // namespace

std::string number_display(const Number& n) {
  std::string out;
  if (n.radix == 16) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, saturating_u64(n.value), 16);
    out = "0x";
    // to_chars writes lower-case hex, and subtracting 32 raises only the letters, so 255 shows as
    // 0xFF.
    for (char* p = buf; p < r.ptr; ++p) out.push_back(*p >= 'a' && *p <= 'f' ? static_cast<char>(*p - 32) : *p);
  } else {
    if (n.precision > kMaxNumberPrecision) fatal("Formatting argument out of range");
    int precision = static_cast<int>(n.precision);
    // The largest double has 309 integer digits, so 330 also leaves room for sign and point.
    std::string buf(330 + n.precision, '\0');
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), n.value, std::chars_format::fixed, precision);
    buf.resize(r.ptr - buf.data());
    out = std::move(buf);
  }
  if (n.suffix) out += ordinal_suffix_text(*n.suffix);
  return out;
}

}  // namespace parsel
