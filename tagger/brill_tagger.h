// tagger: the part-of-speech tagger and its models; the noun-phrase chunker
// is in tagger/chunker. Both use only the engine's base (engine/upos.h,
// once_value.h, fatal_error.h, chars.h).
//
// The part-of-speech tagger: a lexicon of lower-cased words with their most
// frequent tag, then an ordered list of transformation rules ("patches": change
// tag X to Y where a context holds) run over each sentence.
//
// One `BrillTagger` per process, loaded on first use from the packed form of
// the embedded model made at build time (tagger/packed_model.h), or from the
// model document itself when that is refused (`shared_tagger`), and
// read-only afterwards, so any thread may tag at once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/case_mapping.h"  // lowercase_word: how lexicon keys are made
#include "engine/base/upos.h"
#include "tagger/word_tag_map.h"

namespace parsel {

struct FreqDict {
  // Lower-cased word -> its tag.
  WordTagMap mapping;
};

enum class CriteriaKind : std::uint8_t {
  WordIsTaggedWith,
  AnyWordIsTaggedWith,
  SandwichTaggedWith,
  WordIs,
  NounPhraseAt,
  Combined,
};

// One record for the six variants; each uses the fields named beside it.
struct PatchCriteria {
  CriteriaKind kind = CriteriaKind::WordIsTaggedWith;
  std::int64_t relative = 0;            // WordIsTaggedWith, WordIs, NounPhraseAt; AnyWordIsTaggedWith: max_relative
  UPOS is_tagged = UPOS::ADJ;           // WordIsTaggedWith, AnyWordIsTaggedWith
  UPOS prev_word_tagged = UPOS::ADJ;    // SandwichTaggedWith
  UPOS post_word_tagged = UPOS::ADJ;    // SandwichTaggedWith
  std::string word;                     // WordIs (UTF-8)
  bool is_np = false;                   // NounPhraseAt
  std::unique_ptr<PatchCriteria> a, b;  // Combined
};

struct Patch {
  UPOS from = UPOS::ADJ;
  UPOS to = UPOS::ADJ;
  PatchCriteria criteria;
};

struct BrillTagger {
  FreqDict base;
  std::vector<Patch> patches;
};

using TagVector = std::vector<std::optional<UPOS>>;

std::optional<UPOS> dictionary_tag_of(const FreqDict& lexicon, std::string_view word);
TagVector dictionary_tags_for_sentence(const FreqDict& lexicon, const std::vector<std::string>& words);

// Whether the criterion holds at `index`. `np` holds noun-phrase flags by
// position; the tagger passes none.
bool criteria_holds_at(const PatchCriteria& c, const std::vector<std::string>& words, const TagVector& tags,
                       const std::vector<bool>& np, std::size_t index);

// The tags of one sentence: one entry per text (texts of all tokens but
// spaces and line breaks, in order).
TagVector brill_tag_sentence(const BrillTagger& tagger, const std::vector<std::string>& words);

// WordIs's comparison: the texts agree over the shorter one's characters,
// ASCII capitals folded; an empty text agrees with everything.
bool word_prefix_agrees(std::string_view text, std::string_view word);

// Reads a tagger model document; throws std::runtime_error with the reader's message.
BrillTagger read_tagger_model(std::string_view json);

// The process-wide tagger, loaded on first use (packed form, else the model
// document). A model that fails to read raises FatalError now and on every
// later call.
std::shared_ptr<const BrillTagger> shared_tagger();
BrillTagger init_shared_tagger();

}  // namespace parsel
