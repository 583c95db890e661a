#pragma once
// For tests, benchmarks and rule review, beside engine/parsel.h: a dialect's
// rule group itself, and the kept groups behind the checks counted, watched
// and replaced. The app includes engine/parsel.h alone.

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/lint_group/lint_group.h"
#include "engine/parsel.h"

namespace parsel {

// The rule group a dialect's checks use: its curated rule set, with
// "SpellCheck" switched off (unknown words are the app's to report).
LintGroup checking_group_new(DialectFlags dialect);

// How often a kept group was built, and a kept group's counters.
std::uint64_t checking_group_builds();
std::optional<LintGroupStats> checking_group_stats(DialectFlags dialect);

// Replaces the group builder (tests inject failing rules); an empty function
// restores `checking_group_new`. Kept groups are dropped.
void set_checking_group_builder(std::function<LintGroup(DialectFlags)> builder);

}  // namespace parsel
