/*
 * Supplies a table of rules for single words slipped into a phrase, such as "there own" or "hand
 * full of". Each rule has a builder that makes a token pattern and a body that turns a match into
 * a Lint, or returns nullopt when the wording is correct after all. Bodies find their word by its
 * position in the pattern or by a scan, so pattern and body must change together. Where the
 * pattern can't tell right from wrong, the body also reads the text before the match. Two rules
 * are wired differently: Respond passes its body a token index, and ToteTout builds a plain
 * Linter.
 */
#include "engine/linting/phrases/phrase_word_slips.h"

#include <string>

#include "engine/expr/alternatives.h"
#include "engine/expr/combinators.h"
#include "engine/expr/metadata_steps.h"
#include "engine/expr/sequence_expr.h"
#include "engine/expr/steps.h"
#include "engine/expr/token_tests.h"
#include "engine/lexing/char_class.h"
#include "engine/linting/kit/composite_rules.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/linting/kit/rule_pieces.h"

namespace parsel {

namespace {

// Each of these descriptions goes both to the rule's builder and to its table row, so the two
// can't disagree.
constexpr std::string_view kThereOwn = "Corrects `there own`, `they're own`, and `theyre own` to `their own`.";
constexpr std::string_view kHandful = "Keeps the palm-sized quantity expressed by `handful` as one word.";
constexpr std::string_view kRespond =
    "Flags uses of the noun `response` where the verb `respond` is needed after an auxiliary.";
constexpr std::string_view kSomethingIs =
    "Flags forms like `somethings` before progressive verbs and suggests using `something's` or `something is`.";

constexpr std::string_view kCompoundSubjectI = "Promotes `I` in compound subjects headed by a possessive determiner.";
constexpr std::string_view kOfCourse =
    "Corrects common mistaken forms of `of course`, including `of curse`, `off course`, and `ofcourse`, while "
    "ignoring valid phrases like `kind of curse`.";
constexpr std::string_view kToteTout = "Flags places where `tote` and `tout` may be confused.";

bool is_nominal(const Token& t) { return is_noun(t) || is_pronoun(t); }

// --- ThereOwn --------------------------------------------------------------

// "the house there own" is rare; "the people there own" reads as a place.
bool noun_before(Tokens before) {
  // Needs a word and whitespace right before the match; at the start of the text, or after
  // punctuation, the answer is no.
  return before.size() >= 2 && before.back().kind.is_whitespace() && is_nominal(before[before.size() - 2]);
}

std::optional<Lint> there_own_body(const Match& m) {
  if (m.size() == 0) return std::nullopt;
  // Only "there" can be a correct word before "own", as in "the people there own land". The
  // contractions can't, so they are reported whatever comes before.
  if (word_reads(m[0], m.source, "there") && noun_before(m.before())) return std::nullopt;
  return lint_of(m[0].span, LintKind::WordChoice, kFirstLintPriority, "Did you mean the possessive `their`?",
                 {case_copied("their", m.text(0))});
}

std::shared_ptr<const ExprLinter> there_own_new(const RuleInputs&) {
  return body_rule(
      box(SequenceExpr().then_word_set_of({"there", "they're", "theyre"}).then_whitespace().then_word("own")),
      &there_own_body, kThereOwn);
}

// --- Handful ---------------------------------------------------------------

bool is_joint(const Token& t) { return t.kind.is_whitespace() || t.kind.is_punctuation_kind(PunctuationKind::Hyphen); }

// Replaces everything from "hand" through "full" and leaves the joint and "of" in place.
std::optional<Lint> handful_body(const Match& m) {
  if (m.size() < 2) return std::nullopt;
  // The last word before "of": the "full" of "hand full", "hand-full", "hand - full".
  for (size_t i = m.size() - 1; i-- > 0;) {
    if (is_joint(m[i])) continue;
    return lint_of(m.span_between(0, i), LintKind::BoundaryError, kFirstLintPriority,
                   "Write this quantity as the single word `handful`.", {case_copied("handful", m.text(0))});
  }
  return std::nullopt;
}

// At least one space or hyphen, in any mix, so the correct "handful" can't match.
SequenceExpr joints() { return SequenceExpr().then_repeat(RepeatExpr(whitespace_or_hyphen_step(), 1)); }

// "of" is required because it marks a quantity; "with one hand full" is left alone.
std::shared_ptr<const ExprLinter> handful_new(const RuleInputs&) {
  return body_rule(
      box(SequenceExpr().then_word("hand").then_steps_of(joints()).then_word("full").then_steps_of(joints()).then_word(
          "of")),
      &handful_body, kHandful);
}

// --- Respond ---------------------------------------------------------------

bool auxiliary_or_do(const Token& t, Chars source) {
  const DictWordMetadata* m = meta_of(t);
  if (!m || !m->verb) return false;
  if (flag_true(m->verb->is_auxiliary)) return true;
  static const WordList kDoForms({"do", "did", "does", "don't", "won't", "didn't", "doesn't"});
  return kDoForms.has_folded(token_chars(t, source));
}

// The index comes from the alternative that matched and points at "response".
std::optional<Lint> respond_body(const Match& m, size_t at) {
  return lint_of(m[at].span, LintKind::WordChoice, kSecondLintPriority, "Use the verb `respond` here.",
                 {Suggestion::replace_with_str("respond")});
}

// The number given with each shape is the token index of "response". "They will response" has it
// at 4; an adverb and its whitespace push it to 6. Adding a step to a shape means changing its
// number too.
std::shared_ptr<const ExprLinter> respond_new(const RuleInputs&) {
  PositionAlternatives list;
  alternatives_push_seq_b(list,
                          SequenceExpr()
                              .then(noun_or_pronoun_step())
                              .then_whitespace()
                              .then_token_fn(&auxiliary_or_do)
                              .then_whitespace()
                              .then_word("response"),
                          4);
  alternatives_push_seq_b(list,
                          SequenceExpr()
                              .then(noun_or_pronoun_step())
                              .then_whitespace()
                              .then_token_fn(&auxiliary_or_do)
                              .then_whitespace()
                              .then_adverb()
                              .then_whitespace()
                              .then_word("response"),
                          6);
  return positioned_rule(std::move(list), &respond_body, kRespond);
}

// --- SomethingIs -----------------------------------------------------------

std::optional<Lint> something_is_body(const Match& m) {
  if (m.size() == 0) return std::nullopt;
  const Chars word = m.text(0);
  // Without this, size() - 1 would wrap around on an empty word.
  if (word.empty()) return std::nullopt;
  const Chars stem(word.data(), word.size() - 1);
  return lint_of(
      m[0].span, LintKind::WordChoice, kFirstLintPriority,
      "Prefer the contraction or full `is` rather than pluralizing this pronoun.",
      {case_copied(joined({stem, Chars(U"'s", 2)}), word), case_copied(joined({stem, Chars(U" is", 3)}), word)});
}

// The progressive verb is what shows that "is" was meant, as in "somethings happening". An adverb
// with its whitespace may stand between the two.
std::shared_ptr<const ExprLinter> something_is_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"somethings", "anythings", "everythings", "nothings"})
                           .then_whitespace()
                           .then_optional(SequenceExpr().then_repeat(RepeatExpr(adverb_step(), 1)).then_whitespace())
                           .then_progressive_verb()),
                   &something_is_body, kSomethingIs);
}

// --- CompoundSubjectI ------------------------------------------------------

std::optional<Lint> compound_subject_i_body(const Match& m) {
  // Searched for, not read at a fixed index, because the optional quote mark and punctuation at
  // the front of the pattern shift the later tokens.
  size_t me = 0;
  while (me < m.size() && !word_reads(m[me], m.source, "me")) ++me;
  if (me == m.size()) return std::nullopt;
  return lint_of(m[me].span, LintKind::Grammar, kFirstLintPriority,
                 "Use `I` when this pronoun is part of a compound subject.", {Suggestion::replace_with_str("I")});
}

// A verb has to follow "me", since that makes the pair a subject. "with my wife and me." has no
// verb there and stays as it is.
std::shared_ptr<const ExprLinter> compound_subject_i_new(const RuleInputs&) {
  SequenceExpr pattern =
      SequenceExpr()
          .then(first_word_like_step())
          .then_optional(SequenceExpr().then(punctuation_kind_step(PunctuationKind::Quote)).then_optional_whitespace())
          .then_optional(SequenceExpr().then(any_punctuation_step()).then_optional_whitespace())
          .then_word_set_of({"my", "your", "her", "his", "their", "our"})
          .then_whitespace()
          .then(noun_or_pronoun_step())
          .then_whitespace()
          .then_word("and")
          .then_whitespace()
          .then_word("me")
          .then_whitespace()
          .then(verb_step());
  return body_rule(box(std::move(pattern)), &compound_subject_i_body, kCompoundSubjectI);
}

// --- OfCourse --------------------------------------------------------------

// The index just past the last non-whitespace character before `start`,
// or 0 when only whitespace precedes.
size_t end_before_whitespace(Chars source, size_t start) {
  while (start > 0 && is_white_space(source[start - 1])) --start;
  return start;
}

// Decides from the text before the match whether the phrase could be meant literally. The word
// before matters for "of curse" and "of corse", the character before for "off course".
bool of_course_applies(const Match& m) {
  const Chars text = m.whole_text();
  const std::string utf8 = chars_to_utf8(text);
  const size_t start = m[0].span.start;
  std::string lowered = utf8;
  for (char& c : lowered) c = ascii_lower(c);
  if (lowered == "of curse" || lowered == "of corse") {
    // In "kind of curse" the match starts at 5, end becomes 4 and word_start 0, so the word is
    // "kind" and the phrase is left alone. Only whitespace bounds the word, so punctuation stays
    // attached to it.
    const size_t end = end_before_whitespace(m.source, start);
    if (end == 0) return true;
    size_t word_start = end;
    while (word_start > 0 && !is_white_space(m.source[word_start - 1])) --word_start;
    std::string before;
    for (size_t i = word_start; i < end; ++i) append_utf8(before, ascii_lower(m.source[i]));
    return before != "kind" && before != "sort";
  }
  if (lowered == "off course") {
    const size_t end = end_before_whitespace(m.source, start);
    if (end == 0) return true;
    // "went off course" has a letter before the whitespace and is the real idiom, so it isn't
    // flagged. "Yes, off course" has a comma there and is. A digit counts like a letter. The read
    // is in range because end is above 0 here.
    const char32_t c = m.source[end - 1];
    const bool wordish =
        is_ascii_letter(c) || is_ascii_digit(c) || (c > 0xA9 && is_alphabetic(c)) || (c > 0xB1 && is_numeric(c));
    return !wordish;
  }
  // Spellings not singled out above, such as "ofcourse", have no correct reading to protect.
  return true;
}

std::optional<Lint> of_course_body(const Match& m) {
  if (!of_course_applies(m)) return std::nullopt;
  return lint_of(m.whole_span(), LintKind::WordChoice, kFirstLintPriority, "Did you mean `of course`?",
                 {case_copied("of course", m.whole_text())});
}

// The alternatives begin with different words ("of", "off", "o", "ofcourse"), so no two of them
// fit at one place and their nesting doesn't affect the result.
std::shared_ptr<const ExprLinter> of_course_new(const RuleInputs&) {
  ExprList ab;
  ab.push_back(box(seq_of_word("of").then_whitespace().then_word_set_of({"curse", "corse"})));
  ab.push_back(box(seq_of_word("off").then_whitespace().then_word_set_of({"course", "coarse"})));
  ExprList abc;
  abc.push_back(box(LongestOfExpr(std::move(ab))));
  abc.push_back(box(seq_of_word("o").then_whitespace().then_word("course")));
  ExprList abcd;
  abcd.push_back(box(LongestOfExpr(std::move(abc))));
  abcd.push_back(box(WordSet{"ofcourse"}));
  return body_rule(box(LongestOfExpr(std::move(abcd))), &of_course_body, kOfCourse);
}

// --- ToteTout --------------------------------------------------------------

std::optional<Lint> tote_tout_body(const Match& m) {
  static const WordList kForms{"tote", "toted", "totes", "toting", "tout", "touted", "touting", "touts"};
  for (size_t i = 0; i < m.size(); ++i) {
    if (!m[i].kind.is_word() || !kForms.has_folded(m.text(i))) continue;
    const Chars text = m.text(i);
    if (text.size() <= 2) return std::nullopt;
    const char32_t third = text[2];
    const char32_t last = text[text.size() - 1];
    std::string_view replacement;
    // The third letter tells the verbs apart, t in "tote" and u in "tout", and the last letter
    // tells the form. "toted" has t and d and becomes "touted"; "touts" has u and s and becomes
    // "totes".
    if (third == U't') {
      if (last == U'd')
        replacement = "touted";
      else if (last == U'e')
        replacement = "tout";
      else if (last == U'g')
        replacement = "touting";
      else if (last == U's')
        replacement = "touts";
    } else if (third == U'u') {
      if (last == U'd')
        replacement = "toted";
      else if (last == U'g')
        replacement = "toting";
      else if (last == U's')
        replacement = "totes";
      else if (last == U't')
        replacement = "tote";
    }
    // Stays empty when the letters fit none of the cases, and then there is nothing to suggest.
    if (replacement.empty()) return std::nullopt;
    return lint_of(m[i].span, LintKind::WordChoice, kDefaultLintPriority,
                   "Are you confusing `tote` (carry, bag) with `tout` (promote, promoter)?",
                   {case_copied(replacement, text)});
  }
  return std::nullopt;
}

// Each shape pairs a form with a context that calls for the other verb: "highly toted" and "tote
// as" want "tout", "plastic tout" and "tout bag" want "tote". A form without such a neighbour
// isn't flagged.
std::unique_ptr<Linter> tote_tout_new(const RuleInputs&) {
  const WordSet tote{"tote", "toted", "totes", "toting"};
  const WordSet tout{"tout", "touted", "touting", "touts"};
  ExprList forms;
  forms.push_back(box(SequenceExpr()
                          .then_word_set_of({"ads", "highly", "much", "often", "ticket", "widely"})
                          .then_whitespace_or_hyphen()
                          .then_word_set(tote)));
  forms.push_back(box(SequenceExpr()
                          .then_word_set_of({"canvas", "gun", "pistol", "plastic"})
                          .then_whitespace_or_hyphen()
                          .then_word_set(tout)));
  forms.push_back(box(SequenceExpr().then_word_set(tote).then_whitespace().then_word("as")));
  forms.push_back(box(SequenceExpr().then_word_set(tout).then_whitespace().then_word_set_of({"bag", "bags", "boxes"})));
  return body_unit_rule(box(FirstOfExpr(std::move(forms))), &tote_tout_body, kToteTout, RuleUnit::Chunk);
}

constexpr RuleExample kThereOwnExamples[] = {
    {RuleExample::Corrects, "they're own house", "their own house"},
};
constexpr RuleExample kHandfulExamples[] = {
    {RuleExample::Corrects, "She held a hand full of coins.", "She held a handful of coins."},
};
constexpr RuleExample kRespondExamples[] = {
    {RuleExample::Corrects, "They will response soon.", "They will respond soon."},
};
constexpr RuleExample kSomethingIsExamples[] = {
    {RuleExample::Corrects, "Somethings happening here.", "Something's happening here."},
};

constexpr RuleExample kCompoundSubjectIExamples[] = {
    {RuleExample::Corrects, "My wife and me went home.", "My wife and I went home."},
};
constexpr RuleExample kOfCourseExamples[] = {
    {RuleExample::Corrects, "Ofcourse it works.", "Of course it works."},
};
constexpr RuleExample kToteToutExamples[] = {
    {RuleExample::Corrects, "It is a highly toted product.", "It is a highly touted product."},
};

// ToteTout's builder returns a unique Linter, so its row is Plain and uses the third field; the
// others return a shared ExprLinter and use the fourth.
constexpr RuleRow kRows[] = {
    {"ThereOwn", RuleMap::Chunk, nullptr, &there_own_new, kThereOwn, SettingGroup::Pronouns, kThereOwnExamples},
    {"Handful", RuleMap::Chunk, nullptr, &handful_new, kHandful, SettingGroup::WordChoice, kHandfulExamples},
    {"Respond", RuleMap::Chunk, nullptr, &respond_new, kRespond, SettingGroup::WordChoice, kRespondExamples},
    {"SomethingIs", RuleMap::Chunk, nullptr, &something_is_new, kSomethingIs, SettingGroup::WordChoice,
     kSomethingIsExamples},
    {"CompoundSubjectI", RuleMap::Chunk, nullptr, &compound_subject_i_new, kCompoundSubjectI, SettingGroup::Compounds,
     kCompoundSubjectIExamples},
    {"OfCourse", RuleMap::Chunk, nullptr, &of_course_new, kOfCourse, SettingGroup::WordChoice, kOfCourseExamples},
    {"ToteTout", RuleMap::Plain, &tote_tout_new, nullptr, kToteTout, SettingGroup::WordChoice, kToteToutExamples,
     RuleState::On, "Tote/Tout"},
};

}  // namespace

// The span points into a table with static storage, so callers may keep it.
std::span<const RuleRow> phrase_word_slips_rows() { return kRows; }

}  // namespace parsel
