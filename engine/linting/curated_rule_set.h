// engine/linting: the grammar rules, a family to a file, and the curated rule
// set that gathers them for a dialect.
//
// The curated rule group the grammar check runs for a dialect: six rule
// tables merged in a fixed order (rule-language rules, phrase corrections,
// proper nouns, closed compounds, initialisms, be + adjective), then the
// named rules of the rule families, then the embedded default settings,
// which decide which rules are on.
//
//   LintGroup group = curated_rule_set_new(curated_dictionary(), DialectFlags::BRITISH);
//
// A named rule whose name the group already holds is dropped and its name put
// on the group's duplicate list. Failures of the embedded data are fatal.
#pragma once

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/lint_group/lint_group.h"
#include "engine/linting/default_settings.h"
#include "engine/linting/kit/rule_rows.h"
#include "engine/linting/rule_families.h"
#include "engine/spell/dictionary.h"
#include "engine/wendle/source_table.h"
#include "engine/text/word_metadata.h"

namespace parsel {

// The rows of every file of rows (rule_families.h), in registration order:
// byte order of their names.
std::vector<const RuleRow*> curated_rule_registrations();

// The six tables merged, in order, into one group (each enabling its rules).
LintGroup curated_rule_tables();

// The family of every top-level rule of the set, by name: the family of the
// table or the row whose rule the set keeps under that name. The
// rule-language rules are the family "wendle".
std::map<std::string, std::string_view, std::less<>> curated_rule_families();

// The settings entry of every top-level rule of the set, as its source
// declares it: the tables', the rule-language sources', the rows'. A source
// that names an unknown group or default state is fatal, naming the source.
std::vector<RuleSetting> curated_rule_settings();

// The entries of rule-language sources: each declares `let group` (a group's
// label), and may declare `let default` ("on", "off") and `let label`; a
// family is one entry, which each of its members declares alike. Anything
// else is fatal, naming the source.
std::vector<RuleSetting> wendle_rule_settings(std::span<const WendleSource> sources);

LintGroup curated_rule_set_new(DictionaryHandle dictionary, DialectFlags dialect);

}  // namespace parsel
