/*
 * Finds nine kinds of faulty English phrase, such as "did a mistake", "ask to me" and "since three
 * years", and offers rewrites. Each rule pairs a factory, which builds a token pattern and hands
 * it to body_rule, with a body that runs on a match and returns either a Lint or nullopt to let
 * the phrase stand. The bodies pick tokens by fixed index, with whitespace counted as a token, so
 * a change to a pattern must be carried into the indices of its body. The table at the end gathers
 * the factories, descriptions and examples, and the accessor exposes it as a span.
 */
#include "engine/linting/verbs/verb_phrases.h"

#include "engine/expr/fixed_phrase.h"
#include "engine/expr/metadata_steps.h"
#include "engine/expr/sequence_expr.h"
#include "engine/expr/token_tests.h"
#include "engine/lexing/char_class.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/linting/kit/quantity_patterns.h"
#include "engine/linting/kit/suggestion_builders.h"
#include "engine/linting/kit/token_searches.h"

namespace parsel {

namespace {

// These descriptions are used twice, by the factory in its body_rule call and by the rule's row in
// kRows, so one constant keeps both texts the same.
constexpr std::string_view kDoMistake = "Corrects `do a mistake` to `make a mistake`.";
constexpr std::string_view kRunIntoProblemsOrTrouble =
    "Corrects `running into` `problems` or `trouble` with wrong article, singular, or plural forms.";
constexpr std::string_view kWithOpenArms = "Corrects wrong variants of the idiom `welcome/greet with open arms`.";
constexpr std::string_view kHowDoesCompared = "Corrects `how do/does/did X compared/compares to Y` to use `compare`.";
constexpr std::string_view kAsHow = "Corrects `as how` to `as to how`.";
constexpr std::string_view kAsToInterrogative = "Corrects `to` to `as to` between certain adjectives and `wh-words`.";
constexpr std::string_view kAskNoPreposition =
    "Identifies sequences like `ask to us` or `tell to him` and recommends removing the superfluous “to”.";
constexpr std::string_view kObsessPreposition = "Ensures valid prepositions are used with `obsess`";
constexpr std::string_view kSinceDuration = "Detects the use of 'since' with a duration instead of a point in time.";

// The set is built on the first call and shared after that. Callers get a const reference and must
// copy it if they need a set of their own.
const WordSet& be_forms() {
  static const WordSet set{"be", "am", "is", "are", "was", "were", "been", "being"};
  return set;
}

// "did those mistakes cost": the mistakes are the subject of a finite verb.
bool followed_by_finite_verb(Tokens after) {
  // A match followed directly by punctuation, as in "did a mistake.", stops here and stays
  // reportable.
  if (after.size() < 2 || !after[0].kind.is_whitespace()) return false;
  // A token without dictionary metadata can't be shown to be a verb, so it doesn't suppress the
  // lint.
  const DictWordMetadata* m = meta_of(after[1]);
  if (m == nullptr || !m->verb) return false;
  // Progressive forms don't count as finite: in "did a mistake costing us" the word "costing"
  // leaves the lint in place, while "cost" would suppress it.
  return !has_verb_form(*m, VerbFormFlags::PROGRESSIVE);
}

// Replaces only the form of "do" at token 0 and leaves the quantity and noun as written, so "did a
// lot of mistakes" becomes "made a lot of mistakes".
std::optional<Lint> do_mistake_body(const Match& m) {
  // The text after the match is consulted only when the match carries context; without it the
  // question exception can't apply and the phrase is reported.
  if (m.context && followed_by_finite_verb(m.after())) return std::nullopt;
  // Each form maps to the same tense of "make". The keys must cover the verbs listed in
  // do_mistake_new, because a form missing here falls through the loop and yields no lint.
  static constexpr std::pair<std::string_view, std::string_view> kMake[] = {
      {"do", "make"}, {"did", "made"}, {"done", "made"}, {"does", "makes"}, {"doing", "making"}};
  for (const auto& [form, make] : kMake) {
    if (!token_reads(m[0], m.source, form)) continue;
    return lint_of(m[0].span, LintKind::Usage, kDefaultLintPriority, "In English we `make` mistakes, not `do` them",
                   {case_copied(make, m.text(0))});
  }
  return std::nullopt;
}

std::shared_ptr<const ExprLinter> do_mistake_new(const RuleInputs&) {
  // Single words and longer phrases are alternatives in one list. "that" is both a word of its own
  // and the start of "that kind of", so the longest match must win for the pattern to go on to
  // "mistake".
  ExprList quantities;
  quantities.push_back(box(WordSet{"a", "an", "the", "that", "these", "this", "those", "another", "many", "several",
                                   "some", "my", "our", "your", "his", "her", "its", "their"}));
  for (ExprBox& phrase :
       fixed_phrases_from_list({"a lot of", "lots of", "that kind of", "these kinds of", "this kind of",
                                "those kinds of", "so many", "too many", "tons of", "tonnes of"}))
    quantities.push_back(std::move(phrase));
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"do", "did", "does", "doing", "done"})
                           .then_whitespace()
                           .then_longest_of(std::move(quantities))
                           .then_whitespace()
                           .then_word_set_of({"mistake", "mistakes"})),
                   &do_mistake_body, kDoMistake);
}

// Tells the wrong forms apart by token count and by the first and last letters of the noun. This
// works only because the pattern admits few nouns: "problem" is p…m, "trouble" is t…e and
// "troubles" is t…s.
std::optional<Lint> run_into_problems_body(const Match& m) {
  const size_t n = m.size();
  // Words and the whitespace between them give five tokens for "ran into problem" and seven for
  // "ran into a trouble" or "ran into further troubles".
  if (n != 5 && n != 7) return std::nullopt;
  const Chars last = m.text(n - 1);
  if (last.empty()) return std::nullopt;
  const char32_t first_char = ascii_lower(last.front());
  const char32_t last_char = ascii_lower(last.back());
  Span span = m[n - 1].span;
  // With seven tokens, token 4 is "a" or "further" and token 6 the noun. The article has to go, so
  // "a trouble" is replaced as a whole, whereas "further" is kept and only "troubles" is replaced.
  if (n == 7) span = token_reads(m[4], m.source, "a") ? m.span_between(4, 6) : m[6].span;
  std::string message;
  std::vector<std::string_view> replacements;
  if (n == 7 && first_char == U't' && last_char == U'e') {
    message = "The noun `trouble` is uncountable. Drop the article `a`.";
    replacements = {"trouble"};
  } else if (first_char == U't' && last_char == U's') {
    // Reached by both the five-token "ran into troubles" and the seven-token "ran into further
    // troubles"; the span chosen above already fits each case.
    message = "The idiom is `run into trouble`. Use the singular form.";
    replacements = {"trouble"};
  } else if (n == 5 && first_char == U'p' && last_char == U'm') {
    message = "The noun `problem` is countable. Use the plural `problems` or add the article `a`.";
    // The plural comes first and the form with an article second, so "ran into problem" offers
    // "ran into problems" and then "ran into a problem".
    replacements = {"problems", "a problem"};
  } else {
    return std::nullopt;
  }
  // The casing template is the text being replaced, which for "a trouble" begins with the article
  // and not with the noun.
  const Chars template_chars(m.source.data() + span.start, span.end - span.start);
  std::vector<Suggestion> suggestions;
  for (std::string_view r : replacements) suggestions.push_back(case_copied(r, template_chars));
  return lint_of(span, LintKind::Usage, kDefaultLintPriority, std::move(message), std::move(suggestions));
}

std::shared_ptr<const ExprLinter> run_into_problems_new(const RuleInputs&) {
  // Only wrong forms are listed. "ran into problems", "ran into trouble" and "ran into a problem"
  // don't match at all, so the body needs no test for correct wording.
  ExprList objects;
  objects.push_back(box(WordSet{"problem", "troubles"}));
  objects.push_back(box(seq_of_spaced_words({"a", "trouble"})));
  objects.push_back(box(seq_of_spaced_words({"further", "troubles"})));
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"run", "ran", "running", "runs"})
                           .then_whitespace()
                           .then_word("into")
                           .then_whitespace()
                           .then_first_of(std::move(objects))),
                   &run_into_problems_body, kRunIntoProblemsOrTrouble);
}

// Serves as a test for the past form only within the word sets of with_open_arms_new, where
// "greeted", "welcomed" and "opened" end in d and "greet", "welcome" and "open" don't.
bool ends_with_d(Chars text) { return !text.empty() && ascii_lower(text.back()) == U'd'; }

// The word with `suffix` appended, in capitals when its last letter is one.
CharVec with_suffix(Chars word, std::string_view suffix) {
  CharVec out(word.begin(), word.end());
  const bool upper = !word.empty() && is_uppercase(word.back());
  // Subtracting 32 turns a lowercase ASCII letter into its capital, so the suffix must consist of
  // such letters. "GREET" with "ed" gives "GREETED", and an empty word gets the suffix in
  // lowercase.
  for (char c : suffix) out.push_back(upper ? char32_t(c - 32) : char32_t(c));
  return out;
}

// Rebuilds the idiom from verb to noun and repairs each part separately, so several errors are
// mended by one suggestion: "was welcome with opened arm" becomes "was welcomed with open arms".
// The auxiliary at token 0 lies outside the replaced span.
std::optional<Lint> with_open_arms_body(const Match& m) {
  const size_t n = m.size();
  // Five words and four whitespace tokens make nine; the indices counted from the end rely on that
  // layout.
  if (n < 9) return std::nullopt;
  // Describes the idiom from the verb on. The three arbitrary tokens stand for whitespace, "with"
  // and whitespace, which the outer pattern has already checked.
  static const SequenceExpr kCorrect = SequenceExpr()
                                           .then_word_set_of({"greeted", "welcomed"})
                                           .then_any_token()
                                           .then_any_token()
                                           .then_any_token()
                                           .then_word("open")
                                           .then_any_token()
                                           .then_word("arms");
  // The outer pattern also accepts the correct wording, so it is filtered out here. Skipping two
  // tokens steps over the auxiliary and its whitespace to start at the verb.
  if (kCorrect.run(0, m.tokens.subspan(2), m.source)) return std::nullopt;
  const Chars verb = m.text(2);
  const Chars open = m.text(n - 3);
  const Chars arm = m.text(n - 1);
  const bool past = ends_with_d(verb);
  CharVec new_verb(verb.begin(), verb.end());
  // "greet" needs "ed" but "welcome" already ends in e and needs only "d"; the first letter is
  // enough to tell the two apart.
  if (!past) new_verb = with_suffix(verb, (ascii_lower(verb.front()) == U'g') ? "ed" : "d");
  // Dropping two characters turns "opened" into "open".
  const Chars new_open = ends_with_d(open) ? open.first(open.size() - 2) : open;
  const CharVec new_arm =
      (!arm.empty() && ascii_lower(arm.back()) == U's') ? CharVec(arm.begin(), arm.end()) : with_suffix(arm, "s");
  // Tokens 3 to 5 are copied from the source, so the spacing around "with" and its casing survive
  // the rewrite.
  const Chars between_verb_and_open = m.text_between(3, n - 4);
  const CharVec replacement = joined({Chars(new_verb), between_verb_and_open, new_open, m.text(n - 2), Chars(new_arm)});
  return lint_of(m.span_between(2, n - 1), LintKind::Usage, kDefaultLintPriority,
                 past ? "The correct form of the idiom is `with open arms`."
                      : "The idiom `with open arms` requires the passive mood, so the verb must be in the past tense.",
                 {Suggestion::replace_with(replacement)});
}

std::shared_ptr<const ExprLinter> with_open_arms_new(const RuleInputs&) {
  std::vector<WordSet> auxiliaries;
  // This copies the shared set, so moving the list into the pattern leaves be_forms() intact.
  auxiliaries.push_back(be_forms());
  auxiliaries.push_back({"get", "gets", "getting", "got", "gotten"});
  return body_rule(box(SequenceExpr()
                           .then_first_of_word_sets(std::move(auxiliaries))
                           .then_whitespace()
                           .then_word_set_of({"greet", "greeted", "welcome", "welcomed"})
                           .then_whitespace()
                           .then_word("with")
                           .then_whitespace()
                           .then_word_set_of({"open", "opened"})
                           .then_whitespace()
                           .then_word_set_of({"arm", "arms"})),
                   &with_open_arms_body, kWithOpenArms);
}

// The wrong verb is the last token of the match, and it alone is replaced. No further test is
// needed because the pattern ends only in "compared" or "compares".
std::optional<Lint> how_does_compared_body(const Match& m) {
  const size_t last = m.size() - 1;
  return lint_of(m[last].span, LintKind::Grammar, kDefaultLintPriority, "Use the base form of the verb `compare`.",
                 {case_copied("compare", m.text(last))});
}

std::shared_ptr<const ExprLinter> how_does_compared_new(const RuleInputs&) {
  // Each auxiliary is paired with the pronouns that agree with it, and "did" takes singular and
  // plural alike. "how do it compared" therefore doesn't match.
  ExprList subjects;
  subjects.push_back(box(seq_of_word("do").then_whitespace().then_word_set_of({"these", "they", "those"})));
  subjects.push_back(box(seq_of_word("does").then_whitespace().then_word_set_of({"it", "that", "this"})));
  subjects.push_back(
      box(seq_of_word("did").then_whitespace().then_word_set_of({"it", "that", "these", "they", "this", "those"})));
  return body_rule(box(seq_of_word("how")
                           .then_whitespace()
                           .then_first_of(std::move(subjects))
                           .then_whitespace()
                           .then_word_set_of({"compared", "compares"})),
                   &how_does_compared_body, kHowDoesCompared);
}

// "the same as how", "as good as how": "as" closes a comparison.
bool as_closes_comparison(Tokens before, Chars source) {
  const size_t n = before.size();
  // The token before "as" must be whitespace and the one before that a word to examine, hence at
  // least two tokens; the check on n also guards the indexing.
  if (n < 2 || !before[n - 1].kind.is_whitespace()) return false;
  if (token_reads(before[n - 2], source, "same")) return true;
  // For "as good as how" the preceding tokens end in "as", whitespace, "good", whitespace, so the
  // opening "as" sits four from the end. Evaluating n >= 4 first keeps that index in range.
  return n >= 4 && is_adjective(before[n - 2]) && before[n - 3].kind.is_whitespace() &&
         token_reads(before[n - 4], source, "as");
}

std::optional<Lint> as_how_body(const Match& m) {
  // Without context the preceding words can't be examined, so the comparison exception is skipped
  // and "as how" is reported.
  if (m.context && as_closes_comparison(m.before(), m.source)) return std::nullopt;
  return lint_of(m.whole_span(), LintKind::Usage, kDefaultLintPriority, "Consider rephrasing to 'as to how'",
                 {case_copied("as to how", m.whole_text())});
}

std::shared_ptr<const ExprLinter> as_how_new(const RuleInputs&) {
  return body_rule(box(seq_of_spaced_words({"as", "how"})), &as_how_body, kAsHow);
}

std::optional<Lint> as_to_interrogative_body(const Match& m) {
  // Adjective, "to" and question word with their whitespace make five tokens; "to" is token 2 and
  // the only one replaced, so "unsure to what" becomes "unsure as to what".
  if (m.size() <= 4) return std::nullopt;
  return lint_of(m[2].span, LintKind::Usage, kDefaultLintPriority,
                 "This construction requires `as to` instead of just `to`.", {case_copied("as to", m.text(2))});
}

// "unsure to what extent" is left alone; the extent is looked for from the
// start of the match.
std::shared_ptr<const ExprLinter> as_to_interrogative_new(const RuleInputs&) {
  SequenceExpr main = SequenceExpr()
                          .then_word_set_of({"curious", "unsure"})
                          .then_whitespace()
                          .then_word("to")
                          .then_whitespace()
                          .then_word_set_of({"how", "what", "what's", "which", "when", "when's", "where", "whether",
                                             "who", "who's", "whose", "whom", "why"});
  SequenceExpr extent = SequenceExpr();
  // The five arbitrary tokens stand for the whole of the main pattern, from the adjective to the
  // question word. If that pattern gains or loses a token, this count must follow, or the
  // exception looks for "extent" in the wrong place.
  for (int i = 0; i < 5; ++i) extent = std::move(extent).then_any_token();
  extent = std::move(extent).then_whitespace().then_word_set_of({"degree", "extent", "extend"});
  // Both conditions are tried at the same starting point: the main phrase must match and the
  // longer phrase ending in "degree", "extent" or "extend" must not.
  return body_rule(box(AllOfExpr(expr_list(std::move(main), NotExpr(box(std::move(extent)))))),
                   &as_to_interrogative_body, kAsToInterrogative);
}

std::optional<Lint> ask_no_preposition_body(const Match& m) {
  if (m.size() <= 4) return std::nullopt;
  const std::string verb = chars_to_utf8(unicode_lowercase_chars(m.text(0)));
  // The span covers "to" and the whitespace after it. Deleting both turns "ask to me" into "ask
  // me"; deleting the word alone would leave two gaps side by side.
  return lint_of(m.span_between(2, 3), LintKind::WordChoice, kSecondLintPriority,
                 "The verb `to " + verb + " someone` should not be preceded by the preposition `to`.",
                 {Suggestion::replace_with({})});
}

std::shared_ptr<const ExprLinter> ask_no_preposition_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"ask", "asks", "asked", "asking", "tell", "tells", "told", "telling"})
                           .then_whitespace()
                           .then_word("to")
                           .then_whitespace()
                           .then_word_set_of({"me", "you", "him", "her", "it", "us", "them", "one"})),
                   &ask_no_preposition_body, kAskNoPreposition);
}

// The accepted prepositions depend on the verb form. "obsessed" may take "over" or "with", while
// "obsess", "obsesses" and "obsessing" accept only "over", so "obsessing with" is reported and
// "obsessed with" is not.
std::optional<Lint> obsess_preposition_body(const Match& m) {
  const size_t last = m.size() - 1;
  const Chars verb = m.text(0);
  const Chars preposition = m.text(last);
  const bool over = text_equals_word(preposition, "over");
  const bool with = text_equals_word(preposition, "with");
  if (verb.size() > 1 && text_ends_with_folded(verb, "ed")) {
    if (over || with) return std::nullopt;
    // Either preposition may be meant after "obsessed", so both are offered and the message
    // explains the difference. "obsessed about" yields "over" first, then "with".
    return lint_of(m[last].span, LintKind::Usage, kDefaultLintPriority,
                   "For `excessively preoccupied with` use `obsessed with`. For `paid close attention to details` "
                   "use `obsessed over`",
                   {case_copied("over", preposition), case_copied("with", preposition)});
  }
  if (over) return std::nullopt;
  return lint_of(m[last].span, LintKind::Usage, kDefaultLintPriority,
                 "Use 'over' instead of '" + chars_to_utf8(preposition) + "'.", {case_copied("over", preposition)});
}

std::shared_ptr<const ExprLinter> obsess_preposition_new(const RuleInputs&) {
  // The pattern takes whatever preposition_step accepts after the verb, correct choices included;
  // sorting out the valid pairs is left to the body.
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"obsess", "obsessed", "obsesses", "obsessing"})
                           .then_whitespace()
                           .then(preposition_step())),
                   &obsess_preposition_body, kObsessPreposition);
}

// ASCII letters are decided by range, and is_uppercase is asked only about characters beyond 0x7F.
bool counts_upper(char32_t c) { return (c >= U'A' && c <= U'Z') || (c > 0x7F && is_uppercase(c)); }

// "FOR" when the first two characters are capitals, "For" when the first is.
std::string_view cased_like(Chars text, std::string_view lower, std::string_view title, std::string_view upper) {
  // Digits and other characters that aren't capitals count as lowercase here, and a one-letter
  // word can reach the title form but not the upper one.
  const bool first = !text.empty() && counts_upper(text[0]);
  const bool second = text.size() > 1 && counts_upper(text[1]);
  return first && second ? upper : first ? title : lower;
}

// Offers two readings of the same phrase: "since three years" can become "for three years", a
// duration, or "since three years ago", a point in time.
std::optional<Lint> since_duration_body(const Match& m) {
  const size_t last = m.size() - 1;
  // The pattern takes in a trailing "ago" or "old" so that it shows up here as the last token;
  // "since three years ago" is already a point in time and is left alone.
  if (token_reads(m[last], m.source, "ago") || token_reads(m[last], m.source, "old")) return std::nullopt;
  if (m.size() < 2) return std::nullopt;
  const std::vector<char32_t> for_word = utf8_to_chars(cased_like(m.text(0), "for", "For", "FOR"));
  // The leading space belongs to the word because it is appended straight after the match. Its
  // casing follows the last word, so "SINCE THREE YEARS" gains " AGO".
  const std::vector<char32_t> ago = utf8_to_chars(cased_like(m.text(last), " ago", " Ago", " AGO"));
  return lint_of(m.whole_span(), LintKind::Miscellaneous, kFirstLintPriority,
                 "For a duration, use 'for' instead of 'since'. Or for a point in time, add 'ago' at the end.",
                 {Suggestion::replace_with(joined({Chars(for_word), m.text_between(1, last)})),
                  Suggestion::replace_with(joined({m.whole_text(), Chars(ago)}))});
}

std::shared_ptr<const ExprLinter> since_duration_new(const RuleInputs&) {
  return body_rule(box(seq_of_word("since")
                           .then_whitespace()
                           .then_expr(TimePeriodExpr())
                           .then_optional(SequenceExpr().then_whitespace().then_word_set_of({"ago", "old"}))),
                   &since_duration_body, kSinceDuration);
}

// Each example gives an input and the text expected after correction. Where a rule offers several
// suggestions, the expected text here is the one from the first, so reordering suggestions in a
// body also affects its example.
constexpr RuleExample kDoMistakeExamples[] = {
    {RuleExample::Corrects, "We did a mistake.", "We made a mistake."},
};
constexpr RuleExample kRunIntoProblemsOrTroubleExamples[] = {
    {RuleExample::Corrects, "ran into problem", "ran into problems"},
};
constexpr RuleExample kWithOpenArmsExamples[] = {
    {RuleExample::Corrects, "was welcome with open arms", "was welcomed with open arms"},
};
constexpr RuleExample kHowDoesComparedExamples[] = {
    {RuleExample::Corrects, "How does it compared to", "How does it compare to"},
};
constexpr RuleExample kAsHowExamples[] = {
    {RuleExample::Corrects, "I see it as how it should be", "I see it as to how it should be"},
};
constexpr RuleExample kAsToInterrogativeExamples[] = {
    {RuleExample::Corrects, "unsure to what we should do", "unsure as to what we should do"},
};
constexpr RuleExample kAskNoPrepositionExamples[] = {
    {RuleExample::Corrects, "ask to me", "ask me"},
};
constexpr RuleExample kObsessPrepositionExamples[] = {
    {RuleExample::Corrects, "obsessed about", "obsessed over"},
};
constexpr RuleExample kSinceDurationExamples[] = {
    {RuleExample::Corrects, "I have lived here since three years.", "I have lived here for three years."},
};

// One row ties together a rule's name, factory, description, setting group and examples. Values
// are given by position, so their order matters; a rule needs its row here to be part of the
// returned span.
constexpr RuleRow kRows[] = {
    {"DoMistake", RuleMap::Chunk, nullptr, &do_mistake_new, kDoMistake, SettingGroup::WordChoice, kDoMistakeExamples},
    {"RunIntoProblemsOrTrouble", RuleMap::Chunk, nullptr, &run_into_problems_new, kRunIntoProblemsOrTrouble,
     SettingGroup::WordChoice, kRunIntoProblemsOrTroubleExamples, RuleState::On, "Run Into Problems / Trouble"},
    {"WithOpenArms", RuleMap::Chunk, nullptr, &with_open_arms_new, kWithOpenArms, SettingGroup::WordChoice,
     kWithOpenArmsExamples},
    {"HowDoesCompared", RuleMap::Chunk, nullptr, &how_does_compared_new, kHowDoesCompared, SettingGroup::WordChoice,
     kHowDoesComparedExamples},
    {"AsHow", RuleMap::Chunk, nullptr, &as_how_new, kAsHow, SettingGroup::WordChoice, kAsHowExamples},
    {"AsToInterrogative", RuleMap::Chunk, nullptr, &as_to_interrogative_new, kAsToInterrogative, SettingGroup::Grammar,
     kAsToInterrogativeExamples},
    {"AskNoPreposition", RuleMap::Chunk, nullptr, &ask_no_preposition_new, kAskNoPreposition, SettingGroup::Grammar,
     kAskNoPrepositionExamples},
    {"ObsessPreposition", RuleMap::Chunk, nullptr, &obsess_preposition_new, kObsessPreposition, SettingGroup::Grammar,
     kObsessPrepositionExamples},
    {"SinceDuration", RuleMap::Chunk, nullptr, &since_duration_new, kSinceDuration, SettingGroup::Numbers,
     kSinceDurationExamples},
};

}  // namespace

// The span refers to a constant array with static storage, so it stays valid for the whole run and
// callers don't own the rows.
std::span<const RuleRow> verb_phrases_rows() { return kRows; }

}  // namespace parsel
