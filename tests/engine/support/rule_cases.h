// Rule tests through the real pipeline: a document (word data pinned by the
// fixture builder) -> a rule group -> the lints, compared as plain text.
// Each rule family's test is a table of `RuleCase` rows run by
// `expect_rule_cases`.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/document/document.h"
#include "engine/lint_group/lint_group.h"
#include "engine/linting/kit/rule_rows.h"

// One lint as a test compares it.
struct Found {
  std::string covered;
  std::vector<std::string> suggestions;
  std::string message;
  parsel::LintKind kind;
  uint8_t priority;
};

std::vector<Found> findings(parsel::LintGroup& group, const parsel::Document& doc);

struct RuleCase {
  const char* text;
  // Empty: nothing is reported. Otherwise the covered text of each lint.
  std::vector<std::string> covered;
  // Suggestions of the first lint; empty: not compared.
  std::vector<std::string> suggestions;
};

using DocumentBuilder = std::function<parsel::Document(const std::string&)>;

// The text alone, no word pinned.
parsel::Document plain_document(const std::string& text);

// The subject pronouns pinned, for patterns that need a subject.
parsel::Document with_subject_pronouns(const std::string& text);

void expect_rule_cases(parsel::LintGroup& group, std::span<const RuleCase> cases,
                       const DocumentBuilder& build = plain_document);

// A group holding just these registration rows, every rule on.
parsel::LintGroup group_of_rows(std::span<const parsel::RuleRow> rows, const parsel::RuleInputs& inputs = {});
