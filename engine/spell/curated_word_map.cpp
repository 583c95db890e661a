/*
 * Builds the curated word map from data linked into the program and shares one instance of it. The
 * normal route unpacks a prepared form; if that yields nothing, the word list and annotations are
 * parsed, expanded and sorted. Parse errors are returned by parse_dictionary, but end in a fatal
 * error when the embedded texts cause them.
 */
#include "engine/spell/curated_word_map.h"

#include "engine/base/fatal_error.h"
#include "engine/base/once_value.h"
#include "engine/spell/affix_expansion.h"
#include "engine/spell/attribute_list.h"
#include "engine/spell/packed_dictionary.h"
#include "engine/spell/word_list.h"

// C linkage keeps the symbol names plain, so they must match the names under which the data is
// embedded.
extern "C" const unsigned char mq_dictionary_words[];
extern "C" const unsigned long long mq_dictionary_words_size;
extern "C" const unsigned char mq_dictionary_annotations[];
extern "C" const unsigned long long mq_dictionary_annotations_size;

namespace parsel {

// A view of the embedded bytes without a copy; the length comes from the size symbol, not from a
// terminator.
std::string_view curated_word_list_text() {
  return {reinterpret_cast<const char*>(mq_dictionary_words), static_cast<std::size_t>(mq_dictionary_words_size)};
}

std::string_view curated_annotations_text() {
  return {reinterpret_cast<const char*>(mq_dictionary_annotations),
          static_cast<std::size_t>(mq_dictionary_annotations_size)};
}

std::variant<MutableDictionary, DictionaryParseError> parse_dictionary(std::string_view word_list,
                                                                       std::string_view annotations) {
  // An error in the word list returns at once, so when both texts are bad, only that one is
  // reported.
  auto entries = parse_word_list(word_list);
  if (auto* error = std::get_if<DictionaryParseError>(&entries)) return *error;
  auto attributes = attribute_list_from_json(annotations);
  if (auto* error = std::get_if<DictionaryParseError>(&attributes)) return *error;
  // The estimate below multiplies before it divides: 3 entries reserve 7 places, where 5 / 2 taken
  // first would give 6.
  MutableDictionary words;
  // Expansion yields about two and a half words per entry; sizing once
  // avoids moving the growing map again and again.
  words.reserve(std::get<std::vector<WordListEntry>>(entries).size() * 5 / 2);
  expand_dictionary_entries(std::get<AttributeList>(attributes),
                            std::move(std::get<std::vector<WordListEntry>>(entries)), words);
  return words;
}

std::shared_ptr<const MutableDictionary> dictionary_text_load() {
  auto result = parse_dictionary(curated_word_list_text(), curated_annotations_text());
  if (auto* error = std::get_if<DictionaryParseError>(&result))
    fatal("Failed to load curated dictionary: " + error->text());
  auto words = std::make_shared<MutableDictionary>(std::move(std::get<MutableDictionary>(result)));
  // Expansion inserts derived words before their base word, so the order by spelling has to be
  // made here, while the map can still be changed.
  words->sort_by_spelling();
  return words;
}

std::shared_ptr<const MutableDictionary> curated_word_map() {
  static OnceValue<MutableDictionary> slot;
  // The packed form made at build time from the same texts loads without
  // parsing or expanding; the texts themselves are the fallback.
  return slot.get([] {
    if (auto packed = unpack_word_map(curated_packed_dictionary(), curated_dictionary_source_digest())) return packed;
    return dictionary_text_load();
  });
}

}  // namespace parsel
