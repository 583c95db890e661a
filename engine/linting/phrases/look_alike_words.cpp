/*
 * Builds the rules for four slips between forms that look alike: `their's` for "there's", `that`
 * for "than", `the some`, and `no body` for "nobody". A pattern finds the words together with a
 * neighbour or two, and a body function then reports the match or drops it. Part of the context is
 * tested in the pattern by token predicates and part in the body, and nobody_body goes back to the
 * source text to read the word after its span. The finished rules are handed out as one constant
 * table.
 */
#include "engine/linting/phrases/look_alike_words.h"

#include "engine/expr/metadata_steps.h"
#include "engine/expr/sequence_expr.h"
#include "engine/expr/token_tests.h"
#include "engine/lexing/char_class.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/linting/kit/token_searches.h"

namespace parsel {

namespace {

// Theres

constexpr std::string_view kTheresDescription =
    "Replaces the mistaken possessive `their's` before a determiner with the contraction `there's`.";

// `no` and `enough` are tested by their text, so they count whether or not the dictionary marks
// them as determiners: "their's no time", "their's enough food". A word without metadata can still
// pass that way.
bool determiner_no_or_enough(const Token& token, Chars source) {
  const DictWordMetadata* m = meta(token);
  return (m && m->determiner) || word_reads(token, source, "no") || word_reads(token, source, "enough");
}

// Only token 0 is replaced. The determiner after it is evidence for "there is", and a closing "the
// book is their's" does not match.
std::optional<Lint> theres_body(const Match& m) {
  return lint_of(m[0].span, LintKind::WordChoice, kFirstLintPriority,
                 "Use `there's`\u2014the contraction of \u201Cthere is\u201D\u2014for this construction.",
                 {case_copied("there's", m.text(0))});
}

std::shared_ptr<const ExprLinter> theres_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr().then_word("their's").then_whitespace().then_token_fn(&determiner_no_or_enough)),
                   &theres_body, kTheresDescription);
}

// ThatThan

constexpr std::string_view kThatThanDescription = "Corrects the typo `that` to `than` in comparisons.";

// A word read as a noun where it stands ("the only river that produces")
// makes no comparison, whatever -er form the word data also gives it.
bool comparative_in_comparison(const Token& token, Chars source) {
  const DictWordMetadata* m = meta(token);
  // These words often stand before a correct `that` or are not meant as comparisons: "it is better
  // that we go", "later that day", and `number`, which is also the comparative of "numb".
  static constexpr std::string_view kExcluded[] = {"better", "later", "number"};
  // A token without a tag passes both tag tests, because an empty optional differs from any value.
  // Only a word positively tagged as a noun or proper noun is ruled out.
  return m && has_degree(*m, Degree::Comparative) && m->pos_tag != UPOS::NOUN && m->pos_tag != UPOS::PROPN &&
         !text_equals_one_of(token_chars(token, source), kExcluded);
}
// Keeps "it looks bigger that way" from being flagged. Punctuation fails as well, so `that` at the
// end of a sentence is left alone.
bool word_but_way(const Token& token, Chars source) {
  return token.kind.is_word() && !token_reads(token, source, "way");
}

// Five tokens are the comparative, a space, `that`, a space and the next word, which puts `that`
// at index 2. Another length would shift it, so such a match is dropped.
std::optional<Lint> that_than_body(const Match& m) {
  if (m.size() != 5) return std::nullopt;
  return lint_of(m[2].span, LintKind::Typo, kFirstLintPriority,
                 "This looks like a comparison that should use `than` rather than `that`.",
                 {case_copied("than", m.text(2))});
}

std::shared_ptr<const ExprLinter> that_than_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr()
                           .then_token_fn(&comparative_in_comparison)
                           .then_whitespace()
                           .then_word("that")
                           .then_whitespace()
                           .then_token_fn(&word_but_way)),
                   &that_than_body, kThatThanDescription);
}

// SomeWithoutArticle

constexpr std::string_view kSomeWithoutArticleDescription =
    "Detects the redundant article in front of `some` and suggests more natural phrasing.";

std::optional<Lint> some_without_article_body(const Match& m) {
  // "the Some AI Koans": a capital on "Some" after a small "the" opens a
  // title the article introduces.
  const Chars the = m.text(0), some = m.text(m.size() - 1);
  // Both signs are needed: a small first letter on the article and a capital on `Some`. "The Some"
  // at the start of a sentence and "THE SOME" in capitals are still reported.
  if (!the.empty() && !some.empty() && the[0] >= U'a' && the[0] <= U'z' && some[0] == U'S') return std::nullopt;
  // The span covers both words because the two suggestions replace the whole phrase: `the some`
  // can become `some` or `the same`.
  return lint_of(m.whole_span(), LintKind::WordChoice, kDefaultLintPriority,
                 "Use `some` on its own here, or switch to `the same` if that was the intention.",
                 {Suggestion::replace_with(chars_of(m.text(m.size() - 1))), case_copied("the same", m.whole_text())});
}

std::shared_ptr<const ExprLinter> some_without_article_new(const RuleInputs&) {
  return body_rule(box(seq_of_spaced_words({"the", "some"})), &some_without_article_body,
                   kSomeWithoutArticleDescription);
}

// Nobody

constexpr std::string_view kNobodyDescription = "Looks for incorrect spacing inside the closed compound `nobody`.";

// The four ranges are the printable ASCII marks around the digits and the two letter blocks. Space
// (32), digits, letters and marks outside ASCII are not included.
bool ascii_punctuation(char32_t c) {
  return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
}

std::optional<Lint> nobody_body(const Match& m) {
  if (m.size() < 3) return std::nullopt;
  const Span span = m.span_between(0, 2);
  // The span covers only `no body`, so the following word is read from the source text. First `at`
  // skips the whitespace, with the bounds test ahead of the read.
  size_t at = span.end;
  for (; at < m.source.size() && is_white_space(m.source[at]); ++at) {
  }
  if (at < m.source.size() && m.source[at] == U',') return std::nullopt;
  // The word runs up to whitespace or an ASCII mark. In "no body is found" it is `is`, and "isn't"
  // also yields `is`, because the straight apostrophe ends it.
  size_t end = at;
  while (end < m.source.size() && !is_white_space(m.source[end]) && !ascii_punctuation(m.source[end])) ++end;
  // "no body is found": a noun phrase, not the pronoun.
  static constexpr std::string_view kBeForms[] = {"is", "be", "was", "were", "been", "being"};
  if (text_equals_one_of(m.source.subspan(at, end - at), kBeForms)) return std::nullopt;
  return lint_of(span, LintKind::WordChoice, kDefaultLintPriority, "Did you mean the closed compound `nobody`?",
                 {case_copied("nobody", m.text_between(0, 2))});
}

// A verb has to follow, since the pronoun would be its subject: "no body knows" matches, "no body
// of water" does not. The verb stays outside the replaced span.
std::shared_ptr<const ExprLinter> nobody_new(const RuleInputs&) {
  return body_rule(box(seq_of_spaced_words({"no", "body"}).then_whitespace().then(verb_step())), &nobody_body,
                   kNobodyDescription);
}

constexpr RuleExample kNobodyExamples[] = {
    {RuleExample::Corrects, "no body knows", "nobody knows"},
};
constexpr RuleExample kSomeWithoutArticleExamples[] = {
    {RuleExample::Corrects, "the some people", "some people"},
};
constexpr RuleExample kThatThanExamples[] = {
    {RuleExample::Corrects, "bigger that me", "bigger than me"},
};
constexpr RuleExample kTheresExamples[] = {
    {RuleExample::Corrects, "their's a cat", "there's a cat"},
};
// The `Theres` row writes out the fields after the examples to set its last one, "There's"; the
// other rows take the defaults of RuleRow there.
constexpr RuleRow kRows[] = {
    {"Nobody", RuleMap::Chunk, nullptr, &nobody_new, kNobodyDescription, SettingGroup::WordChoice, kNobodyExamples},
    {"SomeWithoutArticle", RuleMap::Chunk, nullptr, &some_without_article_new, kSomeWithoutArticleDescription,
     SettingGroup::Grammar, kSomeWithoutArticleExamples},
    {"ThatThan", RuleMap::Chunk, nullptr, &that_than_new, kThatThanDescription, SettingGroup::Grammar,
     kThatThanExamples},
    {"Theres", RuleMap::Chunk, nullptr, &theres_new, kTheresDescription, SettingGroup::Pronouns, kTheresExamples,
     RuleState::On, "There's"},
};

}  // namespace

std::span<const RuleRow> look_alike_words_rows() { return kRows; }

}  // namespace parsel
