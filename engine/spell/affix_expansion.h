#pragma once
// Turns word-list entries into word-map entries: each word with the metadata
// its flags give, and every word its affix flags derive from it.

#include <vector>

#include "engine/spell/attribute_list.h"
#include "engine/spell/mutable_dictionary.h"
#include "engine/spell/word_list.h"

namespace parsel {

void affix_attribute_expand(const AttributeList& attributes, WordListEntry entry, MutableDictionary& words);
void expand_dictionary_entries(const AttributeList& attributes, std::vector<WordListEntry> entries,
                               MutableDictionary& words);

}  // namespace parsel
