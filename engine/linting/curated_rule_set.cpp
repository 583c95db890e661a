#include "engine/linting/curated_rule_set.h"

#include <algorithm>

#include "engine/fatal_error.h"
#include "engine/linting/word_forms/adjective_for_noun.h"
#include "engine/linting/compounds/closed_compounds.h"
#include "engine/linting/default_settings.h"
#include "engine/linting/style/initialism_linter.h"
#include "engine/linting/phrases/phrase_corrections_table.h"
#include "engine/linting/capitalization/proper_noun_capitalization_linters.h"
#include "engine/wendle/rule_list.h"

namespace parsel {

namespace {

struct RuleTable {
  std::string_view family;
  LintGroup (*rules)();
};

// The tables in merge order, each with the family that holds its source.
constexpr RuleTable kRuleTables[] = {
    {"wendle", &wendle_rule_list},
    {"phrases", &phrase_corrections_table},
    {"capitalization", &proper_noun_rules_new},
    {"compounds", &closed_compound_rules_new},
    {"style", &initialism_rules_new},
    {"word_forms", &adjective_for_noun_rules_new},
};
}  // namespace

std::vector<const RuleRow*> curated_rule_registrations() {
  std::vector<const RuleRow*> rows;
  for (const RuleFamily& family : rule_families())
    for (const RuleRow& row : family.rows()) rows.push_back(&row);
  // The group keys its rules by name, so the order decides nothing but which
  // of two rows under one name is kept; by name, that is not the list's order.
  std::stable_sort(rows.begin(), rows.end(), [](const RuleRow* a, const RuleRow* b) { return a->name < b->name; });
  return rows;
}

LintGroup curated_rule_tables() {
  LintGroup group = lint_group_new();
  for (const RuleTable& table : kRuleTables) lint_group_merge(group, table.rules());
  return group;
}

std::map<std::string, std::string_view, std::less<>> curated_rule_families() {
  std::map<std::string, std::string_view, std::less<>> families;
  // A later table's rule replaces an earlier one (lint_group_merge); a row's
  // rule under a name already held is dropped.
  for (const RuleTable& table : kRuleTables) {
    const LintGroup rules = table.rules();
    for (const auto& entry : rules.plain_rules()) families[entry.first] = table.family;
    for (const auto& entry : rules.chunk_rules()) families[entry.first] = table.family;
    for (const auto& entry : rules.sentence_rules()) families[entry.first] = table.family;
  }
  for (const RuleFamily& family : rule_families())
    for (const RuleRow& row : family.rows()) families.emplace(row.name, family.family);
  return families;
}

LintGroup curated_rule_set_new(DictionaryHandle dictionary, DialectFlags dialect) {
  LintGroup group = curated_rule_tables();
  const RuleInputs inputs{std::move(dictionary), dialect};
  for (const RuleRow* row : curated_rule_registrations()) lint_group_add_rule_rows(group, {row, 1}, inputs);
  const StructuredConfig settings = structured_settings_parse(default_rule_settings());
  std::optional<LintGroupConfig> config = structured_settings_apply(settings);
  if (!config) fatal("The default rule settings are inconsistent.");
  return lint_group_with_config(std::move(group), std::move(*config));
}

}  // namespace parsel
