#include "engine/expr_linter/case_copy.h"

#include "common/case_mapping.h"
#include "engine/lexing/char_class.h"

namespace parsel {

std::vector<char32_t> copy_letter_case(Chars replacement, Chars matched) {
  std::vector<char32_t> out;
  out.reserve(replacement.size());
  bool upper = false;
  size_t at = 0;
  // Whether the character before was a letter emitted in small letters: the
  // match's words need not line up with the replacement's, and a capital the
  // match has there would land inside a word ("Along Side" + "alongside").
  bool after_small_letter = false;
  for (char32_t c : replacement) {
    const bool letter = is_ascii_letter(c) || (c >= 0xAA && is_alphabetic(c));
    if (letter) {
      while (at < matched.size()) {
        const char32_t m = matched[at++];
        if (is_uppercase(m)) {
          upper = true;
          break;
        }
        if (is_lowercase(m)) {
          upper = false;
          break;
        }
      }
    }
    // A capital the replacement itself was written with stays.
    const bool as_upper = upper && !(letter && after_small_letter && !is_uppercase(c));
    const CaseMapped mapped = as_upper ? char_to_upper_full(c) : char_to_lower_full(c);
    out.insert(out.end(), mapped.chars, mapped.chars + mapped.size);
    after_small_letter = letter && !as_upper;
  }
  return out;
}

std::optional<Lint> replacement_lint(Tokens matched, Chars source, const std::vector<std::string>& replacements,
                                     bool match_case, const std::string& message, LintKind kind) {
  const auto span = token_span_bounds(matched);
  if (!span) return std::nullopt;
  const Chars text = span_content(*span, source);
  Lint lint;
  lint.span = *span;
  lint.lint_kind = kind;
  lint.message = message;
  lint.priority = kFirstLintPriority;
  for (const std::string& r : replacements) {
    std::vector<char32_t> chars = utf8_to_chars(r);
    if (match_case) chars = copy_letter_case(Chars(chars.data(), chars.size()), text);
    lint.suggestions.push_back(Suggestion::replace_with(std::move(chars)));
  }
  return lint;
}

}  // namespace parsel
