#include "grammar/grammar_check.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "engine/document/engine_services.h"
#include "engine/document/tagging_services.h"
#include "engine/lint_group/segment_reuse.h"
#include "engine/linting/curated_rule_set.h"
#include "engine/fatal_error.h"
#include "engine/utf8.h"
#include "engine/spell/dictionary.h"
#include "lib/json_writer.h"

using namespace parsel;

namespace mq {
namespace {

// A dialect's rule group and, beside it, the findings of the paragraph
// segments of its recent checks, so a check after a small edit runs the rules
// only over the segments that changed.
struct CachedGroup {
  std::uint8_t dialect;
  std::unique_ptr<LintGroup> group;
  std::unique_ptr<SegmentLintCache> segments;
};

// One lock over both dialects' groups: rule runs never overlap, and a group's
// caches are only touched under it.
struct RuleGroupCache {
  std::mutex lock;
  std::vector<CachedGroup> entries;
  std::uint64_t builds = 0;
  std::function<LintGroup(std::uint8_t)> builder;
};

// Never destroyed: a check still running on the blocking pool while the
// process exits must not find its lock gone.
RuleGroupCache& rule_group_cache() {
  static RuleGroupCache* const cache = new RuleGroupCache;
  return *cache;
}

void drop_entry(RuleGroupCache& cache, std::uint8_t dialect) {
  std::erase_if(cache.entries, [&](const CachedGroup& e) { return e.dialect == dialect; });
}

// The dialect's cached group, built when there is none; under `cache.lock`.
CachedGroup& cached_group(RuleGroupCache& cache, std::uint8_t dialect) {
  for (CachedGroup& entry : cache.entries)
    if (entry.dialect == dialect) return entry;
  LintGroup built = cache.builder ? cache.builder(dialect) : grammar_curated_group_new(dialect);
  ++cache.builds;
  cache.entries.push_back(
      {dialect, std::make_unique<LintGroup>(std::move(built)), std::make_unique<SegmentLintCache>()});
  return cache.entries.back();
}

}  // namespace

std::optional<std::uint8_t> grammar_dialect_value(std::string_view dialect) {
  if (dialect == "American") return 1;
  if (dialect == "British") return 8;
  return std::nullopt;
}

std::uint64_t utf16_length(std::string_view utf8) {
  // Counting lead bytes: continuation bytes add nothing, a four-byte lead
  // stands for a character above U+FFFF.
  std::uint64_t units = 0;
  for (const char c : utf8) {
    const auto b = static_cast<unsigned char>(c);
    if ((b & 0xC0) == 0x80) continue;
    units += (b >= 0xF0 && b <= 0xF4) ? 2 : 1;
  }
  return units;
}

std::vector<std::uint64_t> utf16_prefix_table(Chars chars) {
  std::vector<std::uint64_t> table(chars.size() + 1);
  table[0] = 0;
  for (std::size_t i = 0; i < chars.size(); ++i) table[i + 1] = table[i] + (chars[i] > 0xFFFF ? 2 : 1);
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

LintGroup grammar_curated_group_new(std::uint8_t dialect) {
  LintGroup group = parsel::curated_rule_set_new(curated_dictionary(), static_cast<DialectFlags>(dialect));
  // Unknown words are checked in the page against its own dictionary.
  lint_config_set(group.config(), "SpellCheck", RuleState::Off);
  return group;
}

GrammarCheckOutcome check_grammar(std::string_view text, std::string_view dialect) {
  GrammarCheckOutcome out;
  const std::optional<std::uint8_t> value = grammar_dialect_value(dialect);
  if (!value) {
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
  if (utf16_length(text) > kGrammarCheckMaxUtf16Units) {
    out.error = "Text is too long for a grammar check";
    return out;
  }

  Document document = engine_document_with(text, curated_dictionary());

  std::vector<Lint> lints;
  {
    RuleGroupCache& cache = rule_group_cache();
    std::lock_guard guard(cache.lock);
    try {
      CachedGroup& found = cached_group(cache, *value);
      lints = found.group->lint_reusing(document, *found.segments);
    } catch (...) {
      // A group whose run failed may hold half-updated caches; the next
      // check of this dialect builds a fresh one, with no remembered
      // segments.
      drop_entry(cache, *value);
      throw;
    }
  }

  out.issues = collect_grammar_issues(lints, document.chars());
  return out;
}

void prepare_grammar_check(std::uint8_t dialect) {
  (void)curated_dictionary();
  (void)engine_tagging_services();
  RuleGroupCache& cache = rule_group_cache();
  std::lock_guard guard(cache.lock);
  (void)cached_group(cache, dialect);
}

std::string serialize_grammar_issues_reply(const std::vector<GrammarIssue>& issues) { return to_json(issues); }

std::uint64_t grammar_rule_group_builds() {
  RuleGroupCache& cache = rule_group_cache();
  std::lock_guard guard(cache.lock);
  return cache.builds;
}

std::optional<LintGroupStats> grammar_rule_group_stats(std::uint8_t dialect) {
  RuleGroupCache& cache = rule_group_cache();
  std::lock_guard guard(cache.lock);
  for (const CachedGroup& entry : cache.entries)
    if (entry.dialect == dialect) return entry.group->stats();
  return std::nullopt;
}

void set_grammar_rule_group_builder(std::function<LintGroup(std::uint8_t)> builder) {
  RuleGroupCache& cache = rule_group_cache();
  std::lock_guard guard(cache.lock);
  cache.builder = std::move(builder);
  cache.entries.clear();
}

}  // namespace mq
