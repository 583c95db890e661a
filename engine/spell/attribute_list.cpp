/*
 * Reads the JSON annotations into lookup tables keyed by flag character, and applies single affix
 * replacements to words. The document is parsed as a whole, then each table entry goes through a
 * reader for its record type, and these readers nest the way the JSON does. Errors of form travel
 * as JsonError up to attribute_list_from_json, which turns them into a returned error. Bad
 * conditions take a separate path and are reported only if the rest was read without such an
 * error.
 */
#include "engine/spell/attribute_list.h"

#include <array>

#include "common/json_reader.h"
#include "engine/spell/metadata_json.h"

namespace parsel {

namespace {

using Fields = std::span<const std::string_view>;

// Thrown by read_replacement and caught in read_expansion, so it does not leave this file's
// readers.
struct ConditionFailure {
  std::size_t index;
};

// The length is counted in decoded characters, not bytes: "é" is a valid key, while "" and "AB"
// fail. The error is raised at the value the key belongs to.
char32_t read_flag_key(const std::string& key, const JsonValue& at) {
  std::vector<char32_t> chars = utf8_to_chars(key);
  if (chars.size() != 1) json_fail(at, "invalid value: string \"" + key + "\", expected a character");
  return chars[0];
}

AffixReplacement read_replacement(const JsonValue& v) {
  static constexpr std::array<std::string_view, 3> f{"remove", "add", "condition"};
  static constexpr std::array<std::size_t, 3> required{0, 1, 2};
  AffixReplacement r;
  // Points at the string inside the JSON value. It is parsed only after the record has been read,
  // so a fault in another field of the same replacement comes first. The dereference below relies
  // on all three fields being required.
  const std::string* condition = nullptr;
  json_read_record(
      v, "struct HumanReadableAffixReplacement", Fields(f),
      [&](std::size_t i, const JsonValue& x) {
        if (i == 0)
          r.remove = utf8_to_chars(json_read_string(x));
        else if (i == 1)
          r.add = utf8_to_chars(json_read_string(x));
        else
          condition = &json_read_string(x);
      },
      required);
  auto parsed = parse_affix_condition(*condition);
  if (auto* bad = std::get_if<UnmatchedBracket>(&parsed)) throw ConditionFailure{bad->index};
  r.condition = std::move(std::get<AffixCondition>(parsed));
  return r;
}

// A null if_base is treated like an absent one: the optional stays empty, and expand_word then
// grants the metadata without a condition.
MetadataExpansion read_metadata_expansion(const JsonValue& v) {
  static constexpr std::array<std::string_view, 2> f{"metadata", "if_base"};
  static constexpr std::array<std::size_t, 1> required{0};
  MetadataExpansion e;
  json_read_record(
      v, "struct MetadataExpansion", Fields(f),
      [&](std::size_t i, const JsonValue& x) {
        if (i == 0)
          e.metadata = word_metadata_from_json(x);
        else if (!x.is(JsonValue::Kind::Null))
          e.if_base = word_metadata_from_json(x);
      },
      required);
  return e;
}

const JsonValue& expect_array(const JsonValue& v) {
  if (!v.is(JsonValue::Kind::Array))
    json_fail(v, "invalid type: " + std::string(json_kind_name(v.kind)) + ", expected a sequence");
  return v;
}

const JsonValue& expect_object(const JsonValue& v) {
  if (!v.is(JsonValue::Kind::Object))
    json_fail(v, "invalid type: " + std::string(json_kind_name(v.kind)) + ", expected a map");
  return v;
}

// Reads one affix. Conditions are parsed while reading; a bad one is held
// back until the whole document has been read, so a syntax error later in
// the document still wins as malformed JSON.
Expansion read_expansion(const JsonValue& v, std::optional<ConditionFailure>& condition_failure) {
  static constexpr std::array<std::string_view, 5> f{"kind", "cross_product", "replacements", "target",
                                                     "base_metadata"};
  static constexpr std::array<std::size_t, 5> required{0, 1, 2, 3, 4};
  // The order must match the enumerators of AffixKind, because the position of the name is cast to
  // the enum: "suffix" is 0, "prefix" is 1.
  static constexpr std::array<std::string_view, 2> kinds{"suffix", "prefix"};
  Expansion e;
  json_read_record(
      v, "struct HumanReadableExpansion", Fields(f),
      [&](std::size_t i, const JsonValue& x) {
        switch (i) {
          case 0: e.kind = static_cast<AffixKind>(json_read_variant(x, "AffixKind", kinds)); break;
          case 1: e.cross_product = json_read_bool(x); break;
          case 2:
            for (const JsonValue& r : expect_array(x).items) {
              try {
                e.replacements.push_back(read_replacement(r));
              } catch (const ConditionFailure& failure) {
                // The first bad condition is kept and later ones are dropped. The replacement is
                // left out of the list, which does no harm because the whole result is discarded
                // in the end.
                if (!condition_failure) condition_failure = failure;
              }
            }
            break;
          case 3:
            for (const JsonValue& t : expect_array(x).items) e.target.push_back(read_metadata_expansion(t));
            break;
          case 4: e.base_metadata = word_metadata_from_json(x); break;
        }
      },
      required);
  return e;
}

Property read_property(const JsonValue& v) {
  static constexpr std::array<std::string_view, 2> f{"propagate", "metadata"};
  // Only index 1, metadata, is required; without propagate the property keeps the default false
  // and is not handed on to suffixed words.
  static constexpr std::array<std::size_t, 1> required{1};
  Property p;
  json_read_record(
      v, "struct Property", Fields(f),
      [&](std::size_t i, const JsonValue& x) {
        if (i == 0)
          p.propagate = json_read_bool(x);
        else
          p.metadata = word_metadata_from_json(x);
      },
      required);
  return p;
}

}  // namespace

std::variant<AttributeList, DictionaryParseError> attribute_list_from_json(std::string_view text) {
  AttributeList list;
  std::optional<ConditionFailure> condition_failure;
  try {
    JsonValue root = json_parse(text);
    static constexpr std::array<std::string_view, 2> f{"affixes", "properties"};
    static constexpr std::array<std::size_t, 2> required{0, 1};
    json_read_record(
        root, "struct HumanReadableAttributeList", Fields(f),
        [&](std::size_t i, const JsonValue& x) {
          const JsonValue& table = expect_object(x);
          // In both loops the right side of the assignment is evaluated first, so a bad value is
          // reported before a bad key. If a key occurs twice among the members, the later value
          // replaces the earlier one.
          if (i == 0) {
            list.affixes.reserve(table.members.size());
            for (const auto& [key, value] : table.members)
              list.affixes[read_flag_key(key, value)] = read_expansion(value, condition_failure);
          } else {
            for (const auto& [key, value] : table.members)
              list.properties[read_flag_key(key, value)] = read_property(value);
          }
        },
        required);
  } catch (const JsonError& e) {
    DictionaryParseError error;
    error.kind = DictionaryParseError::Kind::MalformedJson;
    error.message = e.message;
    error.line = e.line;
    error.column = e.column;
    return error;
  }
  if (condition_failure) {
    DictionaryParseError error;
    error.kind = DictionaryParseError::Kind::InvalidCondition;
    // The index counts bytes within the condition string, not within the JSON document.
    error.index = condition_failure->index;
    return error;
  }
  return list;
}

// The condition is tested on as many characters at the word's edge as it has tests, then the text
// to remove must stand at the same edge. Example for a suffix with condition "[^aeiou]y", remove
// "y" and add "iness": "happy" has the window "py", loses "y" and gives "happiness"; "day" has the
// window "ay" and gives nothing.
std::optional<CharString> affix_replacement_apply(const AffixReplacement& r, AffixKind kind, Chars word) {
  std::size_t n = r.condition.tests.size();
  // The length checks must come before each subspan, since the subtraction would wrap for a short
  // word. An empty condition gives an empty window and fits any word.
  if (word.size() < n) return std::nullopt;
  bool suffix = kind == AffixKind::Suffix;
  Chars window = suffix ? word.subspan(word.size() - n) : word.subspan(0, n);
  if (!affix_condition_matches(r.condition, window)) return std::nullopt;
  // Checked apart from the condition, because remove may be longer than the condition or differ
  // from what it accepts. A word equal to remove passes and leaves only the added text.
  std::size_t k = r.remove.size();
  if (word.size() < k) return std::nullopt;
  Chars edge = suffix ? word.subspan(word.size() - k) : word.subspan(0, k);
  if (!std::equal(edge.begin(), edge.end(), r.remove.begin())) return std::nullopt;
  CharString out;
  if (suffix) {
    out.append(word.subspan(0, word.size() - k));
    out.append(r.add);
  } else {
    out.append(r.add);
    out.append(word.subspan(k));
  }
  return out;
}

}  // namespace parsel
