#pragma once
// The word map: one entry per word identity, holding the word's metadata and
// its canonical spelling in the letter case in which it was stored. Entries
// name metadata records and spellings the map owns; the engine's embedded
// word map reads its entries, spellings, derivations and identity index in
// place from packed bytes that outlive it, which then cost no heap. A map
// read from packed form shares one record among all the words whose metadata
// is the same (a few hundred records for some two hundred thousand words).
// Those records leave out the word a word derives from, which nearly every
// derived word has alone: the entry names a derivation (the shared record and
// that word), and the word's own record is made the first time its metadata
// is asked for (a copy per word would hold some 80,000 records the size of a
// token's metadata, most never read).

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/char_string.h"
#include "common/chars.h"
#include "engine/text/word_id.h"
#include "engine/text/word_metadata.h"

namespace parsel {

// A spelling in the map's own character storage, or in packed bytes.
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

// An entry names its record and spelling by number, so that the packed form
// holds the entries themselves, read in place (16 bytes each): read them
// through the map (metadata_of, spelling_of).
struct WordMapEntry {
  WordId id;  // the identity of the spelling, kept so it is hashed once
  // The map's record number; with kDerived set, the number of a derivation
  // (a shared record and the word it derives from).
  std::uint32_t record = 0;
  // The map's spelling number; in packed entries, the spelling's first
  // character in the low 24 bits and its length in the top 8.
  std::uint32_t spelling = 0;
  static constexpr std::uint32_t kDerived = 0x80000000u;
};

// A shared record with the word a derived word derives from, which nearly
// every derived word has alone; the word's own record is made the first
// time its metadata is asked for.
struct WordDerivation {
  std::uint64_t from = 0;  // the identity's hash
  std::uint32_t record = 0;
  std::uint32_t unused = 0;
};

class MutableDictionary {
 public:
  MutableDictionary();
  MutableDictionary(const MutableDictionary&) = delete;
  MutableDictionary& operator=(const MutableDictionary&) = delete;
  MutableDictionary(MutableDictionary&&) noexcept;
  MutableDictionary& operator=(MutableDictionary&&) noexcept;
  ~MutableDictionary();

  void reserve(std::size_t n);
  std::size_t size() const { return entry_count_; }
  // Metadata records held: those kept, and those made for derived words.
  std::size_t record_count() const;
  // Heap bytes of character storage the spellings take.
  std::size_t spelling_bytes() const { return spelling_bytes_; }
  // Entries in the map's own order: insertion order, or spelling order
  // after sort_by_spelling.
  std::span<const WordMapEntry> entries() const { return {entry_view_, entry_count_}; }

  const WordMapEntry* find(WordId id) const;
  // For changing the entry: entries read in place are copied first.
  WordMapEntry* find(WordId id);

  // An entry's spelling; `entry` is one of this map's.
  StoredSpelling spelling_of(const WordMapEntry& entry) const {
    if (packed_chars_) return {Chars(packed_chars_ + (entry.spelling & 0xFFFFFFu), entry.spelling >> 24)};
    return {spellings_[entry.spelling]};
  }
  // An entry's whole metadata, its own record made on first use when the
  // entry names a derivation; safe from several threads at once.
  const DictWordMetadata* metadata_of(const WordMapEntry& entry) const {
    if (!(entry.record & WordMapEntry::kDerived)) return record_at_[entry.record];
    const DictWordMetadata* made = made_[entry.record & ~WordMapEntry::kDerived].load(std::memory_order_acquire);
    return made ? made : make_derived_record(entry.record & ~WordMapEntry::kDerived);
  }
  // The entry's record without its derivation: every field but
  // `derived_from` is the word's. For reading many entries without making
  // their own records.
  const DictWordMetadata& record_of(const WordMapEntry& entry) const;

  // `word_map_insert`: adds the entry, or replaces the entry of the same
  // identity whole (spelling and metadata).
  void insert(DictWordMetadata metadata, CharString spelling);
  // The same with the spelling's identity already known.
  void insert(DictWordMetadata metadata, CharString spelling, WordId id);

  // The metadata of one entry of this map, to change; a record the entry may
  // share with others is copied first, so the others keep theirs.
  DictWordMetadata& metadata_for_update(WordMapEntry& entry);

  // Storage for the entries of assign_entries, kept for the map's life: a
  // record's number, a spelling's number, and the number (kDerived set) of
  // a derivation of a kept record, one per pair of record and derivation.
  std::uint32_t keep_record(DictWordMetadata metadata);
  std::uint32_t keep_spelling(Chars spelling);
  std::uint32_t keep_derivation(std::uint32_t record, WordId from);

  // Replaces the map's entries whole with `entries`, kept in their order,
  // whose records and spellings were kept by this map (entries may share a
  // record); false (the map left empty) when two share an identity.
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
  static std::vector<Slot> index_slots(std::span<const WordMapEntry> entries);
  // The same as assign_entries, with that index read in place from bytes
  // that outlive the map; false (the map left empty) when the slots do not
  // name each entry once under its identity's tag.
  bool assign_entries_in_place(std::vector<WordMapEntry> entries, const Slot* slots, std::size_t slot_count);
  // Everything read in place from bytes that outlive the map: the entries
  // (their spellings placed in `chars`, their records this map's kept ones),
  // the derivations they name and the index over them; false (the map left
  // empty) when any of them names what is not there.
  struct PackedParts {
    std::span<const WordMapEntry> entries;
    std::span<const char32_t> chars;
    std::span<const WordDerivation> derivations;
    std::span<const Slot> slots;
  };
  bool assign_packed(const PackedParts& parts);
  // Whether the identity index is read in place.
  bool index_in_place() const { return slot_count_ != 0 && slots_.empty(); }
  // Whether the entries are read in place.
  bool entries_in_place() const { return entry_count_ != 0 && entries_.empty(); }
  // Heap bytes of the identity index (none when read in place).
  std::size_t index_heap_bytes() const { return slots_.capacity() * sizeof(Slot); }
  // Heap bytes of the entries, the spellings' places and the derivations
  // (none of them when read in place), and of the records kept.
  std::size_t entry_heap_bytes() const;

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
  // The entries (and the spellings and derivations they name) to change,
  // copied first when they are read in place.
  void own_entries();
  void point_at_own_slots() { slot_view_ = slots_.data(), slot_count_ = slots_.size(); }
  void point_at_own_entries() { entry_view_ = entries_.data(), entry_count_ = entries_.size(); }
  const WordDerivation& derivation(std::uint32_t number) const { return derivation_view_[number]; }
  void grow_index(std::size_t entries);
  void rebuild_index();
  void size_made(std::size_t derivations);

  void clear();

  std::vector<WordMapEntry> entries_;  // the entries when owned
  const WordMapEntry* entry_view_ = nullptr;
  std::size_t entry_count_ = 0;
  std::vector<Slot> slots_;  // the index when owned
  // The index as lookups read it: slots_, or slots read in place.
  const Slot* slot_view_ = nullptr;
  std::size_t slot_count_ = 0;
  // A deque, so that records keep their addresses as it grows.
  std::deque<DictWordMetadata> records_;
  std::vector<const DictWordMetadata*> record_at_;  // by record number
  // Owned spellings by number, end to end in blocks that never move; a
  // longer one has its own.
  std::vector<Chars> spellings_;
  static constexpr std::size_t kSpellingBlock = 16384;
  std::vector<std::unique_ptr<char32_t[]>> spelling_blocks_;
  std::size_t block_left_ = 0;  // room in the last block, which is being filled
  std::size_t spelling_bytes_ = 0;
  // The packed spellings, when the entries place theirs there.
  const char32_t* packed_chars_ = nullptr;
  std::vector<WordDerivation> derivations_;  // when owned
  const WordDerivation* derivation_view_ = nullptr;
  std::size_t derivation_count_ = 0;
  // The record made for each derivation, once asked for.
  std::unique_ptr<std::atomic<const DictWordMetadata*>[]> made_;
  std::size_t made_room_ = 0;
  // Set by assign_entries: a record may then belong to many entries.
  bool records_shared_ = false;
  struct DerivedRecords;
  std::unique_ptr<DerivedRecords> derived_;
  // The derivations kept by number, for keep_derivation to give each pair one.
  std::map<std::pair<std::uint32_t, std::uint64_t>, std::uint32_t> pairs_;
  const DictWordMetadata* make_derived_record(std::uint32_t derivation) const;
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
