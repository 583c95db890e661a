// The embedded default rule settings: which rules of the curated group run.
//
// The selection lives as a table in code (default_settings_table.cpp); the
// settings document, JSON with one tab per level, is written from it once per
// process and read back through the strict reader and both tree checks, so
// the document format is exercised exactly as a stored document would be:
//
//   StructuredConfig settings = structured_settings_parse(default_rule_settings());
//   std::optional<LintGroupConfig> config = structured_settings_apply(settings);
//
// Reading failures are `FatalError`s; the text names the line and column.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/lint_group/lint_group.h"
#include "engine/spell/structured_settings.h"

namespace parsel {

// One display entry. `names` holds one rule name (a switch) or several joined
// by '|' (a choice among alternatives; the first is the one selected).
// `labels`: empty means the label is the name split into words; for a choice
// the labels joined by '|'.
struct DefaultSettingRow {
  std::string_view names;
  bool state;
  std::string_view labels;
};

struct DefaultSettingGroup {
  std::string_view label;
  std::string_view description;
  std::span<const DefaultSettingRow> entries;
};

std::span<const DefaultSettingGroup> default_setting_groups();

// "USUniversities" -> "US Universities": a space before a capital that follows
// a small letter or a digit, or that follows a capital and precedes a small letter.
std::string setting_label_from_name(std::string_view name);

// The settings document (UTF-8 JSON, tab-indented, ending in a line feed).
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
