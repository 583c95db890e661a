/*
 * Builds six lint rules that judge a word by its neighbours and, in several cases, by its
 * dictionary data. Most pair a token pattern with a body that turns a match into a Lint; the body
 * relies on token positions, with whitespace counted, so the two must change together. Four of
 * them use look_back_rule, which takes a cheap anchor word, the full pattern and the number of
 * tokens that may precede the anchor. The criteria rule is a Linter of its own, joining a pattern
 * with a backward walk through each chunk. A table at the end hands the rules to callers.
 */
#include "engine/linting/confusions/word_class_idioms.h"

#include <cmath>
#include <limits>
#include <string>

#include "common/case_mapping.h"
#include "engine/base/char_string.h"
#include "engine/document/document.h"
#include "engine/expr/alternatives.h"
#include "engine/expr/combinators.h"
#include "engine/expr/metadata_steps.h"
#include "engine/expr/sequence_expr.h"
#include "engine/expr/steps.h"
#include "engine/expr/token_tests.h"
#include "engine/expr/word_matchers.h"
#include "engine/linting/kit/composite_rules.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/linting/kit/rule_units.h"
#include "engine/linting/kit/quantity_patterns.h"
#include "engine/linting/kit/rule_pieces.h"
#include "engine/linting/kit/rule_units.h"
#include "common/utf8.h"
#include "common/utf8.h"
#include "engine/text/word_id.h"

namespace parsel {

namespace {

// AfterLater

constexpr std::string_view kAfterLaterDescription = "Checks for the word `later` following `after [a period of time]`.";

// Offers two fixes, since either `after` or `later` can go. "after two weeks later" has tokens 0
// to 6: tokens 2 to 6 give "two weeks later", tokens 0 to 4 give "after two weeks". Both ends of
// text_between are included. The shortest usable match, with a one-token period, has five tokens.
std::optional<Lint> after_later_body(const Match& m) {
  const size_t n = m.size();
  if (n < 5) return std::nullopt;
  const Chars whole = m.whole_text();
  return lint_of(m.whole_span(), LintKind::Redundancy, kDefaultLintPriority,
                 "Don't use `later` following `after [a period of time]`",
                 {case_copied(m.text_between(2, n - 1), whole), case_copied(m.text_between(0, n - 3), whole)});
}

// The optional qualifier belongs to the match, so both suggestions keep it: "after about two weeks
// later" becomes "about two weeks later" or "after about two weeks".
std::shared_ptr<const ExprLinter> after_later_new(const RuleInputs&) {
  return body_rule(
      box(SequenceExpr()
              .then_word("after")
              .then_whitespace()
              .then_optional(
                  SequenceExpr()
                      .then_word_set(WordSet{"about", "almost", "approximately", "around", "circa", "exactly", "just",
                                             "maybe", "nearly", "only", "perhaps", "precisely", "probably", "roughly"})
                      .then_whitespace())
              .then_expr(TimePeriodExpr())
              .then_whitespace()
              .then_word("later")),
      &after_later_body, kAfterLaterDescription);
}

// Bought

constexpr std::string_view kBoughtDescription =
    "Replaces the incorrect past-tense spelling `bough` with `bought` after subject pronouns.";

// A subject pronoun, or its contraction with "'d" or "'ve" (I'd, they've).
bool subject_or_contraction(const Token& token, Chars source) {
  const DictWordMetadata* data = meta(token);
  // A token without dictionary data can't be classed as a pronoun or a contraction, so it is
  // refused here.
  if (!data) return false;
  if (data->pronoun && flag_true(data->pronoun->is_subject)) return true;
  if (!intersects(data->orth_info, OrthographyFlags::APOSTROPHE)) return false;
  std::string lower;
  for (char32_t c : token_chars(token, source)) append_utf8(lower, ascii_lower(c));
  const size_t at = lower.find('\'');
  if (at == std::string::npos) return false;
  const std::string_view head = std::string_view(lower).substr(0, at), tail = std::string_view(lower).substr(at + 1);
  static constexpr std::string_view kSubjects[] = {"i", "we", "he", "it", "you", "she", "they"};
  return (tail == "d" || tail == "ve") &&
         std::find(std::begin(kSubjects), std::end(kSubjects), head) != std::end(kSubjects);
}

// The optional words in the pattern shift the position of `bough`, but it is the closing token, so
// it is addressed from the end.
std::optional<Lint> bought_body(const Match& m) {
  const size_t last = m.size() - 1;
  return lint_of(m[last].span, LintKind::WordChoice, kFirstLintPriority, "Prefer the past-tense form `bought` here.",
                 {case_copied("bought", m.text(last))});
}

std::shared_ptr<const ExprLinter> bought_new(const RuleInputs&) {
  SequenceExpr full = SequenceExpr()
                          .then_token_fn(&subject_or_contraction)
                          .then_whitespace()
                          .then_optional(SequenceExpr().then_adverb().then_whitespace())
                          .then_optional(SequenceExpr().then(auxiliary_verb_step()).then_whitespace())
                          .then_optional(SequenceExpr().then_adverb().then_whitespace())
                          .then_word("bough");
  return look_back_rule(box(SequenceExpr().then_word("bough")), box(std::move(full)), 8, &bought_body,
                        kBoughtDescription);
}

// CallThem

constexpr std::string_view kCallThemDescription = "Addresses the non-idiomatic phrases `call them as`.";

std::shared_ptr<const RangeAlternatives> call_them_alternatives() {
  // Built once, on first use, then shared. The rule matches with this list and the body queries it
  // again for the range to delete, so both work from the same alternatives.
  static const std::shared_ptr<const RangeAlternatives> list = [] {
    const auto not_if_it = [] {
      // "as if", "as it was", and the comparisons "as soon as", "as well as"
      return SequenceExpr().then_unless_seq(SequenceExpr().then_whitespace().then_word_set(
          WordSet{"if", "it", "though", "soon", "well", "much", "long", "far", "often"}));
    };
    auto made = std::make_shared<RangeAlternatives>();
    // For "call them as heroes" the tokens are call 0, space 1, them 2, space 3, as 4. The
    // half-open range 3 to 5 removes " as" with its leading space and leaves "call them heroes".
    made->push(SequenceExpr()
                   .then_derived_from(word_id_of_str("call"))
                   .then_whitespace()
                   .then(pronoun_step())
                   .then_whitespace()
                   .then_word("as")
                   .then_steps_of(not_if_it()),
               TokenRange{3, 5});
    // Here `as` comes before the pronoun: call 0, space 1, as 2, space 3, them 4. Range 1 to 3
    // removes " as" and leaves "call them".
    made->push(SequenceExpr()
                   .then_derived_from(word_id_of_str("call"))
                   .then_whitespace()
                   .then_word("as")
                   .then_whitespace()
                   .then(pronoun_step())
                   .then_steps_of(not_if_it()),
               TokenRange{1, 3});
    return std::shared_ptr<const RangeAlternatives>(std::move(made));
  }();
  return list;
}

// Asks the shared list which alternative fits the matched tokens and takes that one's range. A
// missing, empty or out-of-bounds range gives no lint. The range end is exclusive while
// span_between includes its last token, hence the minus one.
std::optional<Lint> call_them_body(const Match& m) {
  const TokenRange* range = call_them_alternatives()->payload_for(m.tokens, m.source);
  if (!range || range->end <= range->start || range->end > m.size()) return std::nullopt;
  return lint_of(m.span_between(range->start, range->end - 1), LintKind::Redundancy, kDefaultLintPriority,
                 "`as` is redundant in this context.", {Suggestion::remove()});
}

// The limit of 4 covers the longer lead, where verb, space, pronoun and space stand before `as`;
// the other order needs only 2.
std::shared_ptr<const ExprLinter> call_them_new(const RuleInputs&) {
  return look_back_rule(box(SequenceExpr().then_word("as")),
                        box(SharedExpr<RangeAlternatives>(call_them_alternatives())), 4, &call_them_body,
                        kCallThemDescription);
}

// Cant

constexpr std::string_view kCantDescription = "Suggests correcting `cant` to `can't`.";

// Accepts a word only if the dictionary gives it a verb reading, no noun reading and a base-like
// form. Words that double as nouns are left out because `cant` could be modifying them.
bool base_verb_not_noun(const Token& token) {
  const DictWordMetadata* data = meta(token);
  return data && data->verb && !data->noun && verb_form_is_lemma_like(*data);
}

// Looks for `cant` by its text, since it comes last in one alternative and first in the other two.
// Two occurrences in a match make the target ambiguous, so nothing is reported.
std::optional<Lint> cant_body(const Match& m) {
  const Token* cant = nullptr;
  for (const Token& token : m.tokens) {
    if (!token.kind.is_word() || !chars_eq_str(token_chars(token, m.source), "cant")) continue;
    if (cant) return std::nullopt;
    cant = &token;
  }
  if (!cant) return std::nullopt;
  // "Such is the common cant.": after a determiner and an adjective,
  // "cant" is the noun the phrase heads, hollow talk, not "can't".
  if (cant != &m.tokens[0]) {
    const DictWordMetadata* modifier = meta(m.tokens[0]);
    // The match starts at the modifier, so a determiner can only be found in the text before it.
    // In "the common cant" the last token there is the space and the one before that is "the"; at
    // least two tokens are needed to look.
    const Tokens before = m.before();
    const DictWordMetadata* det =
        before.size() >= 2 && before.back().kind.is_whitespace() ? meta(before[before.size() - 2]) : nullptr;
    if (modifier && modifier->adjective && det && det->determiner) return std::nullopt;
  }
  return lint_of(cant->span, LintKind::Enhancement, kDefaultLintPriority,
                 "`Cant` is secret language or jargon. If that's not what you mean you should use `can't` here.",
                 {case_copied("can't", token_chars(*cant, m.source))});
}

// Evidence on one side is enough: a nominal before `cant`, or a personal pronoun or a pure base
// verb after it. The word `or` is barred from the nominal slot. The look-back limit of 2 is that
// nominal and its space.
std::shared_ptr<const ExprLinter> cant_new(const RuleInputs&) {
  ExprList alternatives;
  alternatives.push_back(box(SequenceExpr().then_nominal_except(WordList{"or"}).then_whitespace().then_word("cant")));
  alternatives.push_back(box(SequenceExpr().then_word("cant").then_whitespace().then(personal_pronoun_step())));
  alternatives.push_back(
      box(SequenceExpr().then_word("cant").then_whitespace().then_token_matching_any({&base_verb_not_noun})));
  return look_back_rule(box(SequenceExpr().then_word("cant")), std::make_unique<LongestOfExpr>(std::move(alternatives)),
                        2, &cant_body, kCantDescription);
}

// CriteriaPhenomena

constexpr std::string_view kCriteriaPhenomenaDescription =
    "The words \u201Ccriteria\u201D and \u201Cphenomena\u201D are the plurals of \u201Ccriterion\u201D and "
    "\u201Cphenomenon\u201D, respectively. They are often incorrectly used with the wrong number.";

// Handles the singular modifier with a plural noun: in "this criteria" token 0 is the modifier,
// token 1 the space and token 2 the noun. Only the noun is replaced, so the modifier stays as
// written.
std::optional<Lint> singular_criteria_phenomena_body(const Match& m) {
  if (m.size() < 3) return std::nullopt;
  const Chars noun = m.text(2);
  std::string_view singular;
  if (chars_eq_str(noun, "criteria"))
    singular = "criterion";
  else if (chars_eq_str(noun, "phenomena"))
    singular = "phenomenon";
  else
    return std::nullopt;
  return lint_of(m[2].span, LintKind::Repetition, kSecondLintPriority, "You used a plural noun as singular.",
                 {Suggestion::replace_with_str(singular)});
}

// Undecided lets the backward walk continue past a token; Stop ends it without a verdict.
enum class Count : uint8_t { Singular, Plural, Undecided, Stop };

// Classifies one token met while walking back from the noun. The tests run in a fixed order, and
// the first class that applies settles the answer: a quantifier outside the two lists, for
// example, returns Undecided without reaching the demonstrative test.
Count modifier_number(const Token& token, Chars source) {
  if (token.kind.is_whitespace()) return Count::Undecided;
  if (const parsel::Number* number = token.kind.number()) {
    // A number with a suffix, as in "3rd", gives a rank and not an amount, so it ends the search.
    if (number->suffix) return Count::Stop;
    // Only 1 counts as singular, within a tiny tolerance for the floating-point value; 3, 0 and
    // 1.5 all count as plural.
    return std::fabs(number->value - 1.0) <= std::numeric_limits<double>::epsilon() ? Count::Singular : Count::Plural;
  }
  if (token.kind.is_punctuation()) {
    using K = PunctuationKind;
    // Hyphens and brackets may sit between a modifier and its noun, as in "3 (important)
    // criterion", so the walk passes over them. Other punctuation, such as a comma, ends it.
    for (K k : {K::Hyphen, K::OpenSquare, K::CloseSquare, K::OpenRound, K::CloseRound, K::OpenCurly, K::CloseCurly})
      if (token.kind.is_punctuation_kind(k)) return Count::Undecided;
    return Count::Stop;
  }
  if (!token.kind.is_word()) return Count::Stop;
  const Chars text = token_chars(token, source);
  const auto is = [&](std::initializer_list<std::string_view> words) {
    for (std::string_view w : words)
      if (chars_eq_str(text, w)) return true;
    return false;
  };
  const DictWordMetadata* data = meta(token);
  if (data && data->pos_tag == UPOS::NUM) return is({"one"}) ? Count::Singular : Count::Plural;
  if (data && data->determiner && flag_true(data->determiner->is_quantifier)) {
    if (is({"each", "every"})) return Count::Singular;
    if (is({"few", "fewer", "both", "many", "several", "multiple"})) return Count::Plural;
    return Count::Undecided;
  }
  if (data && data->determiner && flag_true(data->determiner->is_demonstrative)) {
    if (is({"this", "that"})) return Count::Singular;
    if (is({"these", "those"})) return Count::Plural;
    return Count::Undecided;
  }
  return is({"a", "an"}) ? Count::Singular : Count::Undecided;
}

// "criterion" or "phenomenon" after a plural modifier, found by walking back
// from the noun within its chunk past at most four words that decide nothing.
std::vector<Lint> plural_criterion_phenomenon_lints(const Document& document) {
  std::vector<Lint> lints;
  const Chars source = document.chars();
  for (Tokens chunk : document.chunks()) {
    for (size_t i = 0; i < chunk.size(); ++i) {
      const Token& noun = chunk[i];
      if (!noun.kind.is_word()) continue;
      const Chars text = token_chars(noun, source);
      const bool criterion = chars_eq_str(text, "criterion");
      if (!criterion && !chars_eq_str(text, "phenomenon")) continue;
      size_t undecided_words = 0;
      // Starting from Stop means that running out of tokens, or out of allowed words, reports
      // nothing.
      Count found = Count::Stop;
      // The test happens before the decrement, so j runs from i - 1 down to 0 without wrapping,
      // and a noun at the start of a chunk skips the loop.
      for (size_t j = i; j-- > 0;) {
        const Count n = modifier_number(chunk[j], source);
        if (n != Count::Undecided) {
          found = n;
          break;
        }
        // Only words use up the allowance; spaces, hyphens and brackets are free. The fifth
        // undecided word breaks off with the result still at Stop. In "3 very important criterion"
        // two words are passed before 3 gives Plural, and the noun becomes `criteria`.
        if (chunk[j].kind.is_word() && ++undecided_words == 5) break;
      }
      if (found == Count::Plural)
        lints.push_back(lint_of(noun.span, LintKind::Repetition, kSecondLintPriority,
                                "Use the plural form after a plural modifier.",
                                {Suggestion::replace_with_str(criterion ? "criteria" : "phenomena")}));
    }
  }
  return lints;
}

// Joins two searches for opposite mistakes: a pattern rule for a singular modifier with a plural
// noun, and the backward walk for a plural modifier with a singular noun. The second needs a walk
// because the number of words in between varies.
class CriteriaPhenomena final : public Linter {
 public:
  CriteriaPhenomena()
      : singular_(body_rule(box(SequenceExpr()
                                    .then_word_set(WordSet{"this", "that", "a", "one"})
                                    .then_whitespace()
                                    .then_word_set(WordSet{"criteria", "phenomena"})),
                            &singular_criteria_phenomena_body, kCriteriaPhenomenaDescription)),
        starts_(rule_starts_of(singular_->expr())) {}
  // Appends the results of the walk to those of the pattern before removing overlaps, so that step
  // sees both sets together.
  std::vector<Lint> lint(const Document& document) override {
    std::vector<Lint> lints = unit_lints_at_start_words(*singular_, starts_, RuleUnit::Chunk, document);
    std::vector<Lint> more = plural_criterion_phenomenon_lints(document);
    lints.insert(lints.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    remove_overlapping_lints(lints);
    return lints;
  }
  std::string_view description() const override { return kCriteriaPhenomenaDescription; }
  // Both searches stay within a chunk.
  bool paragraph_local() const override { return true; }

 private:
  // Must stay declared ahead of the start words: members are initialised in declaration order, and
  // those are computed from this rule's expression.
  std::shared_ptr<const ExprLinter> singular_;
  RuleStarts starts_;
};

std::unique_ptr<Linter> criteria_phenomena_new(const RuleInputs&) { return std::make_unique<CriteriaPhenomena>(); }

// FleshOutVsFullFledged

constexpr std::string_view kFleshOutDescription = "Corrects mixing up `flesh out` and `full fledged`.";

WordSet flesh_words() {
  return WordSet{"fledge",  "fledged",  "fledges", "fledging", "flesh",   "fleshed",
                 "fleshes", "fleshing", "pledge",  "pledged",  "pledges", "pledging"};
}

// Sorts the phrase by four facts, namely whether full or fully leads, which verb family and form
// it has, and whether `out` follows, then maps the mix to one of three fixes. Correct idioms such
// as "fully fledged", "fleshed out" and "fully fleshed out" reach no branch and pass. The early
// size test keeps n - 1 from wrapping.
std::optional<Lint> flesh_out_body(const Match& m) {
  size_t n = m.size();
  if (n == 0) return std::nullopt;
  const bool full = chars_eq_str(m.text(0), "full") || chars_eq_str(m.text(0), "fully");
  bool out = chars_eq_str(m.text(n - 1), "out");
  // When a hyphen follows, `out` begins another compound, as in "fledged out-of-date". It is then
  // dropped together with the separator before it, so n falls by 2. A lone verb left over is
  // rejected below.
  if (out && m.context && !m.after().empty() && m.after()[0].kind.is_punctuation_kind(PunctuationKind::Hyphen)) {
    out = false;
    n = n >= 2 ? n - 2 : 0;
  }
  const size_t verb = full ? 2 : 0;
  if (n <= 1 || verb >= n) return std::nullopt;
  const Chars v = m.text(verb);
  // The order of these values matters: the form is used as an index into the list of flesh forms
  // further down.
  enum class Form : uint8_t { Base, Third, Progressive, Past } form = Form::Base;
  // The last letter is enough to tell the listed words apart: "pledges" ends in s, "fledging" in
  // g, "fleshed" in d, while "fledge" and "flesh" fall to the base form.
  switch (v.empty() ? U' ' : v.back()) {
    case U's': form = Form::Third; break;
    case U'g': form = Form::Progressive; break;
    case U'd': form = Form::Past; break;
    default: break;
  }
  enum class Family : uint8_t { Fledge, Flesh, Pledge } family = Family::Pledge;
  if (text_starts_with_folded(v, "fledg"))
    family = Family::Fledge;
  else if (text_starts_with_folded(v, "flesh"))
    family = Family::Flesh;
  // Separators sit at the odd positions, between the words. They must all be hyphens or all be
  // whitespace, so the mixed "full-fledged out" gives no lint.
  bool hyphens = true, spaces = true;
  for (size_t i = 1; i < n; i += 2) {
    hyphens = hyphens && m[i].kind.is_punctuation_kind(PunctuationKind::Hyphen);
    spaces = spaces && m[i].kind.is_whitespace();
  }
  if (!hyphens && !spaces) return std::nullopt;
  const std::string_view separator = hyphens ? "-" : " ";
  const bool base_or_past = form == Form::Base || form == Form::Past;
  char lint = 0;
  if (full && family == Family::Fledge && form == Form::Base && !out)
    lint = 'C';
  else if (full && family == Family::Fledge && form == Form::Past && out)
    lint = 'B';
  else if (full && family == Family::Flesh && form == Form::Past && !out)
    lint = 'B';
  else if (full && family == Family::Pledge && base_or_past && !out)
    lint = 'C';
  else if (full && family == Family::Pledge && form == Form::Past && out)
    lint = 'B';
  else if (!full && family != Family::Flesh && out)
    lint = 'A';
  switch (lint) {
    case 'A': {
      static constexpr std::string_view kFlesh[] = {"flesh", "fleshes", "fleshing", "fleshed"};
      // Only the verb is replaced, in the same form: "pledges out" becomes "fleshes out", with the
      // separator and `out` untouched.
      return lint_of(m[verb].span, LintKind::Usage, kDefaultLintPriority, "This idiom uses the word `flesh`.",
                     {case_copied(kFlesh[size_t(form)], v)});
    }
    case 'B':
      // The intent is unclear, so both idioms are offered and the leading word is kept. For
      // "fully-fleshed" the choices are "fledged" and "fleshed-out", the latter reusing the
      // separator already in the phrase.
      return lint_of(m.span_between(verb, n - 1), LintKind::Usage, kDefaultLintPriority,
                     "Perhaps you're confusing `fully fledged` and `fleshed out`?",
                     {case_copied("fledged", v), case_copied("fleshed" + std::string(separator) + "out", v)});
    case 'C': {
      // Tokens 0 and 1 are the leading word and its separator, so "full-fledge" keeps its hyphen
      // and becomes "full-fledged".
      const Chars head = m.text_between(0, 1);
      CharVec replacement(head.begin(), head.end());
      for (char c : std::string_view("fledged")) replacement.push_back(char32_t(c));
      return lint_of(m.span_between(0, n - 1), LintKind::Usage, kDefaultLintPriority,
                     "This idiom uses the word `fledged`.",
                     {case_copied(Chars(replacement.data(), replacement.size()), head)});
    }
    default: return std::nullopt;
  }
}

// Both outer parts are optional, so a plain "pledge" matches as well and it is left to the body to
// discard it. The limit of 2 covers the leading word and its separator before the anchor.
std::shared_ptr<const ExprLinter> flesh_out_new(const RuleInputs&) {
  SequenceExpr full =
      SequenceExpr()
          .then_optional(SequenceExpr().then_word_set(WordSet{"full", "fully"}).then_whitespace_or_hyphen())
          .then_word_set(flesh_words())
          .then_optional(SequenceExpr().then_whitespace_or_hyphen().then_word("out"));
  return look_back_rule(box(flesh_words()), box(std::move(full)), 2, &flesh_out_body, kFleshOutDescription);
}

constexpr RuleExample kAfterLaterExamples[] = {
    {RuleExample::Corrects, "After two weeks later we met.", "Two weeks later we met."},
};
constexpr RuleExample kBoughtExamples[] = {
    {RuleExample::Corrects, "I bough a new car.", "I bought a new car."},
};
constexpr RuleExample kCallThemExamples[] = {
    {RuleExample::Corrects, "we called them as heroes", "we called them heroes"},
};
constexpr RuleExample kCantExamples[] = {
    {RuleExample::Corrects, "they cant go", "they can't go"},
};
constexpr RuleExample kCriteriaPhenomenaExamples[] = {
    {RuleExample::Corrects, "This criteria is wrong.", "This criterion is wrong."},
};
constexpr RuleExample kFleshOutVsFullFledgedExamples[] = {
    {RuleExample::Corrects, "full fledge", "full fledged"},
};

// A Plain row supplies a Linter factory in the third column, while a Chunk row supplies an
// ExprLinter factory in the fourth; the unused one is null.
constexpr RuleRow kRows[] = {
    {"AfterLater", RuleMap::Chunk, nullptr, &after_later_new, kAfterLaterDescription, SettingGroup::Misc,
     kAfterLaterExamples},
    {"Bought", RuleMap::Chunk, nullptr, &bought_new, kBoughtDescription, SettingGroup::WordChoice, kBoughtExamples},
    {"CallThem", RuleMap::Chunk, nullptr, &call_them_new, kCallThemDescription, SettingGroup::WordChoice,
     kCallThemExamples},
    {"Cant", RuleMap::Chunk, nullptr, &cant_new, kCantDescription, SettingGroup::Misc, kCantExamples, RuleState::On,
     "Can't"},
    {"CriteriaPhenomena", RuleMap::Plain, &criteria_phenomena_new, nullptr, kCriteriaPhenomenaDescription,
     SettingGroup::Misc, kCriteriaPhenomenaExamples},
    {"FleshOutVsFullFledged", RuleMap::Chunk, nullptr, &flesh_out_new, kFleshOutDescription, SettingGroup::WordChoice,
     kFleshOutVsFullFledgedExamples},
};

}  // namespace

// The returned span refers to static storage, so callers may keep it without copying the rows.
std::span<const RuleRow> word_class_idioms_rows() { return kRows; }

}  // namespace parsel
