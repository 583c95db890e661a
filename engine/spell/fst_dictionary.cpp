/*
 * Answers dictionary questions from two structures over the same words: a shared word map and an
 * FST index from UTF-8 spelling to identity hash. The methods here forward to the map, while the
 * index serves the fuzzy lookups. The index takes its keys only in strictly increasing order, so a
 * word list is sorted and freed of duplicates before it is indexed. The curated dictionary takes a
 * packed index if that can be unpacked and otherwise builds one over the same map.
 */
#include "engine/spell/fst_dictionary.h"

#include <algorithm>

#include "engine/base/fatal_error.h"
#include "engine/base/once_value.h"
#include "engine/spell/curated_word_map.h"
#include "engine/spell/packed_dictionary.h"

namespace parsel {

namespace {

// Holds a reference to the map and a span over its entries, so the map must stay alive and
// unchanged while the iterator is in use.
class WordsIter final : public DictionaryWordsIter {
 public:
  explicit WordsIter(const MutableDictionary& words) : words_(words), entries_(words.entries()) {}
  std::optional<Chars> next() override {
    if (pos_ >= entries_.size()) return std::nullopt;
    return words_.spelling_of(entries_[pos_++]).view();
  }
  std::size_t remaining() const override { return entries_.size() - pos_; }
  // Stops at the end: at position 8 of 10, skipping 5 gives 10, and next() then returns nullopt.
  void skip(std::size_t count) override { pos_ = std::min(entries_.size(), pos_ + count); }

 private:
  const MutableDictionary& words_;
  std::span<const WordMapEntry> entries_;
  std::size_t pos_ = 0;
};

// Stores the identity hash as the value of a key, so that a fuzzy match can find its entry in the
// word map again. UTF-8 bytes sort in the same order as the code points they encode, so keys
// sorted by code point are accepted by the builder. A repeated or misplaced key is fatal.
FstMap build_index(const std::vector<Chars>& keys) {
  FstMap::Builder builder;
  std::string utf8;
  for (Chars key : keys) {
    utf8.clear();
    for (char32_t c : key) append_utf8(utf8, c);
    if (!builder.insert(utf8, word_id_of_chars(key).hash)) fatal("Insertion not in lexicographical order!");
  }
  return builder.finish();
}

// The same over a map's entries in their order, with their stored identities.
FstMap build_index(const MutableDictionary& words) {
  FstMap::Builder builder;
  std::string utf8;
  for (const WordMapEntry& e : words.entries()) {
    utf8.clear();
    for (char32_t c : words.spelling_of(e).view()) append_utf8(utf8, c);
    if (!builder.insert(utf8, e.id.hash)) fatal("Insertion not in lexicographical order!");
  }
  return builder.finish();
}

}  // namespace

FstDictionary::FstDictionary(FstMap index, std::shared_ptr<const MutableDictionary> words)
    : index_(std::move(index)), words_(std::move(words)) {}

bool FstDictionary::contains_word(Chars word) const { return words_->contains_word(word); }
bool FstDictionary::contains_word_str(std::string_view word) const { return words_->contains_word_str(word); }
bool FstDictionary::contains_exact_word(Chars word) const { return words_->contains_exact_word(word); }
bool FstDictionary::contains_exact_word_str(std::string_view word) const {
  return words_->contains_exact_word_str(word);
}

// Finds the entry by the identity of `word` and returns the spelling stored there, which need not
// be equal to `word`. The result is a view, not a copy, so the dictionary must outlive it.
std::optional<Chars> FstDictionary::correct_capitalization_of(Chars word) const {
  const WordMapEntry* e = words_->find(word_id_of_chars(word));
  if (!e) return std::nullopt;
  return words_->spelling_of(*e).view();
}

const DictWordMetadata* FstDictionary::word_metadata(Chars word) const { return words_->word_metadata(word); }
const DictWordMetadata* FstDictionary::word_metadata_str(std::string_view word) const {
  return words_->word_metadata_str(word);
}

std::unique_ptr<DictionaryWordsIter> FstDictionary::words_iter() const { return std::make_unique<WordsIter>(*words_); }

std::size_t FstDictionary::word_count() const { return words_->size(); }

std::optional<Chars> FstDictionary::word_from_id(WordId id) const {
  const WordMapEntry* e = words_->find(id);
  if (!e) return std::nullopt;
  return words_->spelling_of(*e).view();
}

std::vector<Chars> FstDictionary::words_with_prefix(Chars prefix) const { return words_->words_with_prefix(prefix); }
std::vector<Chars> FstDictionary::words_that_are_prefixes_of(Chars word) const {
  return words_->words_that_are_prefixes_of(word);
}

// The word map is counted in full even if others share it, so adding up two dictionaries over one
// map counts that map twice.
std::size_t FstDictionary::memory_bytes() const {
  std::size_t bytes = index_.memory_bytes();
  bytes += words_->entry_heap_bytes() + words_->spelling_bytes() + words_->index_heap_bytes();
  return bytes;
}

std::shared_ptr<FstDictionary> fst_dictionary_build(std::vector<std::pair<CharString, DictWordMetadata>> words) {
  // Stable sorting followed by unique keeps the first of several equal spellings, so the metadata
  // given first wins.
  std::stable_sort(words.begin(), words.end(),
                   [](const auto& a, const auto& b) { return chars_less(a.first.view(), b.first.view()); });
  words.erase(std::unique(words.begin(), words.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
              words.end());
  // These are views into `words`, which must not be changed until the index is built.
  std::vector<Chars> keys;
  keys.reserve(words.size());
  for (const auto& w : words) keys.push_back(w.first.view());
  FstMap index = build_index(keys);
  auto map = std::make_shared<MutableDictionary>();
  map->reserve(words.size());
  for (const auto& [spelling, metadata] : words) map->insert(metadata, spelling);
  // Comes after the last insert, because words_iter follows the order of the map's entries.
  map->sort_by_spelling();
  return std::make_shared<FstDictionary>(std::move(index), std::move(map));
}

std::shared_ptr<const FstDictionary> curated_fst_dictionary_init() {
  std::shared_ptr<const MutableDictionary> words = curated_word_map();
  FstMap index;
  // `words` is moved only if unpacking succeeds, so the fallback below still has the map. Whatever
  // a refused unpacking left in `index` is dropped, as the fallback builds its own.
  if (unpack_dictionary_index(curated_packed_dictionary(), curated_dictionary_source_digest(), *words, index))
    return std::make_shared<const FstDictionary>(std::move(index), std::move(words));
  return fst_dictionary_over(std::move(words));
}

std::shared_ptr<const FstDictionary> fst_dictionary_over(std::shared_ptr<const MutableDictionary> words) {
  FstMap index = build_index(*words);
  return std::make_shared<const FstDictionary>(std::move(index), std::move(words));
}

DictionaryHandle curated_dictionary() {
  // One slot serves all calls. It is given a function rather than a finished dictionary, which
  // leaves it to the slot when to build.
  static OnceValue<FstDictionary> slot;
  return slot.get([] { return curated_fst_dictionary_init(); });
}

}  // namespace parsel
