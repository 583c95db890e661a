/*
 * Derives a tag from the kinds of data in a word's metadata: a tag already set is returned as it
 * is, otherwise each kind present proposes one, and a lone proposal wins.
 */
#include "engine/document/infer_pos_tag.h"

namespace parsel {

std::optional<UPOS> infer_pos_tag(const DictWordMetadata& m) {
  if (m.pos_tag) return m.pos_tag;
  std::optional<UPOS> only;
  bool several = false;
  auto candidate = [&](UPOS tag) {
    // Two different proposals make the word ambiguous: noun and verb data propose NOUN, then VERB,
    // so the result is none.
    if (only && *only != tag) several = true;
    only = tag;
  };
  // Proper noun data brings PROPN and NOUN together, so it never yields a tag.
  if (m.noun && m.noun->is_proper.value_or(false)) candidate(UPOS::PROPN);
  if (m.pronoun) candidate(UPOS::PRON);
  if (m.noun) candidate(UPOS::NOUN);
  if (m.verb) candidate(m.verb->is_auxiliary.value_or(false) ? UPOS::AUX : UPOS::VERB);
  if (m.adjective) candidate(UPOS::ADJ);
  if (m.adverb) candidate(UPOS::ADV);
  if (m.conjunction) candidate(UPOS::CCONJ);
  if (m.determiner) candidate(UPOS::DET);
  if (m.preposition) candidate(UPOS::ADP);
  if (several) return std::nullopt;
  return only;
}

}  // namespace parsel
