// The vocabulary every grammar rule shares: the finding (`Lint`), its
// category (`LintKind`), the proposed edits (`Suggestion`) and the two rule
// interfaces, `Linter` (looks at a whole document) and `ExprLinter` (a
// pattern plus the mapping of each match to a finding).
//
// Spans are character spans of the document source, except inside the rule
// group's caches, which keep them relative to their chunk or sentence.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/chars.h"
#include "engine/text/span.h"
#include "engine/text/token.h"

namespace parsel {

struct Document;
class Expr;

enum class LintKind : uint8_t {
  Agreement,
  BoundaryError,
  Capitalization,
  Eggcorn,
  Enhancement,
  Formatting,
  Grammar,
  Malapropism,
  Miscellaneous,
  Nonstandard,
  Punctuation,
  Readability,
  Redundancy,
  Regionalism,
  Repetition,
  Spelling,
  Style,
  Typo,
  Usage,
  WordChoice,
  WordOrder,
};
inline constexpr int kLintKindCount = 21;

std::string lint_kind_name(LintKind kind);
// Whole text, byte for byte, case-sensitive.
std::optional<LintKind> lint_kind_from_name(std::string_view name);

enum class SuggestionTag : uint8_t { ReplaceWith = 0, InsertAfter = 1, Remove = 2 };

struct Suggestion {
  SuggestionTag tag = SuggestionTag::Remove;
  std::vector<char32_t> text;  // ReplaceWith / InsertAfter payload

  static Suggestion replace_with(std::vector<char32_t> chars) { return {SuggestionTag::ReplaceWith, std::move(chars)}; }
  static Suggestion replace_with_str(std::string_view utf8) { return replace_with(utf8_to_chars(utf8)); }
  static Suggestion insert_after(std::vector<char32_t> chars) { return {SuggestionTag::InsertAfter, std::move(chars)}; }
  static Suggestion insert_after_str(std::string_view utf8) { return insert_after(utf8_to_chars(utf8)); }
  static Suggestion remove() { return {SuggestionTag::Remove, {}}; }
  friend bool operator==(const Suggestion&, const Suggestion&) = default;
};

// Priority tiers: where two findings cover the same words, the lower value
// wins. A rule that knows the exact slip takes the first tier, so its fix
// shows over a general rule's at the default.
inline constexpr uint8_t kFirstLintPriority = 31;
inline constexpr uint8_t kSecondLintPriority = 63;
inline constexpr uint8_t kDefaultLintPriority = 127;

struct Lint {
  std::vector<Suggestion> suggestions;
  std::string message;
  Span span;
  LintKind lint_kind = LintKind::Miscellaneous;
  uint8_t priority = kDefaultLintPriority;
  friend bool operator==(const Lint&, const Lint&) = default;
};

// Writes the suggestions' apostrophes the way the writer wrote the text the
// lint covers: when that text holds typed apostrophes of one kind only (' or
// the typographic ’), every typed apostrophe of a suggestion becomes that
// kind, so "don’t" is corrected to "doesn’t" and "don't" to "doesn't",
// whichever a rule wrote. Text with none follows the nearest apostrophe
// inside a word around it ("dont" among "it’s"); text with both, or with none
// near, leaves the suggestions as the rule wrote them.
void suggestions_follow_apostrophes(Lint& lint, Chars source);
void suggestions_follow_apostrophes(std::vector<Lint>& lints, Chars source);

// The tokens of the same chunk or sentence before and after a match.
struct LintContext {
  Tokens before;
  Tokens after;
};

// A rule over a whole document. `lint` may change the rule's own state, so
// the rule group calls it with exclusive access.
class Linter {
 public:
  virtual ~Linter() = default;
  virtual std::vector<Lint> lint(const Document& document) = 0;
  virtual std::string_view description() const = 0;
  // True when the rule reads nothing across a paragraph break: its findings
  // over a document are, in order, its findings over each paragraph segment
  // (segment_reuse.h) taken as a document of its own. The rule group then
  // remembers them per segment instead of running it over every document.
  virtual bool paragraph_local() const { return false; }
};

// A rule made of a pattern and the turning of each match into a finding.
// A rule overrides at least one of the two match operations; each default
// forwards to the other.
class ExprLinter {
 public:
  virtual ~ExprLinter() = default;
  virtual const Expr& expr() const = 0;
  virtual std::optional<Lint> match_to_lint(Tokens matched, Chars source) const {
    return match_to_lint_with_context(matched, source, std::nullopt);
  }
  virtual std::optional<Lint> match_to_lint_with_context(Tokens matched, Chars source,
                                                         std::optional<LintContext> context) const {
    (void)context;
    return match_to_lint(matched, source);
  }
  virtual std::string_view description() const = 0;
  // True for a rule whose findings can depend on characters outside its
  // chunk or sentence (it reads the source before or after its unit): the
  // rule group never serves its findings from a cache keyed by the unit.
  virtual bool sees_beyond_unit() const { return false; }
};

}  // namespace parsel
