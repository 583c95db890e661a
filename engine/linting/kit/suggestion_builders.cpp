/*
 * Builds the replacement texts that rules offer, and the suggestions wrapped around them.
 * Candidate words pass through filters that consult the dictionary for verb form, dialect or mere
 * presence, may be paired with an article and set into a phrase, and are finally turned into
 * suggestions, either with their letters as they stand or with the case of a template. The
 * remaining helpers join, decode, lower-case and split text. Nothing here keeps state between
 * calls, and candidate order is preserved throughout, so a caller's ranking survives.
 */
#include "engine/linting/kit/suggestion_builders.h"

#include <algorithm>
#include <array>

#include "common/case_mapping.h"
#include "engine/expr_linter/case_copy.h"
#include "engine/base/fatal_error.h"

namespace parsel {

namespace {

Chars view(const CharVec& v) { return Chars(v.data(), v.size()); }

Suggestion cased(Chars candidate, Chars template_chars) {
  return Suggestion::replace_with(copy_letter_case(candidate, template_chars));
}

// `chars` must not point into `out`: the insertion may reallocate the buffer it would be reading
// from.
void append(CharVec& out, Chars chars) { out.insert(out.end(), chars.begin(), chars.end()); }
void append(CharVec& out, std::u32string_view chars) { out.insert(out.end(), chars.begin(), chars.end()); }

// Lower case, because wrong_negative_check folds only the word's letters before comparing. No
// entry begins with another, so a word matches at most one of them.
constexpr std::array<std::u32string_view, 9> kNegativePrefixes = {U"anti", U"de", U"dis", U"dys", U"il",
                                                                  U"im",   U"in", U"non", U"un"};

// Null when the dictionary has no metadata for the word; the callers test for it.
const DictWordMetadata* metadata_of(const Dictionary& dictionary, const CharVec& word) {
  return dictionary.word_metadata(view(word));
}

}  // namespace

std::vector<Suggestion> candidate_suggestions_match_case(std::span<const CharVec> candidates, Chars template_chars) {
  std::vector<Suggestion> out;
  out.reserve(candidates.size());
  for (const CharVec& candidate : candidates) out.push_back(cased(view(candidate), template_chars));
  return out;
}

std::vector<CharVec> filter_verb_forms_third_person(const std::vector<CharVec>& candidates,
                                                    const Dictionary& dictionary) {
  std::vector<CharVec> out;
  for (const CharVec& candidate : candidates) {
    const DictWordMetadata* m = metadata_of(dictionary, candidate);
    // A verb with no recorded form is dropped here, whereas filter_verb_forms_lemma keeps it.
    if (!m || !m->verb || !m->verb->verb_form) continue;
    if (has_flags(*m->verb->verb_form, VerbFormFlags::THIRD_PERSON_SINGULAR)) out.push_back(candidate);
  }
  return out;
}

std::vector<CharVec> filter_verb_forms_lemma(const std::vector<CharVec>& candidates, const Dictionary& dictionary) {
  std::vector<CharVec> out;
  for (const CharVec& candidate : candidates) {
    const DictWordMetadata* m = metadata_of(dictionary, candidate);
    if (!m || !m->verb) continue;
    const auto& form = m->verb->verb_form;
    // A missing or empty form counts as the lemma, so a verb is left out only when its recorded
    // forms lack the LEMMA flag.
    if (!form || is_empty(*form) || has_flags(*form, VerbFormFlags::LEMMA)) out.push_back(candidate);
  }
  return out;
}

std::vector<ArticlePair> pair_with_indefinite_article(std::vector<CharVec>&& candidates,
                                                      const IndefiniteArticleFor& article_for) {
  std::vector<ArticlePair> out;
  out.reserve(candidates.size());
  for (CharVec& candidate : candidates) {
    // Asked before the candidate is moved into its pair, since the view would otherwise read a
    // moved-from word.
    const uint8_t answer = article_for(view(candidate), true);
    // Only the answer 0 gives "an"; every other value gives "a". Both are views of literals, which
    // last as long as the program.
    out.push_back({std::move(candidate), answer == 0 ? std::u32string_view(U"an") : std::u32string_view(U"a")});
  }
  candidates.clear();
  return out;
}

// Prefix "in" with the pair ("hour", "an") gives "in an hour". The spaces are added here, so the
// prefix should not end in one.
std::vector<CharVec> phrase_variants_joined(const std::vector<ArticlePair>& pairs, Chars prefix) {
  std::vector<CharVec> out;
  out.reserve(pairs.size());
  for (const ArticlePair& pair : pairs) {
    CharVec phrase(prefix.begin(), prefix.end());
    phrase.push_back(U' ');
    append(phrase, pair.article);
    phrase.push_back(U' ');
    append(phrase, view(pair.word));
    out.push_back(std::move(phrase));
  }
  return out;
}

// Puts "there" after the prefix: "is" with ("problem", "a") gives "is there a problem", or "is
// there problem" when `without_article` is set.
std::vector<CharVec> phrase_variants_optional_space(const std::vector<ArticlePair>& pairs, Chars prefix,
                                                    bool without_article) {
  std::vector<CharVec> out;
  out.reserve(pairs.size());
  for (const ArticlePair& pair : pairs) {
    CharVec phrase(prefix.begin(), prefix.end());
    phrase.push_back(U' ');
    append(phrase, std::u32string_view(U"there"));
    if (!without_article) {
      phrase.push_back(U' ');
      append(phrase, pair.article);
    }
    phrase.push_back(U' ');
    append(phrase, view(pair.word));
    out.push_back(std::move(phrase));
  }
  return out;
}

// As phrase_variants_joined, except that `without_article` drops the article together with its
// space, leaving "prefix word".
std::vector<CharVec> phrase_variants_three(const std::vector<ArticlePair>& pairs, Chars prefix, bool without_article) {
  std::vector<CharVec> out;
  out.reserve(pairs.size());
  for (const ArticlePair& pair : pairs) {
    CharVec phrase(prefix.begin(), prefix.end());
    if (!without_article) {
      phrase.push_back(U' ');
      append(phrase, pair.article);
    }
    phrase.push_back(U' ');
    append(phrase, view(pair.word));
    out.push_back(std::move(phrase));
  }
  return out;
}

std::vector<CharString> spelling_candidates_for_dialect(const std::vector<CharVec>& candidates,
                                                        const Dictionary& dictionary, DialectFlags dialect,
                                                        size_t limit) {
  std::vector<CharString> out;
  for (const CharVec& candidate : candidates) {
    // The limit counts accepted words, not examined ones, so candidates of other dialects use up
    // none of it; a limit of 0 returns nothing.
    if (out.size() >= limit) break;
    const DictWordMetadata* m = metadata_of(dictionary, candidate);
    if (!m) continue;  // the fuzzy lookup only offers known words; be safe all the same
    // A word with no dialect flags belongs to no dialect in particular and passes for all of them.
    if (is_empty(m->dialects) || intersects(m->dialects, dialect)) out.emplace_back(view(candidate));
  }
  return out;
}

// The letters are copied as they stand; candidate_suggestions_match_case is the variant that
// adapts their case.
std::vector<Suggestion> spelling_suggestions_from_candidates(const std::vector<CharString>& candidates) {
  std::vector<Suggestion> out;
  out.reserve(candidates.size());
  for (const CharString& c : candidates) {
    const Chars chars = c.view();
    out.push_back(Suggestion::replace_with(CharVec(chars.begin(), chars.end())));
  }
  return out;
}

std::span<const std::u32string_view> negative_prefixes() { return kNegativePrefixes; }

// Swaps the word's negative prefix for each of the others and keeps the results the dictionary
// contains. For "unpossible" the prefix "un" leaves "possible", and of "antipossible",
// "depossible" and so on, "impossible" is kept if it is listed.
std::vector<CharVec> wrong_negative_check(Chars word, const Dictionary& dictionary) {
  std::vector<CharVec> out;
  for (const std::u32string_view p : kNegativePrefixes) {
    // The word must be longer than the prefix, which keeps the index below in range and the stem
    // non-empty.
    if (word.size() <= p.size()) continue;
    bool applies = true;
    for (size_t i = 0; i < p.size() && applies; ++i) applies = ascii_lower(word[i]) == p[i];
    if (!applies) continue;
    const Chars stem = word.subspan(p.size());
    for (const std::u32string_view q : kNegativePrefixes) {
      if (q == p) continue;
      // The new prefix is lower case and the stem keeps its own letters, so "Unpossible" also
      // leads to "impossible"; a capital has to be restored by the caller.
      CharVec candidate(q.begin(), q.end());
      append(candidate, stem);
      if (dictionary.contains_word(view(candidate))) out.push_back(std::move(candidate));
    }
  }
  return out;
}

std::vector<Suggestion> suggestions_from_strings_exact(const std::vector<std::string>& candidates) {
  std::vector<Suggestion> out;
  out.reserve(candidates.size());
  for (const std::string& c : candidates) out.push_back(Suggestion::replace_with_str(c));
  return out;
}

// Moves each word into its suggestion instead of copying it, and leaves `candidates` empty.
std::vector<Suggestion> char_vecs_into_replacements(std::vector<CharVec>&& candidates) {
  std::vector<Suggestion> out;
  out.reserve(candidates.size());
  for (CharVec& c : candidates) out.push_back(Suggestion::replace_with(std::move(c)));
  candidates.clear();
  return out;
}

std::vector<Suggestion> concat_suggestion_lists(std::vector<Suggestion>&& first, std::vector<Suggestion>&& second) {
  std::vector<Suggestion> out = std::move(first);
  // `first` has already been moved into `out`, so `out.size()` is the length of the first list.
  out.reserve(out.size() + second.size());
  for (Suggestion& s : second) out.push_back(std::move(s));
  second.clear();
  return out;
}

// Only the first letter of each expansion follows the matched text: "ASAP" turns "as soon as
// possible" into "As soon as possible", while "asap" leaves it in lower case. An empty match
// counts as lower case, as does one starting with anything other than A to Z.
std::vector<Suggestion> initialism_suggestions(std::span<const std::vector<CharVec>> expansions, Chars matched) {
  const bool capital = !matched.empty() && matched[0] >= U'A' && matched[0] <= U'Z';
  std::vector<Suggestion> out;
  out.reserve(expansions.size());
  for (const std::vector<CharVec>& words : expansions) {
    CharVec text = join_words_with_spaces(words);
    // An expansion without words joins to an empty text, which has no first letter to change.
    if (!text.empty()) text[0] = capital ? ascii_upper(text[0]) : ascii_lower(text[0]);
    out.push_back(Suggestion::replace_with(std::move(text)));
  }
  return out;
}

CharVec str_to_chars(std::string_view utf8) { return utf8_to_chars(utf8); }

void vec_extend_chars_from_str(CharVec& out, std::string_view utf8) {
  const CharVec chars = utf8_to_chars(utf8);
  append(out, chars);
}

CharVec join_words_with_spaces(std::span<const CharVec> words) {
  CharVec out;
  for (size_t i = 0; i < words.size(); ++i) {
    // The space goes before every word but the first, so there is none at either end; an empty
    // word still gets its separator.
    if (i > 0) out.push_back(U' ');
    append(out, words[i]);
  }
  return out;
}

// The parts are joined with nothing between them, as in the concatenations below, so any space
// must be part of an argument.
CharVec concat_two_strs(std::string_view first, std::string_view second) {
  CharVec out = str_to_chars(first);
  vec_extend_chars_from_str(out, second);
  return out;
}

CharVec concat_three_strs(std::string_view first, std::string_view second, std::string_view third) {
  CharVec out = concat_two_strs(first, second);
  vec_extend_chars_from_str(out, third);
  return out;
}

CharVec by_ones_own_suggestions(std::optional<std::string_view> first, Chars second, Chars third) {
  CharVec out;
  // An absent first part adds nothing, not even a space.
  if (first) vec_extend_chars_from_str(out, *first);
  append(out, second);
  append(out, third);
  return out;
}

CharVec concat_chars_chars_str(Chars first, Chars second, std::string_view third) {
  CharVec out(first.begin(), first.end());
  append(out, second);
  vec_extend_chars_from_str(out, third);
  return out;
}

CharVec collect_chars_flatten(Chars first, std::string_view second) {
  CharVec out(first.begin(), first.end());
  vec_extend_chars_from_str(out, second);
  return out;
}

// Texts follow each other with no separator: a space appears only where a run contains a token for
// it. The tokens must have been cut from `source`, as their positions index into it.
CharVec token_run_text(std::initializer_list<Tokens> runs, Chars source) {
  CharVec out;
  for (Tokens run : runs)
    for (const Token& t : run) append(out, token_chars(t, source));
  return out;
}

// The indices may come in any order and may repeat; the text follows their order.
CharVec token_range_text(Tokens tokens, std::span<const size_t> indices, Chars source) {
  CharVec out;
  for (size_t i : indices) {
    // Checked before the access, and reported as the end of a one-token range: index 7 in a list
    // of 7 tokens is named as end 8 of length 7.
    if (i >= tokens.size())
      fatal("range end index " + std::to_string(i + 1) + " out of range for slice of length " +
            std::to_string(tokens.size()));
    append(out, token_chars(tokens[i], source));
  }
  return out;
}

CharVec unicode_lowercase_chars(Chars text) {
  CharVec out;
  // A minimum only: the full mapping can turn one character into several, as with the dotted
  // capital I, which becomes "i" and a combining dot.
  out.reserve(text.size());
  for (char32_t c : text) append(out, char_to_lower_full(c).view());
  return out;
}

// The pieces are views into `text`, which must outlive them. Splitting "a||b" on "|" gives "a", ""
// and "b"; a trailing separator adds an empty last piece, and an empty text gives one empty piece.
std::vector<std::string_view> split_on(std::string_view text, std::string_view separator) {
  // An empty separator would be found at the same position again and again, and the loop would
  // never end.
  if (separator.empty()) return {text};
  std::vector<std::string_view> out;
  size_t at = 0;
  while (true) {
    const size_t found = text.find(separator, at);
    out.push_back(text.substr(at, found == std::string_view::npos ? std::string_view::npos : found - at));
    if (found == std::string_view::npos) break;
    at = found + separator.size();
  }
  return out;
}

}  // namespace parsel
