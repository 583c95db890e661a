// A strict JSON reader for the tagger's embedded model.
//
// The text is parsed into a tree that keeps every object member in document
// order, repeated names included, so the record readers can refuse a field
// given twice. Numbers keep their JSON form (signed, unsigned or with a
// fraction or exponent) so an integer field can refuse 1.0. Objects and
// arrays may nest at most `kModelJsonDepthLimit` deep; only whitespace may follow
// the document. Failures throw std::runtime_error with the reader's message.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

inline constexpr int kModelJsonDepthLimit = 128;

enum class ModelJsonKind : std::uint8_t { Null, Bool, Integer, Unsigned, Float, String, Array, Object };

struct ModelJsonMember;

struct ModelJsonValue {
  ModelJsonKind kind = ModelJsonKind::Null;
  bool boolean = false;
  std::int64_t integer = 0;     // Integer: a negative whole number
  std::uint64_t unsigned_ = 0;  // Unsigned: a non-negative whole number
  std::string text;             // String
  std::vector<ModelJsonValue> items;                              // Array
  std::vector<ModelJsonMember> members;                           // Object, in order
  // The lexicon object (base.mapping) is kept compactly as name/string pairs,
  // since every value there must be a tag name; any other value fails the read.
  bool compact = false;
  std::vector<std::pair<std::string, std::string>> string_members;
};

// A named record rather than std::pair: a pair needs both halves complete,
// which a recursive value is not yet where its member list is declared.
struct ModelJsonMember {
  std::string first;
  ModelJsonValue second;
};

ModelJsonValue parse_model_json(std::string_view text);

// "a string", "an object", ...: for messages.
const char* model_json_kind_name(ModelJsonKind kind);
