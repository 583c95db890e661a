/*
 * Turns JSON text into a tree of JsonValue nodes by recursive descent, then reads booleans,
 * strings, integers, records and variant names out of that tree. The parser makes one pass over
 * the text, keeping a line and column beside its byte offset and stamping them on each value. The
 * readers work on the finished tree and use those stamps, so a wrong type or missing field found
 * after parsing can still be placed in the source. Both stages report failure by throwing
 * JsonError, and no partial tree is returned.
 */
#include "common/json_reader.h"

#include <charconv>

#include "common/chars.h"

namespace parsel {

namespace {

// The outermost value has depth 1, so 127 nested brackets are accepted and the 128th fails. The
// limit also bounds the recursion through parse_value, and with it the stack that hostile or
// broken nesting could use.
constexpr int kMaxDepth = 127;

class Parser {
 public:
  explicit Parser(std::string_view text) : s_(text) {}

  JsonValue parse_document() {
    skip_ws();
    JsonValue v = parse_value(1);
    skip_ws();
    if (pos_ != s_.size()) fail("trailing characters after the JSON value");
    return v;
  }

 private:
  std::string_view s_;
  // A byte offset that never passes s_.size(). line_ and col_ describe the same place, so whatever
  // moves one must move the others.
  std::size_t pos_ = 0;
  unsigned line_ = 1;
  unsigned col_ = 1;

  // Reports where the reader stands now, which may be well inside a value; json_fail reports where
  // a value starts.
  [[noreturn]] void fail(const std::string& what) {
    throw JsonError{what + " at line " + std::to_string(line_) + " column " + std::to_string(col_), line_, col_};
  }

  bool at_end() const { return pos_ >= s_.size(); }
  // The '\0' given at the end matches no JSON token, so callers can compare without a bounds test.
  // A real NUL byte looks the same, hence the separate at_end() checks that choose the message.
  char peek() const { return at_end() ? '\0' : s_[pos_]; }
  // Needs a byte to read, so callers test or match peek() first. Continuation bytes (10xxxxxx)
  // leave the column alone: a two-byte "é" moves it by one.
  void advance() {
    if (s_[pos_] == '\n') {
      ++line_;
      col_ = 1;
    } else if ((static_cast<unsigned char>(s_[pos_]) & 0xC0) != 0x80) {
      ++col_;
    }
    ++pos_;
  }
  void skip_ws() {
    while (!at_end() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) advance();
  }
  // A text that ends early, such as "tru", yields a shorter substr and fails the comparison before
  // anything is consumed. What follows the word is left to the caller: "truex" fails there on the
  // "x".
  void expect_literal(std::string_view word) {
    if (s_.substr(pos_, word.size()) != word) fail("expected value");
    for (std::size_t i = 0; i < word.size(); ++i) advance();
  }

  JsonValue parse_value(int depth) {
    JsonValue v;
    // Taken before any byte of the value is consumed, so later errors point at its first
    // character.
    v.line = line_;
    v.column = col_;
    if (at_end()) fail("EOF while parsing a value");
    char c = peek();
    switch (c) {
      case '{': parse_object(v, depth); break;
      case '[': parse_array(v, depth); break;
      case '"':
        v.kind = JsonValue::Kind::String;
        v.text = parse_string();
        break;
      case 't':
        expect_literal("true");
        v.kind = JsonValue::Kind::Bool;
        v.boolean = true;
        break;
      case 'f':
        expect_literal("false");
        v.kind = JsonValue::Kind::Bool;
        break;
      // The kind needs no setting, as a new JsonValue is already Null.
      case 'n': expect_literal("null"); break;
      default:
        if (c == '-' || (c >= '0' && c <= '9')) {
          v.kind = JsonValue::Kind::Number;
          v.text = parse_number();
        } else {
          fail("expected value");
        }
    }
    return v;
  }

  void parse_array(JsonValue& v, int depth) {
    if (depth > kMaxDepth) fail("recursion limit exceeded");
    v.kind = JsonValue::Kind::Array;
    advance();
    skip_ws();
    // The empty array is settled here because the loop demands a value on each turn. That is also
    // why "[1,]" fails: after the comma, parse_value meets "]".
    if (peek() == ']') {
      advance();
      return;
    }
    for (;;) {
      skip_ws();
      v.items.push_back(parse_value(depth + 1));
      skip_ws();
      if (peek() == ',') {
        advance();
        continue;
      }
      if (peek() == ']') {
        advance();
        return;
      }
      fail(at_end() ? "EOF while parsing a list" : "expected `,` or `]`");
    }
  }

  void parse_object(JsonValue& v, int depth) {
    if (depth > kMaxDepth) fail("recursion limit exceeded");
    v.kind = JsonValue::Kind::Object;
    advance();
    skip_ws();
    if (peek() == '}') {
      advance();
      return;
    }
    for (;;) {
      skip_ws();
      if (peek() != '"') fail(at_end() ? "EOF while parsing an object" : "key must be a string");
      std::string key = parse_string();
      skip_ws();
      if (peek() != ':') fail("expected `:`");
      advance();
      skip_ws();
      JsonValue member = parse_value(depth + 1);
      // Appended without looking for an equal key, so repeats reach json_read_record, which
      // rejects them for known fields.
      v.members.push_back(JsonMember{std::move(key), std::move(member)});
      skip_ws();
      if (peek() == ',') {
        advance();
        continue;
      }
      if (peek() == '}') {
        advance();
        return;
      }
      fail(at_end() ? "EOF while parsing an object" : "expected `,` or `}`");
    }
  }

  // Reads exactly four digits, most significant first: "00E9" gives 14 * 16 + 9 = 233. The result
  // is at most 0xFFFF.
  unsigned hex4() {
    unsigned value = 0;
    for (int i = 0; i < 4; ++i) {
      const int d = hex_digit_value(peek());
      if (d < 0) fail("invalid escape");
      value = value * 16 + static_cast<unsigned>(d);
      advance();
    }
    return value;
  }

  // Expects to stand on the opening quote and leaves the position just after the closing one. The
  // result holds decoded text, with escapes already replaced.
  std::string parse_string() {
    advance();  // opening quote
    std::string out;
    for (;;) {
      if (at_end()) fail("EOF while parsing a string");
      unsigned char c = static_cast<unsigned char>(peek());
      if (c == '"') {
        advance();
        return out;
      }
      if (c < 0x20) fail("control character (\\u0000-\\u001F) found while parsing a string");
      if (c != '\\') {
        // A run of plain bytes at once: no line break can be in it,
        // so only the column moves (one per character, not per byte).
        std::size_t end = pos_ + 1;
        while (end < s_.size()) {
          const unsigned char b = static_cast<unsigned char>(s_[end]);
          if (b == '"' || b == '\\' || b < 0x20) break;
          ++end;
        }
        for (std::size_t i = pos_; i < end; ++i) col_ += (static_cast<unsigned char>(s_[i]) & 0xC0) != 0x80;
        out.append(s_.data() + pos_, end - pos_);
        // Set directly, as the loop above has already moved the column; calling advance() too
        // would count the run twice.
        pos_ = end;
        continue;
      }
      advance();
      if (at_end()) fail("EOF while parsing a string");
      char e = peek();
      advance();
      switch (e) {
        case '"': out.push_back('"'); break;
        case '\\': out.push_back('\\'); break;
        case '/': out.push_back('/'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'u': {
          unsigned cp = hex4();
          if (cp >= 0xD800 && cp < 0xDC00) {
            if (peek() != '\\') fail("lone leading surrogate in hex escape");
            advance();
            if (peek() != 'u') fail("lone leading surrogate in hex escape");
            advance();
            unsigned low = hex4();
            if (low < 0xDC00 || low > 0xDFFF) fail("invalid surrogate pair in hex escape");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            // Refused here because append_utf8 would otherwise turn it into U+FFFD without an
            // error.
            fail("lone trailing surrogate in hex escape");
          }
          append_utf8(out, static_cast<char32_t>(cp));
          break;
        }
        default: fail("invalid escape");
      }
    }
  }

  // Checks the form only and returns the characters as written; range and type are judged by the
  // reader that wants the number. After a leading 0 no digit is taken, so "01" yields "0" and the
  // caller then fails on the "1".
  std::string parse_number() {
    std::size_t start = pos_;
    if (peek() == '-') advance();
    if (peek() == '0') {
      advance();
    } else if (peek() >= '1' && peek() <= '9') {
      while (peek() >= '0' && peek() <= '9') advance();
    } else {
      fail("invalid number");
    }
    if (peek() == '.') {
      advance();
      if (!(peek() >= '0' && peek() <= '9')) fail("invalid number");
      while (peek() >= '0' && peek() <= '9') advance();
    }
    if (peek() == 'e' || peek() == 'E') {
      advance();
      if (peek() == '+' || peek() == '-') advance();
      if (!(peek() >= '0' && peek() <= '9')) fail("invalid number");
      while (peek() >= '0' && peek() <= '9') advance();
    }
    return std::string(s_.substr(start, pos_ - start));
  }
};

}  // namespace

// The tree owns its strings, so `text` need not outlive the call.
JsonValue json_parse(std::string_view text) { return Parser(text).parse_document(); }

void json_fail(const JsonValue& at, const std::string& what) {
  throw JsonError{what + " at line " + std::to_string(at.line) + " column " + std::to_string(at.column), at.line,
                  at.column};
}

namespace {
[[noreturn]] void type_error(const JsonValue& v, std::string_view expected) {
  json_fail(v, "invalid type: " + std::string(json_kind_name(v.kind)) + ", expected " + std::string(expected));
}
}  // namespace

bool json_read_bool(const JsonValue& v) {
  if (!v.is(JsonValue::Kind::Bool)) type_error(v, "a boolean");
  return v.boolean;
}

// The reference points into `v` and lasts only as long as that node.
const std::string& json_read_string(const JsonValue& v) {
  if (!v.is(JsonValue::Kind::String)) type_error(v, "a string");
  return v.text;
}

std::uint64_t json_read_u64(const JsonValue& v) {
  if (!v.is(JsonValue::Kind::Number)) type_error(v, "an unsigned integer");
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(v.text.data(), v.text.data() + v.text.size(), value);
  // Both tests are needed. "1.0" and "1e3" convert a prefix without error but stop before the end,
  // while "-1" and 18446744073709551616 set an error code.
  if (ec != std::errc() || end != v.text.data() + v.text.size())
    json_fail(v, "invalid value: " + v.text + ", expected an unsigned 64-bit integer");
  return value;
}

// `read_field` runs as fields are met, before the record is known to be complete, so a throw can
// leave the caller's target partly filled. In the object form the calls follow document order, not
// the order of `fields`.
std::vector<bool> json_read_record(const JsonValue& v, std::string_view record,
                                   std::span<const std::string_view> fields,
                                   const std::function<void(std::size_t, const JsonValue&)>& read_field,
                                   std::span<const std::size_t> required) {
  std::vector<bool> seen(fields.size(), false);
  if (v.is(JsonValue::Kind::Array)) {
    for (std::size_t i = 0; i < v.items.size(); ++i) {
      // An extra element is noticed only when reached: with three fields and four items, three are
      // read and the error points at the fourth.
      if (i >= fields.size())
        json_fail(v.items[i], "invalid length " + std::to_string(v.items.size()) + ", expected " + std::string(record) +
                                  " with " + std::to_string(fields.size()) + " elements");
      read_field(i, v.items[i]);
      seen[i] = true;
    }
    if (v.items.size() < fields.size())
      json_fail(v, "invalid length " + std::to_string(v.items.size()) + ", expected " + std::string(record) + " with " +
                       std::to_string(fields.size()) + " elements");
    return seen;
  }
  if (!v.is(JsonValue::Kind::Object)) type_error(v, std::string(record));
  for (const auto& [key, value] : v.members) {
    // fields.size() is no valid index and so stands for "not found".
    std::size_t index = fields.size();
    for (std::size_t i = 0; i < fields.size(); ++i)
      if (fields[i] == key) index = i;
    if (index == fields.size()) continue;  // unknown keys are skipped with their value
    if (seen[index]) json_fail(value, "duplicate field `" + key + "`");
    seen[index] = true;
    read_field(index, value);
  }
  // Entries are indexes into `fields` and must be below its size. The array form has returned by
  // now, since it demands every field anyway.
  for (std::size_t r : required)
    if (!seen[r]) json_fail(v, "missing field `" + std::string(fields[r]) + "`");
  return seen;
}

// The result is a position in `names`, so the order of that list must match what the caller maps
// it to. Comparison is exact, including case.
std::size_t json_read_variant(const JsonValue& v, std::string_view type, std::span<const std::string_view> names) {
  const std::string* name = nullptr;
  const JsonValue* at = &v;
  if (v.is(JsonValue::Kind::String)) {
    name = &v.text;
  } else if (v.is(JsonValue::Kind::Object) && v.members.size() == 1 && v.members[0].second.is(JsonValue::Kind::Null)) {
    name = &v.members[0].first;
  } else {
    type_error(v, "a " + std::string(type) + " variant name");
  }
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == *name) return i;
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) list += (i ? ", `" : "`") + std::string(names[i]) + "`";
  json_fail(*at, "unknown variant `" + *name + "`, expected one of " + list);
}

}  // namespace parsel
