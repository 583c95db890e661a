/*
 * Converts lint kinds to names and back, and fits the apostrophes of suggestions to the writer's
 * own. The apostrophe pass looks at the text under the lint first and searches outward only when
 * that text holds neither kind.
 */
#include "engine/expr_linter/lint.h"

#include <algorithm>
#include <array>

#include "engine/lexing/char_class.h"

namespace parsel {

namespace {

// Indexed by the value of LintKind, so the order must be that of the enum; a name out of place
// would mislabel kinds in both directions.
constexpr std::array<std::string_view, kLintKindCount> kNames = {
    "Agreement",   "BoundaryError", "Capitalization", "Eggcorn",     "Enhancement", "Formatting", "Grammar",
    "Malapropism", "Miscellaneous", "Nonstandard",    "Punctuation", "Readability", "Redundancy", "Regionalism",
    "Repetition",  "Spelling",      "Style",          "Typo",        "Usage",       "WordChoice", "WordOrder",
};

}  // namespace

namespace {

// The typed apostrophe between two letters nearest to [start, end), looking
// no further than a few pages either way; 0 when there is none.
char32_t apostrophe_near(Chars source, uint64_t start, uint64_t end) {
  constexpr uint64_t kReach = 4096;
  // A letter is required on both sides, so a mark used as an opening or closing quote does not
  // count.
  const auto inside_word = [&](uint64_t i) {
    return i > 0 && i + 1 < source.size() && is_typed_apostrophe(source[i]) && is_alphabetic(source[i - 1]) &&
           is_alphabetic(source[i + 1]);
  };
  // Both sides are tried at equal distance, the earlier text first. For a span 10..14, d = 1 looks
  // at 9 and 14, d = 2 at 8 and 15. A side that has run out of text is skipped while the other
  // goes on.
  for (uint64_t d = 1; d <= kReach && (d <= start || end + d - 1 < source.size()); ++d) {
    if (d <= start && inside_word(start - d)) return source[start - d];
    if (end + d - 1 < source.size() && inside_word(end + d - 1)) return source[end + d - 1];
  }
  return 0;
}

}  // namespace

void suggestions_follow_apostrophes(Lint& lint, Chars source) {
  // The loop over the span indexes the source unchecked, so a span that does not fit leaves the
  // lint untouched.
  if (lint.span.end > source.size() || lint.span.start > lint.span.end) return;
  const auto typed = [](const Suggestion& s) { return std::any_of(s.text.begin(), s.text.end(), is_typed_apostrophe); };
  // Without an apostrophe to rewrite, the scan of the surrounding text is spared.
  if (!std::any_of(lint.suggestions.begin(), lint.suggestions.end(), typed)) return;
  bool straight = false, curly = false;
  for (uint64_t i = lint.span.start; i < lint.span.end; ++i) {
    straight = straight || source[i] == U'\'';
    curly = curly || source[i] == U'\u2019';
  }
  if (straight && curly) return;
  char32_t wanted = curly ? U'\u2019' : U'\'';
  // A span without one (a missing apostrophe, "dont"): as the writer types
  // them nearby.
  if (!straight && !curly) wanted = apostrophe_near(source, lint.span.start, lint.span.end);
  if (wanted == 0) return;
  for (Suggestion& s : lint.suggestions)
    for (char32_t& c : s.text)
      if (is_typed_apostrophe(c)) c = wanted;
}

void suggestions_follow_apostrophes(std::vector<Lint>& lints, Chars source) {
  for (Lint& lint : lints) suggestions_follow_apostrophes(lint, source);
}

// A value beyond the table makes at() throw std::out_of_range.
std::string lint_kind_name(LintKind kind) { return std::string(kNames.at(static_cast<size_t>(kind))); }

std::optional<LintKind> lint_kind_from_name(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<LintKind>(i);
  return std::nullopt;
}

}  // namespace parsel
