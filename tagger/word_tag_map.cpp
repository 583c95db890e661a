/*
 * Keeps a word-to-tag map in three arrays: the spellings end to end, entries that point into them,
 * and a hash index of entry numbers. An insertion probes the index, then appends to all three
 * arrays or changes a tag in place; a lookup probes the same way. Packing writes the arrays as
 * they stand, and reading checks them before pointing the map at the bytes. The hash is therefore
 * part of the packed format: if it changes, words in an index packed earlier are no longer found.
 */
#include "tagger/word_tag_map.h"

#include <cstddef>
#include <limits>
#include <stdexcept>

#include "common/string_hash.h"

namespace parsel {

namespace {

// FNV-1a over the bytes: the same in every build, so an index packed at
// build time finds its words in any process.
std::size_t hash_of(std::string_view word) {
  std::uint64_t h = kFnv1aBasis;
  for (char c : word) h = fnv1a_mix(h, static_cast<unsigned char>(c));
  // Folds high bits into the low ones, as the mask in slot_of keeps only the low bits.
  return static_cast<std::size_t>(h ^ (h >> 29));
}

// At most half of the slots in use, and a power of two.
std::size_t slots_for(std::size_t count) {
  // For 20 words, 16 and 32 are below 40, so the result is 64; 8 words still fit in 16.
  std::size_t slots = 16;
  while (slots < 2 * count) slots *= 2;
  return slots;
}

}  // namespace

WordTagMap::WordTagMap(std::initializer_list<std::pair<std::string_view, UPOS>> entries) {
  reserve(entries.size());
  for (const auto& [word, tag] : entries) insert_or_assign(word, tag);
}

void WordTagMap::reserve(std::size_t count) {
  entries_.change([&](std::vector<Entry>& e) { e.reserve(count); });
  if (slots_for(count) > slots_.size()) grow_index(slots_for(count));
}

// Linear probing from the hash's home slot. The table must not be empty, or the mask would wrap,
// and needs a free slot, or the search for an absent word would never end.
std::size_t WordTagMap::slot_of(std::string_view word, std::size_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const std::uint32_t held = slots_[at];
    if (held == kEmpty) return at;
    const Entry& e = entries_[held - 1];
    if (e.length == word.size() && spelling(e) == word) return at;
  }
}

// Builds the index afresh from entries_, since a new mask moves the home slots. Held words are
// distinct, so it looks for a free slot without comparing spellings.
void WordTagMap::grow_index(std::size_t slots) {
  slots_.change([&](std::vector<std::uint32_t>& table) {
    table.assign(slots, kEmpty);
    const std::size_t mask = slots - 1;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      std::size_t at = hash_of(spelling(entries_[i])) & mask;
      while (table[at] != kEmpty) at = (at + 1) & mask;
      table[at] = static_cast<std::uint32_t>(i + 1);
    }
  });
}

void WordTagMap::insert_or_assign(std::string_view word, UPOS tag) {
  // Must come before slot_of, because growing would make the found slot stale. With 8 words in 16
  // slots, the next insertion needs 18 and the table grows to 32.
  if (slots_.empty() || 2 * (entries_.size() + 1) > slots_.size()) grow_index(slots_for(entries_.size() + 1));
  const std::size_t at = slot_of(word, hash_of(word));
  if (slots_[at] != kEmpty) {
    entries_.change([&](std::vector<Entry>& e) { e[slots_[at] - 1].tag = tag; });
    return;
  }
  // Offsets and index values are 32-bit, and a slot stores the entry's index plus one.
  constexpr std::size_t kMost = std::numeric_limits<std::uint32_t>::max() - 1;
  if (spellings_.size() + word.size() > kMost || entries_.size() >= kMost)
    throw std::length_error("The tagger's lexicon is too large.");
  const auto offset = static_cast<std::uint32_t>(spellings_.size());
  entries_.change([&](std::vector<Entry>& e) { e.push_back({offset, static_cast<std::uint32_t>(word.size()), tag}); });
  spellings_.change([&](std::vector<char>& s) { s.insert(s.end(), word.begin(), word.end()); });
  // The entry is already appended, so the size is its index plus one, the form slots_ holds.
  slots_.change([&](std::vector<std::uint32_t>& table) { table[at] = static_cast<std::uint32_t>(entries_.size()); });
}

const UPOS* WordTagMap::find(std::string_view word) const {
  // A default-made map has no slots at all, which slot_of cannot probe.
  if (entries_.empty()) return nullptr;
  const std::uint32_t held = slots_[slot_of(word, hash_of(word))];
  return held == kEmpty ? nullptr : &entries_[held - 1].tag;
}

bool operator==(const WordTagMap& a, const WordTagMap& b) {
  // With equal sizes and no word held twice, finding each word of one map in the other is enough.
  if (a.size() != b.size()) return false;
  for (const WordTagMap::Entry& e : a.entries_) {
    const UPOS* tag = b.find(a.spelling(e));
    if (!tag || *tag != e.tag) return false;
  }
  return true;
}

// Entries are written field by field in the host's own layout of Entry.
static_assert(sizeof(UPOS) == 1);

void WordTagMap::pack(PackWriter& w) const {
  static_assert(sizeof(Entry) == 12 && offsetof(Entry, length) == 4 && offsetof(Entry, tag) == 8);
  w.u32(static_cast<std::uint32_t>(spellings_.size()));
  w.u32(static_cast<std::uint32_t>(entries_.size()));
  w.u32(static_cast<std::uint32_t>(slots_.size()));
  w.bytes(std::string_view(spellings_.data(), spellings_.size()));
  w.align(alignof(Entry));
  for (const Entry& e : entries_)
    w.u32(e.offset), w.u32(e.length), w.u8(static_cast<std::uint8_t>(e.tag)), w.u8(0), w.u16(0);
  w.align(alignof(std::uint32_t));
  for (std::uint32_t s : slots_) w.u32(s);
}

bool WordTagMap::read_in_place(PackReader& r) {
  *this = WordTagMap();
  const std::uint32_t spelling_bytes = r.u32(), entry_count = r.u32(), slot_count = r.u32();
  const char* spellings = r.array<char>(spelling_bytes);
  const Entry* entries = r.array<Entry>(entry_count);
  const std::uint32_t* slots = r.array<std::uint32_t>(slot_count);
  if (!r.ok()) return false;
  // A lookup stays inside the arrays only if the table is a power of two
  // long with an empty slot, names each entry once, and every entry lies in
  // the spellings.
  if (slot_count == 0 || (slot_count & (slot_count - 1)) != 0 || entry_count >= slot_count) return false;
  // The offset is tested first so that the subtraction cannot wrap. With 10 spelling bytes, offset
  // 8 and length 3, only 2 bytes remain and the entry is refused.
  for (std::uint32_t i = 0; i < entry_count; ++i)
    if (entries[i].offset > spelling_bytes || entries[i].length > spelling_bytes - entries[i].offset ||
        static_cast<std::uint8_t>(entries[i].tag) >= kUposCount)
      return false;
  // No entry may be named twice, so when the used slots number the same as the entries, each entry
  // is named exactly once.
  std::vector<bool> named(entry_count);
  std::uint32_t used = 0;
  for (std::uint32_t i = 0; i < slot_count; ++i) {
    if (slots[i] == kEmpty) continue;
    if (slots[i] > entry_count || named[slots[i] - 1]) return false;
    named[slots[i] - 1] = true;
    ++used;
  }
  if (used != entry_count) return false;
  // The map takes the arrays only after the last check, so a failure above leaves it empty.
  spellings_ = HeldArray<char>::in_place(spellings, spelling_bytes);
  entries_ = HeldArray<Entry>::in_place(entries, entry_count);
  slots_ = HeldArray<std::uint32_t>::in_place(slots, slot_count);
  return true;
}

}  // namespace parsel
