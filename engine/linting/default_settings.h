// The embedded default rule settings: which rules of the curated group run.
//
// Every rule's source declares its entry (group, default state, label): the
// coded rows (RuleRow), the rule-language sources (`let group`), the phrase
// correction files (`group`), and the other tables one group per table. The
// settings document, JSON with one tab per level, is written from those
// entries once per process and read back through the strict reader and both
// tree checks, so the document format is exercised exactly as a stored
// document would be:
//
//   StructuredConfig settings = structured_settings_parse(default_rule_settings());
//   std::optional<LintGroupConfig> config = structured_settings_apply(settings);
//
// Reading failures are `FatalError`s; the text names the line and column.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <vector>

#include "engine/lint_group/lint_group.h"
#include "engine/linting/kit/rule_rows.h"
#include "engine/spell/structured_settings.h"

namespace parsel {

// One settings entry as a rule's source declares it: a switch for `name`, or
// a choice when `choice` holds several names joined by '|' (`name` first,
// the one selected) with `label` the labels joined the same way. The later
// alternatives of a choice are entries of the group None. `source` says
// where the entry is declared, for the error texts.
struct RuleSetting {
  std::string name;
  SettingGroup group = SettingGroup::None;
  RuleState state = RuleState::On;
  std::string label;
  std::string choice;
  std::string source;
};

// The group shown under `label` ("Style and Redundancy"); None for a label
// no group has.
SettingGroup setting_group_named(std::string_view label);

// The settings document of the entries: the groups in their order, inside a
// group the entries by lower-cased name. An entry without a group that no
// choice names, a name two entries claim, a choice whose alternatives are no
// rules or whose labels do not match its names: FatalError naming the entry.
std::string settings_document_from(std::vector<RuleSetting> entries);

// "USUniversities" -> "US Universities": a space before a capital that follows
// a small letter or a digit, or that follows a capital and precedes a small letter.
std::string setting_label_from_name(std::string_view name);

// The settings document of the curated rule set's entries
// (curated_rule_settings), UTF-8 JSON, tab-indented, ending in a line feed.
const std::string& default_rule_settings();

// Strict reading: unknown keys are skipped with their values; a repeated key,
// a missing required key, a mistyped value, an unknown variant or text after
// the document throws FatalError.
HumanReadableStructuredConfig deserialize_structured_config(std::string_view json_text);

// Read, check (`settings_tree_is_valid`) and convert; FatalError on failure.
StructuredConfig structured_settings_parse(std::string_view json_text);

bool settings_tree_is_valid(const HumanReadableStructuredConfig& tree);
bool structured_config_is_valid(const StructuredConfig& config);

// The configuration the settings give: every Bool sets its name on or off,
// every choice sets its selected name on and the others off, groups merge
// their child's configuration in. None when the settled tree is inconsistent.
std::optional<LintGroupConfig> structured_settings_apply(const StructuredConfig& config);

}  // namespace parsel
