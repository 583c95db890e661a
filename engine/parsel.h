#pragma once
// parsel as the app sees it: a text checked for a dialect, the rules of a
// dialect listed. The app includes this header and nothing else of the
// engine (the rule groups behind it, for tests and benchmarks, are in
// engine/parsel_testing.h).
//
//   const std::optional<DialectFlags> dialect = dialect_named("British");
//   TextCheck check = check_text(text, *dialect);  // text: well-formed UTF-8
//   for (const Lint& lint : check.lints) ... check.document.chars() ...
//
// A dialect's rule group is built on its first check and kept, with the
// findings of the paragraph segments of its recent checks beside it, so a
// check after a small edit runs the rules only over the segments that
// changed. One lock serialises the checks. An internal failure of the engine
// (FatalError) propagates; it drops that dialect's group, which the next
// check builds afresh with no remembered segments.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/document/document.h"
#include "engine/expr_linter/lint.h"
#include "engine/text/word_metadata.h"

namespace parsel {

// AMERICAN for "American", BRITISH for "British", exactly; none for
// anything else.
std::optional<DialectFlags> dialect_named(std::string_view name);

struct TextCheck {
  Document document;        // the text as the rules read it (annotation memoised)
  std::vector<Lint> lints;  // spans in the document's characters
};

// Checks well-formed UTF-8 text with the dialect's kept rule group.
TextCheck check_text(std::string_view text, DialectFlags dialect);

// The dialect's kept rule group over the text, each top-level rule's
// findings apart, by rule name: for judging rules on prose.
struct RuleByRuleCheck {
  Document document;
  std::map<std::string, std::vector<Lint>, std::less<>> by_rule;
};
RuleByRuleCheck check_text_by_rule(std::string_view text, DialectFlags dialect);

// Loads what every check needs (the word data, the tagger and chunker
// models) and builds the dialect's kept group, so that a first check finds
// them ready; a check that came first leaves nothing to do.
void prepare_check(DialectFlags dialect);

// Drops the pages of the engine's embedded data that the process has read
// (the word data, the models): they are the program file's own, read again
// from it unchanged when a check next needs them, while the process holds
// none of them meanwhile. Safe while checks run; for a program gone quiet.
void release_loaded_data();

// A top-level rule of a dialect's curated rule set.
struct RuleListing {
  std::string name;
  std::string_view map;     // "plain", "chunk" or "sentence"
  bool on = false;          // its default state
  std::string_view family;  // the folder of rules it comes from; "-" for none
};
// Plain rules, then chunk rules, then sentence rules, each in name order.
std::vector<RuleListing> list_rules(DialectFlags dialect);

}  // namespace parsel
