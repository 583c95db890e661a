#pragma once
// A JSON document as a tree that keeps what a record's checks need and a
// plain DOM drops: where each value starts, numbers as written, and object
// members in document order with their repeats. The engine's reader and the
// app's (which parses with nlohmann) both build it.

#include <string>
#include <string_view>
#include <vector>

namespace parsel {

struct JsonMember;

struct JsonValue {
  enum class Kind { Null, Bool, Number, String, Array, Object };
  Kind kind = Kind::Null;
  bool boolean = false;
  std::string text;  // a string's content, or a number as written
  std::vector<JsonValue> items;
  std::vector<JsonMember> members;  // in document order, repeats kept
  unsigned line = 1;
  unsigned column = 1;

  bool is(Kind k) const { return kind == k; }
};

// A key and its value; a named record rather than std::pair so the recursive
// type stays valid for every standard library (a pair needs both halves complete).
struct JsonMember {
  std::string first;
  JsonValue second;
};

// "null", "a boolean", "a number", "a string", "an array", "an object".
inline std::string_view json_kind_name(JsonValue::Kind kind) {
  switch (kind) {
    case JsonValue::Kind::Null: return "null";
    case JsonValue::Kind::Bool: return "a boolean";
    case JsonValue::Kind::Number: return "a number";
    case JsonValue::Kind::String: return "a string";
    case JsonValue::Kind::Array: return "an array";
    case JsonValue::Kind::Object: return "an object";
  }
  return "a value";
}

}  // namespace parsel
