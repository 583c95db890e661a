#include "engine/expr_linter/lint.h"

#include <array>

namespace parsel {

namespace {

constexpr std::array<std::string_view, kLintKindCount> kNames = {
    "Agreement",   "BoundaryError", "Capitalization", "Eggcorn",     "Enhancement", "Formatting", "Grammar",
    "Malapropism", "Miscellaneous", "Nonstandard",    "Punctuation", "Readability", "Redundancy", "Regionalism",
    "Repetition",  "Spelling",      "Style",          "Typo",        "Usage",       "WordChoice", "WordOrder",
};

}  // namespace

std::string lint_kind_name(LintKind kind) { return std::string(kNames.at(static_cast<size_t>(kind))); }

std::optional<LintKind> lint_kind_from_name(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<LintKind>(i);
  return std::nullopt;
}

}  // namespace parsel
