// Whole-document rules over articles, lists and objects: "a" or "an" against
// the sound of the next word (AnA), the serial comma in lists of three or
// more (OxfordComma, NoOxfordComma), and a form of "throw" whose rubbish
// object lacks "away" or "out" (ThrowRubbish).
#pragma once

#include <span>
#include <string_view>
#include <unordered_set>

#include "engine/linting/kit/rule_rows.h"

namespace parsel {

// The word sets of ThrowRubbish, lower case, each built once on first use.
const std::unordered_set<std::string_view>& throw_forms();
const std::unordered_set<std::string_view>& rubbish_words();
const std::unordered_set<std::string_view>& throw_directions();

std::span<const RuleRow> article_and_list_rules_rows();

}  // namespace parsel
