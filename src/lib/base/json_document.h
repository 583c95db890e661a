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

#include "common/json_value.h"

namespace mq {

class JsonDocumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using parsel::json_kind_name;
using parsel::JsonMember;
using parsel::JsonValue;

// Throws JsonDocumentError.
JsonValue read_json_document(std::string_view text);

// Throws a JsonDocumentError for `what` at the node's position.
[[noreturn]] void json_fail_at(const JsonValue& at, const std::string& what);

}  // namespace mq
