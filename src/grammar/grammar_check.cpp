#include "grammar/grammar_check.h"

#include <algorithm>

#include "common/utf8.h"
#include "lib/base/json_writer.h"

using namespace parsel;

namespace mq {

std::vector<std::uint64_t> utf16_prefix_table(Chars chars) {
  std::vector<std::uint64_t> table(chars.size() + 1);
  table[0] = 0;
  for (std::size_t i = 0; i < chars.size(); ++i) table[i + 1] = table[i] + utf16_units(chars[i]);
  return table;
}

// Every rule's findings are kept, those of kind Spelling too (a prefix
// apart, "payed" for "paid": real words the page's spell checker accepts).
// Unknown words are the page's to report: the group never runs "SpellCheck".
bool keep_reportable_lint(const Lint& lint, std::uint64_t char_count) {
  return lint.span.start < lint.span.end && lint.span.end <= char_count;
}

GrammarIssue lint_to_issue(const Lint& lint, Chars chars, const std::vector<std::uint64_t>& utf16) {
  GrammarIssue issue;
  issue.from = utf16[lint.span.start];
  issue.to = utf16[lint.span.end];
  issue.message = lint.message;
  issue.kind = lint_kind_name(lint.lint_kind);
  issue.suggestions.reserve(lint.suggestions.size());
  const Chars covered = chars.subspan(lint.span.start, lint.span.end - lint.span.start);
  for (const Suggestion& s : lint.suggestions) {
    std::string text;
    switch (s.tag) {
      case SuggestionTag::ReplaceWith: text = chars_to_utf8(Chars(s.text.data(), s.text.size())); break;
      case SuggestionTag::InsertAfter:
        text = chars_to_utf8(covered) + chars_to_utf8(Chars(s.text.data(), s.text.size()));
        break;
      case SuggestionTag::Remove: break;
    }
    if (std::find(issue.suggestions.begin(), issue.suggestions.end(), text) == issue.suggestions.end())
      issue.suggestions.push_back(std::move(text));
  }
  return issue;
}

std::vector<GrammarIssue> collect_grammar_issues(const std::vector<Lint>& lints, Chars chars) {
  const std::vector<std::uint64_t> utf16 = utf16_prefix_table(chars);
  std::vector<GrammarIssue> issues;
  issues.reserve(4);
  for (const Lint& lint : lints)
    if (keep_reportable_lint(lint, chars.size())) issues.push_back(lint_to_issue(lint, chars, utf16));
  std::stable_sort(issues.begin(), issues.end(), [](const GrammarIssue& a, const GrammarIssue& b) {
    return a.from != b.from ? a.from < b.from : a.to < b.to;
  });
  return issues;
}

GrammarCheckOutcome check_grammar(std::string_view text, std::string_view dialect) {
  GrammarCheckOutcome out;
  const std::optional<DialectFlags> dialect_value = dialect_named(dialect);
  if (!dialect_value) {
    out.error = "Unknown English dialect";
    return out;
  }
  // Ill-formed bytes read as U+FFFD, one per maximal invalid part (at most
  // three bytes), so the count is taken over the text as it will be read.
  std::string repaired;
  if (!is_valid_utf8(text)) {
    if (text.size() / 3 > kGrammarCheckMaxUtf16Units) {
      out.error = "Text is too long for a grammar check";
      return out;
    }
    repaired = utf8_replace_invalid(text);
    text = repaired;
  }
  if (parsel::utf16_length(text) > kGrammarCheckMaxUtf16Units) {
    out.error = "Text is too long for a grammar check";
    return out;
  }

  const TextCheck check = check_text(text, *dialect_value);
  out.issues = collect_grammar_issues(check.lints, check.document.chars());
  return out;
}

void prepare_grammar_check(std::string_view dialect) {
  if (const std::optional<DialectFlags> flags = dialect_named(dialect)) prepare_check(*flags);
}

std::string serialize_grammar_issues_reply(const std::vector<GrammarIssue>& issues) { return to_json(issues); }

}  // namespace mq
