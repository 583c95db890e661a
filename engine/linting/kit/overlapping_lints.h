// The one reduction of a rule's own overlapping findings: of lints over the
// same span the lower priority value wins; a lint starting inside an earlier
// kept one goes. The result is ordered by start, longer first.
#pragma once

#include <vector>

#include "engine/expr_linter/lint.h"

namespace parsel {

void remove_overlapping_lints(std::vector<Lint>& lints);

}  // namespace parsel
