/*
 * Checks text against tables of wrong phrases and offers the right ones, through two kinds of
 * rule. For a phrase table, the constructor makes a pattern alternative per wrong phrase; a match
 * passes the context tests, which can drop it, and match_to_lint() then looks its text up in the
 * same tables to collect suggestions. For a closed compound, lint() finds where the first words of
 * its phrases occur, tries the pattern at those places, and leaves the context tests to drop names
 * and phrases meant apart. The setters change which matches are dropped, so they belong before
 * linting starts.
 */
#include "engine/linting/kit/map_phrase_linter.h"

#include <algorithm>

#include "engine/document/document.h"
#include "engine/expr/fixed_phrase.h"
#include "engine/base/fatal_error.h"
#include "engine/expr_linter/case_copy.h"
#include "engine/expr_linter/programming_terms.h"
#include "engine/lexing/char_class.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/linting/kit/rule_units.h"
#include "engine/linting/kit/suggestion_builders.h"
#include "engine/linting/kit/token_searches.h"
#include "engine/wendle/compiler.h"
#include "engine/linting/kit/token_searches.h"

namespace parsel {

namespace {

// Only the text side is folded, so a stored phrase with a capital never equals.
bool phrase_equals(std::string_view phrase, Chars text) {
  const std::vector<char32_t> chars = utf8_to_chars(phrase);
  // Both sides are counted in characters, not UTF-8 bytes. This also keeps text[i] in range below,
  // and turns away a match with two spaces where the phrase has one.
  if (chars.size() != text.size()) return false;
  for (size_t i = 0; i < chars.size(); ++i)
    if (fold_apostrophe(chars[i]) != fold_word_char(text[i])) return false;
  return true;
}

Suggestion cased(std::string_view right, Chars matched) {
  const std::vector<char32_t> chars = utf8_to_chars(right);
  return Suggestion::replace_with(copy_letter_case(chars, matched));
}

}  // namespace

ExprList phrases_to_fixed_phrase_exprs(std::span<const std::string_view> phrases) {
  ExprList out;
  out.reserve(phrases.size());
  for (std::string_view p : phrases) out.push_back(box(fixed_phrase_from_str(p)));
  return out;
}

// The search goes on after a hit, so a wrong phrase listed in two pairs gets both right phrases:
// with a to b and a to c, the text "a" is offered b, then c. An empty result means the text is in
// no pair.
std::vector<Suggestion> phrase_pair_suggestions(std::span<const PhrasePair> pairs, Chars matched) {
  std::vector<Suggestion> out;
  for (const PhrasePair& p : pairs)
    if (phrase_equals(p.wrong, matched)) out.push_back(cased(p.right, matched));
  return out;
}

// Any wrong phrase of an entry brings all the right phrases of that entry. With two wrong and
// three right phrases, a match on either wrong one gives three suggestions; a wrong phrase listed
// twice would give them twice.
std::vector<Suggestion> phrase_group_suggestions(std::span<const PhraseSetEntry> entries, Chars matched) {
  std::vector<Suggestion> out;
  for (const PhraseSetEntry& e : entries)
    for (std::string_view wrong : e.wrong)
      if (phrase_equals(wrong, matched))
        for (std::string_view right : e.right) out.push_back(cased(right, matched));
  return out;
}

// The spans are kept as they are, so the tables behind them must outlive the rule. A phrase found
// in both tables is pushed twice, but which alternative wins does not change the suggestions,
// because match_to_lint() goes by the matched text.
MapPhraseLinter::MapPhraseLinter(std::span<const PhrasePair> pairs, std::span<const PhraseSetEntry> entries,
                                 std::string message, std::string description, LintKind kind)
    : description_(std::move(description)),
      message_(std::move(message)),
      pairs_(pairs),
      entries_(entries),
      lint_kind_(kind) {
  for (const PhrasePair& p : pairs_) pattern_.push_phrase(box(fixed_phrase_from_str(p.wrong)), p.wrong);
  for (const PhraseSetEntry& e : entries_)
    for (std::string_view wrong : e.wrong) pattern_.push_phrase(box(fixed_phrase_from_str(wrong)), wrong);
}

// The match does not say which phrase it came from, so the text is looked up again in both tables.
// Suggestions from pairs come before those from entries.
std::optional<Lint> MapPhraseLinter::match_to_lint(Tokens matched, Chars source) const {
  const std::optional<Span> span = token_span_bounds(matched);
  if (!span) return std::nullopt;
  const Chars text = span_content(*span, source);
  std::vector<Suggestion> suggestions =
      concat_suggestion_lists(phrase_pair_suggestions(pairs_, text), phrase_group_suggestions(entries_, text));
  // The pattern can accept text that equals no stored phrase character by character, such as one
  // with wider spacing. Without a suggestion there is nothing to report.
  if (suggestions.empty()) return std::nullopt;
  Lint lint;
  lint.span = *span;
  lint.lint_kind = lint_kind_;
  lint.suggestions = std::move(suggestions);
  lint.message = message_;
  lint.priority = kFirstLintPriority;
  return lint;
}

// Each test here can only drop the match; what passes them all goes to match_to_lint(). Tests that
// need the neighbouring tokens are skipped when there is no context, so the match is then more
// likely to be reported.
std::optional<Lint> MapPhraseLinter::match_to_lint_with_context(Tokens matched, Chars source,
                                                                std::optional<LintContext> context) const {
  // This reads the whole source rather than the unit around the match, which is why
  // sees_beyond_unit() answers true while this flag is set.
  if (keep_with_code_ && text_has_code(source)) return std::nullopt;
  // "ARG, LYS and HIS", "the DIR variable": a shorthand in capitals is a
  // code or a constant's name, not the writer's abbreviation.
  if (keep_with_code_ && in_capitals(matched, source)) return std::nullopt;
  if (keep_with_code_ && context && in_capitalised_title(matched, source, context->before)) return std::nullopt;
  // "deps/llhttp", "node/deps": a shorthand joined by a slash to a name is
  // a part of a path, spelt as the file system spells it.
  if (keep_with_code_ && !matched.empty()) {
    // The end is exclusive, so source[end] is the character right after the match. In
    // "deps/llhttp" a match on "deps" has end 4, a slash at 4 and a letter at 5, and is dropped. A
    // slash with no letter or digit beyond it, as in "deps/ ", does not count. The size tests come
    // first to keep both lookups in range.
    const size_t start = matched.front().span.start, end = matched.back().span.end;
    if ((end + 1 < source.size() && source[end] == U'/' && is_alphanumeric(source[end + 1])) ||
        (start >= 2 && source[start - 1] == U'/' && is_alphanumeric(source[start - 2])))
      return std::nullopt;
  }
  // "hard, if not impossible", "whether or not unusual": a "not" right after
  // "if" or "or" negates a clause left out, not the words after it.
  if (context && context->before.size() >= 2 && !matched.empty() && token_reads(matched[0], source, "not") &&
      context->before.back().kind.is_whitespace()) {
    // The last token before the match is the space, so the word to test is one further back.
    const Token& previous = context->before[context->before.size() - 2];
    if (token_reads(previous, source, "if") || token_reads(previous, source, "or")) return std::nullopt;
  }
  // Both tokens are needed: in "build-dep" the hyphen follows a word and the match is dropped,
  // while in " -dep" it follows a space and the match stays.
  if (skip_hyphenated_ && context && context->before.size() >= 2) {
    const Token& joint = context->before[context->before.size() - 1];
    if (joint.kind.is_punctuation_kind(PunctuationKind::Hyphen) &&
        context->before[context->before.size() - 2].kind.is_word())
      return std::nullopt;
  }
  return match_to_lint(matched, source);
}

MapPhraseLinter map_phrase_linter_one_to_one(std::span<const PhrasePair> pairs, std::string_view message,
                                             std::string_view description, std::optional<LintKind> kind) {
  return MapPhraseLinter(pairs, {}, std::string(message), std::string(description),
                         kind.value_or(LintKind::Miscellaneous));
}

MapPhraseLinter map_phrase_linter_many_to_many(std::span<const PhraseSetEntry> entries, std::string_view message,
                                               std::string_view description, std::optional<LintKind> kind) {
  return MapPhraseLinter({}, entries, std::string(message), std::string(description),
                         kind.value_or(LintKind::Miscellaneous));
}

// The rule is taken as const, so skip_hyphenated() and keep_in_texts_with_code() have to be called
// before it is handed over.
bool lint_group_add_phrase_rule(LintGroup& group, std::string_view name, std::shared_ptr<const MapPhraseLinter> rule) {
  return group.add_chunk_rule(name, std::move(rule));
}

ClosedCompoundLinter::ClosedCompoundLinter(std::span<const std::string_view> wrong_phrases, std::string_view compound,
                                           std::shared_ptr<WordPositions> positions)
    : description_("Looks for incorrect spacing inside the closed compound `" + std::string(compound) + "`."),
      correct_{std::string(compound)},
      message_("Did you mean the closed compound `" + std::string(compound) + "`?"),
      positions_(positions ? std::move(positions) : std::make_shared<WordPositions>()) {
  for (std::string_view phrase : wrong_phrases) {
    // The result holds either the expression or an error. A phrase that does not compile stops
    // here, since the pointer is used on the next lines.
    WendleResult<ExprBox> compiled = wendle_expr_from_str(phrase);
    ExprBox* pattern = std::get_if<ExprBox>(&compiled);
    if (!pattern) fatal("The closed compound phrase \"" + std::string(phrase) + "\" does not compile.");
    pattern_.push(std::move(*pattern));
    // For "any body" this stores the hash of "any"; a phrase with no space or hyphen is hashed
    // whole. lint() looks for matches only where these words stand, so a phrase has to open on a
    // plain word and not on rule-language syntax.
    first_words_.push_back(folded_text_hash(utf8_to_chars(phrase.substr(0, phrase.find_first_of(" -")))));
  }
}

std::vector<Lint> ClosedCompoundLinter::lint(const Document& document) {
  std::vector<uint32_t> starts;
  for (uint64_t first : first_words_) {
    const std::span<const uint32_t> at = positions_->of(document, first);
    starts.insert(starts.end(), at.begin(), at.end());
  }
  // Phrases such as "any body" and "any-body" share a first word and bring the same positions
  // twice. Sorting puts equals side by side, which std::unique needs: 7, 3, 7 becomes 3, 7.
  // Without this a place would be tried twice.
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  return chunk_unit_lints_at(*this, document, starts);
}

std::optional<Lint> ClosedCompoundLinter::match_to_lint(Tokens matched, Chars source) const {
  return replacement_lint(matched, source, correct_, true, message_, LintKind::Miscellaneous);
}

std::optional<Lint> ClosedCompoundLinter::match_to_lint_with_context(Tokens matched, Chars source,
                                                                     std::optional<LintContext> context) const {
  if (meant_apart_ && context && meant_apart_(*context, matched, source)) return std::nullopt;
  // "World Wide Fund (WWF)", "the World Wide Web": capitalised words before
  // another capitalised one are a name's, written as the name is.
  if (context) {
    // Spaces and hyphens inside the match are passed over; one word without a capital is enough to
    // make it no name. "World Wide" before " Web" is kept as written, but "World wide" before "
    // Web" is reported, and so is "World Wide" with no capitalised word after it.
    bool named = true;
    for (const Token& t : matched)
      if (t.kind.is_word() && !title_capitalised(span_content(t.span, source))) named = false;
    const Tokens after = context->after;
    named = named && after.size() >= 2 && after[0].kind.is_whitespace() && after[1].kind.is_word() &&
            title_capitalised(span_content(after[1].span, source));
    if (named) return std::nullopt;
  }
  return match_to_lint(matched, source);
}

std::unique_ptr<ClosedCompoundLinter> closed_compound_rule_new(std::span<const std::string_view> wrong_phrases,
                                                               std::string_view compound,
                                                               std::shared_ptr<WordPositions> positions) {
  return std::make_unique<ClosedCompoundLinter>(wrong_phrases, compound, std::move(positions));
}

// It goes in as a plain rule because its own lint() runs the search over the document, whereas a
// MapPhraseLinter is added as a chunk rule and only supplies a pattern and the handling of a
// match.
bool lint_group_add_closed_compound_rule(LintGroup& group, std::string_view name,
                                         std::unique_ptr<ClosedCompoundLinter> rule) {
  return group.add_plain_rule(name, std::move(rule));
}

}  // namespace parsel
