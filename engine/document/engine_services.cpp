#include "engine/document/engine_services.h"

#include "tagger/tagging_services.h"

namespace {

const DictWordMetadata* lookup_metadata(const void* self, Chars word) {
  return static_cast<const Dictionary*>(self)->word_metadata(word);
}
std::optional<Chars> lookup_capitalization(const void* self, Chars word) {
  return static_cast<const Dictionary*>(self)->correct_capitalization_of(word);
}
const WordLookupOps kLookupOps{lookup_metadata, lookup_capitalization};

}  // namespace

WordLookup dictionary_word_lookup(const Dictionary& dictionary) { return WordLookup{&kLookupOps, &dictionary}; }

Document engine_document_with(std::string_view text, const Dictionary& dictionary) {
  const TaggingServices tagging = engine_tagging_services();
  DocumentServices services;
  services.tagger = tagging.tagger_seam();
  services.chunker = tagging.chunker_seam();
  services.dictionary = dictionary_word_lookup(dictionary);
  MarkdownOptions options;
  options.link_text_unlintable = false;
  return document_new(text, options, services);
}

Document engine_document(std::string_view text) {
  const DictionaryHandle dictionary = curated_dictionary();
  return engine_document_with(text, *dictionary);
}
