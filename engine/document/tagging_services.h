// The tagger and the chunker as the seams through which `document_new`
// annotates a document (engine/document/annotators.h).
//
//   TaggingServices t = engine_tagging_services();  // shared tagger, this thread's chunker
//   DocumentServices s{t.tagger_seam(), t.chunker_seam(), dictionary_seam};
//
// The services hold their references while the caller keeps them.
#pragma once

#include <memory>

#include "engine/document/annotators.h"
#include "tagger/brill_tagger.h"
#include "tagger/chunker/cached_chunker.h"

namespace parsel {

// Seams over a tagger or a chunker the caller keeps alive.
SentenceTagger sentence_tagger_of(const BrillTagger& tagger);
SentenceChunker sentence_chunker_of(CachedNpChunker& chunker);

struct TaggingServices {
  std::shared_ptr<const BrillTagger> tagger;
  std::shared_ptr<CachedNpChunker> chunker;
  SentenceTagger tagger_seam() const { return sentence_tagger_of(*tagger); }
  SentenceChunker chunker_seam() const { return sentence_chunker_of(*chunker); }
};

// The process-wide tagger and the calling thread's chunker.
TaggingServices engine_tagging_services();

}  // namespace parsel
