/*
 * Narrows a match's tokens to those a rule wants, either as pointers into the caller's token
 * storage or as character slices. The pointers are usable only as long as that storage lives.
 */
#include "engine/linting/kit/token_selections.h"

#include "engine/document/document.h"

namespace parsel {

std::vector<const Token*> collect_word_token_refs(Tokens tokens) {
  std::vector<const Token*> out;
  for (const Token& t : tokens)
    if (t.kind.is_word()) out.push_back(&t);
  return out;
}

std::vector<Chars> collect_word_token_texts(Tokens tokens, Chars source) { return sentence_word_chars(tokens, source); }

std::vector<const Token*> collect_every_second_token(Tokens tokens) {
  std::vector<const Token*> out;
  // Rounds up, so 5 tokens reserve 3 slots for indexes 0, 2 and 4.
  out.reserve((tokens.size() + 1) / 2);
  for (size_t i = 0; i < tokens.size(); i += 2) out.push_back(&tokens[i]);
  return out;
}

std::vector<Chars> span_texts_of(std::span<const Span> spans, Chars source) {
  std::vector<Chars> out;
  out.reserve(spans.size());
  for (const Span& s : spans) out.push_back(span_content(s, source));
  return out;
}

}  // namespace parsel
