/*
 * Stores words as a flat array of entries, found through a hash table whose slots hold entry
 * numbers. Lookups go through view pointers, which lead either to the map's own vectors or to
 * bytes read in place; code that changes something first copies what is in place and points the
 * views at the copy. Bulk loading keeps records, spellings and derivations first, then assigns the
 * entries that name them by number. Records for derived words are made lazily under a mutex, so
 * metadata lookups may run side by side, but changes to the map take no such lock.
 */
#include "engine/spell/mutable_dictionary.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace parsel {

// Held through a pointer because a mutex cannot be moved, while the map can. The mutex guards the
// deque; finished records are reached through made_ without it.
struct MutableDictionary::DerivedRecords {
  std::mutex mutex;
  std::deque<DictWordMetadata> records;  // a deque, so that records keep their addresses
};

MutableDictionary::MutableDictionary() = default;
// The members' default initializers have already made this an empty map, so the assignment has
// nothing old to release.
MutableDictionary::MutableDictionary(MutableDictionary&& o) noexcept { *this = std::move(o); }

// Moved by hand: the source must not keep views of what it gave away (a
// moved vector keeps its buffer, so the views stay right in the target).
MutableDictionary& MutableDictionary::operator=(MutableDictionary&& o) noexcept {
  if (this != &o) {
    entries_ = std::move(o.entries_);
    entry_view_ = std::exchange(o.entry_view_, nullptr);
    entry_count_ = std::exchange(o.entry_count_, 0);
    slots_ = std::move(o.slots_);
    slot_view_ = std::exchange(o.slot_view_, nullptr);
    slot_count_ = std::exchange(o.slot_count_, 0);
    // Moving the deque keeps its elements where they are, so the pointers in record_at_ stay
    // right. The same holds for the character blocks that spellings_ views.
    records_ = std::move(o.records_);
    record_at_ = std::move(o.record_at_);
    spellings_ = std::move(o.spellings_);
    spelling_blocks_ = std::move(o.spelling_blocks_);
    block_left_ = std::exchange(o.block_left_, 0);
    spelling_bytes_ = std::exchange(o.spelling_bytes_, 0);
    packed_chars_ = std::exchange(o.packed_chars_, nullptr);
    derivations_ = std::move(o.derivations_);
    derivation_view_ = std::exchange(o.derivation_view_, nullptr);
    derivation_count_ = std::exchange(o.derivation_count_, 0);
    made_ = std::move(o.made_);
    made_room_ = std::exchange(o.made_room_, 0);
    records_shared_ = std::exchange(o.records_shared_, false);
    derived_ = std::move(o.derived_);
    pairs_ = std::move(o.pairs_);
  }
  return *this;
}
MutableDictionary::~MutableDictionary() = default;

namespace {
// Spreads the bits so that nearby identities do not cluster.
inline std::uint64_t mix(std::uint64_t h) {
  // The table index comes from the low bits, so the high half is folded into them both before and
  // after the multiplication.
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  return h;
}
// The identity's top bits, beside its entry in a slot: a probe reads the
// entry's own identity only when these match.
inline std::uint32_t tag_of(WordId id) { return static_cast<std::uint32_t>(id.hash >> 32); }
}  // namespace

// Returns the slot that names `id`, or else the empty slot where it would go, which is how
// inserting code uses it. The table must have a power-of-two length and at least one empty slot,
// or the loop for an unknown identity would not end.
std::size_t MutableDictionary::probe(WordId id) const {
  const Slot* slots = slot_view_;
  // The mask also wraps the walk: with 16 slots, the one after 15 is (15 + 1) & 15 = 0. A length
  // of 0 would give a mask of all ones, so callers rule it out beforehand.
  std::size_t mask = slot_count_ - 1;
  std::size_t i = static_cast<std::size_t>(mix(id.hash)) & mask;
  const std::uint32_t tag = tag_of(id);
  while (slots[i].entry != 0 && (slots[i].tag != tag || entry_view_[slots[i].entry - 1].id != id)) i = (i + 1) & mask;
  return i;
}

// An empty vector beside a nonzero count is the sign of an index read in place. The copy keeps
// each slot's position, so a probe gives the same number before and after.
std::vector<MutableDictionary::Slot>& MutableDictionary::own_slots() {
  if (slots_.empty() && slot_count_ != 0) {
    slots_.assign(slot_view_, slot_view_ + slot_count_);
    point_at_own_slots();
  }
  return slots_;
}

// Each part is copied only if still in place, so repeated calls cost little. Pointers to entries
// obtained earlier from the in-place bytes do not follow the copy and will not see later changes.
void MutableDictionary::own_entries() {
  if (entries_.empty() && entry_count_ != 0) {
    entries_.assign(entry_view_, entry_view_ + entry_count_);
    point_at_own_entries();
  }
  if (packed_chars_) {
    // Each spelling gets a number of its own, its place in the packed bytes.
    spellings_.reserve(spellings_.size() + entries_.size());
    // Only views are stored: the characters themselves remain in the packed bytes, which must go
    // on outliving the map even after this copy.
    for (WordMapEntry& e : entries_) {
      spellings_.push_back(spelling_of(e).view());
      e.spelling = static_cast<std::uint32_t>(spellings_.size() - 1);
    }
    // Cleared only after the loop, because spelling_of decodes an entry's packed place just as
    // long as this pointer is set.
    packed_chars_ = nullptr;
  }
  if (derivations_.empty() && derivation_count_ != 0) {
    derivations_.assign(derivation_view_, derivation_view_ + derivation_count_);
    derivation_view_ = derivations_.data();
  }
}

// Sizes the table to the first power of two, from 16 up, that is at least twice `entries`: for 20
// entries, 16 and 32 are too small and 64 is taken. Being at most half full guarantees the empty
// slot probe relies on. The table never shrinks here.
void MutableDictionary::grow_index(std::size_t entries) {
  std::size_t want = 16;
  while (want < entries * 2) want *= 2;
  if (want <= slot_count_) return;
  slots_.assign(want, Slot{});
  // Must precede the loop, as probe searches through slot_view_ and would otherwise walk the old
  // table.
  point_at_own_slots();
  for (std::uint32_t i = 0; i < entry_count_; ++i)
    slots_[probe(entry_view_[i].id)] = {tag_of(entry_view_[i].id), i + 1};
}

// For when entries have changed places but not number: the table keeps its length and is filled
// anew.
void MutableDictionary::rebuild_index() {
  std::vector<Slot>& slots = own_slots();
  std::fill(slots.begin(), slots.end(), Slot{});
  for (std::uint32_t i = 0; i < entry_count_; ++i) slots[probe(entry_view_[i].id)] = {tag_of(entry_view_[i].id), i + 1};
}

// Taking ownership comes first so that the capacity compared is that of a vector holding the
// entries. With a capacity of 100, asking for 101 reserves 200.
void MutableDictionary::reserve(std::size_t n) {
  own_entries();
  if (n <= entries_.capacity()) return;
  n = std::max(n, entries_.capacity() * 2);  // grow geometrically: callers reserve per entry
  entries_.reserve(n);
  // Reserving may have moved the buffer, and grow_index reads the identities through the view.
  point_at_own_entries();
  grow_index(n);
}

const DictWordMetadata& MutableDictionary::record_of(const WordMapEntry& entry) const {
  // A record number of 0x80000005 means derivation 5, which in turn names the shared record.
  if (!(entry.record & WordMapEntry::kDerived)) return *record_at_[entry.record];
  return *record_at_[derivation(entry.record & ~WordMapEntry::kDerived).record];
}

// The slow path of metadata_of, entered when no finished record was seen. Several threads may
// arrive for one derivation, so the pointer is checked again under the lock, and the first
// thread's record serves them all.
const DictWordMetadata* MutableDictionary::make_derived_record(std::uint32_t number) const {
  std::lock_guard lock(derived_->mutex);
  if (const DictWordMetadata* made = made_[number].load(std::memory_order_relaxed)) return made;  // made meanwhile
  const WordDerivation& d = derivation(number);
  DictWordMetadata own = *record_at_[d.record];
  own.derived_from = WordId{d.from};
  const DictWordMetadata* made = &derived_->records.emplace_back(std::move(own));
  // Pairs with the acquire load in metadata_of: a thread that sees the pointer without locking
  // also sees the record filled in. The store must therefore come after the copy is complete.
  made_[number].store(made, std::memory_order_release);
  return made;
}

// Ensures a place in made_ for each derivation number, since metadata_of indexes it unchecked.
// Atomics can be neither copied nor moved, so growing means a new array loaded value by value.
// With room for 4, asking for 5 gives 8, the new places null for "not made yet".
void MutableDictionary::size_made(std::size_t derivations) {
  if (!derived_) derived_ = std::make_unique<DerivedRecords>();
  if (derivations <= made_room_) return;
  // Only a map being changed grows this, never one that lookups read.
  const std::size_t room = std::max<std::size_t>(derivations, made_room_ * 2);
  auto grown = std::make_unique<std::atomic<const DictWordMetadata*>[]>(room);
  for (std::size_t i = 0; i < room; ++i)
    grown[i].store(i < made_room_ ? made_[i].load(std::memory_order_relaxed) : nullptr, std::memory_order_relaxed);
  made_ = std::move(grown);
  made_room_ = room;
}

// Locks because a concurrent metadata_of may be appending a record. Without derived_ no such
// record can exist.
std::size_t MutableDictionary::record_count() const {
  if (!derived_) return records_.size();
  std::lock_guard lock(derived_->mutex);
  return records_.size() + derived_->records.size();
}

// Counts capacities, not sizes, as spare room is allocated too. The slots and the character blocks
// are left out; they have counters of their own.
std::size_t MutableDictionary::entry_heap_bytes() const {
  return entries_.capacity() * sizeof(WordMapEntry) + spellings_.capacity() * sizeof(Chars) +
         derivations_.capacity() * sizeof(WordDerivation) + made_room_ * sizeof(made_[0]) +
         record_at_.capacity() * sizeof(record_at_[0]) + record_count() * sizeof(DictWordMetadata);
}

const WordMapEntry* MutableDictionary::find(WordId id) const {
  if (slot_count_ == 0) return nullptr;
  const Slot& s = slot_view_[probe(id)];
  return s.entry ? &entry_view_[s.entry - 1] : nullptr;
}

// Looks the word up before copying anything, so a miss leaves in-place entries where they are. The
// slot reference survives own_entries, which does not touch the index. A later insert may move the
// entry returned.
WordMapEntry* MutableDictionary::find(WordId id) {
  if (slot_count_ == 0) return nullptr;
  const Slot& s = slot_view_[probe(id)];
  if (!s.entry) return nullptr;
  own_entries();
  return &entries_[s.entry - 1];
}

void MutableDictionary::insert(DictWordMetadata metadata, CharString spelling) {
  // Computed before the call, since the spelling is moved away in it.
  const WordId id = word_id_of_chars(spelling.view());
  insert(std::move(metadata), std::move(spelling), id);
}

// The number is the position in record_at_. It has to stay below 0x80000000, as the top bit of an
// entry's record marks a derivation.
std::uint32_t MutableDictionary::keep_record(DictWordMetadata metadata) {
  record_at_.push_back(&records_.emplace_back(std::move(metadata)));
  return static_cast<std::uint32_t>(record_at_.size() - 1);
}

std::uint32_t MutableDictionary::keep_derivation(std::uint32_t record, WordId from) {
  own_entries();
  // The next free number is offered for the pair; if the pair is already known, nothing is added
  // and its earlier number comes back. A new derivation 5 is returned as 0x80000005.
  const auto [at, added] =
      pairs_.try_emplace(std::pair(record, from.hash), static_cast<std::uint32_t>(derivations_.size()));
  if (added) {
    derivations_.push_back(WordDerivation{from.hash, record, 0});
    // push_back may have moved the vector, so the view is set again, and made_ gets its room
    // before an entry can name the new number.
    derivation_view_ = derivations_.data();
    derivation_count_ = derivations_.size();
    size_made(derivation_count_);
  }
  return at->second | WordMapEntry::kDerived;
}

// Copies the characters, so the caller's buffer need not last. Equal spellings are not merged:
// each call gives a new number.
std::uint32_t MutableDictionary::keep_spelling(Chars spelling) {
  char32_t* at;
  if (spelling.size() > kSpellingBlock) {
    // A block of its own, before the one being filled.
    auto block = std::make_unique<char32_t[]>(spelling.size());
    at = block.get();
    // While the last block has room it must stay last, because short spellings are placed through
    // back(). The large block then goes just before it, and otherwise at the end.
    spelling_blocks_.insert(spelling_blocks_.end() - (block_left_ > 0 && !spelling_blocks_.empty()), std::move(block));
    spelling_bytes_ += spelling.size() * sizeof(char32_t);
  } else {
    // A spelling is never split: with room for 3 characters left, one of 5 starts a new block and
    // the 3 stay unused.
    if (spelling.size() > block_left_ || spelling_blocks_.empty()) {
      spelling_blocks_.push_back(std::make_unique<char32_t[]>(kSpellingBlock));
      block_left_ = kSpellingBlock;
      spelling_bytes_ += kSpellingBlock * sizeof(char32_t);
    }
    // The used part is the block's length less its room: after a first word of 5 characters, 16379
    // are left and the next begins at offset 5.
    at = spelling_blocks_.back().get() + (kSpellingBlock - block_left_);
    block_left_ -= spelling.size();
  }
  std::copy(spelling.begin(), spelling.end(), at);
  spellings_.push_back(Chars(at, spelling.size()));
  return static_cast<std::uint32_t>(spellings_.size() - 1);
}

// While records are shared, each call gives the entry a new record, so a reference from an earlier
// call no longer leads to the entry's metadata.
DictWordMetadata& MutableDictionary::metadata_for_update(WordMapEntry& entry) {
  own_entries();
  if (records_shared_ || (entry.record & WordMapEntry::kDerived)) {
    // Made here whole, not through metadata_of, which would keep a record
    // for the derivation as well.
    DictWordMetadata whole = record_of(entry);
    // record_of gives the shared record without the word derived from, so it is filled in here,
    // while entry.record still names the derivation.
    if (entry.record & WordMapEntry::kDerived)
      whole.derived_from = WordId{derivation(entry.record & ~WordMapEntry::kDerived).from};
    entry.record = keep_record(std::move(whole));
  }
  // The record is this map's own and, unshared, this entry's alone.
  return const_cast<DictWordMetadata&>(*record_at_[entry.record]);
}

// `id` must be the identity of `spelling`; it is not recomputed.
void MutableDictionary::insert(DictWordMetadata metadata, CharString spelling, WordId id) {
  own_entries();
  // Keeps two slots per entry, counting the one to come: with 8 entries in 16 slots, 16 < 18
  // holds, and the table grows for 16 entries to 32 slots.
  if (slot_count_ < (entry_count_ + 1) * 2) grow_index(std::max<std::size_t>(entry_count_ + 1, entry_count_ * 2));
  // Taken after any growth, which would replace the table. Nothing below touches the slots, so the
  // reference holds until it is filled.
  Slot& s = own_slots()[probe(id)];
  if (s.entry) {
    WordMapEntry& e = entries_[s.entry - 1];
    metadata_for_update(e) = std::move(metadata);
    // The identity can match while the stored characters differ, so they are compared, and new
    // storage is used only for a real change.
    if (!spelling_of(e).equals(spelling.view())) e.spelling = keep_spelling(spelling.view());
    return;
  }
  const std::uint32_t record = keep_record(std::move(metadata));
  entries_.push_back(WordMapEntry{id, record, keep_spelling(spelling.view())});
  point_at_own_entries();
  // The size after push_back is the new entry's index plus one, the form slots use so that 0 can
  // mean empty.
  s = {tag_of(id), static_cast<std::uint32_t>(entries_.size())};
}

// Drops the kept records, spellings and derivations too, so after a failed assignment the numbers
// handed out earlier name nothing.
void MutableDictionary::clear() { *this = MutableDictionary(); }

// Borrows an empty map only to size the table by the same rule. It cannot use probe, which reads
// identities through a map's entry view, so it looks just for an empty slot and takes the
// identities to be distinct.
std::vector<MutableDictionary::Slot> MutableDictionary::index_slots(std::span<const WordMapEntry> entries) {
  MutableDictionary sized;
  sized.grow_index(entries.size());
  std::vector<Slot> slots = std::move(sized.slots_);
  const std::size_t mask = slots.size() - 1;
  for (std::uint32_t i = 0; i < entries.size(); ++i) {
    std::size_t at = static_cast<std::size_t>(mix(entries[i].id.hash)) & mask;
    while (slots[at].entry != 0) at = (at + 1) & mask;
    slots[at] = {tag_of(entries[i].id), i + 1};
  }
  return slots;
}

namespace {
// Lookups stay inside the table only if it is a power of two long with an
// empty slot, and find each entry only if it names each once.
bool slots_fit(std::span<const WordMapEntry> entries, const MutableDictionary::Slot* slots, std::size_t slot_count) {
  // A power of two shares no bit with its predecessor: 16 & 15 is 0, but 12 & 11 is 8. More slots
  // than entries, each named once, leaves at least one empty.
  if (slot_count == 0 || (slot_count & (slot_count - 1)) != 0 || entries.size() >= slot_count) return false;
  std::vector<bool> named(entries.size());
  std::size_t used = 0;
  for (std::size_t i = 0; i < slot_count; ++i) {
    const MutableDictionary::Slot& s = slots[i];
    if (s.entry == 0) continue;
    // The range test must come first, as the other two index by the entry number.
    if (s.entry > entries.size() || named[s.entry - 1] || s.tag != tag_of(entries[s.entry - 1].id)) return false;
    named[s.entry - 1] = true;
    ++used;
  }
  // No entry was named twice, so equal counts mean that none was left out.
  return used == entries.size();
}
}  // namespace

bool MutableDictionary::assign_entries_in_place(std::vector<WordMapEntry> entries, const Slot* slots,
                                                std::size_t slot_count) {
  // Checked before `entries` is moved from and before the views change, so lookups never see a
  // table that failed.
  if (!slots_fit(entries, slots, slot_count)) {
    clear();
    return false;
  }
  entries_ = std::move(entries);
  point_at_own_entries();
  // An empty slots_ is what marks the index as read in place; own_slots would not copy it
  // otherwise.
  slots_.clear();
  slot_view_ = slots;
  slot_count_ = slot_count;
  records_shared_ = true;
  size_made(derivation_count_);
  return true;
}

// The records must be kept before this call, since numbers are checked against record_at_.
// Everything is verified before any view is set.
bool MutableDictionary::assign_packed(const PackedParts& parts) {
  const auto named_right = [&] {
    for (const WordDerivation& d : parts.derivations)
      if (d.record >= record_at_.size()) return false;
    for (const WordMapEntry& e : parts.entries) {
      const std::uint32_t number = e.record & ~WordMapEntry::kDerived;
      if (number >= ((e.record & WordMapEntry::kDerived) ? parts.derivations.size() : record_at_.size())) return false;
      // A spelling of 0x03000005 starts at character 5 and is 3 long, so at least 8 characters are
      // needed.
      if ((e.spelling & 0xFFFFFFu) + (e.spelling >> 24) > parts.chars.size()) return false;
    }
    return true;
  };
  // The map must hold no entries, spellings or derivations of its own: packed_chars_ changes how
  // spelling_of reads every entry, and the derivation view is replaced whole.
  if (!entries_.empty() || !spellings_.empty() || !derivations_.empty() || !named_right() ||
      !slots_fit(parts.entries, parts.slots.data(), parts.slots.size())) {
    clear();
    return false;
  }
  entry_view_ = parts.entries.data();
  entry_count_ = parts.entries.size();
  packed_chars_ = parts.chars.data();
  derivation_view_ = parts.derivations.data();
  derivation_count_ = parts.derivations.size();
  slots_.clear();
  slot_view_ = parts.slots.data();
  slot_count_ = parts.slots.size();
  records_shared_ = true;
  size_made(derivation_count_);
  return true;
}

bool MutableDictionary::assign_entries(std::vector<WordMapEntry> entries) {
  // Also leaves packed mode, so that the new entries' spelling numbers are looked up in
  // spellings_.
  own_entries();
  entries_.clear();
  point_at_own_entries();
  slots_.clear();
  slot_view_ = nullptr;
  // A count of 0 keeps grow_index from returning early, so the table starts out empty whatever its
  // former length.
  slot_count_ = 0;
  grow_index(entries.size());  // with no entries yet, this only sizes the table
  entries_ = std::move(entries);
  point_at_own_entries();
  records_shared_ = true;
  size_made(derivation_count_);
  for (std::uint32_t i = 0; i < entries_.size(); ++i) {
    Slot& s = slots_[probe(entries_[i].id)];
    // probe stops at a filled slot only for an equal identity, so this is a duplicate. It works
    // because the view already points at the new entries.
    if (s.entry) {
      clear();
      return false;
    }
    s = {tag_of(entries_[i].id), i + 1};
  }
  return true;
}

void MutableDictionary::sort_by_spelling() {
  own_entries();
  // Each entry's first three characters (21 bits each, none is 0) ordered
  // as a number decide most comparisons without reading the spelling; the
  // entry's index breaks ties, so equal spellings keep their order.
  struct Key {
    std::uint64_t prefix;
    std::uint32_t index;
  };
  std::vector<Key> keys(entries_.size());
  for (std::uint32_t i = 0; i < keys.size(); ++i) {
    const Chars s = spelling_of(entries_[i]).view();
    std::uint64_t prefix = 0;
    // Missing characters count as 0, below any real one, so "a" sorts before "ab" just as in
    // chars_less. Keys equal in all three, as for "cars" and "cart", go on to the full comparison.
    for (std::size_t k = 0; k < 3; ++k) prefix = (prefix << 21) | (k < s.size() ? s[k] : 0);
    keys[i] = {prefix, i};
  }
  std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    const Chars x = spelling_of(entries_[a.index]).view(), y = spelling_of(entries_[b.index]).view();
    if (chars_less(x, y)) return true;
    if (chars_less(y, x)) return false;
    return a.index < b.index;
  });
  std::vector<std::uint32_t> order(keys.size());
  // order[i] is the old index of the entry that belongs at i.
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = keys[i].index;
  // Apply the permutation in place, cycle by cycle, so the entries are
  // moved once and no second copy of the map is ever allocated.
  for (std::uint32_t start = 0; start < order.size(); ++start) {
    if (order[start] == start) continue;
    // With order {2, 0, 1}, entry 0 is held, 2 moves to place 0, 1 to place 2, and the held one to
    // place 1. Setting order[at] to `at` marks a place as done, so later starts skip it.
    const WordMapEntry held = entries_[start];
    std::uint32_t at = start;
    while (order[at] != start) {
      const std::uint32_t from = order[at];
      entries_[at] = entries_[from];
      order[at] = at;
      at = from;
    }
    entries_[at] = held;
    order[at] = at;
  }
  // The slots still hold the old positions, so lookups would reach wrong entries until this is
  // done.
  rebuild_index();
}

bool MutableDictionary::contains_word_str(std::string_view word) const {
  // The temporary CharString lives until the full expression ends, so its view holds throughout
  // the lookup.
  return contains_word(CharString(word).view());
}

// `normalized` is declared outside the branch because `word` may view it until the final
// comparison.
bool MutableDictionary::contains_exact_word(Chars word) const {
  std::vector<char32_t> normalized;
  if (chars_need_normalizing(word)) {
    normalized = normalize_chars_copy(word);
    word = normalized;
  }
  const WordMapEntry* e = find(word_id_of_chars(word));
  // A matching identity is not enough here: the stored characters must be the same as well.
  return e && spelling_of(*e).equals(word);
}

bool MutableDictionary::contains_exact_word_str(std::string_view word) const {
  return contains_exact_word(CharString(word).view());
}

// The record belongs to the map. For a derived word, this lookup may be the one that makes it.
const DictWordMetadata* MutableDictionary::word_metadata(Chars word) const {
  const WordMapEntry* e = find(word_id_of_chars(word));
  return e ? metadata_of(*e) : nullptr;
}

const DictWordMetadata* MutableDictionary::word_metadata_str(std::string_view word) const {
  return word_metadata(CharString(word).view());
}

// Scans all entries, as the index serves whole identities only, and returns them in the map's
// order. An empty prefix matches every word. The results view the stored characters and are not
// copies.
std::vector<Chars> MutableDictionary::words_with_prefix(Chars prefix) const {
  std::vector<Chars> out;
  for (const WordMapEntry& e : entries()) {
    Chars s = spelling_of(e).view();
    // The length test guards std::equal, which reads as many characters from the entry as the
    // prefix has.
    if (s.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), s.begin())) out.push_back(s);
  }
  return out;
}

std::vector<Chars> MutableDictionary::words_that_are_prefixes_of(Chars word) const {
  std::vector<Chars> out;
  for (const WordMapEntry& e : entries()) {
    Chars s = spelling_of(e).view();
    // Here the entry must be the shorter or equal one, so `word` itself is returned too if it is
    // stored in the same letter case.
    if (s.size() <= word.size() && std::equal(s.begin(), s.end(), word.begin())) out.push_back(s);
  }
  return out;
}

}  // namespace parsel
