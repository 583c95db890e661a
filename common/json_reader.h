#pragma once
// The engine's one strict JSON reader, for its embedded data (the dictionary,
// the settings and rule tables, the tagger model, the chunker vocabulary).
// Unlike a general parser it keeps repeated object keys (records must reject
// a field given twice), numbers as written (an integer field can refuse 1.0)
// and the position of every value (errors name line and column).

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/json_value.h"

namespace parsel {

// A std::exception, so a caller that does not expect it still reports its text.
struct JsonError : std::exception {
  JsonError(std::string message, unsigned line, unsigned column)
      : message(std::move(message)), line(line), column(column) {}
  const char* what() const noexcept override { return message.c_str(); }

  // Ends with " at line L column C" when a position is known.
  std::string message;
  unsigned line = 0;
  unsigned column = 0;
};

// One JSON value (RFC 8259) followed only by white space; arrays and objects
// nest at most 127 levels. Throws JsonError.
JsonValue json_parse(std::string_view text);

// Throws a JsonError at the value's position.
[[noreturn]] void json_fail(const JsonValue& at, const std::string& what);

bool json_read_bool(const JsonValue& v);
const std::string& json_read_string(const JsonValue& v);
std::uint64_t json_read_u64(const JsonValue& v);

// Reads a record written as an object (fields by name, unknown keys skipped,
// a repeated field is an error) or as an array of every field in declared
// order. `read_field` receives the field's index and value. Fields listed in
// `required` must appear in the object form. Returns which fields were seen.
std::vector<bool> json_read_record(const JsonValue& v, std::string_view record,
                                   std::span<const std::string_view> fields,
                                   const std::function<void(std::size_t, const JsonValue&)>& read_field,
                                   std::span<const std::size_t> required = {});

// Reads an enumeration written as its variant name or as an object whose only
// key is the name with a null value. Returns the variant's index.
std::size_t json_read_variant(const JsonValue& v, std::string_view type, std::span<const std::string_view> names);

}  // namespace parsel
