#pragma once
// The word map: one entry per word identity, holding the word's metadata and
// its canonical spelling in the letter case in which it was stored. Entries
// point at metadata records and spellings the map owns, or at spellings in
// packed bytes that outlive it, with its identity index read there too (the
// engine's embedded word map, which then costs no heap); a map read from
// packed form shares one record among all the words whose metadata is the
// same (a few hundred records for some two hundred thousand words). Those
// records leave out the word a word derives from, which nearly every derived
// word has alone: the entry keeps it, and the word's own record is made the
// first time its metadata is asked for (a copy per word would hold some
// 80,000 records the size of a token's metadata, most never read).

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/char_string.h"
#include "common/chars.h"
#include "engine/text/word_id.h"
#include "engine/text/word_metadata.h"

namespace parsel {

// A spelling in the map's own character storage, packed end to end.
struct StoredSpelling {
  Chars chars;
  Chars view() const { return chars; }
  operator Chars() const { return chars; }
  std::size_t size() const { return chars.size(); }
  const char32_t* begin() const { return chars.data(); }
  const char32_t* end() const { return chars.data() + chars.size(); }
  bool equals(Chars other) const { return std::equal(chars.begin(), chars.end(), other.begin(), other.end()); }
  std::string to_utf8() const { return chars_to_utf8(chars); }
  friend bool operator==(const StoredSpelling& a, const StoredSpelling& b) { return a.equals(b.chars); }
};

struct WordMapEntry {
  // A record of the map's, perhaps shared. Read it through the map's
  // metadata_of: while `derived_from` is set, it may still be the shared
  // record, without the derivation.
  const DictWordMetadata* record = nullptr;
  StoredSpelling spelling;
  WordId id;  // the identity of the spelling, kept so it is hashed once
  // The identity of the word this one derives from, when `record` was shared
  // and left it out; 0 when `record` is the word's whole metadata.
  std::uint64_t derived_from = 0;
};

class MutableDictionary {
 public:
  MutableDictionary();
  // Entries point into the map's own storage, so a copy would point into
  // the original's; moving keeps the storage where it is.
  MutableDictionary(const MutableDictionary&) = delete;
  MutableDictionary& operator=(const MutableDictionary&) = delete;
  MutableDictionary(MutableDictionary&&) noexcept;
  MutableDictionary& operator=(MutableDictionary&&) noexcept;
  ~MutableDictionary();

  void reserve(std::size_t n);
  std::size_t size() const { return entries_.size(); }
  // Metadata records held, at most one per entry.
  std::size_t record_count() const;
  // Bytes of character storage the spellings take.
  std::size_t spelling_bytes() const { return spelling_bytes_; }
  // Entries in the map's own order: insertion order, or spelling order
  // after sort_by_spelling.
  const std::vector<WordMapEntry>& entries() const { return entries_; }

  const WordMapEntry* find(WordId id) const;
  WordMapEntry* find(WordId id);

  // An entry's whole metadata, its own record made on first use when the
  // entry shares one; safe from several threads at once.
  const DictWordMetadata* metadata_of(const WordMapEntry& entry) const;
  // The entry's record as it stands: every field but `derived_from` is the
  // word's. For reading many entries without making their own records.
  const DictWordMetadata& record_of(const WordMapEntry& entry) const;

  // `word_map_insert`: adds the entry, or replaces the entry of the same
  // identity whole (spelling and metadata).
  void insert(DictWordMetadata metadata, CharString spelling);
  // The same with the spelling's identity already known.
  void insert(DictWordMetadata metadata, CharString spelling, WordId id);

  // The metadata of one entry of this map, to change; a record the entry may
  // share with others is copied first, so the others keep theirs.
  DictWordMetadata& metadata_for_update(WordMapEntry& entry);

  // Storage for the entries of assign_entries, kept for the map's life.
  const DictWordMetadata* keep_record(DictWordMetadata metadata);
  StoredSpelling keep_spelling(Chars spelling);

  // Replaces the map's entries whole with `entries`, kept in their order,
  // whose records and spellings were kept by this map (entries may share a
  // record, and then name their derivation in `derived_from`); false (the
  // map left empty) when two share an identity.
  bool assign_entries(std::vector<WordMapEntry> entries);

  // The identity index: open addressing with linear probing over the
  // identities' own hash bits; a slot holds an entry index plus one, 0 when
  // empty, and the top bits of its identity (8 bytes a slot, two slots an
  // entry).
  struct Slot {
    std::uint32_t tag = 0;
    std::uint32_t entry = 0;
  };
  // The index assign_entries makes for `entries`, slot for slot.
  static std::vector<Slot> index_slots(const std::vector<WordMapEntry>& entries);
  // The same as assign_entries, with that index read in place from bytes
  // that outlive the map; false (the map left empty) when the slots do not
  // name each entry once under its identity's tag.
  bool assign_entries_in_place(std::vector<WordMapEntry> entries, const Slot* slots, std::size_t slot_count);
  // Whether the identity index is read in place.
  bool index_in_place() const { return slot_count_ != 0 && slots_.empty(); }
  // Heap bytes of the identity index (none when read in place).
  std::size_t index_heap_bytes() const { return slots_.capacity() * sizeof(Slot); }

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
  std::size_t probe(WordId id) const;
  // The slots to change, copied first when they are read in place.
  std::vector<Slot>& own_slots();
  void point_at_own_slots() { slot_view_ = slots_.data(), slot_count_ = slots_.size(); }
  void grow_index(std::size_t entries);
  void rebuild_index();

  void clear();

  std::vector<WordMapEntry> entries_;
  std::vector<Slot> slots_;  // the index when owned
  // The index as lookups read it: slots_, or slots read in place.
  const Slot* slot_view_ = nullptr;
  std::size_t slot_count_ = 0;
  // A deque, so that records keep their addresses as it grows.
  std::deque<DictWordMetadata> records_;
  // Spellings end to end in blocks that never move; a longer one has its own.
  static constexpr std::size_t kSpellingBlock = 16384;
  std::vector<std::unique_ptr<char32_t[]>> spelling_blocks_;
  std::size_t block_left_ = 0;  // room in the last block, which is being filled
  std::size_t spelling_bytes_ = 0;
  // Set by assign_entries: a record may then belong to many entries.
  bool records_shared_ = false;
  // The records made for entries that name their derivation, one per
  // distinct pair of shared record and derivation.
  struct DerivedRecords;
  std::unique_ptr<DerivedRecords> derived_;
  const DictWordMetadata* make_derived_record(const WordMapEntry& entry) const;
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
