/*
 * Sorts the lints in place, sweeps them once to mark those starting before the last kept end, then
 * compacts the rest.
 */
#include "engine/linting/kit/overlapping_lints.h"

#include <algorithm>

namespace parsel {

void remove_overlapping_lints(std::vector<Lint>& lints) {
  if (lints.size() < 2) return;
  // Has to run before the position sort, whose stability keeps this priority order among equal
  // spans.
  std::stable_sort(lints.begin(), lints.end(), [](const Lint& a, const Lint& b) { return a.priority < b.priority; });
  std::stable_sort(lints.begin(), lints.end(), [](const Lint& a, const Lint& b) {
    if (a.span.start != b.span.start) return a.span.start < b.span.start;
    return a.span.end > b.span.end;
  });
  uint64_t boundary = 0;
  std::vector<bool> remove(lints.size(), false);
  for (size_t i = 0; i < lints.size(); ++i) {
    // Of spans 0-5, 3-8 and 5-9, the second goes and the third stays, as 5 is not below 5.
    if (lints[i].span.start < boundary) {
      remove[i] = true;
    } else {
      boundary = lints[i].span.end;
    }
  }
  size_t out = 0;
  for (size_t i = 0; i < lints.size(); ++i)
    if (!remove[i]) {
      if (out != i) lints[out] = std::move(lints[i]);
      ++out;
    }
  lints.resize(out);
}

}  // namespace parsel
