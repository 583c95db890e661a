// A dictionary of a few words with chosen metadata, for rule tests whose
// lookups must not depend on the curated dictionary.
#pragma once

#include <map>
#include <string_view>
#include <vector>

#include "engine/spell/dictionary.h"

// A dictionary of a few words with chosen metadata; lookups ignore ASCII case.
class SmallDictionary final : public Dictionary {
 public:
  void add(std::string_view word, DictWordMetadata m) { words_[lower(utf8_to_chars(word))] = std::move(m); }
  const DictWordMetadata* word_metadata(Chars word) const override {
    const auto it = words_.find(lower(std::vector<char32_t>(word.begin(), word.end())));
    return it == words_.end() ? nullptr : &it->second;
  }
  bool contains_word(Chars word) const override { return word_metadata(word) != nullptr; }
  bool contains_word_str(std::string_view w) const override { return contains_word(view(utf8_to_chars(w))); }
  bool contains_exact_word(Chars w) const override { return contains_word(w); }
  bool contains_exact_word_str(std::string_view w) const override { return contains_word_str(w); }
  std::vector<FuzzyMatchResult> fuzzy_match(Chars, std::uint8_t, std::size_t) const override { return {}; }
  std::vector<FuzzyMatchResult> fuzzy_match_str(std::string_view, std::uint8_t, std::size_t) const override { return {}; }
  std::optional<Chars> correct_capitalization_of(Chars) const override { return std::nullopt; }
  const DictWordMetadata* word_metadata_str(std::string_view w) const override { return word_metadata(view(utf8_to_chars(w))); }
  std::unique_ptr<DictionaryWordsIter> words_iter() const override { return nullptr; }
  std::size_t word_count() const override { return words_.size(); }
  std::optional<Chars> word_from_id(WordId) const override { return std::nullopt; }
  std::vector<Chars> words_with_prefix(Chars) const override { return {}; }
  std::vector<Chars> words_that_are_prefixes_of(Chars) const override { return {}; }

 private:
  static Chars view(const std::vector<char32_t>& v) { return Chars(v.data(), v.size()); }
  static std::vector<char32_t> lower(std::vector<char32_t> v) {
    for (char32_t& c : v) c = ascii_lower(c);
    return v;
  }
  std::map<std::vector<char32_t>, DictWordMetadata> words_;
};

