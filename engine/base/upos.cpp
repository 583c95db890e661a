/*
 * Maps tags to names and back through one table indexed by the tag's ordinal, so the table must
 * keep the order of the enum.
 */
#include "engine/base/upos.h"

namespace parsel {

namespace {
constexpr std::string_view kNames[kUposCount] = {"ADJ", "ADP",  "ADV",  "AUX",   "CCONJ", "DET",   "INTJ", "NOUN",
                                                 "NUM", "PART", "PRON", "PROPN", "PUNCT", "SCONJ", "SYM",  "VERB"};
}

std::string_view upos_name(UPOS tag) {
  auto i = static_cast<unsigned>(tag);
  // An ordinal outside the table gives an empty name.
  return i < kUposCount ? kNames[i] : std::string_view();
}

std::optional<UPOS> upos_from_name(std::string_view name) {
  for (int i = 0; i < kUposCount; ++i)
    if (kNames[i] == name) return static_cast<UPOS>(i);
  return std::nullopt;
}

}  // namespace parsel
