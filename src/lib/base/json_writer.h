#pragma once
// Our compact JSON writer for replies, events and stored records.
//
// Output is compact (no blanks, no line breaks). Strings: '"' and '\' are
// backslash-escaped; \b \f \n \r \t use the two-character escapes; every other
// character below U+0020 is \u00XX with lower-case hex; everything else,
// non-ASCII included, is written unchanged as UTF-8. Invalid UTF-8 in the
// input becomes U+FFFD, so OS messages and odd file names can never produce
// broken JSON. A value that may be absent is written as null, never left out.
//
// Records are written straight into one growing buffer, keys in the order
// the code writes them:
//
//   std::string out;
//   mq::JsonObject o(out);
//   o.key("saved").boolean(false);
//   o.key("revision").optional_string(revision);   // null when empty optional
//   o.close();
//
// The writer leaves U+2028, U+2029 and "</script>" as they are (valid JSON).
// Text that is spliced into script source must go through `json_for_script`.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mq {

// Appends `text` as a JSON string (quotes included).
void write_json_string(std::string& out, std::string_view text);
void write_json_u64(std::string& out, std::uint64_t value);
void write_json_i64(std::string& out, std::int64_t value);
void write_json_bool(std::string& out, bool value);
void write_json_null(std::string& out);

// Whole-reply helpers.
std::string json_string(std::string_view text);
std::string json_bool(bool value);
std::string json_null();
std::string json_string_list(const std::vector<std::string>& items);

// The JSON text made safe to splice into a script: U+2028 -> \u2028,
// U+2029 -> \u2029, "</" -> "<\/". Still the same JSON value.
std::string json_for_script(std::string_view json_text);

class JsonArray;

// Writes one value in its place in `out`; given by JsonObject::key and
// JsonArray::item.
class JsonSlot {
 public:
  explicit JsonSlot(std::string& out) : out_(out) {}
  void string(std::string_view text) { write_json_string(out_, text); }
  void optional_string(const std::optional<std::string>& text);
  void u64(std::uint64_t v) { write_json_u64(out_, v); }
  void i64(std::int64_t v) { write_json_i64(out_, v); }
  void optional_u64(std::optional<std::uint64_t> v);
  void boolean(bool v) { write_json_bool(out_, v); }
  void null() { write_json_null(out_); }
  void string_list(const std::vector<std::string>& items);
  // Pre-written JSON text (a nested record written by its own writer).
  void raw(std::string_view json_text) { out_.append(json_text); }
  std::string& buffer() { return out_; }

 private:
  std::string& out_;
};

class JsonObject {
 public:
  explicit JsonObject(std::string& out);
  ~JsonObject();  // closes the object if close() was not called
  JsonObject(const JsonObject&) = delete;
  JsonObject& operator=(const JsonObject&) = delete;

  JsonSlot key(std::string_view name);
  void close();

 private:
  std::string& out_;
  bool first_ = true;
  bool closed_ = false;
};

class JsonArray {
 public:
  explicit JsonArray(std::string& out);
  ~JsonArray();
  JsonArray(const JsonArray&) = delete;
  JsonArray& operator=(const JsonArray&) = delete;

  JsonSlot item();
  void close();

 private:
  std::string& out_;
  bool first_ = true;
  bool closed_ = false;
};

}  // namespace mq
