/*
 * Turns text such as "LEMMA | 0x4" into a flag set, and a single name into a single flag. The
 * public functions only choose one of three constant tables: the parse functions hand it to the
 * shared template parse_flags, the name functions go straight to lookup. A parse ends at the first
 * bad part and returns the error in place of the flags gathered so far. No state is kept between
 * calls.
 */
#include "engine/spell/flag_text.h"

#include <array>
#include <cstdint>
#include <utility>

#include "common/chars.h"

namespace parsel {

namespace {

// Compares exactly, so "american" is not found. It does not trim either; parse_flags does that
// before it calls.
template <class F, std::size_t N>
std::optional<F> lookup(const std::array<std::pair<std::string_view, F>, N>& table, std::string_view name) {
  for (const auto& [n, f] : table)
    if (n == name) return f;
  return std::nullopt;
}

// The size is written by hand and must grow with the rows. A size larger than the number of rows
// would leave pairs with an empty name, which lookup would match for an empty string.
constexpr std::array<std::pair<std::string_view, DialectFlags>, 5> kDialects{{
    {"AMERICAN", DialectFlags::AMERICAN},
    {"CANADIAN", DialectFlags::CANADIAN},
    {"AUSTRALIAN", DialectFlags::AUSTRALIAN},
    {"BRITISH", DialectFlags::BRITISH},
    {"INDIAN", DialectFlags::INDIAN},
}};
constexpr std::array<std::pair<std::string_view, VerbFormFlags>, 6> kVerbForms{{
    {"LEMMA", VerbFormFlags::LEMMA},
    {"PAST", VerbFormFlags::PAST},
    {"PRETERITE", VerbFormFlags::PRETERITE},
    {"PAST_PARTICIPLE", VerbFormFlags::PAST_PARTICIPLE},
    {"PROGRESSIVE", VerbFormFlags::PROGRESSIVE},
    {"THIRD_PERSON_SINGULAR", VerbFormFlags::THIRD_PERSON_SINGULAR},
}};
constexpr std::array<std::pair<std::string_view, OrthographyFlags>, 9> kOrthography{{
    {"LOWERCASE", OrthographyFlags::LOWERCASE},
    {"TITLECASE", OrthographyFlags::TITLECASE},
    {"ALLCAPS", OrthographyFlags::ALLCAPS},
    {"LOWER_CAMEL", OrthographyFlags::LOWER_CAMEL},
    {"UPPER_CAMEL", OrthographyFlags::UPPER_CAMEL},
    {"MULTIWORD", OrthographyFlags::MULTIWORD},
    {"HYPHENATED", OrthographyFlags::HYPHENATED},
    {"APOSTROPHE", OrthographyFlags::APOSTROPHE},
    {"ROMAN_NUMERALS", OrthographyFlags::ROMAN_NUMERALS},
}};

// Unsigned hexadecimal of at most `max`, with an optional leading "+".
std::optional<std::uint64_t> parse_hex(std::string_view digits, std::uint64_t max) {
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    const int d = hex_digit_value(c);
    if (d < 0) return std::nullopt;
    // Tested before multiplying, so value cannot pass max or wrap around. With max 255, "FF" gets
    // through (15 > (255 - 15) / 16 = 15 is false), while a third digit is refused (255 > 15).
    if (value > (max - d) / 16) return std::nullopt;
    value = value * 16 + d;
  }
  return value;
}

template <class F, std::size_t N>
FlagParseResult<F> parse_flags(std::string_view text, const std::array<std::pair<std::string_view, F>, N>& table) {
  using U = std::underlying_type_t<F>;
  text = trim_ascii_space(text);
  U bits = 0;
  // Empty or blank text is valid and means no flags, unlike an empty part between bars.
  if (text.empty()) return F{};
  for (;;) {
    std::size_t bar = text.find('|');
    std::string_view part = trim_ascii_space(text.substr(0, bar));
    if (part.empty()) return FlagParseError::EmptyFlag;
    // Only a lowercase "0x" marks a number; "0X1F" goes to the name table and ends as
    // InvalidNamedFlag.
    if (part.substr(0, 2) == "0x") {
      // The limit comes from the width of the flag type. Bits that no name in the table stands for
      // are accepted.
      auto value = parse_hex(part.substr(2), static_cast<U>(~U{0}));
      if (!value) return FlagParseError::InvalidHexFlag;
      bits |= static_cast<U>(*value);
    } else {
      auto flag = lookup(table, part);
      if (!flag) return FlagParseError::InvalidNamedFlag;
      bits |= static_cast<U>(*flag);
    }
    // Leaving only after a part is handled makes a trailing bar an error: "LEMMA|" leaves one more
    // part, which is empty.
    if (bar == std::string_view::npos) break;
    text.remove_prefix(bar + 1);
  }
  return static_cast<F>(bits);
}

}  // namespace

std::string_view flag_parse_error_text(FlagParseError error) {
  switch (error) {
    case FlagParseError::EmptyFlag: return "encountered empty flag";
    case FlagParseError::InvalidNamedFlag: return "unrecognized named flag";
    case FlagParseError::InvalidHexFlag: return "invalid hex flag";
  }
  return "invalid hex flag";
}

FlagParseResult<DialectFlags> parse_dialect_flags(std::string_view text) { return parse_flags(text, kDialects); }
FlagParseResult<VerbFormFlags> parse_verb_form_flags(std::string_view text) { return parse_flags(text, kVerbForms); }
FlagParseResult<OrthographyFlags> parse_orthography_flags(std::string_view text) {
  return parse_flags(text, kOrthography);
}

std::optional<DialectFlags> dialect_flag_from_name(std::string_view name) { return lookup(kDialects, name); }
std::optional<VerbFormFlags> verb_form_flag_from_name(std::string_view name) { return lookup(kVerbForms, name); }
std::optional<OrthographyFlags> orth_flag_from_name(std::string_view name) { return lookup(kOrthography, name); }

}  // namespace parsel
