#pragma once
// The curated dictionary's word map: the embedded word list and annotations,
// expanded at build time into a packed form (engine/spell/packed_dictionary.h)
// that a process loads once; expanding the texts here is the fallback.

#include <memory>
#include <string_view>
#include <variant>

#include "engine/spell/dictionary_parse_error.h"
#include "engine/spell/mutable_dictionary.h"

namespace parsel {

// Reads the word list, then the annotations, and expands every entry.
std::variant<MutableDictionary, DictionaryParseError> parse_dictionary(std::string_view word_list,
                                                                       std::string_view annotations);

// Loads the two embedded texts; a failure is fatal ("Failed to load curated
// dictionary: " and the error's text). Entries come sorted by spelling.
std::shared_ptr<const MutableDictionary> dictionary_text_load();

// The process-wide curated word map, loaded on first use.
std::shared_ptr<const MutableDictionary> curated_word_map();

// The embedded texts themselves.
std::string_view curated_word_list_text();
std::string_view curated_annotations_text();

}  // namespace parsel
