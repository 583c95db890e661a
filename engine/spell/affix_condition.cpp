/*
 * Turns the condition text of an affix replacement into one test per character, and checks a run
 * of characters against those tests. The parser goes left to right through the UTF-8 bytes, while
 * the matcher compares decoded characters position by position, so a bracket group counts as one
 * position however many characters it lists.
 */
#include "engine/spell/affix_condition.h"

#include <algorithm>

namespace parsel {

bool ConditionChar::accepts(char32_t c) const {
  switch (kind) {
    case Kind::Is: return !chars.empty() && chars[0] == c;
    case Kind::InSet: return std::find(chars.begin(), chars.end(), c) != chars.end();
    case Kind::NotInSet: return std::find(chars.begin(), chars.end(), c) == chars.end();
    case Kind::AnyChar: return true;
  }
  return false;
}

std::variant<AffixCondition, UnmatchedBracket> parse_affix_condition(std::string_view text) {
  AffixCondition condition;
  std::size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '.') {
      condition.tests.push_back({ConditionChar::Kind::AnyChar, {}});
      ++i;
    } else if (c == '[') {
      // The first "]" after the bracket ends the group, so "[]" is an empty set that accepts
      // nothing, and "[^]" an empty exclusion that accepts any character.
      std::size_t close = text.find(']', i + 1);
      if (close == std::string_view::npos) return UnmatchedBracket{i};
      std::size_t start = i + 1;
      ConditionChar::Kind kind = ConditionChar::Kind::InSet;
      if (start < close && text[start] == '^') {
        kind = ConditionChar::Kind::NotInSet;
        ++start;
      }
      condition.tests.push_back({kind, utf8_to_chars(text.substr(start, close - start))});
      i = close + 1;
    } else {
      std::size_t len = 1;
      // The lead byte gives the length of a literal: 0xC3 starts a two-byte character, so i moves
      // on by 2. A sequence cut off by the end of the text is clamped by substr, and the loop then
      // ends.
      unsigned char b = static_cast<unsigned char>(c);
      if (b >= 0xF0)
        len = 4;
      else if (b >= 0xE0)
        len = 3;
      else if (b >= 0xC0)
        len = 2;
      std::vector<char32_t> one = utf8_to_chars(text.substr(i, len));
      condition.tests.push_back({ConditionChar::Kind::Is, {one.empty() ? U'\uFFFD' : one[0]}});
      i += len;
    }
  }
  return condition;
}

bool affix_condition_matches(const AffixCondition& condition, Chars chars) {
  if (chars.size() != condition.tests.size()) return false;
  for (std::size_t i = 0; i < chars.size(); ++i)
    if (!condition.tests[i].accepts(chars[i])) return false;
  return true;
}

}  // namespace parsel
