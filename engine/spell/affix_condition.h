#pragma once
// Conditions of affix replacements, one test per character position, in the
// Hunspell form: "." any, "[abc]" one of, "[^abc]" none of, else a literal.

#include <cstddef>
#include <string_view>
#include <variant>
#include <vector>

#include "common/chars.h"

namespace parsel {

struct ConditionChar {
  enum class Kind { Is, InSet, NotInSet, AnyChar };
  Kind kind = Kind::AnyChar;
  std::vector<char32_t> chars;  // one character for Is; the set for InSet / NotInSet

  bool accepts(char32_t c) const;
};

struct AffixCondition {
  std::vector<ConditionChar> tests;
};

// The condition, or the byte index of a "[" without a later "]".
struct UnmatchedBracket {
  std::size_t index;
};
std::variant<AffixCondition, UnmatchedBracket> parse_affix_condition(std::string_view text);

// True when the characters have one per position and each meets its test.
bool affix_condition_matches(const AffixCondition& condition, Chars chars);

}  // namespace parsel
