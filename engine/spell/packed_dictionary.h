#pragma once
// The curated dictionary in packed form: its expanded word map in spelling
// order (each spelling, identity and metadata) and its index, written at
// build time (tools/engine-pack) and read back without parsing, expanding
// or sorting. The packed bytes name the digest of the word list and
// annotations they were made from; a reader given other texts refuses them.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/spell/fst_dictionary.h"

namespace parsel {

// The digest of the two source texts, as packed files record it.
std::uint64_t packed_dictionary_source_digest(std::string_view word_list, std::string_view annotations);

std::string pack_dictionary(const FstDictionary& dictionary, std::uint64_t source_digest);

// The word map, or none when the bytes are empty, malformed, or made from
// other sources than `source_digest`. Its entries, spellings, derivations and
// identity index are read in place, so the bytes must outlive the map (the
// embedded ones do); only the shared records are made.
std::shared_ptr<const MutableDictionary> unpack_word_map(std::string_view packed, std::uint64_t source_digest);

// The index over that word map, read in place as the map is; false when the
// bytes hold none that fits it.
bool unpack_dictionary_index(std::string_view packed, std::uint64_t source_digest, const MutableDictionary& words,
                             FstMap& index);

// The packed curated dictionary built into the engine (empty in the tool
// that makes it).
std::string_view curated_packed_dictionary();
// The digest of the embedded word list and annotations.
std::uint64_t curated_dictionary_source_digest();

}  // namespace parsel
