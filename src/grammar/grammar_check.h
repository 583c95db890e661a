#pragma once
// src/grammar: the app's side of the grammar engine (the `grammar_check`
// command).
//
// The grammar check behind the `grammar_check` command: dialect and length
// checks, the document, the one cached rule group per dialect, and the
// conversion of findings into rows with UTF-16 offsets into the sent text.
//
//   GrammarCheckOutcome out = check_grammar(text, "British");
//   if (out.error) reject(*out.error); else reply(serialize_grammar_issues_reply(out.issues));
//
// Refusals of the input come back as `error`. An internal failure of the
// engine (FatalError) propagates as an exception; it drops that dialect's
// cached rule group, which the next check builds afresh.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/lint_group/lint_group.h"
#include "lib/reply_records.h"  // GrammarIssue, the reply row

namespace parsel {
struct Document;
}  // namespace parsel

namespace mq {

inline constexpr std::uint64_t kGrammarCheckMaxUtf16Units = 200000;

struct GrammarCheckOutcome {
  std::vector<GrammarIssue> issues;
  std::optional<std::string> error;
};

// 1 for "American", 8 for "British", exactly; none for anything else.
std::optional<std::uint8_t> grammar_dialect_value(std::string_view dialect);

// UTF-16 length of well-formed UTF-8 text (a character above U+FFFF counts two).
std::uint64_t utf16_length(std::string_view utf8);

// Entry i is the UTF-16 offset of character i; the last entry is the length.
std::vector<std::uint64_t> utf16_prefix_table(parsel::Chars chars);

bool keep_reportable_lint(const parsel::Lint& lint, std::uint64_t char_count);
GrammarIssue lint_to_issue(const parsel::Lint& lint, parsel::Chars chars, const std::vector<std::uint64_t>& utf16);
std::vector<GrammarIssue> collect_grammar_issues(const std::vector<parsel::Lint>& lints, parsel::Chars chars);

GrammarCheckOutcome check_grammar(std::string_view text, std::string_view dialect);

// Loads what every check needs (the word data, the tagger and chunker models)
// and builds the dialect's rule group (1 American, 8 British) into the cache,
// so that a first check finds them ready. A check that comes first builds
// them itself, and this then finds them there. Failures propagate as
// exceptions, as in a check.
void prepare_grammar_check(std::uint8_t dialect);

std::string serialize_grammar_issues_reply(const std::vector<GrammarIssue>& issues);

// The rule group a dialect's first check builds: the curated rule set for the
// dialect (1 American, 8 British), then "SpellCheck" switched off.
parsel::LintGroup grammar_curated_group_new(std::uint8_t dialect);

// For tests and benchmarks: how often a group was built, and its counters.
std::uint64_t grammar_rule_group_builds();
std::optional<parsel::LintGroupStats> grammar_rule_group_stats(std::uint8_t dialect);
// Replaces the group builder (tests inject failing rules); an empty function
// restores the real one. Cached groups are dropped.
void set_grammar_rule_group_builder(std::function<parsel::LintGroup(std::uint8_t)> builder);

}  // namespace mq
