/*
 * Wraps the tagger and the chunker as static function tables paired with an untyped object
 * pointer, each table casting back to its own type. The seams own nothing, so the shared pointers
 * in the returned services must outlive them. Inferring a tag needs metadata alone, so that
 * function ignores its object pointer.
 */
#include "engine/document/tagging_services.h"

#include "engine/document/infer_pos_tag.h"

namespace parsel {

namespace {

const SentenceTaggerOps kTaggerOps = {
    [](const void* self, const std::vector<std::string>& words) {
      return brill_tag_sentence(*static_cast<const BrillTagger*>(self), words);
    },
    [](const void*, const DictWordMetadata& metadata) { return infer_pos_tag(metadata); },
};

const SentenceChunkerOps kChunkerOps = {
    [](void* self, const std::vector<std::string>& words, const std::vector<std::optional<UPOS>>& tags) {
      return cached_chunk_sentence(*static_cast<CachedNpChunker*>(self), words, tags);
    },
};

}  // namespace

SentenceTagger sentence_tagger_of(const BrillTagger& tagger) { return SentenceTagger{&kTaggerOps, &tagger}; }

SentenceChunker sentence_chunker_of(CachedNpChunker& chunker) { return SentenceChunker{&kChunkerOps, &chunker}; }

TaggingServices engine_tagging_services() { return TaggingServices{shared_tagger(), thread_chunker()}; }

}  // namespace parsel
