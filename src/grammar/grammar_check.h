#pragma once
// src/grammar: the app's side of the grammar engine (the `grammar_check`
// command).
//
// The grammar check behind the `grammar_check` command: dialect and length
// checks, the engine's check of the text (engine/parsel.h, which keeps one
// rule group per dialect), and the conversion of findings into rows with
// UTF-16 offsets into the sent text.
//
//   GrammarCheckOutcome out = check_grammar(text, "British");
//   if (out.error) reject(*out.error); else reply(serialize_grammar_issues_reply(out.issues));
//
// Refusals of the input come back as `error`. An internal failure of the
// engine (FatalError) propagates as an exception; the engine drops that
// dialect's kept rule group, which the next check builds afresh.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/parsel.h"
#include "lib/base/reply_records.h"  // GrammarIssue, the reply row

namespace mq {

inline constexpr std::uint64_t kGrammarCheckMaxUtf16Units = 200000;

struct GrammarCheckOutcome {
  std::vector<GrammarIssue> issues;
  std::optional<std::string> error;
};

// Entry i is the UTF-16 offset of character i; the last entry is the length.
std::vector<std::uint64_t> utf16_prefix_table(parsel::Chars chars);

bool keep_reportable_lint(const parsel::Lint& lint, std::uint64_t char_count);
GrammarIssue lint_to_issue(const parsel::Lint& lint, parsel::Chars chars, const std::vector<std::uint64_t>& utf16);
std::vector<GrammarIssue> collect_grammar_issues(const std::vector<parsel::Lint>& lints, parsel::Chars chars);

GrammarCheckOutcome check_grammar(std::string_view text, std::string_view dialect);

// Loads what every check needs (the word data, the tagger and chunker models)
// and builds the dialect's rule group ("American", "British") into the cache,
// so that a first check finds them ready. A check that comes first builds
// them itself, and this then finds them there. Failures propagate as
// exceptions, as in a check.
void prepare_grammar_check(std::string_view dialect);

std::string serialize_grammar_issues_reply(const std::vector<GrammarIssue>& issues);

}  // namespace mq
