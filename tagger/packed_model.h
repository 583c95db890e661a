// The tagger model in packed form: its lexicon and patches, written at build
// time (tools/engine-pack) from the embedded model document and read back
// without parsing it. The packed bytes name the digest of the document they
// were made from; a reader given another document refuses them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tagger/brill_tagger.h"

namespace parsel {

std::string pack_tagger_model(const BrillTagger& tagger, std::uint64_t source_digest);

// None when the bytes are empty, malformed, or made from another document.
// The lexicon is read in place, so the bytes must outlive the tagger (the
// embedded ones do).
std::optional<BrillTagger> unpack_tagger_model(std::string_view packed, std::uint64_t source_digest);

// The packed model built into the engine (empty in the tool that makes it).
std::string_view embedded_packed_tagger_model();

}  // namespace parsel
