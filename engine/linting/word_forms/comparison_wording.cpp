/*
 * Nine style rules, each built by a small factory and listed in kRows, which
 * comparison_wording_rows hands out. Rules on word pairs or single words join a pattern to a body
 * function: the pattern finds candidate tokens, and the body turns a Match into one Lint or
 * rejects it with nullopt. The rules on numbers and on "of a" have no pattern; they walk the
 * document's tokens themselves and collect their own lints. Nothing is shared between rules at run
 * time: the one varying setting, the flag read by prefer_one_form_body, belongs to the rule that
 * was built with it.
 */
#include "engine/linting/word_forms/comparison_wording.h"

#include <cmath>
#include <string>

#include "common/case_mapping.h"
#include "engine/document/document.h"
#include "engine/expr/metadata_steps.h"
#include "engine/lexing/char_class.h"
#include "engine/expr/sequence_expr.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/linting/kit/token_searches.h"

namespace parsel {

namespace {

// Each description is used twice, by the rule its factory builds and by the rule's row in kRows,
// so that one constant keeps the two texts equal.
constexpr std::string_view kLessWorse =
    "Suggests alternatives to `less/least worse/worst` for more standard, clearer comparisons.";
constexpr std::string_view kMoreBetter =
    "Finds redundant paring of `more` or `most` with adjectives already in the comparative or superlative form.";
constexpr std::string_view kMostNumber = "Corrects `most number` and `most amount`";
constexpr std::string_view kAdjectiveOfA = "This rule looks for sequences of words of the form `adjective of a`.";
constexpr std::string_view kSpelledNumbers = "Most style guides recommend that you spell out numbers less than ten.";
constexpr std::string_view kCorrectNumberSuffix =
    "When making quick edits, it is common for authors to change the value of a number without changing its suffix. "
    "This rule looks for these cases, for example: `2st`.";
constexpr std::string_view kNumberSuffixCapitalization = "You should never capitalize number suffixes.";
constexpr std::string_view kPreferSneaked = "Prefer `sneaked` over `snuck`.";
constexpr std::string_view kPreferSnuck = "Prefer `snuck` over `sneaked`.";

// 2^-52: a value closer than this to its floor counts as whole.
constexpr double kWholeTolerance = 2.220446049250313e-16;

// One wording of the pair with its own message and replacements. The initializer_list does not own
// its strings; they last because the rows are constants at namespace scope, so a row built in a
// function must not outlive it.
struct LessWorseRow {
  std::string_view first;
  int separator;  // 0 either, 1 hyphen, 2 whitespace
  std::string_view third;
  std::string_view message;
  std::initializer_list<std::string_view> suggestions;
};

// Looked up by both words and the mark between them. Only "least worst" splits on that mark: with
// a hyphen the idiom itself is offered too, while with a space it is what the text already says,
// so just "least bad" is left.
const LessWorseRow kLessWorseRows[] = {
    {"less", 0, "worse", "The standard way to compare bad options is `less bad`.", {"less bad"}},
    {"less",
     0,
     "worst",
     "These words conflict with each other. Choose `less bad` or `least bad`.",
     {"less bad", "least bad"}},
    {"least",
     1,
     "worst",
     "`Least worst` (without the hyphen) is a common idiom, but `least bad` is the standard way to compare bad "
     "options.",
     {"least worst", "least bad"}},
    {"least",
     2,
     "worst",
     "Though `least worst` is a common idiom, `least bad` is the standard way to compare bad options.",
     {"least bad"}},
    {"least",
     0,
     "worse",
     "These words conflict with each other. Choose `less bad` or `least bad` for more standard English, or `least "
     "worst` for more idiomatic English.",
     {"least worst", "least bad", "less bad"}},
};

// Takes the first row that fits. "least-worst" passes over the whitespace row and gets the hyphen
// row; "less worse" fits the first row whatever stands between, because its separator is 0.
// Indexes 0 and 2 are the words and 1 the separator, hence the check for exactly three tokens.
std::optional<Lint> less_worse_body(const Match& m) {
  if (m.size() != 3) return std::nullopt;
  const bool hyphen = m[1].kind.is_punctuation_kind(PunctuationKind::Hyphen);
  for (const LessWorseRow& row : kLessWorseRows) {
    if (!word_reads(m[0], m.source, row.first) || !word_reads(m[2], m.source, row.third)) continue;
    // Rows with separator 0 pass here in either case; 1 and 2 exclude each other, so the order of
    // the two "least worst" rows does not matter.
    if ((row.separator == 1 && !hyphen) || (row.separator == 2 && hyphen)) continue;
    std::vector<Suggestion> suggestions;
    // The casing comes from the whole match, as a replacement may differ from it in both words.
    for (std::string_view s : row.suggestions) suggestions.push_back(case_copied(s, m.whole_text()));
    return lint_of(m.whole_span(), LintKind::WordChoice, 126, std::string(row.message), std::move(suggestions));
  }
  return std::nullopt;
}

std::shared_ptr<const ExprLinter> less_worse_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"less", "least"})
                           .then_whitespace_or_hyphen()
                           .then_word_set_of({"worse", "worst"})),
                   &less_worse_body, kLessWorse);
}

// Drops the degree word and keeps the adjective: "more better" becomes "better". The lint covers
// the whole match, so the replacement takes its casing from both words and not from the adjective
// alone.
std::optional<Lint> more_better_body(const Match& m) {
  // "More later.": "later" is the adverb of time, "more" the quantity.
  if (word_reads(m[0], m.source, "more") && word_reads(m[m.size() - 1], m.source, "later")) return std::nullopt;
  const Chars first = m.text(0);
  const Chars adjective = m.text(m.size() - 1);
  // The pattern starts with "more" or "most", so whatever is not "more" is the superlative case.
  const char* degree = token_reads(m[0], m.source, "more") ? "comparative" : "superlative";
  std::string message = chars_to_utf8(adjective) + " is already in the " + degree + " form, the " +
                        chars_to_utf8(first) + " is redundant";
  return lint_of(m.whole_span(), LintKind::Redundancy, kDefaultLintPriority, std::move(message),
                 {case_copied(adjective, m.whole_text())});
}

std::shared_ptr<const ExprLinter> more_better_new(const RuleInputs&) {
  std::vector<SequenceExpr> forms;
  // Each degree word is paired with its own degree only. "more best" mixes the two and matches
  // neither form, so this rule leaves it alone and its message of redundancy stays true.
  forms.push_back(seq_of_word("more").then_whitespace().then(comparative_adjective_step()));
  forms.push_back(seq_of_word("most").then_whitespace().then(superlative_adjective_step()));
  return body_rule(box(SequenceExpr().then_first_of_seqs(std::move(forms))), &more_better_body, kMoreBetter);
}

// Reads tokens 0 to 2 ("most", the space, the noun) and marks just those. In "most number of
// votes" the words "of votes" stay as they are, and the offers are "highest number", "largest
// number" and "maximum number".
std::optional<Lint> most_number_body(const Match& m) {
  if (m.size() < 3) return std::nullopt;
  const Chars noun = m.text(2);
  const std::string noun_text = chars_to_utf8(noun);
  const Chars span_text = m.text_between(0, 2);
  const bool amount = noun_text == "amount";
  static constexpr std::string_view kAmount[] = {"largest", "greatest", "maximum"};
  static constexpr std::string_view kOther[] = {"highest", "largest", "maximum"};
  // The lists differ in one word: an amount can be "greatest", where a number is "highest".
  const std::span<const std::string_view> adjectives = amount ? std::span(kAmount) : std::span(kOther);
  std::vector<Suggestion> suggestions;
  for (std::string_view adjective : adjectives)
    suggestions.push_back(case_copied(std::string(adjective) + " " + noun_text, span_text));
  return lint_of(m.span_between(0, 2), LintKind::Miscellaneous, kFirstLintPriority,
                 "`Most` is not standard before `" + noun_text + "`.", std::move(suggestions));
}

std::shared_ptr<const ExprLinter> most_number_new(const RuleInputs&) {
  SequenceExpr head = seq_of_word("most").then_whitespace().then_word_set_of({"amount", "number"});
  // Both expressions must hold from the same start. The four free tokens stand for "most", a
  // space, the noun and a space, which puts "of" at index 4; without this half "most number" would
  // be flagged in front of any word.
  SequenceExpr tail =
      SequenceExpr().then_any_token().then_any_token().then_any_token().then_any_token().then_word("of");
  return body_rule(box(AllOfExpr(expr_list(std::move(head), std::move(tail)))), &most_number_body, kMostNumber);
}

// The bounds check lets callers look ahead of the current token without testing the length first.
bool is_whitespace_token(Tokens tokens, size_t i) { return i < tokens.size() && tokens[i].kind.is_whitespace(); }

// Takes each adjective as the possible start of "adjective of a" and rules it out step by step:
// the word before it, its tag, its ending, and last the four tokens after it. A finding runs from
// the adjective to the article, so "too big of a deal" has "big of a" replaced by "big a" and
// "too" is not touched.
std::vector<Lint> adjective_of_a_lint(const Document& document) {
  std::vector<Lint> lints;
  const Tokens tokens = document.token_slice();
  const Chars source = document.chars();
  for (size_t j = 0; j < tokens.size(); ++j) {
    const DictWordMetadata* m = meta(tokens[j]);
    if (m == nullptr || !m->adjective) continue;
    const std::string a = to_full_lowercase(chars_to_utf8(token_chars(tokens[j], source)));
    bool check_ending = true;
    // These six are flagged whatever comes before them. Any other adjective needs a degree word
    // two tokens back, with whitespace between, since "adjective of a" is often sound without one.
    if (a != "big" && a != "bad" && a != "vague" && a != "large" && a != "long" && a != "good") {
      if (j < 2 || !tokens[j - 1].kind.is_whitespace() || !tokens[j - 2].kind.is_word()) continue;
      const Token& lead = tokens[j - 2];
      if (!token_reads(lead, source, "as") && !token_reads(lead, source, "too") && !token_reads(lead, source, "how") &&
          !token_reads(lead, source, "this") && !token_reads(lead, source, "that"))
        continue;
      // "as part of a plan" and "too much of a risk" need their "of", although both words can be
      // listed as adjectives.
      if (a == "part" || a == "much") continue;
      // "as one of a pair", "this kind of a home": a number, a pronoun or a
      // noun there heads its own phrase, which "of a" goes on; only a
      // degree of an adjective ("as big of a deal") drops the "of". The tag
      // counts only where the word list allows it: "late" read as a noun
      // after "this" is still the adjective ("this late of an arrival").
      if (m->pos_tag && ((*m->pos_tag == UPOS::NOUN && m->noun) || *m->pos_tag == UPOS::NUM ||
                         (*m->pos_tag == UPOS::PRON && m->pronoun)))
        continue;
      check_ending = a.size() != 1;
    }
    if (check_ending) {
      // Comparatives and superlatives keep their "of", as in "the better of a pair" or "the best
      // of a bad lot". The test goes by letters alone, so "clever" and "honest" are passed over as
      // well.
      if (a.ends_with("er") || a.ends_with("st")) continue;
      // A word in "ing" that can also be a noun or a verb may head a phrase of its own, as in
      // "this meeting of a committee".
      if (a.size() > 2 && a.ends_with("ing") && (m->noun || m->verb)) continue;
    }
    // The length is tested first, since tokens j + 2 and j + 4 are read directly. A comma or any
    // other token within the run ends the attempt.
    if (j + 4 >= tokens.size() || !is_whitespace_token(tokens, j + 1) || !word_reads(tokens[j + 2], source, "of") ||
        !is_whitespace_token(tokens, j + 3) ||
        !(word_reads(tokens[j + 4], source, "a") || word_reads(tokens[j + 4], source, "an")))
      continue;
    const Chars adjective = token_chars(tokens[j], source);
    const Chars article = token_chars(tokens[j + 4], source);
    // Removing "of" leaves two stretches of whitespace where one is wanted. The first suggestion
    // keeps the one before "of", the second the one after it, and the second is added only when
    // the results differ, for example when one of them is a double space.
    const CharVec first = joined({adjective, token_chars(tokens[j + 1], source), article});
    const CharVec second = joined({adjective, token_chars(tokens[j + 3], source), article});
    std::vector<Suggestion> suggestions{Suggestion::replace_with(first)};
    if (second != first) suggestions.push_back(Suggestion::replace_with(second));
    lints.push_back(lint_of({tokens[j].span.start, tokens[j + 4].span.end}, LintKind::Style, kSecondLintPriority,
                            "The word `of` is not needed here.", std::move(suggestions)));
  }
  return lints;
}

std::unique_ptr<Linter> adjective_of_a_new(const RuleInputs&) {
  return paragraph_rule(&adjective_of_a_lint, kAdjectiveOfA);
}

constexpr std::string_view kDigitWords[] = {"zero", "one", "two",   "three", "four",
                                            "five", "six", "seven", "eight", "nine"};

// Measures only upwards from the floor. A value a hair below 3 has floor 2 and a distance near 1,
// so it is not taken for 3.
bool is_whole(double v) { return std::fabs(v - std::floor(v)) < kWholeTolerance; }

std::vector<Lint> spelled_numbers_lint(const Document& document) {
  std::vector<Lint> lints;
  for (const Token& token : document.token_slice()) {
    const Number* n = token.kind.number();
    // A number with a suffix is an ordinal: "3rd" must not turn into "three".
    if (n == nullptr || n->suffix) continue;
    // The lexer reads no sign into a number; the lower bound only keeps the
    // table index in range.
    if (!(n->value < 10.0) || n->value < 0 || !is_whole(n->value)) continue;
    lints.push_back(lint_of(token.span, LintKind::Readability, kSecondLintPriority,
                            "Try to spell out numbers less than ten.",
                            {Suggestion::replace_with_str(kDigitWords[static_cast<size_t>(n->value)])}));
  }
  return lints;
}

std::unique_ptr<Linter> spelled_numbers_new(const RuleInputs&) {
  return document_rule(&spelled_numbers_lint, kSpelledNumbers);
}

// The teens are settled first because their last digit misleads: 112 gives 12 for the hundreds and
// so "th", while 122 gives 22, passes on to its last digit 2 and gets "nd".
OrdinalSuffix expected_suffix(uint64_t n) {
  const uint64_t hundreds = n % 100;
  if (hundreds >= 11 && hundreds <= 13) return OrdinalSuffix::Th;
  switch (n % 10) {
    case 1: return OrdinalSuffix::St;
    case 2: return OrdinalSuffix::Nd;
    case 3: return OrdinalSuffix::Rd;
    default: return OrdinalSuffix::Th;
  }
}

// An ordinal suffix is two characters long and ends the token. Callers check that the token ends
// at 2 or later, so the subtraction cannot go below zero.
Span suffix_span(const Token& token) { return {token.span.end - 2, token.span.end}; }

// Compares the suffix that was written with the one the value calls for and replaces only those
// two characters: in "2st" the value 2 expects "nd", so "st" is swapped and the digit stays.
std::vector<Lint> correct_number_suffix_lint(const Document& document) {
  std::vector<Lint> lints;
  for (const Token& token : document.token_slice()) {
    const Number* n = token.kind.number();
    if (n == nullptr || !n->suffix || token.span.end < 2) continue;
    // "2Th 3:10": a numbered book in a reference, no ordinal.
    if (reference_numbers_follow(document.chars(), token.span.end)) continue;
    const double v = n->value;
    // Written as !(v >= 0) so that NaN is turned away along with negatives. Values above 2^64 and
    // fractions have no ordinal to work out.
    if (!(v >= 0) || v > 18446744073709551616.0 || v - std::floor(v) > kWholeTolerance) continue;
    // The literal rounds to 2^64 as a double, which does not fit in uint64_t, and converting it
    // would be undefined. That one value becomes UINT64_MAX instead; it ends in 15 where 2^64 ends
    // in 16, and both take "th".
    const uint64_t whole = v >= 18446744073709551615.0 ? UINT64_MAX : static_cast<uint64_t>(v);
    const OrdinalSuffix expected = expected_suffix(whole);
    if (expected == *n->suffix) continue;
    lints.push_back(lint_of(suffix_span(token), LintKind::Miscellaneous, kDefaultLintPriority,
                            "This number needs a different suffix to sound right.",
                            {Suggestion::replace_with_str(ordinal_suffix_text(expected))}));
  }
  return lints;
}

std::unique_ptr<Linter> correct_number_suffix_new(const RuleInputs&) {
  return document_rule(&correct_number_suffix_lint, kCorrectNumberSuffix);
}

// Looks only at the case of the suffix, not at whether it fits the number. For "2ST" it offers
// "st", while correct_number_suffix_lint offers "nd" for the same two characters.
std::vector<Lint> number_suffix_capitalization_lint(const Document& document) {
  std::vector<Lint> lints;
  const Chars source = document.chars();
  for (const Token& token : document.token_slice()) {
    const Number* n = token.kind.number();
    if (n == nullptr || !n->suffix || token.span.end < 2) continue;
    // "2Th 3:10": a numbered book's short name, cased as the book is.
    if (reference_numbers_follow(source, token.span.end)) continue;
    const Span span = suffix_span(token);
    const Chars suffix = span_content(span, source);
    // One capital is enough: "2Nd" is flagged just like "2ND".
    if (is_lowercase(suffix[0]) && is_lowercase(suffix[1])) continue;
    CharVec lowered{ascii_lower(suffix[0]), ascii_lower(suffix[1])};
    lints.push_back(lint_of(span, LintKind::Capitalization, kDefaultLintPriority, "This suffix should be lowercase",
                            {Suggestion::replace_with(std::move(lowered))}));
  }
  return lints;
}

std::unique_ptr<Linter> number_suffix_capitalization_new(const RuleInputs&) {
  return document_rule(&number_suffix_capitalization_lint, kNumberSuffixCapitalization);
}

// One body for both directions: the rule's flag says whether "snuck" is the
// unwanted form.
std::optional<Lint> prefer_one_form_body(const Match& m) {
  // The flag must agree with the word in the rule's pattern. If they were set for opposite
  // directions, the check on token 0 would reject every match and the rule would stay silent.
  const bool snuck_unwanted = m.state.flag;
  const std::string_view unwanted = snuck_unwanted ? "snuck" : "sneaked";
  const std::string_view wanted = snuck_unwanted ? "sneaked" : "snuck";
  if (!token_reads(m[0], m.source, unwanted)) return std::nullopt;
  return lint_of(m[0].span, LintKind::Usage, kDefaultLintPriority,
                 "Use `" + std::string(wanted) + "` instead of `" + std::string(unwanted) + "`.",
                 {case_copied(wanted, m.text(0))});
}

std::unique_ptr<Linter> prefer_sneaked_new(const RuleInputs&) {
  BodyRuleState state;
  state.flag = true;
  return body_unit_rule(box(WordExpr("snuck")), &prefer_one_form_body, kPreferSneaked, RuleUnit::Chunk,
                        std::move(state));
}

std::unique_ptr<Linter> prefer_snuck_new(const RuleInputs&) {
  // No state is passed, so this direction relies on the flag being false by default.
  return body_unit_rule(box(WordExpr("sneaked")), &prefer_one_form_body, kPreferSnuck, RuleUnit::Chunk);
}

constexpr RuleExample kAdjectiveOfAExamples[] = {
    {RuleExample::Corrects, "It was too big of a deal.", "It was too big a deal."},
};
constexpr RuleExample kCorrectNumberSuffixExamples[] = {
    {RuleExample::Corrects, "the 2st row", "the 2nd row"},
};
// The corrected text uses the second of the three suggestions for "least worse", not the first.
constexpr RuleExample kLessWorseExamples[] = {
    {RuleExample::Corrects, "It was the least worse option.", "It was the least bad option."},
};
constexpr RuleExample kMoreBetterExamples[] = {
    {RuleExample::Corrects, "more better", "better"},
};
constexpr RuleExample kMostNumberExamples[] = {
    {RuleExample::Corrects, "the most number of votes", "the highest number of votes"},
};
constexpr RuleExample kNumberSuffixCapitalizationExamples[] = {
    {RuleExample::Corrects, "We live on the 2ND floor.", "We live on the 2nd floor."},
};
constexpr RuleExample kPreferSneakedExamples[] = {
    {RuleExample::Corrects, "He snuck in.", "He sneaked in."},
};
constexpr RuleExample kPreferSnuckExamples[] = {
    {RuleExample::Corrects, "they sneaked past", "they snuck past"},
};
constexpr RuleExample kSpelledNumbersExamples[] = {
    {RuleExample::Corrects, "I have 3 cats", "I have three cats"},
};

// Plain rows fill the first factory slot and Chunk rows the second, with nullptr in the other. The
// PreferSneaked row carries the labels and rule names of both "sneak" rules, split by "|" and in
// the same order, which is why PreferSnuck has no setting group of its own.
constexpr RuleRow kRows[] = {
    {"AdjectiveOfA", RuleMap::Plain, &adjective_of_a_new, nullptr, kAdjectiveOfA, SettingGroup::Grammar,
     kAdjectiveOfAExamples},
    {"CorrectNumberSuffix", RuleMap::Plain, &correct_number_suffix_new, nullptr, kCorrectNumberSuffix,
     SettingGroup::Numbers, kCorrectNumberSuffixExamples},
    {"LessWorse", RuleMap::Chunk, nullptr, &less_worse_new, kLessWorse, SettingGroup::WordChoice, kLessWorseExamples},
    {"MoreBetter", RuleMap::Chunk, nullptr, &more_better_new, kMoreBetter, SettingGroup::Style, kMoreBetterExamples},
    {"MostNumber", RuleMap::Chunk, nullptr, &most_number_new, kMostNumber, SettingGroup::Numbers, kMostNumberExamples},
    {"NumberSuffixCapitalization", RuleMap::Plain, &number_suffix_capitalization_new, nullptr,
     kNumberSuffixCapitalization, SettingGroup::Capitalization, kNumberSuffixCapitalizationExamples},
    {"PreferSneaked", RuleMap::Plain, &prefer_sneaked_new, nullptr, kPreferSneaked, SettingGroup::WordChoice,
     kPreferSneakedExamples, RuleState::On, "Prefer ‘Sneaked’|Prefer ‘Snuck’", "PreferSneaked|PreferSnuck"},
    {"PreferSnuck", RuleMap::Plain, &prefer_snuck_new, nullptr, kPreferSnuck, SettingGroup::None, kPreferSnuckExamples},
    {"SpelledNumbers", RuleMap::Plain, &spelled_numbers_new, nullptr, kSpelledNumbers, SettingGroup::Numbers,
     kSpelledNumbersExamples, RuleState::Off},
};

}  // namespace

std::span<const RuleRow> comparison_wording_rows() { return kRows; }

}  // namespace parsel
