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
constexpr std::string_view kRegisteredLast[] = {
    "AspireTo",     "ConvenientStore", "Damages",    "DissembleDisassemble", "MultipleFrequencyAdverbs",
    "NoHarmNoFoul", "PluralDecades",   "SpellCheck", "ThereIsAgreement",     "WebScraping",
    "WereWhere",    "WrongApostrophe",
};
bool registered_last(std::string_view name) {
  return std::find(std::begin(kRegisteredLast), std::end(kRegisteredLast), name) != std::end(kRegisteredLast);
}
}  // namespace

bool registers_before(std::string_view a, std::string_view b) {
  const bool late_a = registered_last(a), late_b = registered_last(b);
  return late_a != late_b ? late_b : a < b;
}

std::vector<const RuleRow*> curated_rule_registrations() {
  std::vector<const RuleRow*> rows;
  for (const RuleFamily& family : rule_families())
    for (const RuleRow& row : family.rows()) rows.push_back(&row);
  std::stable_sort(rows.begin(), rows.end(),
                   [](const RuleRow* a, const RuleRow* b) { return registers_before(a->name, b->name); });
  return rows;
}

LintGroup curated_rule_tables() {
  LintGroup group = lint_group_new();
  lint_group_merge(group, wendle_rule_list());
  lint_group_merge(group, phrase_corrections_table());
  lint_group_merge(group, proper_noun_rules_new());
  lint_group_merge(group, closed_compound_rules_new());
  lint_group_merge(group, initialism_rules_new());
  lint_group_merge(group, adjective_for_noun_rules_new());
  return group;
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
