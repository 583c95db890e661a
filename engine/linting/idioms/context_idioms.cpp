/*
 * Finds misused idioms and word pairs that can be judged only from the words around them. Each
 * rule joins a token pattern, built by its `_new` function, with a body function that receives the
 * match, looks at the neighbouring tokens where it needs to, and returns a lint or nullopt to let
 * the text pass. The bodies address tokens by position, so a pattern and its body have to be
 * changed together. The table at the end makes the rules available along with their descriptions,
 * groups and examples.
 */
#include "engine/linting/idioms/context_idioms.h"

#include <string>

#include "engine/expr/combinators.h"
#include "engine/expr/fixed_phrase.h"
#include "engine/expr/metadata_steps.h"
#include "engine/expr/sequence_expr.h"
#include "engine/expr/steps.h"
#include "engine/linting/kit/match_rules.h"

namespace parsel {

namespace {

// These texts serve both as the description handed to the rule and as the one in its table row, so
// the two cannot drift apart.
constexpr std::string_view kNominalWants = "Ensures you use the correct `want` / `wants` after a nominal.";
constexpr std::string_view kNoLongerPronoun =
    "Detects incorrect word order where `no longer` incorrectly precedes a subject pronoun.";
constexpr std::string_view kOldestInTheBook =
    "Detects the idiom `oldest X in the books`, which should use singular `book`.";
constexpr std::string_view kConvenientStore =
    "Corrects `convenient store` to `convenience store` when the sentence is about shopping.";
constexpr std::string_view kAspireTo = "Corrects `aspire for` to `aspire to`.";

// Accepts a word only if it is tagged as a pronoun, which leaves out words that merely can be one.
// Object forms such as `me` and `him` are excluded because they are not the subject of a following
// `want`.
bool nominal_pronoun_test(const Token& token, Chars source) {
  const DictWordMetadata* m = meta(token);
  if (m == nullptr || !m->pronoun || !m->pos_tag || *m->pos_tag != UPOS::PRON) return false;
  static const WordList kExcluded{"that", "me", "us", "him", "her", "it", "them", "who"};
  return !kExcluded.has_folded(token_chars(token, source));
}

// Works out the form the subject needs and reports the verb if it reads differently. The first
// token is the pronoun and the last the verb, as nominal_wants_new lays them out.
std::optional<Lint> nominal_wants_body(const Match& m) {
  const DictWordMetadata* data = meta(m[0]);
  if (data == nullptr) return std::nullopt;
  // "What does he want?", "What could she want?": after a form of "do" or a
  // modal the verb stays in its base form.
  const Tokens before = m.before();
  // The token before the match is the space, so the word to test is the one before that: in "What
  // does he want" the tokens ahead are `What`, space, `does`, space, and `does` is second from the
  // end.
  if (before.size() >= 2 && before.back().kind.is_whitespace()) {
    static const WordList kDo{"do",    "does",  "did",   "don't",    "doesn't",  "didn't",    "will",
                              "would", "can",   "could", "shall",    "should",   "may",       "might",
                              "must",  "won't", "can't", "wouldn't", "couldn't", "shouldn't", "mustn't"};
    if (kDo.has_folded(token_chars(before[before.size() - 2], m.source))) return std::nullopt;
  }
  // "if she'll want to", "he'd want": the pronoun carries its modal.
  const Chars pronoun = m.text(0);
  // Writing the bound as `i + 1 < size` keeps it valid for empty text and skips an apostrophe at
  // the very end, which has nothing after it. For `she'll` the apostrophe is at 3 and the rest is
  // `ll`; `she's` leaves `s` and goes on to the agreement check.
  for (size_t i = 0; i + 1 < pronoun.size(); ++i)
    if (pronoun[i] == U'\'' || pronoun[i] == U'\u2019') {
      const Chars rest = pronoun.subspan(i + 1);
      if (chars_eq_any_str(rest, {"ll", "d"})) return std::nullopt;
    }
  // A plural noun reading decides first, then the person, and the plural flag only for the third
  // person or when no person is given: `I` and `you` take `want`, `they` takes `want` as a plural,
  // and `she` keeps `wants`.
  std::string_view expected = "wants";
  if (data->noun && flag_true(data->noun->is_plural)) {
    expected = "want";
  } else if (data->pronoun) {
    const std::optional<Person> person = data->pronoun->person;
    if (person && (*person == Person::First || *person == Person::Second))
      expected = "want";
    else
      expected = flag_true(data->pronoun->is_plural) ? "want" : "wants";
  }
  const size_t last = m.size() - 1;
  // `wont` and `wonts` equal neither form, so they are reported whenever they get this far.
  if (token_reads(m[last], m.source, expected)) return std::nullopt;
  return lint_of(m[last].span, LintKind::Miscellaneous, kSecondLintPriority,
                 "Did you mean `" + std::string(expected) + "`?", {case_copied(expected, m.text(last))});
}

std::shared_ptr<const ExprLinter> nominal_wants_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr()
                           .then_token_fn(&nominal_pronoun_test)
                           .then_whitespace()
                           .then_word_set_of({"wont", "wonts", "want", "wants"})),
                   &nominal_wants_body, kNominalWants);
}

// The tokens are `no`, space, `longer`, space, pronoun, and then perhaps a space and a verb, which
// makes five or seven.
std::optional<Lint> no_longer_pronoun_body(const Match& m) {
  if (m.size() < 5) return std::nullopt;
  const Tokens after = m.after();
  // In "no longer he who ..." the pronoun is the head of a relative clause, so it is not a subject
  // in the wrong place.
  static const WordList kRelatives{"that", "which", "who", "whom", "whose"};
  if (after.size() >= 2 && after[0].kind.is_whitespace() && after[1].kind.is_word() &&
      kRelatives.has_folded(token_chars(after[1], m.source)))
    return std::nullopt;
  // Puts everything from the pronoun on first, then the space from index 3, then `no longer`: "no
  // longer we are" becomes "we are no longer", and without a verb "no longer we" becomes "we no
  // longer".
  const CharVec moved = joined({m.text_between(4, m.size() - 1), m.text(3), m.text_between(0, 2)});
  return lint_of(m.whole_span(), LintKind::WordOrder, kDefaultLintPriority,
                 "Consider moving the pronoun to before `no longer`.", {Suggestion::replace_with(moved)});
}

std::shared_ptr<const ExprLinter> no_longer_pronoun_new(const RuleInputs&) {
  return body_rule(box(seq_of_spaced_words({"no", "longer"})
                           .then_whitespace()
                           .then(subject_pronoun_step())
                           .then_optional(SequenceExpr().then_whitespace().then_word_set_of({"am", "are", "is"}))),
                   &no_longer_pronoun_body, kNoLongerPronoun);
}

// Takes words that can stand before the noun but are not nouns themselves; those are left to
// book_head_test. `in` is refused so that the run of modifiers cannot swallow the start of "in the
// books".
bool book_modifier_test(const Token& token, Chars source) {
  const DictWordMetadata* m = meta(token);
  if (m == nullptr || m->noun || word_reads(token, source, "in")) return false;
  return flag_true(m->np_member) || m->adjective.has_value();
}

// A word without dictionary data counts as a possible noun, so unknown words still match here,
// unlike in book_modifier_test.
bool book_head_test(const Token& token, Chars source) {
  if (!token.kind.is_word() || word_reads(token, source, "in")) return false;
  const DictWordMetadata* m = meta(token);
  return m == nullptr || m->noun || flag_true(m->np_member);
}

std::optional<Lint> oldest_in_the_book_body(const Match& m) {
  // "oldest trick in the books" is the shortest form: five words and four spaces. The check also
  // keeps `m.size() - 5` below from wrapping around.
  if (m.size() < 9) return std::nullopt;
  // Decides only which message is shown; the replacement is the same in both cases. The last five
  // tokens are `in the books` with its spaces, so the search ends once it has covered all words
  // between `oldest` and that tail.
  bool trick = false;
  for (size_t i = 2; i <= m.size() - 5; ++i)
    trick = trick || word_reads(m[i], m.source, "trick") || word_reads(m[i], m.source, "tricks");
  const size_t last = m.size() - 1;
  return lint_of(m[last].span, LintKind::Usage, kDefaultLintPriority,
                 trick ? "This idiom should use singular `book` instead of plural `books`."
                       : "If this is a play on the idiom `oldest trick in the book`, it should use singular `book` "
                         "instead of plural `books`.",
                 {case_copied("book", m.text(last))});
}

std::shared_ptr<const ExprLinter> oldest_in_the_book_new(const RuleInputs&) {
  // A modifier brings the space after it, while each further head brings the space before it. This
  // leaves the space ahead of `in` for the pattern's own whitespace step.
  SequenceExpr modifier = SequenceExpr().then_token_fn(&book_modifier_test).then_whitespace();
  SequenceExpr heads =
      SequenceExpr()
          .then_token_fn(&book_head_test)
          .then_optional_expr(box(RepeatExpr(box(SequenceExpr().then_whitespace().then_token_fn(&book_head_test)), 1)));
  SequenceExpr pattern = SequenceExpr()
                             .then_fixed_phrase("oldest ")
                             .then_optional_expr(box(RepeatExpr(box(std::move(modifier)), 0)))
                             .then_seq(std::move(heads))
                             .then_whitespace()
                             .then_spaced_words({"in", "the", "books"});
  return body_rule(box(std::move(pattern)), &oldest_in_the_book_body, kOldestInTheBook);
}

// Evidence that a sentence is about shops. No word is also in software_words, so a token never
// counts for both sides; keep it that way when adding words.
const WordList& shopping_words() {
  static const WordList kWords{
      "11",        "24",       "7",         "99",         "alcohol",     "around",       "beer",
      "bhd",       "brands",   "business",  "buy",        "cafes",       "chain",        "clerk",
      "coffee",    "coupon",   "coupons",   "deli",       "eleven",      "family",       "familymart",
      "groceries", "grocery",  "kk",        "liquor",     "located",     "location",     "locations",
      "lotus",     "malaysia", "mall",      "market",     "mart",        "marts",        "minimart",
      "ministop",  "mrt",      "mynews",    "near",       "nearby",      "neighborhood", "neighbourhood",
      "products",  "purchase", "receipt",   "restaurant", "restaurants", "retail",       "retailers",
      "sdn",       "seven",    "shop",      "shopping",   "shops",       "singapore",    "snack",
      "snacks",    "sold",     "speedmart", "stalls",     "station",     "supermarket",  "supermarkets",
      "tesco",     "traded"};
  return kWords;
}

const WordList& software_words() {
  static const WordList kWords{"api", "cache",   "client", "database", "db",     "dbms", "docs",  "extension",
                               "gui", "methods", "redis",  "server",   "stored", "type", "value", "yaml"};
  return kWords;
}

// Adds to the counters without resetting them, so the caller can total several stretches of text.
// A word that occurs twice counts twice.
void count_topic_words(Tokens tokens, Chars source, int& shopping, int& software) {
  for (const Token& token : tokens) {
    if (!token.kind.is_word_like()) continue;
    const Chars text = token_chars(token, source);
    if (shopping_words().has_folded(text)) ++shopping;
    if (software_words().has_folded(text)) ++software;
  }
}

std::optional<Lint> convenient_store_body(const Match& m) {
  if (!m.context) return std::nullopt;
  int shopping = 0;
  int software = 0;
  count_topic_words(m.before(), m.source, shopping, software);
  count_topic_words(m.after(), m.source, shopping, software);
  // Shopping words must outnumber software words, and a tie, including none of either, gives no
  // lint. In "the convenient store near my house sells beer" `near` and `beer` make it 2 to 0, so
  // it is reported.
  if (software >= shopping) return std::nullopt;
  // Only the first word is replaced, so `store` or `stores` stays as written.
  return lint_of(m[0].span, LintKind::Eggcorn, kDefaultLintPriority, "Did you mean `convenience store`?",
                 {case_copied("convenience", m.text(0))});
}

std::unique_ptr<Linter> convenient_store_new(const RuleInputs&) {
  // Runs on whole sentences because the words that settle the topic may stand far from the match.
  return body_unit_rule(box(seq_of_word("convenient").then_whitespace().then_word_set_of({"store", "stores"})),
                        &convenient_store_body, kConvenientStore, RuleUnit::Sentence);
}

// Compares with case, since capitals are what tells a name from the ordinary word in
// aspire_to_body.
bool reads_exactly(const Token& token, Chars source, std::u32string_view text) {
  const Chars chars = token_chars(token, source);
  return std::u32string_view(chars.data(), chars.size()) == text;
}

std::optional<Lint> aspire_to_body(const Match& m) {
  if (m.size() < 3) return std::nullopt;
  const Tokens before = m.before();
  const Tokens after = m.after();
  // Mid-sentence "Aspire" is taken for the name of a product.
  const bool starts_sentence = before.empty() || (before.size() == 1 && before[0].kind.is_whitespace());
  // At the start of a sentence the capital says nothing, so the match is still considered there.
  if (reads_exactly(m[0], m.source, U"Aspire") && !starts_sentence) return std::nullopt;
  // Looks at the word just before the match. After a preposition or a form of `use`, as in "using
  // aspire for", the word is a thing and not a verb, so nothing is reported.
  if (before.size() >= 2 && before[before.size() - 1].kind.is_whitespace()) {
    const Token& lead = before[before.size() - 2];
    const DictWordMetadata* data = meta(lead);
    static const WordList kUses{"use", "used", "uses", "using", "dotnet"};
    if (lead.kind.is_unlintable() || (data && data->preposition) || reads_exactly(lead, m.source, U"NET") ||
        (lead.kind.is_word() && kUses.has_folded(token_chars(lead, m.source))))
      return std::nullopt;
  }
  if (after.size() >= 2 && after[0].kind.is_whitespace() && reads_exactly(after[1], m.source, U"AWS"))
    return std::nullopt;
  // Replaces only `for`, which is the third token, so the form of the verb is kept: "aspired for"
  // becomes "aspired to".
  return lint_of(m[2].span, LintKind::Usage, kDefaultLintPriority, "Use `aspire to` instead of `aspire for`.",
                 {case_copied("to", m.text(2))});
}

std::unique_ptr<Linter> aspire_to_new(const RuleInputs&) {
  return body_unit_rule(box(SequenceExpr()
                                .then_word_set_of({"aspire", "aspired", "aspires", "aspiring"})
                                .then_whitespace()
                                .then_word("for")),
                        &aspire_to_body, kAspireTo, RuleUnit::Sentence);
}

constexpr RuleExample kNoLongerPronounExamples[] = {
    {RuleExample::Corrects, "no longer we are", "we are no longer"},
};
constexpr RuleExample kNominalWantsExamples[] = {
    {RuleExample::Corrects, "she want", "she wants"},
};
constexpr RuleExample kOldestInTheBookExamples[] = {
    {RuleExample::Corrects, "the oldest trick in the books", "the oldest trick in the book"},
};
constexpr RuleExample kAspireToExamples[] = {
    {RuleExample::Corrects, "aspire for greatness", "aspire to greatness"},
};
constexpr RuleExample kConvenientStoreExamples[] = {
    {RuleExample::Corrects, "the convenient store near my house sells beer",
     "the convenience store near my house sells beer"},
};

// A row fills exactly one of its two factory fields: Plain rows the first, with a function that
// returns a Linter, and Chunk rows the second, with one that returns an ExprLinter. The other is
// nullptr.
constexpr RuleRow kRows[] = {
    {"NoLongerPronoun", RuleMap::Chunk, nullptr, &no_longer_pronoun_new, kNoLongerPronoun, SettingGroup::WordChoice,
     kNoLongerPronounExamples},
    {"NominalWants", RuleMap::Chunk, nullptr, &nominal_wants_new, kNominalWants, SettingGroup::Grammar,
     kNominalWantsExamples},
    {"OldestInTheBook", RuleMap::Chunk, nullptr, &oldest_in_the_book_new, kOldestInTheBook, SettingGroup::WordChoice,
     kOldestInTheBookExamples},
    {"AspireTo", RuleMap::Plain, &aspire_to_new, nullptr, kAspireTo, SettingGroup::Grammar, kAspireToExamples},
    {"ConvenientStore", RuleMap::Plain, &convenient_store_new, nullptr, kConvenientStore, SettingGroup::WordChoice,
     kConvenientStoreExamples},
};

}  // namespace

// The span refers to an array with static storage, so it stays valid for the whole run of the
// program.
std::span<const RuleRow> context_idioms_rows() { return kRows; }

}  // namespace parsel
