/*
 * Calls a tagger, a chunker and a word lookup through tables of operations, handing each its own
 * self value. A missing table or entry gives a neutral answer instead of a call through null: no
 * tags, no flags, no metadata. Results per word are brought to the length of the word list, so
 * they can be indexed by word.
 */
#include "engine/document/annotators.h"

namespace parsel {

std::vector<std::optional<UPOS>> tagger_tag_sentence(const SentenceTagger& t, const std::vector<std::string>& words) {
  if (!t.ops || !t.ops->tag_sentence) return std::vector<std::optional<UPOS>>(words.size());
  auto tags = t.ops->tag_sentence(t.self, words);
  tags.resize(words.size());  // a short answer means "no tag" for the rest
  return tags;
}

std::optional<UPOS> tagger_infer_pos_tag(const SentenceTagger& t, const DictWordMetadata& m) {
  // Without an inference operation, the tag already in the metadata stands.
  if (!t.ops || !t.ops->infer_pos_tag) return m.pos_tag;
  return t.ops->infer_pos_tag(t.self, m);
}

std::vector<bool> chunker_chunk_sentence(const SentenceChunker& c, const std::vector<std::string>& words,
                                         const std::vector<std::optional<UPOS>>& tags) {
  if (!c.ops || !c.ops->chunk_sentence) return std::vector<bool>(words.size(), false);
  auto flags = c.ops->chunk_sentence(c.self, words, tags);
  // Missing flags become false and surplus ones are dropped.
  flags.resize(words.size(), false);
  return flags;
}

const DictWordMetadata* lookup_word_metadata(const WordLookup& d, Chars word) {
  if (!d.ops || !d.ops->word_metadata) return nullptr;
  return d.ops->word_metadata(d.self, word);
}

std::optional<Chars> lookup_correct_capitalization(const WordLookup& d, Chars word) {
  if (!d.ops || !d.ops->correct_capitalization_of) return std::nullopt;
  return d.ops->correct_capitalization_of(d.self, word);
}

}  // namespace parsel
