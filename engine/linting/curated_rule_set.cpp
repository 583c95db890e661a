/*
 * Builds the complete rule group for a dictionary and dialect, and derives from the same tables
 * and rows which family each rule belongs to and what its settings entry is. The builder merges
 * the tables first, adds the family rows one by one in name order, and applies the default
 * settings last. The family map repeats that precedence with its own loops, so a change to how
 * name clashes are settled has to be made in both places. Invalid declarations end in a fatal
 * error that names their source.
 */
#include "engine/linting/curated_rule_set.h"

#include <algorithm>

#include "engine/base/fatal_error.h"
#include "engine/linting/word_forms/adjective_for_noun.h"
#include "engine/linting/compounds/closed_compounds.h"
#include "engine/linting/default_settings.h"
#include "engine/linting/style/initialism_linter.h"
#include "engine/linting/phrases/phrase_corrections_table.h"
#include "engine/linting/capitalization/proper_noun_capitalization_linters.h"
#include "engine/wendle/parser.h"
#include "engine/wendle/rule_list.h"
#include "engine/wendle/source_table.h"

namespace parsel {

namespace {

struct RuleTable {
  std::string_view family;
  // Returns a group by value, so each caller works on its own: one merges the rules, while others
  // only read the names.
  LintGroup (*rules)();
  // The table's settings entries; null: every rule of the table under
  // `group`, labelled by its name.
  std::vector<RuleSetting> (*settings)();
  // Read only when `settings` is null; tables with a settings function carry None here.
  SettingGroup group;
};

// None doubles as the answer for an unknown label, so it can't itself be declared. `source` serves
// only the error text.
SettingGroup group_declared(std::string_view label, const std::string& source) {
  const SettingGroup group = setting_group_named(label);
  if (group == SettingGroup::None)
    fatal("The settings group \"" + std::string(label) + "\" of " + source + " is not one the settings show.");
  return group;
}

// The comparison is exact: "On" or an empty text is fatal. Nothing is returned after the last
// line, so this relies on fatal not coming back.
RuleState state_declared(std::string_view state, const std::string& source) {
  if (state == "on") return RuleState::On;
  if (state == "off") return RuleState::Off;
  fatal("The default state \"" + std::string(state) + "\" of " + source + " is neither on nor off.");
}

// The text a rule-language source gives `name` (its last `let`), if any.
const std::string* let_text(const WendleStatements& statements, std::string_view name, const std::string& source) {
  // Walking backwards makes the last declaration win: `default` set to "on" and later to "off"
  // gives "off". The result points into `statements` and must not outlive them; null means the
  // name is not declared.
  for (auto it = statements.rbegin(); it != statements.rend(); ++it) {
    if (it->kind != WendleStatement::Kind::Let || it->name != name) continue;
    if (it->value.is_list) fatal("The `let " + std::string(name) + "` of " + source + " is a list, not a text.");
    return &it->value.text;
  }
  return nullptr;
}

std::vector<RuleSetting> embedded_wendle_rule_settings() { return wendle_rule_settings(wendle_sources()); }

std::vector<RuleSetting> phrase_correction_settings() {
  std::vector<RuleSetting> out;
  for (const PhraseCorrectionRow& row : phrase_correction_rows()) {
    const std::string source = "the phrase correction " + std::string(row.name);
    out.push_back({std::string(row.name),
                   group_declared(row.group, source),
                   row.on ? RuleState::On : RuleState::Off,
                   std::string(row.label),
                   {},
                   source});
  }
  return out;
}

std::vector<RuleSetting> initialism_settings() {
  std::vector<RuleSetting> out;
  for (const InitialismRow& row : initialism_rows())
    out.push_back({std::string(row.name),
                   SettingGroup::Initialisms,
                   RuleState::On,
                   std::string(row.label),
                   {},
                   "the initialism table"});
  return out;
}

// The tables in merge order, each with the family that holds its source.
constexpr RuleTable kRuleTables[] = {
    {"wendle", &wendle_rule_list, &embedded_wendle_rule_settings, SettingGroup::None},
    {"phrases", &phrase_corrections_table, &phrase_correction_settings, SettingGroup::None},
    {"capitalization", &proper_noun_rules_new, nullptr, SettingGroup::ProperNouns},
    {"compounds", &closed_compound_rules_new, nullptr, SettingGroup::ClosedCompounds},
    {"style", &initialism_rules_new, &initialism_settings, SettingGroup::None},
    {"word_forms", &adjective_for_noun_rules_new, nullptr, SettingGroup::WordChoice},
};

// The names are copied, so the list may outlive the group. A rule kept in a map not read here
// would be absent from the family map and from the entries of tables without a settings function.
std::vector<std::string> top_level_names(const LintGroup& group) {
  std::vector<std::string> names;
  for (const auto& entry : group.plain_rules()) names.push_back(entry.first);
  for (const auto& entry : group.chunk_rules()) names.push_back(entry.first);
  for (const auto& entry : group.sentence_rules()) names.push_back(entry.first);
  return names;
}

}  // namespace

std::vector<const RuleRow*> curated_rule_registrations() {
  // The result holds pointers, not copies, so the rows behind each family's span must outlive it,
  // as static arrays do.
  std::vector<const RuleRow*> rows;
  for (const RuleFamily& family : rule_families())
    for (const RuleRow& row : family.rows()) rows.push_back(&row);
  // The group keys its rules by name, so the order decides nothing but which
  // of two rows under one name is kept; by name, that is not the list's order.
  std::stable_sort(rows.begin(), rows.end(), [](const RuleRow* a, const RuleRow* b) { return a->name < b->name; });
  // The stable sort leaves rows of one name in list order, so the first listed is added first and
  // is the one kept.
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
    // Assignment lets a later table overwrite: a name in both "wendle" and "phrases" ends as
    // "phrases".
    for (const std::string& name : top_level_names(table.rules())) families[name] = table.family;
  }
  // emplace leaves an existing name alone, so a row can't take over a table's rule. Among rows the
  // first listed wins, the same winner as in the sorted registrations.
  for (const RuleFamily& family : rule_families())
    for (const RuleRow& row : family.rows()) families.emplace(row.name, family.family);
  return families;
}

std::vector<RuleSetting> wendle_rule_settings(std::span<const WendleSource> sources) {
  std::vector<RuleSetting> out;
  for (const WendleSource& file : sources) {
    const std::string source = "the rule-language source " + std::string(file.name);
    WendleResult<SharedStatements> parsed = wendle_parse_statements(file.text, true);
    if (const WendleError* error = wendle_error_of(parsed))
      fatal("The rule-language source " + std::string(file.name) +
            " does not parse: " + wendle_error_place_and_fault(*error));
    // `parsed` owns the statements, so this reference and the pointers from let_text last until
    // the end of the loop step; the entry copies what it keeps.
    const WendleStatements& statements = *std::get<SharedStatements>(parsed);
    RuleSetting entry;
    entry.name = file.family.empty() ? file.name : file.family;
    entry.source = source;
    const std::string* group = let_text(statements, "group", source);
    if (group == nullptr) fatal("The rule-language source " + std::string(file.name) + " declares no settings group.");
    entry.group = group_declared(*group, source);
    if (const std::string* state = let_text(statements, "default", source))
      entry.state = state_declared(*state, source);
    if (const std::string* label = let_text(statements, "label", source)) entry.label = *label;
    // Only the last entry is compared, so members of one family must stand next to each other in
    // `sources`. Neighbours A, A, B give two entries, A and B, and the first A's source text is
    // kept.
    if (!file.family.empty() && !out.empty() && out.back().name == entry.name) {
      const RuleSetting& family = out.back();
      if (family.group != entry.group || family.state != entry.state || family.label != entry.label)
        fatal("The members of the rule-language family " + entry.name + " declare different settings entries.");
      continue;
    }
    out.push_back(std::move(entry));
  }
  return out;
}

std::vector<RuleSetting> curated_rule_settings() {
  std::vector<RuleSetting> out;
  for (const RuleTable& table : kRuleTables) {
    if (table.settings) {
      std::vector<RuleSetting> entries = table.settings();
      out.insert(out.end(), std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
      continue;
    }
    const std::string source = "the " + std::string(table.family) + " table";
    // The temporary group is gone once the names are collected; the loop moves strings out of the
    // returned vector, which lives until the loop ends.
    for (std::string& name : top_level_names(table.rules()))
      out.push_back({std::move(name), table.group, RuleState::On, {}, {}, source});
  }
  for (const RuleFamily& family : rule_families())
    for (const RuleRow& row : family.rows())
      out.push_back({std::string(row.name), row.group, row.state, std::string(row.label), std::string(row.choice),
                     "the row in " + std::string(family.family) + "/" + std::string(family.name)});
  return out;
}

LintGroup curated_rule_set_new(DictionaryHandle dictionary, DialectFlags dialect) {
  // The rule-language sources are read for their rules and again for their
  // settings entries; held here, each is parsed once, and dropped with the
  // build (the rules keep what they compiled).
  std::vector<SharedStatements> parsed;
  for (const WendleSource& file : wendle_sources()) {
    WendleResult<SharedStatements> result = wendle_parse_statements(file.text, true);
    // A source that fails to parse is passed over here, since the loop only keeps results alive;
    // wendle_rule_settings is where such a source is fatal.
    if (auto* statements = std::get_if<SharedStatements>(&result)) parsed.push_back(std::move(*statements));
  }
  LintGroup group = curated_rule_tables();
  // The handle is moved into `inputs`, so `dictionary` must not be used below this line.
  const RuleInputs inputs{std::move(dictionary), dialect};
  // Each row goes in as a span of length one, which keeps the sorted order. The tables are already
  // in the group, so their rules win over rows of the same name.
  for (const RuleRow* row : curated_rule_registrations()) lint_group_add_rule_rows(group, {row, 1}, inputs);
  const StructuredConfig settings = structured_settings_parse(default_rule_settings());
  std::optional<LintGroupConfig> config = structured_settings_apply(settings);
  if (!config) fatal("The default rule settings are inconsistent.");
  return lint_group_with_config(std::move(group), std::move(*config));
}

}  // namespace parsel
