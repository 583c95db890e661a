/*
 * Expands one constant word list into two sets, each held in a function-local static, so the first
 * call builds it and later calls return the same object.
 */
#include "engine/linting/kit/modal_verbs.h"

#include <string>

namespace parsel {

namespace {
WordSet build(bool with_nt) {
  WordSet set = WordSet::from_range(modal_verb_words());
  for (std::string_view w : modal_verb_words()) {
    // The suffix is appended mechanically: "could" gives "couldn't" but "can" gives "cann't", so
    // "can't", "shan't" and "won't" have to stand in the base list.
    set.add(std::string(w) + "n't");
    if (with_nt) set.add(std::string(w) + "nt");
  }
  set.add("cannot");
  return set;
}
}  // namespace

std::span<const std::string_view> modal_verb_words() {
  static constexpr std::string_view kWords[] = {"can",    "can't",  "could", "may",   "might", "must",  "shall",
                                                "shan't", "should", "will",  "won't", "would", "ought", "dare"};
  return kWords;
}

const WordSet& modal_verb_set() {
  static const WordSet set = build(false);
  return set;
}

const WordSet& modal_verb_set_with_nt_forms() {
  static const WordSet set = build(true);
  return set;
}

}  // namespace parsel
