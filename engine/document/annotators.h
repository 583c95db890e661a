// The narrow seams through which `document_new` annotates a document:
// a sentence tagger, a noun-phrase chunker and a word-metadata lookup.
//
// Each seam is a table of operations with an opaque `self`, so the engine's
// document code depends on none of the implementations:
//   - the tagger (tagger/) supplies a `SentenceTagger` over its shared
//     BrillTagger: `tag_sentence` = brill_tag_sentence, `infer_pos_tag` as the
//     tagger defines it;
//   - the chunker (tagger/) supplies a `SentenceChunker` over this thread's
//     cached chunker: `chunk_sentence` = cached_chunk_sentence;
//   - the dictionary (engine/spell/) supplies a `WordLookup` over a
//     `Dictionary`: `word_metadata` and `correct_capitalization_of`.
// The grammar check assembles a `DocumentServices` of the three and keeps the
// referenced objects alive while `document_new` runs. A null `ops` pointer
// means "absent": no tags, no noun-phrase flags, no metadata.
// Test doubles: tests/engine/support/fake_annotators.h (include
// "engine/support/fake_annotators.h" from a test).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/chars.h"
#include "engine/text/word_metadata.h"
#include "engine/base/upos.h"

namespace parsel {

struct SentenceTaggerOps {
  // One optional tag per word text (the sentence's token texts except Space
  // and Newline, as `sentence_token_texts` gives them).
  std::vector<std::optional<UPOS>> (*tag_sentence)(const void* self, const std::vector<std::string>& words);
  // A tag derived from the metadata alone, used when the tagger gave a
  // dictionary word none.
  std::optional<UPOS> (*infer_pos_tag)(const void* self, const DictWordMetadata& metadata);
};
struct SentenceTagger {
  const SentenceTaggerOps* ops = nullptr;
  const void* self = nullptr;
};

struct SentenceChunkerOps {
  // One noun-phrase flag per word; words and tags have the same length.
  std::vector<bool> (*chunk_sentence)(void* self, const std::vector<std::string>& words,
                                      const std::vector<std::optional<UPOS>>& tags);
};
struct SentenceChunker {
  const SentenceChunkerOps* ops = nullptr;
  void* self = nullptr;
};

struct WordLookupOps {
  // The word's record, or nullptr when the dictionary does not hold it. The
  // pointer stays valid while the caller holds the dictionary.
  const DictWordMetadata* (*word_metadata)(const void* self, Chars word);
  // The dictionary's stored spelling of the word (found case-insensitively),
  // or an empty optional. Used by title case for proper nouns.
  std::optional<Chars> (*correct_capitalization_of)(const void* self, Chars word);
};
struct WordLookup {
  const WordLookupOps* ops = nullptr;
  const void* self = nullptr;
};

struct DocumentServices {
  SentenceTagger tagger;
  SentenceChunker chunker;
  WordLookup dictionary;
};

// Convenience wrappers that treat an absent seam as "knows nothing".
std::vector<std::optional<UPOS>> tagger_tag_sentence(const SentenceTagger& t, const std::vector<std::string>& words);
std::optional<UPOS> tagger_infer_pos_tag(const SentenceTagger& t, const DictWordMetadata& m);
std::vector<bool> chunker_chunk_sentence(const SentenceChunker& c, const std::vector<std::string>& words,
                                         const std::vector<std::optional<UPOS>>& tags);
const DictWordMetadata* lookup_word_metadata(const WordLookup& d, Chars word);
std::optional<Chars> lookup_correct_capitalization(const WordLookup& d, Chars word);

}  // namespace parsel
