// Reading the tagger model document into a BrillTagger.
//
// Records are JSON objects read by field name: keys may come in any order,
// unknown keys are skipped with their values, a repeated or missing field is
// an error. Tags are the sixteen names exactly as written; integers must be
// whole JSON integers within the signed 64-bit range.
#include <stdexcept>
#include <string>

#include "tagger/brill_tagger.h"
#include "tagger/model_json.h"

namespace {

[[noreturn]] void reader_error(const std::string& message) { throw std::runtime_error(message); }

std::string invalid_type(const ModelJsonValue& v, const char* expected) {
  return std::string("invalid type: ") + model_json_kind_name(v.kind) + ", expected " + expected;
}

// The members of a record by field name, refusing repeats and reporting
// missing fields by name.
class RecordFields {
 public:
  RecordFields(const ModelJsonValue& v, const char* record, std::initializer_list<const char*> fields)
      : record_(record) {
    if (v.kind != ModelJsonKind::Object) reader_error(invalid_type(v, (std::string("struct ") + record).c_str()));
    for (const char* f : fields) names_.push_back(f);
    found_.assign(names_.size(), nullptr);
    for (const auto& [key, value] : v.members) {
      for (std::size_t k = 0; k < names_.size(); ++k) {
        if (key == names_[k]) {
          if (found_[k]) reader_error("duplicate field `" + key + "`");
          found_[k] = &value;
        }
      }
    }
  }
  const ModelJsonValue& get(const char* field) const {
    for (std::size_t k = 0; k < names_.size(); ++k) {
      if (names_[k] == field) {
        if (!found_[k]) reader_error(std::string("missing field `") + field + "`");
        return *found_[k];
      }
    }
    reader_error(std::string("missing field `") + field + "`");
  }

 private:
  const char* record_;
  std::vector<std::string> names_;
  std::vector<const ModelJsonValue*> found_;
};

UPOS read_tag(const ModelJsonValue& v) {
  if (v.kind != ModelJsonKind::String) reader_error(invalid_type(v, "a part-of-speech tag"));
  auto tag = upos_from_name(v.text);
  if (!tag) {
    reader_error("unknown variant `" + v.text +
                 "`, expected one of `ADJ`, `ADP`, `ADV`, `AUX`, `CCONJ`, `DET`, `INTJ`, `NOUN`, `NUM`, "
                 "`PART`, `PRON`, `PROPN`, `PUNCT`, `SCONJ`, `SYM`, `VERB`");
  }
  return *tag;
}

std::int64_t read_i64(const ModelJsonValue& v) {
  if (v.kind == ModelJsonKind::Integer) return v.integer;
  if (v.kind == ModelJsonKind::Unsigned) {
    if (v.unsigned_ > static_cast<std::uint64_t>(INT64_MAX)) {
      reader_error("invalid value: integer `" + std::to_string(v.unsigned_) + "`, expected i64");
    }
    return static_cast<std::int64_t>(v.unsigned_);
  }
  if (v.kind == ModelJsonKind::Float) reader_error("invalid type: floating point `" + v.text + "`, expected i64");
  reader_error(invalid_type(v, "i64"));
}

bool read_bool(const ModelJsonValue& v) {
  if (v.kind != ModelJsonKind::Bool) reader_error(invalid_type(v, "a boolean"));
  return v.boolean;
}

const std::string& read_string(const ModelJsonValue& v) {
  if (v.kind != ModelJsonKind::String) reader_error(invalid_type(v, "a string"));
  return v.text;
}

PatchCriteria read_criteria(const ModelJsonValue& v) {
  if (v.kind == ModelJsonKind::String) {
    reader_error("invalid type: unit variant `" + v.text + "`, expected a criterion object");
  }
  if (v.kind != ModelJsonKind::Object) reader_error(invalid_type(v, "enum PatchCriteria"));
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
    c.a = std::make_unique<PatchCriteria>(read_criteria(f.get("a")));
    c.b = std::make_unique<PatchCriteria>(read_criteria(f.get("b")));
  } else {
    reader_error("unknown variant `" + name +
                 "`, expected one of `WordIsTaggedWith`, `AnyWordIsTaggedWith`, `SandwichTaggedWith`, "
                 "`WordIs`, `NounPhraseAt`, `Combined`");
  }
  return c;
}

Patch read_patch(const ModelJsonValue& v) {
  RecordFields f(v, "Patch", {"from", "to", "criteria"});
  Patch p;
  p.from = read_tag(f.get("from"));
  p.to = read_tag(f.get("to"));
  p.criteria = read_criteria(f.get("criteria"));
  return p;
}

FreqDict read_freq_dict(const ModelJsonValue& v) {
  RecordFields f(v, "FreqDict", {"mapping"});
  const ModelJsonValue& mapping = f.get("mapping");
  if (mapping.kind != ModelJsonKind::Object) reader_error(invalid_type(mapping, "a map"));
  FreqDict dict;
  if (mapping.compact) {
    dict.mapping.reserve(mapping.string_members.size());
    for (const auto& [word, tag] : mapping.string_members) {
      auto t = upos_from_name(tag);
      if (!t) read_tag(ModelJsonValue{ModelJsonKind::String, false, 0, 0, tag, {}, {}, false, {}});
      dict.mapping.insert_or_assign(word, *t);
    }
    return dict;
  }
  dict.mapping.reserve(mapping.members.size());
  for (const auto& [word, tag] : mapping.members) {
    dict.mapping.insert_or_assign(word, read_tag(tag));  // a repeated word replaces the earlier
  }
  return dict;
}

}  // namespace

BrillTagger read_tagger_model(std::string_view json) {
  ModelJsonValue root = parse_model_json(json);
  RecordFields f(root, "BrillTagger", {"base", "patches"});
  BrillTagger tagger;
  tagger.base = read_freq_dict(f.get("base"));
  const ModelJsonValue& patches = f.get("patches");
  if (patches.kind != ModelJsonKind::Array) reader_error(invalid_type(patches, "a sequence"));
  tagger.patches.reserve(patches.items.size());
  for (const ModelJsonValue& p : patches.items) tagger.patches.push_back(read_patch(p));
  return tagger;
}
