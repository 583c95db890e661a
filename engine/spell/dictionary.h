// engine/spell: the dictionary, its word data and the settings readers.
//
// The one interface through which the engine looks words up. Its only
// implementation is FstDictionary; callers hold a shared handle.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "common/chars.h"
#include "engine/text/word_id.h"
#include "engine/text/word_metadata.h"

namespace parsel {

struct FuzzyMatchResult {
  Chars word;                      // the stored (canonical) spelling
  std::uint8_t edit_distance = 0;  // never 0
  const DictWordMetadata* metadata = nullptr;
};

// Every stored spelling once, in the word map's order (sorted by spelling).
class DictionaryWordsIter {
 public:
  virtual ~DictionaryWordsIter() = default;
  virtual std::optional<Chars> next() = 0;
  virtual std::size_t remaining() const = 0;
  virtual void skip(std::size_t count) = 0;
};

// Results that are spellings or metadata are read-only views valid while the
// caller holds the dictionary handle.
class Dictionary {
 public:
  virtual ~Dictionary() = default;
  virtual bool contains_word(Chars word) const = 0;
  virtual bool contains_word_str(std::string_view word) const = 0;
  virtual bool contains_exact_word(Chars word) const = 0;
  virtual bool contains_exact_word_str(std::string_view word) const = 0;
  virtual std::vector<FuzzyMatchResult> fuzzy_match(Chars word, std::uint8_t max_distance,
                                                    std::size_t max_results) const = 0;
  virtual std::vector<FuzzyMatchResult> fuzzy_match_str(std::string_view word, std::uint8_t max_distance,
                                                        std::size_t max_results) const = 0;
  virtual std::optional<Chars> correct_capitalization_of(Chars word) const = 0;
  virtual const DictWordMetadata* word_metadata(Chars word) const = 0;
  virtual const DictWordMetadata* word_metadata_str(std::string_view word) const = 0;
  virtual std::unique_ptr<DictionaryWordsIter> words_iter() const = 0;
  virtual std::size_t word_count() const = 0;
  virtual std::optional<Chars> word_from_id(WordId id) const = 0;
  virtual std::vector<Chars> words_with_prefix(Chars prefix) const = 0;
  virtual std::vector<Chars> words_that_are_prefixes_of(Chars word) const = 0;
};

using DictionaryHandle = std::shared_ptr<const Dictionary>;

// The process-wide curated dictionary, built on first use.
DictionaryHandle curated_dictionary();

}  // namespace parsel
