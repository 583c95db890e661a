#include "tagger/word_tag_map.h"

#include <functional>
#include <limits>
#include <stdexcept>

namespace parsel {

namespace {

std::size_t hash_of(std::string_view word) { return std::hash<std::string_view>{}(word); }

// At most half of the slots in use, and a power of two.
std::size_t slots_for(std::size_t count) {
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
  entries_.reserve(count);
  if (slots_for(count) > slots_.size()) grow_index(slots_for(count));
}

std::size_t WordTagMap::slot_of(std::string_view word, std::size_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const std::uint32_t held = slots_[at];
    if (held == kEmpty) return at;
    const Entry& e = entries_[held - 1];
    if (e.length == word.size() && spelling(e) == word) return at;
  }
}

void WordTagMap::grow_index(std::size_t slots) {
  slots_.assign(slots, kEmpty);
  const std::size_t mask = slots - 1;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    std::size_t at = hash_of(spelling(entries_[i])) & mask;
    while (slots_[at] != kEmpty) at = (at + 1) & mask;
    slots_[at] = static_cast<std::uint32_t>(i + 1);
  }
}

void WordTagMap::insert_or_assign(std::string_view word, UPOS tag) {
  if (slots_.empty() || 2 * (entries_.size() + 1) > slots_.size()) grow_index(slots_for(entries_.size() + 1));
  const std::size_t at = slot_of(word, hash_of(word));
  if (slots_[at] != kEmpty) {
    entries_[slots_[at] - 1].tag = tag;
    return;
  }
  constexpr std::size_t kMost = std::numeric_limits<std::uint32_t>::max() - 1;
  if (spellings_.size() + word.size() > kMost || entries_.size() >= kMost)
    throw std::length_error("The tagger's lexicon is too large.");
  entries_.push_back({static_cast<std::uint32_t>(spellings_.size()), static_cast<std::uint32_t>(word.size()), tag});
  spellings_.append(word);
  slots_[at] = static_cast<std::uint32_t>(entries_.size());
}

const UPOS* WordTagMap::find(std::string_view word) const {
  if (entries_.empty()) return nullptr;
  const std::uint32_t held = slots_[slot_of(word, hash_of(word))];
  return held == kEmpty ? nullptr : &entries_[held - 1].tag;
}

bool operator==(const WordTagMap& a, const WordTagMap& b) {
  if (a.size() != b.size()) return false;
  for (const WordTagMap::Entry& e : a.entries_) {
    const UPOS* tag = b.find(a.spelling(e));
    if (!tag || *tag != e.tag) return false;
  }
  return true;
}

}  // namespace parsel
