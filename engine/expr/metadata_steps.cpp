/*
 * Builds boxed one-token steps that test the dictionary metadata of the token at the cursor, for
 * use in sequences and alternatives. Most go through meta, which refuses a token without metadata
 * before the test sees it. Steps that must accept such tokens, or that need the token's kind or
 * text, call predicate_step directly. Small helpers read flags through the nested optionals and
 * answer false when the word lacks that class.
 */
#include "engine/expr/metadata_steps.h"

#include <vector>

#include "common/case_mapping.h"
#include "engine/expr/steps.h"
#include "engine/expr/token_tests.h"

namespace parsel {

namespace {

template <class F>
ExprBox meta(F test) {
  // The test is captured by value because the step outlives this call. A token with null metadata
  // fails here even when the test is a negative one, so "verb, not noun" and the like never see an
  // unknown word.
  return predicate_step([test](const Token& t, Chars) {
    const DictWordMetadata* m = meta_of(t);
    return m && test(*m);
  });
}

// A pronoun with no recorded person fails for First, Second and Third alike.
bool person_is(const DictWordMetadata& m, Person p) {
  return m.pronoun && m.pronoun->person && *m.pronoun->person == p;
}
// The flag is chosen by pointer to member, so one helper serves the different pronoun flags; the
// class is checked first because value() on an empty optional throws.
bool pron_flag(const DictWordMetadata& m, std::optional<bool> PronounData::*f) {
  return m.pronoun && flag_true(m.pronoun.value().*f);
}
// False can mean either "flag not true" or "not a noun at all". A caller that negates the result
// must therefore test m.noun itself, or words of other classes slip through.
bool noun_flag(const DictWordMetadata& m, std::optional<bool> NounData::*f) {
  return m.noun && flag_true(m.noun.value().*f);
}
bool det_flag(const DictWordMetadata& m, std::optional<bool> DeterminerData::*f) {
  return m.determiner && flag_true(m.determiner.value().*f);
}
bool adv_flag(const DictWordMetadata& m, std::optional<bool> AdverbData::*f) {
  return m.adverb && flag_true(m.adverb.value().*f);
}
bool single_class(const DictWordMetadata& m) {
  // A determiner counts twice here, so a determiner never passes as single-class.
  return word_class_count(m) + int(m.determiner.has_value()) <= 1;
}

}  // namespace

ExprBox punctuation_kinds_step(std::initializer_list<PunctuationKind> kinds) {
  // The kinds are copied into a vector the step owns, because an initializer_list only refers to
  // an array that does not outlive the caller's expression. An empty list matches nothing.
  return predicate_step([list = std::vector<PunctuationKind>(kinds)](const Token& t, Chars) {
    const Punctuation* p = t.kind.punctuation();
    if (!p) return false;
    for (PunctuationKind k : list)
      if (p->kind == k) return true;
    return false;
  });
}

ExprBox pronoun_step() {
  return meta([](const DictWordMetadata& m) { return m.pronoun.has_value(); });
}
ExprBox verb_step() {
  return meta([](const DictWordMetadata& m) { return m.verb.has_value(); });
}
ExprBox adjective_step() {
  return meta([](const DictWordMetadata& m) { return m.adjective.has_value(); });
}
ExprBox determiner_step() {
  return meta([](const DictWordMetadata& m) { return m.determiner.has_value(); });
}
ExprBox conjunction_step() {
  return meta([](const DictWordMetadata& m) { return m.conjunction.has_value(); });
}
ExprBox preposition_step() {
  return meta([](const DictWordMetadata& m) { return m.preposition; });
}
ExprBox swear_word_step() {
  return meta([](const DictWordMetadata& m) { return flag_true(m.swear); });
}
ExprBox np_member_step() {
  return meta([](const DictWordMetadata& m) { return flag_true(m.np_member); });
}
ExprBox tagged_verb_step() {
  // Goes by the part-of-speech tag, not by the verb data: a word that has verb data but is tagged
  // as something else, or not tagged, fails.
  return meta([](const DictWordMetadata& m) { return m.pos_tag && *m.pos_tag == UPOS::VERB; });
}

ExprBox proper_noun_step() {
  return meta([](const DictWordMetadata& m) { return noun_flag(m, &NounData::is_proper); });
}
ExprBox mass_only_noun_step() {
  return meta([](const DictWordMetadata& m) {
    // A noun flagged both mass and countable fails, as it has a countable use too.
    return noun_flag(m, &NounData::is_mass) && !noun_flag(m, &NounData::is_countable);
  });
}
ExprBox plural_only_noun_step() {
  return meta([](const DictWordMetadata& m) {
    // A noun flagged both singular and plural, as one spelled alike in both numbers may be, fails.
    return noun_flag(m, &NounData::is_plural) && !noun_flag(m, &NounData::is_singular);
  });
}

ExprBox subject_pronoun_step() {
  return meta([](const DictWordMetadata& m) { return pron_flag(m, &PronounData::is_subject); });
}
ExprBox object_pronoun_step() {
  return meta([](const DictWordMetadata& m) { return pron_flag(m, &PronounData::is_object); });
}
ExprBox personal_pronoun_step() {
  return meta([](const DictWordMetadata& m) { return pron_flag(m, &PronounData::is_personal); });
}
ExprBox subject_only_pronoun_step() {
  return meta([](const DictWordMetadata& m) {
    // A pronoun flagged for both roles, as "you" may be, fails.
    return pron_flag(m, &PronounData::is_subject) && !pron_flag(m, &PronounData::is_object);
  });
}
ExprBox first_plural_pronoun_step() {
  return meta(
      [](const DictWordMetadata& m) { return person_is(m, Person::First) && pron_flag(m, &PronounData::is_plural); });
}
ExprBox third_plural_pronoun_step() {
  return meta(
      [](const DictWordMetadata& m) { return person_is(m, Person::Third) && pron_flag(m, &PronounData::is_plural); });
}
ExprBox third_singular_pronoun_step() {
  return meta(
      [](const DictWordMetadata& m) { return person_is(m, Person::Third) && pron_flag(m, &PronounData::is_singular); });
}
ExprBox second_or_third_plural_pronoun_step() {
  return meta([](const DictWordMetadata& m) {
    // Second person passes whatever its number flags say; third person has to be flagged plural.
    return person_is(m, Person::Second) || (person_is(m, Person::Third) && pron_flag(m, &PronounData::is_plural));
  });
}
ExprBox first_singular_or_plural_pronoun_step() {
  return meta([](const DictWordMetadata& m) {
    // Only the singular side is tied to the first person: a plural pronoun passes whatever its
    // person, even with none recorded.
    return (person_is(m, Person::First) && pron_flag(m, &PronounData::is_singular)) ||
           pron_flag(m, &PronounData::is_plural);
  });
}
ExprBox first_or_third_singular_pronoun_step() {
  return meta([](const DictWordMetadata& m) {
    // The singular flag is required of both persons, hence the brackets around the person test.
    return (person_is(m, Person::First) || person_is(m, Person::Third)) && pron_flag(m, &PronounData::is_singular);
  });
}
ExprBox non_singular_subject_pronoun_step() {
  return meta([](const DictWordMetadata& m) {
    // The subject role is required on every path. After it, second person passes without a number
    // check, while first and third need the plural flag; a pronoun with no recorded person fails
    // even if plural.
    if (!pron_flag(m, &PronounData::is_subject)) return false;
    const bool plural = pron_flag(m, &PronounData::is_plural);
    return person_is(m, Person::Second) || (person_is(m, Person::First) && plural) ||
           (person_is(m, Person::Third) && plural);
  });
}

ExprBox quantifier_step() {
  return meta([](const DictWordMetadata& m) { return det_flag(m, &DeterminerData::is_quantifier); });
}
ExprBox possessive_determiner_step() {
  return meta([](const DictWordMetadata& m) { return det_flag(m, &DeterminerData::is_possessive); });
}
ExprBox non_quantifier_determiner_step() {
  // The determiner test comes first because det_flag is also false for a word with no determiner
  // data, and its negation alone would accept those words.
  return meta([](const DictWordMetadata& m) { return m.determiner && !det_flag(m, &DeterminerData::is_quantifier); });
}
ExprBox degree_adverb_step() {
  return meta([](const DictWordMetadata& m) { return adv_flag(m, &AdverbData::is_degree); });
}
ExprBox frequency_adverb_step() {
  return meta([](const DictWordMetadata& m) { return adv_flag(m, &AdverbData::is_frequency); });
}

ExprBox auxiliary_verb_step() {
  return meta([](const DictWordMetadata& m) { return m.verb && flag_true(m.verb->is_auxiliary); });
}
ExprBox preterite_verb_step() {
  return meta([](const DictWordMetadata& m) { return has_verb_form(m, VerbFormFlags::PRETERITE); });
}
ExprBox past_participle_step() {
  return meta([](const DictWordMetadata& m) { return has_verb_form(m, VerbFormFlags::PAST_PARTICIPLE); });
}
ExprBox third_person_verb_step() {
  return meta([](const DictWordMetadata& m) { return has_verb_form(m, VerbFormFlags::THIRD_PERSON_SINGULAR); });
}
ExprBox third_person_or_preterite_verb_step() {
  return meta([](const DictWordMetadata& m) {
    return has_verb_form(m, VerbFormFlags::THIRD_PERSON_SINGULAR) || has_verb_form(m, VerbFormFlags::PRETERITE);
  });
}
ExprBox lemma_verb_step() {
  return meta([](const DictWordMetadata& m) { return verb_form_is_lemma_like(m); });
}

ExprBox comparative_adjective_step() {
  return meta([](const DictWordMetadata& m) { return has_degree(m, Degree::Comparative); });
}
ExprBox superlative_adjective_step() {
  return meta([](const DictWordMetadata& m) { return has_degree(m, Degree::Superlative); });
}
ExprBox comparative_or_superlative_step() {
  return meta([](const DictWordMetadata& m) {
    return has_degree(m, Degree::Comparative) || has_degree(m, Degree::Superlative);
  });
}

ExprBox noun_or_pronoun_step() {
  return meta([](const DictWordMetadata& m) { return m.noun || m.pronoun; });
}
ExprBox noun_and_verb_step() {
  // Asks for one word that can be either, such as "walk", not for a noun followed by a verb.
  return meta([](const DictWordMetadata& m) { return m.noun && m.verb; });
}
ExprBox noun_not_adjective_step() {
  return meta([](const DictWordMetadata& m) { return m.noun && !m.adjective; });
}
ExprBox verb_not_noun_step() {
  return meta([](const DictWordMetadata& m) { return m.verb && !m.noun; });
}
ExprBox lemma_verb_not_noun_step() {
  return meta([](const DictWordMetadata& m) { return verb_form_is_lemma_like(m) && !m.noun; });
}
ExprBox adjective_or_adverb_step() {
  return meta([](const DictWordMetadata& m) { return m.adjective || m.adverb; });
}
ExprBox conjunction_or_preposition_step() {
  return meta([](const DictWordMetadata& m) { return m.conjunction || m.preposition; });
}
ExprBox singular_nominal_or_possessive_determiner_step() {
  return meta([](const DictWordMetadata& m) {
    // A noun or pronoun counts as singular unless flagged plural, so one without number flags
    // passes. The branches are independent: a word that is plural as a noun still passes if it
    // also has pronoun data not flagged plural.
    return (m.noun && !noun_flag(m, &NounData::is_plural)) || (m.pronoun && !pron_flag(m, &PronounData::is_plural)) ||
           det_flag(m, &DeterminerData::is_possessive);
  });
}
ExprBox plural_noun_or_pronoun_step() {
  return meta([](const DictWordMetadata& m) {
    // Here plural must be flagged, so a noun or pronoun without number flags fails this step,
    // though it passes the singular one above.
    return noun_flag(m, &NounData::is_plural) || pron_flag(m, &PronounData::is_plural);
  });
}
ExprBox possessive_noun_or_determiner_step() {
  return meta([](const DictWordMetadata& m) {
    return noun_flag(m, &NounData::is_possessive) || det_flag(m, &DeterminerData::is_possessive);
  });
}
ExprBox progressive_noun_step() {
  // Both readings must be in one word's metadata, as for a form like "building".
  return meta([](const DictWordMetadata& m) { return m.noun && has_verb_form(m, VerbFormFlags::PROGRESSIVE); });
}
ExprBox determiner_not_pronoun_step() {
  return meta([](const DictWordMetadata& m) { return m.determiner && !m.pronoun; });
}
ExprBox single_class_nominal_step() {
  // Since single_class refuses determiners, a word with both pronoun and determiner data fails
  // here.
  return meta([](const DictWordMetadata& m) { return (m.noun || m.pronoun) && single_class(m); });
}
ExprBox single_class_nominal_not_verb_step() {
  return meta([](const DictWordMetadata& m) { return (m.noun || m.pronoun) && !m.verb && single_class(m); });
}
ExprBox bare_or_non_determiner_word_step() {
  return predicate_step([](const Token& t, Chars) {
    // The kind check is needed because null metadata counts as a pass below; without it, a token
    // of another kind that has no metadata would match. Unknown words are meant to pass: only a
    // word known as a determiner is refused.
    if (!t.kind.is_word()) return false;
    const DictWordMetadata* m = meta_of(t);
    return !m || !m->determiner;
  });
}
ExprBox bare_or_non_verb_word_step() {
  return predicate_step([](const Token& t, Chars) {
    // As in the determiner step above, null metadata passes, so other token kinds have to be ruled
    // out first.
    if (!t.kind.is_word()) return false;
    const DictWordMetadata* m = meta_of(t);
    return !m || !m->verb;
  });
}
ExprBox bare_word_or_noun_step() {
  return predicate_step([](const Token& t, Chars) { return is_bare_word(t) || is_noun(t); });
}
ExprBox adverb_determiner_pronoun_or_unlintable_step() {
  return predicate_step([](const Token& t, Chars) {
    // Accepted before the metadata is read, since the null check below would refuse an unlintable
    // token that has none.
    if (t.kind.is_unlintable()) return true;
    const DictWordMetadata* m = meta_of(t);
    return m && (m->adverb || m->determiner || m->pronoun);
  });
}
ExprBox determiner_or_adjective_not_go_step() {
  return predicate_step([](const Token& t, Chars source) {
    const DictWordMetadata* m = meta_of(t);
    if (!m) return false;
    // A determiner passes before the text is looked at, so the exclusion of "go" touches only
    // words that qualify through their adjective data.
    if (m->determiner) return true;
    return m->adjective && !lower_full_equals(token_chars(t, source), "go");
  });
}
ExprBox not_noun_progressive_or_bare_step() {
  return predicate_step([](const Token& t, Chars) {
    // Bare words are refused first because the final test gives true for null metadata. That test
    // also lets tokens of other kinds without metadata through, so this step is not limited to
    // words.
    if (is_bare_word(t)) return false;
    const DictWordMetadata* m = meta_of(t);
    return !(m && (m->noun || has_verb_form(*m, VerbFormFlags::PROGRESSIVE)));
  });
}
ExprBox affect_word_step() {
  // Static storage builds the list once, on the first call, and keeps it alive for every step made
  // here; it also lets the lambda use the list without capturing it.
  static const WordList words{"affect", "affects"};
  return predicate_step(
      [](const Token& t, Chars source) { return t.kind.is_word() && words.has_folded(token_chars(t, source)); });
}

}  // namespace parsel
