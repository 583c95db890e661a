// Word metadata: its strict JSON form and the merge of two records.

#include <gtest/gtest.h>

#include "engine/spell/metadata_json.h"
#include "engine/text/word_metadata.h"

using namespace parsel;

namespace {

// Both helpers hand a JSON text to the same reader and differ in which half of the result they
// keep. read() returns the record and throws the reader's message when there is none, so a text
// that unexpectedly fails to parse fails its test. failure() returns the message, or an empty
// string when the text was accepted. The JSON tests go through these two, while the merge and
// equality tests build their records by hand. Merging changes its first argument in place, so the
// checks look at the target afterwards.
DictWordMetadata read(std::string_view json) {
  MetadataReadResult r = word_metadata_from_json_text(json);
  if (!r.metadata) throw std::runtime_error(r.error);
  return *r.metadata;
}

std::string failure(std::string_view json) {
  MetadataReadResult r = word_metadata_from_json_text(json);
  return r.metadata ? std::string() : r.error;
}

TEST(WordMetadataJson, EmptyAndUnknownKeys) {
  EXPECT_EQ(read("{}"), DictWordMetadata{});
  // Unknown keys are skipped whatever their value, nested arrays and objects included.
  EXPECT_EQ(read(R"({"slang": true, "//": "a note", "x": [1, {"y": null}]})"), DictWordMetadata{});
  // An empty object makes a noun record with nothing set in it, which differs from null: null
  // leaves the noun absent.
  DictWordMetadata noun = read(R"({"noun": {}})");
  ASSERT_TRUE(noun.noun.has_value());
  EXPECT_EQ(*noun.noun, NounData{});
  EXPECT_FALSE(read(R"({"noun": null})").noun.has_value());
  EXPECT_TRUE(read(R"({"noun": {"is_abstract": true}})").noun.has_value());
}

TEST(WordMetadataJson, FieldsAndFlagText) {
  DictWordMetadata m = read(R"({"verb": {"verb_form": "PAST"}, "dialects": "BRITISH|AMERICAN",
        "orth_info": "0x1FF", "common": true, "preposition": true, "swear": false,
        "pronoun": {"person": "Third", "is_subject": true}, "adjective": {"degree": {"Superlative": null}},
        "derived_from": {"hash": 42}, "pos_tag": "NOUN", "np_member": true, "also_lowercase": true})");
  EXPECT_EQ(m.verb->verb_form, VerbFormFlags::PAST);
  // The two names combine to 9, binary 1001, so this also pins the numeric values of the dialect
  // flags.
  EXPECT_EQ(flag_bits(m.dialects), 9);
  EXPECT_EQ(flag_bits(m.orth_info), 0x1FF);
  EXPECT_TRUE(m.common && m.preposition && m.also_lowercase);
  EXPECT_EQ(m.swear, false);
  EXPECT_EQ(m.pronoun->person, Person::Third);
  EXPECT_EQ(m.pronoun->is_subject, true);
  EXPECT_EQ(m.adjective->degree, Degree::Superlative);
  EXPECT_EQ(m.derived_from, WordId{42});
  EXPECT_EQ(m.pos_tag, UPOS::NOUN);
  EXPECT_EQ(m.np_member, true);

  // Spaces around a flag's name are ignored, and an empty text means no flags. An empty piece
  // beside a bar is an error instead, as in "AMERICAN|" below.
  EXPECT_EQ(read(R"({"verb": {"verb_form": " LEMMA | PAST "}})").verb->verb_form,
            VerbFormFlags::LEMMA | VerbFormFlags::PAST);
  EXPECT_EQ(read(R"({"verb": {"verb_form": ""}})").verb->verb_form, VerbFormFlags{});
  // Hex text gives the bits directly: 0x40 is 4 * 16 = 64.
  EXPECT_EQ(flag_bits(read(R"({"dialects": "0x40"})").dialects), 64);
  EXPECT_EQ(read(R"({"pronoun": {"person": {"Third": null}}})").pronoun->person, Person::Third);
  EXPECT_TRUE(read(R"({"conjunction": {"anything": 1}})").conjunction.has_value());
  EXPECT_TRUE(read(R"({"conjunction": []})").conjunction.has_value());
  // A nested record may also be an array, its fields taken by position.
  EXPECT_EQ(read(R"({"derived_from": [7]})").derived_from, WordId{7});
}

TEST(WordMetadataJson, ArrayForm) {
  // Eighteen values matched by position alone: the noun is first, the conjunction sixth, and the
  // trues at 11, 14 and 18 are the three flags checked below. Adding or reordering a field shifts
  // them.
  DictWordMetadata m = read(R"([{"is_proper": true}, null, null, null, null, [], null, null,
        false, null, true, "", "", true, null, null, null, true])");
  EXPECT_EQ(m.noun->is_proper, true);
  EXPECT_TRUE(m.conjunction.has_value());
  EXPECT_EQ(m.abbreviation, true);
  EXPECT_TRUE(m.common && m.also_lowercase);
  EXPECT_EQ(read(R"({"noun": [true, null, null, null, null, false]})").noun->is_possessive, false);
}

TEST(WordMetadataJson, Errors) {
  struct Case {
    const char* json;
    const char* says;
  } cases[] = {
      {R"({"noun": {}, "noun": {}})", "duplicate field `noun`"},
      {R"({"noun": {"is_plural": true, "is_plural": false}})", "duplicate field `is_plural`"},
      {R"({"verb": {"verb_form": 2}})", "expected a string"},
      {R"({"dialects": "british"})", "unrecognized named flag"},
      {R"({"dialects": "0x100"})", "invalid hex flag"},
      {R"({"dialects": "AMERICAN|"})", "encountered empty flag"},
      {R"({"pronoun": {"person": "Fourth"}})", "`First`, `Second`, `Third`"},
      {R"({"pos_tag": "NOUNS"})", "`ADJ`"},
      {R"({"conjunction": [1]})", "ConjunctionData"},
      {R"({"common": 1})", "expected a boolean"},
      {R"({"swear": "yes"})", "expected a boolean"},
      {R"([null, null])", "invalid length 2"},
      {R"("noun")", "expected struct DictWordMetadata"},
      {R"({"derived_from": {}})", "missing field `hash`"},
      {R"({"derived_from": {"hash": -1}})", "unsigned 64-bit"},
      {R"({} x)", "trailing characters"},
      {R"({"noun": )", "at line 1 column"},
  };
  // Only a part of the message has to match. A text that is wrongly accepted yields an empty
  // message, which contains none of these parts, so it fails too.
  for (const Case& c : cases)
    EXPECT_NE(failure(c.json).find(c.says), std::string::npos) << c.json << " -> " << failure(c.json);
  std::string too_long = "[";
  // Nineteen values, one more than the array form above takes.
  for (int i = 0; i < 19; ++i) too_long += i ? ", null" : "null";
  EXPECT_FALSE(failure(too_long + "]").empty());
}

TEST(WordMetadataMerge, TargetWinsSourceFills) {
  DictWordMetadata t, s;
  t.noun = NounData{};
  t.noun->is_plural = true;
  s.noun = NounData{};
  s.noun->is_plural = false;
  s.noun->is_possessive = true;
  // The merge goes field by field inside the noun: is_plural is set on both sides and keeps the
  // target's true, while is_possessive is unset in the target and is filled from the source.
  affix_metadata_merge(t, s);
  EXPECT_EQ(t.noun->is_plural, true);
  EXPECT_EQ(t.noun->is_possessive, true);

  DictWordMetadata v1, v2;
  // The braces fill the members in order, so verb_form must stay the third one.
  v1.verb = VerbData{{}, {}, VerbFormFlags::PAST};
  v2.verb = VerbData{{}, {}, VerbFormFlags::PRETERITE};
  affix_metadata_merge(v1, v2);
  // Flags are united, not decided in the target's favour.
  EXPECT_EQ(v1.verb->verb_form, VerbFormFlags::PAST | VerbFormFlags::PRETERITE);
  DictWordMetadata v3, v4;
  v3.verb = VerbData{};
  v4.verb = VerbData{{}, {}, VerbFormFlags::LEMMA};
  affix_metadata_merge(v3, v4);
  EXPECT_EQ(v3.verb->verb_form, VerbFormFlags::LEMMA);

  DictWordMetadata a1, a2;
  // A record that is present but empty still takes the source's degree; an absent one, as in a3,
  // becomes equal to the source's.
  a1.adjective = AdjectiveData{};
  a2.adjective = AdjectiveData{Degree::Positive};
  affix_metadata_merge(a1, a2);
  EXPECT_EQ(a1.adjective->degree, Degree::Positive);
  DictWordMetadata a3;
  affix_metadata_merge(a3, a2);
  EXPECT_EQ(a3.adjective, a2.adjective);

  DictWordMetadata m1, m2;
  m1.swear = false;
  m2.swear = true;
  m2.preposition = true;
  m2.conjunction = ConjunctionData{};
  m1.dialects = DialectFlags::AMERICAN;
  m2.dialects = DialectFlags::CANADIAN;
  m2.derived_from = WordId{5};
  affix_metadata_merge(m1, m2);
  // A false set in the target counts as a value, so the source's true does not replace it.
  EXPECT_EQ(m1.swear, false);
  EXPECT_TRUE(m1.preposition);
  EXPECT_TRUE(m1.conjunction.has_value());
  EXPECT_EQ(m1.dialects, DialectFlags::AMERICAN | DialectFlags::CANADIAN);
  EXPECT_EQ(m1.derived_from, WordId{5});
}

TEST(WordMetadataMerge, EqualityComparesEveryField) {
  DictWordMetadata a, b;
  EXPECT_TRUE(dict_word_metadata_eq(a, b));
  // A pronoun record with nothing in it is not equal to an absent one.
  b.pronoun = PronounData{};
  EXPECT_FALSE(dict_word_metadata_eq(a, b));
  a.pronoun = PronounData{};
  b.pronoun->person = Person::First;
  EXPECT_FALSE(dict_word_metadata_eq(a, b));
  a.pronoun->person = Person::First;
  EXPECT_TRUE(dict_word_metadata_eq(a, b));
  a.orth_info = OrthographyFlags::LOWERCASE;
  EXPECT_FALSE(dict_word_metadata_eq(a, b));
}

}  // namespace
