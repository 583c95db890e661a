#include "lib/base/json_document.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "common/chars.h"

namespace mq {
namespace {

constexpr std::size_t kMaxDepth = 127;

bool is_white_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_number_char(char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// Line and column of byte offsets met in increasing order, counted once.
class Positions {
 public:
  explicit Positions(std::string_view text) : text_(text) {}
  void move_to(std::size_t offset) {
    for (; at_ < offset && at_ < text_.size(); ++at_) {
      const auto b = static_cast<unsigned char>(text_[at_]);
      if (b == '\n') {
        ++line_;
        column_ = 1;
      } else if ((b & 0xC0) != 0x80) {
        ++column_;
      }
    }
  }
  unsigned line() const { return line_; }
  unsigned column() const { return column_; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  unsigned line_ = 1;
  unsigned column_ = 1;
};

[[noreturn]] void fail_at(std::string_view text, std::size_t offset, const std::string& what) {
  Positions p(text);
  p.move_to(offset);
  throw JsonDocumentError(what + " at line " + std::to_string(p.line()) + " column " + std::to_string(p.column()));
}

// How far the parser has read, and whether it has met the end of the text.
struct Progress {
  const char* read;
  bool at_end = false;
};

// The parser's input: a plain walk over the bytes that also tells how far
// the parser has read, which is how a value's place is found.
class ReadingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  ReadingIterator(const char* at, Progress* progress) : at_(at), progress_(progress) {}
  reference operator*() const { return *at_; }
  ReadingIterator& operator++() {
    progress_->read = ++at_;
    return *this;
  }
  ReadingIterator operator++(int) {
    ReadingIterator before = *this;
    ++*this;
    return before;
  }
  // The parser asks this before each byte it takes.
  bool operator==(const ReadingIterator& other) const {
    const bool same = at_ == other.at_;
    progress_->at_end = progress_->at_end || same;
    return same;
  }
  bool operator!=(const ReadingIterator& other) const { return !(*this == other); }

 private:
  const char* at_;
  Progress* progress_;
};

// What the document expects after the last value event: the fault at a
// parse error is named from it, as the place where reading stopped.
enum class Expect { Value, FirstItem, AfterItem, FirstMember, Colon, AfterMember, End };

// Floats as long double: only their text is kept, and the parser refuses
// a number beyond its float type's range, which a double would make 1e999.
using json = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, long double>;

class Builder : public nlohmann::json_sax<json> {
 public:
  Builder(std::string_view text, Progress* progress) : text_(text), progress_(progress), positions_(text) {}

  bool null() override { return scalar(JsonValue::Kind::Null, read_offset() - 4); }
  bool boolean(bool value) override {
    JsonValue& node = add(JsonValue::Kind::Bool, read_offset() - (value ? 4 : 5));
    node.boolean = value;
    return done(read_offset());
  }
  bool number_integer(number_integer_t) override { return number(); }
  bool number_unsigned(number_unsigned_t) override { return number(); }
  bool number_float(number_float_t, const string_t&) override { return number(); }
  bool string(string_t& value) override {
    const std::size_t end = read_offset();
    JsonValue& node = add(JsonValue::Kind::String, string_start(end));
    node.text = std::move(value);
    return done(end);
  }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return open(JsonValue::Kind::Object); }
  bool key(string_t& key) override {
    key_ = std::move(key);
    expect_ = Expect::Colon;
    last_end_ = read_offset();
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(JsonValue::Kind::Array); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override {
    error_offset_ = position == 0 ? 0 : position - 1;
    error_id_ = e.id;
    return false;
  }

  JsonValue take_root() { return std::move(root_); }
  [[noreturn]] void fail(std::string_view full_text) const;

 private:
  std::size_t read_offset() const { return static_cast<std::size_t>(progress_->read - text_.data()); }

  // A string ends at its closing quote; its opening one is the first quote
  // before that which no backslash escapes.
  std::size_t string_start(std::size_t end) const {
    for (std::size_t i = end - 1; i-- > 0;) {
      if (text_[i] != '"') continue;
      std::size_t slashes = 0;
      while (slashes < i && text_[i - 1 - slashes] == '\\') ++slashes;
      if (slashes % 2 == 0) return i;
    }
    return 0;
  }

  // The parser has read one byte past a number unless the text ended there.
  bool number() {
    const std::size_t end = read_offset() - (progress_->at_end ? 0 : 1);
    std::size_t start = end;
    while (start > 0 && is_number_char(text_[start - 1])) --start;
    JsonValue& node = add(JsonValue::Kind::Number, start);
    node.text = std::string(text_.substr(start, end - start));
    return done(end);
  }

  bool scalar(JsonValue::Kind kind, std::size_t start) {
    add(kind, start);
    return done(read_offset());
  }

  JsonValue& add(JsonValue::Kind kind, std::size_t start) {
    JsonValue* node = &root_;
    if (!open_.empty()) {
      JsonValue& parent = *open_.back();
      if (parent.is(JsonValue::Kind::Array)) {
        node = &parent.items.emplace_back();
      } else {
        node = &parent.members.emplace_back(JsonMember{std::move(key_), {}}).second;
      }
    }
    node->kind = kind;
    positions_.move_to(start);
    node->line = positions_.line();
    node->column = positions_.column();
    return *node;
  }

  bool done(std::size_t end) {
    last_end_ = end;
    if (open_.empty())
      expect_ = Expect::End;
    else
      expect_ = open_.back()->is(JsonValue::Kind::Array) ? Expect::AfterItem : Expect::AfterMember;
    return true;
  }

  bool open(JsonValue::Kind kind) {
    const std::size_t start = read_offset() - 1;
    if (open_.size() >= kMaxDepth) {
      too_deep_ = true;
      error_offset_ = start;
      return false;
    }
    open_.push_back(&add(kind, start));
    expect_ = kind == JsonValue::Kind::Array ? Expect::FirstItem : Expect::FirstMember;
    last_end_ = read_offset();
    return true;
  }

  bool close() {
    open_.pop_back();
    return done(read_offset());
  }

  std::string_view text_;
  Progress* progress_;
  Positions positions_;
  JsonValue root_;
  std::vector<JsonValue*> open_;
  std::string key_;
  Expect expect_ = Expect::Value;
  std::size_t last_end_ = 0;
  std::size_t error_offset_ = 0;
  int error_id_ = 0;
  bool too_deep_ = false;
};

struct Fault {
  std::string what;
  std::size_t offset;
};

std::size_t skip_white_space(std::string_view text, std::size_t i) {
  while (i < text.size() && is_white_space(text[i])) ++i;
  return i;
}

// The first fault in the string that opens at `i`, walked as the grammar
// reads it; nothing when the string is sound.
std::optional<Fault> string_fault(std::string_view text, std::size_t i) {
  const std::size_t n = text.size();
  auto hex4 = [&](unsigned& value) -> std::optional<Fault> {
    value = 0;
    for (int k = 0; k < 4; ++k, ++i) {
      const int d = i < n ? parsel::hex_digit_value(text[i]) : -1;
      if (d < 0) return Fault{"invalid escape", i};
      value = value * 16 + static_cast<unsigned>(d);
    }
    return std::nullopt;
  };
  for (++i;;) {
    if (i >= n) return Fault{"EOF while parsing a string", n};
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"') return std::nullopt;
    if (c < 0x20) return Fault{"control character (\\u0000-\\u001F) found while parsing a string", i};
    ++i;
    if (c != '\\') continue;
    if (i >= n) return Fault{"EOF while parsing a string", n};
    const char e = text[i++];
    if (std::string_view("\"\\/bfnrt").find(e) != std::string_view::npos) continue;
    if (e != 'u') return Fault{"invalid escape", i};
    unsigned cp = 0;
    if (auto f = hex4(cp)) return f;
    if (cp >= 0xD800 && cp < 0xDC00) {
      for (char want : {'\\', 'u'}) {
        if (i >= n || text[i] != want) return Fault{"lone leading surrogate in hex escape", i};
        ++i;
      }
      unsigned low = 0;
      if (auto f = hex4(low)) return f;
      if (low < 0xDC00 || low > 0xDFFF) return Fault{"invalid surrogate pair in hex escape", i};
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      return Fault{"lone trailing surrogate in hex escape", i};
    }
  }
}

// Names the fault where the parser stopped: the place after the last value
// read, past a separator the document was allowed there.
void Builder::fail(std::string_view full) const {
  if (too_deep_) fail_at(full, error_offset_, "recursion limit exceeded");
  std::size_t i = skip_white_space(full, last_end_);
  Expect expect = expect_;
  const bool at_end = i >= full.size();
  if ((expect == Expect::AfterItem || expect == Expect::AfterMember) && !at_end && full[i] == ',') {
    i = skip_white_space(full, i + 1);
    expect = expect == Expect::AfterItem ? Expect::Value : Expect::FirstMember;
  } else if (expect == Expect::Colon) {
    if (at_end || full[i] != ':') fail_at(full, i, "expected `:`");
    i = skip_white_space(full, i + 1);
    expect = Expect::Value;
  }
  const bool end = i >= full.size();
  const char c = end ? '\0' : full[i];
  switch (expect) {
    case Expect::AfterItem: fail_at(full, i, end ? "EOF while parsing a list" : "expected `,` or `]`");
    case Expect::AfterMember: fail_at(full, i, end ? "EOF while parsing an object" : "expected `,` or `}`");
    case Expect::End: fail_at(full, i, "trailing characters after the JSON value");
    case Expect::FirstMember:
      if (end) fail_at(full, i, "EOF while parsing an object");
      if (c != '"') fail_at(full, i, "key must be a string");
      break;
    default:
      if (end) fail_at(full, i, "EOF while parsing a value");
      if (c == '-' || (c >= '0' && c <= '9'))
        fail_at(full, error_id_ == 406 ? i : error_offset_,
                error_id_ == 406 ? "number out of range" : "invalid number");
      if (c != '"') fail_at(full, i, "expected value");
  }
  if (auto f = string_fault(full, i)) fail_at(full, f->offset, f->what);
  fail_at(full, error_offset_, "invalid UTF-8 in a string");
}

}  // namespace

JsonValue read_json_document(std::string_view text) {
  // The parser would skip a byte-order mark and take a NUL byte for the
  // end; the grammar allows neither, so the parser reads only up to the
  // first NUL and a text that starts like a mark is faulted where it stands.
  const std::string_view readable = text.substr(0, text.find('\0'));
  Progress progress{readable.data()};
  Builder builder(readable, &progress);
  if (!readable.starts_with('\xEF')) {
    const ReadingIterator first(readable.data(), &progress), last(readable.data() + readable.size(), &progress);
    if (json::sax_parse(first, last, &builder) && readable.size() == text.size()) return builder.take_root();
  }
  builder.fail(text);
}

void json_fail_at(const JsonValue& at, const std::string& what) {
  throw JsonDocumentError(what + " at line " + std::to_string(at.line) + " column " + std::to_string(at.column));
}

}  // namespace mq
