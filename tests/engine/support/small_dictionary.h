// A dictionary of a few words with chosen metadata, for rule tests whose
// lookups must not depend on the curated dictionary.
#pragma once

#include <map>
#include <string_view>
#include <vector>

#include "engine/spell/dictionary.h"

// A dictionary of a few words with chosen metadata; lookups ignore ASCII case.
class SmallDictionary final : public parsel::Dictionary {
 public:
  // Keys are lower-cased code points, so "Paris" and "PARIS" share one entry and the later call
  // replaces the earlier metadata.
  void add(std::string_view word, parsel::DictWordMetadata m) {
    words_[lower(parsel::utf8_to_chars(word))] = std::move(m);
  }
  // Returns a pointer into the map, null for an unknown word. Other additions leave it valid,
  // since std::map does not move its nodes.
  const parsel::DictWordMetadata* word_metadata(parsel::Chars word) const override {
    const auto it = words_.find(lower(std::vector<char32_t>(word.begin(), word.end())));
    return it == words_.end() ? nullptr : &it->second;
  }
  bool contains_word(parsel::Chars word) const override { return word_metadata(word) != nullptr; }
  // The temporary vector lives until the end of the full expression, so the view into it holds for
  // the whole call.
  bool contains_word_str(std::string_view w) const override { return contains_word(view(parsel::utf8_to_chars(w))); }
  // Exact lookups ignore ASCII case here as well: after adding "paris", "Paris" counts as an exact
  // word.
  bool contains_exact_word(parsel::Chars w) const override { return contains_word(w); }
  bool contains_exact_word_str(std::string_view w) const override { return contains_word_str(w); }
  // Finds no near matches, so a rule under test gets no spelling candidates from this dictionary.
  std::vector<parsel::FuzzyMatchResult> fuzzy_match(parsel::Chars, std::uint8_t, std::size_t) const override {
    return {};
  }
  std::vector<parsel::FuzzyMatchResult> fuzzy_match_str(std::string_view, std::uint8_t, std::size_t) const override {
    return {};
  }
  std::optional<parsel::Chars> correct_capitalization_of(parsel::Chars) const override { return std::nullopt; }
  const parsel::DictWordMetadata* word_metadata_str(std::string_view w) const override {
    return word_metadata(view(parsel::utf8_to_chars(w)));
  }
  // Returns a null iterator, not an empty one, so code that walks the words cannot run on this
  // dictionary.
  std::unique_ptr<parsel::DictionaryWordsIter> words_iter() const override { return nullptr; }
  std::size_t word_count() const override { return words_.size(); }
  std::optional<parsel::Chars> word_from_id(parsel::WordId) const override { return std::nullopt; }
  std::vector<parsel::Chars> words_with_prefix(parsel::Chars) const override { return {}; }
  std::vector<parsel::Chars> words_that_are_prefixes_of(parsel::Chars) const override { return {}; }

 private:
  // Borrows the vector's buffer; the vector must outlive the view.
  static parsel::Chars view(const std::vector<char32_t>& v) { return parsel::Chars(v.data(), v.size()); }
  static std::vector<char32_t> lower(std::vector<char32_t> v) {
    for (char32_t& c : v) c = parsel::ascii_lower(c);
    return v;
  }
  std::map<std::vector<char32_t>, parsel::DictWordMetadata> words_;
};
