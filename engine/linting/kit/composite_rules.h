// Rules made of several sub-rules under one name: each sub-rule is a pattern
// with its own body, run over the chunks (or sentences) of the document; the
// lints are joined in sub-rule order and cleared of overlaps.
//
//   CompositeLinter rule(kDescription);
//   rule.add(body_rule(box(pattern_a), &body_a, kDescription));
//   rule.add(body_rule(box(pattern_b), &body_b, kDescription), RuleUnit::Sentence);
//
// A sub-rule whose pattern can start only at certain words is tried only
// where those words stand (found once per document for every composite).
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/expr_linter/expr_linter.h"
#include "engine/lint_group/start_word_index.h"
#include "engine/linting/kit/match_rules.h"

namespace parsel {

// One sub-rule's lints over every unit of the document, in document order:
// the same lints as `expr_rule_lint`, trying the pattern only at the words
// it can start with when `starts` names them.
std::vector<Lint> unit_lints_at_start_words(const ExprLinter& rule, const RuleStarts& starts, RuleUnit unit,
                                            const Document& document);

// A rule whose pattern starts before the word it is about ("bough" in "I
// really bough"), tried only where that word stands: `anchor` matches the
// word, and the full pattern is run from up to `max_back` tokens before it,
// earliest first. The first match that covers the word goes to the body with
// the tokens around it, as if the full pattern had been run at every token.
// Without the tokens around the match the full pattern runs from the word.
std::shared_ptr<const ExprLinter> look_back_rule(ExprBox anchor, ExprBox full, size_t max_back, MatchBody body,
                                                 std::string_view description, BodyRuleState state = {});

// Ascending indices of the document's word tokens reading `word` (A-Z
// folded); may hold a few others whose text hashes alike. Shared with the
// composites' start-word runs: built once per document.
std::span<const uint32_t> document_word_positions(const Document& document, std::string_view word);

class CompositeLinter final : public Linter {
 public:
  explicit CompositeLinter(std::string_view description) : description_(description) {}
  void add(std::shared_ptr<const ExprLinter> rule, RuleUnit unit = RuleUnit::Chunk);
  std::vector<Lint> lint(const Document& document) override;
  // The parts' lints in part order, overlaps kept.
  std::vector<Lint> lint_joined(const Document& document) const;
  std::string_view description() const override { return description_; }
  // Its parts read their units only, unless one says it reads beyond.
  bool paragraph_local() const override;

 private:
  struct Part {
    std::shared_ptr<const ExprLinter> rule;
    RuleUnit unit;
    RuleStarts starts;
  };
  std::string_view description_;
  std::vector<Part> parts_;
};

}  // namespace parsel
