// Reading the tagger model document into a BrillTagger.
//
// Records are JSON objects read by field name: keys may come in any order,
// unknown keys are skipped with their values, a repeated or missing field is
// an error. Tags are the sixteen names exactly as written; integers must be
// whole JSON integers within the signed 64-bit range.
#include <charconv>
#include <stdexcept>
#include <string>

#include "tagger/brill_tagger.h"
#include "common/json_reader.h"

namespace parsel {

namespace {

// The one way out for a bad document. Being noreturn, it lets RecordFields::get and the readers
// below end a branch with it and return nothing there.
[[noreturn]] void reader_error(const std::string& message) { throw std::runtime_error(message); }

std::string invalid_type(const JsonValue& v, const char* expected) {
  return "invalid type: " + std::string(json_kind_name(v.kind)) + ", expected " + expected;
}

// The members of a record by field name, refusing repeats and reporting
// missing fields by name.
class RecordFields {
 public:
  // Matches the object's members to the expected names in one pass. A wrong type or a repeated
  // field throws here, while a missing field throws only when get asks for it. A repeated unknown
  // key is passed over, since only listed names are compared.
  RecordFields(const JsonValue& v, const char* record, std::initializer_list<const char*> fields) : record_(record) {
    if (v.kind != JsonValue::Kind::Object) reader_error(invalid_type(v, (std::string("struct ") + record).c_str()));
    for (const char* f : fields) names_.push_back(f);
    found_.assign(names_.size(), nullptr);
    for (const auto& [key, value] : v.members) {
      for (std::size_t k = 0; k < names_.size(); ++k) {
        if (key == names_[k]) {
          if (found_[k]) reader_error("duplicate field `" + key + "`");
          // Points into v.members, so the JsonValue must outlive this object and stay unchanged;
          // the loop binds by reference for the same reason.
          found_[k] = &value;
        }
      }
    }
  }
  const JsonValue& get(const char* field) const {
    for (std::size_t k = 0; k < names_.size(); ++k) {
      if (names_[k] == field) {
        if (!found_[k]) reader_error(std::string("missing field `") + field + "`");
        return *found_[k];
      }
    }
    // Reached when the name was not in the constructor's list. It then counts as missing even if
    // the document has it, so the list and the get calls must spell the field alike.
    reader_error(std::string("missing field `") + field + "`");
  }

 private:
  const char* record_;
  std::vector<std::string> names_;
  // Runs parallel to names_: found_[k] is the value for names_[k], or nullptr while that field has
  // not been seen.
  std::vector<const JsonValue*> found_;
};

UPOS read_tag(const JsonValue& v) {
  if (v.kind != JsonValue::Kind::String) reader_error(invalid_type(v, "a part-of-speech tag"));
  auto tag = upos_from_name(v.text);
  if (!tag) {
    reader_error("unknown variant `" + v.text +
                 "`, expected one of `ADJ`, `ADP`, `ADV`, `AUX`, `CCONJ`, `DET`, `INTJ`, `NOUN`, `NUM`, "
                 "`PART`, `PRON`, `PROPN`, `PUNCT`, `SCONJ`, `SYM`, `VERB`");
  }
  return *tag;
}

// A whole JSON integer within the signed 64-bit range; 1.0 and 1e3 are not.
std::int64_t read_i64(const JsonValue& v) {
  if (v.kind != JsonValue::Kind::Number) reader_error(invalid_type(v, "i64"));
  // The parse below would refuse these too, as from_chars stops at the dot of "1.0" and leaves
  // characters over. Testing first gives them the floating point message instead of the integer
  // one.
  if (v.text.find_first_of(".eE") != std::string::npos)
    reader_error("invalid type: floating point `" + v.text + "`, expected i64");
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(v.text.data(), v.text.data() + v.text.size(), value);
  // Both tests are needed. 9223372036854775808, one past the largest value, sets ec, while text
  // that is only partly a number leaves ec clear and end short of the text's end.
  if (ec != std::errc() || end != v.text.data() + v.text.size())
    reader_error("invalid value: integer `" + v.text + "`, expected i64");
  return value;
}

bool read_bool(const JsonValue& v) {
  if (v.kind != JsonValue::Kind::Bool) reader_error(invalid_type(v, "a boolean"));
  return v.boolean;
}

const std::string& read_string(const JsonValue& v) {
  if (v.kind != JsonValue::Kind::String) reader_error(invalid_type(v, "a string"));
  return v.text;
}

// Turns an object such as {"WordIs": {"relative": -1, "word": "to"}} into a criterion: the single
// key picks the kind and its value is read as that kind's record. Only that kind's fields are set,
// and the others keep the defaults of PatchCriteria.
PatchCriteria read_criteria(const JsonValue& v) {
  // Tested ahead of the general type check so that a bare variant name gets a message that quotes
  // it.
  if (v.kind == JsonValue::Kind::String) {
    reader_error("invalid type: unit variant `" + v.text + "`, expected a criterion object");
  }
  if (v.kind != JsonValue::Kind::Object) reader_error(invalid_type(v, "enum PatchCriteria"));
  // Also guarantees that front() below has a member to return, which an empty object would not.
  if (v.members.size() != 1) reader_error("a criterion must be an object with exactly one variant key");
  const auto& [name, body] = v.members.front();
  PatchCriteria c;
  if (name == "WordIsTaggedWith") {
    RecordFields f(body, "WordIsTaggedWith", {"relative", "is_tagged"});
    c.kind = CriteriaKind::WordIsTaggedWith;
    c.relative = read_i64(f.get("relative"));
    c.is_tagged = read_tag(f.get("is_tagged"));
  } else if (name == "AnyWordIsTaggedWith") {
    RecordFields f(body, "AnyWordIsTaggedWith", {"max_relative", "is_tagged"});
    c.kind = CriteriaKind::AnyWordIsTaggedWith;
    // Shares the relative field with the other kinds, so c.kind decides whether the number is one
    // position or a limit.
    c.relative = read_i64(f.get("max_relative"));
    c.is_tagged = read_tag(f.get("is_tagged"));
  } else if (name == "SandwichTaggedWith") {
    RecordFields f(body, "SandwichTaggedWith", {"prev_word_tagged", "post_word_tagged"});
    c.kind = CriteriaKind::SandwichTaggedWith;
    c.prev_word_tagged = read_tag(f.get("prev_word_tagged"));
    c.post_word_tagged = read_tag(f.get("post_word_tagged"));
  } else if (name == "WordIs") {
    RecordFields f(body, "WordIs", {"relative", "word"});
    c.kind = CriteriaKind::WordIs;
    c.relative = read_i64(f.get("relative"));
    c.word = read_string(f.get("word"));
  } else if (name == "NounPhraseAt") {
    RecordFields f(body, "NounPhraseAt", {"is_np", "relative"});
    c.kind = CriteriaKind::NounPhraseAt;
    c.is_np = read_bool(f.get("is_np"));
    c.relative = read_i64(f.get("relative"));
  } else if (name == "Combined") {
    RecordFields f(body, "Combined", {"a", "b"});
    c.kind = CriteriaKind::Combined;
    // Each side is a whole criterion read by this same function, so Combined can nest; a failure
    // at any level throws through them all.
    c.a = std::make_unique<PatchCriteria>(read_criteria(f.get("a")));
    c.b = std::make_unique<PatchCriteria>(read_criteria(f.get("b")));
  } else {
    reader_error("unknown variant `" + name +
                 "`, expected one of `WordIsTaggedWith`, `AnyWordIsTaggedWith`, `SandwichTaggedWith`, "
                 "`WordIs`, `NounPhraseAt`, `Combined`");
  }
  return c;
}

Patch read_patch(const JsonValue& v) {
  RecordFields f(v, "Patch", {"from", "to", "criteria"});
  Patch p;
  p.from = read_tag(f.get("from"));
  p.to = read_tag(f.get("to"));
  p.criteria = read_criteria(f.get("criteria"));
  return p;
}

FreqDict read_freq_dict(const JsonValue& v) {
  RecordFields f(v, "FreqDict", {"mapping"});
  const JsonValue& mapping = f.get("mapping");
  if (mapping.kind != JsonValue::Kind::Object) reader_error(invalid_type(mapping, "a map"));
  FreqDict dict;
  // Counts repeated words as well, so it may reserve a little more than the map ends up holding.
  dict.mapping.reserve(mapping.members.size());
  for (const auto& [word, tag] : mapping.members) {
    dict.mapping.insert_or_assign(word, read_tag(tag));  // a repeated word replaces the earlier
  }
  return dict;
}

}  // namespace

// Parses the whole document into a tree, then reads base before patches. The first problem met
// throws std::runtime_error, so an error in base is reported even when patches stands earlier in
// the document and is faulty too.
BrillTagger read_tagger_model(std::string_view json) {
  // Declared outside the try block because the RecordFields below keeps pointers into it.
  JsonValue root;
  try {
    root = json_parse(json);
  } catch (const JsonError& e) {
    // Callers then see a single exception type for bad syntax and bad content.
    reader_error("parse error: " + e.message);
  }
  RecordFields f(root, "BrillTagger", {"base", "patches"});
  BrillTagger tagger;
  tagger.base = read_freq_dict(f.get("base"));
  const JsonValue& patches = f.get("patches");
  if (patches.kind != JsonValue::Kind::Array) reader_error(invalid_type(patches, "a sequence"));
  tagger.patches.reserve(patches.items.size());
  // Patches keep the document's order.
  for (const JsonValue& p : patches.items) tagger.patches.push_back(read_patch(p));
  return tagger;
}

}  // namespace parsel
