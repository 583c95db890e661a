/*
 * Cuts documents into chunks or sentences, runs expression rules over them, and tidies the lints
 * that come out. A rule can be run over every chunk, or only from candidate tokens, which a test
 * picks out or WordPositions looks up by word hash; both candidate paths share one loop that finds
 * the chunk around each candidate and refuses overlapping matches. Token indices are relative to a
 * chunk while a pattern runs and are shifted back to the document for comparison. The last
 * functions work on finished lints: they rebase, flatten, thin out or drop them by span.
 */
#include "engine/linting/kit/rule_units.h"

#include <algorithm>

#include "engine/document/document.h"
#include "engine/expr/expr.h"
#include "engine/base/fatal_error.h"
#include "engine/linting/kit/rule_pieces.h"
#include "engine/base/fatal_error.h"
#include "engine/linting/kit/rule_pieces.h"

namespace parsel {

std::span<const Punctuation> sentence_end_punctuation() {
  // Static storage keeps the returned span valid after the call.
  static const Punctuation kEnds[] = {Punctuation::of(PunctuationKind::Period),
                                      Punctuation::of(PunctuationKind::Exclamation),
                                      Punctuation::of(PunctuationKind::Question)};
  return kEnds;
}

std::optional<Tokens> sentence_iter_next(PieceIter& it) { return piece_iter_next(it); }

std::pair<uint64_t, std::optional<uint64_t>> unit_iter_size_hint(const PieceIter& it) {
  if (it.finished) return {0, 0};
  // A unit takes at least one token, so the tokens left bound the units left: 12 tokens give (1,
  // 12).
  return {1, std::max<uint64_t>(1, it.rest.size())};
}

// Stops at the first failed step. With three units left and n = 5, the step at i = 3 fails and the
// answer is 2.
uint64_t unit_iter_advance_by(PieceIter& it, uint64_t n) {
  for (uint64_t i = 0; i < n; ++i)
    if (!piece_iter_next(it)) return n - i;
  return 0;
}

// Counts from zero, so n = 0 is the next unit. The skipped units are consumed, and when there are
// too few the iterator is left at its end.
std::optional<Tokens> unit_iter_nth(PieceIter& it, uint64_t n) {
  if (unit_iter_advance_by(it, n) != 0) return std::nullopt;
  return piece_iter_next(it);
}

// The units handed out are views of the document's tokens, so the document must outlive the
// iterator and its units.
std::unique_ptr<UnitIterBox> iter_chunks_boxed(const Document& document) {
  return std::make_unique<UnitIterBox>(chunk_iter(document.token_slice()));
}

std::unique_ptr<UnitIterBox> iter_sentences_boxed(const Document& document) {
  return std::make_unique<UnitIterBox>(sentence_iter(document.token_slice()));
}

std::vector<Lint> chunk_unit_lints(const ExprLinter& rule, const Document& document) {
  return expr_rule_lint(rule, RuleUnit::Chunk, document);
}

namespace {

// Walks only the candidate starts and finds a candidate's chunk when there is
// one; matches never cross a chunk end, so one document-wide end of the last
// accepted match keeps them apart as the per-chunk walk does.
template <class Starts>
std::vector<Lint> lints_at_starts(const ExprLinter& rule, const Document& document, Starts&& for_each_start) {
  std::vector<Lint> lints;
  const Chars source = document.chars();
  const Tokens tokens = document.token_slice();
  // Document token index just past the last accepted match; it is kept across chunks.
  size_t accepted_end = 0;
  size_t chunk_first = 0, chunk_last = 0;  // the current candidate's chunk [first, last)
  for_each_start([&](size_t i) {
    // The chunk is looked up again only when a candidate lies past the current one, which is why
    // the starts must ascend: a start before `chunk_first` would make `i - chunk_first` wrap. With
    // ten tokens and a terminator at 4, candidate 2 gives the chunk [0, 5) and candidate 6 gives
    // [5, 10).
    if (i >= chunk_last) {
      chunk_first = i;
      while (chunk_first > 0 && !is_chunk_terminator(tokens[chunk_first - 1])) --chunk_first;
      chunk_last = i;
      while (chunk_last < tokens.size() && !is_chunk_terminator(tokens[chunk_last])) ++chunk_last;
      // The terminator belongs to the chunk it ends; a last chunk without one simply ends with the
      // tokens.
      if (chunk_last < tokens.size()) ++chunk_last;
    }
    const Tokens chunk = tokens.subspan(chunk_first, chunk_last - chunk_first);
    // The pattern sees only the chunk, so the start passed in and the match returned both count
    // from `chunk_first`.
    const MatchSpan m = rule.expr().run(i - chunk_first, chunk, source);
    // With `chunk_first` 5, a match 1..3 sets the accepted end to 8; a later match starting at
    // document token 7 is refused, one starting at 8 is taken.
    if (!m || m->start + chunk_first < accepted_end) return;
    // Has to come before the subspans below, which are undefined for bounds outside the chunk.
    if (m->start > m->end || m->end > chunk.size())
      fatal("A pattern matched tokens " + std::to_string(m->start) + ".." + std::to_string(m->end) +
            " outside its unit of " + std::to_string(chunk.size()) + " tokens.");
    // Set before the rule is asked for a lint, so a match the rule declines still blocks the
    // matches that overlap it.
    accepted_end = m->end + chunk_first;
    LintContext context{chunk.subspan(0, m->start), chunk.subspan(m->end)};
    if (std::optional<Lint> lint =
            rule.match_to_lint_with_context(chunk.subspan(m->start, m->end - m->start), source, std::move(context)))
      lints.push_back(std::move(*lint));
  });
  return lints;
}

}  // namespace

// `test_data` is not read here, only passed to `can_start`, which must know its real type.
std::vector<Lint> chunk_unit_lints_where(const ExprLinter& rule, const Document& document, const void* test_data,
                                         StartTest can_start) {
  const Chars source = document.chars();
  const Tokens tokens = document.token_slice();
  return lints_at_starts(rule, document, [&](auto&& visit) {
    for (size_t i = 0; i < tokens.size(); ++i)
      if (can_start(test_data, tokens[i], source)) visit(i);
  });
}

// Accepts the run WordPositions::of returns. An index there through a hash collision costs one
// pattern run, since the pattern still decides whether there is a match.
std::vector<Lint> chunk_unit_lints_at(const ExprLinter& rule, const Document& document,
                                      std::span<const uint32_t> starts) {
  return lints_at_starts(rule, document, [&](auto&& visit) {
    for (uint32_t i : starts) visit(i);
  });
}

std::span<const uint32_t> WordPositions::of(const Document& document, uint64_t key) {
  // Neither weak pointer ordering before the other means both share one owner. An expired source,
  // which includes the initial empty one, forces a rebuild.
  const bool same = !source_.expired() && !source_.owner_before(document.source) &&
                    !document.source.owner_before(source_) && tokens_ == document.tokens.data() &&
                    token_count_ == document.tokens.size();
  if (!same) {
    pairs_.clear();
    const Chars source = document.chars();
    for (size_t i = 0; i < document.tokens.size(); ++i)
      if (document.tokens[i].kind.is_word())
        pairs_.emplace_back(folded_text_hash(token_chars(document.tokens[i], source)), static_cast<uint32_t>(i));
    // Pairs sort by hash and then by token index, which gives both the order the binary search
    // needs and ascending indices within a key.
    std::sort(pairs_.begin(), pairs_.end());
    keys_.resize(pairs_.size());
    indices_.resize(pairs_.size());
    for (size_t i = 0; i < pairs_.size(); ++i) {
      keys_[i] = pairs_[i].first;
      indices_[i] = pairs_[i].second;
    }
    // Held weakly, so the index does not keep a document's source alive.
    source_ = document.source;
    tokens_ = document.tokens.data();
    token_count_ = document.tokens.size();
  }
  // With keys 3, 3, 9 and indices 4, 11, 2, key 3 yields {4, 11} and key 5 an empty span. The span
  // points into `indices_`, so it holds only until a call with another document rebuilds the
  // index.
  const auto [from, to] = std::equal_range(keys_.begin(), keys_.end(), key);
  return std::span<const uint32_t>(indices_.data() + (from - keys_.begin()), static_cast<size_t>(to - from));
}

std::vector<Lint> collect_unit_lints(ExprMatches& matches, const ExprLinter& rule, Tokens unit, Chars source,
                                     uint64_t unit_start) {
  std::vector<Lint> lints;
  expr_rule_collect_lints(lints, matches, rule, unit, source);
  for (Lint& lint : lints) {
    // With `unit_start` 40, a span 52..57 becomes 12..17. No lint may start before `unit_start`,
    // as the unsigned subtraction would wrap.
    lint.span.start -= unit_start;
    lint.span.end -= unit_start;
  }
  return lints;
}

std::vector<Lint> flatten_rule_lints(PerRuleLints&& per_rule) {
  std::vector<Lint> out;
  for (auto& [name, lints] : per_rule)
    for (Lint& lint : lints) out.push_back(std::move(lint));
  // The lints inside have been moved from, so the emptied shells are discarded with their names.
  per_rule.clear();
  return out;
}

std::vector<std::string> collect_rule_names(const LintGroup& group) {
  std::vector<std::string> names;
  names.reserve(group.plain_rules().size() + group.chunk_rules().size() + group.sentence_rules().size());
  for (const auto& entry : group.plain_rules()) names.push_back(entry.first);
  for (const auto& entry : group.chunk_rules()) names.push_back(entry.first);
  for (const auto& entry : group.sentence_rules()) names.push_back(entry.first);
  return names;
}

void remove_overlapping_lints(std::vector<Lint>& lints) {
  if (lints.size() < 2) return;
  // The priority sort must come first and the span sort must be stable: lints with equal spans
  // then stay in priority order, and the lowest value is met first below.
  std::stable_sort(lints.begin(), lints.end(), [](const Lint& a, const Lint& b) { return a.priority < b.priority; });
  std::stable_sort(lints.begin(), lints.end(), [](const Lint& a, const Lint& b) {
    if (a.span.start != b.span.start) return a.span.start < b.span.start;
    return a.span.end > b.span.end;
  });
  uint64_t boundary = 0;
  std::vector<bool> remove(lints.size(), false);
  for (size_t i = 0; i < lints.size(); ++i) {
    // Only a kept lint moves the boundary. Of 0..5, 3..8 and 5..9, the first is kept, the second
    // goes because 3 < 5, and the third stays, since the dropped lint did not push the boundary to
    // 8.
    if (lints[i].span.start < boundary) {
      remove[i] = true;
    } else {
      boundary = lints[i].span.end;
    }
  }
  size_t out = 0;
  for (size_t i = 0; i < lints.size(); ++i)
    if (!remove[i]) {
      // Closes the gaps in place; the index test avoids moving a lint onto itself.
      if (out != i) lints[out] = std::move(lints[i]);
      ++out;
    }
  lints.resize(out);
}

void pattern_match_spans(const Expr& pattern, const Document& document, std::vector<Lint>& lints) {
  if (lints.empty() || document.tokens.empty()) return;
  const Tokens tokens = document.token_slice();
  const Chars source = document.chars();
  std::vector<Span> covered;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const MatchSpan m = pattern.run(i, tokens, source);
    // An empty match covers no characters, so it can spare nothing.
    if (!m || m->start == m->end) continue;
    if (covered.empty()) covered.reserve(4);
    covered.push_back(token_range_to_span(*m, tokens));
  }
  if (covered.empty()) return;
  std::erase_if(lints, [&](const Lint& lint) {
    // Spans are half-open: a match over 10..13 removes a lint at 12..14 but leaves one at 13..15.
    return std::any_of(covered.begin(), covered.end(),
                       [&](const Span& s) { return lint.span.start < s.end && s.start < lint.span.end; });
  });
}

}  // namespace parsel
