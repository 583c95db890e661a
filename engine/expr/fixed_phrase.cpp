/*
 * Turns a phrase into a sequence with one step per token, in token order, after lexing plain text
 * into a document. "3 cats" becomes a number step, a whitespace step and a word step.
 */
#include "engine/expr/fixed_phrase.h"

#include "engine/document/document.h"
#include "engine/base/fatal_error.h"

namespace parsel {

FixedPhrase fixed_phrase_from_tokens(const Document& document) {
  SequenceExpr seq;
  const Chars source = document.chars();
  for (const Token& t : document.tokens) {
    if (t.kind.is_word()) {
      // Each builder call consumes the sequence and hands it back, so the result must be assigned
      // to seq again or the steps gathered so far are lost.
      seq = std::move(seq).then_word_expr(WordExpr(CharString(token_chars(t, source)), WordCaseMode::IgnoreAsciiCase));
    } else if (const Punctuation* p = t.kind.punctuation()) {
      seq = std::move(seq).then_punctuation(*p);
    } else if (t.kind.is_number()) {
      seq = std::move(seq).then(number_step());
    } else if (t.kind.is_space() || t.kind.is_paragraph_break()) {
      seq = std::move(seq).then_whitespace();
    } else {
      fatal("Fell out of expected document formats.");
    }
  }
  return FixedPhrase(std::move(seq));
}

FixedPhrase fixed_phrase_from_str(std::string_view phrase) {
  return fixed_phrase_from_tokens(document_from_plain_text(phrase));
}

ExprList fixed_phrases_from_list(std::vector<std::string_view> phrases) {
  ExprList out;
  out.reserve(phrases.size());
  for (std::string_view p : phrases) out.push_back(box(fixed_phrase_from_str(p)));
  return out;
}

}  // namespace parsel
