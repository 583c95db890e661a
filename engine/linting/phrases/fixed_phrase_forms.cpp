/*
 * Flags set phrases written in a wrong form and offers the usual one where a single replacement
 * exists. Each rule joins a pattern and a body function through body_rule, and the rows at the end
 * list the rules. Where the pattern cannot decide alone, the body looks at the neighbouring tokens
 * or at the letters of the matched word, then picks a replacement or returns nullopt. The vice
 * versa and initialism lints cover the whole match; the others cover only its last token, so
 * earlier words keep their spelling.
 */
#include "engine/linting/phrases/fixed_phrase_forms.h"

#include "engine/expr/metadata_steps.h"
#include "engine/expr/sequence_expr.h"
#include "engine/lexing/char_class.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/linting/kit/token_searches.h"

namespace parsel {

namespace {

// TakeALookTo

constexpr std::string_view kTakeALookToDescription =
    "Corrects `take a look to`/`have a look to` to correctly use `at`.";

// "take a look to see", "have a look to it": the "to" belongs to what follows.
bool look_to_is_meant(const Match& m) {
  const Tokens after = m.after();
  // Both a space and a token after it are needed. With "to" at the end of the text, or directly
  // before punctuation, nothing can justify it and the lint goes ahead.
  if (after.size() < 2 || !after[0].kind.is_whitespace()) return false;
  if (is_base_form_verb(after[1])) return true;
  static constexpr std::string_view kHave[] = {"have", "had", "has", "having"};
  // Only the `have` forms are excused before "it": "have a look to it" is left alone, while "take
  // a look to it" is corrected to "at it".
  return text_equals_word(token_chars(after[1], m.source), "it") && text_equals_one_of(m.text(0), kHave);
}

std::optional<Lint> take_a_look_to_body(const Match& m) {
  if (look_to_is_meant(m)) return std::nullopt;
  // The pattern ends on "to", so counting from the end finds it without relying on the number of
  // tokens before it.
  const size_t last = m.size() - 1;
  return lint_of(m[last].span, LintKind::Usage, kDefaultLintPriority, "This phrase uses `to` rather than `at`",
                 {case_copied("at", m.text(last))});
}

std::shared_ptr<const ExprLinter> take_a_look_to_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr()
                           .then_first_of_word_sets({WordSet{"take", "took", "taken", "takes", "taking"},
                                                     WordSet{"have", "had", "has", "having"}})
                           .then_whitespace()
                           .then_word("a")
                           .then_whitespace()
                           .then_word("look")
                           .then_whitespace()
                           .then_word("to")),
                   &take_a_look_to_body, kTakeALookToDescription);
}

// FarBeIt

constexpr std::string_view kFarBeItDescription =
    "Flags misuse of `far be it` and suggests using `from` when it is followed by `for`";

// Only "for" has a sure replacement, "from". With another word in that place, as in "far be it
// that", the lint carries a message and no suggestion, since the sentence has to be rebuilt.
std::optional<Lint> far_be_it_body(const Match& m) {
  const size_t last = m.size() - 1;
  if (text_equals_word(m.text(last), "for"))
    return lint_of(m[last].span, LintKind::Usage, kDefaultLintPriority,
                   "`Far be it for` is a common error for `far be it from`", {case_copied("from", m.text(last))});
  return lint_of(m[last].span, LintKind::Usage, kDefaultLintPriority,
                 "The correct usage of the idiom is `far be it from` [someone] to [do something]. Try to rephrase the "
                 "sentence.");
}

std::shared_ptr<const ExprLinter> far_be_it_new(const RuleInputs&) {
  // The last step refuses "from", so the correct idiom never reaches the body.
  return body_rule(box(SequenceExpr()
                           .then_word("far")
                           .then_whitespace()
                           .then_word("be")
                           .then_whitespace()
                           .then_word("it")
                           .then_whitespace()
                           .then_any_but_words(WordList{"from"})),
                   &far_be_it_body, kFarBeItDescription);
}

// OffLimits

constexpr std::string_view kOffLimitsDescription = "Corrects `off-limit` to `off-limits`.";

// Declines when "off" belongs to a verb before it, as in "turn off limit checks". The verb is
// looked up two tokens back, behind the whitespace; the size test comes first so that this index
// exists.
std::optional<Lint> off_limits_body(const Match& m) {
  static constexpr std::string_view kSwitchVerbs[] = {"back",   "backed",   "backing",   "backs",
                                                      "switch", "switched", "switching", "switches",
                                                      "turn",   "turned",   "turning",   "turns"};
  const Tokens before = m.before();
  if (before.size() >= 2 && before.back().kind.is_whitespace() &&
      text_equals_one_of(token_chars(before[before.size() - 2], m.source), kSwitchVerbs))
    return std::nullopt;
  const size_t last = m.size() - 1;
  CharVec plural = chars_of(m.text(last));
  // Appending to the word's own text keeps its letter case. The last letter sets the case of the
  // ending: "limit" becomes "limits" and "LIMIT" becomes "LIMITS".
  plural.push_back(!plural.empty() && plural.back() == U'T' ? U'S' : U's');
  return lint_of(m[last].span, LintKind::Usage, kDefaultLintPriority, "This idiom always uses the plural form.",
                 {Suggestion::replace_with(std::move(plural))});
}

std::shared_ptr<const ExprLinter> off_limits_new(const RuleInputs&) {
  // Takes a space or a hyphen. The separator lies outside the lint, so "off-limit" becomes
  // "off-limits" with its hyphen kept.
  return body_rule(box(SequenceExpr().then_word("off").then_whitespace_or_hyphen().then_word("limit")),
                   &off_limits_body, kOffLimitsDescription);
}

// ViceVersa

constexpr std::string_view kViceVersaDescription = "Recommends writing \u2018vice versa\u2019 without hyphens.";

// Picks one of three spellings from the case of the matched letters. "VICE-VERSA" has no lowercase
// letter and gives "VICE VERSA"; "Vice-versa" is mixed with a capital first and gives "Vice
// versa"; "vice-Versa" is mixed with a small letter first and gives "vice versa".
std::optional<Lint> vice_versa_body(const Match& m) {
  bool upper = false;
  bool lower = false;
  std::optional<bool> first_upper;
  for (char32_t c : m.whole_text()) {
    const bool is_up = (c >= U'A' && c <= U'Z') || (c > 0x7F && is_alphabetic(c) && is_uppercase(c));
    const bool is_low = (c >= U'a' && c <= U'z') || (c > 0x7F && is_alphabetic(c) && is_lowercase(c));
    // Hyphens have no case and are skipped, otherwise they would count as neither and could settle
    // `first_upper` wrongly.
    if (!is_up && !is_low) continue;
    if (!first_upper) first_upper = is_up;
    upper = upper || is_up;
    lower = lower || is_low;
  }
  std::string_view replacement = "vice versa";
  if (upper && !lower)
    replacement = "VICE VERSA";
  else if (upper && lower && first_upper.value_or(false))
    replacement = "Vice versa";
  return lint_of(m.whole_span(), LintKind::Punctuation, kFirstLintPriority,
                 "The expression \"vice versa\" is spelled without hyphens.",
                 {Suggestion::replace_with_str(replacement)});
}

std::shared_ptr<const ExprLinter> vice_versa_new(const RuleInputs&) {
  // The first hyphen is required, so the plain "vice versa" never matches, and neither does "vise
  // versa" with a space. The optional part lets "vice-a-versa" through.
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"vice", "vise"})
                           .then(hyphen_step())
                           .then_optional(SequenceExpr().then_word("a").then(hyphen_step()))
                           .then_word("versa")),
                   &vice_versa_body, kViceVersaDescription);
}

// FishNorFowl

constexpr std::string_view kFishNorFowlDescription =
    "Corrects `neither fish nor foul` and `neither fish nor bird` to `neither fish nor fowl`.";

std::optional<Lint> fish_nor_fowl_body(const Match& m) {
  const size_t last = m.size() - 1;
  const Chars word = m.text(last);
  // The pattern ends in "foul" or "bird", so the first letter is enough to tell them apart.
  // Another word with an initial f added to the pattern would receive the message about `foul`.
  const bool foul = !word.empty() && ascii_lower(word[0]) == U'f';
  return lint_of(m[last].span, foul ? LintKind::Spelling : LintKind::Nonstandard, kDefaultLintPriority,
                 foul ? "The correct spelling is `fowl`, meaning `bird`. `Foul` is an adjective meaning `dirty` or "
                        "`offensive`."
                      : "The standard idiom is `neither fish nor fowl`.",
                 {case_copied("fowl", word)});
}

std::shared_ptr<const ExprLinter> fish_nor_fowl_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"neither", "niether"})
                           .then_whitespace()
                           .then_spaced_words({"fish", "nor"})
                           .then_whitespace()
                           .then_word_set_of({"foul", "bird"})),
                   &fish_nor_fowl_body, kFishNorFowlDescription);
}

// ComplainAsNoun

constexpr std::string_view kComplainDescription = "Corrects the use of `complain` as a noun.";

std::optional<Lint> complain_as_noun_body(const Match& m) {
  // Index 2 is the noun only when the match is exactly determiner, whitespace, word, so other
  // lengths are declined.
  if (m.size() != 3) return std::nullopt;
  const Chars word = m.text(2);
  // "complains" ends in s and becomes "complaints"; "complain" becomes "complaint".
  const bool plural = !word.empty() && ascii_lower(word.back()) == U's';
  return lint_of(m[2].span, LintKind::Grammar, kDefaultLintPriority, "The noun form is `complaint`.",
                 {case_copied(plural ? "complaints" : "complaint", word)});
}

std::shared_ptr<const ExprLinter> complain_as_noun_new(const RuleInputs&) {
  ExprList parts;
  parts.push_back(
      box(SequenceExpr().then(determiner_step()).then_whitespace().then_word_set_of({"complain", "complains"})));
  // Holds the match back when a noun follows, as in "the complain button". The three any-token
  // steps skip the determiner, the space and the word matched by the first part, so their number
  // must follow that part's length. AllOfExpr needs both parts to succeed.
  parts.push_back(box(SequenceExpr().then_unless_seq(
      SequenceExpr().then_any_token().then_any_token().then_any_token().then_whitespace().then_noun())));
  return body_rule(box(AllOfExpr(std::move(parts))), &complain_as_noun_body, kComplainDescription);
}

// DotInitialisms

constexpr std::string_view kDotInitialismsDescription =
    "Ensures common initialisms (like \"i.e.\") are properly dot-separated.";

struct Initialism {
  std::u32string_view key;
  std::string_view replacement;
};
// Read by both the pattern and the body, so a new entry takes effect in both at once.
constexpr Initialism kInitialisms[] = {{U"ie", "i.e."}, {U"eg", "e.g."}};

// The word exactly as a key (letter case counted) and the punctuation after it.
class InitialismExpr final : public Expr {
 public:
  MatchSpan run(size_t cursor, Tokens tokens, Chars source) const override {
    // The mark after the word is part of the match, so a word that is the last token is passed
    // over. This test also keeps `cursor + 1` in range below.
    if (cursor + 1 >= tokens.size() || !tokens[cursor].kind.is_word()) return std::nullopt;
    const Chars text = token_chars(tokens[cursor], source);
    const std::u32string_view word(text.data(), text.size());
    for (const Initialism& i : kInitialisms)
      if (word == i.key && tokens[cursor + 1].kind.is_punctuation()) return TokenSpan{cursor, cursor + 2};
    return std::nullopt;
  }
};

std::optional<Lint> dot_initialisms_body(const Match& m) {
  const Chars text = m.text(0);
  const std::u32string_view word(text.data(), text.size());
  for (const Initialism& i : kInitialisms) {
    if (word != i.key) continue;
    // The mark after the word is covered so that "eg." becomes "e.g."; any
    // other mark ("ie,") is the writer's own and stays after the dots.
    CharVec replacement = chars_of(i.replacement);
    if (m.size() == 2 && !m[1].kind.is_punctuation_kind(PunctuationKind::Period)) {
      const Chars mark = m.text(1);
      // The lint replaces both tokens, so leaving the mark out here would delete it: "ie," has to
      // become "i.e.,".
      replacement.insert(replacement.end(), mark.begin(), mark.end());
    }
    return lint_of(m.whole_span(), LintKind::Formatting, kSecondLintPriority,
                   "Initialisms should have dot-separated letters.",
                   {Suggestion::replace_with(std::move(replacement))});
  }
  return std::nullopt;
}

std::shared_ptr<const ExprLinter> dot_initialisms_new(const RuleInputs&) {
  return body_rule(box(InitialismExpr()), &dot_initialisms_body, kDotInitialismsDescription);
}

constexpr RuleExample kComplainAsNounExamples[] = {
    {RuleExample::Corrects, "a complain about noise", "a complaint about noise"},
};
constexpr RuleExample kDotInitialismsExamples[] = {
    {RuleExample::Corrects, "ie, it works", "i.e., it works"},
};
constexpr RuleExample kFarBeItExamples[] = {
    {RuleExample::Corrects, "far be it for me", "far be it from me"},
};
constexpr RuleExample kFishNorFowlExamples[] = {
    {RuleExample::Corrects, "He was neither fish nor foul.", "He was neither fish nor fowl."},
};
constexpr RuleExample kOffLimitsExamples[] = {
    {RuleExample::Corrects, "The door was off limit.", "The door was off limits."},
};
// The example uses "take" because `look_to_is_meant` lets "have a look to it" stand.
constexpr RuleExample kTakeALookToExamples[] = {
    {RuleExample::Corrects, "take a look to it", "take a look at it"},
};
constexpr RuleExample kViceVersaExamples[] = {
    {RuleExample::Corrects, "Vice-versa, it works.", "Vice versa, it works."},
};

// All seven are Chunk rules built as ExprLinters, so the first constructor slot is null
// throughout. Fields are positional: TakeALookTo has to spell out RuleState::On to reach the
// string after it.
constexpr RuleRow kRows[] = {
    {"ComplainAsNoun", RuleMap::Chunk, nullptr, &complain_as_noun_new, kComplainDescription, SettingGroup::Grammar,
     kComplainAsNounExamples},
    {"DotInitialisms", RuleMap::Chunk, nullptr, &dot_initialisms_new, kDotInitialismsDescription,
     SettingGroup::Punctuation, kDotInitialismsExamples},
    {"FarBeIt", RuleMap::Chunk, nullptr, &far_be_it_new, kFarBeItDescription, SettingGroup::WordChoice,
     kFarBeItExamples},
    {"FishNorFowl", RuleMap::Chunk, nullptr, &fish_nor_fowl_new, kFishNorFowlDescription, SettingGroup::WordChoice,
     kFishNorFowlExamples},
    {"OffLimits", RuleMap::Chunk, nullptr, &off_limits_new, kOffLimitsDescription, SettingGroup::WordChoice,
     kOffLimitsExamples},
    {"TakeALookTo", RuleMap::Chunk, nullptr, &take_a_look_to_new, kTakeALookToDescription, SettingGroup::Grammar,
     kTakeALookToExamples, RuleState::On, "Take a Look to"},
    {"ViceVersa", RuleMap::Chunk, nullptr, &vice_versa_new, kViceVersaDescription, SettingGroup::WordChoice,
     kViceVersaExamples},
};

}  // namespace

std::span<const RuleRow> fixed_phrase_forms_rows() { return kRows; }

}  // namespace parsel
