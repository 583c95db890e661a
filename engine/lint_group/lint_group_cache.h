// The rule group's result caches: a keyed 64-bit hasher and an LRU map of
// fixed capacity from (unit text hash, configuration hash) to the unit's
// findings, spans relative to the unit start.
//
// An entry keeps the unit's characters and the shape of its tokens too: a hit
// is only a hit when both are the same, so two units that share a hash never
// share findings, and neither do two equal texts whose tokens differ (a word
// tagged differently in another sentence, text inside code).
#pragma once

#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/chars.h"
#include "engine/expr_linter/lint.h"
#include "engine/text/span.h"

namespace parsel {

// Seeded with a per-group and a per-process value; hashes never leave the process.
class KeyedHasher {
 public:
  KeyedHasher(uint64_t group_seed, uint64_t process_seed) : k0_(group_seed), k1_(process_seed), h_(group_seed) {}
  void write_u64(uint64_t v) { h_ = mix(h_ ^ v ^ k0_, k1_ ^ 0x9E3779B97F4A7C15ull); }
  void write_chars(Chars chars) {
    size_t i = 0;
    for (; i + 1 < chars.size(); i += 2) write_u64(uint64_t(chars[i]) | (uint64_t(chars[i + 1]) << 32));
    if (i < chars.size()) write_u64(uint64_t(chars[i]) | (uint64_t(0xFFFFFFFFu) << 32));
  }
  void write_bytes(std::string_view bytes);
  uint64_t finish() const { return mix(h_ ^ k1_, k0_ ^ 0xC2B2AE3D27D4EB4Full); }

 private:
  static uint64_t mix(uint64_t a, uint64_t b) {
    const __uint128_t r = static_cast<__uint128_t>(a) * b;
    return static_cast<uint64_t>(r) ^ static_cast<uint64_t>(r >> 64);
  }
  uint64_t k0_, k1_, h_;
};

// Drawn once per process.
uint64_t lint_cache_process_seed();
// A fresh random value (per group).
uint64_t lint_cache_random_seed();

struct UnitCacheKey {
  uint64_t content = 0;
  uint64_t config = 0;
  friend bool operator==(const UnitCacheKey&, const UnitCacheKey&) = default;
};

// Findings of one unit; only rules that found something have an entry.
struct CachedUnit {
  std::vector<char32_t> text;
  std::vector<std::pair<std::string, std::vector<Lint>>> lints;
  std::vector<uint64_t> shape;  // `unit_shape_append` of the unit's tokens
};

// The caches keep spans relative to their unit. Moving a lint into a unit
// drops it (counted in `dropped`) when its span is reversed or reaches
// outside the unit; moving it back out drops it when its span is reversed or
// the sum overflows. Lints are copied from an lvalue list, moved from an
// rvalue one.
enum class LintShift : uint8_t { IntoUnit, OutOfUnit };

inline std::optional<Span> shifted_span(Span span, Span unit, LintShift shift) {
  if (span.start > span.end) return std::nullopt;
  if (shift == LintShift::IntoUnit) {
    if (span.start < unit.start || span.end > unit.end) return std::nullopt;
    return Span{span.start - unit.start, span.end - unit.start};
  }
  Span out;
  if (__builtin_add_overflow(span.start, unit.start, &out.start) ||
      __builtin_add_overflow(span.end, unit.start, &out.end))
    return std::nullopt;
  return out;
}

template <class Lints>
void append_shifted_lints(std::vector<Lint>& out, Lints&& lints, Span unit, LintShift shift, uint64_t& dropped) {
  for (auto& lint : lints) {
    const std::optional<Span> span = shifted_span(lint.span, unit, shift);
    if (!span) {
      ++dropped;
      continue;
    }
    if constexpr (std::is_lvalue_reference_v<Lints>) {
      out.push_back(lint);
    } else {
      out.push_back(std::move(lint));
    }
    out.back().span = *span;
  }
}

// Appends what a rule can see of each token besides its characters: kind and
// payload (a word's presence in the dictionary, tag and noun-phrase flag; a
// quote's twin relative to the first token), span relative to `unit_start`.
// A word's dictionary record follows from its characters, which the text
// already holds.
void unit_shape_append(Tokens tokens, uint64_t unit_start, size_t first_index, std::vector<uint64_t>& shape);

// A flat table: the entries sit in one array linked in recency order, and an
// open-addressed index (linear probing) finds them, so lookups and evictions
// allocate nothing of their own.
class UnitCache {
 public:
  explicit UnitCache(size_t capacity);
  // The entry when its key, text and shape match; refreshes it.
  const CachedUnit* find(const UnitCacheKey& key, Chars text, const std::vector<uint64_t>& shape = {});
  // Inserts or replaces; evicts the least recently used entry when full.
  void insert(const UnitCacheKey& key, CachedUnit value);
  // The same, handing back the key's entry emptied for the caller to fill
  // (valid until the next insert): a replaced or evicted entry keeps its
  // buffers, so once the cache is full a new entry allocates nothing for its
  // text and shape.
  CachedUnit& insert_empty(const UnitCacheKey& key);
  size_t size() const { return size_; }
  size_t capacity() const { return capacity_; }
  // The bytes its table and index hold, the entries' own buffers aside.
  size_t table_bytes() const { return entries_.capacity() * sizeof(Entry) + index_.capacity() * sizeof(Slot); }

 private:
  static constexpr uint32_t kNone = UINT32_MAX;
  struct Entry {
    UnitCacheKey key;
    CachedUnit value;
    uint32_t newer = kNone;
    uint32_t older = kNone;
  };
  size_t home(const UnitCacheKey& key) const;
  // The index slot holding the key, or the empty slot where it would go.
  size_t probe(const UnitCacheKey& key) const;
  void erase_slot(size_t slot);
  void grow_index();
  void unlink(uint32_t e);
  void push_newest(uint32_t e);

  size_t capacity_;
  std::vector<Entry> entries_;  // at most capacity_
  struct Slot {
    UnitCacheKey key;        // a copy, so probing never touches the entries
    uint32_t entry = kNone;  // kNone marks an empty slot
  };
  std::vector<Slot> index_;
  uint32_t newest_ = kNone;
  uint32_t oldest_ = kNone;
  size_t size_ = 0;
  CachedUnit discarded_;
};

}  // namespace parsel
