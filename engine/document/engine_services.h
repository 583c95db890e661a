// The document as the grammar check builds it: Markdown front end, lexer,
// condensing, our tagger and chunker, and the curated dictionary.
//
//   DictionaryHandle dictionary = curated_dictionary();
//   Document doc = engine_document_memoised(text, dictionary);
//
// The tagger is shared by all threads; the chunker is the calling thread's.
//
// The Markdown front end and the condense passes run over the whole text
// every time; the annotation (tagger, chunker, dictionary) is remembered per
// paragraph segment, the tokens up to and including a ParagraphBreak. No
// sentence crosses a ParagraphBreak, so a segment whose tokens and characters
// equal those of one annotated before gets exactly the annotations it would
// get afresh. The memo is process-wide, bounded by the characters it holds,
// and keeps the segments used most recently.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/document/document.h"
#include "engine/spell/dictionary.h"

namespace parsel {

// The word-lookup seam over a dictionary is `word_lookup_of` (dictionary_lookup.h).

// Link text is checked like other text. Annotates every segment afresh.
Document engine_document_fresh(std::string_view text, const Dictionary& dictionary);
// The same through the annotation memo, which holds the dictionary while it
// remembers segments annotated with it.
Document engine_document_memoised(std::string_view text, const DictionaryHandle& dictionary);

// The memoised build with the process-wide curated dictionary.
Document engine_document(std::string_view text);

// The annotation memo's counters, for tests and benchmarks.
struct EngineDocumentMemoStats {
  uint64_t segment_hits = 0;
  uint64_t segment_misses = 0;
  uint64_t held_chars = 0;
};
EngineDocumentMemoStats engine_document_memo_stats();
// Forgets every remembered segment (the next build annotates everything).
void engine_document_memo_clear();

}  // namespace parsel
