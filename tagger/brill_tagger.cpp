#include "tagger/brill_tagger.h"

#include "engine/once_value.h"
#include "engine/utf8.h"
#include "tagger/embedded_models.h"

namespace parsel {

std::optional<UPOS> dictionary_tag_of(const FreqDict& lexicon, std::string_view word) {
  if (lexicon.mapping.empty()) return std::nullopt;
  auto it = lexicon.mapping.find(lowercase_word(word));
  if (it == lexicon.mapping.end()) return std::nullopt;
  return it->second;
}

TagVector dictionary_tags_for_sentence(const FreqDict& lexicon, const std::vector<std::string>& words) {
  TagVector tags;
  tags.reserve(words.size());
  for (const std::string& w : words) tags.push_back(dictionary_tag_of(lexicon, w));
  return tags;
}

namespace {

unsigned char fold_ascii(unsigned char ch) {
  return (ch >= 'A' && ch <= 'Z') ? static_cast<unsigned char>(ch + 32) : ch;
}

// The position i + r, or none when it falls before the start (or overflows).
std::optional<std::size_t> offset_position(std::size_t i, std::int64_t r) {
  if (r < 0) {
    std::uint64_t magnitude = static_cast<std::uint64_t>(-(r + 1)) + 1;
    if (i < magnitude) return std::nullopt;
    return i - magnitude;
  }
  std::uint64_t forward = static_cast<std::uint64_t>(r);
  if (forward > SIZE_MAX - i) return std::nullopt;
  return i + forward;
}

bool tag_is(const TagVector& tags, std::size_t t, UPOS tag) { return t < tags.size() && tags[t] && *tags[t] == tag; }

}  // namespace

bool word_prefix_agrees(std::string_view text, std::string_view word) {
  // Equal scalar values have equal UTF-8 bytes, so the comparison walks both
  // texts one character at a time without decoding.
  std::size_t i = 0, j = 0;
  while (i < text.size() && j < word.size()) {
    std::size_t li = utf8_lead_length(static_cast<unsigned char>(text[i]));
    std::size_t lj = utf8_lead_length(static_cast<unsigned char>(word[j]));
    if (li != lj || i + li > text.size() || j + lj > word.size()) return false;
    if (li == 1) {
      if (fold_ascii(static_cast<unsigned char>(text[i])) != fold_ascii(static_cast<unsigned char>(word[j])))
        return false;
    } else if (text.compare(i, li, word, j, lj) != 0) {
      return false;
    }
    i += li;
    j += lj;
  }
  return true;
}

bool criteria_holds_at(const PatchCriteria& c, const std::vector<std::string>& words, const TagVector& tags,
                       const std::vector<bool>& np, std::size_t index) {
  switch (c.kind) {
    case CriteriaKind::WordIsTaggedWith: {
      auto t = offset_position(index, c.relative);
      return t && tag_is(tags, *t, c.is_tagged);
    }
    case CriteriaKind::AnyWordIsTaggedWith: {
      auto t = offset_position(index, c.relative);
      if (!t) return false;
      std::size_t lo = std::min(index, *t), hi = std::max(index, *t);
      for (std::size_t p = lo; p < hi && p < tags.size(); ++p) {
        if (tag_is(tags, p, c.is_tagged)) return true;
      }
      return false;
    }
    case CriteriaKind::SandwichTaggedWith:
      return index >= 1 && index + 1 < tags.size() && tag_is(tags, index - 1, c.prev_word_tagged) &&
             tag_is(tags, index + 1, c.post_word_tagged);
    case CriteriaKind::WordIs: {
      auto t = offset_position(index, c.relative);
      return t && *t < words.size() && word_prefix_agrees(words[*t], c.word);
    }
    case CriteriaKind::NounPhraseAt: {
      auto t = offset_position(index, c.relative);
      return t && *t < np.size() && np[*t] == c.is_np;
    }
    case CriteriaKind::Combined:
      return criteria_holds_at(*c.a, words, tags, np, index) && criteria_holds_at(*c.b, words, tags, np, index);
  }
  return false;
}

TagVector brill_tag_sentence(const BrillTagger& tagger, const std::vector<std::string>& words) {
  TagVector tags = dictionary_tags_for_sentence(tagger.base, words);
  static const std::vector<bool> no_flags;
  for (const Patch& patch : tagger.patches) {
    for (std::size_t i = 0; i < tags.size(); ++i) {
      if (tags[i] && *tags[i] == patch.from && criteria_holds_at(patch.criteria, words, tags, no_flags, i)) {
        tags[i] = patch.to;
      }
    }
  }
  return tags;
}

BrillTagger init_shared_tagger() {
  try {
    return read_tagger_model(embedded_tagger_model());
  } catch (const std::runtime_error& e) {
    fatal(e.what());
  }
}

std::shared_ptr<const BrillTagger> shared_tagger() {
  static OnceValue<BrillTagger> tagger;
  return tagger.get(init_shared_tagger);
}

}  // namespace parsel
