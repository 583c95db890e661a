// The irregular noun and verb tables and the rule settings tree check.

#include <gtest/gtest.h>

#include "engine/base/fatal_error.h"
#include "engine/spell/irregular_forms.h"
#include "engine/spell/structured_settings.h"

using namespace parsel;

namespace {

// Both table sizes are pinned exactly, so adding or dropping a table entry means changing the
// count here too. The lookups cover plain, Greek-style and accented plurals.
TEST(IrregularForms, EmbeddedTables) {
  auto nouns = irregular_nouns();
  auto verbs = irregular_verbs();
  EXPECT_EQ(nouns->size(), 182u);
  EXPECT_EQ(verbs->size(), 234u);
  // A second call must hand back the very same table object, not an equal copy, hence the
  // comparison of pointers.
  EXPECT_EQ(irregular_nouns().get(), nouns.get());
  EXPECT_EQ(irregular_plural_of(*nouns, "child"), "children");
  EXPECT_EQ(irregular_plural_of(*nouns, "prosthesis"), "prostheses");
  EXPECT_EQ(irregular_plural_of(*nouns, "ch\u00e2teau"), "ch\u00e2teaux");
  EXPECT_EQ(irregular_singular_of(*nouns, "genii"), "genie");  // the earlier entry
  // The capitalised query shows that the lookup ignores case.
  EXPECT_EQ(irregular_singular_of(*nouns, "Geese"), "goose");
}

TEST(IrregularForms, LemmaOfPreterite) {
  auto verbs = irregular_verbs();
  struct Case {
    const char* word;
    // Empty when the word is not an irregular preterite. "walked" is regular, and "bough" is only
    // a prefix of "bought", so a partial match would be caught here.
    std::optional<std::string_view> lemma;
  } cases[] = {{"Went", "go"},           {"WENT", "go"},    {"lay", "lie"},          {"read", "read"},
               {"walked", std::nullopt}, {"bought", "buy"}, {"bough", std::nullopt}, {"beat", "beat"}};
  for (const Case& c : cases) EXPECT_EQ(irregular_verb_lemma_of_preterite(*verbs, c.word), c.lemma) << c.word;
  EXPECT_EQ(irregular_verb_lemma_of_past_participle(*verbs, "written"), "write");
  // As a preterite "lay" leads to "lie", but as a lemma it is its own verb with preterite "laid".
  // The two lookups search different columns and must not be mixed up. The assertion also stops
  // the test before the next line could dereference null.
  ASSERT_NE(irregular_verb_of_lemma(*verbs, "Lay"), nullptr);
  EXPECT_EQ(irregular_verb_of_lemma(*verbs, "lay")->preterite, "laid");
}

// A bad entry is dropped without harming its neighbours, while a bad document throws. A noun needs
// exactly two strings and a verb three. Of the eight noun entries only ["a", "b"] and ["e", "f"]
// qualify, and they keep their order, so index 1 is "e".
TEST(IrregularForms, MalformedEntriesAreSkipped) {
  auto nouns =
      parse_irregular_nouns(R"(["// note", ["a", "b"], ["x"], ["c", 1], 5, {"k": 1}, ["c", "d", "e"], ["e", "f"]])");
  ASSERT_EQ(nouns.size(), 2u);
  EXPECT_EQ(nouns[1].singular, "e");
  auto verbs = parse_irregular_verbs(R"([["a", "b"], ["go", "went", "gone"], ["x", "y", null]])");
  ASSERT_EQ(verbs.size(), 1u);
  EXPECT_EQ(verbs[0].past_participle, "gone");
  // An object at the top level is valid JSON but not a list of entries, so it is fatal rather than
  // skipped.
  try {
    parse_irregular_nouns(R"({"a": "b"})");
    FAIL();
  } catch (const FatalError& e) {
    // rfind with position 0 can match only at the start, which makes this a prefix test; the rest
    // of the message may vary.
    EXPECT_EQ(std::string(e.what()).rfind("Failed to parse irregular nouns JSON", 0), 0u);
  }
  EXPECT_THROW(parse_irregular_verbs("[1,"), FatalError);
}

HumanReadableSetting choice(std::vector<std::string> names, std::optional<std::string> name,
                            std::optional<std::vector<std::string>> labels) {
  // The nested braces wrap the choice in the setting's variant value.
  return {HumanReadableOneOfMany{std::move(names), std::move(name), std::move(labels)}};
}

// The fixed description is read back by the Groups test, so the two must change together.
HumanReadableSetting group(std::vector<HumanReadableSetting> children, std::optional<std::string> label = "G") {
  return {HumanReadableGroup{std::move(label), "description", {std::move(children)}}};
}

TEST(StructuredSettings, Choices) {
  std::vector<std::string> oxford{"OxfordComma", "NoOxfordComma"};
  std::vector<std::string> labels{"Oxford Comma", "No Oxford Comma"};
  struct Case {
    HumanReadableSetting node;
    bool passes;
    // Index expected after conversion. It is empty both when nothing was chosen and when the
    // chosen name is unknown. With a repeated name the first position wins: "PreferSneaked" stands
    // at 0 and 2 and yields 0.
    std::optional<std::size_t> chosen;
  } cases[] = {
      {choice(oxford, "OxfordComma", labels), true, 0},
      {choice(oxford, "NoOxfordComma", labels), true, 1},
      {choice(oxford, "oxfordcomma", labels), false, std::nullopt},
      {choice(oxford, std::nullopt, std::nullopt), true, std::nullopt},
      {choice({}, "x", std::nullopt), false, std::nullopt},
      {choice({"PreferSneaked", "PreferSnuck", "PreferSneaked"}, "PreferSneaked", std::nullopt), true, 0},
      {choice(oxford, std::nullopt, std::vector<std::string>{"one"}), false, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(structured_settings_check({{c.node}}), c.passes);
    const auto& raw = std::get<HumanReadableOneOfMany>(c.node.value);
    auto settled = setting_from_human_readable(c.node);
    // Only a name outside the names makes the conversion fail; label counts are the check's.
    ASSERT_EQ(settled.has_value(), !raw.name || c.chosen.has_value());
    if (!settled) continue;
    const auto& s = std::get<OneOfManySetting>(settled->value);
    EXPECT_EQ(s.chosen, c.chosen);
    EXPECT_EQ(s.names, raw.names);
    // Without labels the names serve as labels. The last case keeps its single label for two
    // names, since conversion does not compare the counts.
    EXPECT_EQ(s.labels, raw.labels ? *raw.labels : raw.names);
  }
  EXPECT_FALSE(setting_from_human_readable(choice(oxford, "oxfordcomma", labels)).has_value());
  EXPECT_FALSE(setting_from_human_readable(choice({}, "x", std::nullopt)).has_value());
  auto empty = setting_from_human_readable(choice({}, std::nullopt, std::nullopt));
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(std::get<OneOfManySetting>(empty->value).labels.empty());
}

// Failure and success must both travel through nested groups, and empty groups and lists are
// valid.
TEST(StructuredSettings, Groups) {
  EXPECT_TRUE(structured_settings_check({}));
  auto empty_group = setting_from_human_readable(group({}));
  ASSERT_TRUE(empty_group.has_value());
  EXPECT_TRUE(std::get<GroupSetting>(empty_group->value).child.settings.empty());

  auto unlabeled = setting_from_human_readable(group({{HumanReadableBool{"A", true, "label"}}}, std::nullopt));
  ASSERT_TRUE(unlabeled.has_value());
  const auto& g = std::get<GroupSetting>(unlabeled->value);
  // A missing label becomes an empty string instead of failing the conversion.
  EXPECT_EQ(g.label, "");
  EXPECT_EQ(g.description, "description");
  const auto& b = std::get<BoolSetting>(g.child.settings[0].value);
  EXPECT_EQ(b.name, "A");
  EXPECT_TRUE(b.state);

  HumanReadableSetting bad = choice({"A"}, "B", std::nullopt);
  // The unknown choice sits two groups down, so both the check and the conversion have to recurse
  // to notice it.
  HumanReadableSetting nested = group({group({bad})});
  EXPECT_FALSE(structured_settings_check({{nested}}));
  EXPECT_FALSE(setting_from_human_readable(nested).has_value());
  HumanReadableSetting good =
      group({group({choice({"A", "B"}, "B", std::nullopt)}), {HumanReadableBool{"C", false, {}}}});
  EXPECT_TRUE(structured_settings_check({{good}}));
  auto settled = setting_from_human_readable(good);
  ASSERT_TRUE(settled.has_value());
  // Each settings[0] steps one group deeper, to the choice whose "B" is at index 1. The references
  // point into settled, which has to outlive them.
  const auto& inner = std::get<GroupSetting>(std::get<GroupSetting>(settled->value).child.settings[0].value);
  EXPECT_EQ(std::get<OneOfManySetting>(inner.child.settings[0].value).chosen, 1u);
}

}  // namespace
