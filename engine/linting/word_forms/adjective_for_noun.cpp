/*
 * Flags a noun such as "shock" or "bias" used where a form of "be" needs an adjective, as in "he
 * is shock", and offers the adjective in its place. A table of rows drives it: each row becomes
 * one rule with its own pattern, and the factory at the end gathers these rules into a group and
 * switches them on. When linting, a cheap test on the first token picks the places where the
 * pattern is tried, and a match then becomes a lint unless the words around it show a legitimate
 * use.
 */
#include "engine/linting/word_forms/adjective_for_noun.h"

#include "engine/expr/metadata_steps.h"
#include "engine/expr/sequence_expr.h"
#include "engine/expr/word_matchers.h"
#include "engine/expr_linter/case_copy.h"
#include "engine/linting/kit/rule_units.h"
#include "engine/linting/kit/token_searches.h"

namespace parsel {

namespace {

// Words that can follow the noun in a legitimate compound, as in "she is shock resistant"; a match
// followed by one of its row's words gives no lint.
constexpr std::string_view kBiasWords[] = {"adjusted", "corrected", "correcting", "field", "free", "values"};
constexpr std::string_view kShockWords[] = {"absorbers", "jocks", "resistant", "sensitive"};
constexpr std::string_view kWorryWords[] = {"free", "wart", "warts"};

// The group is built by looping over this table, so a new row here is enough to add a rule. An
// empty word list means that no following word excuses the noun.
constexpr AdjectiveForNounRow kRows[] = {
    {"BeBiased", "bias", "biased", kBiasWords, "Use the adjective 'biased' instead of the noun 'bias'."},
    {"BeConcerned", "concern", "concerned", {}, "Use the adjective 'concerned' instead of the noun 'concern'."},
    {"BePrejudiced", "prejudice", "prejudiced", {}, "Use the adjective 'prejudiced' instead of the noun 'prejudice'."},
    {"BeShocked", "shock", "shocked", kShockWords, "Use the adjective 'shocked' instead of the noun 'shock'."},
    {"BeWorried", "worry", "worried", kWorryWords, "Use the adjective 'worried' instead of the verb 'worry'."},
};

// The subject is either a pronoun plus a form of "be" ("he is shock", five tokens with the spaces)
// or a single contraction ("he's shock", three tokens).
AllOfExpr be_adjective_pattern(std::string_view noun) {
  ExprList subject;
  subject.push_back(box(SequenceExpr()
                            .then(subject_pronoun_step())
                            .then_whitespace()
                            .then_word_set(WordSet{"am", "are", "is", "was", "were"})));
  // The word set compares letters only, so the typographic apostrophe forms
  // are listed beside the straight ones.
  subject.push_back(box(WordSet{"i'm", "we're", "you're", "he's", "she's", "they're", "im", "theyre", "i\u2019m",
                                "we\u2019re", "you\u2019re", "he\u2019s", "she\u2019s", "they\u2019re"}));
  ExprList members;
  members.push_back(box(SequenceExpr()
                            .then_first_of(std::move(subject))
                            .then_whitespace()
                            .then_word_expr(WordExpr(noun, WordCaseMode::IgnoreAsciiCase))));
  // The subject pronoun step can also accept "it", so this keeps sentences like "it is shock" out.
  members.push_back(box(NotExpr(box(WordExpr("it", WordCaseMode::IgnoreAsciiCase)))));
  return AllOfExpr(std::move(members));
}

}  // namespace

std::span<const AdjectiveForNounRow> adjective_for_noun_rows() { return kRows; }

BeAdjectiveRule::BeAdjectiveRule(const AdjectiveForNounRow& row) : expr_(be_adjective_pattern(row.noun)), row_(row) {}

std::vector<Lint> BeAdjectiveRule::lint(const Document& document) {
  // A match starts at a subject pronoun or at one of the contractions, all
  // word tokens; the noun two or four tokens on is the cheaper test.
  return chunk_unit_lints_where(*this, document, this, [](const void* self, const Token& token, Chars source) {
    // Seven characters is the length of "they're", the longest contraction in the pattern.
    if (!token.kind.is_word() || token.span.end - token.span.start > 7) return false;
    const DictWordMetadata* m = token.kind.word_metadata();
    if (m && m->pronoun && m->pronoun->is_subject == true) return true;
    return static_cast<const BeAdjectiveRule*>(self)->contraction_start(token_chars(token, source));
  });
}

// Deliberately loose: "house" passes too, and the full pattern then rejects it. It must never
// refuse a contraction the pattern lists, so one with a new first letter or more than seven
// characters needs this test and the length limit in lint widened as well.
bool BeAdjectiveRule::contraction_start(Chars text) const {
  return text.size() >= 2 && text.size() <= 7 &&
         (ascii_lower(text[0]) == U'i' || ascii_lower(text[0]) == U'w' || ascii_lower(text[0]) == U'y' ||
          ascii_lower(text[0]) == U'h' || ascii_lower(text[0]) == U's' || ascii_lower(text[0]) == U't');
}

std::optional<Lint> BeAdjectiveRule::match_to_lint_with_context(Tokens matched, Chars source,
                                                                std::optional<LintContext> context) const {
  if (matched.empty()) return std::nullopt;
  // A hyphen right after the noun makes it part of a compound, as in "he is shock-resistant".
  if (context && !context->after.empty() && context->after.front().kind.is_punctuation_kind(PunctuationKind::Hyphen))
    return std::nullopt;
  if (context_preceded_by_there(context, source)) return std::nullopt;
  if (context_followed_by_listed_word(context, source, row_.further_words)) return std::nullopt;
  // The pattern ends with the noun, so the last token is the only one replaced; the subject and
  // verb stay as written.
  const Token& noun = matched.back();
  const std::vector<char32_t> adjective = utf8_to_chars(row_.adjective);
  Lint lint;
  lint.span = noun.span;
  lint.suggestions.push_back(Suggestion::replace_with(copy_letter_case(adjective, token_chars(noun, source))));
  lint.message = std::string(row_.message);
  lint.lint_kind = LintKind::Usage;
  lint.priority = kDefaultLintPriority;
  return lint;
}

std::unique_ptr<BeAdjectiveRule> be_adjective_rule_new(const AdjectiveForNounRow& row) {
  return std::make_unique<BeAdjectiveRule>(row);
}

bool lint_group_add_be_adjective_rule(LintGroup& group, std::string_view name, std::unique_ptr<BeAdjectiveRule> rule) {
  return group.add_plain_rule(name, std::move(rule));
}

LintGroup adjective_for_noun_rules_new() {
  LintGroup group = lint_group_new();
  for (const AdjectiveForNounRow& row : kRows)
    lint_group_add_be_adjective_rule(group, row.name, be_adjective_rule_new(row));
  lint_group_set_all(group, RuleState::On);
  return group;
}

}  // namespace parsel
