/*
 * Turns a parsed JSON value into a word's metadata record. Each reader hands json_read_record an
 * array of field names and a callback, which gets a field's position in that array and its value;
 * the position then picks the member to fill. So a name array and the switch or pointer table
 * beside it must change together. Part-of-speech readers feed the whole-record reader, where null
 * leaves an optional member empty. Problems travel as JsonError out of whatever depth they arise
 * in, and only the text entry point turns them into a returned message.
 */
#include "engine/spell/metadata_json.h"

#include <array>
#include <variant>

#include "engine/spell/flag_text.h"

namespace parsel {

namespace {

using Kind = JsonValue::Kind;
using Fields = std::span<const std::string_view>;

bool is_null(const JsonValue& v) { return v.is(Kind::Null); }

// Keeps three states apart: null empties the optional, while true and false fill it. A value of
// another kind goes to json_read_bool as well.
void read_opt_bool(const JsonValue& v, std::optional<bool>& out) {
  if (is_null(v))
    out.reset();
  else
    out = json_read_bool(v);
}

// `parse` returns a variant of F and FlagParseError. The error is tested first and json_fail
// throws, so std::get<F> runs only when the flags are there.
template <class F, class Parse>
F read_flags(const JsonValue& v, Parse parse) {
  const std::string& text = json_read_string(v);
  auto result = parse(text);
  if (auto* error = std::get_if<FlagParseError>(&result))
    json_fail(v, "invalid flags \"" + text + "\": " + std::string(flag_parse_error_text(*error)));
  return std::get<F>(result);
}

// The position of a name is cast straight to the enum, so these arrays must follow the
// enumerators' order: "Third" is position 2 and becomes the Person of value 2.
constexpr std::array<std::string_view, 3> kPersonNames{"First", "Second", "Third"};
constexpr std::array<std::string_view, 3> kDegreeNames{"Positive", "Comparative", "Superlative"};
// Ordered like UPOS for the same cast: "NOUN" is position 7. The Universal Dependencies tag "X" is
// not among the names.
constexpr std::array<std::string_view, 16> kUposNames{"ADJ", "ADP",  "ADV",  "AUX",   "CCONJ", "DET",   "INTJ", "NOUN",
                                                      "NUM", "PART", "PRON", "PROPN", "PUNCT", "SCONJ", "SYM",  "VERB"};

// Shared by the part-of-speech readers. Null gives no record at all, whereas an object gives a
// record even if it sets no field: `r` is value-initialized, and the callback touches just the
// fields that are present.
template <class Record, class ReadField, std::size_t N>
std::optional<Record> read_sub(const JsonValue& v, std::string_view name, const std::array<std::string_view, N>& fields,
                               ReadField read_field) {
  if (is_null(v)) return std::nullopt;
  Record r{};
  json_read_record(v, name, Fields(fields), [&](std::size_t i, const JsonValue& f) { read_field(r, i, f); });
  return r;
}

std::optional<NounData> read_noun(const JsonValue& v) {
  static constexpr std::array<std::string_view, 6> f{"is_proper",    "is_singular", "is_plural",
                                                     "is_countable", "is_mass",     "is_possessive"};
  return read_sub<NounData>(v, "struct NounData", f, [](NounData& r, std::size_t i, const JsonValue& x) {
    // Parallel to `f`: position 3, "is_countable", must find &r.is_countable here. A swap in one
    // list alone would still compile and fill the wrong member.
    std::optional<bool>* slots[] = {&r.is_proper,    &r.is_singular, &r.is_plural,
                                    &r.is_countable, &r.is_mass,     &r.is_possessive};
    read_opt_bool(x, *slots[i]);
  });
}

std::optional<PronounData> read_pronoun(const JsonValue& v) {
  static constexpr std::array<std::string_view, 8> f{"is_personal",  "is_singular", "is_plural",  "is_possessive",
                                                     "is_reflexive", "person",      "is_subject", "is_object"};
  return read_sub<PronounData>(v, "struct PronounData", f, [](PronounData& r, std::size_t i, const JsonValue& x) {
    // Position 5 is the one field that is not a bool. It has to return here, since its place in
    // the table below is a null pointer.
    if (i == 5) {
      if (is_null(x))
        r.person.reset();
      else
        r.person = static_cast<Person>(json_read_variant(x, "Person", kPersonNames));
      return;
    }
    // The nullptr holds the place of "person", so that "is_subject" and "is_object" keep positions
    // 6 and 7.
    std::optional<bool>* slots[] = {&r.is_personal,  &r.is_singular, &r.is_plural,  &r.is_possessive,
                                    &r.is_reflexive, nullptr,        &r.is_subject, &r.is_object};
    read_opt_bool(x, *slots[i]);
  });
}

std::optional<VerbData> read_verb(const JsonValue& v) {
  static constexpr std::array<std::string_view, 3> f{"is_linking", "is_auxiliary", "verb_form"};
  return read_sub<VerbData>(v, "struct VerbData", f, [](VerbData& r, std::size_t i, const JsonValue& x) {
    // The last two branches both serve position 2, "verb_form", whose flags come as text; a field
    // added to `f` would fall into them unless it gets a test of its own.
    if (i == 0)
      read_opt_bool(x, r.is_linking);
    else if (i == 1)
      read_opt_bool(x, r.is_auxiliary);
    else if (is_null(x))
      r.verb_form.reset();
    else
      r.verb_form = read_flags<VerbFormFlags>(x, parse_verb_form_flags);
  });
}

std::optional<AdjectiveData> read_adjective(const JsonValue& v) {
  static constexpr std::array<std::string_view, 1> f{"degree"};
  // The position goes unused, as `f` has a single name.
  return read_sub<AdjectiveData>(v, "struct AdjectiveData", f, [](AdjectiveData& r, std::size_t, const JsonValue& x) {
    if (is_null(x))
      r.degree.reset();
    else
      r.degree = static_cast<Degree>(json_read_variant(x, "Degree", kDegreeNames));
  });
}

std::optional<AdverbData> read_adverb(const JsonValue& v) {
  static constexpr std::array<std::string_view, 3> f{"is_manner", "is_frequency", "is_degree"};
  return read_sub<AdverbData>(v, "struct AdverbData", f, [](AdverbData& r, std::size_t i, const JsonValue& x) {
    std::optional<bool>* slots[] = {&r.is_manner, &r.is_frequency, &r.is_degree};
    read_opt_bool(x, *slots[i]);
  });
}

// Written out instead of using read_sub because there are no fields to read: presence alone
// carries the meaning. An object is accepted whatever its keys are, an array only when empty, and
// other kinds fail.
std::optional<ConjunctionData> read_conjunction(const JsonValue& v) {
  if (is_null(v)) return std::nullopt;
  if (v.is(Kind::Object)) return ConjunctionData{};
  if (v.is(Kind::Array)) {
    // The error is attached to the first surplus item rather than to the array.
    if (!v.items.empty()) json_fail(v.items[0], "invalid length, expected struct ConjunctionData with 0 elements");
    return ConjunctionData{};
  }
  json_fail(v, "invalid type: " + std::string(json_kind_name(v.kind)) + ", expected struct ConjunctionData");
}

std::optional<DeterminerData> read_determiner(const JsonValue& v) {
  static constexpr std::array<std::string_view, 3> f{"is_demonstrative", "is_possessive", "is_quantifier"};
  return read_sub<DeterminerData>(
      v, "struct DeterminerData", f, [](DeterminerData& r, std::size_t i, const JsonValue& x) {
        std::optional<bool>* slots[] = {&r.is_demonstrative, &r.is_possessive, &r.is_quantifier};
        read_opt_bool(x, *slots[i]);
      });
}

std::optional<AffixData> read_affix(const JsonValue& v) {
  static constexpr std::array<std::string_view, 2> f{"is_prefix", "is_suffix"};
  return read_sub<AffixData>(v, "struct AffixData", f, [](AffixData& r, std::size_t i, const JsonValue& x) {
    read_opt_bool(x, i == 0 ? r.is_prefix : r.is_suffix);
  });
}

}  // namespace

// `required` lists positions in `f`, so an object without "hash" is an error instead of yielding a
// default identity.
WordId word_id_from_json(const JsonValue& value) {
  static constexpr std::array<std::string_view, 1> f{"hash"};
  static constexpr std::array<std::size_t, 1> required{0};
  WordId id;
  json_read_record(
      value, "struct WordId", Fields(f), [&](std::size_t, const JsonValue& x) { id.hash = json_read_u64(x); },
      required);
  return id;
}

// The case numbers are positions in `f`. Members 8, 13 and 17 are plain bools and 11 and 12 are
// flag sets, so null gets no special treatment there, unlike in the optional members. Members
// whose names are absent keep the defaults of DictWordMetadata.
DictWordMetadata word_metadata_from_json(const JsonValue& value) {
  static constexpr std::array<std::string_view, 18> f{
      "noun",       "pronoun", "verb",         "adjective", "adverb",       "conjunction",
      "determiner", "affix",   "preposition",  "swear",     "abbreviation", "dialects",
      "orth_info",  "common",  "derived_from", "np_member", "pos_tag",      "also_lowercase"};
  DictWordMetadata m;
  json_read_record(value, "struct DictWordMetadata", Fields(f), [&](std::size_t i, const JsonValue& x) {
    switch (i) {
      case 0: m.noun = read_noun(x); break;
      case 1: m.pronoun = read_pronoun(x); break;
      case 2: m.verb = read_verb(x); break;
      case 3: m.adjective = read_adjective(x); break;
      case 4: m.adverb = read_adverb(x); break;
      case 5: m.conjunction = read_conjunction(x); break;
      case 6: m.determiner = read_determiner(x); break;
      case 7: m.affix = read_affix(x); break;
      case 8: m.preposition = json_read_bool(x); break;
      case 9: read_opt_bool(x, m.swear); break;
      case 10: read_opt_bool(x, m.abbreviation); break;
      case 11: m.dialects = read_flags<DialectFlags>(x, parse_dialect_flags); break;
      case 12: m.orth_info = read_flags<OrthographyFlags>(x, parse_orthography_flags); break;
      case 13: m.common = json_read_bool(x); break;
      // A nested identity is read with the same rules as a top-level one, so a non-null value here
      // must carry its hash.
      case 14:
        if (is_null(x))
          m.derived_from.reset();
        else
          m.derived_from = word_id_from_json(x);
        break;
      case 15: read_opt_bool(x, m.np_member); break;
      case 16:
        if (is_null(x))
          m.pos_tag.reset();
        else
          m.pos_tag = static_cast<UPOS>(json_read_variant(x, "UPOS", kUposNames));
        break;
      case 17: m.also_lowercase = json_read_bool(x); break;
    }
  });
  return m;
}

// Parsing and reading share one try block, so malformed JSON and a wrong field are reported alike.
// Other exceptions, such as std::bad_alloc, pass through.
MetadataReadResult word_metadata_from_json_text(std::string_view text) {
  try {
    return {word_metadata_from_json(json_parse(text)), {}};
  } catch (const JsonError& e) {
    // No partly filled record escapes: the one being built is lost in the throw, and the message
    // stands in its place.
    return {std::nullopt, e.message};
  }
}

}  // namespace parsel
