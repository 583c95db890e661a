/*
 * Builds a table of small grammar rules, where a rule catches a short phrase with a wrong word in
 * it and offers the right one. A factory pairs a token pattern with a body function through
 * body_rule: the pattern finds a candidate run of tokens, and the body either drops it by
 * returning nullopt or builds the lint. The replacement goes through case_copied, so it follows
 * the letter case of the text it stands in for. Bodies address tokens by position and white space
 * counts as a token, so a change to a pattern can shift what its body points at.
 */
#include "engine/linting/phrases/swapped_words.h"

#include "engine/expr/alternatives.h"
#include "engine/expr/fixed_phrase.h"
#include "engine/expr/metadata_steps.h"
#include "engine/expr/sequence_expr.h"
#include "engine/expr/token_tests.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/linting/kit/rule_pieces.h"
#include "engine/linting/kit/token_searches.h"

namespace parsel {

namespace {

// FedUpWith

constexpr std::string_view kFedUpWithDescription =
    "Corrects `fed up of` to `fed up with` in dialects other than British English.";

// "fed up of" is five tokens, three words and two spaces, so `last` is 4 and only "of" is
// replaced; "fed up" stays as typed. The subtraction relies on the pattern never giving an empty
// match.
std::optional<Lint> fed_up_with_body(const Match& m) {
  if (m.state.dialect == DialectFlags::BRITISH) return std::nullopt;
  const size_t last = m.size() - 1;
  return lint_of(m[last].span, LintKind::Usage, kDefaultLintPriority,
                 "`Fed up of` is not accepted outside of British English.", {case_copied("with", m.text(last))});
}

// The dialect known when the rule is built travels in BodyRuleState and comes back to the body as
// m.state.dialect. A body that tests the dialect needs its factory to pass it here.
std::shared_ptr<const ExprLinter> fed_up_with_new(const RuleInputs& inputs) {
  return body_rule(box(seq_of_spaced_words({"fed", "up", "of"})), &fed_up_with_body, kFedUpWithDescription,
                   BodyRuleState{{}, inputs.dialect, false});
}

// TillDate

constexpr std::string_view kTillDateDescription =
    "Corrects the Indian English `till date` to `to date` when Indian English is not the selected dialect.";

bool reads_good_or_valid(const Token& token, Chars source) {
  return token_reads(token, source, "good") || token_reads(token, source, "valid");
}

std::optional<Lint> till_date_body(const Match& m) {
  if (m.state.dialect == DialectFlags::INDIAN) return std::nullopt;
  // The nearest token comes last, so before[n - 1] touches the match and before[n - 2] is the one
  // ahead of it. The size tests must come first: n is unsigned, and a match at the start has
  // nothing before it.
  const Tokens before = m.before();
  const size_t n = before.size();
  // "good till date", "valid till date": a time limit, not a regionalism.
  if (n >= 2 && before[n - 1].kind.is_whitespace() && reads_good_or_valid(before[n - 2], m.source)) return std::nullopt;
  // In "good 'til date" the apostrophe may be a token of its own, with the match starting at
  // "til". The word to test then lies one place further back: apostrophe at n - 1, space at n - 2,
  // "good" at n - 3.
  if (n >= 3 && before[n - 1].kind.is_punctuation_kind(PunctuationKind::Apostrophe) &&
      before[n - 2].kind.is_whitespace() && reads_good_or_valid(before[n - 3], m.source))
    return std::nullopt;
  return lint_of(m[0].span, LintKind::Regionalism, kDefaultLintPriority, "Outside Indian English, prefer `to date`.",
                 {case_copied("to", m.text(0))});
}

// The spellings with an apostrophe cover a token that carries the mark itself; the body deals with
// the mark as a separate token. "date" is matched as evidence only and stays outside the reported
// span.
std::shared_ptr<const ExprLinter> till_date_new(const RuleInputs& inputs) {
  return body_rule(
      box(SequenceExpr().then_word_set_of({"till", "til", "'til", "til'"}).then_whitespace().then_word("date")),
      &till_date_body, kTillDateDescription, BodyRuleState{{}, inputs.dialect, false});
}

// JealousOf

constexpr std::string_view kJealousOfDescription = "Encourages the standard preposition after `jealous`.";

// A word without metadata passes, so an unlisted name after "jealous from" still counts. A word
// with metadata must be able to be a noun or a pronoun, and is refused if it can also be a
// preposition.
bool nominal_not_preposition(const Token& token, Chars) {
  if (!token.kind.is_word()) return false;
  const DictWordMetadata* m = meta_of(token);
  return !m || ((m->noun || m->pronoun) && !m->preposition);
}

// Tokens 0 to 2 are "jealous", the space and "from", so m[2] is the preposition to replace whether
// or not a determiner follows.
std::optional<Lint> jealous_of_body(const Match& m) {
  if (m.size() < 3) return std::nullopt;
  return lint_of(m[2].span, LintKind::Usage, kDefaultLintPriority, "Use `of` after `jealous`.",
                 {case_copied("of", m.text(2))});
}

// The optional step takes the determiner together with its space, so that "jealous from her" and
// "jealous from the neighbour" can both reach the final noun or pronoun test.
std::shared_ptr<const ExprLinter> jealous_of_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr()
                           .then_word("jealous")
                           .then_whitespace()
                           .then_word("from")
                           .then_whitespace()
                           .then_optional(SequenceExpr().then(determiner_step()).then_whitespace())
                           .then_token_fn(&nominal_not_preposition)),
                   &jealous_of_body, kJealousOfDescription);
}

// ThesesThese

constexpr std::string_view kThesesTheseDescription = "Corrects the common misspelling of `these` as `theses`.";

std::optional<Lint> theses_these_body(const Match& m) {
  return lint_of(m[0].span, LintKind::Spelling, 1, "Did you mean `these`?", {case_copied("these", m.text(0))});
}

// "theses" is also the correct plural of "thesis", so the word alone proves nothing. A noun or
// proper noun straight after it gives the slip away, as in "theses books"; before a verb it is
// left alone.
std::shared_ptr<const ExprLinter> theses_these_new(const RuleInputs&) {
  return body_rule(
      box(SequenceExpr().then_word("theses").then_whitespace().then_upos_set(UposSet{UPOS::NOUN, UPOS::PROPN})),
      &theses_these_body, kThesesTheseDescription);
}

// Hereby

constexpr std::string_view kHerebyDescription = "`Here by` in some contexts should be `hereby`";

// Words that can also be nouns are refused because "here by" may then be a place and a means:
// "here by train" is left alone, while "here by declare" is caught. Without metadata the answer is
// no.
bool verb_not_noun(const Token& token, Chars) {
  const DictWordMetadata* m = meta_of(token);
  return m && m->verb && !m->noun;
}

// The span runs from "here" through "by" with the space between them, so one replacement closes
// the gap. The verb that confirmed the match lies outside it and is not touched.
std::optional<Lint> hereby_body(const Match& m) {
  if (m.size() < 3) return std::nullopt;
  return lint_of(m.span_between(0, 2), LintKind::WordChoice, kDefaultLintPriority,
                 "Did you mean the closed compound `hereby`?", {case_copied("hereby", m.text_between(0, 2))});
}

std::shared_ptr<const ExprLinter> hereby_new(const RuleInputs&) {
  return body_rule(box(seq_of_spaced_words({"here", "by"}).then_whitespace().then_token_fn(&verb_not_noun)),
                   &hereby_body, kHerebyDescription);
}

// HelloGreeting

constexpr std::string_view kHelloGreetingDescription =
    "Encourages greeting someone with `hello` instead of the homophone `halo`.";

bool is_double_quote(const Token& token, Chars) { return token.kind.is_punctuation_kind(PunctuationKind::Quote); }

std::optional<Lint> hello_greeting_body(const Match& m) {
  // "HALO, n. A luminous ring": the entry that names the word.
  if (m.size() > 0 && is_entry_headword(m[m.size() - 1], m.source)) return std::nullopt;
  // The optional space and quote in the pattern shift the position of "halo", so the body looks
  // for the first word token instead of using a fixed index.
  for (size_t i = 0; i < m.size(); ++i)
    if (m[i].kind.is_word())
      return lint_of(m[i].span, LintKind::WordChoice, kFirstLintPriority,
                     "Prefer `hello` as a greeting; `halo` refers to the optical effect.",
                     {case_copied("hello", m.text(i))});
  return std::nullopt;
}

// "halo" is an ordinary noun inside a sentence, so the pattern is tied to the step for a first
// word. A double quote may stand before it, with or without space around the mark.
std::shared_ptr<const ExprLinter> hello_greeting_new(const RuleInputs&) {
  return body_rule(
      box(SequenceExpr()
              .then(first_word_like_step())
              .then_optional(SequenceExpr().then_whitespace())
              .then_optional(
                  SequenceExpr().then_token_fn(&is_double_quote).then_optional(SequenceExpr().then_whitespace()))
              .then_word("halo")),
      &hello_greeting_body, kHelloGreetingDescription);
}

// FreePredicate

constexpr std::string_view kFreePredicateDescription =
    "Helps swap in `free` when a linking verb is followed by the noun `fee`.";

bool be_form(const Token& token, Chars source) {
  static constexpr std::string_view kForms[] = {"be", "is", "am", "are", "was", "were", "being", "been"};
  return text_equals_one_of(token_chars(token, source), kForms);
}

bool noun_fee(const Token& token, Chars source) {
  const DictWordMetadata* m = meta_of(token);
  return m && m->noun && token_reads(token, source, "fee");
}

// Decides whether "fee" ends the predicate. "is fee." and "is fee for members" pass, but "is fee
// income" does not, since there "fee" modifies a noun. A hyphen is refused because it makes "fee"
// part of a compound, as in "fee-based".
bool punctuation_or_connective(const Token& token, Chars) {
  if (token.kind.is_punctuation()) return !token.kind.is_punctuation_kind(PunctuationKind::Hyphen);
  const DictWordMetadata* m = meta_of(token);
  return m && (m->conjunction || m->preposition);
}

const AlternativesList<size_t>& free_predicate_forms() {
  // Built on the first call and kept for the rest of the program, which lets BorrowedExpr hold a
  // reference to it. The number pushed with a sequence is the index of "fee" in the match: "is",
  // space, "fee" gives 2.
  static const AlternativesList<size_t> forms = [] {
    AlternativesList<size_t> list;
    list.push(SequenceExpr()
                  .then_token_fn(&be_form)
                  .then_whitespace()
                  .then_token_fn(&noun_fee)
                  .then_optional_whitespace()
                  .then_token_fn(&punctuation_or_connective),
              2);
    // The adverb and its space push the noun two places on, so "is really fee." has its anchor at
    // 4. A step added ahead of the noun must raise this number too.
    list.push(SequenceExpr()
                  .then_token_fn(&be_form)
                  .then_whitespace()
                  .then_adverb()
                  .then_whitespace()
                  .then_token_fn(&noun_fee)
                  .then_optional_whitespace()
                  .then_token_fn(&punctuation_or_connective),
              4);
    return list;
  }();
  return forms;
}

// The match does not say which alternative succeeded, so the same list is asked again over the
// matched tokens. Counting from the front keeps the anchor right whether or not there is a space
// before the closing token.
std::optional<Lint> free_predicate_body(const Match& m) {
  const size_t* anchor = free_predicate_forms().payload_for(m.tokens, m.source);
  if (!anchor || *anchor >= m.size()) return std::nullopt;
  return lint_of(m[*anchor].span, LintKind::WordChoice, 38, "Use `free` here to show that something costs nothing.",
                 {case_copied("free", m.text(*anchor))});
}

// The pattern runs the shared list; the body reads the anchor from it.
class BorrowedExpr final : public Expr {
 public:
  explicit BorrowedExpr(const Expr& inner) : inner_(inner) {}
  MatchSpan run(size_t cursor, Tokens tokens, Chars source) const override {
    return inner_.run(cursor, tokens, source);
  }

 private:
  // Not owned: the inner expression must outlive this wrapper and the linter that holds it.
  const Expr& inner_;
};

std::shared_ptr<const ExprLinter> free_predicate_new(const RuleInputs&) {
  return body_rule(box(BorrowedExpr(free_predicate_forms())), &free_predicate_body, kFreePredicateDescription);
}

constexpr RuleExample kFedUpWithExamples[] = {
    {RuleExample::Corrects, "I am fed up of it.", "I am fed up with it."},
};
constexpr RuleExample kFreePredicateExamples[] = {
    {RuleExample::Corrects, "The entry is fee.", "The entry is free."},
};
// The capital carries over because the body hands the matched text to case_copied.
constexpr RuleExample kHelloGreetingExamples[] = {
    {RuleExample::Corrects, "Halo, everyone", "Hello, everyone"},
};
constexpr RuleExample kHerebyExamples[] = {
    {RuleExample::Corrects, "I here by declare", "I hereby declare"},
};
constexpr RuleExample kJealousOfExamples[] = {
    {RuleExample::Corrects, "jealous from her", "jealous of her"},
};
constexpr RuleExample kThesesTheseExamples[] = {
    {RuleExample::Corrects, "Read theses books first.", "Read these books first."},
};
constexpr RuleExample kTillDateExamples[] = {
    {RuleExample::Corrects, "Till date, nothing changed", "To date, nothing changed"},
};

// These rows use RuleMap::Chunk with the ExprLinter factory in the fourth field and null in the
// third. They stand in alphabetical order of name.
constexpr RuleRow kRows[] = {
    {"FedUpWith", RuleMap::Chunk, nullptr, &fed_up_with_new, kFedUpWithDescription, SettingGroup::Misc,
     kFedUpWithExamples},
    {"FreePredicate", RuleMap::Chunk, nullptr, &free_predicate_new, kFreePredicateDescription, SettingGroup::WordChoice,
     kFreePredicateExamples},
    {"HelloGreeting", RuleMap::Chunk, nullptr, &hello_greeting_new, kHelloGreetingDescription, SettingGroup::WordChoice,
     kHelloGreetingExamples},
    {"Hereby", RuleMap::Chunk, nullptr, &hereby_new, kHerebyDescription, SettingGroup::WordChoice, kHerebyExamples},
    {"JealousOf", RuleMap::Chunk, nullptr, &jealous_of_new, kJealousOfDescription, SettingGroup::WordChoice,
     kJealousOfExamples},
    {"ThesesThese", RuleMap::Chunk, nullptr, &theses_these_new, kThesesTheseDescription, SettingGroup::Misc,
     kThesesTheseExamples},
    {"TillDate", RuleMap::Chunk, nullptr, &till_date_new, kTillDateDescription, SettingGroup::WordChoice,
     kTillDateExamples},
};

}  // namespace

// The span points into a constant array with static storage, so callers may keep it.
std::span<const RuleRow> swapped_words_rows() { return kRows; }

}  // namespace parsel
