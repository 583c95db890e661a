// The two table-driven phrase rule types.
//
// `MapPhraseLinter` (the phrase corrections): an expression rule whose
// pattern is the longest of one fixed phrase per wrong phrase; a match is
// reported only when its text equals a stored wrong phrase (A-Z of the text
// lowered, one space where the phrase has one), with every right phrase of
// that wrong phrase offered in the writer's letter case. A rule holds either
// one-to-one pairs or many-to-many entries; both tables are static and
// referred to, not copied.
//
// `ClosedCompoundLinter` (a compound written apart, "any body"): a plain rule
// that runs its rule-language alternatives over each chunk and offers the
// closed form in the writer's letter case.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/expr/combinators.h"
#include "engine/expr_linter/lint.h"
#include "engine/lint_group/lint_group.h"
#include "engine/linting/kit/rule_pieces.h"
#include "engine/linting/kit/rule_units.h"

namespace parsel {

struct PhrasePair {
  std::string_view wrong;
  std::string_view right;
};
struct PhraseSetEntry {
  std::span<const std::string_view> wrong;
  std::span<const std::string_view> right;
};

// One fixed phrase per wrong phrase, each lexed as plain text.
ExprList phrases_to_fixed_phrase_exprs(std::span<const std::string_view> phrases);

// Matched text against the tables; suggestions in table order, letter case
// copied from the matched text.
std::vector<Suggestion> phrase_pair_suggestions(std::span<const PhrasePair> pairs, Chars matched);
std::vector<Suggestion> phrase_group_suggestions(std::span<const PhraseSetEntry> entries, Chars matched);

class MapPhraseLinter final : public ExprLinter {
 public:
  MapPhraseLinter(std::span<const PhrasePair> pairs, std::span<const PhraseSetEntry> entries, std::string message,
                  std::string description, LintKind kind);
  const Expr& expr() const override { return pattern_; }
  std::optional<Lint> match_to_lint(Tokens matched, Chars source) const override;
  std::optional<Lint> match_to_lint_with_context(Tokens matched, Chars source,
                                                 std::optional<LintContext> context) const override;
  std::string_view description() const override { return description_; }
  std::string_view message() const { return message_; }
  LintKind lint_kind() const { return lint_kind_; }
  size_t pattern_count() const { return pattern_.size(); }
  // From now on a match hyphenated to the word before it ("build-dep") gives no lint.
  void skip_hyphenated() { skip_hyphenated_ = true; }
  // From now on a text with code gives no lint: the shorthand is a term of
  // the programming it is about ("deref", "stdin"), not a slip of style.
  void keep_in_texts_with_code() { keep_with_code_ = true; }
  bool sees_beyond_unit() const override { return keep_with_code_; }

 private:
  std::string description_;
  bool skip_hyphenated_ = false;
  bool keep_with_code_ = false;
  FirstWordAlternatives pattern_{FirstWordAlternatives::Tie::Last};  // longest wins, the later of equals
  std::string message_;
  std::span<const PhrasePair> pairs_;
  std::span<const PhraseSetEntry> entries_;
  LintKind lint_kind_;
};

// An absent kind is Miscellaneous.
MapPhraseLinter map_phrase_linter_one_to_one(std::span<const PhrasePair> pairs, std::string_view message,
                                             std::string_view description, std::optional<LintKind> kind);
MapPhraseLinter map_phrase_linter_many_to_many(std::span<const PhraseSetEntry> entries, std::string_view message,
                                               std::string_view description, std::optional<LintKind> kind);
bool lint_group_add_phrase_rule(LintGroup& group, std::string_view name, std::shared_ptr<const MapPhraseLinter> rule);

class ClosedCompoundLinter final : public Linter, private ExprLinter {
 public:
  // `positions`: shared by the rules of one table, none for a rule of its own.
  ClosedCompoundLinter(std::span<const std::string_view> wrong_phrases, std::string_view compound,
                       std::shared_ptr<WordPositions> positions = nullptr);
  std::vector<Lint> lint(const Document& document) override;
  std::string_view description() const override { return description_; }
  std::optional<Lint> match_to_lint(Tokens matched, Chars source) const override;
  std::optional<Lint> match_to_lint_with_context(Tokens matched, Chars source,
                                                 std::optional<LintContext> context) const override;
  const Expr& expr() const override { return pattern_; }
  std::string_view message() const { return message_; }
  // True when the words around the match show the phrase is meant apart
  // ("loop over all given files"); such a match gives no lint.
  using MeantApart = bool (*)(const LintContext& around, Tokens matched, Chars source);
  void set_meant_apart(MeantApart test) { meant_apart_ = test; }

 private:
  std::string description_;
  MeantApart meant_apart_ = nullptr;
  std::vector<std::string> correct_;
  std::string message_;
  LongestOfExpr pattern_;
  std::vector<uint64_t> first_words_;  // folded-text hashes; a match starts at one of them
  std::shared_ptr<WordPositions> positions_;
};

// Each wrong phrase compiled as a rule-language expression (fatal if one
// does not compile).
std::unique_ptr<ClosedCompoundLinter> closed_compound_rule_new(std::span<const std::string_view> wrong_phrases,
                                                               std::string_view compound,
                                                               std::shared_ptr<WordPositions> positions = nullptr);
bool lint_group_add_closed_compound_rule(LintGroup& group, std::string_view name,
                                         std::unique_ptr<ClosedCompoundLinter> rule);

}  // namespace parsel
