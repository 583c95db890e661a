/*
 * Checks the message, kind and priority of the first lint on each text, using `findings` to run
 * the group.
 */
#include "engine/support/rule_shapes.h"

#include <gtest/gtest.h>

using namespace parsel;

void expect_lint_shapes(LintGroup& group, std::span<const LintShapeCase> cases, const DocumentBuilder& build,
                        OtherLints others) {
  for (const LintShapeCase& c : cases) {
    const std::vector<Found> found = findings(group, build(c.text));
    // ASSERT leaves the function on failure, which protects `found[0]` below but also skips the
    // remaining cases.
    if (others == OtherLints::None)
      ASSERT_EQ(found.size(), 1u) << c.text;
    else
      ASSERT_FALSE(found.empty()) << c.text;
    EXPECT_EQ(found[0].message, c.message) << c.text;
    EXPECT_EQ(lint_kind_name(found[0].kind), lint_kind_name(c.kind)) << c.text;
    EXPECT_EQ(found[0].priority, c.priority) << c.text;
  }
}
