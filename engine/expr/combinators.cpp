/*
 * Matches composite expressions against tokens and derives word keys from the same expression
 * trees. A run takes a cursor and gives a token span or nothing; an empty span still counts as
 * success, so callers test for it separately. Composites call their children's runs and combine
 * the spans. The start, anchor and required word queries walk the same children without tokens,
 * and answer with no keys or false when nothing can be promised. Each such answer has to agree
 * with what the matching run accepts.
 */
#include "engine/expr/combinators.h"

#include <algorithm>

namespace parsel {

// The result covers every non-empty step match, while the position follows the latest one. From
// cursor 5, matches 5 to 6 and then 6 to 8 give 5 to 8. With no steps the result is an empty span
// at the cursor.
MatchSpan run_sequence_steps(const ExprList& steps, size_t cursor, Tokens tokens, Chars source) {
  uint64_t start = cursor, end = cursor, pos = cursor;
  for (const ExprBox& step : steps) {
    const MatchSpan m = step->run(pos, tokens, source);
    if (!m) return std::nullopt;
    // An empty match succeeds without moving the position or widening the span.
    if (m->start == m->end) continue;
    start = std::min(start, m->start);
    end = std::max(end, m->end);
    // A match ending past the position moves it forward to that end; one lying wholly behind moves
    // it back to its start, so the next step runs from there.
    if (m->end > pos)
      pos = m->end;
    else if (m->start < pos)
      pos = m->start;
  }
  return TokenSpan{start, end};
}

// An empty sequence matches anywhere, so it has no start words to offer and answers false.
bool sequence_start_words(const ExprList& steps, StartWordKeys& keys) {
  return !steps.empty() && steps.front()->start_words(keys);
}

bool Expr::anchor_words(AnchorWords& anchors) const {
  StartWordKeys keys;
  if (!start_words(keys)) return false;
  for (const uint64_t key : keys) anchors.push_back(AnchorWord{key, {}});
  return true;
}

// Each set appended is a separate demand: at least one of its words must occur. When the start
// words are unknown the partial keys are dropped and nothing is demanded.
void Expr::required_words(RequiredWords& sets) const {
  StartWordKeys keys;
  if (start_words(keys)) sets.push_back(std::move(keys));
}

void sequence_required_words(const ExprList& steps, RequiredWords& sets) {
  for (const ExprBox& step : steps) step->required_words(sets);
}

void ListExpr::required_words_of_any(RequiredWords& sets) const {
  std::vector<const Expr*> members;
  for (const ExprBox& m : members_) members.push_back(m.get());
  parsel::required_words_of_any(members, sets);
}

// Builds one set that holds whichever alternative matches, by joining one set from each.
// Alternatives whose smallest sets have 1 and 2 keys add a single set of 3.
void required_words_of_any(std::span<const Expr* const> alternatives, RequiredWords& sets) {
  if (alternatives.empty()) return;
  StartWordKeys joined;
  for (const Expr* m : alternatives) {
    RequiredWords own;
    m->required_words(own);
    // An alternative that demands nothing could match without any of the joined words, so no set
    // can be promised for the whole.
    if (own.empty()) return;
    // The smallest set: the cheapest to look up and the likeliest to be rare.
    const auto smallest = std::min_element(
        own.begin(), own.end(), [](const StartWordKeys& a, const StartWordKeys& b) { return a.size() < b.size(); });
    joined.insert(joined.end(), smallest->begin(), smallest->end());
  }
  sets.push_back(std::move(joined));
}

void ListExpr::required_words_of_every(RequiredWords& sets) const {
  for (const ExprBox& m : members_) m->required_words(sets);
}

void RepeatExpr::required_words(RequiredWords& sets) const {
  // With a minimum of zero the repetition succeeds without its inner words, so they can't be
  // required.
  if (min_ > 0) inner_->required_words(sets);
}

bool sequence_anchor_words(const ExprList& steps, AnchorWords& anchors) {
  std::vector<StepWidth> before;
  for (const ExprBox& step : steps) {
    // Each step runs where the one before it ended: one token on, or past
    // the white space.
    AnchorWords found;
    if (step->anchor_words(found)) {
      for (AnchorWord& a : found) {
        // The widths of the earlier steps go in front of those the anchor already carries from a
        // nested sequence, keeping them in order from the cursor to the word.
        a.before.insert(a.before.begin(), before.begin(), before.end());
        anchors.push_back(std::move(a));
      }
      return true;
    }
    const StepWidth w = step->width();
    // Past a step of unknown width, the distance from the cursor to a later word can't be told.
    if (w == StepWidth::Other) return false;
    before.push_back(w);
  }
  return false;
}

// Any member may be the one that matches, so all need anchors. On false, anchors of earlier
// members may remain in the list; callers that go on after a failure pass a fresh one.
bool ListExpr::anchor_words_of_all(AnchorWords& anchors) const {
  if (members_.empty()) return false;
  for (const ExprBox& m : members_)
    if (!m->anchor_words(anchors)) return false;
  return true;
}

StepWidth ListExpr::width_of_all() const {
  if (members_.empty()) return StepWidth::Other;
  for (const ExprBox& m : members_)
    if (m->width() != StepWidth::OneToken) return StepWidth::Other;
  return StepWidth::OneToken;
}

bool AllOfExpr::anchor_words(AnchorWords& anchors) const {
  // Every member runs at the cursor and must succeed: one member's anchors
  // hold for the whole.
  for (const ExprBox& m : members_) {
    AnchorWords found;
    if (m->anchor_words(found)) {
      anchors.insert(anchors.end(), found.begin(), found.end());
      return true;
    }
  }
  return false;
}

bool ListExpr::start_words_of_all(StartWordKeys& keys) const {
  for (const ExprBox& m : members_)
    if (!m->start_words(keys)) return false;
  return true;
}

MatchSpan OptionalExpr::run(size_t cursor, Tokens tokens, Chars source) const {
  if (MatchSpan m = inner_->run(cursor, tokens, source)) return m;
  return TokenSpan{cursor, cursor};
}

// Repeats greedily and never gives a repetition back. From cursor 4, matches 4 to 5 and 5 to 6
// followed by a failure give 4 to 6 with a count of 2, which fails if the minimum is 3.
MatchSpan RepeatExpr::run(size_t cursor, Tokens tokens, Chars source) const {
  uint64_t count = 0;
  TokenSpan window{cursor, cursor};
  uint64_t pos = cursor;
  while (true) {
    const MatchSpan m = inner_->run(pos, tokens, source);
    if (!m) break;
    // An empty match could repeat forever without progress, so it ends the loop and succeeds
    // whatever the count.
    if (m->start == m->end) return window;
    const TokenSpan widened{std::min(window.start, m->start), std::max(window.end, m->end)};
    // A match that adds nothing to the window isn't counted; stopping here keeps matches that move
    // back and forth from looping endlessly.
    if (count > 0 && widened == window) break;
    window = widened;
    pos = m->start < pos ? m->start : m->end;
    ++count;
  }
  if (count < min_) return std::nullopt;
  return window;
}

// Without a first match at the cursor the repetition has no count; with a
// minimum of none it succeeds anywhere.
bool RepeatExpr::start_words(StartWordKeys& keys) const { return min_ > 0 && inner_->start_words(keys); }

MatchSpan FirstOfExpr::run(size_t cursor, Tokens tokens, Chars source) const {
  for (const ExprBox& m : members_)
    if (MatchSpan s = m->run(cursor, tokens, source)) return s;
  return std::nullopt;
}

MatchSpan LongestOfExpr::run(size_t cursor, Tokens tokens, Chars source) const {
  MatchSpan best;
  for (const ExprBox& m : members_) {
    MatchSpan s = m->run(cursor, tokens, source);
    if (!s) continue;
    // On equal lengths the later member wins, unlike in AllOfExpr, where the earlier one is kept.
    if (!best || match_len(*s) >= match_len(*best)) best = s;
  }
  return best;
}

MatchSpan AllOfExpr::run(size_t cursor, Tokens tokens, Chars source) const {
  if (members_.empty()) return std::nullopt;
  MatchSpan best;
  for (const ExprBox& m : members_) {
    MatchSpan s = m->run(cursor, tokens, source);
    if (!s) return std::nullopt;
    if (!best || match_len(*s) > match_len(*best)) best = s;
  }
  return best;
}

// Every member has to match at the cursor: one member's keys suffice. An
// empty list never matches.
bool AllOfExpr::start_words(StartWordKeys& keys) const {
  for (const ExprBox& m : members_) {
    const size_t before = keys.size();
    if (m->start_words(keys)) return true;
    // A member that fails may have added some keys already; they are cut off before the next is
    // tried.
    keys.resize(before);
  }
  return members_.empty();
}

// Only the first member runs at the cursor.
bool WithinExpr::start_words(StartWordKeys& keys) const {
  return members_.empty() || members_.front()->start_words(keys);
}

// Each later member is searched for inside the span of the one before, and the last span found is
// the result. Later members see only that slice of tokens.
MatchSpan WithinExpr::run(size_t cursor, Tokens tokens, Chars source) const {
  if (members_.empty()) return std::nullopt;
  MatchSpan previous = members_.front()->run(cursor, tokens, source);
  if (!previous) return std::nullopt;
  for (size_t i = 1; i < members_.size(); ++i) {
    if (previous->start == previous->end) return std::nullopt;
    const Tokens inner = span_tokens(*previous, tokens);
    MatchSpan found;
    for (size_t at = 0; at < inner.size(); ++at) {
      found = members_[i]->run(at, inner, source);
      if (found) break;
    }
    if (!found) return std::nullopt;
    // Positions found are relative to the slice: 1 to 3 inside a span starting at 10 becomes 11 to
    // 13.
    previous = TokenSpan{found->start + previous->start, found->end + previous->start};
  }
  return previous;
}

// An empty inner match also counts as a match and makes this fail. Success takes one token, so
// there is none at the end of the tokens.
MatchSpan NotExpr::run(size_t cursor, Tokens tokens, Chars source) const {
  if (inner_->run(cursor, tokens, source)) return std::nullopt;
  if (cursor >= tokens.size()) return std::nullopt;
  return TokenSpan{cursor, cursor + 1};
}

MatchSpan AnyTokenStep::run(size_t cursor, Tokens tokens, Chars) const {
  if (cursor >= tokens.size()) return std::nullopt;
  return TokenSpan{cursor, cursor + 1};
}

ExprBox any_token_step() { return std::make_unique<AnyTokenStep>(); }

}  // namespace parsel
