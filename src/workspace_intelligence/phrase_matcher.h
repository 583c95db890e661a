#pragma once
// One multi-pattern matcher (Aho-Corasick over bytes) for every entity
// phrase of a scan: a line is passed through it once, whatever the number of
// phrases, and every occurrence of every phrase is reported, overlapping
// ones included.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mq::intelligence {

class PhraseMatcher {
 public:
  // Fails (with a sentence) for an empty pattern or when the automaton
  // would outgrow its bound.
  static PhraseMatcher build(const std::vector<std::string>& patterns, std::string& error, bool& ok);

  struct Hit {
    std::uint32_t pattern;
    std::size_t start;  // byte offsets in the searched text
    std::size_t end;
  };
  // Every occurrence, by end position; at one end the longer first.
  void find_all(std::string_view text, std::vector<Hit>& hits) const;
  // Whether any pattern occurs in the ASCII-lower-cased bytes of `text`
  // (bytes from 0x80 on are taken as they are).
  bool any_in_ascii_folded(std::string_view text) const;

 private:
  std::uint16_t classes_ = 0;
  std::uint16_t class_of_[256] = {};
  std::vector<std::uint32_t> next_;        // state * classes_ + class
  std::vector<std::int32_t> output_;       // pattern ending at the state, or -1
  std::vector<std::int32_t> output_link_;  // nearest proper suffix state with an output, or -1
  std::vector<std::uint32_t> lengths_;     // pattern byte lengths
};

}  // namespace mq::intelligence
