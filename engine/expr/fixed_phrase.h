// `FixedPhrase`: a pattern made from a phrase text. The text is lexed as
// plain text; each word becomes a word step (A-Z compared without case),
// each punctuation mark a punctuation step, a number any number, each space
// run (or paragraph break) the whitespace step.
#pragma once

#include <string_view>
#include <vector>

#include "engine/expr/sequence_expr.h"

namespace parsel {

struct Document;

class FixedPhrase final : public Expr {
 public:
  explicit FixedPhrase(SequenceExpr inner) : inner_(std::move(inner)) {}
  MatchSpan run(size_t cursor, Tokens tokens, Chars source) const override {
    return inner_.run(cursor, tokens, source);
  }
  bool start_words(StartWordKeys& keys) const override { return inner_.start_words(keys); }
  void required_words(RequiredWords& sets) const override { inner_.required_words(sets); }
  const SequenceExpr& inner() const { return inner_; }

 private:
  SequenceExpr inner_;
};

// A token kind a phrase may not contain is fatal ("Fell out of expected
// document formats.").
FixedPhrase fixed_phrase_from_tokens(const Document& document);
FixedPhrase fixed_phrase_from_str(std::string_view phrase);
// One boxed phrase per text, same order.
ExprList fixed_phrases_from_list(std::vector<std::string_view> phrases);

}  // namespace parsel
