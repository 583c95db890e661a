/*
 * Gathers the character spans of the pattern's matches in one pass over the tokens, then erases
 * the overlapping lints in a second pass.
 */
#include "engine/linting/kit/pattern_match_spans.h"

#include <algorithm>

#include "engine/document/document.h"

namespace parsel {

void pattern_match_spans(const Expr& pattern, const Document& document, std::vector<Lint>& lints) {
  if (lints.empty() || document.tokens.empty()) return;
  const Tokens tokens = document.token_slice();
  const Chars source = document.chars();
  std::vector<Span> covered;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const MatchSpan m = pattern.run(i, tokens, source);
    if (!m || m->start == m->end) continue;
    if (covered.empty()) covered.reserve(4);
    covered.push_back(token_range_to_span(*m, tokens));
  }
  if (covered.empty()) return;
  // Both spans are half-open: a lint at 3..5 survives a match at 5..7, because 5 < 5 fails.
  std::erase_if(lints, [&](const Lint& lint) {
    return std::any_of(covered.begin(), covered.end(),
                       [&](const Span& s) { return lint.span.start < s.end && s.start < lint.span.end; });
  });
}

}  // namespace parsel
