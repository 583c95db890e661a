#include "engine/document/engine_services.h"

#include "engine/document/dictionary_lookup.h"
#include "tagger/tagging_services.h"

Document engine_document_with(std::string_view text, const Dictionary& dictionary) {
  const TaggingServices tagging = engine_tagging_services();
  DocumentServices services;
  services.tagger = tagging.tagger_seam();
  services.chunker = tagging.chunker_seam();
  services.dictionary = word_lookup_of(dictionary);
  MarkdownOptions options;
  options.link_text_unlintable = false;
  return document_new(text, options, services);
}

Document engine_document(std::string_view text) {
  const DictionaryHandle dictionary = curated_dictionary();
  return engine_document_with(text, *dictionary);
}
