// The shared last steps of many rules: candidates turned into suggestions
// that follow the flagged text's letter case, candidates narrowed by their
// dictionary verb forms or dialects, article pairs and the phrases built from
// them, and the variants of a word with another negative prefix.
//
// Every builder keeps its input's order. Candidates come in as character
// vectors or UTF-8 texts; a template is given as characters or read from the
// source through a span (FatalError "Failed to get content for span." when a
// non-empty span lies outside it).
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/char_string.h"
#include "engine/base/char_string.h"
#include "common/chars.h"
#include "engine/expr_linter/lint.h"
#include "engine/spell/dictionary.h"
#include "engine/text/token.h"

namespace parsel {

using CharVec = std::vector<char32_t>;

// One ReplaceWith per candidate, in the order given, with the template's
// letter case copied on.
std::vector<Suggestion> candidate_suggestions_match_case(std::span<const CharVec> candidates, Chars template_chars);

// Candidates the dictionary knows as a verb in the third person singular.
std::vector<CharVec> filter_verb_forms_third_person(const std::vector<CharVec>& candidates,
                                                    const Dictionary& dictionary);
// Candidates the dictionary knows as a verb whose form is unset, empty or
// includes the lemma.
std::vector<CharVec> filter_verb_forms_lemma(const std::vector<CharVec>& candidates, const Dictionary& dictionary);

// The answer of the article chooser: 0 means "an"; any other answer means "a".
using IndefiniteArticleFor = std::function<uint8_t(Chars word, bool flag)>;
struct ArticlePair {
  CharVec word;
  std::u32string_view article;  // U"a" or U"an"
};
std::vector<ArticlePair> pair_with_indefinite_article(std::vector<CharVec>&& candidates,
                                                      const IndefiniteArticleFor& article_for);

// prefix, space, article, space, word.
std::vector<CharVec> phrase_variants_joined(const std::vector<ArticlePair>& pairs, Chars prefix);
// prefix, space, "there", (unless the flag) space and article, space, word.
std::vector<CharVec> phrase_variants_optional_space(const std::vector<ArticlePair>& pairs, Chars prefix,
                                                    bool without_article);
// prefix, (unless the flag) space and article, space, word.
std::vector<CharVec> phrase_variants_three(const std::vector<ArticlePair>& pairs, Chars prefix, bool without_article);

// The first `limit` candidates whose dictionary dialects are unmarked or
// share a bit with `dialect`; later candidates are not examined.
std::vector<CharString> spelling_candidates_for_dialect(const std::vector<CharVec>& candidates,
                                                        const Dictionary& dictionary, DialectFlags dialect,
                                                        size_t limit);
// One ReplaceWith per value, characters unchanged.
std::vector<Suggestion> spelling_suggestions_from_candidates(const std::vector<CharString>& candidates);

// "anti", "de", "dis", "dys", "il", "im", "in", "non", "un".
std::span<const std::u32string_view> negative_prefixes();
// The variants of `word` with another negative prefix that the dictionary
// holds, grouped by the prefix that applies, in list order.
std::vector<CharVec> wrong_negative_check(Chars word, const Dictionary& dictionary);

// Each candidate as written.
std::vector<Suggestion> suggestions_from_strings_exact(const std::vector<std::string>& candidates);
std::vector<Suggestion> char_vecs_into_replacements(std::vector<CharVec>&& candidates);
// All of the first list, then all of the second.
std::vector<Suggestion> concat_suggestion_lists(std::vector<Suggestion>&& first, std::vector<Suggestion>&& second);

// One ReplaceWith per expansion (a list of words), words joined by single
// spaces, as stored except the first character: made an ASCII capital when
// the matched text begins with one, else an ASCII capital there is lowered.
std::vector<Suggestion> initialism_suggestions(std::span<const std::vector<CharVec>> expansions, Chars matched);

// Building suggestion texts out of pieces: UTF-8 literals, token texts and
// words, joined into one new character vector in a fixed order. Pieces are
// appended without separators unless the helper names one. Token texts are
// read from the source (FatalError "Failed to get content for span." when a
// non-empty span lies outside it).
//
//   CharVec text = join_words_with_spaces({str_to_chars("as"), str_to_chars("soon")});  // "as soon"

// One character per Unicode scalar value of the text.
CharVec str_to_chars(std::string_view utf8);
void vec_extend_chars_from_str(CharVec& out, std::string_view utf8);

// w1, space, w2, ..., wn; one word gives itself, none an empty vector.
// Empty words still get their spaces.
CharVec join_words_with_spaces(std::span<const CharVec> words);

CharVec concat_two_strs(std::string_view first, std::string_view second);
CharVec concat_three_strs(std::string_view first, std::string_view second, std::string_view third);
// The optional text (absent adds nothing), then the two character texts.
CharVec by_ones_own_suggestions(std::optional<std::string_view> first, Chars second, Chars third);
CharVec concat_chars_chars_str(Chars first, Chars second, std::string_view third);
CharVec collect_chars_flatten(Chars first, std::string_view second);

// The source texts of the tokens of each run, runs in the order given.
CharVec token_run_text(std::initializer_list<Tokens> runs, Chars source);
// The source texts of the indexed tokens, in index order; an index past the
// tokens is fatal.
CharVec token_range_text(Tokens tokens, std::span<const size_t> indices, Chars source);

// Full Unicode lower-case mapping, one character possibly becoming several.
CharVec unicode_lowercase_chars(Chars text);

// The pieces of the text between separators, in order, views into the text:
// always at least one piece, empty pieces kept ("a||b" on "|" gives "a", "",
// "b"). An empty separator gives the whole text.
std::vector<std::string_view> split_on(std::string_view text, std::string_view separator);

}  // namespace parsel
