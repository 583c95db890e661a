// The 16 universal part-of-speech tags with fixed ordinals 0 to 15. The names
// are written exactly so in the tagger model, the dictionary annotations and
// the rule language. "No tag" is an absent std::optional<UPOS>.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace parsel {

enum class UPOS : std::uint8_t {
  ADJ,
  ADP,
  ADV,
  AUX,
  CCONJ,
  DET,
  INTJ,
  NOUN,
  NUM,
  PART,
  PRON,
  PROPN,
  PUNCT,
  SCONJ,
  SYM,
  VERB,
};

inline constexpr int kUposCount = 16;

// "ADJ" ... "VERB".
std::string_view upos_name(UPOS tag);
// The tag of an exact (case-sensitive) name, or none.
std::optional<UPOS> upos_from_name(std::string_view name);

}  // namespace parsel
