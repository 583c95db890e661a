// engine/expr: the token-pattern library the rules and the rule language
// build their patterns from.
//
// `Expr`: the token-pattern interface. `run(cursor, tokens, source)` matches
// at the cursor and yields a span of token indices into `tokens`, or nothing.
//
//   cursor  0 <= cursor <= tokens.size(); at the end every one-token matcher fails
//   tokens  any contiguous slice of a document's tokens; indices are relative to it
//   source  the document's whole characters (also when tokens is a sub-slice)
//
// A match normally starts at the cursor; start == end is a zero-width match
// (a success that covers no token). Patterns are trees of owned boxes built
// once and immutable afterwards: `run` keeps no state, takes no lock and
// allocates nothing, so any number of threads may run one pattern.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "common/chars.h"
#include "engine/text/span.h"
#include "engine/text/token.h"

namespace parsel {

using MatchSpan = std::optional<TokenSpan>;

// Hashes of word texts with A-Z folded (folded_text_hash).
using StartWordKeys = std::vector<uint64_t>;

// How much a step takes when it succeeds: exactly the token at the cursor,
// a run of one or more white-space tokens from it, or anything else.
enum class StepWidth : uint8_t { Other, OneToken, WhiteSpace };

// A word that must stand where a pattern's steps before it end: `before`
// holds those steps' widths in order (OneToken or WhiteSpace), empty for a
// word at the cursor itself.
struct AnchorWord {
  uint64_t key = 0;
  std::vector<StepWidth> before;
  friend bool operator==(const AnchorWord&, const AnchorWord&) = default;
};
using AnchorWords = std::vector<AnchorWord>;

// Sets of keys a pattern needs in the tokens it runs over: one word of each
// set must stand among them for any match to exist.
using RequiredWords = std::vector<StartWordKeys>;

class Expr {
 public:
  virtual ~Expr() = default;
  virtual MatchSpan run(size_t cursor, Tokens tokens, Chars source) const = 0;
  // True when `run` can succeed only at a cursor on a word token whose text,
  // A-Z folded, hashes to one of the keys this appends; false (keys left in
  // any state) when a match may start at other tokens. A rule group runs a
  // pattern that answers true only where such a word stands.
  virtual bool start_words(StartWordKeys& keys) const {
    (void)keys;
    return false;
  }
  virtual StepWidth width() const { return StepWidth::Other; }
  // True when `run` can succeed at a cursor only if, after steps of the
  // given widths taken from it, a word token with one of the keys stands;
  // false (anchors left in any state) otherwise. A pattern with start words
  // answers them with nothing before; a sequence that opens with one-token
  // and white-space steps answers the words of the step after them.
  virtual bool anchor_words(AnchorWords& anchors) const;
  // Appends sets of keys such that `run` can succeed over `tokens` only if,
  // for each set, some word token of `tokens` has one of its keys. A pattern
  // with start words answers them as one set; a sequence, every step's.
  virtual void required_words(RequiredWords& sets) const;
};

// For alternatives, one of which must succeed: one set joining a set of
// each (nothing when one alternative needs nothing).
void required_words_of_any(std::span<const Expr* const> alternatives, RequiredWords& sets);

// FNV-1a over the characters with A-Z lowered, mixed with the length.
uint64_t folded_text_hash(Chars text);

using ExprBox = std::unique_ptr<Expr>;
using ExprList = std::vector<ExprBox>;

// A shared, reference-counted handle to one pattern: runs exactly as its
// target. Copying the handle adds a reference (atomic count).
template <class T = Expr>
class SharedExpr final : public Expr {
 public:
  explicit SharedExpr(T value) : target_(std::make_shared<const T>(std::move(value))) {}
  explicit SharedExpr(std::shared_ptr<const T> target) : target_(std::move(target)) {}
  MatchSpan run(size_t cursor, Tokens tokens, Chars source) const override {
    return target_->run(cursor, tokens, source);
  }
  bool start_words(StartWordKeys& keys) const override { return target_->start_words(keys); }
  StepWidth width() const override { return target_->width(); }
  bool anchor_words(AnchorWords& anchors) const override { return target_->anchor_words(anchors); }
  void required_words(RequiredWords& sets) const override { target_->required_words(sets); }
  const T& target() const { return *target_; }
  long use_count() const { return target_.use_count(); }
  SharedExpr clone() const { return *this; }

 private:
  std::shared_ptr<const T> target_;
};

// A shared handle over a boxed pattern of any kind.
template <>
class SharedExpr<Expr> final : public Expr {
 public:
  explicit SharedExpr(ExprBox value) : target_(std::shared_ptr<const Expr>(value.release())) {}
  explicit SharedExpr(std::shared_ptr<const Expr> target) : target_(std::move(target)) {}
  MatchSpan run(size_t cursor, Tokens tokens, Chars source) const override {
    return target_->run(cursor, tokens, source);
  }
  bool start_words(StartWordKeys& keys) const override { return target_->start_words(keys); }
  StepWidth width() const override { return target_->width(); }
  bool anchor_words(AnchorWords& anchors) const override { return target_->anchor_words(anchors); }
  void required_words(RequiredWords& sets) const override { target_->required_words(sets); }
  const Expr& target() const { return *target_; }
  long use_count() const { return target_.use_count(); }
  SharedExpr clone() const { return *this; }

 private:
  std::shared_ptr<const Expr> target_;
};

template <class T>
ExprBox box(T value) {
  return std::make_unique<T>(std::move(value));
}
inline ExprBox box(ExprBox already_boxed) { return already_boxed; }

// A one-token predicate: matches [cursor, cursor + 1) when the test holds on
// the token at the cursor. `Test` is called as test(token, source).
template <class Test>
class PredicateStep final : public Expr {
 public:
  explicit PredicateStep(Test test) : test_(std::move(test)) {}
  MatchSpan run(size_t cursor, Tokens tokens, Chars source) const override {
    if (cursor >= tokens.size()) return std::nullopt;
    if (!test_(tokens[cursor], source)) return std::nullopt;
    return TokenSpan{cursor, cursor + 1};
  }
  StepWidth width() const override { return StepWidth::OneToken; }

 private:
  Test test_;
};

template <class Test>
ExprBox predicate_step(Test test) {
  return std::make_unique<PredicateStep<Test>>(std::move(test));
}

// Length of a match (end - start).
inline uint64_t match_len(const TokenSpan& s) { return s.end - s.start; }

}  // namespace parsel
