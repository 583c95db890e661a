// engine/lexing: the lexer and its character classes.
//
// The lexer: cuts a run of characters into tokens, first match wins.
//
// At each position it tries, in order: (document lexer only) a bracketed
// character class, quotes, punctuation, tab runs, space runs, line-feed runs,
// a short "s" word (1s, A's, is), then the sub-lexers for hexadecimal numbers,
// decades, numbers, URLs, e-mail addresses, host names and words; a character
// nothing accepts becomes a one-character Unlintable. Spans are relative to
// the start of the given characters and cover them without gaps.
//
//   lex_to_end   the document lexer (Markdown text runs, plain-text documents,
//                rules that lex their own phrase lists)
//   lex_tokens   the rule-language lexer: the same without character classes
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "common/chars.h"
#include "engine/text/token.h"

namespace parsel {

std::vector<Token> lex_to_end(Chars chars);
std::vector<Token> lex_tokens(Chars chars);
// Appends the tokens of `chars` to `out`, each span shifted by `offset`
// (the Markdown front end lexes straight into the document's vector).
void lex_append(Chars chars, uint64_t offset, bool character_classes, std::vector<Token>& out);

// A recogniser's answer: the token kind and its length in characters (>= 1).
struct LexMatch {
  TokenKind kind;
  uint64_t len;
};

// Sub-lexers: each looks at the rest of the run and never behind it.
std::optional<LexMatch> lex_hex_number(Chars rest);
std::optional<LexMatch> lex_number(Chars rest);
std::optional<LexMatch> lex_url(Chars rest);
std::optional<LexMatch> lex_email_address(Chars rest);
std::optional<LexMatch> lex_hostname(Chars rest);
std::optional<LexMatch> lex_word(Chars rest);

}  // namespace parsel
