// Documents for pattern and rule tests whose word data is pinned by the test
// rather than by the dictionary and models: plain text, lexed and condensed,
// with chosen words given metadata (tag and noun-phrase flag included).
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <utility>

#include "engine/document/document.h"
#include "engine/word_metadata.h"

struct WordOverride {
  std::string text;  // exact token text
  DictWordMetadata metadata;
};

Document document_with_words(const std::string& text, std::initializer_list<WordOverride> words);

// Metadata builders for the common classes.
DictWordMetadata noun_meta(bool plural = false);
DictWordMetadata pronoun_meta();
DictWordMetadata verb_meta(VerbFormFlags forms);
DictWordMetadata adjective_meta();
DictWordMetadata determiner_meta();
DictWordMetadata possessive_meta();  // a possessive determiner
DictWordMetadata object_pronoun_meta();
DictWordMetadata preposition_meta();
DictWordMetadata conjunction_meta();
DictWordMetadata adverb_meta();
DictWordMetadata with_tag(DictWordMetadata m, UPOS tag);
