// Words to their rows of the chunker's word table: the words side by side in
// one buffer and an open-addressed index of their entries. The chunker's
// 13,000 words take some 0.4 MiB so, against 0.9 in a map of a node each.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace parsel {

class WordRows {
 public:
  // Adds the word, or gives the word already there this row.
  void insert_or_assign(std::string_view word, std::uint32_t row);
  std::optional<std::uint32_t> find(std::string_view word) const;
  // The word's row; throws std::out_of_range when it is absent.
  std::uint32_t at(std::string_view word) const;
  std::size_t size() const { return entries_.size(); }
  // The largest row of any word (0 when empty).
  std::uint32_t largest_row() const;
  // Gives back what the buffers hold beyond their words.
  void shrink_to_fit();

 private:
  struct Entry {
    std::uint32_t offset, length, row;
  };
  static constexpr std::uint32_t kEmpty = UINT32_MAX;
  std::string_view word_of(const Entry& e) const { return std::string_view(text_).substr(e.offset, e.length); }
  // The index slot holding the word, or the empty one where it would go.
  std::size_t slot_of(std::string_view word) const;
  void grow_index();

  std::string text_;
  std::vector<Entry> entries_;
  std::vector<std::uint32_t> index_;  // entry numbers; kEmpty marks a free slot
};

}  // namespace parsel
