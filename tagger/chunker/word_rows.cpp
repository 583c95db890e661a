/*
 * Maps words to row numbers through a hash index that holds entry numbers, while the words
 * themselves lie end to end in one buffer. Lookups and insertions share one linear probe, which
 * relies on the index being a power of two in size and never full. Insertion keeps both true by
 * growing the index before it probes.
 */
#include "tagger/chunker/word_rows.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace parsel {

std::size_t WordRows::slot_of(std::string_view word) const {
  const std::size_t mask = index_.size() - 1;
  std::size_t slot = std::hash<std::string_view>{}(word)&mask;
  while (index_[slot] != kEmpty && word_of(entries_[index_[slot]]) != word) slot = (slot + 1) & mask;
  return slot;
}

void WordRows::grow_index() {
  // At most half full.
  index_.assign(std::max<std::size_t>(16, index_.size() * 2), kEmpty);
  // Slots depend on the index size, so every entry is placed anew. Entry numbers stay as they
  // were.
  for (std::uint32_t e = 0; e < entries_.size(); ++e) index_[slot_of(word_of(entries_[e]))] = e;
}

void WordRows::insert_or_assign(std::string_view word, std::uint32_t row) {
  // Eight words fill 16 slots halfway; with eight stored, (8 + 1) * 2 = 18 exceeds 16 and the
  // index doubles to 32. This must precede the probe, since growing moves slots and an empty index
  // has none.
  if ((entries_.size() + 1) * 2 > index_.size()) grow_index();
  const std::size_t slot = slot_of(word);
  if (index_[slot] != kEmpty) {
    entries_[index_[slot]].row = row;
    return;
  }
  if (text_.size() + word.size() > UINT32_MAX || entries_.size() + 1 >= kEmpty)
    throw std::length_error("too many words for the chunker's table");
  entries_.push_back(Entry{static_cast<std::uint32_t>(text_.size()), static_cast<std::uint32_t>(word.size()), row});
  text_.append(word);
  index_[slot] = static_cast<std::uint32_t>(entries_.size() - 1);
}

std::optional<std::uint32_t> WordRows::find(std::string_view word) const {
  if (index_.empty()) return std::nullopt;
  const std::uint32_t e = index_[slot_of(word)];
  if (e == kEmpty) return std::nullopt;
  return entries_[e].row;
}

std::uint32_t WordRows::at(std::string_view word) const {
  if (const auto row = find(word)) return *row;
  throw std::out_of_range("no such word in the chunker's table");
}

std::uint32_t WordRows::largest_row() const {
  std::uint32_t largest = 0;
  for (const Entry& e : entries_) largest = std::max(largest, e.row);
  return largest;
}

void WordRows::shrink_to_fit() {
  text_.shrink_to_fit();
  entries_.shrink_to_fit();
}

}  // namespace parsel
