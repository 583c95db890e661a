/*
 * Remembers lint results per unit of text: it provides the hashing and seeds for keys, flattens a
 * unit's tokens into a comparable shape, and stores results with least-recently-used eviction. A
 * matching key alone is no hit, since `find` also compares the text and the shape in full.
 * `order_` runs from most to least recently used and `index_` holds iterators into it, so the two
 * must change together.
 */
#include "engine/linting/lint_group_cache.h"

#include <algorithm>
#include <cstring>
#include <random>

// The length goes in first, so trailing zero bytes cannot be confused with the zero padding of the
// last word. Bytes are packed lowest first, which gives the same words on every byte order.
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
  static thread_local std::mt19937_64 engine{[] {
    std::random_device device;
    return (uint64_t(device()) << 32) ^ device();
  }()};
  return engine();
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
        // The added 1 keeps a tag of value 0 distinct from having no tag.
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
    // Offsets are relative to the unit, so the same unit further down a document has the same
    // shape.
    shape.push_back(t.span.start - unit_start);
    shape.push_back(t.span.end - unit_start);
  }
}

const CachedUnit* UnitCache::find(const UnitCacheKey& key, Chars text, const std::vector<uint64_t>& shape) {
  const auto it = index_.find(key);
  if (it == index_.end()) return nullptr;
  const CachedUnit& unit = it->second->second;
  if (unit.text.size() != text.size() || !std::equal(text.begin(), text.end(), unit.text.begin())) return nullptr;
  if (unit.shape != shape) return nullptr;
  // Splicing moves the node without invalidating the iterator kept in `index_`.
  order_.splice(order_.begin(), order_, it->second);
  return &unit;
}

void UnitCache::insert(const UnitCacheKey& key, CachedUnit value) {
  if (capacity_ == 0) return;
  if (const auto it = index_.find(key); it != index_.end()) {
    it->second->second = std::move(value);
    order_.splice(order_.begin(), order_, it->second);
    return;
  }
  if (index_.size() >= capacity_) {
    // Must come before pop_back, because the key is read from the node about to go.
    index_.erase(order_.back().first);
    order_.pop_back();
  }
  order_.emplace_front(key, std::move(value));
  index_.emplace(key, order_.begin());
}
