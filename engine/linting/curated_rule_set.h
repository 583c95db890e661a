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

#include <string_view>
#include <vector>

#include "engine/lint_group/lint_group.h"
#include "engine/linting/kit/rule_rows.h"
#include "engine/spell/dictionary.h"
#include "engine/word_metadata.h"

namespace parsel {

// Registration order of the named rules: byte order of their names, except
// that these come after all others (in byte order among themselves):
// AspireTo, ConvenientStore, Damages, DissembleDisassemble,
// MultipleFrequencyAdverbs, NoHarmNoFoul, PluralDecades, SpellCheck,
// ThereIsAgreement, WebScraping, WereWhere, WrongApostrophe.
bool registers_before(std::string_view a, std::string_view b);

// The rows of every rule family (rule_families.h), in registration order.
std::vector<const RuleRow*> curated_rule_registrations();

// The six tables merged, in order, into one group (each enabling its rules).
LintGroup curated_rule_tables();

LintGroup curated_rule_set_new(DictionaryHandle dictionary, DialectFlags dialect);

}  // namespace parsel
