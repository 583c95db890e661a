// Drops findings that fall inside the matches of a pattern (the spelling
// rule spares the "s" of "file(s)" this way).
#pragma once

#include <vector>

#include "engine/expr/combinators.h"
#include "engine/expr_linter/lint.h"

namespace parsel {

struct Document;

// Runs the pattern at every token index (overlapping matches all count) and
// removes every lint whose span overlaps the characters of a non-empty match.
void pattern_match_spans(const Expr& pattern, const Document& document, std::vector<Lint>& lints);

}  // namespace parsel
