/*
 * Builds rules that repair fixed expressions, each from a pair of functions: a builder that
 * assembles a token pattern and a body that turns one match into a lint with its replacement. The
 * row table at the end ties a rule's name to its builder, description, setting group and examples,
 * and the accessor hands that table out. Bodies pick tokens by their position in the match, so a
 * pattern and its body have to change together. Some bodies replace the whole match, others a
 * single token, which leaves the text around it as written.
 */
#include "engine/linting/compounds/compound_words.h"

#include "engine/expr/sequence_expr.h"
#include "engine/expr/token_tests.h"
#include "engine/base/fatal_error.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/wendle/compiler.h"

namespace parsel {

namespace {

constexpr std::string_view kBareBones = "Corrects `bare-bone` to `bare-bones`.";
constexpr std::string_view kChockFull = "Flags common soundalikes of \"chock-full\" and makes sure they're hyphenated.";
constexpr std::string_view kCloseTightKnit = "Corrects `close-nit` and `tight-nit` to `close-knit` and `tight-knit`.";
constexpr std::string_view kWellEducated = "Replaces `good-educated` with the accepted compound `well-educated`.";
constexpr std::string_view kLeftRightHand =
    "Ensures `left hand` and `right hand` are hyphenated when used as adjectives before a noun, such "
    "as in `left-hand side` or `right-hand corner`.";
constexpr std::string_view kJohnsHopkins = "Recommends the proper spelling `Johns Hopkins`.";

// Anything but whitespace counts as a hyphen. That holds because both callers' patterns admit just
// those two between the words; a pattern with another separator would get a wrong message.
std::string_view separator_of(const Token& between) { return between.kind.is_whitespace() ? " " : "-"; }

// The lint covers the last token alone, so the writer's separator and first word stay: "Bare-Bone"
// has only "Bone" replaced, by "Bones" with its capital copied. The message repeats the separator
// found, giving "bare bones" for the open form.
std::optional<Lint> bare_bones_body(const Match& m) {
  const size_t last = m.size() - 1;
  return lint_of(
      m.tokens[last].span, LintKind::Usage, kDefaultLintPriority,
      "If this is the idiom meaning `minimal`, it should be plural `bare" + std::string(separator_of(m[1])) + "bones`",
      {case_copied("bones", m.text(last))});
}

std::shared_ptr<const ExprLinter> bare_bones_new(const RuleInputs&) {
  return body_rule(box(seq_of_word("bare").then_whitespace_or_hyphen().then_word("bone")), &bare_bones_body,
                   kBareBones);
}

// Unlike the bare-bones rule, this one replaces the whole match, since both the first word and the
// separator may be wrong. "chalk full" gets the extra clause about hyphenating; "chalk-full"
// already has its hyphen and gets the shorter message.
std::optional<Lint> chock_full_body(const Match& m) {
  const std::string suffix = m[1].kind.is_whitespace() ? ", and it should be hyphenated" : "";
  return lint_of(m.whole_span(), LintKind::WordChoice, 126, "The standard term is \"chock-full\"" + suffix + ".",
                 {case_copied("chock-full", m.text_between(0, m.size() - 1))});
}

std::shared_ptr<const ExprLinter> chock_full_new(const RuleInputs&) {
  // The compiler returns either an expression or something else, so the result is probed before
  // use. The pattern text is a constant, hence a failure is a programming error and stops the
  // program when the rule is built, not while text is being checked.
  auto compiled = wendle_expr_from_str("[chalk, choke, chocked, chucked, choked][( ), -]full");
  ExprBox* pattern = std::get_if<ExprBox>(&compiled);
  if (pattern == nullptr) fatal("The pattern of ChockFull does not compile.");
  // The expression is moved out of the compile result, which must not be used for matching after
  // this.
  return body_rule(std::move(*pattern), &chock_full_body, kChockFull);
}

// Only the third token is replaced, so "closely nit" becomes "closely knit" and the first word
// keeps its form. The size test guards the fixed indexes 1 and 2.
std::optional<Lint> close_tight_knit_body(const Match& m) {
  if (m.size() < 3) return std::nullopt;
  return lint_of(m[2].span, LintKind::Malapropism, kDefaultLintPriority,
                 "A `nit` is a louse egg. The correct idiom is `tight" + std::string(separator_of(m[1])) + "knit`.",
                 {case_copied("knit", m.text(2))});
}

std::shared_ptr<const ExprLinter> close_tight_knit_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"close", "closely", "tight", "tightly"})
                           .then_whitespace_or_hyphen()
                           .then_word("nit")),
                   &close_tight_knit_body, kCloseTightKnit);
}

// The number of tokens varies with the alternative that matched, so the end is taken from the
// match size: "good-educated" as one word is token 0 alone, while "good - educated" is five
// tokens, 0 to 4. Replacing the whole span also drops the spaces around the hyphen.
std::optional<Lint> well_educated_body(const Match& m) {
  return lint_of(m.whole_span(), LintKind::Miscellaneous, 35, "Prefer `well-educated` for this compound.",
                 {case_copied("well-educated", m.text_between(0, m.size() - 1))});
}

std::shared_ptr<const ExprLinter> well_educated_new(const RuleInputs&) {
  ExprList alternatives;
  // Two alternatives are needed because the hyphenated form can be a single word token or separate
  // tokens. The second demands a hyphen, so a plain "good educated" is left alone.
  alternatives.push_back(box(WordExpr("good-educated")));
  alternatives.push_back(box(
      seq_of_word("good").then_optional_whitespace().then_hyphen().then_optional_whitespace().then_word("educated")));
  return body_rule(box(SequenceExpr().then_first_of(std::move(alternatives))), &well_educated_body, kWellEducated);
}

std::optional<Lint> left_right_hand_body(const Match& m) {
  // "his right hand leads them", "her left hand held the cup": after an
  // owner's word the hand is owned, and a verb's form after it is the
  // clause's verb, not a noun the hand describes ("his right-hand man").
  const Tokens before = m.before();
  // The word before the match sits two tokens back, behind the whitespace. With fewer than two
  // tokens before, as at the start of a text, there is no owner and the exception below cannot
  // apply.
  const DictWordMetadata* owner = before.size() >= 2 && before.back().kind.is_whitespace()
                                      ? before[before.size() - 2].kind.word_metadata()
                                      : nullptr;
  // The pattern ends on the noun, so the last token is the word after "hand".
  const DictWordMetadata* next = m[m.size() - 1].kind.word_metadata();
  // Both halves must hold: a possessive determiner before, and a following word that can also be a
  // third person singular or a past form. In "his right hand leads them", "leads" passes as a noun
  // in the pattern but is stopped here by its verb form. Either flag is enough, hence intersects.
  if (owner && owner->determiner && flag_true(owner->determiner->is_possessive) && next && next->verb &&
      next->verb->verb_form &&
      intersects(*next->verb->verb_form, VerbFormFlags::THIRD_PERSON_SINGULAR | VerbFormFlags::PRETERITE))
    return std::nullopt;
  // Token 1 is the whitespace between the side and "hand"; swapping it for a hyphen turns "left
  // hand side" into "left-hand side" and leaves the second space alone.
  return lint_of(m[1].span, LintKind::Miscellaneous, kFirstLintPriority,
                 "Use a hyphen in `left-hand` or `right-hand` when modifying a noun.",
                 {Suggestion::replace_with_str("-")});
}

std::shared_ptr<const ExprLinter> left_right_hand_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"left", "right"})
                           .then_whitespace()
                           .then_word("hand")
                           .then_whitespace()
                           .then_noun()),
                   &left_right_hand_body, kLeftRightHand);
}

// A token without metadata, or whose metadata has no noun reading, is turned down before the
// proper-noun flag is read.
bool is_proper_noun_token(const Token& t) {
  const DictWordMetadata* m = meta_of(t);
  return m && m->noun && flag_true(m->noun->is_proper);
}

// Just the first name is replaced; the second word serves as context and is already spelled as
// wanted.
std::optional<Lint> johns_hopkins_body(const Match& m) {
  return lint_of(m[0].span, LintKind::WordChoice, kFirstLintPriority, "Use `Johns Hopkins` for this name.",
                 {case_copied("Johns", m.text(0))});
}

std::shared_ptr<const ExprLinter> johns_hopkins_new(const RuleInputs&) {
  // Both words must be known as proper nouns as well as read as the given text. The comparison
  // text is in small letters yet accepts "John Hopkins", as the example below shows.
  SequenceExpr pattern =
      SequenceExpr()
          .then_token_fn([](const Token& t, Chars s) { return is_proper_noun_token(t) && token_reads(t, s, "john"); })
          .then_whitespace()
          .then_token_fn(
              [](const Token& t, Chars s) { return is_proper_noun_token(t) && token_reads(t, s, "hopkins"); });
  return body_rule(box(std::move(pattern)), &johns_hopkins_body, kJohnsHopkins);
}

constexpr RuleExample kBareBonesExamples[] = {
    {RuleExample::Corrects, "a Bare-Bone setup", "a Bare-Bones setup"},
};
constexpr RuleExample kChockFullExamples[] = {
    {RuleExample::Corrects, "The jar was chalk full of sweets.", "The jar was chock-full of sweets."},
};
constexpr RuleExample kCloseTightKnitExamples[] = {
    {RuleExample::Corrects, "close nit", "close knit"},
};
constexpr RuleExample kWellEducatedExamples[] = {
    {RuleExample::Corrects, "good - educated", "well-educated"},
};
constexpr RuleExample kLeftRightHandExamples[] = {
    {RuleExample::Corrects, "left hand side", "left-hand side"},
};
constexpr RuleExample kJohnsHopkinsExamples[] = {
    {RuleExample::Corrects, "John Hopkins", "Johns Hopkins"},
};

// These rows fill the second of the two builder slots and leave the first null, in line with their
// Chunk mapping.
constexpr RuleRow kRows[] = {
    {"BareBones", RuleMap::Chunk, nullptr, &bare_bones_new, kBareBones, SettingGroup::WordChoice, kBareBonesExamples,
     RuleState::On, "BareBones"},
    {"ChockFull", RuleMap::Chunk, nullptr, &chock_full_new, kChockFull, SettingGroup::WordChoice, kChockFullExamples},
    {"CloseTightKnit", RuleMap::Chunk, nullptr, &close_tight_knit_new, kCloseTightKnit, SettingGroup::Spelling,
     kCloseTightKnitExamples},
    {"WellEducated", RuleMap::Chunk, nullptr, &well_educated_new, kWellEducated, SettingGroup::WordChoice,
     kWellEducatedExamples},
    {"LeftRightHand", RuleMap::Chunk, nullptr, &left_right_hand_new, kLeftRightHand, SettingGroup::WordChoice,
     kLeftRightHandExamples},
    {"JohnsHopkins", RuleMap::Chunk, nullptr, &johns_hopkins_new, kJohnsHopkins, SettingGroup::Capitalization,
     kJohnsHopkinsExamples},
};

}  // namespace

// The table has static storage, so the returned span stays valid for the whole run.
std::span<const RuleRow> compound_words_rows() { return kRows; }

}  // namespace parsel
