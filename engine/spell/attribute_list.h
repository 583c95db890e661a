#pragma once
// The dictionary's annotations: what each flag character of the word list
// means, either an affix (a derivation with metadata for the base word and
// for the derived words) or a property (metadata for the word itself).

#include <optional>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/base/char_string.h"
#include "engine/spell/affix_condition.h"
#include "engine/spell/dictionary_parse_error.h"
#include "engine/text/word_metadata.h"

namespace parsel {

enum class AffixKind { Suffix, Prefix };

struct AffixReplacement {
  std::vector<char32_t> remove;
  std::vector<char32_t> add;
  AffixCondition condition;
};

struct MetadataExpansion {
  DictWordMetadata metadata;
  std::optional<DictWordMetadata> if_base;
};

struct Expansion {
  AffixKind kind = AffixKind::Suffix;
  bool cross_product = false;
  std::vector<AffixReplacement> replacements;
  std::vector<MetadataExpansion> target;
  DictWordMetadata base_metadata;
};

struct Property {
  bool propagate = false;
  DictWordMetadata metadata;
};

struct AttributeList {
  std::unordered_map<char32_t, Expansion> affixes;
  std::unordered_map<char32_t, Property> properties;

  const Expansion* affix(char32_t flag) const {
    auto it = affixes.find(flag);
    return it == affixes.end() ? nullptr : &it->second;
  }
  const Property* property(char32_t flag) const {
    auto it = properties.find(flag);
    return it == properties.end() ? nullptr : &it->second;
  }
};

// The whole annotations document; MalformedJson or InvalidCondition on error.
std::variant<AttributeList, DictionaryParseError> attribute_list_from_json(std::string_view text);

// The derived word of one replacement applied to a word, if it applies.
std::optional<CharString> affix_replacement_apply(const AffixReplacement& r, AffixKind kind, Chars word);

}  // namespace parsel
