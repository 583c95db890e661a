// Picking some of a match's tokens before a rule builds its message and
// suggestions. Every selection keeps the input's order.
#pragma once

#include <span>
#include <vector>

#include "engine/token.h"

namespace parsel {

std::vector<const Token*> collect_word_token_refs(Tokens tokens);
std::vector<Chars> collect_word_token_texts(Tokens tokens, Chars source);
// Tokens 0, 2, 4, ... (the words of a match that alternates word and space).
std::vector<const Token*> collect_every_second_token(Tokens tokens);
std::vector<Chars> span_texts_of(std::span<const Span> spans, Chars source);

}  // namespace parsel
