// Whether a word is a part of a name, a word of another language or a piece
// of notation, judged by the words beside it rather than by its letters: a
// word a rule would take for a slip ("orientale" for "orient ale", "les"
// for "LES") reads otherwise among words the word data does not know.
//
// Each test takes the tokens of the word's unit before and after it (a
// rule's context) and reads a few of them, so its cost does not grow with
// the text. A word is known when its token carries word data.
#pragma once

#include "engine/text/token.h"

namespace parsel {

// "Imprimerie orientale", "Porkelong toute": the word right before, one
// space away, is capitalised and unknown: the word goes on a name or a
// phrase of another language.
bool after_unknown_capitalised_word(Tokens before, Chars source);

// "Al-Azminah wa al-amkinah": the words one space away on either side are
// both unknown; the word is of the language they are in.
bool between_unknown_words(Tokens before, Tokens after);

// "*Les mansions lunaires chez les Arabes*": the word at `word` is inside
// emphasis on its line, and a third or more of the other emphasised words
// of its unit, two at least, are unknown: a title or a phrase of another
// language, set in italics as such.
bool in_emphasised_foreign_phrase(Tokens before, Tokens after, Chars source, Span word);

// "al mando de", "funda la ciudad": the word, in small letters, follows an
// article or a preposition of a Romance language that English writes only
// before a name or in a borrowed phrase, or comes before one that another
// word follows: a word of that language.
bool beside_foreign_article(Tokens before, Tokens after, Chars source);

// "Eduard Tolosa, eggfly, Einsler Lee, Lan Tian, lincoln auster, Lubomir
// Rintel": the word is in an item of a few words of a list written with
// commas, and three or more of the items beside it (up to three read on
// each side) are names in capitals: a list of people, whose handles and
// names are written as their owners write them. Reads only those items.
bool in_list_of_names(Chars source, Span word);

// "Creator: majorwoo josh@woosworld.net", "ali (ali@example.org)": the word
// comes right before an e-mail address, one space away, perhaps in round or
// angle brackets: its owner's name or handle, written as the owner writes
// it.
bool before_email_address(Tokens after);

// Any of the four, the last for a word in small letters.
bool beside_foreign_or_name_words(Tokens before, Tokens after, Chars source, Span word);

}  // namespace parsel
