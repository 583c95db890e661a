#include "tagger/brill_tagger.h"

#include "engine/base/once_value.h"
#include "common/utf8.h"
#include "engine/base/packed_bytes.h"
#include "tagger/embedded_models.h"
#include "tagger/packed_model.h"

namespace parsel {

std::optional<UPOS> dictionary_tag_of(const FreqDict& lexicon, std::string_view word) {
  if (lexicon.mapping.empty()) return std::nullopt;
  // Nearly every word is short ASCII: lowered on the stack as lowercase_word
  // lowers ASCII, without a string of its own.
  char lowered[48];
  if (word.size() <= sizeof lowered) {
    bool ascii = true;
    for (std::size_t i = 0; i < word.size() && ascii; ++i) {
      const unsigned char ch = static_cast<unsigned char>(word[i]);
      ascii = ch < 0x80;
      lowered[i] = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
    }
    if (ascii) {
      const UPOS* tag = lexicon.mapping.find(std::string_view(lowered, word.size()));
      if (!tag) return std::nullopt;
      return *tag;
    }
  }
  const UPOS* tag = lexicon.mapping.find(lowercase_word(word));
  if (!tag) return std::nullopt;
  return *tag;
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

namespace {

std::uint64_t tag_bit(UPOS tag) { return std::uint64_t(1) << static_cast<unsigned>(tag); }

// Sentences of up to 64 words: the positions holding each tag as bit sets, so
// a patch visits only the words it may change, in order. Only the visited
// word changes while a patch runs, so a later position still holds the tag
// it held when the patch started.
void apply_patches_by_position(const BrillTagger& tagger, const std::vector<std::string>& words, TagVector& tags) {
  static const std::vector<bool> no_flags;
  std::uint64_t at[kUposCount] = {};
  for (std::size_t i = 0; i < tags.size(); ++i)
    if (tags[i]) at[static_cast<unsigned>(*tags[i])] |= std::uint64_t(1) << i;
  for (const Patch& patch : tagger.patches) {
    const unsigned from = static_cast<unsigned>(patch.from);
    for (std::uint64_t left = at[from]; left != 0; left &= left - 1) {
      const std::size_t i = static_cast<std::size_t>(__builtin_ctzll(left));
      if (!criteria_holds_at(patch.criteria, words, tags, no_flags, i)) continue;
      tags[i] = patch.to;
      at[from] &= ~(std::uint64_t(1) << i);
      at[static_cast<unsigned>(patch.to)] |= std::uint64_t(1) << i;
    }
  }
}

}  // namespace

TagVector brill_tag_sentence(const BrillTagger& tagger, const std::vector<std::string>& words) {
  TagVector tags = dictionary_tags_for_sentence(tagger.base, words);
  if (tags.size() <= 64) {
    apply_patches_by_position(tagger, words, tags);
    return tags;
  }
  static const std::vector<bool> no_flags;
  // The tags the sentence has held so far: a patch from a tag it never held
  // changes nothing.
  std::uint64_t held = 0;
  for (const std::optional<UPOS>& t : tags)
    if (t) held |= tag_bit(*t);
  for (const Patch& patch : tagger.patches) {
    if (!(held & tag_bit(patch.from))) continue;
    for (std::size_t i = 0; i < tags.size(); ++i) {
      if (tags[i] && *tags[i] == patch.from && criteria_holds_at(patch.criteria, words, tags, no_flags, i)) {
        tags[i] = patch.to;
        held |= tag_bit(patch.to);
      }
    }
  }
  return tags;
}

BrillTagger init_shared_tagger() {
  // The packed form made at build time from the same document loads without
  // parsing it; the document itself is the fallback.
  if (std::optional<BrillTagger> packed =
          unpack_tagger_model(embedded_packed_tagger_model(), packed_source_digest(embedded_tagger_model())))
    return std::move(*packed);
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
