/*
 * Compares and merges dictionary records field by field. In a merge, a word-class group found only
 * in the source is copied whole, while one found in both is completed member by member, with the
 * target's stated values winning. Plain marks, dialects, orthography and verb forms are united
 * instead, so the source can add to them but never clear them. Both functions name the record's
 * fields by hand, so a new field has to be added to each.
 */
#include "engine/text/word_metadata.h"

namespace parsel {

// An unset optional differs from a stated false, so records with `swear` unset and `swear` false
// are unequal. ConjunctionData has no members, so comparing its presence is enough.
bool dict_word_metadata_eq(const DictWordMetadata& a, const DictWordMetadata& b) {
  return a.noun == b.noun && a.pronoun == b.pronoun && a.verb == b.verb && a.adjective == b.adjective &&
         a.adverb == b.adverb && a.conjunction.has_value() == b.conjunction.has_value() &&
         a.determiner == b.determiner && a.affix == b.affix && a.preposition == b.preposition && a.swear == b.swear &&
         a.abbreviation == b.abbreviation && a.dialects == b.dialects && a.orth_info == b.orth_info &&
         a.common == b.common && a.also_lowercase == b.also_lowercase && a.derived_from == b.derived_from &&
         a.np_member == b.np_member && a.pos_tag == b.pos_tag;
}

namespace {

template <class T>
void fill(std::optional<T>& target, const std::optional<T>& source) {
  // A stated false is a value too: target false with source true stays false.
  if (!target) target = source;
}

// Members are filled independently, so a target stating only is_singular = true and a source
// stating only is_plural = true end with both true.
void fill_fields(NounData& t, const NounData& s) {
  fill(t.is_proper, s.is_proper);
  fill(t.is_singular, s.is_singular);
  fill(t.is_plural, s.is_plural);
  fill(t.is_countable, s.is_countable);
  fill(t.is_mass, s.is_mass);
  fill(t.is_possessive, s.is_possessive);
}
void fill_fields(PronounData& t, const PronounData& s) {
  fill(t.is_personal, s.is_personal);
  fill(t.is_singular, s.is_singular);
  fill(t.is_plural, s.is_plural);
  fill(t.is_possessive, s.is_possessive);
  fill(t.is_reflexive, s.is_reflexive);
  fill(t.person, s.person);
  fill(t.is_subject, s.is_subject);
  fill(t.is_object, s.is_object);
}
void fill_fields(VerbData& t, const VerbData& s) {
  fill(t.is_linking, s.is_linking);
  fill(t.is_auxiliary, s.is_auxiliary);
  // Forms accumulate: LEMMA (1) in the target and PAST (2) in the source give 3. The test keeps
  // the field unset when neither side states it, which equality tells apart from an empty set.
  if (t.verb_form || s.verb_form)
    t.verb_form = t.verb_form.value_or(VerbFormFlags{}) | s.verb_form.value_or(VerbFormFlags{});
}
void fill_fields(AdjectiveData& t, const AdjectiveData& s) { fill(t.degree, s.degree); }
void fill_fields(AdverbData& t, const AdverbData& s) {
  fill(t.is_manner, s.is_manner);
  fill(t.is_frequency, s.is_frequency);
  fill(t.is_degree, s.is_degree);
}
void fill_fields(DeterminerData& t, const DeterminerData& s) {
  fill(t.is_demonstrative, s.is_demonstrative);
  fill(t.is_possessive, s.is_possessive);
  fill(t.is_quantifier, s.is_quantifier);
}
void fill_fields(AffixData& t, const AffixData& s) {
  fill(t.is_prefix, s.is_prefix);
  fill(t.is_suffix, s.is_suffix);
}

// The type of the group selects the matching fill_fields overload, so each group merged here needs
// one.
template <class T>
void merge_sub(std::optional<T>& target, const std::optional<T>& source) {
  if (!source) return;
  if (!target) {
    target = source;
    return;
  }
  fill_fields(*target, *source);
}

}  // namespace

// The order of the arguments matters wherever both records state different values. The result is
// the target itself, changed in place.
DictWordMetadata& affix_metadata_merge(DictWordMetadata& target, const DictWordMetadata& source) {
  merge_sub(target.noun, source.noun);
  merge_sub(target.pronoun, source.pronoun);
  merge_sub(target.verb, source.verb);
  merge_sub(target.adjective, source.adjective);
  merge_sub(target.adverb, source.adverb);
  if (!target.conjunction) target.conjunction = source.conjunction;
  merge_sub(target.determiner, source.determiner);
  merge_sub(target.affix, source.affix);
  // A plain bool has no unset state, so false in the target cannot hold back true from the source.
  target.preposition = target.preposition || source.preposition;
  fill(target.swear, source.swear);
  fill(target.abbreviation, source.abbreviation);
  target.dialects |= source.dialects;
  target.orth_info |= source.orth_info;
  target.common = target.common || source.common;
  target.also_lowercase = target.also_lowercase || source.also_lowercase;
  // An origin already in the target stays, even when the source names another.
  fill(target.derived_from, source.derived_from);
  fill(target.np_member, source.np_member);
  fill(target.pos_tag, source.pos_tag);
  return target;
}

}  // namespace parsel
