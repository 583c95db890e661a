#include "engine/lint_group/lint_group_cache.h"

#include <algorithm>
#include <cstring>
#include <random>

namespace parsel {

void KeyedHasher::write_bytes(std::string_view bytes) {
  write_u64(bytes.size());
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    uint64_t v = 0;
    for (size_t k = 0; k < 8; ++k) v |= uint64_t(static_cast<unsigned char>(bytes[i + k])) << (8 * k);
    write_u64(v);
  }
  uint64_t v = 0;
  for (size_t k = 0; i + k < bytes.size(); ++k) v |= uint64_t(static_cast<unsigned char>(bytes[i + k])) << (8 * k);
  write_u64(v);
}

uint64_t lint_cache_random_seed() {
  // Drawn from the system's source each time: a generator kept per thread
  // would be set up in every thread the program starts.
  std::random_device device;
  return (uint64_t(device()) << 32) ^ device();
}

uint64_t lint_cache_process_seed() {
  static const uint64_t seed = lint_cache_random_seed();
  return seed;
}

void unit_shape_append(Tokens tokens, uint64_t unit_start, size_t first_index, std::vector<uint64_t>& shape) {
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    uint64_t head = static_cast<uint64_t>(t.kind.tag());
    uint64_t payload = 0;
    if (const WordMetadataBox* word = t.kind.word_payload()) {
      if (*word) {
        head |= 1u << 8;
        if ((*word)->pos_tag) head |= (static_cast<uint64_t>(*(*word)->pos_tag) + 1) << 16;
        if ((*word)->np_member) head |= (*(*word)->np_member ? 2ull : 1ull) << 32;
      }
    } else if (const Punctuation* p = t.kind.punctuation()) {
      head |= static_cast<uint64_t>(p->kind) << 8 | static_cast<uint64_t>(p->currency) << 16;
      if (p->kind == PunctuationKind::Quote && p->quote.twin) {
        head |= 1ull << 32;
        payload = *p->quote.twin - (first_index + i);  // wraps for a twin before it; equal offsets stay equal
      }
    } else if (const Number* n = t.kind.number()) {
      uint64_t bits = 0;
      std::memcpy(&bits, &n->value, sizeof bits);
      payload = bits;
      head |= (n->suffix ? static_cast<uint64_t>(*n->suffix) + 1 : 0) << 8 | static_cast<uint64_t>(n->radix) << 16 |
              n->precision << 32;
    } else {
      payload = t.kind.count();
    }
    shape.push_back(head);
    shape.push_back(payload);
    // The span in one word when it is short, as nearly every span is; a
    // marker word then the two ends otherwise.
    const uint64_t start = t.span.start - unit_start, length = t.span.end - t.span.start;
    if (start < (1ull << 32) && length < (1ull << 31)) {
      shape.push_back(start | (length << 32));
    } else {
      shape.push_back(UINT64_MAX);
      shape.push_back(start);
      shape.push_back(length);
    }
  }
}

UnitCache::UnitCache(size_t capacity) : capacity_(std::min<size_t>(capacity, kNone - 1)) {}

size_t UnitCache::home(const UnitCacheKey& key) const {
  const uint64_t h = key.content ^ (key.config * 0x9E3779B97F4A7C15ull);
  return static_cast<size_t>(h ^ (h >> 29)) & (index_.size() - 1);
}

size_t UnitCache::probe(const UnitCacheKey& key) const {
  const size_t mask = index_.size() - 1;
  size_t slot = home(key);
  while (index_[slot].entry != kNone && !(index_[slot].key == key)) slot = (slot + 1) & mask;
  return slot;
}

void UnitCache::erase_slot(size_t slot) {
  // Backward-shift deletion keeps every remaining key reachable from its home.
  const size_t mask = index_.size() - 1;
  size_t hole = slot, next = slot;
  while (true) {
    index_[hole] = Slot{};
    while (true) {
      next = (next + 1) & mask;
      if (index_[next].entry == kNone) return;
      const size_t h = home(index_[next].key);
      const bool stays = hole <= next ? (hole < h && h <= next) : (hole < h || h <= next);
      if (!stays) break;
    }
    index_[hole] = index_[next];
    hole = next;
  }
}

void UnitCache::grow_index() {
  // At most half full; the last size is the one a full cache needs.
  index_.assign(index_.size() * 2, Slot{});
  for (uint32_t e = 0; e < entries_.size(); ++e) index_[probe(entries_[e].key)] = Slot{entries_[e].key, e};
}

void UnitCache::unlink(uint32_t e) {
  Entry& entry = entries_[e];
  if (entry.newer != kNone)
    entries_[entry.newer].older = entry.older;
  else
    newest_ = entry.older;
  if (entry.older != kNone)
    entries_[entry.older].newer = entry.newer;
  else
    oldest_ = entry.newer;
  entry.newer = entry.older = kNone;
}

void UnitCache::push_newest(uint32_t e) {
  Entry& entry = entries_[e];
  entry.newer = kNone;
  entry.older = newest_;
  if (newest_ != kNone) entries_[newest_].newer = e;
  newest_ = e;
  if (oldest_ == kNone) oldest_ = e;
}

const CachedUnit* UnitCache::find(const UnitCacheKey& key, Chars text, const std::vector<uint64_t>& shape) {
  if (index_.empty()) return nullptr;
  const uint32_t e = index_[probe(key)].entry;
  if (e == kNone) return nullptr;
  const CachedUnit& unit = entries_[e].value;
  if (unit.text.size() != text.size() || !std::equal(text.begin(), text.end(), unit.text.begin())) return nullptr;
  if (unit.shape != shape) return nullptr;
  unlink(e);
  push_newest(e);
  return &unit;
}

void UnitCache::insert(const UnitCacheKey& key, CachedUnit value) {
  if (capacity_ == 0) return;
  insert_empty(key) = std::move(value);
}

CachedUnit& UnitCache::insert_empty(const UnitCacheKey& key) {
  if (capacity_ == 0) {
    // Nothing is kept: the caller fills a scratch entry.
    discarded_ = CachedUnit{};
    return discarded_;
  }
  // Both grow with the entries, up to the capacity's: a group nested in
  // another, or one that never checks a unit of this kind, holds nothing, and
  // the app's checks of the visible lines fill a few dozen entries of the
  // thousand (15 caches held 2.2 MiB sized for all of them).
  if (index_.empty()) index_.assign(8, Slot{});
  size_t slot = probe(key);
  if (index_[slot].entry == kNone && size_ < capacity_ && (size_ + 1) * 2 > index_.size()) {
    grow_index();
    slot = probe(key);
  }
  uint32_t e = 0;
  if (index_[slot].entry != kNone) {
    e = index_[slot].entry;
    unlink(e);
  } else if (size_ < capacity_) {
    e = static_cast<uint32_t>(entries_.size());
    entries_.push_back(Entry{key, CachedUnit{}, kNone, kNone});
    ++size_;
    index_[slot] = Slot{key, e};
  } else {
    e = oldest_;
    erase_slot(probe(entries_[e].key));
    unlink(e);
    entries_[e].key = key;
    index_[probe(key)] = Slot{key, e};
  }
  push_newest(e);
  CachedUnit& value = entries_[e].value;
  value.text.clear();
  value.lints.clear();
  value.shape.clear();
  return value;
}

}  // namespace parsel
