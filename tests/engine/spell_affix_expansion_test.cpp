// The word list reader, the annotations reader and affix expansion.

#include <gtest/gtest.h>

#include "engine/spell/affix_expansion.h"
#include "engine/spell/attribute_list.h"
#include "engine/spell/curated_word_map.h"
#include "engine/spell/word_list.h"

using namespace parsel;

namespace {

// Parsed once and shared by the tests. If the embedded annotations fail to parse, std::get throws
// here, so the first test that asks for them fails.
const AttributeList& curated_attributes() {
  static const AttributeList list = std::get<AttributeList>(attribute_list_from_json(curated_annotations_text()));
  return list;
}

// Flags are decoded to code points, so a flag outside ASCII counts as one flag and not as several
// bytes. The order of the flags in the string is kept.
WordListEntry entry(std::string_view word, std::string_view flags) {
  return WordListEntry{utf8_to_chars(flags), CharString(word)};
}

// Looks a word up by its id, not its exact spelling, so "bluish" also finds an entry spelled
// "Bluish". A missing word throws with its name instead of dereferencing a null pointer. Tests
// that hold on to the returned reference take it after their last expansion.
const DictWordMetadata& at(const MutableDictionary& words, std::string_view w) {
  const WordMapEntry* e = words.find(word_id_of_str(w));
  if (!e) throw std::runtime_error("missing " + std::string(w));
  return *words.metadata_of(*e);
}

// Keeps the dictionary's own entry order, so comparing the result with a vector checks the order
// as well as the set of words.
std::vector<std::string> spellings(const MutableDictionary& words) {
  std::vector<std::string> out;
  for (const WordMapEntry& e : words.entries()) out.push_back(words.spelling_of(e).to_utf8());
  return out;
}

// The eight entries are happy, its three suffixed forms, and the same four with "un". Base words
// come after the forms made from them, with happy last. Each suffixed "un" form must name unhappy,
// not happy, as its source.
TEST(AffixExpansion, HappyGivesExactlyEightEntries) {
  MutableDictionary words;
  affix_attribute_expand(curated_attributes(), entry("happy", "~J^>pNVU"), words);
  EXPECT_EQ(spellings(words), (std::vector<std::string>{"happiest", "unhappier", "happier", "unhappiness", "happiness",
                                                        "unhappiest", "unhappy", "happy"}));
  const WordId happy = word_id_of_str("happy"), unhappy = word_id_of_str("unhappy");
  auto adjective = [](std::optional<Degree> d) { return std::optional<AdjectiveData>(AdjectiveData{d}); };

  // Whole metadata records are compared, so a field that expansion sets without being listed here
  // fails the test just as a missing one does.
  DictWordMetadata base;
  base.common = true;
  base.adjective = AdjectiveData{};
  base.noun = NounData{};
  base.verb = VerbData{};
  base.orth_info = OrthographyFlags::LOWERCASE;
  EXPECT_EQ(at(words, "happy"), base);
  // The prefixed word equals its base in every field except derived_from.
  DictWordMetadata un = base;
  un.derived_from = happy;
  EXPECT_EQ(at(words, "unhappy"), un);

  // The superlative has neither the common mark nor orth_info. Of the affix flags given, `^` is
  // the one without a cross product, and words made by such an affix do not receive the base's
  // propagated properties.
  DictWordMetadata happiest;
  happiest.derived_from = happy;
  happiest.adjective = adjective(Degree::Superlative);
  EXPECT_EQ(at(words, "happiest"), happiest);
  DictWordMetadata unhappiest = happiest;
  unhappiest.derived_from = unhappy;
  EXPECT_EQ(at(words, "unhappiest"), unhappiest);

  // The comparative comes from a cross-product affix, so it is common and has its own orthography
  // flags. It has noun data as well, but the base's verb data does not pass to it.
  DictWordMetadata happier;
  happier.common = true;
  happier.orth_info = OrthographyFlags::LOWERCASE;
  happier.adjective = adjective(Degree::Comparative);
  happier.noun = NounData{};
  happier.derived_from = happy;
  EXPECT_EQ(at(words, "happier"), happier);
  DictWordMetadata unhappier = happier;
  unhappier.derived_from = unhappy;
  EXPECT_EQ(at(words, "unhappier"), unhappier);

  // No part of speech is expected: a suffix hands on only what its own annotation grants, plus the
  // propagating properties.
  DictWordMetadata happiness;
  happiness.common = true;
  happiness.orth_info = OrthographyFlags::LOWERCASE;
  happiness.derived_from = happy;
  EXPECT_EQ(at(words, "happiness"), happiness);
  DictWordMetadata unhappiness = happiness;
  unhappiness.derived_from = unhappy;
  EXPECT_EQ(at(words, "unhappiness"), unhappiness);
}

// `~` marks the base as common and propagates, so the plural and the possessive are common too.
// Both name city as their source, while city itself has none.
TEST(AffixExpansion, CityGivesPluralPossessiveAndItself) {
  MutableDictionary words;
  affix_attribute_expand(curated_attributes(), entry("city", "~NSg"), words);
  EXPECT_EQ(words.size(), 3u);
  const WordId city = word_id_of_str("city");
  const DictWordMetadata& cities = at(words, "cities");
  EXPECT_TRUE(cities.common);
  EXPECT_EQ(cities.noun->is_plural, true);
  EXPECT_EQ(cities.derived_from, city);
  const DictWordMetadata& possessive = at(words, "city's");
  EXPECT_TRUE(possessive.common);
  EXPECT_EQ(possessive.noun->is_possessive, true);
  EXPECT_EQ(possessive.derived_from, city);
  EXPECT_TRUE(has_flags(possessive.orth_info, OrthographyFlags::APOSTROPHE));
  const DictWordMetadata& itself = at(words, "city");
  EXPECT_TRUE(itself.common && itself.noun);
  EXPECT_FALSE(itself.derived_from.has_value());
}

// A small annotation set for the edge cases.
constexpr std::string_view kAnnotations = R"({
  "affixes": {
    "S": {"kind": "suffix", "cross_product": true,
          "replacements": [{"remove": "y", "add": "ies", "condition": "[^aeiou]y"},
                           {"remove": "", "add": "s", "condition": "[^y]"}],
          "target": [{"metadata": {"noun": {"is_plural": true}}, "if_base": {"noun": {}}}],
          "base_metadata": {}},
    "T": {"kind": "suffix", "cross_product": false,
          "replacements": [{"remove": "y", "add": "ier", "condition": "."}],
          "target": [{"metadata": {"adjective": {"degree": "Comparative"}}, "if_base": {"adjective": {}}}],
          "base_metadata": {}},
    "N": {"kind": "suffix", "cross_product": false,
          "replacements": [{"remove": "", "add": "ish", "condition": "."}],
          "target": [], "base_metadata": {}},
    "P": {"kind": "prefix", "cross_product": true,
          "replacements": [{"remove": "", "add": "re", "condition": "."}],
          "target": [], "base_metadata": {}}
  },
  "properties": {
    "n": {"metadata": {"noun": {}}},
    "j": {"metadata": {"adjective": {}}},
    "!": {"propagate": true, "metadata": {"dialects": "BRITISH"}},
    "c": {"propagate": true, "metadata": {"common": true}},
    "p": {"metadata": {"noun": {"is_proper": true}}}
  }
})";

// In this set S and P are cross-product affixes, while T and N are not; `!` and `c` propagate,
// while `n`, `j` and `p` do not. Flags are case-sensitive: `N` adds "ish", `n` makes the word a
// noun.
const AttributeList& small_attributes() {
  static const AttributeList list = std::get<AttributeList>(attribute_list_from_json(kAnnotations));
  return list;
}

// An affix that cannot be applied adds no word and raises no error; the listed word is still
// stored. For "y" the second replacement of S is refused as well, since `[^y]` rejects a final y.
TEST(AffixExpansion, ReplacementsThatDoNotApply) {
  MutableDictionary words;
  affix_attribute_expand(small_attributes(), entry("y", "S"), words);  // shorter than "[^aeiou]y"
  EXPECT_EQ(words.size(), 1u);
  MutableDictionary w2;
  affix_attribute_expand(small_attributes(), entry("cake", "T"), w2);  // "." holds, "y" does not fit
  EXPECT_EQ(spellings(w2), std::vector<std::string>{"cake"});
  MutableDictionary w3;
  affix_attribute_expand(small_attributes(), entry("word", "?Z"), w3);  // undefined flags are ignored
  ASSERT_EQ(w3.size(), 1u);
  // Orthography flags come from the spelling, so they are set even when no flag applies.
  EXPECT_EQ(at(w3, "word").orth_info, OrthographyFlags::LOWERCASE);
}

// The derived word is made whether or not its grant applies: "luckier" exists, but has no
// adjective data because lucky never states one. With `j` on happy, the same suffix yields a
// comparative.
TEST(AffixExpansion, IfBaseGrantsNeedTheBaseToStateThem) {
  MutableDictionary words;
  affix_attribute_expand(small_attributes(), entry("lucky", "T"), words);
  EXPECT_FALSE(at(words, "luckier").adjective.has_value());
  affix_attribute_expand(small_attributes(), entry("happy", "jT"), words);
  EXPECT_EQ(at(words, "happier").adjective->degree, Degree::Comparative);
  // An adjective stated by an earlier entry of the same word counts too.
  affix_attribute_expand(small_attributes(), entry("lucky", "T"), words);
  // Expanding the same entry again changes nothing, as neither run states an adjective for lucky.
  EXPECT_FALSE(at(words, "luckier").adjective.has_value());
  affix_attribute_expand(small_attributes(), entry("silly", "j"), words);
  // This entry has no `j`; the adjective is found on the silly stored by the call before, so the
  // order of the two calls matters.
  affix_attribute_expand(small_attributes(), entry("silly", "T"), words);
  EXPECT_EQ(at(words, "sillier").adjective->degree, Degree::Comparative);
}

// `!` propagates, but N is not a cross-product affix, so "colourish" gets no dialect. S is one, so
// "colours" gets BRITISH.
TEST(AffixExpansion, DialectsPassOnlyThroughCrossProducts) {
  MutableDictionary words;
  affix_attribute_expand(small_attributes(), entry("colour", "!nNS"), words);
  EXPECT_EQ(at(words, "colourish").dialects, DialectFlags{});
  EXPECT_EQ(at(words, "colours").dialects, DialectFlags::BRITISH);
  EXPECT_EQ(at(words, "colours").noun->is_plural, true);
  EXPECT_EQ(at(words, "colour").dialects, DialectFlags::BRITISH);
}

// The four words are cat, cats, recat and recats. The last needs both affixes: it is common
// through `c`, and plural because `n` supplies the noun that the grant of S asks for.
TEST(AffixExpansion, PrefixAndSuffixMeetOnOneWord) {
  MutableDictionary words;
  affix_attribute_expand(small_attributes(), entry("cat", "cnSP"), words);
  EXPECT_EQ(words.size(), 4u);
  const DictWordMetadata& both = at(words, "recats");
  EXPECT_TRUE(both.common);
  EXPECT_EQ(both.noun->is_plural, true);
  EXPECT_TRUE(at(words, "recat").noun.has_value());  // a prefix hands on every property
  EXPECT_EQ(at(words, "recat").derived_from, word_id_of_str("cat"));
}

// Word ids ignore letter case, so "US" and "us" share one entry. The later listing sets the
// spelling, while metadata from both is merged.
TEST(AffixExpansion, ListedAndDerivedWordsMeetByIdentity) {
  MutableDictionary words;
  affix_attribute_expand(small_attributes(), entry("US", "p"), words);
  affix_attribute_expand(small_attributes(), entry("us", "n"), words);
  ASSERT_EQ(words.size(), 1u);
  EXPECT_EQ(words.spelling_of(words.entries()[0]).to_utf8(), "us");
  EXPECT_EQ(at(words, "us").noun->is_proper, true);  // kept where the new entry states nothing

  // A non-cross-product derivation merges into a listed word and keeps its spelling.
  MutableDictionary w2;
  affix_attribute_expand(small_attributes(), entry("Bluish", "j"), w2);
  // "blu" plus "ish" gives "bluish", which has the same id as the listed "Bluish".
  affix_attribute_expand(small_attributes(), entry("blu", "N"), w2);
  EXPECT_EQ(w2.spelling_of(*w2.find(word_id_of_str("bluish"))).to_utf8(), "Bluish");
  EXPECT_EQ(at(w2, "bluish").derived_from, word_id_of_str("blu"));
  EXPECT_TRUE(at(w2, "bluish").adjective.has_value());

  // A cross-product derivation is expanded and inserted over it.
  MutableDictionary w3;
  // Here the derived spelling "cats" replaces "Cats", unlike the case above. The metadata is still
  // merged: proper comes from the listed word, plural from the suffix.
  affix_attribute_expand(small_attributes(), entry("Cats", "p"), w3);
  affix_attribute_expand(small_attributes(), entry("cat", "nS"), w3);
  EXPECT_EQ(w3.spelling_of(*w3.find(word_id_of_str("cats"))).to_utf8(), "cats");
  EXPECT_EQ(at(w3, "cats").derived_from, word_id_of_str("cat"));
  EXPECT_EQ(at(w3, "cats").noun->is_proper, true);
  EXPECT_EQ(at(w3, "cats").noun->is_plural, true);
}

TEST(WordList, Lines) {
  // The count line says 0, yet eight entries are read, so the number does not limit the list.
  // Blank lines and the "# a comment" line produce no entry, and a carriage return before the line
  // break is accepted.
  auto parsed = parse_word_list(
      "0\r\n\r\n# a comment\r\ntl;dr/\nTL;DR               # internet slang\nvicontiel/J         # alt\n"
      "give up/V/\nspace /N\ncut#here/N\n#happy/J\n #\nplain");
  auto& entries = std::get<std::vector<WordListEntry>>(parsed);
  ASSERT_EQ(entries.size(), 8u);
  EXPECT_EQ(entries[0].word.to_utf8(), "tl;dr");
  EXPECT_TRUE(entries[0].flags.empty());
  EXPECT_EQ(entries[1].word.to_utf8(), "TL;DR");
  // The spaces before a trailing comment are dropped together with it.
  EXPECT_TRUE(entries[1].flags.empty());
  EXPECT_EQ(entries[2].word.to_utf8(), "vicontiel");
  EXPECT_EQ(entries[2].flags, std::vector<char32_t>{U'J'});
  EXPECT_EQ(entries[3].word.to_utf8(), "give up");
  // Only the first slash separates word from flags; the second one is itself a flag.
  EXPECT_EQ(entries[3].flags, (std::vector<char32_t>{U'V', U'/'}));
  // A space directly before the slash belongs to the word.
  EXPECT_EQ(entries[4].word.to_utf8(), "space ");
  EXPECT_EQ(entries[5].word.to_utf8(), "cut");
  // The line is cut at `#` before flags are read, so the "/N" after it is lost.
  EXPECT_TRUE(entries[5].flags.empty());
  // The lines "#happy/J" and " #" leave one entry between them, and its word is empty.
  EXPECT_EQ(entries[6].word.to_utf8(), "");
  EXPECT_EQ(entries[7].word.to_utf8(), "plain");
}

// The count must be digits with an optional plus sign, and no spaces or other characters around
// them. Twenty nines exceed the largest 64-bit unsigned value, 18446744073709551615, and overflow
// is reported like any other malformed count.
TEST(WordList, CountLine) {
  for (const char* bad : {"", "\n", "+\n", "-5\n", " 5\n", "5 \n", "5a\n", "99999999999999999999\n"}) {
    auto parsed = parse_word_list(bad);
    ASSERT_TRUE(std::holds_alternative<DictionaryParseError>(parsed)) << bad;
    EXPECT_EQ(std::get<DictionaryParseError>(parsed).text(), "The provided file's item count was malformed.");
  }
  // Five are announced and two are present, and the list is still accepted.
  EXPECT_EQ(std::get<std::vector<WordListEntry>>(parse_word_list("+5\na\nb")).size(), 2u);
}

// An empty result means that the JSON was accepted.
std::string annotations_error(std::string_view json) {
  auto r = attribute_list_from_json(json);
  auto* e = std::get_if<DictionaryParseError>(&r);
  return e ? e->text() : std::string();
}

// Pins down the embedded annotations, so adding an affix or changing a flag's cross_product or
// propagate setting there means updating the numbers and strings here.
TEST(Annotations, EmbeddedDocument) {
  const AttributeList& list = curated_attributes();
  ASSERT_EQ(list.affixes.size(), 25u);
  int prefixes = 0;
  std::u32string no_cross;
  for (const auto& [flag, e] : list.affixes) {
    prefixes += e.kind == AffixKind::Prefix;
    if (!e.cross_product) no_cross += flag;
  }
  // Sorting makes the check independent of the map's iteration order. The expected string must
  // therefore be in code point order: H, ^, v.
  std::sort(no_cross.begin(), no_cross.end());
  EXPECT_EQ(prefixes, 7);
  EXPECT_EQ(no_cross, U"H^v");
  std::u32string propagating;
  for (const auto& [flag, p] : list.properties)
    if (p.propagate) propagating += flag;
  std::sort(propagating.begin(), propagating.end());
  std::u32string expected = U"Ox~<!@_\u20B9\u2113";
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(propagating, expected);
  // A property may be defined and still state nothing.
  EXPECT_EQ(list.properties.at(U'\u2020').metadata, DictWordMetadata{});
  // `/` is a real property flag, which is why the word list reader must keep a second slash.
  EXPECT_EQ(list.properties.at(U'/').metadata.verb, VerbData{});
}

TEST(Annotations, Errors) {
  // Opening and closing of a document that is valid once a list of replacements, even an empty
  // one, is put between them. Each error below then comes from the part that was changed.
  const std::string head = R"({"affixes": {"S": {"kind": "suffix", "cross_product": true, "replacements": [)";
  const std::string tail = R"(], "target": [], "base_metadata": {}}}, "properties": {}})";
  auto with_condition = [&](std::string c) {
    return head + R"({"remove": "", "add": "s", "condition": ")" + c + R"("})" + tail;
  };
  EXPECT_EQ(annotations_error(with_condition("[abc")),
            "An error occurred with a condition: Unmatched bracket at index: 0");
  EXPECT_EQ(annotations_error(with_condition("a[bc")),
            "An error occurred with a condition: Unmatched bracket at index: 1");
  // The index counts UTF-8 bytes: the accented letter takes two, so the bracket after it is at 2,
  // not 1.
  EXPECT_EQ(annotations_error(with_condition("\u00e9[bc")),
            "An error occurred with a condition: Unmatched bracket at index: 2");
  EXPECT_EQ(annotations_error(with_condition("[^aeiou]y")), "");

  // Each document breaks one rule, among them a flag of two characters or none, a missing field, a
  // capitalised kind, a number for a boolean, null for a string, and a repeated field. Only the
  // start of the message is compared, so the reported position may change freely.
  for (
      const std::string& bad : {
          std::string("{"),
          std::string(R"({"affixes": {}, "properties": {}} x)"),
          std::string(R"({"affixes": {"SS": {}}, "properties": {}})"),
          std::string(R"({"affixes": {"": {}}, "properties": {}})"),
          std::string(R"({"affixes": {}})"),
          head + tail.substr(0, tail.find("\"target\"")) + R"("base_metadata": {}}}, "properties": {}})",
          std::string(
              R"({"affixes": {"S": {"kind": "Suffix", "cross_product": true, "replacements": [], "target": [], "base_metadata": {}}}, "properties": {}})"),
          std::string(
              R"({"affixes": {"S": {"kind": "suffix", "cross_product": 1, "replacements": [], "target": [], "base_metadata": {}}}, "properties": {}})"),
          head + R"({"remove": null, "add": "s", "condition": "."})" + tail,
          std::string(R"({"affixes": {}, "properties": {"x": {"metadata": {}, "metadata": {}}}})"),
      })
    EXPECT_EQ(annotations_error(bad).rfind("Received malformed JSON at line ", 0), 0u) << bad;

  // Fixes the nesting limit from both sides: 127 open arrays must not raise the recursion error,
  // and 128 must. The first document may still fail for another reason.
  std::string deep(127, '[');
  deep += std::string(127, ']');
  EXPECT_EQ(annotations_error(deep).find("recursion"), std::string::npos);
  std::string deeper(128, '[');
  deeper += std::string(128, ']');
  EXPECT_NE(annotations_error(deeper).find("recursion limit"), std::string::npos);
}

TEST(Annotations, FlagsAndDefaults) {
  // Covers the accepted variants: a flag written as a JSON escape, a kind given as an object with
  // a null value, an if_base that is absent or null, and a property given as an array.
  auto r = attribute_list_from_json(
      R"({"affixes": {"\u2020": {"kind": {"prefix": null}, "cross_product": false, "replacements": [],
            "target": [{"metadata": {}}, {"metadata": {}, "if_base": null}], "base_metadata": {}}},
            "properties": {"x": {"metadata": {"swear": true}}, "x": {"propagate": true, "metadata": {}},
                           "y": [false, {"common": true}]}}
        )");
  const auto& list = std::get<AttributeList>(r);
  const Expansion& dagger = list.affixes.at(U'\u2020');
  EXPECT_EQ(dagger.kind, AffixKind::Prefix);
  EXPECT_FALSE(dagger.target[0].if_base.has_value());
  EXPECT_FALSE(dagger.target[1].if_base.has_value());
  EXPECT_TRUE(list.properties.at(U'x').propagate);  // the later record wins
  // A repeated flag replaces the whole earlier record, so `swear` is gone. A repeated field inside
  // one record is an error instead.
  EXPECT_FALSE(list.properties.at(U'x').metadata.swear.has_value());
  // The array form is read by position, first propagate and then metadata.
  EXPECT_TRUE(list.properties.at(U'y').metadata.common);
}

// A condition is a row of tests, one for each character. An empty set matches no character and a
// negated empty set matches any.
TEST(AffixCondition, Syntax) {
  auto cond = [](std::string_view text) { return std::get<AffixCondition>(parse_affix_condition(text)); };
  auto matches = [&](std::string_view c, std::string_view w) {
    return affix_condition_matches(cond(c), utf8_to_chars(w));
  };
  EXPECT_TRUE(matches("[^aeiou]y", "ty"));
  EXPECT_FALSE(matches("[^aeiou]y", "ay"));
  EXPECT_FALSE(matches("[]", "a"));
  EXPECT_TRUE(matches("[^]", "a"));
  // Outside brackets a hyphen is an ordinary character with a test of its own.
  EXPECT_EQ(cond("a-b").tests.size(), 3u);
  // Inside brackets the hyphen is a plain member of the set and forms no range.
  EXPECT_TRUE(matches("[a-b]", "-"));
  EXPECT_FALSE(matches("[a-b]", "c"));
  EXPECT_TRUE(matches("^]", "^]"));
  // With no tests there is nothing to fail, so an empty condition fits even an empty word, while
  // "." needs a character to be there.
  EXPECT_TRUE(matches("", ""));
  EXPECT_FALSE(matches(".", ""));
  EXPECT_TRUE(matches("[[]", "["));
}

// The word list's count is checked before the JSON: with both inputs bad, the count error is the
// one returned.
TEST(ParseDictionary, ErrorsComeInOrder) {
  auto bad_list = parse_dictionary("x", "not json");
  EXPECT_EQ(std::get<DictionaryParseError>(bad_list).kind, DictionaryParseError::Kind::MalformedItemCount);
  auto bad_json = parse_dictionary("1\nword", "not json");
  EXPECT_EQ(std::get<DictionaryParseError>(bad_json).text().rfind("Received malformed JSON at line ", 0), 0u);
  auto ok = parse_dictionary("2\ncity/nS\nhappy/J", kAnnotations);
  // city with `S` gives city and cities. `J` is not defined in this set, only `j` is, so happy
  // adds just itself, making three.
  EXPECT_EQ(std::get<MutableDictionary>(ok).size(), 3u);
}

}  // namespace
