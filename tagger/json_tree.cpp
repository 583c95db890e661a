/*
 * Turns JSON text into a tree of values by handling the parser's events as they arrive. A stack of
 * pointers tracks the containers still open, and each new value goes into the place the innermost
 * one offers, or becomes the root. A handler that returns false stops the parse, and the entry
 * function then throws the message recorded.
 */
#include "tagger/json_tree.h"

#include <nlohmann/json.hpp>

namespace {

// Builds the tree from the reader's events; nlohmann does the lexing.
class TreeBuilder : public nlohmann::json_sax<nlohmann::json> {
 public:
  JsonValue root;

  bool null() override { return put(JsonValue{}); }
  bool boolean(bool v) override {
    JsonValue j;
    j.kind = JsonKind::Bool;
    j.boolean = v;
    return put(std::move(j));
  }
  bool number_integer(number_integer_t v) override {
    JsonValue j;
    // The sign decides the kind, so -0, which the lexer reports as a signed integer, becomes
    // Unsigned 0.
    if (v < 0) {
      j.kind = JsonKind::Integer;
      j.integer = v;
    } else {
      j.kind = JsonKind::Unsigned;
      j.unsigned_ = static_cast<std::uint64_t>(v);
    }
    return put(std::move(j));
  }
  bool number_unsigned(number_unsigned_t v) override {
    JsonValue j;
    j.kind = JsonKind::Unsigned;
    j.unsigned_ = v;
    return put(std::move(j));
  }
  bool number_float(number_float_t, const string_t& raw) override {
    JsonValue j;
    j.kind = JsonKind::Float;
    // The number's own spelling is kept, not the parsed double, so no digits are lost. Whole
    // numbers too large for 64 bits also arrive here.
    j.text = raw;
    return put(std::move(j));
  }
  bool string(string_t& v) override {
    JsonValue j;
    j.kind = JsonKind::String;
    j.text = std::move(v);
    return put(std::move(j));
  }
  bool binary(binary_t&) override { return fail("binary values are not JSON"); }
  bool start_object(std::size_t) override { return open(JsonKind::Object); }
  bool key(string_t& k) override {
    // The member is added with a null value, which the next value event fills in through slot().
    stack_.back()->members.emplace_back(std::move(k), JsonValue{});
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(JsonKind::Array); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    return fail(ex.what());
  }

  std::string error;

 private:
  // Only a container's last child can be open, and it is popped before a sibling is added. A
  // vector that reallocates therefore never holds a value this stack points to.
  std::vector<JsonValue*> stack_;
  bool started_ = false;

  bool fail(std::string message) {
    // The first message wins, so a later failure cannot hide the cause.
    if (error.empty()) error = std::move(message);
    return false;
  }
  JsonValue* slot() {
    if (stack_.empty()) {
      started_ = true;
      return &root;
    }
    JsonValue* top = stack_.back();
    if (top->kind == JsonKind::Array) {
      top->items.emplace_back();
      return &top->items.back();
    }
    return &top->members.back().second;
  }
  bool put(JsonValue v) {
    *slot() = std::move(v);
    return true;
  }
  bool open(JsonKind kind) {
    if (static_cast<int>(stack_.size()) >= kJsonDepthLimit) {
      return fail("recursion limit exceeded: more than " + std::to_string(kJsonDepthLimit) +
                  " nested objects and arrays");
    }
    JsonValue* s = slot();
    s->kind = kind;
    stack_.push_back(s);
    return true;
  }
  bool close() {
    stack_.pop_back();
    return true;
  }
};

}  // namespace

JsonValue parse_json_tree(std::string_view text) {
  TreeBuilder builder;
  bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json,
                                      /*strict=*/true);
  if (!ok) {
    throw std::runtime_error(builder.error.empty() ? std::string("malformed JSON") : builder.error);
  }
  // A member is not moved implicitly on return; without the move the whole tree would be copied.
  return std::move(builder.root);
}

const char* json_kind_name(JsonKind kind) {
  switch (kind) {
    case JsonKind::Null: return "null";
    case JsonKind::Bool: return "a boolean";
    case JsonKind::Integer: return "a negative integer";
    case JsonKind::Unsigned: return "an unsigned integer";
    case JsonKind::Float: return "a floating-point number";
    case JsonKind::String: return "a string";
    case JsonKind::Array: return "an array";
    case JsonKind::Object: return "an object";
  }
  return "a value";
}
