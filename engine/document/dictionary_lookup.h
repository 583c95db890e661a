// The word-metadata seam of `document_new` over a `Dictionary`, and the
// complete services of a grammar check's document build:
//
//   DictionaryHandle dict = curated_dictionary();
//   Document doc = document_new(text, MarkdownOptions{}, full_document_services(dict));
//
// The dictionary must outlive the seam; the full services also hold the
// shared tagger and this thread's chunker for as long as they live.
#pragma once

#include "engine/document/annotators.h"
#include "engine/spell/dictionary.h"
#include "engine/document/tagging_services.h"

namespace parsel {

WordLookup word_lookup_of(const Dictionary& dictionary);

// Everything `document_new` needs, with the references it holds.
struct FullDocumentServices {
  DictionaryHandle dictionary;
  TaggingServices tagging;
  operator DocumentServices() const {
    return DocumentServices{tagging.tagger_seam(), tagging.chunker_seam(), word_lookup_of(*dictionary)};
  }
};
FullDocumentServices full_document_services(DictionaryHandle dictionary);

}  // namespace parsel
