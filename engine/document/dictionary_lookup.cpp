/*
 * Adapts a Dictionary to the word-lookup seam: one static table of functions is paired with the
 * dictionary's address, which comes back as an untyped pointer and is cast, so this table must
 * only travel with a Dictionary.
 */
#include "engine/document/dictionary_lookup.h"

namespace parsel {

namespace {

const DictWordMetadata* metadata_of(const void* self, Chars word) {
  return static_cast<const Dictionary*>(self)->word_metadata(word);
}

std::optional<Chars> capitalization_of(const void* self, Chars word) {
  return static_cast<const Dictionary*>(self)->correct_capitalization_of(word);
}

const WordLookupOps kDictionaryOps{metadata_of, capitalization_of};

}  // namespace

WordLookup word_lookup_of(const Dictionary& dictionary) { return WordLookup{&kDictionaryOps, &dictionary}; }

FullDocumentServices full_document_services(DictionaryHandle dictionary) {
  return FullDocumentServices{std::move(dictionary), engine_tagging_services()};
}

}  // namespace parsel
