#pragma once
// The word map: one entry per word identity, holding the word's metadata and
// its canonical spelling in the letter case in which it was stored.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/base/char_string.h"
#include "engine/base/chars.h"
#include "engine/word_id.h"
#include "engine/word_metadata.h"

namespace parsel {

struct WordMapEntry {
  DictWordMetadata metadata;
  CharString spelling;
  WordId id;  // the identity of the spelling, kept so it is hashed once
};

class MutableDictionary {
 public:
  void reserve(std::size_t n);
  std::size_t size() const { return entries_.size(); }
  // Entries in the map's own order: insertion order, or spelling order
  // after sort_by_spelling.
  const std::vector<WordMapEntry>& entries() const { return entries_; }

  const WordMapEntry* find(WordId id) const;
  WordMapEntry* find(WordId id);

  // `word_map_insert`: adds the entry, or replaces the entry of the same
  // identity whole (spelling and metadata).
  void insert(DictWordMetadata metadata, CharString spelling);
  // The same with the spelling's identity already known.
  void insert(DictWordMetadata metadata, CharString spelling, WordId id);

  // Replaces the map's entries whole with `entries`, kept in their order;
  // false (the map left empty) when two share an identity.
  bool assign_entries(std::vector<WordMapEntry> entries);

  // Orders the entries by spelling (scalar value order), so that iteration
  // never depends on hashing.
  void sort_by_spelling();

  bool contains_word(Chars word) const { return find(word_id_of_chars(word)) != nullptr; }
  bool contains_word_str(std::string_view word) const;
  bool contains_exact_word(Chars word) const;
  bool contains_exact_word_str(std::string_view word) const;
  const DictWordMetadata* word_metadata(Chars word) const;
  const DictWordMetadata* word_metadata_str(std::string_view word) const;
  std::vector<Chars> words_with_prefix(Chars prefix) const;
  std::vector<Chars> words_that_are_prefixes_of(Chars word) const;

 private:
  // Open addressing with linear probing over the identities' own hash
  // bits; a slot holds an entry index plus one, 0 when empty.
  struct Slot {
    std::uint64_t hash = 0;
    std::uint32_t entry = 0;
  };
  std::size_t probe(WordId id) const;
  void grow_index(std::size_t entries);
  void rebuild_index();

  std::vector<WordMapEntry> entries_;
  std::vector<Slot> slots_;
};

inline void word_map_insert(MutableDictionary& map, DictWordMetadata metadata, CharString spelling) {
  map.insert(std::move(metadata), std::move(spelling));
}
inline bool word_map_contains_id(const MutableDictionary& map, WordId id) { return map.find(id) != nullptr; }
inline bool mutable_dictionary_contains_word(const MutableDictionary& map, Chars word) {
  return map.contains_word(word);
}

// Scalar-value order, a prefix first (equal to the UTF-8 byte order).
inline bool chars_less(Chars a, Chars b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
}

}  // namespace parsel
