/*
 * Proposes irregular forms by undoing a regular ending: each function strips the ending, tries the
 * possible stems and adds what it finds to the caller's set. Nouns and verbs are checked against
 * the dictionary and the irregular tables, adjectives against a short table held here. A word
 * without the right ending adds nothing, and candidates already in the set are kept.
 */
#include "engine/linting/word_forms/irregular_candidates.h"

#include <string_view>
#include <vector>

#include "engine/linting/kit/suggestion_builders.h"
#include "engine/spell/irregular_forms.h"

namespace parsel {

namespace {

bool ends_with(const CharVec& word, std::u32string_view suffix) {
  return word.size() >= suffix.size() &&
         std::u32string_view(word.data() + word.size() - suffix.size(), suffix.size()) == suffix;
}

// The word must have at least n characters; callers test the length or the ending first.
CharVec without_last(const CharVec& word, size_t n) { return CharVec(word.begin(), word.end() - static_cast<long>(n)); }

CharVec with_suffix(CharVec stem, std::u32string_view suffix) {
  stem.insert(stem.end(), suffix.begin(), suffix.end());
  return stem;
}

// A noun whose plural flag is not set to true does not count as a plural.
bool is_plural_noun(const Dictionary& dictionary, const CharVec& word) {
  const DictWordMetadata* m = dictionary.word_metadata(Chars(word.data(), word.size()));
  return m && m->noun && m->noun->is_plural == true;
}

// Only the word is folded, so the suffix has to be given in small ASCII letters.
bool folded_ends_with(Chars word, std::string_view lower_suffix) {
  if (word.size() < lower_suffix.size()) return false;
  const size_t at = word.size() - lower_suffix.size();
  for (size_t i = 0; i < lower_suffix.size(); ++i)
    if (ascii_lower(word[at + i]) != static_cast<unsigned char>(lower_suffix[i])) return false;
  return true;
}

}  // namespace

void irregular_noun_candidates(const Dictionary& dictionary, CandidateSet& candidates, Chars word_chars) {
  const CharVec word(word_chars.begin(), word_chars.end());
  if (word.empty() || word.back() != U's') return;
  std::vector<CharVec> stems{without_last(word, 1)};
  // "es" may be the ending or an "e" of the stem plus "s": "knifes" needs "knife", "boxes" needs
  // "box", so both cuts are tried.
  if (word.size() >= 2 && word[word.size() - 2] == U'e') stems.push_back(without_last(word, 2));
  const std::shared_ptr<const IrregularNounTable> nouns = irregular_nouns();
  for (const CharVec& stem : stems) {
    const DictWordMetadata* m = dictionary.word_metadata(Chars(stem.data(), stem.size()));
    if (!m || !m->noun) continue;
    // Stems that are only plural are skipped; one that is both singular and plural goes on.
    if (m->noun->is_plural == true && m->noun->is_singular != true) continue;
    if (const std::optional<std::string_view> plural = irregular_plural_of(*nouns, chars_to_utf8(stem)))
      candidates.insert(std::string(*plural));
    std::optional<CharVec> form;
    if (ends_with(stem, U"y"))
      form = with_suffix(without_last(stem, 1), U"ies");
    else if (ends_with(stem, U"fe"))
      form = with_suffix(without_last(stem, 2), U"ves");
    else if (ends_with(stem, U"f"))
      form = with_suffix(without_last(stem, 1), U"ves");
    else if (ends_with(stem, U"o") || ends_with(stem, U"O"))
      form = with_suffix(stem, U"es");
    // The spelling rules overreach, so the dictionary decides: "citys" gives "cities", which is
    // kept, while "boys" gives "boies", which is dropped.
    if (form && is_plural_noun(dictionary, *form)) candidates.insert(chars_to_utf8(*form));
  }
}

void irregular_verb_candidates(const Dictionary& dictionary, CandidateSet& candidates, Chars word_chars) {
  const CharVec word(word_chars.begin(), word_chars.end());
  if (word.size() < 2 || !folded_ends_with(word_chars, "ed")) return;
  std::vector<CharVec> stems{without_last(word, 2), without_last(word, 1)};
  // Undoes a doubled consonant: "runned" gives "runn" and "runne", and this third cut gives "run".
  if (word.size() >= 5 && word[word.size() - 3] == word[word.size() - 4]) stems.push_back(without_last(word, 3));
  const std::shared_ptr<const IrregularVerbTable> verbs = irregular_verbs();
  for (const CharVec& lemma : filter_verb_forms_lemma(stems, dictionary))
    if (const IrregularVerb* verb = irregular_verb_of_lemma(*verbs, chars_to_utf8(lemma))) {
      // Both forms go in; when they are equal, as with "made", the set holds one.
      candidates.insert(verb->preterite);
      candidates.insert(verb->past_participle);
    }
}

// The ending may be in any case, but the stem must equal a row's small letters exactly. "farer"
// yields "farther" and "further"; rows with a single form leave the second slot empty, and it is
// skipped.
void irregular_adjective_candidates(CandidateSet& candidates, Chars word) {
  struct Row {
    std::u32string_view stem;
    std::string_view er[2];
    std::string_view est[2];
  };
  static constexpr Row kRows[] = {
      {U"good", {"better"}, {"best"}},
      {U"well", {"better"}, {"best"}},
      {U"far", {"farther", "further"}, {"farthest", "furthest"}},
      {U"bad", {"worse"}, {"worst"}},
  };
  const auto add = [&](std::string_view suffix, bool er) {
    if (!folded_ends_with(word, suffix)) return;
    const std::u32string_view stem(word.data(), word.size() - suffix.size());
    for (const Row& row : kRows)
      if (row.stem == stem)
        for (std::string_view form : er ? row.er : row.est)
          if (!form.empty()) candidates.insert(std::string(form));
  };
  add("er", true);
  add("est", false);
}

}  // namespace parsel
