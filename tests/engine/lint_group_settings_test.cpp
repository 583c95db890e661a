// The embedded default rule settings: the document's shape, the selection it
// gives, and the strict reading of settings documents.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "engine/base/fatal_error.h"
#include "engine/linting/curated_rule_set.h"
#include "engine/linting/default_settings.h"
#include "engine/wendle/rule_list.h"

using namespace parsel;

namespace {

// Totals over a settings document. The set of names drops repeats while the counters do not, so
// comparing the two reveals a name that occurs twice.
struct Counts {
  size_t groups = 0, bools = 0, choices = 0;
  std::set<std::string> names;
  std::vector<std::string> off_bools;
  std::vector<std::vector<std::string>> choice_names;
  std::vector<std::vector<std::string>> choice_labels;
};

// Walks exactly two levels, groups and their entries. The checks inside report failures but do not
// stop the walk, so the caller still gets complete totals.
Counts count(const StructuredConfig& config) {
  Counts c;
  for (const Setting& top : config.settings) {
    const auto* group = std::get_if<GroupSetting>(&top.value);
    // A top-level entry that is not a group is skipped and left out of the group count. The caller
    // notices it by comparing that count with the number of top-level entries.
    if (!group) continue;
    ++c.groups;
    for (const Setting& s : group->child.settings) {
      if (const auto* b = std::get_if<BoolSetting>(&s.value)) {
        ++c.bools;
        c.names.insert(b->name);
        if (!b->state) c.off_bools.push_back(b->name);
      } else if (const auto* o = std::get_if<OneOfManySetting>(&s.value)) {
        ++c.choices;
        c.names.insert(o->names.begin(), o->names.end());
        // In the default settings a choice always starts with its first alternative selected. The
        // test that applies them relies on this when it works out which names end up off.
        EXPECT_EQ(o->chosen, std::optional<size_t>(0));
        c.choice_names.push_back(o->names);
        c.choice_labels.push_back(o->labels);
      } else {
        // Reached only by a nested group, as switches and choices were handled above.
        ADD_FAILURE() << "a group inside a group";
      }
    }
  }
  return c;
}

TEST(DefaultSettings, GroupsOfEntriesNamingEachRuleOnce) {
  const std::string& document = default_rule_settings();
  // The text itself is checked too: it ends with a line break and is indented by tabs, which the
  // parsed form could not show.
  EXPECT_EQ(document.back(), '\n');
  EXPECT_EQ(document.substr(0, 3), "{\n\t");
  const StructuredConfig config = structured_settings_parse(document);
  const Counts c = count(config);
  EXPECT_EQ(c.groups, config.settings.size());  // every top-level entry is a group
  size_t choice_names = 0;
  for (const auto& names : c.choice_names) choice_names += names.size();
  // If a name stood in two entries, the set would hold one name fewer than the sum on the right.
  EXPECT_EQ(c.names.size(), c.bools + choice_names);  // no name in two entries
  // The list is in document order, so moving one of these switches to another place in the
  // document also changes this expectation.
  EXPECT_EQ(c.off_bools,
            (std::vector<std::string>{"SpelledNumbers", "PossessiveNoun", "AvoidContractions", "BoringWords",
                                      "MoreAdjective", "AnalogAcousticBike", "AnotherThinkComing"}));
  EXPECT_EQ(c.choice_names,
            (std::vector<std::vector<std::string>>{{"OxfordComma", "NoOxfordComma"},
                                                   {"PreferPleaded", "PreferPled"},
                                                   {"PreferSneaked", "PreferSnuck"},
                                                   {"ViciousCircle", "ViciousCircleOrCycle", "ViciousCycle"}}));
  // Index 1 is the pleaded and pled pair. Its labels use curly quotation marks, written as escapes
  // here.
  EXPECT_EQ(c.choice_labels[1], (std::vector<std::string>{"Prefer \u2018Pleaded\u2019", "Prefer \u2018Pled\u2019"}));

  size_t entries = 0;
  for (const Setting& top : config.settings) {
    const auto& group = std::get<GroupSetting>(top.value);
    EXPECT_FALSE(group.child.settings.empty()) << group.label;
    EXPECT_FALSE(group.description.empty()) << group.label;
    entries += group.child.settings.size();
  }
  // Counting entries a second time, directly from the groups, confirms that each one was either a
  // switch or a choice.
  EXPECT_EQ(entries, c.bools + c.choices);
  EXPECT_EQ(std::get<GroupSetting>(config.settings.front().value).label, "Proper Nouns");
  EXPECT_EQ(std::get<GroupSetting>(config.settings.back().value).label, "Miscellaneous");
}

TEST(DefaultSettings, ApplyingThemSetsEveryNamedRuleAndOnlyTheOffOnesOff) {
  const StructuredConfig settings = structured_settings_parse(default_rule_settings());
  const Counts c = count(settings);
  const std::optional<LintGroupConfig> config = structured_settings_apply(settings);
  ASSERT_TRUE(config);
  std::set<std::string> configured;
  for (const auto& [name, state] : config->entries()) configured.insert(name);
  // Comparing whole sets works in both directions: no named rule is missing from the
  // configuration, and no rule is configured that the document does not name.
  EXPECT_EQ(configured, c.names);
  std::set<std::string> off(c.off_bools.begin(), c.off_bools.end());
  // Skips the first name, which is the chosen one, and adds the alternatives. For the vicious
  // circle choice, "ViciousCircle" stays on and the other two are expected off. Every default
  // choice has at least two names, so begin() + 1 is valid.
  for (const auto& names : c.choice_names) off.insert(names.begin() + 1, names.end());  // the first is chosen
  for (const std::string& name : c.names)
    EXPECT_EQ(config->state_of(name), off.contains(name) ? RuleState::Off : RuleState::On) << name;
  EXPECT_TRUE(config->is_enabled("SpellCheck"));
  EXPECT_TRUE(config->is_enabled("Lots"));   // a family, by its name
  // state_of gives an optional, and an empty one means that the name has no entry at all, which
  // differs from an entry that is Off.
  EXPECT_FALSE(config->state_of("LotsOf"));  // its members have no entry
}

TEST(DefaultSettings, NameEveryRuleOfTheRuleLanguageList) {
  const std::optional<LintGroupConfig> config =
      structured_settings_apply(structured_settings_parse(default_rule_settings()));
  LintGroup list = wendle_rule_list();
  // The braced list needs both maps to have the same type and holds copies of them. Plain rules
  // live in a map of another type and get their own loop.
  for (const auto& rules : {list.chunk_rules(), list.sentence_rules()})
    for (const auto& entry : rules) EXPECT_TRUE(config->state_of(entry.first)) << entry.first;
  for (const auto& entry : list.plain_rules()) EXPECT_TRUE(config->state_of(entry.first)) << entry.first;
}

TEST(DefaultSettings, LabelsSplitNamesAtCapitals) {
  // A run of capitals stays together until the one that starts a lower-case word, so "US" is kept
  // whole and the split falls before "Universities".
  EXPECT_EQ(setting_label_from_name("USUniversities"), "US Universities");
  EXPECT_EQ(setting_label_from_name("SpelledNumbers"), "Spelled Numbers");
  // Digits stay attached to the letters before them; the break comes at the next capital.
  EXPECT_EQ(setting_label_from_name("Catch22Test"), "Catch22 Test");
  EXPECT_EQ(default_rule_settings().find("\"label\": \"US Universities\"") != std::string::npos, true);
  EXPECT_EQ(default_rule_settings().find("\"label\": \"On the Other Hand\"") != std::string::npos, true);
}

// The document written from a handful of declared entries: groups in their
// order, entries by lower-cased name, labels, states and a choice.
TEST(DefaultSettings, WrittenFromTheDeclaredEntries) {
  // The declared order is mixed on purpose. "Other" has no group of its own, which is allowed
  // because the choice of "Pick" names it.
  const std::vector<RuleSetting> entries = {
      {"Zeta", SettingGroup::Style, RuleState::On, {}, {}, "a"},
      {"alpha", SettingGroup::Style, RuleState::Off, {}, {}, "b"},
      {"Pick", SettingGroup::ProperNouns, RuleState::On, "Pick It|Other One", "Pick|Other", "c"},
      {"Other", SettingGroup::None, RuleState::On, {}, {}, "d"},
      {"BetaRule", SettingGroup::Style, RuleState::On, "Beta / Rule", {}, "e"},
  };
  // Writes the document and reads it back in the form that keeps labels, so the assertions do not
  // depend on the exact layout of the text.
  const HumanReadableStructuredConfig config = deserialize_structured_config(settings_document_from(entries));
  ASSERT_EQ(config.settings.size(), 2u);  // groups without entries are not shown
  const auto& first = std::get<HumanReadableGroup>(config.settings[0].value);
  const auto& second = std::get<HumanReadableGroup>(config.settings[1].value);
  // Proper Nouns comes first although its entry was declared after two Style entries, so the order
  // comes from the groups and not from the declarations.
  EXPECT_EQ(first.label, "Proper Nouns");
  EXPECT_EQ(second.label, "Style and Redundancy");
  ASSERT_EQ(first.child.settings.size(), 1u);
  const auto& choice = std::get<HumanReadableOneOfMany>(first.child.settings[0].value);
  // The names and labels are split at the bar and paired by position, so "Pick" goes with "Pick
  // It" and "Other" with "Other One".
  EXPECT_EQ(choice.names, (std::vector<std::string>{"Pick", "Other"}));
  EXPECT_EQ(choice.labels, (std::vector<std::string>{"Pick It", "Other One"}));
  // The selected name is the first of the choice, which is also the entry that declared it.
  EXPECT_EQ(choice.name, "Pick");
  std::vector<std::tuple<std::string, bool, std::string>> shown;
  for (const HumanReadableSetting& s : second.child.settings) {
    const auto& b = std::get<HumanReadableBool>(s.value);
    shown.emplace_back(b.name, b.state, b.label.value_or("(none)"));
  }
  // Plain byte order would put "BetaRule" and "Zeta" before "alpha"; comparing lower-cased names
  // gives alpha, BetaRule, Zeta. Without a declared label the name supplies it, as for "Zeta",
  // while "Beta / Rule" is taken as written.
  EXPECT_EQ(shown, (std::vector<std::tuple<std::string, bool, std::string>>{
                       {"alpha", false, "alpha"}, {"BetaRule", true, "Beta / Rule"}, {"Zeta", true, "Zeta"}}));
}

TEST(DefaultSettings, EntriesThatDoNotAddUpAreFatal) {
  const RuleSetting a{"A", SettingGroup::Style, RuleState::On, {}, {}, "a"};
  // Without a group this entry is valid only when another entry offers it as an alternative.
  const RuleSetting loose{"B", SettingGroup::None, RuleState::On, {}, {}, "b"};
  const RuleSetting choice{"A", SettingGroup::Style, RuleState::On, "A|B", "A|B", "c"};
  // Each list breaks one rule and is otherwise well formed, so a missing error points to a single
  // check.
  const std::vector<std::vector<RuleSetting>> faulty = {
      {a, loose},                                                                    // B has no group
      {a, a},                                                                        // two entries, one name
      {choice},                                                                      // B is no rule
      {choice, {"B", SettingGroup::Misc, RuleState::On, {}, {}, "b"}},               // B shown twice
      {{"A", SettingGroup::Style, RuleState::On, "A", "A|B", "c"}, loose},           // one label, two names
      {{"A", SettingGroup::Style, RuleState::On, "B|A", "B|A", "c"}, loose},         // not its own first
      {choice, loose, {"C", SettingGroup::Misc, RuleState::On, "C|B", "C|B", "d"}},  // B in two choices
  };
  for (const std::vector<RuleSetting>& entries : faulty)
    EXPECT_THROW(settings_document_from(entries), FatalError) << entries.front().source;
  // The same two entries that appear in faulty lists are accepted as a pair: "A" offers "A" and
  // "B", and "B" has no group, so it is shown once.
  EXPECT_NO_THROW(settings_document_from({choice, loose}));
}

// The rule-language sources declare their entries with `let`; a family's
// members declare one entry alike.
TEST(DefaultSettings, RuleLanguageSourcesDeclareTheirEntries) {
  // A complete rule without any settings. The variants below append lines to it, so they differ
  // only in their declarations.
  const std::string rule = "expr main (a b)\nlet message \"m\"\nlet description \"d\"\nlet becomes \"c\"\n";
  const std::string grouped = rule + "let group \"Style and Redundancy\"\n";
  const std::string off = grouped + "let default \"off\"\nlet label \"A / B\"\n";
  // The fields are family, name and source text. "Top" has an empty family and stands for itself,
  // while "One" and "Two" belong to "Fam".
  const WendleSource sources[] = {{"", "Top", off}, {"Fam", "One", grouped}, {"Fam", "Two", grouped}};
  const std::vector<RuleSetting> entries = wendle_rule_settings(sources);
  // Three sources give two entries, because the members of a family are folded into one that
  // carries the family name.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "Top");
  EXPECT_EQ(entries[0].group, SettingGroup::Style);
  EXPECT_EQ(entries[0].state, RuleState::Off);
  EXPECT_EQ(entries[0].label, "A / B");
  EXPECT_EQ(entries[1].name, "Fam");
  // No default was declared here, so the rule is on.
  EXPECT_EQ(entries[1].state, RuleState::On);

  // Each row holds the texts of the two members of one family. In the last row both texts are
  // valid alone, and only their disagreement about state and label makes them faulty.
  const std::string faulty[][2] = {
      {rule, rule},                                             // no group
      {rule + "let group \"Nowhere\"\n", rule},                 // a group the settings do not show
      {rule + "let group [\"Style and Redundancy\"]\n", rule},  // a list
      {grouped + "let default \"maybe\"\n", grouped},           // neither on nor off
      {grouped, off},                                           // a family's members disagree
  };
  for (const auto& [first, second] : faulty) {
    const WendleSource family[] = {{"Fam", "One", first}, {"Fam", "Two", second}};
    EXPECT_THROW(wendle_rule_settings(family), FatalError) << first << second;
  }
}

std::string wrap(const std::string& entries) {
  // Raw strings keep the quotes readable. The closing piece ends, in order, the entry list, the
  // child, the group, its element, the outer list and the document, so the argument may be empty,
  // one entry or several joined by commas.
  return R"({"settings": [{"Group": {"label": "G", "description": "D", "child": {"settings": [)" + entries + "]}}}]}";
}

TEST(SettingsReading, AcceptsWhatTheFormatAllows) {
  struct Case {
    const char* entries;
    std::vector<std::pair<std::string, RuleState>> expected;
  } cases[] = {
      {R"({"Bool": {"name": "A", "state": true}})", {{"A", RuleState::On}}},
      {R"({"Bool": {"name": "A", "state": false, "extra": [1, {"x": 2}]}})", {{"A", RuleState::Off}}},
      {R"({"OneOfMany": {"names": ["A", "B"]}})", {{"A", RuleState::Off}, {"B", RuleState::Off}}},
      {R"({"OneOfMany": {"names": ["A", "B"], "name": "B"}})", {{"A", RuleState::Off}, {"B", RuleState::On}}},
      {R"({"Bool": {"name": "A", "state": true}}, {"Bool": {"name": "A", "state": false}})", {{"A", RuleState::Off}}},
  };
  // The cases show that unknown fields are ignored, that a choice without a selected name turns
  // all its names off, and that the later of two switches with one name wins.
  for (const Case& c : cases) {
    const auto config = structured_settings_apply(structured_settings_parse(wrap(c.entries)));
    ASSERT_TRUE(config) << c.entries;
    // The size check catches extra names that the comparison below would not see. For the repeated
    // switch, two entries become one.
    EXPECT_EQ(config->size(), c.expected.size()) << c.entries;
    for (const auto& [name, state] : c.expected) EXPECT_EQ(config->state_of(name), state) << c.entries;
  }
}

TEST(SettingsReading, RefusesEverythingElseAsAFault) {
  // Mostly one fault per text: an unknown selection, unequal numbers of labels and names, a
  // repeated or missing key, a wrong type, an unknown kind, two kinds in one entry, text after the
  // end. Repeating a key inside one object is refused, although repeating a rule name across two
  // entries is accepted above.
  const std::string refused[] = {
      wrap(R"({"OneOfMany": {"names": ["A", "B"], "name": "C"}})"),
      wrap(R"({"OneOfMany": {"names": ["A", "B"], "labels": ["a"]}})"),
      wrap(R"({"OneOfMany": {"names": [], "name": "A"}})"),
      wrap(R"({"Bool": {"name": "A", "name": "B", "state": true}})"),
      wrap(R"({"Bool": {"state": true}})"),
      wrap(R"({"Bool": {"name": "A", "state": "yes"}})"),
      wrap(R"({"Switch": {"name": "A"}})"),
      wrap(R"({"Bool": {"name": "A", "state": true}, "Group": {}})"),
      wrap("") + " trailing",
      R"({"settings": [{"Group": {"label": "G", "child": {"settings": []}}}]})",  // no description
      "",
  };
  for (const std::string& text : refused) EXPECT_THROW(structured_settings_parse(text), FatalError) << text;

  StructuredConfig bad;
  // Built by hand because the reader refuses a selection outside the names. With one name, index 0
  // is the only valid choice, and 3 is out of range.
  bad.settings.push_back(Setting{OneOfManySetting{{"A"}, 3, {"A"}}});
  // Applying reports the bad index by returning no configuration, where the reader throws.
  EXPECT_FALSE(structured_settings_apply(bad));
}

}  // namespace
