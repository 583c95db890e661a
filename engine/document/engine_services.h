// The document as the grammar check builds it: Markdown front end, lexer,
// condensing, our tagger and chunker, and the curated dictionary.
//
//   DictionaryHandle dictionary = curated_dictionary();
//   Document doc = engine_document_with(text, *dictionary);
//
// The tagger is shared by all threads; the chunker is the calling thread's.
#pragma once

#include <string_view>

#include "engine/document/document.h"
#include "engine/spell/dictionary.h"

// The word-lookup seam over a dictionary is `word_lookup_of` (dictionary_lookup.h).

// Link text is checked like other text.
Document engine_document_with(std::string_view text, const Dictionary& dictionary);

// The same with the process-wide curated dictionary.
Document engine_document(std::string_view text);
