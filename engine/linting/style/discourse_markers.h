// The per-sentence check of the discourse-marker rule: "However it rained."
// gets a comma proposed after "However".
#pragma once

#include <optional>

#include "engine/expr/combinators.h"
#include "engine/expr_linter/lint.h"

namespace parsel {

// `marker_pattern` matches marker, whitespace and one token of context; the
// finding covers the match without its last two tokens.
std::optional<Lint> discourse_marker_check(const Expr& marker_pattern, Tokens sentence, Chars source);

}  // namespace parsel
