#include "engine/spell/mutable_dictionary.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace parsel {

struct MutableDictionary::DerivedRecords {
  struct Pair {
    const DictWordMetadata* shared;
    std::uint64_t from;
    bool operator==(const Pair&) const = default;
  };
  struct PairHash {
    std::size_t operator()(const Pair& p) const {
      return std::hash<const void*>()(p.shared) ^ static_cast<std::size_t>(p.from * 0x9E3779B97F4A7C15ull);
    }
  };
  std::mutex mutex;
  std::deque<DictWordMetadata> records;  // a deque, so that records keep their addresses
  std::unordered_map<Pair, const DictWordMetadata*, PairHash> by_pair;
};

MutableDictionary::MutableDictionary() = default;
// Moved by hand: the source must not keep a view of the index it gave away.
MutableDictionary::MutableDictionary(MutableDictionary&& o) noexcept
    : entries_(std::move(o.entries_)),
      slots_(std::move(o.slots_)),
      slot_view_(std::exchange(o.slot_view_, nullptr)),
      slot_count_(std::exchange(o.slot_count_, 0)),
      records_(std::move(o.records_)),
      spelling_blocks_(std::move(o.spelling_blocks_)),
      block_left_(std::exchange(o.block_left_, 0)),
      spelling_bytes_(std::exchange(o.spelling_bytes_, 0)),
      records_shared_(std::exchange(o.records_shared_, false)),
      derived_(std::move(o.derived_)) {}

MutableDictionary& MutableDictionary::operator=(MutableDictionary&& o) noexcept {
  if (this != &o) {
    entries_ = std::move(o.entries_);
    slots_ = std::move(o.slots_);
    slot_view_ = std::exchange(o.slot_view_, nullptr);
    slot_count_ = std::exchange(o.slot_count_, 0);
    records_ = std::move(o.records_);
    spelling_blocks_ = std::move(o.spelling_blocks_);
    block_left_ = std::exchange(o.block_left_, 0);
    spelling_bytes_ = std::exchange(o.spelling_bytes_, 0);
    records_shared_ = std::exchange(o.records_shared_, false);
    derived_ = std::move(o.derived_);
  }
  return *this;
}
MutableDictionary::~MutableDictionary() = default;

namespace {
// Spreads the bits so that nearby identities do not cluster.
inline std::uint64_t mix(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  return h;
}
// The identity's top bits, beside its entry in a slot: a probe reads the
// entry's own identity only when these match.
inline std::uint32_t tag_of(WordId id) { return static_cast<std::uint32_t>(id.hash >> 32); }
}  // namespace

std::size_t MutableDictionary::probe(WordId id) const {
  const Slot* slots = slot_view_;
  std::size_t mask = slot_count_ - 1;
  std::size_t i = static_cast<std::size_t>(mix(id.hash)) & mask;
  const std::uint32_t tag = tag_of(id);
  while (slots[i].entry != 0 && (slots[i].tag != tag || entries_[slots[i].entry - 1].id != id)) i = (i + 1) & mask;
  return i;
}

std::vector<MutableDictionary::Slot>& MutableDictionary::own_slots() {
  if (slots_.empty() && slot_count_ != 0) {
    slots_.assign(slot_view_, slot_view_ + slot_count_);
    point_at_own_slots();
  }
  return slots_;
}

void MutableDictionary::grow_index(std::size_t entries) {
  std::size_t want = 16;
  while (want < entries * 2) want *= 2;
  if (want <= slot_count_) return;
  slots_.assign(want, Slot{});
  point_at_own_slots();
  for (std::uint32_t i = 0; i < entries_.size(); ++i) slots_[probe(entries_[i].id)] = {tag_of(entries_[i].id), i + 1};
}

void MutableDictionary::rebuild_index() {
  std::vector<Slot>& slots = own_slots();
  std::fill(slots.begin(), slots.end(), Slot{});
  for (std::uint32_t i = 0; i < entries_.size(); ++i) slots[probe(entries_[i].id)] = {tag_of(entries_[i].id), i + 1};
}

void MutableDictionary::reserve(std::size_t n) {
  if (n <= entries_.capacity()) return;
  n = std::max(n, entries_.capacity() * 2);  // grow geometrically: callers reserve per entry
  entries_.reserve(n);
  grow_index(n);
}

namespace {
// The entry's record pointer, which make_derived_record may replace while
// other threads read it.
std::atomic_ref<const DictWordMetadata*> record_slot(const WordMapEntry& entry) {
  return std::atomic_ref<const DictWordMetadata*>(const_cast<const DictWordMetadata*&>(entry.record));
}
}  // namespace

const DictWordMetadata& MutableDictionary::record_of(const WordMapEntry& entry) const {
  if (!entry.derived_from) return *entry.record;
  return *record_slot(entry).load(std::memory_order_acquire);
}

const DictWordMetadata* MutableDictionary::metadata_of(const WordMapEntry& entry) const {
  const DictWordMetadata& record = record_of(entry);
  // A shared record never holds a derivation, so one that does is the entry's own.
  return !entry.derived_from || record.derived_from ? &record : make_derived_record(entry);
}

const DictWordMetadata* MutableDictionary::make_derived_record(const WordMapEntry& entry) const {
  std::lock_guard lock(derived_->mutex);
  const DictWordMetadata* shared = record_slot(entry).load(std::memory_order_relaxed);
  if (shared->derived_from) return shared;  // another thread made it meanwhile
  auto [at, added] = derived_->by_pair.try_emplace(DerivedRecords::Pair{shared, entry.derived_from}, nullptr);
  if (added) {
    DictWordMetadata own = *shared;
    own.derived_from = WordId{entry.derived_from};
    at->second = &derived_->records.emplace_back(std::move(own));
  }
  record_slot(entry).store(at->second, std::memory_order_release);
  return at->second;
}

std::size_t MutableDictionary::record_count() const {
  if (!derived_) return records_.size();
  std::lock_guard lock(derived_->mutex);
  return records_.size() + derived_->records.size();
}

const WordMapEntry* MutableDictionary::find(WordId id) const {
  if (slot_count_ == 0) return nullptr;
  const Slot& s = slot_view_[probe(id)];
  return s.entry ? &entries_[s.entry - 1] : nullptr;
}

WordMapEntry* MutableDictionary::find(WordId id) {
  if (slot_count_ == 0) return nullptr;
  const Slot& s = slot_view_[probe(id)];
  return s.entry ? &entries_[s.entry - 1] : nullptr;
}

void MutableDictionary::insert(DictWordMetadata metadata, CharString spelling) {
  const WordId id = word_id_of_chars(spelling.view());
  insert(std::move(metadata), std::move(spelling), id);
}

const DictWordMetadata* MutableDictionary::keep_record(DictWordMetadata metadata) {
  return &records_.emplace_back(std::move(metadata));
}

StoredSpelling MutableDictionary::keep_spelling(Chars spelling) {
  char32_t* at;
  if (spelling.size() > kSpellingBlock) {
    // A block of its own, before the one being filled.
    auto block = std::make_unique<char32_t[]>(spelling.size());
    at = block.get();
    spelling_blocks_.insert(spelling_blocks_.end() - (block_left_ > 0 && !spelling_blocks_.empty()), std::move(block));
    spelling_bytes_ += spelling.size() * sizeof(char32_t);
  } else {
    if (spelling.size() > block_left_ || spelling_blocks_.empty()) {
      spelling_blocks_.push_back(std::make_unique<char32_t[]>(kSpellingBlock));
      block_left_ = kSpellingBlock;
      spelling_bytes_ += kSpellingBlock * sizeof(char32_t);
    }
    at = spelling_blocks_.back().get() + (kSpellingBlock - block_left_);
    block_left_ -= spelling.size();
  }
  std::copy(spelling.begin(), spelling.end(), at);
  return StoredSpelling{Chars(at, spelling.size())};
}

DictWordMetadata& MutableDictionary::metadata_for_update(WordMapEntry& entry) {
  if (records_shared_ || !entry.record) {
    DictWordMetadata whole = entry.record ? record_of(entry) : DictWordMetadata{};
    if (entry.derived_from) whole.derived_from = WordId{entry.derived_from};
    entry.record = keep_record(std::move(whole));
    entry.derived_from = 0;
  }
  // The record is this map's own and, unshared, this entry's alone.
  return const_cast<DictWordMetadata&>(*entry.record);
}

void MutableDictionary::insert(DictWordMetadata metadata, CharString spelling, WordId id) {
  if (slot_count_ < (entries_.size() + 1) * 2)
    grow_index(std::max<std::size_t>(entries_.size() + 1, entries_.size() * 2));
  Slot& s = own_slots()[probe(id)];
  if (s.entry) {
    WordMapEntry& e = entries_[s.entry - 1];
    metadata_for_update(e) = std::move(metadata);
    if (!e.spelling.equals(spelling.view())) e.spelling = keep_spelling(spelling.view());
    return;
  }
  entries_.push_back(WordMapEntry{keep_record(std::move(metadata)), keep_spelling(spelling.view()), id, 0});
  s = {tag_of(id), static_cast<std::uint32_t>(entries_.size())};
}

void MutableDictionary::clear() {
  entries_.clear();
  slots_.clear();
  slot_view_ = nullptr;
  slot_count_ = 0;
  records_.clear();
  derived_.reset();
  spelling_blocks_.clear();
  block_left_ = 0;
  spelling_bytes_ = 0;
}

std::vector<MutableDictionary::Slot> MutableDictionary::index_slots(const std::vector<WordMapEntry>& entries) {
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

bool MutableDictionary::assign_entries_in_place(std::vector<WordMapEntry> entries, const Slot* slots,
                                                std::size_t slot_count) {
  // Lookups stay inside the table only if it is a power of two long with
  // an empty slot, and find each entry only if it names each once.
  const auto fits = [&] {
    if (slot_count == 0 || (slot_count & (slot_count - 1)) != 0 || entries.size() >= slot_count) return false;
    std::vector<bool> named(entries.size());
    std::size_t used = 0;
    for (std::size_t i = 0; i < slot_count; ++i) {
      const Slot& s = slots[i];
      if (s.entry == 0) continue;
      if (s.entry > entries.size() || named[s.entry - 1] || s.tag != tag_of(entries[s.entry - 1].id)) return false;
      named[s.entry - 1] = true;
      ++used;
    }
    return used == entries.size();
  };
  if (!fits()) {
    clear();
    return false;
  }
  entries_ = std::move(entries);
  slots_.clear();
  slot_view_ = slots;
  slot_count_ = slot_count;
  records_shared_ = true;
  derived_ = std::make_unique<DerivedRecords>();
  return true;
}

bool MutableDictionary::assign_entries(std::vector<WordMapEntry> entries) {
  entries_.clear();
  slots_.clear();
  slot_view_ = nullptr;
  slot_count_ = 0;
  grow_index(entries.size());  // with no entries yet, this only sizes the table
  entries_ = std::move(entries);
  records_shared_ = true;
  derived_ = std::make_unique<DerivedRecords>();
  for (std::uint32_t i = 0; i < entries_.size(); ++i) {
    Slot& s = slots_[probe(entries_[i].id)];
    if (s.entry) {
      clear();
      return false;
    }
    s = {tag_of(entries_[i].id), i + 1};
  }
  return true;
}

void MutableDictionary::sort_by_spelling() {
  // Each entry's first three characters (21 bits each, none is 0) ordered
  // as a number decide most comparisons without reading the spelling; the
  // entry's index breaks ties, so equal spellings keep their order.
  struct Key {
    std::uint64_t prefix;
    std::uint32_t index;
  };
  std::vector<Key> keys(entries_.size());
  for (std::uint32_t i = 0; i < keys.size(); ++i) {
    const Chars s = entries_[i].spelling.view();
    std::uint64_t prefix = 0;
    for (std::size_t k = 0; k < 3; ++k) prefix = (prefix << 21) | (k < s.size() ? s[k] : 0);
    keys[i] = {prefix, i};
  }
  std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    const Chars x = entries_[a.index].spelling.view(), y = entries_[b.index].spelling.view();
    if (chars_less(x, y)) return true;
    if (chars_less(y, x)) return false;
    return a.index < b.index;
  });
  std::vector<std::uint32_t> order(keys.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = keys[i].index;
  // Apply the permutation in place, cycle by cycle, so the entries are
  // moved once and no second copy of the map is ever allocated.
  for (std::uint32_t start = 0; start < order.size(); ++start) {
    if (order[start] == start) continue;
    WordMapEntry held = std::move(entries_[start]);
    std::uint32_t at = start;
    while (order[at] != start) {
      std::uint32_t from = order[at];
      entries_[at] = std::move(entries_[from]);
      order[at] = at;
      at = from;
    }
    entries_[at] = std::move(held);
    order[at] = at;
  }
  rebuild_index();
}

bool MutableDictionary::contains_word_str(std::string_view word) const {
  return contains_word(CharString(word).view());
}

bool MutableDictionary::contains_exact_word(Chars word) const {
  std::vector<char32_t> normalized;
  if (chars_need_normalizing(word)) {
    normalized = normalize_chars_copy(word);
    word = normalized;
  }
  const WordMapEntry* e = find(word_id_of_chars(word));
  return e && e->spelling.equals(word);
}

bool MutableDictionary::contains_exact_word_str(std::string_view word) const {
  return contains_exact_word(CharString(word).view());
}

const DictWordMetadata* MutableDictionary::word_metadata(Chars word) const {
  const WordMapEntry* e = find(word_id_of_chars(word));
  return e ? metadata_of(*e) : nullptr;
}

const DictWordMetadata* MutableDictionary::word_metadata_str(std::string_view word) const {
  return word_metadata(CharString(word).view());
}

std::vector<Chars> MutableDictionary::words_with_prefix(Chars prefix) const {
  std::vector<Chars> out;
  for (const WordMapEntry& e : entries_) {
    Chars s = e.spelling.view();
    if (s.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), s.begin())) out.push_back(s);
  }
  return out;
}

std::vector<Chars> MutableDictionary::words_that_are_prefixes_of(Chars word) const {
  std::vector<Chars> out;
  for (const WordMapEntry& e : entries_) {
    Chars s = e.spelling.view();
    if (s.size() <= word.size() && std::equal(s.begin(), s.end(), word.begin())) out.push_back(s);
  }
  return out;
}

}  // namespace parsel
