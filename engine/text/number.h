// The payload of `Number` tokens and its display form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace parsel {

enum class OrdinalSuffix : uint8_t { Th, St, Nd, Rd };

// "th", "st", "nd", "rd".
std::string_view ordinal_suffix_text(OrdinalSuffix s);

struct Number {
  double value = 0;
  std::optional<OrdinalSuffix> suffix;  // set by the ordinal condense pass only
  uint32_t radix = 10;                  // 10 or 16
  uint64_t precision = 0;               // digits written after the decimal point

  friend bool operator==(const Number&, const Number&) = default;
};

// Largest precision `number_display` accepts; above it the display stops with
// the fatal "Formatting argument out of range". The lexer clamps the precision
// it records to this bound, so lexed numbers never reach that branch.
inline constexpr uint64_t kMaxNumberPrecision = 65535;

// radix 16: "0x" and the value truncated to an unsigned 64-bit integer
// (saturating; 0 for negatives and NaN) in upper-case hex digits;
// otherwise fixed notation with exactly `precision` digits after the point,
// correctly rounded; then the ordinal suffix's text when present.
std::string number_display(const Number& n);

}  // namespace parsel
