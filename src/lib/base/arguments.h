#pragma once
// Argument readers. Each reads one key of the call's argument object and
// either gives the converted value or throws `ArgumentError`, whose what() is
// the exact rejection sentence the page receives:
//
//   missing key      invalid args `{key}` for command `{command}`: command {command} missing required key {key}
//   wrong type/value invalid args `{key}` for command `{command}`: invalid type: <found>, expected <wanted>
//                    (or "invalid value: ..." for a negative integer)
//   bytes payload    invalid args `{key}` for command `{command}`: command {command} expected a value for key {key} but the IPC call used a bytes payload
//
// <found> names the value as "string \"abc\"", "integer `5`", "floating point `1.5`",
// "boolean `true`", "null", "sequence" or "map"; <wanted> is "a string",
// "a boolean", "u64", "a sequence", "struct Name".
//
// Read in the order of the command's row: the first failing read ends the
// call. A payload that is not an object has no keys. Unread keys are ignored.
//
// Records: `read_record` gives a `RecordReader` over the object under a key;
// its field readers fail with the same prefix for the outer key and these
// reasons ("missing field `role`", "unknown field `x`, expected one of ...").

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace mq {

class ArgumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Arguments {
  std::string_view command;
  const nlohmann::json* payload = nullptr;  // the parsed argument object; may be a non-object
  bool bytes_payload = false;               // the call carried a raw body instead of JSON
};

std::string read_string(const Arguments& args, std::string_view key);
std::optional<std::string> read_optional_string(const Arguments& args, std::string_view key);
bool read_bool(const Arguments& args, std::string_view key);
std::uint64_t read_u64(const Arguments& args, std::string_view key);
std::vector<std::string> read_string_list(const Arguments& args, std::string_view key);
// Optional forms: a missing key and null both give nothing.
std::optional<bool> read_optional_bool(const Arguments& args, std::string_view key);
std::optional<std::vector<std::string>> read_optional_string_list(const Arguments& args, std::string_view key);
// Any JSON value, as compact JSON text ("null" for a missing key), for a
// payload that is passed on unread.
std::string read_any_json(const Arguments& args, std::string_view key);

// Reading a record argument. `record_name` is the struct's name in messages.
class RecordReader {
 public:
  RecordReader(const Arguments& args, std::string_view key, std::string_view record_name, const nlohmann::json& object);

  // Refuse keys outside `fields` ("unknown field `k`, expected one of `a`, `b`").
  void deny_unknown_fields(std::initializer_list<std::string_view> fields) const;

  std::string string_field(std::string_view field) const;
  std::optional<std::string> optional_string_field(std::string_view field) const;
  bool bool_field(std::string_view field) const;
  std::uint64_t u64_field(std::string_view field) const;
  std::optional<std::uint64_t> optional_u64_field(std::string_view field) const;
  std::vector<std::string> string_list_field(std::string_view field) const;
  std::vector<std::uint64_t> u64_list_field(std::string_view field) const;
  // A nested record or list of records: the raw value, checked to be an object / array.
  const nlohmann::json& object_field(std::string_view field, std::string_view record_name) const;
  const nlohmann::json& array_field(std::string_view field) const;
  // A value that must be one of the given lower-case names ("unknown variant `x`, expected one of ...").
  std::string variant_field(std::string_view field, std::initializer_list<std::string_view> variants) const;

  // Throws the rejection for this record's key with the given reason.
  [[noreturn]] void fail(std::string_view reason) const;

  const nlohmann::json& object() const { return object_; }

 private:
  const Arguments& args_;
  std::string key_;
  std::string record_name_;
  const nlohmann::json& object_;
};

// The record under `key` (required), or nothing for null / a missing key (optional).
RecordReader read_record(const Arguments& args, std::string_view key, std::string_view record_name);
std::optional<RecordReader> read_optional_record(const Arguments& args, std::string_view key,
                                                 std::string_view record_name);
// A list of records: one reader per element (each element must be an object).
std::vector<RecordReader> read_record_list(const Arguments& args, std::string_view key, std::string_view record_name);
std::optional<std::vector<RecordReader>> read_optional_record_list(const Arguments& args, std::string_view key,
                                                                   std::string_view record_name);

// The reason text for a value of the wrong type ("invalid type: integer `5`, expected a string").
std::string invalid_type_reason(const nlohmann::json& found, std::string_view expected);
// The argument text with each lone UTF-16 surrogate escape ("\\ud800")
// replaced by "\\ufffd", so a JSON reader that refuses them can read it.
std::string replace_lone_surrogate_escapes(std::string_view text);
// The whole rejection sentence for `key` with a reason.
std::string invalid_args_message(std::string_view command, std::string_view key, std::string_view reason);

// Reading a call's arguments without doing its work (the fuzz target of the
// readers): every wrapper calls `arguments_read` once all its arguments are
// read and before any work (first thing, in one that takes none). It does
// nothing, except while an `ArgumentProbe` lives on the calling thread: then
// it throws `ArgumentsRead`, which the dispatcher turns into a rejection with
// that sentence.
class ArgumentsRead : public std::runtime_error {
 public:
  ArgumentsRead();
};
inline constexpr const char* kArgumentsReadSentence = "The arguments were read; the probe stops the command here.";

class ArgumentProbe {
 public:
  ArgumentProbe();
  ~ArgumentProbe();
  ArgumentProbe(const ArgumentProbe&) = delete;
  ArgumentProbe& operator=(const ArgumentProbe&) = delete;
};

void arguments_read(const Arguments& args);

}  // namespace mq
