#pragma once
// The word map: one entry per word identity, holding the word's metadata and
// its canonical spelling in the letter case in which it was stored. Entries
// point at metadata records the map owns; a map read from packed form shares
// one record among all the words whose metadata is the same (a few hundred
// records for some two hundred thousand words).

#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "engine/base/char_string.h"
#include "engine/base/chars.h"
#include "engine/word_id.h"
#include "engine/word_metadata.h"

namespace parsel {

struct WordMapEntry {
  const DictWordMetadata* metadata = nullptr;  // a record of the map's, perhaps shared
  CharString spelling;
  WordId id;  // the identity of the spelling, kept so it is hashed once
};

class MutableDictionary {
 public:
  MutableDictionary() = default;
  // Entries point into the map's own records, so a copy would point into
  // the original's; moving keeps the records where they are.
  MutableDictionary(const MutableDictionary&) = delete;
  MutableDictionary& operator=(const MutableDictionary&) = delete;
  MutableDictionary(MutableDictionary&&) = default;
  MutableDictionary& operator=(MutableDictionary&&) = default;

  void reserve(std::size_t n);
  std::size_t size() const { return entries_.size(); }
  // Metadata records held, at most one per entry.
  std::size_t record_count() const { return records_.size(); }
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

  // The metadata of one entry of this map, to change; a record the entry may
  // share with others is copied first, so the others keep theirs.
  DictWordMetadata& metadata_for_update(WordMapEntry& entry);

  // Replaces the map's entries whole with `entries`, kept in their order,
  // whose metadata points into `records` (which the map takes, addresses
  // unchanged, and lets entries share); false (the map left empty) when two
  // entries share an identity.
  bool assign_entries(std::vector<WordMapEntry> entries, std::deque<DictWordMetadata> records);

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
  // bits; a slot holds an entry index plus one, 0 when empty, and the top
  // bits of its identity (8 bytes a slot, two slots an entry).
  struct Slot {
    std::uint32_t tag = 0;
    std::uint32_t entry = 0;
  };
  std::size_t probe(WordId id) const;
  void grow_index(std::size_t entries);
  void rebuild_index();

  const DictWordMetadata* new_record(DictWordMetadata metadata);

  std::vector<WordMapEntry> entries_;
  std::vector<Slot> slots_;
  // A deque, so that records keep their addresses as it grows.
  std::deque<DictWordMetadata> records_;
  // Set by assign_entries: a record may then belong to many entries.
  bool records_shared_ = false;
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
