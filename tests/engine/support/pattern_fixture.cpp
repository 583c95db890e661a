/*
 * Builds a document from plain text, then overwrites the metadata of chosen words, so that a test
 * decides what the patterns see. The small builders each start from empty metadata and fill in one
 * word class, and `with_tag` adds a part-of-speech tag on top.
 */
#include "engine/support/pattern_fixture.h"

using namespace parsel;

Document document_with_words(const std::string& text, std::initializer_list<WordOverride> words) {
  Document doc = document_from_plain_text(text);
  const Chars source = doc.chars();
  for (Token& t : doc.tokens) {
    // Only word tokens carry the payload written below.
    if (!t.kind.is_word()) continue;
    const std::string word = token_text(t, source);
    // Matching is exact, so an override for "the" leaves "The" alone. The loop does not stop at a
    // match: each occurrence in the text is pinned, and of two overrides with the same text the
    // later one wins.
    for (const WordOverride& o : words)
      if (o.text == word) *t.kind.word_payload() = o.metadata;
  }
  return doc;
}

// Sets just one of the two number flags and leaves the other at its default.
DictWordMetadata noun_meta(bool plural) {
  DictWordMetadata m;
  m.noun = NounData{};
  if (plural)
    m.noun->is_plural = true;
  else
    m.noun->is_singular = true;
  return m;
}

DictWordMetadata pronoun_meta() {
  DictWordMetadata m;
  m.pronoun = PronounData{};
  m.pronoun->is_subject = true;
  return m;
}

DictWordMetadata verb_meta(VerbFormFlags forms) {
  DictWordMetadata m;
  m.verb = VerbData{};
  m.verb->verb_form = forms;
  return m;
}

DictWordMetadata adjective_meta() {
  DictWordMetadata m;
  m.adjective = AdjectiveData{};
  return m;
}

DictWordMetadata determiner_meta() {
  DictWordMetadata m;
  m.determiner = DeterminerData{};
  return m;
}

DictWordMetadata with_tag(DictWordMetadata m, UPOS tag) {
  m.pos_tag = tag;
  return m;
}

// Relies on `determiner_meta` having filled `determiner`, which must hold a value before it is
// dereferenced.
DictWordMetadata possessive_meta() {
  DictWordMetadata m = determiner_meta();
  m.determiner->is_possessive = true;
  return m;
}

DictWordMetadata object_pronoun_meta() {
  DictWordMetadata m;
  m.pronoun = PronounData{};
  m.pronoun->is_object = true;
  return m;
}

DictWordMetadata preposition_meta() {
  DictWordMetadata m;
  m.preposition = true;
  return m;
}

DictWordMetadata conjunction_meta() {
  DictWordMetadata m;
  m.conjunction = ConjunctionData{};
  return m;
}

DictWordMetadata adverb_meta() {
  DictWordMetadata m;
  m.adverb = AdverbData{};
  return m;
}
