/*
 * Two rules that put hyphens into a set phrase used as an adjective. SoonToBeRule matches the
 * phrase with what follows it, works out from the matching alternative where the phrase lies, and
 * reports it when a noun or pronoun turns up in the tail. The second rule matches a leading word
 * plus "in demand" or "in depth" and replaces a single space with a hyphen. Both look at the text
 * around the match to leave out uses where the phrase is not an adjective.
 */
#include "engine/linting/phrases/phrase_hyphens.h"

#include "engine/expr/alternatives.h"
#include "engine/expr/combinators.h"
#include "engine/expr/metadata_steps.h"
#include "engine/expr/token_tests.h"
#include "engine/lexing/char_class.h"
#include "engine/linting/kit/composite_rules.h"
#include "engine/linting/kit/rule_pieces.h"

namespace parsel {

namespace {

constexpr std::string_view kSoonToBe = "Hyphenates `soon-to-be` when it appears before a noun.";
constexpr std::string_view kInDemandInDepth =
    "Checks for `in-demand` and `in-depth` used as adjectives but not hyphenated.";

// --- SoonToBe --------------------------------------------------------------

bool word_like_token(const Token& t) { return t.kind.is_word_like(); }

// What "soon to be" can stand before: "10-year-old child", "ex-wife", or a
// noun phrase ("new parents").
ExprBox soon_to_be_tail() {
  // The number form has two required hyphen-joined parts and an optional third: in "10-year-old
  // child" they are 10, year and old, then whitespace and the noun.
  ExprList tails;
  tails.push_back(box(SequenceExpr()
                          .then(number_step())
                          .then_hyphen()
                          .then(noun_or_pronoun_step())
                          .then_optional(SequenceExpr().then_hyphen().then(adjective_step()))
                          .then_whitespace()
                          .then(noun_or_pronoun_step())));
  // The short hyphenated form, a word joined to a noun or pronoun, as in "ex-wife".
  tails.push_back(
      box(SequenceExpr().then_token_matching_any({&word_like_token}).then_hyphen().then(noun_or_pronoun_step())));
  // Adverbs may come before the noun phrase, but they are not required.
  tails.push_back(box(SequenceExpr()
                          .then_optional(SequenceExpr().then_repeat(RepeatExpr(adverb_step(), 1)).then_whitespace())
                          .then(noun_phrase_step())));
  return std::make_unique<FirstOfExpr>(std::move(tails));
}

// Whether the word before `at`, one space away, is a form of "be".
bool after_form_of_be(Chars source, size_t at) {
  // At least one letter and the space have to fit before `at`, and only a plain space counts. In
  // "he is soon", `at` is 6: the space is at 5, the walk back stops at 3, and the word is the two
  // characters "is".
  if (at < 2 || source[at - 1] != U' ') return false;
  size_t b = at - 1;
  while (b > 0 && is_alphabetic(source[b - 1])) --b;
  const Chars word = source.subspan(b, at - 1 - b);
  for (std::string_view be : {"is", "was", "were", "are", "am", "be", "been", "being"})
    if (chars_eq_ignore_ascii_case(word, be)) return true;
  return false;
}

// Each alternative carries a token range, end excluded, that says where "soon to be" lies within
// its match. The range is needed because a leading determiner shifts the phrase by two tokens.
class SoonToBeRule final : public ExprLinter {
 public:
  SoonToBeRule() {
    // In "my soon to be wife" the determiner is token 0 and whitespace token 1, so the phrase
    // takes tokens 2 to 6, written as 2, 7.
    entries_.push(SequenceExpr()
                      .then(determiner_step())
                      .then_whitespace()
                      .then_spaced_words({"soon", "to", "be"})
                      .then_whitespace()
                      .then(soon_to_be_tail()),
                  TokenRange{2, 7});
    // Without a determiner the phrase starts the match: three words and two whitespace tokens,
    // written as 0, 5.
    entries_.push(SequenceExpr().then_spaced_words({"soon", "to", "be"}).then_whitespace().then(soon_to_be_tail()),
                  TokenRange{0, 5});
  }
  const Expr& expr() const override { return entries_; }
  std::optional<Lint> match_to_lint_with_context(Tokens matched, Chars source,
                                                 std::optional<LintContext>) const override {
    // Asks which alternative produced these tokens. The range must be non-empty and leave at least
    // one token after it, since the search below starts at range->end.
    const TokenRange* range = entries_.payload_for(matched, source);
    if (range == nullptr || range->end <= range->start || range->end >= matched.size()) return std::nullopt;
    // "the reason was soon to be found", "he is soon to be king": after a
    // form of "be" the phrase is its predicate, which takes no hyphens.
    if (range->start == 0 && after_form_of_be(source, matched[0].span.start)) return std::nullopt;
    // Walks the tail for the first noun or pronoun, passing over whitespace, hyphens and other
    // words such as adjectives. Other punctuation ends the search with no finding.
    for (size_t i = range->end; i < matched.size(); ++i) {
      const Token& t = matched[i];
      if (t.kind.is_whitespace() || t.kind.is_punctuation_kind(PunctuationKind::Hyphen)) continue;
      if (t.kind.is_punctuation()) return std::nullopt;
      // A word that can also be a preposition is not accepted as the noun; the walk goes on past
      // it.
      if ((is_noun(t) || is_pronoun(t)) && !is_preposition(t)) {
        // The span runs from "soon" through "be", the token before range->end, so the determiner
        // and the noun stay untouched.
        const Span phrase{matched[range->start].span.start, matched[range->end - 1].span.end};
        return lint_of(phrase, LintKind::Miscellaneous, kFirstLintPriority,
                       "Use hyphens when `soon to be` modifies a noun.",
                       {case_copied("soon-to-be", span_content(phrase, source))});
      }
    }
    return std::nullopt;
  }
  std::string_view description() const override { return kSoonToBe; }

 private:
  RangeAlternatives entries_;
};

std::shared_ptr<const ExprLinter> soon_to_be_new(const RuleInputs&) { return std::make_shared<const SoonToBeRule>(); }

// --- InDemandInDepth -------------------------------------------------------

bool quantifier_determiner(const Token& t) {
  const DictWordMetadata* m = meta_of(t);
  return m && m->determiner && flag_true(m->determiner->is_quantifier);
}
// The flag is read only when the word has adverb data; a word without metadata is not a degree
// adverb.
bool degree_adverb(const Token& t) {
  const DictWordMetadata* m = meta_of(t);
  return m && m->adverb && flag_true(m->adverb->is_degree);
}
bool base_form_verb(const Token& t) { return is_base_form_verb(t); }

// The tokens are the leading word, space, "in", space, "demand" or "depth". Token 3 is the space
// inside the phrase, and replacing it alone turns "many in depth courses" into "many in-depth
// courses".
std::optional<Lint> in_demand_in_depth_body(const Match& m) {
  if (m.size() < 4) return std::nullopt;
  // "goes more in depth on how", "is in demand by employers": a preposition
  // after the phrase makes it the adverbial or predicate phrase, written
  // open; the adjective stands before its noun or alone.
  const Tokens after = m.after();
  if (after.size() >= 2 && after[0].kind.is_whitespace() && is_preposition(after[1])) return std::nullopt;
  return lint_of(m[3].span, LintKind::Punctuation, kDefaultLintPriority,
                 "When used as adjectives, `in-demand` and `in-depth` should be hyphenated.",
                 {Suggestion::replace_with_str("-")});
}

std::shared_ptr<const ExprLinter> in_demand_in_depth_new(const RuleInputs&) {
  // The word before "in" is part of the pattern and is tested for being a base-form verb, a
  // preposition, a quantifier or a degree adverb. "many in depth courses" gets in through "many".
  return body_rule(
      box(SequenceExpr()
              .then_matching_not_noun_flag({&base_form_verb, &is_preposition, &quantifier_determiner, &degree_adverb})
              .then_whitespace()
              .then_word("in")
              .then_whitespace()
              .then_word_set_of({"demand", "depth"})),
      &in_demand_in_depth_body, kInDemandInDepth);
}

constexpr RuleExample kSoonToBeExamples[] = {
    {RuleExample::Corrects, "I met my soon to be wife.", "I met my soon-to-be wife."},
};
constexpr RuleExample kInDemandInDepthExamples[] = {
    {RuleExample::Corrects, "We offer many in depth courses.", "We offer many in-depth courses."},
};

// The fields are positional, so the label at the end of the second row can be given only with the
// state written out before it.
constexpr RuleRow kRows[] = {
    {"SoonToBe", RuleMap::Chunk, nullptr, &soon_to_be_new, kSoonToBe, SettingGroup::WordChoice, kSoonToBeExamples},
    {"InDemandInDepth", RuleMap::Chunk, nullptr, &in_demand_in_depth_new, kInDemandInDepth, SettingGroup::Punctuation,
     kInDemandInDepthExamples, RuleState::On, "In Demand / In Depth"},
};

}  // namespace

std::span<const RuleRow> phrase_hyphens_rows() { return kRows; }

}  // namespace parsel
