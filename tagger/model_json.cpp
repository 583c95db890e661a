/*
 * Builds a tree from the parser's events, with a stack of the open containers deciding where each
 * value lands. One object, the lexicon, is recognised by its path when it opens and flagged
 * compact, after which its keys and strings go into plain pairs instead of full values. Any other
 * value inside it stops the parse, as does nesting beyond the limit, and the recorded message is
 * thrown by the entry function.
 */
#include "tagger/model_json.h"

#include <nlohmann/json.hpp>

namespace {

// Builds the tree from the reader's events; nlohmann does the lexing.
class TreeBuilder : public nlohmann::json_sax<nlohmann::json> {
 public:
  ModelJsonValue root;

  bool null() override { return put(ModelJsonValue{}); }
  bool boolean(bool v) override {
    ModelJsonValue j;
    j.kind = ModelJsonKind::Bool;
    j.boolean = v;
    return put(std::move(j));
  }
  bool number_integer(number_integer_t v) override {
    ModelJsonValue j;
    // Zero counts as Unsigned even when written -0, so Integer always means a value below zero.
    if (v < 0) {
      j.kind = ModelJsonKind::Integer;
      j.integer = v;
    } else {
      j.kind = ModelJsonKind::Unsigned;
      j.unsigned_ = static_cast<std::uint64_t>(v);
    }
    return put(std::move(j));
  }
  bool number_unsigned(number_unsigned_t v) override {
    ModelJsonValue j;
    j.kind = ModelJsonKind::Unsigned;
    j.unsigned_ = v;
    return put(std::move(j));
  }
  bool number_float(number_float_t, const string_t& raw) override {
    ModelJsonValue j;
    j.kind = ModelJsonKind::Float;
    // Only the spelling is stored; whoever needs the number converts it from this text.
    j.text = raw;
    return put(std::move(j));
  }
  bool string(string_t& v) override {
    if (in_compact()) {
      // The key event has already added the pair, so the string fills its second half. For "dog":
      // "NOUN" the pair goes from ("dog", "") to ("dog", "NOUN").
      stack_.back()->string_members.back().second = std::move(v);
      return true;
    }
    ModelJsonValue j;
    j.kind = ModelJsonKind::String;
    j.text = std::move(v);
    return put(std::move(j));
  }
  bool binary(binary_t&) override { return fail("binary values are not JSON"); }
  bool start_object(std::size_t) override { return open(ModelJsonKind::Object); }
  bool key(string_t& k) override {
    if (in_compact()) {
      stack_.back()->string_members.emplace_back(std::move(k), std::string());
      return true;
    }
    // Repeated names are appended like any other, and the null value stands until the next event
    // replaces it.
    stack_.back()->members.push_back(ModelJsonMember{std::move(k), ModelJsonValue{}});
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(ModelJsonKind::Array); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    return fail(ex.what());
  }

  std::string error;

 private:
  // Pointers into the tree itself. They hold because a container gains a new child only after the
  // previous one has closed, so no open value is moved when a vector grows.
  std::vector<ModelJsonValue*> stack_;
  bool started_ = false;

  bool fail(std::string message) {
    if (error.empty()) error = std::move(message);
    return false;
  }
  // Must not be called while the top is compact: such an object has no members, so the last line
  // would read from an empty vector. put() and open() turn those cases away first.
  ModelJsonValue* slot() {
    if (stack_.empty()) {
      started_ = true;
      return &root;
    }
    ModelJsonValue* top = stack_.back();
    if (top->kind == ModelJsonKind::Array) {
      top->items.emplace_back();
      return &top->items.back();
    }
    return &top->members.back().second;
  }
  bool in_compact() const { return !stack_.empty() && stack_.back()->compact; }
  bool not_a_tag(ModelJsonKind kind) {
    return fail(std::string("invalid type: ") + model_json_kind_name(kind) + ", expected a part-of-speech tag");
  }
  bool put(ModelJsonValue v) {
    // Strings for the lexicon never get this far, since string() stores them itself; what remains
    // here is null, a boolean or a number.
    if (in_compact()) return not_a_tag(v.kind);
    *slot() = std::move(v);
    return true;
  }
  bool open(ModelJsonKind kind) {
    // The stack holds the containers already open, so the 128th nested one is accepted and the
    // 129th fails.
    if (static_cast<int>(stack_.size()) >= kModelJsonDepthLimit) {
      return fail("recursion limit exceeded: more than " + std::to_string(kModelJsonDepthLimit) +
                  " nested objects and arrays");
    }
    if (in_compact()) return not_a_tag(kind);
    // The lexicon: the object under "mapping" inside the root's "base".
    const bool lexicon = kind == ModelJsonKind::Object && stack_.size() == 2 &&
                         stack_[0]->kind == ModelJsonKind::Object && stack_[0]->members.back().first == "base" &&
                         stack_[1]->kind == ModelJsonKind::Object && stack_[1]->members.back().first == "mapping";
    ModelJsonValue* s = slot();
    s->kind = kind;
    // Set before any key of the object arrives, so all its members take the compact path. In
    // {"base": {"mapping": {...}}} the root and the base object are on the stack when the
    // innermost opens, and their latest keys are the two names compared.
    s->compact = lexicon;
    stack_.push_back(s);
    return true;
  }
  bool close() {
    stack_.pop_back();
    return true;
  }
};

}  // namespace

ModelJsonValue parse_model_json(std::string_view text) {
  TreeBuilder builder;
  bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json,
                                      /*strict=*/true);
  if (!ok) {
    throw std::runtime_error(builder.error.empty() ? std::string("malformed JSON") : builder.error);
  }
  // Moved explicitly because a member of a local object would otherwise be copied, lexicon and
  // all.
  return std::move(builder.root);
}

const char* model_json_kind_name(ModelJsonKind kind) {
  switch (kind) {
    case ModelJsonKind::Null: return "null";
    case ModelJsonKind::Bool: return "a boolean";
    case ModelJsonKind::Integer: return "a negative integer";
    case ModelJsonKind::Unsigned: return "an unsigned integer";
    case ModelJsonKind::Float: return "a floating-point number";
    case ModelJsonKind::String: return "a string";
    case ModelJsonKind::Array: return "an array";
    case ModelJsonKind::Object: return "an object";
  }
  // Reached only by a value outside the enumeration.
  return "a value";
}
