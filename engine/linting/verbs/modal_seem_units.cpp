/*
 * Corrects `seen` after a modal and spells out memory units that follow a quantity in words. Both
 * rules are rows of one table whose factories pair a token pattern with a body. The patterns are
 * deliberately broader than the mistakes: for units, the body goes through a series of exceptions
 * (grades, labels, quoted letters, numerals) before it looks up the full name. A new exception
 * therefore belongs in the body, ahead of that lookup.
 */
#include "engine/linting/verbs/modal_seem_units.h"

#include <array>

#include "engine/expr/metadata_steps.h"
#include "engine/expr/token_tests.h"
#include "engine/linting/kit/modal_verbs.h"
#include "engine/linting/kit/composite_rules.h"
#include "engine/linting/kit/quantity_patterns.h"

namespace parsel {

namespace {

constexpr std::string_view kModalSeem =
    "Detects modal verbs followed by `seen` before adjectives and suggests `seem` or `be`.";
constexpr std::string_view kExpandMemoryShorthands =
    "Expands memory-related abbreviations (`B`, `kB`, `MB`, `GB`, `TB`, `PB`, `KiB`, `MiB`, `GiB`, `TiB`, `PiB`, "
    "etc.) to their full forms (`byte`, `kilobyte`, `megabyte`, `gigabyte`, `terabyte`, `petabyte`, `kibibyte`, "
    "`mebibyte`, `gibibyte`, `tebibyte`, `pebibyte`, etc.).";

std::optional<Lint> modal_seem_body(const Match& m, size_t at) {
  // Both patterns pass 0 as `at`, so the scan starts at the modal and stops at the first `seen`.
  // In "may seen strange" that is index 2, after `may` and the space.
  for (size_t i = at; i < m.size(); ++i) {
    if (!token_reads(m[i], m.source, "seen")) continue;
    const Chars seen = m.text(i);
    // Two replacements are offered because either verb can link the modal to the adjective: "may
    // seem strange" or "may be strange".
    return lint_of(m[i].span, LintKind::Grammar, kSecondLintPriority,
                   "Swap `seen` for a linking verb when it follows a modal before an adjective.",
                   {case_copied("seem", seen), case_copied("be", seen)});
  }
  return std::nullopt;
}

std::shared_ptr<const ExprLinter> modal_seem_new(const RuleInputs&) {
  PositionAlternatives list;
  alternatives_push_seq_b(list,
                          SequenceExpr()
                              .then_static_word_set(modal_verb_set())
                              .then_whitespace()
                              .then_word("seen")
                              .then_seq(SequenceExpr().then_whitespace().then(adjective_step())),
                          0);
  // This second pattern lets one adverb stand before the adjective, as in "may seen very strange".
  alternatives_push_seq_b(
      list,
      SequenceExpr()
          .then_static_word_set(modal_verb_set())
          .then_whitespace()
          .then_word("seen")
          .then_seq(SequenceExpr().then_whitespace().then(adverb_step()).then_whitespace().then(adjective_step())),
      0);
  return positioned_rule(std::move(list), &modal_seem_body, kModalSeem);
}

struct MemoryUnit {
  std::u32string_view unit;
  std::string_view singular;
};
// Adding a unit means raising the count 21 as well: too many rows do not compile, while too few
// leave entries with an empty unit and name. The pattern's word set is filled from this table, so
// the two stay in step.
constexpr std::array<MemoryUnit, 21> kMemoryUnits = {{
    {U"B", "byte"},        {U"kB", "kilobyte"},  {U"MB", "megabyte"},  {U"GB", "gigabyte"},  {U"TB", "terabyte"},
    {U"PB", "petabyte"},   {U"EB", "exabyte"},   {U"ZB", "zettabyte"}, {U"YB", "yottabyte"}, {U"RB", "ronnabyte"},
    {U"QB", "quettabyte"}, {U"KiB", "kibibyte"}, {U"MiB", "mebibyte"}, {U"GiB", "gibibyte"}, {U"TiB", "tebibyte"},
    {U"PiB", "pebibyte"},  {U"EiB", "exbibyte"}, {U"ZiB", "zebibyte"}, {U"YiB", "yobibyte"}, {U"RiB", "robibyte"},
    {U"QiB", "quebibyte"},
}};

// "a B+": a grade, not a byte.
bool grade_follows(const Chars unit, Tokens after) {
  // Only a sign directly after the letter counts, as in "a B+" or "a B-"; with a space between,
  // after[0] is whitespace and the test fails.
  if (unit.size() != 1 || (unit[0] != U'b' && unit[0] != U'B') || after.empty()) return false;
  return after[0].kind.is_punctuation_kind(PunctuationKind::Plus) ||
         after[0].kind.is_punctuation_kind(PunctuationKind::Hyphen);
}

std::optional<Lint> expand_memory_shorthands_body(const Match& m) {
  const size_t last = m.size() - 1;
  const Chars unit = m.text(last);
  if (grade_follows(unit, m.after())) return std::nullopt;
  // "the B filter", "a B movie": a capital letter alone before a word is a
  // label naming that word's kind, not a byte.
  if (const Tokens after = m.after();
      unit.size() == 1 && after.size() >= 2 && after[0].kind.is_whitespace() && after[1].kind.is_word())
    return std::nullopt;
  // "the files 'A', 'B', and 'C'": a letter quoted alone is a name.
  if (const size_t at = m[m.size() - 1].span.start, end = m[m.size() - 1].span.end;
      unit.size() == 1 && at > 0 && end < m.source.size() &&
      (m.source[at - 1] == U'\'' || m.source[at - 1] == U'\u2018' || m.source[at - 1] == U'"') &&
      (m.source[end] == U'\'' || m.source[end] == U'\u2019' || m.source[end] == U'"'))
    return std::nullopt;
  // A unit symbol after a numeral ("300 GB", "2 TiB", "5GB") is the standard
  // technical style; only a symbol after a word ("a GB", "many MB") is prose
  // shorthand for the unit's name.
  if (m[0].kind.is_number()) return std::nullopt;
  // Numerals have already returned, so the quantity here is not a number token. Only MoreThanOne
  // adds the `s`; any other answer keeps the singular, as in "a KiB" to "a kibibyte".
  const bool plural = token_number_is_one(m[0], m.source) == QuantityNumber::MoreThanOne;
  const std::u32string_view typed(unit.data(), unit.size());
  for (const MemoryUnit& row : kMemoryUnits) {
    // The comparison is exact in case, so a spelling such as `mb` equals no row and falls through
    // to nullopt.
    if (row.unit != typed) continue;
    const std::string name = std::string(row.singular) + (plural ? "s" : "");
    // Just the unit token is replaced, so a typed space or hyphen before it survives. A match of
    // two tokens has no separator, and the replacement then brings its own leading space.
    return lint_of(m[last].span, LintKind::WordChoice, kFirstLintPriority, "Did you mean `" + name + "`?",
                   {Suggestion::replace_with_str(m.size() == 2 ? " " + name : name)});
  }
  return std::nullopt;
}

std::shared_ptr<const ExprLinter> expand_memory_shorthands_new(const RuleInputs&) {
  // The set is filled first and then shared as const, so both forms below use one copy instead of
  // building the list twice.
  auto units = std::make_shared<WordSet>();
  for (const MemoryUnit& row : kMemoryUnits) units->add_chars(Chars(row.unit.data(), row.unit.size()));
  const std::shared_ptr<const WordSet> shared = units;
  std::vector<SequenceExpr> forms;
  // One form takes a unit joined straight to the quantity, the other a unit after whitespace or a
  // hyphen; this is why the body counts the unit's position from the end.
  forms.push_back(SequenceExpr().then_shared(SharedExpr<WordSet>(shared)));
  forms.push_back(SequenceExpr().then_whitespace_or_hyphen().then_shared(SharedExpr<WordSet>(shared)));
  return body_rule(box(SequenceExpr().then(quantity_step()).then_longest_of_seqs(std::move(forms))),
                   &expand_memory_shorthands_body, kExpandMemoryShorthands);
}

constexpr RuleExample kModalSeemExamples[] = {
    {RuleExample::Corrects, "It may seen strange", "It may seem strange"},
};
constexpr RuleExample kExpandMemoryShorthandsExamples[] = {
    {RuleExample::Corrects, "a KiB", "a kibibyte"},
};

// The description constants are used here and in the factories, so changing the constant updates
// both.
constexpr RuleRow kRows[] = {
    {"ModalSeem", RuleMap::Chunk, nullptr, &modal_seem_new, kModalSeem, SettingGroup::Grammar, kModalSeemExamples},
    {"ExpandMemoryShorthands", RuleMap::Chunk, nullptr, &expand_memory_shorthands_new, kExpandMemoryShorthands,
     SettingGroup::Numbers, kExpandMemoryShorthandsExamples},
};

}  // namespace

// Returns a view of the static table; nothing is copied and the caller owns nothing.
std::span<const RuleRow> modal_seem_units_rows() { return kRows; }

}  // namespace parsel
