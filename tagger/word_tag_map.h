// The tagger's lexicon: lower-cased words with their tag, ~175,000 of them.
// The spellings sit in one buffer and an open-addressed index holds their
// places, so loading the lexicon is a few large blocks instead of a node and
// often a string for every word, and it holds about a third of the memory.
// A lexicon read from the packed model reads those three arrays in place
// from the embedded bytes and holds none of them in the heap.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/packed_bytes.h"
#include "engine/base/upos.h"

namespace parsel {

class WordTagMap {
 public:
  WordTagMap() = default;
  WordTagMap(std::initializer_list<std::pair<std::string_view, UPOS>> entries);

  // Room for `count` words without growing the index.
  void reserve(std::size_t count);
  // A word already held takes the new tag.
  void insert_or_assign(std::string_view word, UPOS tag);
  // The word's tag, or nullptr.
  const UPOS* find(std::string_view word) const;

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  // Every word and its tag, in the order they were first added.
  template <class Visit>
  void for_each(Visit&& visit) const {
    for (const Entry& e : entries_) visit(spelling(e), e.tag);
  }

  // The same words with the same tags, whatever the order they were added in.
  friend bool operator==(const WordTagMap& a, const WordTagMap& b);

  // The lexicon as arrays a reader takes in place: the same words in the
  // same order give the same bytes.
  void pack(PackWriter& w) const;
  // Reads what pack wrote, in place: the bytes must outlive the map. False
  // (the map left empty) when they are cut short or their index would send
  // a lookup outside them.
  bool read_in_place(PackReader& r);
  // Whether the arrays are read in place; heap bytes they take otherwise.
  bool in_place() const { return slots_.in_place(); }
  std::size_t heap_bytes() const { return spellings_.heap_bytes() + entries_.heap_bytes() + slots_.heap_bytes(); }

 private:
  struct Entry {
    std::uint32_t offset;
    std::uint32_t length;
    UPOS tag;
  };
  static constexpr std::uint32_t kEmpty = 0;

  std::string_view spelling(const Entry& e) const { return std::string_view(spellings_.data() + e.offset, e.length); }
  // The slot that holds `word`, or the empty slot where it would go.
  std::size_t slot_of(std::string_view word, std::size_t hash) const;
  void grow_index(std::size_t slots);

  HeldArray<char> spellings_;
  HeldArray<Entry> entries_;
  // 1 + the entry's index, or kEmpty; a power of two long, at most half full.
  HeldArray<std::uint32_t> slots_;
};

}  // namespace parsel
