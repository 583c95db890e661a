#pragma once
// Reading a whole JSON document that a file or a stored entry holds, with
// nlohmann's parser, strictly (RFC 8259: no byte-order mark, nothing but
// white space after the value, at most 127 levels of nesting) and keeping
// what a record's checks need and a plain DOM drops: where each value
// starts, numbers as written, and object members in document order with
// their repeats (a field given twice is refused, not overwritten).
//
// A fault is a `JsonDocumentError` whose text names it and ends with
// " at line L column C" (lines count line feeds, columns characters):
//   EOF while parsing a value | a list | an object | a string
//   expected value | expected `,` or `]` | expected `,` or `}` | expected `:`
//   key must be a string | trailing characters after the JSON value
//   invalid escape | invalid number | recursion limit exceeded
//   control character (\u0000-\u001F) found while parsing a string
//   lone leading surrogate in hex escape | lone trailing surrogate in hex escape
//   invalid surrogate pair in hex escape
//   number out of range (beyond what a long double holds, about 1e4932)

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace mq {

class JsonDocumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct JsonMember;

struct JsonNode {
  enum class Kind { Null, Bool, Number, String, Array, Object };
  Kind kind = Kind::Null;
  bool boolean = false;
  std::string text;  // a string's content, or a number as written
  std::vector<JsonNode> items;
  std::vector<JsonMember> members;  // in document order, repeats kept
  unsigned line = 1;
  unsigned column = 1;

  bool is(Kind k) const { return kind == k; }
};

// A named record rather than std::pair, so the recursive type stays valid.
struct JsonMember {
  std::string key;
  JsonNode value;
};

// Throws JsonDocumentError.
JsonNode read_json_document(std::string_view text);

// Throws a JsonDocumentError for `what` at the node's position.
[[noreturn]] void json_fail_at(const JsonNode& at, const std::string& what);

// "null", "a boolean", "a number", "a string", "an array", "an object".
std::string json_kind_name(JsonNode::Kind kind);

}  // namespace mq
