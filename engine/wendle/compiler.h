// Turning rule-language syntax into patterns, and a source into a rule.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/expr/combinators.h"
#include "engine/expr_linter/lint.h"
#include "engine/wendle/syntax.h"

namespace parsel {

using CompileTable = std::map<std::string, std::shared_ptr<const Expr>>;

// Throws WendleError (UnableToResolveExpr only).
ExprBox wendle_expr_to_pattern(const WendleExprNode& node, const CompileTable& table);
// One expression text, optimised, compiled with an empty table.
WendleResult<ExprBox> wendle_expr_from_str(std::string_view text);

enum class ReplacementStrategy : uint8_t { MatchCase = 0, Exact = 1 };
enum class RuleScope : uint8_t { Chunk = 0, Sentence = 1 };

class WendleLinter final : public ExprLinter {
 public:
  WendleLinter(std::string description, std::string message, std::vector<std::string> becomes,
               std::shared_ptr<const Expr> main, ReplacementStrategy strategy, RuleScope scope, LintKind kind);
  const Expr& expr() const override { return *main_; }
  std::optional<Lint> match_to_lint(Tokens matched, Chars source) const override;
  std::optional<Lint> match_to_lint_with_context(Tokens matched, Chars source,
                                                 std::optional<LintContext> context) const override;
  std::string_view description() const override { return description_; }
  // `let hyphenated "Skip"`: no finding on a match joined by a hyphen to the
  // word before it ("im-config"), which a pattern cannot look back to see.
  bool skips_hyphenated() const { return skip_hyphenated_; }
  void skip_hyphenated() { skip_hyphenated_ = true; }
  // `let capitalised "Skip"`: no finding on a match that opens with a
  // capital: written so, the shorthand is a name as a key or a control
  // prints it ("Ctrl"), even where it opens a sentence.
  bool skips_capitalised() const { return skip_capitalised_; }
  void skip_capitalised() { skip_capitalised_ = true; }
  // `let field "programming"`: the shorthand is the field's settled term in
  // a text with code, and a code or a constant's name in capitals; no
  // finding there.
  bool keeps_programming_terms() const { return programming_term_; }
  void keep_programming_terms() { programming_term_ = true; }
  // `let priority "Default"`: the tier its findings take among overlapping
  // ones (kFirstLintPriority unless set).
  uint8_t priority() const { return priority_; }
  void set_priority(uint8_t priority) { priority_ = priority; }
  // `expr notafter ...`: no finding right after words this pattern matches
  // ("some or" before "all of the"), the unit's start counting as no words;
  // a pattern of `main` can only ask for a word before it.
  void set_not_after(std::shared_ptr<const Expr> before) { not_after_ = std::move(before); }

  const std::string& message() const { return message_; }
  const std::vector<std::string>& becomes() const { return becomes_; }
  ReplacementStrategy strategy() const { return strategy_; }
  RuleScope scope() const { return scope_; }
  LintKind kind() const { return kind_; }

 private:
  std::string description_;
  std::string message_;
  std::vector<std::string> becomes_;
  std::shared_ptr<const Expr> main_;
  ReplacementStrategy strategy_;
  RuleScope scope_;
  LintKind kind_;
  bool skip_hyphenated_ = false;
  bool skip_capitalised_ = false;
  bool programming_term_ = false;
  uint8_t priority_ = kFirstLintPriority;
  std::shared_ptr<const Expr> not_after_;
};

WendleResult<std::shared_ptr<const WendleLinter>> wendle_compile_rule(std::string_view source);

}  // namespace parsel
