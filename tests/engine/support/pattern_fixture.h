// Documents for pattern and rule tests whose word data is pinned by the test
// rather than by the dictionary and models: plain text, lexed and condensed,
// with chosen words given metadata (tag and noun-phrase flag included).
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <utility>

#include "engine/document/document.h"
#include "engine/text/word_metadata.h"

struct WordOverride {
  std::string text;  // exact token text
  parsel::DictWordMetadata metadata;
};

parsel::Document document_with_words(const std::string& text, std::initializer_list<WordOverride> words);

// Metadata builders for the common classes.
parsel::DictWordMetadata noun_meta(bool plural = false);
parsel::DictWordMetadata pronoun_meta();
parsel::DictWordMetadata verb_meta(parsel::VerbFormFlags forms);
parsel::DictWordMetadata adjective_meta();
parsel::DictWordMetadata determiner_meta();
parsel::DictWordMetadata possessive_meta();  // a possessive determiner
parsel::DictWordMetadata object_pronoun_meta();
parsel::DictWordMetadata preposition_meta();
parsel::DictWordMetadata conjunction_meta();
parsel::DictWordMetadata adverb_meta();
parsel::DictWordMetadata with_tag(parsel::DictWordMetadata m, parsel::UPOS tag);
