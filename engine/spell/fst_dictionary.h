#pragma once
// The dictionary: a word map for exact questions by word identity and an
// FST index over the stored spellings for fuzzy questions.

#include <memory>
#include <utility>
#include <vector>

#include "engine/base/char_string.h"
#include "engine/spell/dictionary.h"
#include "engine/spell/fst_map.h"
#include "engine/spell/mutable_dictionary.h"

namespace parsel {

class FstDictionary final : public Dictionary {
 public:
  // Index keys are `keys` (sorted, distinct); each key's identity must have
  // an entry in `words`.
  FstDictionary(FstMap index, std::shared_ptr<const MutableDictionary> words);

  bool contains_word(Chars word) const override;
  bool contains_word_str(std::string_view word) const override;
  bool contains_exact_word(Chars word) const override;
  bool contains_exact_word_str(std::string_view word) const override;
  std::vector<FuzzyMatchResult> fuzzy_match(Chars word, std::uint8_t max_distance,
                                            std::size_t max_results) const override;
  std::vector<FuzzyMatchResult> fuzzy_match_str(std::string_view word, std::uint8_t max_distance,
                                                std::size_t max_results) const override;
  std::optional<Chars> correct_capitalization_of(Chars word) const override;
  const DictWordMetadata* word_metadata(Chars word) const override;
  const DictWordMetadata* word_metadata_str(std::string_view word) const override;
  std::unique_ptr<DictionaryWordsIter> words_iter() const override;
  std::size_t word_count() const override;
  std::optional<Chars> word_from_id(WordId id) const override;
  std::vector<Chars> words_with_prefix(Chars prefix) const override;
  std::vector<Chars> words_that_are_prefixes_of(Chars word) const override;

  const FstMap& index() const { return index_; }
  const MutableDictionary& word_map() const { return *words_; }
  // Approximate heap bytes of the index and the word map.
  std::size_t memory_bytes() const;

 private:
  FstMap index_;
  std::shared_ptr<const MutableDictionary> words_;
};

// Every stored spelling once, in the word map's order; the `words_iter` slot.
inline std::unique_ptr<DictionaryWordsIter> dictionary_words_iter(const FstDictionary& dictionary) {
  return dictionary.words_iter();
}

std::shared_ptr<FstDictionary> fst_dictionary_build(std::vector<std::pair<CharString, DictWordMetadata>> words);

// Builds the index over a word map whose spellings are sorted and distinct,
// sharing that map rather than copying it.
std::shared_ptr<const FstDictionary> fst_dictionary_over(std::shared_ptr<const MutableDictionary> words);

// The index over the curated word map, sharing that map (one copy): the
// packed one built into the engine, or built here when that is refused.
std::shared_ptr<const FstDictionary> curated_fst_dictionary_init();

}  // namespace parsel
