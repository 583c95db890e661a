/*
 * Builds JSON text by appending straight to a caller's string, with no document tree in between.
 * JsonObject and JsonArray write their opening bracket when constructed, a comma before each later
 * key or item, and the closing bracket on close or destruction. A key or item hands back a
 * JsonSlot on the same string, which takes the value. As all of them append at the end, a nested
 * object or array must be closed before its parent goes on.
 */
#include "lib/base/json_writer.h"

#include <charconv>

#include "common/utf8.h"

namespace mq {
namespace {

constexpr char kHex[] = "0123456789abcdef";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Appends the sequence at s[i], or one U+FFFD for an invalid part; gives
// the number of bytes consumed.
std::size_t append_utf8_at(std::string& out, std::string_view s, std::size_t i) {
  const parsel::Utf8Sequence seq = parsel::utf8_sequence_at(s, i);
  if (seq.valid)
    out.append(s.substr(i, seq.length));
  else
    out.append(kReplacement);
  // The caller advances by this length, so it must be at least 1 even for an invalid part, or its
  // loop would not end.
  return seq.length;
}

}  // namespace

void write_json_string(std::string& out, std::string_view text) {
  out.push_back('"');
  std::size_t i = 0;
  while (i < text.size()) {
    // Runs of bytes that need no escape go in one append.
    std::size_t run = i;
    while (run < text.size()) {
      const auto b = static_cast<unsigned char>(text[run]);
      // Bytes from 0x80 up end the run too: they need no escape, but their UTF-8 has to be checked
      // first.
      if (b < 0x20 || b >= 0x80 || b == '"' || b == '\\') break;
      ++run;
    }
    if (run > i) {
      out.append(text.data() + i, run - i);
      i = run;
      continue;
    }
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      i += append_utf8_at(out, text, i);
      continue;
    }
    switch (c) {
      case '"': out.append("\\\""); break;
      case '\\': out.append("\\\\"); break;
      case '\b': out.append("\\b"); break;
      case '\f': out.append("\\f"); break;
      case '\n': out.append("\\n"); break;
      case '\r': out.append("\\r"); break;
      case '\t': out.append("\\t"); break;
      default:
        if (c < 0x20) {
          out.append("\\u00");
          out.push_back(kHex[c >> 4]);
          out.push_back(kHex[c & 0xF]);
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
    ++i;
  }
  out.push_back('"');
}

void write_json_u64(std::string& out, std::uint64_t value) {
  // The largest value has 20 digits, so the conversion cannot run out of room; it writes no NUL,
  // hence the append up to res.ptr.
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, res.ptr);
}

void write_json_i64(std::string& out, std::int64_t value) {
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, res.ptr);
}

void write_json_bool(std::string& out, bool value) { out.append(value ? "true" : "false"); }
void write_json_null(std::string& out) { out.append("null"); }

std::string json_string(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  write_json_string(out, text);
  return out;
}

std::string json_bool(bool value) { return value ? "true" : "false"; }
std::string json_null() { return "null"; }

std::string json_string_list(const std::vector<std::string>& items) {
  std::string out;
  JsonSlot(out).string_list(items);
  return out;
}

// Takes finished JSON and keeps its meaning: "</" could end a script element early, and older
// JavaScript took a raw U+2028 or U+2029 as a line end inside a string literal.
std::string json_for_script(std::string_view json_text) {
  std::string out;
  out.reserve(json_text.size());
  for (std::size_t i = 0; i < json_text.size(); ++i) {
    const char c = json_text[i];
    if (c == '\xE2' && i + 2 < json_text.size() && json_text[i + 1] == '\x80' &&
        (json_text[i + 2] == '\xA8' || json_text[i + 2] == '\xA9')) {
      out.append(json_text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029");
      // With the loop's own step this passes all three bytes, E2 80 A8 or E2 80 A9.
      i += 2;
    } else if (c == '<' && i + 1 < json_text.size() && json_text[i + 1] == '/') {
      // Only strings can hold "</" in JSON, and "\/" is a valid string escape.
      out.append("<\\/");
      ++i;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

void JsonSlot::optional_string(const std::optional<std::string>& text) {
  if (text)
    write_json_string(out_, *text);
  else
    write_json_null(out_);
}

void JsonSlot::optional_u64(std::optional<std::uint64_t> v) {
  if (v)
    write_json_u64(out_, *v);
  else
    write_json_null(out_);
}

void JsonSlot::string_list(const std::vector<std::string>& items) {
  out_.push_back('[');
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out_.push_back(',');
    write_json_string(out_, items[i]);
  }
  out_.push_back(']');
}

JsonObject::JsonObject(std::string& out) : out_(out) { out_.push_back('{'); }
JsonObject::~JsonObject() { close(); }

// Repeated names are not noticed; both members are written.
JsonSlot JsonObject::key(std::string_view name) {
  if (!first_) out_.push_back(',');
  first_ = false;
  write_json_string(out_, name);
  out_.push_back(':');
  return JsonSlot(out_);
}

void JsonObject::close() {
  // Lets an explicit close be followed by the destructor's without a second brace.
  if (closed_) return;
  closed_ = true;
  out_.push_back('}');
}

JsonArray::JsonArray(std::string& out) : out_(out) { out_.push_back('['); }
JsonArray::~JsonArray() { close(); }

JsonSlot JsonArray::item() {
  if (!first_) out_.push_back(',');
  first_ = false;
  return JsonSlot(out_);
}

void JsonArray::close() {
  if (closed_) return;
  closed_ = true;
  out_.push_back(']');
}

}  // namespace mq
