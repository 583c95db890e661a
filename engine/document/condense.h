// The thirteen condense passes, run in this order over a document's tokens:
//  1 adjacent Space runs merged      2 Newline runs merged
//  3 Newline(2+) -> ParagraphBreak   4 dotted initialisms (U.S.A.) -> one Word
//  5 ordinals (21 + st)              6 two or more periods -> Ellipsis
//  7 "etc." "esp." "vs." "et al." -> one Word
//  8 lone ".com" etc. -> Unlintable  9 lone file extensions -> Unlintable
// 10 "tl;dr" -> one Word            11 letter pairs with & (R&D)
// 12 letter pairs with / (n/a)      13 quote twins within paragraphs
// Tokens are removed only through `remove_marked_tokens`; the source is
// untouched. With a dictionary, a title's period ("Dr.") ends the sentence
// before a capitalised word that opens sentences ("Then"); without one every
// title joins the word after it.
#pragma once

#include <vector>

#include "common/chars.h"
#include "engine/text/token.h"

namespace parsel {

struct Document;
struct WordLookup;

void document_condense(Document& doc, const WordLookup* words = nullptr);
void condense_tokens(std::vector<Token>& tokens, Chars source, const WordLookup* words = nullptr);

}  // namespace parsel
