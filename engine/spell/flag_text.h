#pragma once
// The text form of the word flag sets: "|"-separated flag names or "0x"
// hexadecimal numbers, e.g. "AMERICAN | BRITISH".

#include <optional>
#include <string_view>
#include <variant>

#include "engine/text/word_metadata.h"

namespace parsel {

enum class FlagParseError { EmptyFlag, InvalidNamedFlag, InvalidHexFlag };

// "encountered empty flag", "unrecognized named flag", "invalid hex flag".
std::string_view flag_parse_error_text(FlagParseError error);

template <class F>
using FlagParseResult = std::variant<F, FlagParseError>;

FlagParseResult<DialectFlags> parse_dialect_flags(std::string_view text);
FlagParseResult<VerbFormFlags> parse_verb_form_flags(std::string_view text);
FlagParseResult<OrthographyFlags> parse_orthography_flags(std::string_view text);

std::optional<DialectFlags> dialect_flag_from_name(std::string_view name);
std::optional<VerbFormFlags> verb_form_flag_from_name(std::string_view name);
std::optional<OrthographyFlags> orth_flag_from_name(std::string_view name);

}  // namespace parsel
