// The curated rule set: what its construction puts into the group.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/linting/compounds/closed_compounds.h"
#include "engine/linting/curated_rule_set.h"
#include "engine/linting/default_settings.h"
#include "engine/linting/kit/rule_rows.h"
#include "engine/linting/capitalization/wordpress_capitalization.h"

using namespace parsel;

namespace {

// Checks what goes into the curated set and where each rule came from. The American group is built
// on the first call of american() and then shared by the tests as a const reference; it is never
// freed, so its destructor does not run at exit. One test works out the expected sizes from the
// tables and the family rows, and others compare dialects, families, row order and settings. The
// last test needs a group it can change, so it starts from the tables alone and adds a single row.
const LintGroup& american() {
  static const LintGroup* const group =
      new LintGroup(curated_rule_set_new(curated_dictionary(), DialectFlags::AMERICAN));
  return *group;
}

// The expected sizes are computed from the sources, so a new row or table entry needs no edit
// here. The fixed totals stand in curated_registrations_test.cpp.
TEST(CuratedRuleSet, HoldsTheTablesAndTheNamedRulesWithTheirDefaultStates) {
  const LintGroup& group = american();
  const LintGroup tables = curated_rule_tables();
  // The tables' rules and every family's rows, each in the map its row names.
  size_t plain = tables.plain_rules().size();
  size_t chunk = tables.chunk_rules().size();
  // The conditional yields the variable itself, so the increment lands in plain or in chunk. A row
  // for any map but Plain counts as a chunk rule.
  for (const RuleFamily& family : rule_families())
    for (const RuleRow& row : family.rows()) ++(row.map == RuleMap::Plain ? plain : chunk);
  EXPECT_EQ(group.plain_rules().size(), plain);
  EXPECT_EQ(group.chunk_rules().size(), chunk);
  EXPECT_EQ(group.sentence_rules().size(), tables.sentence_rules().size());
  EXPECT_TRUE(group.duplicate_names().empty());
  // The sizes above are measured against curated_rule_tables(), so a rule lost from both sides
  // would go unnoticed there. Naming some rules catches that.
  for (const char* plain : {"Anybody", "Worthwhile", "BeBiased", "BeWorried", "WordPressCapitalization"})
    EXPECT_TRUE(group.plain_rules().contains(plain)) << plain;
  for (const char* chunk : {"Ado", "WorseOrWorst", "Americas", "WendleNames", "AsFarAsICanTell", "ToBeHonest"})
    EXPECT_TRUE(group.chunk_rules().contains(chunk)) << chunk;
  EXPECT_TRUE(group.sentence_rules().contains("IncludingButNotLimitedToPunctuation"));
  // Every rule has an explicit state from the settings; the tables' rules
  // are all on (a named rule may be off by default, as PreferPled is).
  const auto expect_state = [&](const auto& rules, bool on) {
    for (const auto& entry : rules) {
      // Asks for a stored state, whichever it is. Asking only whether the rule is enabled could
      // not tell a rule switched off from one the settings do not mention.
      EXPECT_TRUE(group.config().state_of(entry.first).has_value()) << entry.first;
      if (on) {
        EXPECT_TRUE(group.config().is_enabled(entry.first)) << entry.first;
      }
    }
  };
  expect_state(group.plain_rules(), false);
  expect_state(group.chunk_rules(), false);
  expect_state(group.sentence_rules(), false);
  // The names come from the tables, but their states are looked up in the full group, since the
  // lambda reads that group's configuration.
  expect_state(tables.plain_rules(), true);
  expect_state(tables.chunk_rules(), true);
  expect_state(tables.sentence_rules(), true);
}

TEST(CuratedRuleSet, BothDialectsHoldTheSameRulesAndConfiguration) {
  const LintGroup british = curated_rule_set_new(curated_dictionary(), DialectFlags::BRITISH);
  // Collects into a vector and not a set, so order and repeats count in the comparison as well.
  const auto names = [](const LintGroup& g) {
    std::vector<std::string> out;
    for (const auto& e : g.plain_rules()) out.push_back(e.first);
    for (const auto& e : g.chunk_rules()) out.push_back(e.first);
    for (const auto& e : g.sentence_rules()) out.push_back(e.first);
    return out;
  };
  EXPECT_EQ(names(british), names(american()));
  EXPECT_EQ(british.config(), american().config());
}

TEST(CuratedRuleSet, EveryRuleHasTheFamilyOfTheTableOrRowItCameFrom) {
  const auto families = curated_rule_families();
  size_t rules = 0;
  // An ASSERT inside a lambda leaves only the lambda. A rule without a family ends the check of
  // its own map before the iterator is read, and the next map is still checked.
  const auto expect_family = [&](const auto& map) {
    for (const auto& entry : map) {
      ++rules;
      const auto it = families.find(entry.first);
      ASSERT_NE(it, families.end()) << entry.first;
      EXPECT_FALSE(it->second.empty()) << entry.first;
    }
  };
  expect_family(american().plain_rules());
  expect_family(american().chunk_rules());
  expect_family(american().sentence_rules());
  EXPECT_EQ(families.size(), rules);  // no name the set does not hold
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"IncludingButNotLimitedToPunctuation", "wendle"},  // rule-language source
      {"Ado", "phrases"},                                 // phrase corrections
      {"Americas", "capitalization"},                     // proper nouns
      {"Anybody", "compounds"},                           // closed compounds
      {"AsFarAsICanTell", "style"},                       // initialisms
      {"BeWorried", "word_forms"},                        // be + adjective
      {"WordPressCapitalization", "capitalization"},      // rows, first and last files on the list
      {"ToTwoToo", "confusions"},
      {"AnA", "articles"},
      {"SpellCheck", "spelling"},
  };
  for (const auto& [rule, family] : cases) {
    const auto it = families.find(rule);
    ASSERT_NE(it, families.end()) << rule;
    EXPECT_EQ(it->second, family) << rule;
  }
}

// Strictly less between neighbours proves order and uniqueness at once, because an equal pair
// fails too. Without rows the loop would check nothing, hence the ASSERT before it.
TEST(CuratedRuleSet, RowsRegisterInByteOrderOfTheirNamesEachNameOnce) {
  const std::vector<const RuleRow*> rows = curated_rule_registrations();
  ASSERT_FALSE(rows.empty());
  for (size_t i = 1; i < rows.size(); ++i) EXPECT_LT(rows[i - 1]->name, rows[i]->name) << rows[i]->name;
  // Gives a row's position by name. A name that is not there gives rows.size() and so counts as
  // after the last row.
  const auto at = [&](std::string_view name) {
    return std::find_if(rows.begin(), rows.end(), [&](const RuleRow* row) { return row->name == name; }) - rows.begin();
  };
  EXPECT_LT(at("AWhile"), at("AccuseOf"));                // capitals before small letters
  EXPECT_LT(at("WrongApostrophe"), at("WrongNegative"));  // no row is held back to the end
}

TEST(CuratedRuleSet, SettingsNameExactlyTheRulesOfTheSet) {
  std::set<std::string> registered;
  for (const auto& e : american().plain_rules()) registered.insert(e.first);
  for (const auto& e : american().chunk_rules()) registered.insert(e.first);
  for (const auto& e : american().sentence_rules()) registered.insert(e.first);
  const std::optional<LintGroupConfig> config =
      structured_settings_apply(structured_settings_parse(default_rule_settings()));
  ASSERT_TRUE(config.has_value());
  std::set<std::string> in_settings;
  for (const auto& entry : config->entries()) in_settings.insert(entry.first);
  std::vector<std::string> unregistered, unconfigured;
  // set_difference needs both ranges sorted, which std::set provides. It reports one direction
  // only, so it runs twice with the ranges swapped.
  std::set_difference(in_settings.begin(), in_settings.end(), registered.begin(), registered.end(),
                      std::back_inserter(unregistered));
  std::set_difference(registered.begin(), registered.end(), in_settings.begin(), in_settings.end(),
                      std::back_inserter(unconfigured));
  // Comparing with an empty vector, instead of asking whether the list is empty, makes a failure
  // print the names.
  EXPECT_EQ(unregistered, std::vector<std::string>{}) << "settings entries without a rule";
  EXPECT_EQ(unconfigured, std::vector<std::string>{}) << "rules without a settings entry";
}

TEST(CuratedRuleSet, ANamedRuleUnderATableNameIsDroppedAndRecorded) {
  // The tables already hold "Anybody" as a closed compound, so the row added below meets a taken
  // name.
  LintGroup group = curated_rule_tables();
  // The row borrows the constructor of a different rule. Had it replaced the table's rule, the
  // description checked at the end would differ.
  static constexpr RuleRow row{"Anybody", RuleMap::Plain, &wordpress_capitalization_new, nullptr, "x"};
  lint_group_add_rule_rows(group, {&row, 1}, RuleInputs{});
  EXPECT_EQ(group.duplicate_names(), std::vector<std::string>{"Anybody"});
  EXPECT_EQ(group.plain_rules().at("Anybody")->description(),
            "Looks for incorrect spacing inside the closed compound `anybody`.");
}

}  // namespace
