#include "engine/linting/kit/old_register.h"

#include <algorithm>

#include "engine/document/document.h"
#include "engine/lexing/char_class.h"
#include "engine/expr/steps.h"

namespace parsel {

// An old verb ending on a word the dictionary knows only as a verb, if at
// all: "giveth", "thirsteth", "knowest" (not "teeth", "interest").
bool old_verb_ending(Chars w, const Dictionary& dictionary) {
  if (w.size() < 5) return false;
  const auto ends_with = [&](std::u32string_view end) {
    return std::equal(end.begin(), end.end(), w.end() - end.size(),
                      [](char32_t a, char32_t b) { return ascii_lower(a) == b; });
  };
  if (!ends_with(U"eth") && !ends_with(U"est")) return false;
  const DictWordMetadata* self = dictionary.word_metadata(w);
  if (self && (!self->verb || self->noun || self->adjective || self->adverb)) return false;
  const auto verb_stem = [&](size_t cut) {
    if (w.size() < cut + 2) return false;
    const DictWordMetadata* data = dictionary.word_metadata(w.subspan(0, w.size() - cut));
    return data && data->verb;
  };
  // "sitteth": the stem's last consonant doubled.
  return verb_stem(3) || verb_stem(2) || (ascii_lower(w[w.size() - 4]) == ascii_lower(w[w.size() - 5]) && verb_stem(4));
}

bool old_register_paragraph(Chars source, size_t at, const Dictionary& dictionary) {
  static const WordList markers{"thee",  "thou", "thy",  "thine",   "ye",      "thyself",  "hath",
                                "doth",  "hast", "dost", "saith",   "shalt",   "didst",    "canst",
                                "hadst", "wast", "wert", "couldst", "wouldst", "shouldst", "mayst"};
  const auto paragraph_break = [&](size_t i) {
    // a line feed, spaces, and another line feed
    if (source[i] != U'\n') return false;
    for (size_t j = i + 1; j < source.size(); ++j) {
      if (source[j] == U'\n') return true;
      if (source[j] != U' ' && source[j] != U'\t' && source[j] != U'\r') return false;
    }
    return false;
  };
  struct Seen {
    const char32_t* data = nullptr;
    size_t size = 0, start = 0, end = 0;
    uint64_t generation = 0;
    bool old = false;
  };
  thread_local Seen seen;
  // No source made since the answer was kept: the same address and length
  // are still the same text, so a later match in the same paragraph costs
  // nothing however long the paragraph is.
  const uint64_t generation = source_generation();
  if (seen.data == source.data() && seen.size == source.size() && seen.generation == generation && at >= seen.start &&
      at <= seen.end && seen.data != nullptr)
    return seen.old;
  size_t start = std::min(at, source.size());
  while (start > 0 && !paragraph_break(start - 1)) --start;
  size_t end = std::min(at, source.size());
  while (end < source.size() && !paragraph_break(end)) ++end;
  bool old = false;
  for (size_t i = start; i < end && !old;) {
    if (!is_alphabetic(source[i])) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < end && is_alphabetic(source[j])) ++j;
    const Chars word = source.subspan(i, j - i);
    old = markers.has_folded(word) || old_verb_ending(word, dictionary);
    i = j;
  }
  seen = {source.data(), source.size(), start, end, generation, old};
  return old;
}

}  // namespace parsel
