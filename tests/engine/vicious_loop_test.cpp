/*
 * Checks three alternative settings for the same idiom: prefer `circle`, prefer `cycle`, or accept
 * either noun. Each test loads a single row by its position, 0, 1 or 2, so reordering the rows
 * breaks the tests. The settings contradict each other, which is why they are not loaded together.
 * No word data is passed, as the cases rest on spelling alone.
 */
#include <gtest/gtest.h>

#include "engine/linting/idioms/vicious_loop.h"
#include "engine/support/rule_cases.h"
#include "engine/support/rule_shapes.h"

using namespace parsel;

namespace {

// One of the three settings at a time, as the settings offer them.
LintGroup group_of(size_t row) { return group_of_rows(parsel::vicious_loop_rows().subspan(row, 1)); }

TEST(ViciousLoop, Circle) {
  LintGroup group = group_of(0);
  // The span covers just what is wrong: `viscous circle` flags the adjective, `viscous cycles`
  // flags both words and keeps the plural.
  const RuleCase cases[] = {
      {"a vicious cycle", {"cycle"}, {"circle"}},
      {"Virtuous Cycles", {"Cycles"}, {"Circles"}},
      {"viscous cycles", {"viscous cycles"}, {"vicious circles"}},
      {"viscous circle", {"viscous"}, {"vicious"}},
      {"viscous  circle", {"viscous"}, {"vicious"}},
      {"viscous-circle", {}, {}},
      {"vicious circle", {}, {}},
  };
  expect_rule_cases(group, cases);
}

TEST(ViciousLoop, Cycle) {
  LintGroup group = group_of(1);
  const RuleCase cases[] = {
      {"vicious circle", {"circle"}, {"cycle"}},
      {"viscous circles", {"viscous circles"}, {"vicious cycles"}},
      {"vicious cycle", {}, {}},
  };
  expect_rule_cases(group, cases);
}

TEST(ViciousLoop, CircleOrCycle) {
  LintGroup group = group_of(2);
  // Either noun stands under this setting, so `viscous cycle` becomes `vicious cycle` and not
  // `vicious circle`.
  const RuleCase cases[] = {
      {"viscous cycle", {"viscous"}, {"vicious"}},
      {"viscous circle", {"viscous"}, {"vicious"}},
      {"vicious cycle", {}, {}},
      {"virtuous circle", {}, {}},
  };
  expect_rule_cases(group, cases);
}

TEST(ViciousLoop, LintShapes) {
  const char* viscous = "The idiom uses the word `vicious`, not `viscous`, which describes thick liquids.";
  LintGroup circle = group_of(0);
  const LintShapeCase circle_cases[] = {
      {"vicious cycle", "This idiom originally used `circle`, not `cycle`", LintKind::Usage, 127},
      {"viscous circle", viscous, LintKind::Usage, 127},
      {"viscous cycles",
       "The idiom uses the word `vicious`, not `viscous`, which describes thick liquids. And we prefer `circle` over "
       "`cycle`.",
       LintKind::Usage, 127},
  };
  expect_lint_shapes(circle, circle_cases);
  // A second group is needed because `viscous circle` gets a longer message here, one that also
  // corrects the noun.
  LintGroup cycle = group_of(1);
  const LintShapeCase cycle_cases[] = {
      {"vicious circle", "Though this idiom originally used `circle`, `cycle` is preferred.", LintKind::Usage, 127},
      {"viscous circle",
       "The idiom uses the word `vicious`, not `viscous`, which describes thick liquids. And we prefer `cycle` over "
       "`circle`.",
       LintKind::Usage, 127},
  };
  expect_lint_shapes(cycle, cycle_cases);
}

}  // namespace
