/*
 * Runs a rule group over documents and compares the lints as plain text. `findings` flattens each
 * lint into owned strings, and `expect_rule_cases` builds each row's document with the given
 * builder and checks the result against the row.
 */
#include "engine/support/rule_cases.h"

#include <gtest/gtest.h>

#include "common/chars.h"
#include "engine/support/pattern_fixture.h"

using namespace parsel;

std::vector<Found> findings(LintGroup& group, const Document& doc) {
  std::vector<Found> out;
  for (const Lint& lint : group.lint(doc)) {
    // The covered characters are copied out as UTF-8, so a `Found` stays usable after a temporary
    // document is gone.
    Found f{chars_to_utf8(span_content(lint.span, doc.chars())), {}, lint.message, lint.lint_kind, lint.priority};
    for (const Suggestion& s : lint.suggestions) f.suggestions.push_back(chars_to_utf8(s.text));
    out.push_back(std::move(f));
  }
  return out;
}

Document plain_document(const std::string& text) { return document_with_words(text, {}); }

// Pronouns are matched by exact text, which is why a capitalised form needs its own row.
Document with_subject_pronouns(const std::string& text) {
  const DictWordMetadata p = pronoun_meta();
  return document_with_words(text, {{"I", p},
                                    {"i", p},
                                    {"we", p},
                                    {"We", p},
                                    {"you", p},
                                    {"he", p},
                                    {"He", p},
                                    {"she", p},
                                    {"She", p},
                                    {"it", p},
                                    {"It", p},
                                    {"they", p},
                                    {"They", p}});
}

void expect_rule_cases(LintGroup& group, std::span<const RuleCase> cases, const DocumentBuilder& build) {
  for (const RuleCase& c : cases) {
    const std::vector<Found> found = findings(group, build(c.text));
    std::vector<std::string> covered;
    for (const Found& f : found) covered.push_back(f.covered);
    // Compares the number and order of lints too: a row expecting {"of"} fails if a second lint
    // appears, and an empty list demands silence.
    EXPECT_EQ(covered, c.covered) << c.text;
    // EXPECT_EQ does not stop the function, so `found` may still be empty here and `found[0]`
    // needs the guard.
    if (!found.empty() && !c.suggestions.empty()) {
      EXPECT_EQ(found[0].suggestions, c.suggestions) << c.text;
    }
  }
}

LintGroup group_of_rows(std::span<const RuleRow> rows, const RuleInputs& inputs) {
  LintGroup group = lint_group_new();
  lint_group_add_rule_rows(group, rows, inputs);
  lint_group_set_all(group, RuleState::On);
  return group;
}
