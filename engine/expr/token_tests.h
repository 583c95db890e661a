// Small tests on one token's kind and dictionary data, shared by the
// predicate steps. A flag counts as true only when present and true; a word
// without dictionary data fails every metadata test.
#pragma once

#include "engine/text/word_metadata.h"
#include "engine/text/token.h"

namespace parsel {

inline bool flag_true(const std::optional<bool>& f) { return f.has_value() && *f; }

inline const DictWordMetadata* meta_of(const Token& t) { return t.kind.word_metadata(); }
inline bool is_word_token(const Token& t) { return t.kind.is_word(); }
inline bool is_bare_word(const Token& t) { return t.kind.is_word() && !t.kind.word_metadata(); }

inline bool has_verb_form(const DictWordMetadata& m, VerbFormFlags f) {
  return m.verb && m.verb->verb_form && intersects(*m.verb->verb_form, f);
}
// Verb form absent, empty, or with LEMMA.
inline bool verb_form_is_lemma_like(const DictWordMetadata& m) {
  if (!m.verb) return false;
  const auto& vf = m.verb->verb_form;
  return !vf || is_empty(*vf) || intersects(*vf, VerbFormFlags::LEMMA);
}
inline bool has_degree(const DictWordMetadata& m, Degree d) {
  return m.adjective && m.adjective->degree && *m.adjective->degree == d;
}

inline bool is_noun(const Token& t) {
  const auto* m = meta_of(t);
  return m && m->noun.has_value();
}
inline bool is_pronoun(const Token& t) {
  const auto* m = meta_of(t);
  return m && m->pronoun.has_value();
}
inline bool is_verb(const Token& t) {
  const auto* m = meta_of(t);
  return m && m->verb.has_value();
}
inline bool is_adjective(const Token& t) {
  const auto* m = meta_of(t);
  return m && m->adjective.has_value();
}
inline bool is_adverb(const Token& t) {
  const auto* m = meta_of(t);
  return m && m->adverb.has_value();
}
inline bool is_determiner(const Token& t) {
  const auto* m = meta_of(t);
  return m && m->determiner.has_value();
}
inline bool is_conjunction(const Token& t) {
  const auto* m = meta_of(t);
  return m && m->conjunction.has_value();
}
inline bool is_preposition(const Token& t) {
  const auto* m = meta_of(t);
  return m && m->preposition;
}
inline bool is_punctuation_of(const Token& t, PunctuationKind k) { return t.kind.is_punctuation_kind(k); }

// Noun, pronoun, preposition, determiner, conjunction, verb, adjective,
// adverb: how many of these classes the word has (each counts one).
inline int word_class_count(const DictWordMetadata& m) {
  return int(m.noun.has_value()) + int(m.pronoun.has_value()) + int(m.preposition) + int(m.determiner.has_value()) +
         int(m.conjunction.has_value()) + int(m.verb.has_value()) + int(m.adjective.has_value()) +
         int(m.adverb.has_value());
}

}  // namespace parsel
