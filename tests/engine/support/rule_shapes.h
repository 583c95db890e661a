// The message, kind and priority of a rule's first lint on a text, one row
// per rule, so a family's table of texts and its table of lint shapes stay
// apart.
#pragma once

#include <cstdint>
#include <span>

#include "engine/support/rule_cases.h"

struct LintShapeCase {
  const char* text;
  const char* message;
  parsel::LintKind kind;
  uint8_t priority;
};

// Whether a text may give lints after the first one compared.
enum class OtherLints { Allowed, None };

void expect_lint_shapes(parsel::LintGroup& group, std::span<const LintShapeCase> cases,
                        const DocumentBuilder& build = plain_document, OtherLints others = OtherLints::Allowed);
