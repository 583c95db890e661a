// The proper-noun rules: one rule per group of data/proper_nouns/proper_nouns.json
// (group name -> {"canonical": [names], "description": text}). A rule finds a
// listed name written in any ASCII letter case, with whitespace between its
// words, and reports it when any token differs from the canonical spelling
// (letter case or spacing), suggesting the canonical name.
//
// Where several names of a group match at one place the longest wins, so
// "new york city" becomes "New York City" rather than "New York" + "city".
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/document/document.h"
#include "engine/expr/fixed_phrase.h"
#include "engine/lint_group/lint_group.h"
#include "engine/linting/kit/rule_pieces.h"

namespace parsel {

struct ProperNounEntry {
  Document canonical;  // the name lexed as plain text
  FixedPhrase phrase;
};

// The entries' phrases tried at the cursor; the longest match wins, of
// equally long ones the first listed.
class ProperNounEntriesExpr final : public Expr {
 public:
  // The entries must not move while this expression lives.
  explicit ProperNounEntriesExpr(const std::vector<ProperNounEntry>& entries);
  MatchSpan run(size_t cursor, Tokens tokens, Chars source) const override {
    return index_.run(cursor, tokens, source);
  }
  bool start_words(StartWordKeys& keys) const override { return index_.start_words(keys); }
  // The entry whose phrase gives exactly this match, or none.
  const ProperNounEntry* entry_for(size_t cursor, size_t end, Tokens tokens, Chars source) const;

 private:
  const std::vector<ProperNounEntry>& entries_;
  FirstWordAlternatives index_{FirstWordAlternatives::Tie::First};
};

class ProperNounCapitalizationLinter final : public ExprLinter {
 public:
  ProperNounCapitalizationLinter(const std::vector<std::string>& canonical, std::string description);
  const Expr& expr() const override { return *expr_; }
  std::optional<Lint> match_to_lint(Tokens matched, Chars source) const override;
  std::string_view description() const override { return description_; }
  size_t entry_count() const { return entries_.size(); }

 private:
  std::vector<ProperNounEntry> entries_;
  std::string description_;
  std::unique_ptr<ProperNounEntriesExpr> expr_;  // built once the entries are complete
};

struct ProperNounGroup {
  std::string name;
  std::vector<std::string> canonical;
  std::string description;
};
// Reads the data file's text; fatal when malformed.
std::vector<ProperNounGroup> parse_proper_noun_groups(std::string_view json_text);
// The embedded data file's groups, parsed once per process.
const std::vector<ProperNounGroup>& proper_noun_groups();

// Every group as a chunk rule, all switched on.
LintGroup proper_noun_rules_new();

}  // namespace parsel
