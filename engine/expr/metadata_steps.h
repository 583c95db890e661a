// The fixed one-token steps that rules build directly, one per test of the
// token's kind and dictionary data. Each matches the token at the cursor.
#pragma once

#include <initializer_list>

#include "engine/expr/expr.h"
#include "engine/text/punctuation.h"

namespace parsel {

// A punctuation token of one of the kinds (any payload).
ExprBox punctuation_kinds_step(std::initializer_list<PunctuationKind> kinds);

// Word classes.
ExprBox pronoun_step();
ExprBox verb_step();
ExprBox adjective_step();
ExprBox determiner_step();
ExprBox conjunction_step();
ExprBox preposition_step();
ExprBox swear_word_step();
ExprBox np_member_step();
ExprBox tagged_verb_step();

// Nouns.
ExprBox proper_noun_step();
ExprBox mass_only_noun_step();
ExprBox plural_only_noun_step();

// Pronouns.
ExprBox subject_pronoun_step();
ExprBox object_pronoun_step();
ExprBox personal_pronoun_step();
ExprBox subject_only_pronoun_step();
ExprBox first_plural_pronoun_step();
ExprBox third_plural_pronoun_step();
ExprBox third_singular_pronoun_step();
ExprBox second_or_third_plural_pronoun_step();
ExprBox first_singular_or_plural_pronoun_step();
ExprBox first_or_third_singular_pronoun_step();
ExprBox non_singular_subject_pronoun_step();

// Determiners and adverbs.
ExprBox quantifier_step();
ExprBox possessive_determiner_step();
ExprBox non_quantifier_determiner_step();
ExprBox degree_adverb_step();
ExprBox frequency_adverb_step();

// Verbs.
ExprBox auxiliary_verb_step();
ExprBox preterite_verb_step();
ExprBox past_participle_step();
ExprBox third_person_verb_step();
ExprBox third_person_or_preterite_verb_step();
ExprBox lemma_verb_step();

// Adjectives.
ExprBox comparative_adjective_step();
ExprBox superlative_adjective_step();
ExprBox comparative_or_superlative_step();

// Combined tests.
ExprBox noun_or_pronoun_step();
ExprBox noun_and_verb_step();
ExprBox noun_not_adjective_step();
ExprBox verb_not_noun_step();
ExprBox lemma_verb_not_noun_step();
ExprBox adjective_or_adverb_step();
ExprBox conjunction_or_preposition_step();
ExprBox singular_nominal_or_possessive_determiner_step();
ExprBox plural_noun_or_pronoun_step();
ExprBox possessive_noun_or_determiner_step();
ExprBox progressive_noun_step();
ExprBox determiner_not_pronoun_step();
ExprBox single_class_nominal_step();
ExprBox single_class_nominal_not_verb_step();
ExprBox bare_or_non_determiner_word_step();
ExprBox bare_or_non_verb_word_step();
ExprBox bare_word_or_noun_step();
ExprBox adverb_determiner_pronoun_or_unlintable_step();
ExprBox determiner_or_adjective_not_go_step();
ExprBox not_noun_progressive_or_bare_step();
ExprBox affect_word_step();

}  // namespace parsel
