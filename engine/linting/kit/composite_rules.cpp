/*
 * Runs grouped and anchored rules over a document while trying their patterns at as few tokens as
 * possible. A composite works out the possible start words of a sub-rule when it is added; linting
 * then looks these up in a word index kept per thread, cuts out the units around the hits and runs
 * the pattern at those cursors. Overlaps are cleared after the lints of the sub-rules have been
 * joined. The look-back and positioned rules find, from a match, the place their body needs, and
 * the noun phrase step is a pattern piece for other rules.
 */
#include "engine/linting/kit/composite_rules.h"

#include <algorithm>

#include "engine/document/document.h"
#include "engine/expr/token_tests.h"
#include "engine/linting/kit/rule_units.h"
#include "common/utf8.h"

namespace parsel {

namespace {
// Shared by every composite of the thread: the word index is built once per
// document, not once per sub-rule.
WordPositions& shared_positions() {
  thread_local WordPositions positions;
  return positions;
}
}  // namespace

std::span<const uint32_t> document_word_positions(const Document& document, std::string_view word) {
  const std::vector<char32_t> chars = utf8_to_chars(word);
  return shared_positions().of(document, folded_text_hash(Chars(chars.data(), chars.size())));
}

std::vector<Lint> unit_lints_at_start_words(const ExprLinter& rule, const RuleStarts& starts, RuleUnit unit,
                                            const Document& document) {
  // A pattern with no fixed start words gains nothing from the index, so it gets the ordinary full
  // run.
  if (starts.anywhere) return expr_rule_lint(rule, unit, document);
  WordPositions& positions = shared_positions();
  std::vector<uint32_t> at;
  for (uint64_t key : starts.keys) {
    const std::span<const uint32_t> found = positions.of(document, key);
    at.insert(at.end(), found.begin(), found.end());
  }
  std::vector<Lint> lints;
  if (at.empty()) return lints;
  // Hits come grouped by key, but the sweep below needs them ascending. Removing duplicates keeps
  // a pattern from being tried twice at one token.
  std::sort(at.begin(), at.end());
  at.erase(std::unique(at.begin(), at.end()), at.end());
  const auto ends_unit = unit == RuleUnit::Sentence ? &is_sentence_terminator : &is_chunk_terminator;
  const Tokens tokens = document.token_slice();
  const Chars source = document.chars();
  std::vector<uint32_t> cursors;
  for (size_t k = 0; k < at.size();) {
    // Widens the hit to its whole unit, closing terminator included. With terminators at 4 and 9
    // and hits at 6 and 8, first is 5 and last is 10.
    size_t first = at[k];
    while (first > 0 && !ends_unit(tokens[first - 1])) --first;
    size_t last = at[k];
    while (last < tokens.size() && !ends_unit(tokens[last])) ++last;
    if (last < tokens.size()) ++last;
    cursors.clear();
    // Takes the hits that share this unit, so it is run once, with cursors relative to its start:
    // hits 6 and 8 become 1 and 3. Since last is past at[k], k moves on and the outer loop ends.
    for (; k < at.size() && at[k] < last; ++k) cursors.push_back(static_cast<uint32_t>(at[k] - first));
    expr_rule_collect_lints_at(lints, rule, tokens.subspan(first, last - first), source, cursors);
  }
  return lints;
}

namespace {

class LookBackRule final : public ExprLinter {
 public:
  LookBackRule(ExprBox anchor, ExprBox full, size_t max_back, MatchBody body, std::string_view description,
               BodyRuleState state)
      : anchor_(std::move(anchor)),
        full_(std::move(full)),
        max_back_(max_back),
        body_(body),
        description_(description),
        state_(std::move(state)) {}
  // Exposes the anchor, not the full pattern, so that start words are derived from the word the
  // rule is about.
  const Expr& expr() const override { return *anchor_; }
  std::string_view description() const override { return description_; }

  std::optional<Lint> match_to_lint_with_context(Tokens matched, Chars source,
                                                 std::optional<LintContext> context) const override {
    if (matched.empty()) return std::nullopt;
    // The unit: the anchor's match and the tokens around it are one slice.
    const Tokens before = context ? context->before : Tokens{};
    const Tokens after = context ? context->after : Tokens{};
    // Joins three spans by pointer and length, which holds only if they lie next to each other in
    // one array. An empty `before` must still point at the first matched token.
    const Tokens unit(context ? before.data() : matched.data(), before.size() + matched.size() + after.size());
    const size_t anchor = before.size();
    // Counts down to 0 inclusive, so the earliest start is tried first. With max_back_ 4 and the
    // anchor at 2, the runs start at 0, 1 and 2. Whitespace tokens count towards max_back_.
    for (size_t back = std::min(max_back_, anchor) + 1; back-- > 0;) {
      const MatchSpan m = full_->run(anchor - back, unit, source);
      // A match that starts after the anchor or ends before covering it concerns other words, so
      // the search goes on.
      if (!m || m->start > anchor || m->end <= anchor) continue;
      const std::optional<LintContext> around =
          context ? std::optional<LintContext>(LintContext{unit.subspan(0, m->start), unit.subspan(m->end)})
                  : std::nullopt;
      // The first covering match is final: if the body declines it, later starts are not tried.
      return body_(Match{unit.subspan(m->start, m->end - m->start), source, around, state_});
    }
    return std::nullopt;
  }

 private:
  ExprBox anchor_;
  ExprBox full_;
  size_t max_back_;
  MatchBody body_;
  std::string_view description_;
  BodyRuleState state_;
};

}  // namespace

std::shared_ptr<const ExprLinter> look_back_rule(ExprBox anchor, ExprBox full, size_t max_back, MatchBody body,
                                                 std::string_view description, BodyRuleState state) {
  return std::make_shared<const LookBackRule>(std::move(anchor), std::move(full), max_back, body, description,
                                              std::move(state));
}

void CompositeLinter::add(std::shared_ptr<const ExprLinter> rule, RuleUnit unit) {
  // Must run before the move below, which empties `rule`. The pointer may not be null.
  RuleStarts starts = rule_starts_of(rule->expr());
  parts_.push_back({std::move(rule), unit, std::move(starts)});
}

std::vector<Lint> CompositeLinter::lint_joined(const Document& document) const {
  std::vector<Lint> lints;
  for (const Part& part : parts_) {
    std::vector<Lint> more = unit_lints_at_start_words(*part.rule, part.starts, part.unit, document);
    lints.insert(lints.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  }
  return lints;
}

bool CompositeLinter::paragraph_local() const {
  return std::none_of(parts_.begin(), parts_.end(), [](const Part& part) { return part.rule->sees_beyond_unit(); });
}

std::vector<Lint> CompositeLinter::lint(const Document& document) {
  std::vector<Lint> lints = lint_joined(document);
  // Runs on the joined list, so overlaps between different sub-rules are resolved too.
  remove_overlapping_lints(lints);
  return lints;
}

std::optional<Lint> PositionedRule::match_to_lint_with_context(Tokens matched, Chars source,
                                                               std::optional<LintContext> context) const {
  if (matched.empty()) return std::nullopt;
  const size_t* at = alternatives_.payload_for(matched, source);
  // Checked here so that a body can index the match at the given position without a test of its
  // own.
  if (at == nullptr || *at >= matched.size()) return std::nullopt;
  return body_(Match{matched, source, context, state_}, *at);
}

std::shared_ptr<const ExprLinter> positioned_rule(PositionAlternatives alternatives, PositionedBody body,
                                                  std::string_view description) {
  return std::make_shared<const PositionedRule>(std::move(alternatives), body, description);
}

namespace {

class NounPhraseStep final : public Expr {
 public:
  MatchSpan run(size_t cursor, Tokens tokens, Chars) const override {
    // Steps by two, over a modifier and its single space. In `the old house` it visits tokens 0, 2
    // and 4 and returns the span from 0 to 5.
    for (size_t i = cursor; i < tokens.size(); i += 2) {
      const DictWordMetadata* m = meta_of(tokens[i]);
      if (m == nullptr) return std::nullopt;
      const bool modifier = m->adjective || m->determiner || has_verb_form(*m, VerbFormFlags::PROGRESSIVE);
      const bool spaced = i + 1 < tokens.size() && tokens[i + 1].kind.is_whitespace() &&
                          !(i + 2 < tokens.size() && tokens[i + 2].kind.is_whitespace());
      // A word that is both modifier and noun counts as a modifier when one space follows. There
      // is no going back, so the phrase fails if the next word can't continue it.
      if (modifier && spaced) continue;
      if (m->noun || m->pronoun) return TokenSpan{cursor, i + 1};
      return std::nullopt;
    }
    // Reached when the tokens run out before a head word, as after a modifier and a trailing
    // space.
    return std::nullopt;
  }
};

}  // namespace

ExprBox noun_phrase_step() { return std::make_unique<NounPhraseStep>(); }

}  // namespace parsel
