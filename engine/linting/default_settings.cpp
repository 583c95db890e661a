/*
 * Writes the default rule settings as a JSON document from the entries the rules declare, and
 * reads such a document back into an on/off configuration. On the way out, settings_document_from
 * checks the entries, sorts them and writes them group by group in the order of kGroups. On the
 * way in, the text becomes a JSON tree, then a human-readable tree, then a StructuredConfig, and
 * last a LintGroupConfig. Bad entries and unreadable text end in fatal, while
 * structured_settings_apply answers an inconsistent tree with nullopt. The one piece of lasting
 * state is the default document, built on first use.
 */
#include "engine/linting/default_settings.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/base/fatal_error.h"
#include "common/json_reader.h"
#include "engine/linting/curated_rule_set.h"
#include "engine/linting/kit/suggestion_builders.h"

namespace parsel {

// ---- labels and the document writer ----

std::string setting_label_from_name(std::string_view name) {
  // Plain ASCII ranges do not depend on the locale, and the bytes of a multi-byte UTF-8 character
  // fall in none of them, so no space can split one.
  auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
  auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  std::string out;
  out.reserve(name.size() + 8);
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    // The first character never gets a space. In a run of capitals only the last can start a word,
    // and only if a small letter follows: `ParseJSONText` becomes `Parse JSON Text`, while a run
    // that ends the name stays whole.
    if (i > 0 && upper(c)) {
      const char p = name[i - 1];
      if (lower(p) || digit(p) || (upper(p) && i + 1 < name.size() && lower(name[i + 1]))) out.push_back(' ');
    }
    out.push_back(c);
  }
  return out;
}

namespace {

// Escapes only the quote and the backslash; other bytes are copied as they come, so UTF-8 text
// passes through unchanged.
void quoted(std::string& out, std::string_view text) {
  out.push_back('"');
  for (const char c : text) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
}

void indent(std::string& out, int level) { out.append(static_cast<size_t>(level), '\t'); }

// `level` is the level of the line that holds the key. The opening bracket follows the key on that
// line and so gets no indent; the items go one level deeper and the closing bracket returns to
// `level`.
void write_string_list(std::string& out, const std::vector<std::string_view>& items, int level) {
  out += "[\n";
  for (size_t i = 0; i < items.size(); ++i) {
    indent(out, level + 1);
    quoted(out, items[i]);
    out += i + 1 < items.size() ? ",\n" : "\n";
  }
  indent(out, level);
  out += "]";
}

// A row ties a group to the texts shown for it. The order of the rows is the order of the groups
// in the document, an entry is written only if its group has a row, and setting_group_named finds
// groups by the same labels, so changing a label also changes what that lookup accepts.
struct GroupShown {
  SettingGroup group;
  std::string_view label;
  std::string_view description;
};

// The groups in the order the settings show them.
constexpr GroupShown kGroups[] = {
    {SettingGroup::ProperNouns, "Proper Nouns",
     "Checks names of places, organizations, products, and other proper nouns that should keep their standard "
     "capitalization."},
    {SettingGroup::Initialisms, "Initialisms",
     "Covers abbreviated forms and initialisms that should use the expected letter casing or punctuation."},
    {SettingGroup::ClosedCompounds, "Closed Compounds",
     "Flags compound words that should be written as a single closed form instead of split apart."},
    {SettingGroup::Phrases, "Phrase Corrections",
     "Collects common phrase-level fixes where a standard expression is preferred over a mistaken variant."},
    {SettingGroup::Capitalization, "Capitalization and Case",
     "Catches capitalization and casing issues in titles, sentences, brands, and other case-sensitive text."},
    {SettingGroup::Punctuation, "Punctuation and Spacing",
     "Handles punctuation marks, apostrophes, quotation marks, commas, and spacing conventions."},
    {SettingGroup::Numbers, "Numbers and Units",
     "Checks how numbers, dates, times, decades, and measurement units are written."},
    {SettingGroup::Pronouns, "Pronouns and Possession",
     "Focuses on pronouns, contractions, possessives, and related agreement problems."},
    {SettingGroup::Compounds, "Compounds and Hyphenation",
     "Covers hyphenation and multi-word compounds that should be open, closed, or hyphenated."},
    {SettingGroup::Spelling, "Spelling and Orthography",
     "Flags misspellings, orthographic inconsistencies, and word forms that are spelled the wrong way."},
    {SettingGroup::Style, "Style and Redundancy",
     "Highlights wordy, repetitive, or overly weak phrasing that can usually be tightened up."},
    {SettingGroup::Grammar, "Grammar and Agreement",
     "Catches grammar issues involving agreement, articles, prepositions, verb forms, and sentence structure."},
    {SettingGroup::WordChoice, "Word Choice and Usage",
     "Suggests more standard or idiomatic wording when a phrase is technically understandable but poorly chosen."},
    {SettingGroup::Dialect, "Regionalisms and Dialect",
     "Groups dialect-sensitive wording and regional usage that may not fit the selected audience."},
    {SettingGroup::Misc, "Miscellaneous",
     "A catch-all for rules that do not fit neatly into the other categories but are still useful to surface."},
};

// Writes one entry without a line end after its last brace, because only the caller knows whether
// a comma has to follow.
void write_entry(std::string& out, const RuleSetting& entry, int level) {
  indent(out, level);
  out += "{\n";
  if (entry.choice.empty()) {
    indent(out, level + 1);
    out += "\"Bool\": {\n";
    indent(out, level + 2);
    out += "\"name\": ";
    quoted(out, entry.name);
    out += ",\n";
    indent(out, level + 2);
    // Any state other than Off is written as true.
    out += entry.state == RuleState::Off ? "\"state\": false,\n" : "\"state\": true,\n";
    indent(out, level + 2);
    out += "\"label\": ";
    // An entry without a label of its own gets one made from its name.
    quoted(out, entry.label.empty() ? setting_label_from_name(entry.name) : entry.label);
    out += "\n";
  } else {
    indent(out, level + 1);
    out += "\"OneOfMany\": {\n";
    indent(out, level + 2);
    out += "\"names\": ";
    write_string_list(out, parsel::split_on(entry.choice, "|"), level + 2);
    out += ",\n";
    indent(out, level + 2);
    // The selected alternative is written by name, not by position. check_entries has made sure
    // that it is the first of `names`. The state of a choice entry is not written.
    out += "\"name\": ";
    quoted(out, entry.name);
    out += ",\n";
    indent(out, level + 2);
    out += "\"labels\": ";
    write_string_list(out, parsel::split_on(entry.label, "|"), level + 2);
    out += "\n";
  }
  indent(out, level + 1);
  out += "}\n";
  indent(out, level);
  out += "}";
}

[[noreturn]] void entry_fault(const RuleSetting& entry, const std::string& what) {
  fatal("The settings entry of " + entry.name + " (" + entry.source + ") " + what + ".");
}

// Every name has one entry that shows it: its own, or the choice it is an
// alternative of.
void check_entries(const std::vector<RuleSetting>& entries) {
  // The map holds views and pointers into `entries`, which must stay unchanged while the checks
  // run. It is filled completely before any choice is looked at, so an alternative may be declared
  // before or after the choice that offers it.
  std::map<std::string_view, const RuleSetting*> by_name;
  for (const RuleSetting& entry : entries) {
    const auto [it, added] = by_name.emplace(entry.name, &entry);
    if (!added) entry_fault(entry, "names a rule that " + it->second->source + " names too");
  }
  std::set<std::string_view> in_a_choice;
  for (const RuleSetting& entry : entries) {
    // Entries of the group None are not shown themselves; the last loop checks that some choice
    // offers them.
    if (entry.choice.empty() || entry.group == SettingGroup::None) continue;
    const std::vector<std::string_view> names = parsel::split_on(entry.choice, "|");
    if (names.size() < 2 || names.front() != entry.name) entry_fault(entry, "is a choice that does not start with it");
    if (parsel::split_on(entry.label, "|").size() != names.size())
      entry_fault(entry, "has not one label for each alternative");
    // Starts at 1 because the first name is the entry itself, which does have a group.
    for (size_t i = 1; i < names.size(); ++i) {
      const auto it = by_name.find(names[i]);
      if (it == by_name.end()) entry_fault(entry, "offers " + std::string(names[i]) + ", which is no rule");
      // An alternative must have no group, or it would also be shown on its own, and the insert
      // fails if it was offered before. That covers a repeat inside one choice too: for `A|B|B`
      // the second B is refused.
      if (it->second->group != SettingGroup::None || !in_a_choice.insert(names[i]).second)
        entry_fault(*it->second, "is shown twice: on its own or in two choices");
    }
  }
  for (const RuleSetting& entry : entries)
    if (entry.group == SettingGroup::None && !in_a_choice.contains(entry.name))
      entry_fault(entry, "has no settings group");
}

// Changes only A to Z, so the sort order of the document is the same under every locale.
std::string lower_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// ---- strict reading ----

[[noreturn]] void reading_error(const JsonValue& at, const std::string& what) {
  fatal("The rule settings do not read: " + what + " at line " + std::to_string(at.line) + " column " +
        std::to_string(at.column) + ".");
}

// The members of an object by key; a key given twice is an error. Keys the
// record does not define are skipped.
std::map<std::string_view, const JsonValue*> fields_of(const JsonValue& v, std::string_view record,
                                                       std::initializer_list<std::string_view> known) {
  if (!v.is(JsonValue::Kind::Object)) reading_error(v, "expected " + std::string(record) + " as an object");
  std::map<std::string_view, const JsonValue*> out;
  for (const auto& [key, value] : v.members) {
    bool is_known = false;
    for (std::string_view k : known) is_known = is_known || k == key;
    if (!is_known) continue;
    if (!out.emplace(key, &value).second) reading_error(value, "duplicate field `" + key + "`");
  }
  return out;
}

// A missing key has no position of its own, so the error points at the record that should hold it.
const JsonValue& required(const std::map<std::string_view, const JsonValue*>& fields, std::string_view key,
                          const JsonValue& record) {
  const auto it = fields.find(key);
  if (it == fields.end()) reading_error(record, "missing field `" + std::string(key) + "`");
  return *it->second;
}

const JsonValue* optional_field(const std::map<std::string_view, const JsonValue*>& fields, std::string_view key) {
  const auto it = fields.find(key);
  return it == fields.end() ? nullptr : it->second;
}

std::string read_text(const JsonValue& v) {
  if (!v.is(JsonValue::Kind::String)) reading_error(v, "expected a string");
  return v.text;
}

std::vector<std::string> read_texts(const JsonValue& v) {
  if (!v.is(JsonValue::Kind::Array)) reading_error(v, "expected a list of strings");
  std::vector<std::string> out;
  out.reserve(v.items.size());
  for (const JsonValue& item : v.items) out.push_back(read_text(item));
  return out;
}

// Declared ahead because reading is recursive: a group holds a config, a config holds a list of
// settings, and a setting may again be a group.
HumanReadableStructuredConfig read_config(const JsonValue& v);

HumanReadableSetting read_setting(const JsonValue& v) {
  if (!v.is(JsonValue::Kind::Object)) reading_error(v, "expected a setting as an object");
  // Must come before front(), which needs at least one member. Inside a variant unknown keys are
  // skipped, but here a second key would leave open which variant is meant.
  if (v.members.size() != 1) reading_error(v, "expected a setting with exactly one variant key");
  const auto& [variant, body] = v.members.front();
  if (variant == "Bool") {
    const auto f = fields_of(body, "Bool", {"name", "state", "label"});
    HumanReadableBool out;
    out.name = read_text(required(f, "name", body));
    const JsonValue& state = required(f, "state", body);
    // Only JSON true and false pass; a number or the string "true" is an error.
    if (!state.is(JsonValue::Kind::Bool)) reading_error(state, "expected a boolean");
    out.state = state.boolean;
    if (const JsonValue* label = optional_field(f, "label")) out.label = read_text(*label);
    return {std::move(out)};
  }
  if (variant == "OneOfMany") {
    const auto f = fields_of(body, "OneOfMany", {"names", "name", "labels"});
    HumanReadableOneOfMany out;
    out.names = read_texts(required(f, "names", body));
    // A choice may leave out its selected name and its labels; the fields then keep their default
    // values.
    if (const JsonValue* name = optional_field(f, "name")) out.name = read_text(*name);
    if (const JsonValue* labels = optional_field(f, "labels")) out.labels = read_texts(*labels);
    return {std::move(out)};
  }
  if (variant == "Group") {
    const auto f = fields_of(body, "Group", {"label", "description", "child"});
    HumanReadableGroup out;
    if (const JsonValue* label = optional_field(f, "label")) out.label = read_text(*label);
    out.description = read_text(required(f, "description", body));
    out.child = read_config(required(f, "child", body));
    return {std::move(out)};
  }
  reading_error(v, "unknown variant `" + variant + "`, expected one of `Bool`, `OneOfMany`, `Group`");
}

std::vector<HumanReadableSetting> deserialize_setting_list(const JsonValue& v) {
  if (!v.is(JsonValue::Kind::Array)) reading_error(v, "expected a list of settings");
  std::vector<HumanReadableSetting> out;
  out.reserve(v.items.size());
  for (const JsonValue& item : v.items) out.push_back(read_setting(item));
  return out;
}

HumanReadableStructuredConfig read_config(const JsonValue& v) {
  const auto f = fields_of(v, "HumanReadableStructuredConfig", {"settings"});
  return {deserialize_setting_list(required(f, "settings", v))};
}

// Checks choices at every depth. `chosen` counts from 0, so with three names 0 to 2 pass and 3
// fails; a choice with nothing chosen passes. A switch has nothing to check.
bool config_valid(const StructuredConfig& config) {
  for (const Setting& s : config.settings) {
    if (const auto* choice = std::get_if<OneOfManySetting>(&s.value)) {
      if (choice->labels.size() != choice->names.size()) return false;
      if (choice->chosen && *choice->chosen >= choice->names.size()) return false;
    } else if (const auto* group = std::get_if<GroupSetting>(&s.value)) {
      if (!config_valid(group->child)) return false;
    }
  }
  return true;
}

void apply_into(const StructuredConfig& config, LintGroupConfig& out) {
  for (const Setting& s : config.settings) {
    if (const auto* b = std::get_if<BoolSetting>(&s.value)) {
      lint_config_set(out, b->name, b->state ? RuleState::On : RuleState::Off);
    } else if (const auto* choice = std::get_if<OneOfManySetting>(&s.value)) {
      // Each alternative is set explicitly, not just the chosen one: for names A, B, C with chosen
      // 1, A is off, B on and C off. With nothing chosen all are off.
      for (size_t i = 0; i < choice->names.size(); ++i)
        lint_config_set(out, choice->names[i], choice->chosen && *choice->chosen == i ? RuleState::On : RuleState::Off);
    } else {
      // A group is first worked out into an empty configuration and then merged, so its settings
      // reach `out` only through lint_config_merge. std::get throws if the value is not a group,
      // so a new kind of setting needs its own branch above.
      LintGroupConfig child;
      apply_into(std::get<GroupSetting>(s.value).child, child);
      lint_config_merge(out, child);
    }
  }
}

}  // namespace

// The label must match exactly, including case.
SettingGroup setting_group_named(std::string_view label) {
  for (const GroupShown& shown : kGroups)
    if (shown.label == label) return shown.group;
  return SettingGroup::None;
}

std::string settings_document_from(std::vector<RuleSetting> entries) {
  // The check needs the entries without a group, so it has to run before they are erased.
  check_entries(entries);
  // Erasing moves the remaining entries, so it must be done before `sorted` takes pointers to
  // them.
  std::erase_if(entries, [](const RuleSetting& entry) { return entry.group == SettingGroup::None; });
  std::vector<std::pair<std::string, const RuleSetting*>> sorted;
  sorted.reserve(entries.size());
  // A choice is sorted by its whole joined text. As `|` comes after the small letters, `Abc` is
  // placed before the choice `Ab|Cd`. Names that differ only in case have equal keys and are
  // ordered by their address, which is their order in `entries`.
  for (const RuleSetting& entry : entries)
    sorted.emplace_back(lower_ascii(entry.choice.empty() ? entry.name : entry.choice), &entry);
  std::sort(sorted.begin(), sorted.end());
  std::string out;
  out.reserve(128 * 1024);
  out += "{\n\t\"settings\": [\n";
  bool first_group = true;
  for (const GroupShown& shown : kGroups) {
    std::vector<const RuleSetting*> members;
    for (const auto& [key, entry] : sorted)
      if (entry->group == shown.group) members.push_back(entry);
    // A group without entries is left out, so the comma is written before each group but the first
    // instead of after each group but the last.
    if (members.empty()) continue;
    if (!first_group) out += ",\n";
    first_group = false;
    out += "\t\t{\n\t\t\t\"Group\": {\n\t\t\t\t\"label\": ";
    quoted(out, shown.label);
    out += ",\n\t\t\t\t\"description\": ";
    quoted(out, shown.description);
    out += ",\n\t\t\t\t\"child\": {\n\t\t\t\t\t\"settings\": [\n";
    for (size_t e = 0; e < members.size(); ++e) {
      // Level 6 is the depth of the entries inside the innermost `settings` list, whose key was
      // written with five tabs just above.
      write_entry(out, *members[e], 6);
      out += e + 1 < members.size() ? ",\n" : "\n";
    }
    out += "\t\t\t\t\t]\n\t\t\t\t}\n\t\t\t}\n\t\t}";
  }
  out += "\n\t]\n}\n";
  return out;
}

const std::string& default_rule_settings() {
  // The static is initialized once, even when threads call at the same time. If building it
  // throws, nothing is kept and the next call tries again.
  static const std::string document = settings_document_from(curated_rule_settings());
  return document;
}

HumanReadableStructuredConfig deserialize_structured_config(std::string_view json_text) {
  // `root` has to live until read_config returns, since the readers work with pointers into it;
  // the result holds copies of the texts.
  JsonValue root;
  try {
    root = json_parse(json_text);
  } catch (const JsonError& e) {
    fatal("The rule settings do not read: " + e.message + ".");
  }
  return read_config(root);
}

bool settings_tree_is_valid(const HumanReadableStructuredConfig& tree) { return structured_settings_check(tree); }

bool structured_config_is_valid(const StructuredConfig& config) { return config_valid(config); }

StructuredConfig structured_settings_parse(std::string_view json_text) {
  // The tree is checked as a whole before anything is converted. Only the top level is walked
  // here; what lies inside a group is left to setting_from_human_readable, which can still refuse
  // a node.
  const HumanReadableStructuredConfig tree = deserialize_structured_config(json_text);
  if (!settings_tree_is_valid(tree)) fatal("The rule settings name a choice that is not among its names.");
  StructuredConfig out;
  out.settings.reserve(tree.settings.size());
  for (const HumanReadableSetting& node : tree.settings) {
    std::optional<Setting> settled = setting_from_human_readable(node);
    if (!settled) fatal("The rule settings name a choice that is not among its names.");
    out.settings.push_back(std::move(*settled));
  }
  return out;
}

std::optional<LintGroupConfig> structured_settings_apply(const StructuredConfig& config) {
  // Checked before anything is applied, so a caller gets a full configuration or none, never a
  // partly filled one.
  if (!structured_config_is_valid(config)) return std::nullopt;
  LintGroupConfig out;
  apply_into(config, out);
  return out;
}

}  // namespace parsel
