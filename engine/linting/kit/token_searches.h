// Small searches rule bodies make after their pattern matched: the one
// matched token whose text is one of the rule's words, and the words just
// outside the match in its unit.
//
// Word comparison: equal length, and each character equal after A-Z of the
// text are lowered; the rules' words are written in lower case. A following
// (preceding) word is the second token after (before) the match when the
// first one is a Space or Newline; without a context there is none.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/expr_linter/lint.h"
#include "engine/expr_linter/programming_terms.h"
#include "engine/text/token.h"

namespace parsel {

bool text_equals_word(Chars text, std::string_view lower_word);
bool text_equals_one_of(Chars text, std::span<const std::string_view> lower_words);
// A word reading, fully lower-cased, "change", "changes", "substitution" or
// "substitutions".
bool is_change_or_substitution_word(const Token& token, Chars source);

using TokenTextTest = std::function<bool(Chars text)>;
// The only matched token whose text passes the test; none when no token or
// two or more pass.
const Token* find_only_token_matching(Tokens tokens, Chars source, const TokenTextTest& test);
std::optional<size_t> find_only_token_index_matching(Tokens tokens, Chars source, const TokenTextTest& test);

const Token* following_word(const std::optional<LintContext>& context);
// "many patience (or solitaire) games", "its composed (class type) data
// members": for tokens[open] that opens an aside in round brackets (none
// nested in it) closed before a whitespace, the index of the token after
// that whitespace, where the words the aside interrupts go on; none else.
std::optional<size_t> past_round_aside(Tokens tokens, size_t open);
// "ASS, n. A public singer": a word in capitals followed by a comma and a
// part of speech cut short ("n.", "v.", "adj.", ...), the head of a glossary
// or dictionary entry. The word is named there, not used.
bool is_entry_headword(const Token& word, Chars source);
const Token* preceding_word(const std::optional<LintContext>& context);

// "Nemo me impune lacessit", "On a tous un peu peur de l'amour": a word in
// a unit where a third or more of the other words, two at least, are
// unknown to the word data is in a phrase of another language, quoted as
// written; it is neither a slip nor English words run together. A slip's
// own word is left out of the count, as it is unknown itself.
bool in_foreign_phrase(Tokens before, Tokens after);

// "an'", "wi'", "nothin'", "o'": a word cut short, its missing letters
// marked by an apostrophe right after it that no letter follows ("and",
// "with", "nothing", "of" in dialect and old verse). A word with a quote
// right before it ('vi') is quoted, not cut short.
bool clipped_by_apostrophe(Chars source, Span word);

// The token right before the match is whitespace and the one before that
// reads "there".
bool context_preceded_by_there(const std::optional<LintContext>& context, Chars source);
// The token right after the match is whitespace and the one after that reads
// one of the words.
bool context_followed_by_listed_word(const std::optional<LintContext>& context, Chars source,
                                     std::span<const std::string_view> words);

// A word written with a capital and then small letters ("Effects"), not the
// unit's first word, in a unit that is not written in title case: a word of
// a name or an interface label in running prose ("Open the Color Effects
// tab"), not the common word. A heading in title case gives no such reading.
bool title_capitalised(Chars word);
// Whether a sentence may begin at `at`: only spaces back to the text's
// start, a line's start, a closing mark or an opening quote or bracket.
bool opens_sentence_at(Chars source, size_t at);
bool label_word_in_prose(Tokens unit, size_t index, Chars source);

// Picking some of a match's tokens before a rule builds its message and
// suggestions. Every selection keeps the input's order.

std::vector<const Token*> collect_word_token_refs(Tokens tokens);
std::vector<Chars> collect_word_token_texts(Tokens tokens, Chars source);
// Tokens 0, 2, 4, ... (the words of a match that alternates word and space).
std::vector<const Token*> collect_every_second_token(Tokens tokens);
std::vector<Chars> span_texts_of(std::span<const Span> spans, Chars source);

// Whether the Markdown source writes `word` (exactly, as a whole name) inside
// a code span or a fenced code block: then it is a name of the text's own
// ("mywork" for a branch, "sid" for a release), written as the thing is named.
// The places in code are found once per document source and kept while
// it lives, so each answer costs the same however long the text.
bool written_as_code(Chars source, Chars word);
// The same answer from a walk of the whole text, for a text that is no
// document's source (and to check the kept places against).
bool written_as_code_by_walk(Chars source, Chars word);
// Whether the text writes `word` alone between quotes or as code ("unstable",
// `stable`, “final”): then the text names a thing by it. Found once per
// document source, as for written_as_code.
bool written_alone_in_quotes(Chars source, Chars word);
// The same answer from a scan of the whole text.
bool written_alone_in_quotes_by_scan(Chars source, Chars word);
// text_has_code (whether the text holds code) is in programming_terms.h.

// "Sa, Sb, Sc and Sd", "mB ... mV": a short code of capitals and small
// letters that `source` also writes with only its last letter changed, in
// `siblings` ways at least, one of a lettered series of classes.
bool in_lettered_series(Chars source, Chars word, size_t siblings = 1);

// Whether a reference's chapter and verse follow `end` in `source`, after
// a space or an abbreviation's point and a space ("Ec 7:29", "2Th 3:10",
// "ch. 6:9"): the word before `end` names a book or a chapter.
bool reference_numbers_follow(Chars source, size_t end);
// Whether the word at `span` is the chapter, in small roman numerals, of an
// older reference after its book's name ("li" in "Ps. li. 17").
bool roman_chapter_of_reference(Chars source, Span span);

}  // namespace parsel
