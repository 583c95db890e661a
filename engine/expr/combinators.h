// The combinators: sequence, optional, repeat, first-of, longest-of, all-of,
// within, not, and the any-token step. Their tie rules:
//   FirstOf    the first member that matches, whatever its width
//   LongestOf  the longest match; of equally long ones the LAST member wins
//   AllOf      every member must match; the longest wins, of equal ones the FIRST
//   Within     each member must match inside the previous member's match
//   Not        one token of any kind where the inner pattern does not match
#pragma once

#include "engine/expr/expr.h"

namespace parsel {

// Runs steps one after another from the cursor. Each builder of the sequence
// builder (sequence_expr.h) appends one step.
class SequenceExpr;

class OptionalExpr final : public Expr {
 public:
  explicit OptionalExpr(ExprBox inner) : inner_(std::move(inner)) {}
  MatchSpan run(size_t cursor, Tokens tokens, Chars source) const override;

 private:
  ExprBox inner_;
};

// Repeats the inner pattern after each non-empty match; at least `min`
// non-empty matches. A zero-width inner match ends the repetition with
// success; so does a match that no longer widens the result (it could
// otherwise go back and forth forever).
class RepeatExpr final : public Expr {
 public:
  RepeatExpr(ExprBox inner, uint64_t min) : inner_(std::move(inner)), min_(min) {}
  MatchSpan run(size_t cursor, Tokens tokens, Chars source) const override;
  bool start_words(StartWordKeys& keys) const override;
  void required_words(RequiredWords& sets) const override;

 private:
  ExprBox inner_;
  uint64_t min_;
};

// The member list the list combinators share; an empty list never matches.
class ListExpr : public Expr {
 public:
  ListExpr() = default;
  explicit ListExpr(ExprList members) : members_(std::move(members)) {}
  void push(ExprBox member) { members_.push_back(std::move(member)); }
  size_t size() const { return members_.size(); }

 protected:
  // The keys of every member; false when one member has none.
  bool start_words_of_all(StartWordKeys& keys) const;
  bool anchor_words_of_all(AnchorWords& anchors) const;
  // OneToken when every member takes one token.
  StepWidth width_of_all() const;
  // For alternatives: one set joining a set of each member (none when a
  // member needs nothing).
  void required_words_of_any(RequiredWords& sets) const;
  // For members that must all succeed: the sets of every member.
  void required_words_of_every(RequiredWords& sets) const;

  ExprList members_;
};

class FirstOfExpr final : public ListExpr {
 public:
  using ListExpr::ListExpr;
  MatchSpan run(size_t cursor, Tokens tokens, Chars source) const override;
  bool start_words(StartWordKeys& keys) const override { return start_words_of_all(keys); }
  bool anchor_words(AnchorWords& anchors) const override { return anchor_words_of_all(anchors); }
  StepWidth width() const override { return width_of_all(); }
  void required_words(RequiredWords& sets) const override { required_words_of_any(sets); }
};

class LongestOfExpr final : public ListExpr {
 public:
  using ListExpr::ListExpr;
  MatchSpan run(size_t cursor, Tokens tokens, Chars source) const override;
  bool start_words(StartWordKeys& keys) const override { return start_words_of_all(keys); }
  bool anchor_words(AnchorWords& anchors) const override { return anchor_words_of_all(anchors); }
  StepWidth width() const override { return width_of_all(); }
  void required_words(RequiredWords& sets) const override { required_words_of_any(sets); }
};

class AllOfExpr final : public ListExpr {
 public:
  using ListExpr::ListExpr;
  MatchSpan run(size_t cursor, Tokens tokens, Chars source) const override;
  bool start_words(StartWordKeys& keys) const override;
  bool anchor_words(AnchorWords& anchors) const override;
  void required_words(RequiredWords& sets) const override { required_words_of_every(sets); }
};

class WithinExpr final : public ListExpr {
 public:
  using ListExpr::ListExpr;
  MatchSpan run(size_t cursor, Tokens tokens, Chars source) const override;
  bool start_words(StartWordKeys& keys) const override;
  // Each later member runs inside the span of the one before it.
  void required_words(RequiredWords& sets) const override { required_words_of_every(sets); }
};

// Over any inner pattern: a sequence, a word, a word set, a tag set, or a
// list of alternatives (use FirstOfExpr for the list).
class NotExpr final : public Expr {
 public:
  explicit NotExpr(ExprBox inner) : inner_(std::move(inner)) {}
  MatchSpan run(size_t cursor, Tokens tokens, Chars source) const override;
  StepWidth width() const override { return StepWidth::OneToken; }

 private:
  ExprBox inner_;
};

class AnyTokenStep final : public Expr {
 public:
  MatchSpan run(size_t cursor, Tokens tokens, Chars source) const override;
  StepWidth width() const override { return StepWidth::OneToken; }
};

ExprBox any_token_step();

// Runs `steps` by the sequence rules from the cursor.
MatchSpan run_sequence_steps(const ExprList& steps, size_t cursor, Tokens tokens, Chars source);
// A sequence fails where its first step fails: that step's keys.
bool sequence_start_words(const ExprList& steps, StartWordKeys& keys);
// The anchors of the first step that has some, after the one-token and
// white-space steps before it.
bool sequence_anchor_words(const ExprList& steps, AnchorWords& anchors);
// Every step runs and must succeed: the sets of all of them.
void sequence_required_words(const ExprList& steps, RequiredWords& sets);

}  // namespace parsel
