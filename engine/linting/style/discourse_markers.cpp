#include "engine/linting/style/discourse_markers.h"

namespace parsel {

std::optional<Lint> discourse_marker_check(const Expr& marker_pattern, Tokens sentence, Chars source) {
  size_t first_word = sentence.size();
  for (size_t i = 0; i < sentence.size(); ++i)
    if (sentence[i].kind.is_word()) {
      first_word = i;
      break;
    }
  if (first_word == sentence.size()) return std::nullopt;
  const MatchSpan m = marker_pattern.run(first_word, sentence, source);
  if (!m || m->end < m->start + 2) return std::nullopt;
  // "Instead of using it, ...": a preposition after the marker, even one the
  // tagger read otherwise, makes it part of a phrase, not a marker.
  if (const DictWordMetadata* next = sentence[m->end - 1].kind.word_metadata(); next && next->preposition)
    return std::nullopt;
  const TokenSpan marker{m->start, m->end - 2};
  if (marker.start >= marker.end) return std::nullopt;
  const auto bounds = token_span_bounds(span_tokens(marker, sentence));
  if (!bounds) return std::nullopt;
  Lint lint;
  lint.span = *bounds;
  lint.lint_kind = LintKind::Punctuation;
  lint.priority = 31;
  lint.message = "Discourse markers at the beginning of a sentence should be followed by a comma.";
  lint.suggestions.push_back(Suggestion::insert_after({U','}));
  return lint;
}

}  // namespace parsel
