/*
 * Supplies a table of rules for fixed phrases, each made of two functions. One builds a token
 * pattern and hands it to body_rule together with the other, the body, which gets a Match and
 * returns a Lint with its suggestions, or nullopt to let the text stand. The two are tied by
 * position: whitespace and hyphens are tokens too, so a body that reads m[2] or m.size() - 3
 * depends on the exact shape of its pattern, and both must change together. Some bodies also read
 * the tokens around the match to spare correct uses. The table at the end links names, builders,
 * descriptions and examples.
 */
#include "engine/linting/phrases/phrase_word_choice.h"

#include "common/case_mapping.h"
#include "engine/expr/metadata_steps.h"
#include "engine/lexing/char_class.h"
#include "engine/expr/sequence_expr.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/linting/kit/token_searches.h"

namespace parsel {

namespace {

// RegimenRegiment

constexpr std::string_view kRegimenDescription =
    "Corrects mistaken use of `regiment` (military unit) when `regimen` (routine) was intended.";

// The word to fix stands last in "drug regiment" and first in "regiment with hepatitis", so the
// tokens are tried in turn until one reads "regiment" or "regiments".
std::optional<Lint> regimen_regiment_body(const Match& m) {
  for (size_t i = 0; i < m.size(); ++i) {
    const Chars text = m.text(i);
    if (!text_equals_word(text, "regiment") && !text_equals_word(text, "regiments")) continue;
    CharVec fixed = chars_of(text);
    // Taking out the one wrong letter, instead of putting in a new word, keeps the writer's
    // capitals. "regiment" ends in t and loses it; "regiments" ends in s, so the t before it, at
    // end - 2, is erased and "regimens" is left.
    if (ascii_lower(fixed.back()) == U't')
      fixed.pop_back();
    else
      fixed.erase(fixed.end() - 2);
    return lint_of(m[i].span, LintKind::WordChoice, kDefaultLintPriority,
                   "Did you mean `regimen` (a routine)? A `regiment` is a military unit.",
                   {Suggestion::replace_with(std::move(fixed))});
  }
  return std::nullopt;
}

// Both parts of the AllOfExpr must hold: a medical or training context has to fit, and no military
// one may. "regiment" without such a context is left alone, since it is a correct word by itself.
std::shared_ptr<const ExprLinter> regimen_regiment_new(const RuleInputs&) {
  // One word set is cloned into four shapes, two that call for the lint and two that veto it, so a
  // form added here reaches them all.
  const SharedExpr<WordSet> regiment(WordSet{"regiment", "regiments"});
  std::vector<SequenceExpr> routine;
  routine.push_back(SequenceExpr()
                        .then_word_set_of({"antibiotic", "antiphlogistic", "chemo", "chemotherapeutic", "chemotherapy",
                                           "conditioning", "dosage", "dose", "dosing", "drug", "metastatic",
                                           "patient's", "patients", "therapeutic", "treating", "treatment"})
                        .then_whitespace()
                        .then_shared(regiment.clone()));
  routine.push_back(SequenceExpr()
                        .then_shared(regiment.clone())
                        .then_whitespace()
                        .then_word_expr(WordExpr("with"))
                        .then_whitespace()
                        .then_word_set_of({"autologous", "hepatitis"}));
  ExprList military;
  military.push_back(box(SequenceExpr()
                             .then_word_set_of({"artillery", "cavalry", "engineering", "infantry", "parachute"})
                             .then_whitespace()
                             .then_shared(regiment.clone())));
  military.push_back(box(SequenceExpr()
                             .then_shared(regiment.clone())
                             .then_whitespace()
                             .then_word_expr(WordExpr("for"))
                             .then_whitespace()
                             .then_word_set_of({"duty", "foreign", "service"})));
  ExprList parts;
  parts.push_back(box(SequenceExpr().then_first_of_seqs(std::move(routine))));
  parts.push_back(box(SequenceExpr().then_unless_any_of(std::move(military))));
  return body_rule(box(AllOfExpr(std::move(parts))), &regimen_regiment_body, kRegimenDescription);
}

// LeavingInDroves

constexpr std::string_view kDrovesDescription = "Corrects `leaving in drones` to `leaving in droves`.";

std::optional<Lint> leaving_in_droves_body(const Match& m) {
  // The pattern ends in "drones", so the last token is the word to replace, and the verb and "in"
  // stay as written. The subtraction needs a match that isn't empty, which the pattern guarantees.
  const size_t last = m.size() - 1;
  return lint_of(m[last].span, LintKind::Eggcorn, kDefaultLintPriority,
                 "`Drones` is an eggcorn. The correct word is `droves`.", {case_copied("droves", m.text(last))});
}

// The verb and "in" are part of the pattern because "drones" is a correct word anywhere else.
std::shared_ptr<const ExprLinter> leaving_in_droves_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"leave", "leaves", "leaving", "left"})
                           .then_whitespace()
                           .then_word_expr(WordExpr("in"))
                           .then_whitespace()
                           .then_word_expr(WordExpr("drones"))),
                   &leaving_in_droves_body, kDrovesDescription);
}

// BetterOffServed

constexpr std::string_view kBetterOffServedDescription =
    "Corrects `better off served` to `better off` or `better served`.";

// The blend can be mended in two ways, and the word after "served" picks one. The tokens are
// better 0, off 2, served 4 and that next word 6, with whitespace at 1, 3 and 5. A word that goes
// with "better served" drops "off", one that goes with "better off" drops "served", and any other
// word gives no lint.
std::optional<Lint> better_off_served_body(const Match& m) {
  // Token 6 is read right below, so a match of another length has to leave here.
  if (m.size() != 7) return std::nullopt;
  const Token& next = m[6];
  const Chars w = m.text(6);
  bool remove_off;
  if (text_equals_word(w, "by")) {
    // "better off served by" becomes "better served by".
    remove_off = true;
  } else if (is_progressive_verb(next) || text_equals_word(w, "if")) {
    // "better off served if" becomes "better off if", and "better off served using" becomes
    // "better off using".
    remove_off = false;
  } else if (text_equals_word(w, "with") || text_equals_word(w, "as") || text_equals_word(w, "over") ||
             text_equals_word(w, "in")) {
    remove_off = true;
  } else if (text_equals_word(w, "not") || text_equals_word(w, "just")) {
    // "not" and "just" settle nothing themselves, so the word behind them, outside the match,
    // decides. "better off served just using" has a progressive verb there and loses "served";
    // with anything else there, or when the text ends, "off" goes. The size test must come first,
    // as both tokens may be absent.
    const Tokens after = m.after();
    remove_off = !(after.size() >= 2 && after[0].kind.is_whitespace() && is_progressive_verb(after[1]));
  } else {
    return std::nullopt;
  }
  // Each span takes in the whitespace before the removed word, so one space remains: tokens 1 to 2
  // are " off", tokens 3 to 4 are " served".
  const Span span = remove_off ? m.span_between(1, 2) : m.span_between(3, 4);
  return lint_of(span, LintKind::Usage, kDefaultLintPriority, "Are you confusing `better off` and `better served`?",
                 {Suggestion::remove()});
}

// The pattern asks for one more word of any kind after "served", because the body can't choose
// between the two repairs without it. "better off served." therefore doesn't match.
std::shared_ptr<const ExprLinter> better_off_served_new(const RuleInputs&) {
  return body_rule(
      box(SequenceExpr().then_spaced_words({"better", "off", "served"}).then_whitespace().then(any_word_step())),
      &better_off_served_body, kBetterOffServedDescription);
}

// ThrowBabyWithBathwater

constexpr std::string_view kBathwaterDescription =
    "Corrects wrong or nonstandard variants of the idiom 'to throw the baby out with the bathwater'";

// Handles two faults. If "away" is there, only that word is swapped for "out"; if it isn't, "out"
// is missing and has to be put in next to "the baby".
std::optional<Lint> throw_baby_body(const Match& m) {
  // "away" is token 2 in "throw away the baby" and token 6 in "throw the baby away". In the shape
  // without it, those places hold "the" and "with", so the test falls through.
  for (size_t at : {size_t{2}, size_t{6}}) {
    if (at < m.size() && text_equals_word(m.text(at), "away"))
      return lint_of(m[at].span, LintKind::Nonstandard, kDefaultLintPriority,
                     "This idiom uses `throw out` rather than `throw away`.", {case_copied("out", m.text(at))});
  }
  // From here on the match is the shape without "away", where tokens 2 to 4 are "the baby". The
  // guard keeps that range inside the match.
  if (m.size() < 5) return std::nullopt;
  const Chars baby = m.text_between(2, 4);
  if (baby.empty()) return std::nullopt;
  // "out" may stand on either side of the object, so both are offered: "throw out the baby with
  // the bathwater" and "throw the baby out with the bathwater". The added space belongs to the
  // inserted word, because the replaced range has none at its ends.
  const CharVec out_first = joined({Chars(U"out ", 4), baby});
  const CharVec out_last = joined({baby, Chars(U" out", 4)});
  return lint_of(m.span_between(2, 4), LintKind::Usage, kDefaultLintPriority,
                 "This idiom requires `throw out` rather than just `throw`.",
                 {case_copied(Chars(out_first.data(), out_first.size()), baby),
                  case_copied(Chars(out_last.data(), out_last.size()), baby)});
}

// The correct idiom doesn't match, since no shape allows "out" between the verb and "with".
std::shared_ptr<const ExprLinter> throw_baby_new(const RuleInputs&) {
  // Both pieces carry their own trailing whitespace, so they can be joined in either order and
  // "with" can follow straight after.
  const SharedExpr<SequenceExpr> the_baby(SequenceExpr().then_spaced_words({"the", "baby"}).then_whitespace());
  const SharedExpr<SequenceExpr> away(SequenceExpr().then_word_expr(WordExpr("away")).then_whitespace());
  std::vector<SequenceExpr> shapes;
  shapes.push_back(SequenceExpr().then_shared(away.clone()).then_shared(the_baby.clone()));
  shapes.push_back(SequenceExpr().then_shared(the_baby.clone()).then_shared(away.clone()));
  shapes.push_back(SequenceExpr().then_shared(the_baby.clone()));
  // The closed and the open spelling are both accepted, and the body leaves either one as written.
  std::vector<SequenceExpr> bathwater;
  bathwater.push_back(SequenceExpr().then_word_expr(WordExpr("bathwater")));
  bathwater.push_back(SequenceExpr().then_spaced_words({"bath", "water"}));
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"throw", "threw", "thrown", "throwing", "throws", "through"})
                           .then_whitespace()
                           .then_first_of_seqs(std::move(shapes))
                           .then_spaced_words({"with", "the"})
                           .then_whitespace()
                           .then_first_of_seqs(std::move(bathwater))),
                   &throw_baby_body, kBathwaterDescription);
}

// GoodAt

constexpr std::string_view kGoodAtDescription =
    "Checks for `good in` used instead of `good at` to describe proficiency with a skill.";

// Replaces only "in". Both patterns end in "in", whitespace and one word, so counting from the end
// finds it however many optional words came before.
std::optional<Lint> good_at_body(const Match& m) {
  if (m.size() < 3) return std::nullopt;
  // "is good in math" has 7 tokens and "in" at 4; "is not very good in math" has 11 and "in" at 8.
  const size_t in = m.size() - 3;
  // "good in his sight", "great in the earth": a determiner or a possessive
  // after "in" opens a place or a sphere, where a skill is a bare noun ("in
  // math").
  if (const DictWordMetadata* next = meta(m[m.size() - 1]);
      next && (next->determiner || is_possessive_determiner_token(m[m.size() - 1])))
    return std::nullopt;
  return lint_of(m[in].span, LintKind::Usage, kDefaultLintPriority,
                 "Use 'good at' to describe proficiency with a skill.", {case_copied("at", m.text(in))});
}

// Two forms with different demands. After a form of "be" or a contraction of it, the word behind
// "in" may be anything, and the body sorts out determiners. Without such a subject, "good in" is
// too common, so the word must be one of the listed subjects or languages.
std::shared_ptr<const ExprLinter> good_at_new(const RuleInputs&) {
  const std::initializer_list<std::string_view> qualities = {"good", "bad", "great", "okay", "OK"};
  ExprList subjects;
  subjects.push_back(box(WordSet{"be", "am", "is", "are", "was", "were", "been", "being"}));
  // Contractions written without the apostrophe count as well, so "your good in math" is matched
  // like "you're good in math".
  subjects.push_back(box(WordSet{"I'm", "we're", "you're", "he's", "she's", "it's", "they're", "Im", "were", "youre",
                                 "your", "hes", "shes", "its", "theyre"}));
  // Each optional part takes its trailing whitespace with it, so leaving one out leaves no gap.
  // Their order is fixed: "not", then a frequency adverb, then a degree adverb.
  std::vector<SequenceExpr> forms;
  forms.push_back(SequenceExpr()
                      .then_first_of(std::move(subjects))
                      .then_whitespace()
                      .then_optional(SequenceExpr().then_word_expr(WordExpr("not")).then_whitespace())
                      .then_optional(SequenceExpr().then(frequency_adverb_step()).then_whitespace())
                      .then_optional(SequenceExpr().then(degree_adverb_step()).then_whitespace())
                      .then_word_set_of(qualities)
                      .then_whitespace()
                      .then_word_expr(WordExpr("in"))
                      .then_whitespace()
                      .then(any_word_step()));
  forms.push_back(SequenceExpr()
                      .then_word_set_of(qualities)
                      .then_whitespace()
                      .then_word_expr(WordExpr("in"))
                      .then_whitespace()
                      .then_word_set_of({"biology", "chemistry", "math",      "mathematics", "physics", "programming",
                                         "coding",  "c",         "debugging", "go",          "java",    "javascript",
                                         "laravel", "python",    "ruby",      "english",     "chinese", "french",
                                         "german",  "japanese",  "spanish"}));
  return body_rule(box(SequenceExpr().then_first_of_seqs(std::move(forms))), &good_at_body, kGoodAtDescription);
}

// FellowCoRedundancy

constexpr std::string_view kFellowCoDescription = "Corrects redundant use of `fellow` with `co-`.";

// Splits the phrase into the "co" part and the role, then offers to drop either half of the
// redundancy. "fellow co-worker" gives "co-worker" and "fellow worker".
std::optional<Lint> fellow_co_body(const Match& m) {
  CharVec co_part;
  CharVec rest;
  // Open or hyphenated spelling: fellow 0, whitespace 1, co 2, joint 3, role 4. Tokens 2 to 3 keep
  // the writer's own space or hyphen.
  if (m.size() == 5) {
    co_part = chars_of(m.text_between(2, 3));
    rest = chars_of(m.text(4));
  } else if (m.size() == 3) {
    // Closed spelling: "coworker" is one token and is cut after its first two characters into "co"
    // and "worker".
    const Chars word = m.text(2);
    if (word.size() < 2) return std::nullopt;
    co_part.assign(word.begin(), word.begin() + 2);
    rest.assign(word.begin() + 2, word.end());
  } else {
    return std::nullopt;
  }
  const Chars rest_chars(rest.data(), rest.size());
  // The first suggestion keeps "co", the second keeps "fellow". Tokens 0 to 1 include the space
  // after "fellow", so the role can be joined on directly.
  return lint_of(m.whole_span(), LintKind::Redundancy, kDefaultLintPriority, "Using `fellow` with `co` is redundant.",
                 {Suggestion::replace_with(joined({Chars(co_part.data(), co_part.size()), rest_chars})),
                  Suggestion::replace_with(joined({m.text_between(0, 1), rest_chars}))});
}

// Only listed roles match, so words that merely begin with "co" are not cut apart.
std::shared_ptr<const ExprLinter> fellow_co_new(const RuleInputs&) {
  static constexpr std::string_view kRoles[] = {
      "admin",     "admins",     "chair",     "chairs",     "conspirator", "conspirators", "equal",  "equals",
      "founder",   "founders",   "host",      "hosts",      "intern",      "interns",      "leader", "leaders",
      "organiser", "organisers", "organizer", "organizers", "pilot",       "pilots",       "worker", "workers"};
  // Built from the same role list as the open form, with "co" put in front, so both spellings
  // cover the same roles. The body's two-character cut relies on this prefix.
  WordSet closed;
  for (std::string_view role : kRoles) closed.add("co" + std::string(role));
  std::vector<SequenceExpr> co_forms;
  co_forms.push_back(SequenceExpr()
                         .then_word_expr(WordExpr("co"))
                         .then_whitespace_or_hyphen()
                         .then_word_set(WordSet::from_range(kRoles)));
  co_forms.push_back(SequenceExpr().then_word_set(std::move(closed)));
  return body_rule(
      box(SequenceExpr().then_word_expr(WordExpr("fellow")).then_whitespace().then_first_of_seqs(std::move(co_forms))),
      &fellow_co_body, kFellowCoDescription);
}

// QuantifierNeedsOf

constexpr std::string_view kQuantifierNeedsOfDescription =
    "Detects missing `of` after the quantifier \u201Ca couple\u201D when it precedes a plural noun";

// Token 2 is "couple" or "lot", and the last token is the plural noun or pronoun that would need
// the "of".
std::optional<Lint> quantifier_needs_of_body(const Match& m) {
  if (m.size() < 3) return std::nullopt;
  // "Deleting a lot does not reset it": a word the tagger reads as the
  // clause's verb ("does", not the deer) follows a noun "lot", the
  // subject; no quantity wants "of" there.
  if (const DictWordMetadata* next = meta(m[m.size() - 1]);
      next && next->verb && (next->pos_tag == UPOS::VERB || next->pos_tag == UPOS::AUX))
    return std::nullopt;
  // The insertion goes between "couple" and the whitespace after it, so the text brings its own
  // leading space: "a couple friends" becomes "a couple of friends".
  return lint_of(m[2].span, LintKind::Miscellaneous, kFirstLintPriority, "Add `of` in this quantity phrase.",
                 {Suggestion::insert_after_str(" of")});
}

std::shared_ptr<const ExprLinter> quantifier_needs_of_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"a", "an"})
                           .then_whitespace()
                           .then_word_set_of({"couple", "lot"})
                           .then_whitespace()
                           .then(plural_noun_or_pronoun_step())),
                   &quantifier_needs_of_body, kQuantifierNeedsOfDescription);
}

// ToTo

constexpr std::string_view kToToDescription =
    "Corrects the typo `to to` by either removing the duplication or changing it to `to do`.";

// Compares character by character without folding case, so the lists passed in must spell each
// form as it should appear in the text.
bool reads_exactly_one_of(Chars text, std::initializer_list<std::u32string_view> words) {
  const std::u32string_view t(text.data(), text.size());
  for (std::u32string_view w : words)
    if (t == w) return true;
  return false;
}

// Lets two correct uses pass, then offers both repairs. The exceptions apply only where whitespace
// joins the two words; "to-to" goes straight to the lint.
std::optional<Lint> to_to_body(const Match& m) {
  if (m.size() != 3) return std::nullopt;
  const Tokens before = m.before();
  const Tokens after = m.after();
  // "according to to do lists", "need to to learn": the second "to" is the
  // infinitive's.
  if (m[1].kind.is_whitespace() && before.size() >= 2 && after.size() >= 2 && before.back().kind.is_whitespace() &&
      after[0].kind.is_whitespace() && is_base_form_verb(after[1]) &&
      reads_exactly_one_of(
          token_chars(before[before.size() - 2], m.source),
          {U"according", U"appeal",   U"appealed", U"appealing", U"appeals",    U"apply",    U"applied",
           U"applies",   U"applying", U"connect",  U"connected", U"connecting", U"connects", U"have",
           U"had",       U"having",   U"has",      U"need",      U"needed",     U"needing",  U"needs",
           U"pray",      U"prayed",   U"praying",  U"prays",     U"refer",      U"referred", U"referring",
           U"refers",    U"resort",   U"resorted", U"resorting", U"resorts"}))
    return std::nullopt;
  // "set to To-Create", "add it to to-do": a "to" that opens a hyphenated
  // word is that word's part, no second "to".
  if (m[1].kind.is_whitespace() && after.size() >= 2 && after[0].kind.is_punctuation_kind(PunctuationKind::Hyphen) &&
      after[1].kind.is_word())
    return std::nullopt;
  const Chars whole = m.whole_text();
  // Reuses the writer's first word and joint, so "to to" yields "to do" and "to-to" yields
  // "to-do". The plain "to" is offered first.
  const CharVec to_do = joined({m.text_between(0, 1), Chars(U"do", 2)});
  return lint_of(m.whole_span(), LintKind::Typo, kDefaultLintPriority,
                 "Is the second `to` supposed to be `do` or not there at all?",
                 {case_copied("to", whole), case_copied(Chars(to_do.data(), to_do.size()), whole)});
}

std::shared_ptr<const ExprLinter> to_to_new(const RuleInputs&) {
  return body_rule(
      box(SequenceExpr().then_word_expr(WordExpr("to")).then_whitespace_or_hyphen().then_word_expr(WordExpr("to"))),
      &to_to_body, kToToDescription);
}

// Months

constexpr std::string_view kMonthsDescription = "Detects months written with a lowercase first letter.";

// Must stay in lower case, since the body compares these names with lowered text. The pattern is
// built from the same list.
constexpr std::string_view kMonthNames[] = {"january", "february", "march",     "april",   "may",      "june",
                                            "july",    "august",   "september", "october", "november", "december"};

// Looks past the match for whitespace and then a word that can be a verb in its base form. A word
// without metadata, or a verb without a recorded form, counts as no.
bool followed_by_base_verb(const Match& m) {
  const Tokens after = m.after();
  if (after.size() < 2 || !after[0].kind.is_whitespace()) return false;
  const DictWordMetadata* data = meta(after[1]);
  return data && data->verb && has_flags(data->verb->verb_form.value_or(VerbFormFlags{}), VerbFormFlags::LEMMA);
}

// Finds the month in the match, which may start with it ("january", "may 5") or lead up to it ("in
// march"). The first month found settles the result.
std::optional<Lint> months_body(const Match& m) {
  for (size_t i = 0; i < m.size(); ++i) {
    const Chars text = m.text(i);
    bool is_month = false;
    for (std::string_view month : kMonthNames)
      if (lower_full_equals(text, month)) is_month = true;
    if (!is_month) continue;
    // "the order they are listed in may be arbitrary": a base-form verb after
    // it makes "may" the modal.
    if (i + 1 == m.size() && followed_by_base_verb(m)) return std::nullopt;
    const char32_t first = text[0];
    // A month that already starts with a capital is correct, and nothing is reported.
    if ((first >= U'A' && first <= U'Z') || (first >= 0xC0 && is_uppercase(first))) return std::nullopt;
    CharVec fixed = chars_of(text);
    // Small and capital ASCII letters lie 32 apart: m is 109 and M is 77. Only the first letter
    // changes.
    if (fixed[0] >= U'a' && fixed[0] <= U'z') fixed[0] -= 32;
    return lint_of(m[i].span, LintKind::Miscellaneous, kSecondLintPriority,
                   "Months should be written with a capital letter.", {Suggestion::replace_with(std::move(fixed))});
  }
  return std::nullopt;
}

std::shared_ptr<const ExprLinter> months_new(const RuleInputs&) {
  // These three are everyday words as well, so they need support from a word such as "in" or
  // "until" before them, or from a day or year after them. "it may rain" has neither and doesn't
  // match. The other nine match alone.
  const SharedExpr<WordSet> ambiguous(WordSet{"march", "may", "august"});
  WordSet plain_months;
  for (std::string_view month : kMonthNames)
    if (!ambiguous.target().contains(month)) plain_months.add(month);
  ExprList alternatives;
  alternatives.push_back(box(std::move(plain_months)));
  alternatives.push_back(box(SequenceExpr()
                                 .then_word_set_of({"every", "by", "during", "in", "last", "next", "of", "until"})
                                 .then_whitespace()
                                 .then_shared(ambiguous.clone())));
  alternatives.push_back(
      box(SequenceExpr().then_shared(ambiguous.clone()).then_whitespace().then(day_or_year_number_step())));
  return body_rule(box(FirstOfExpr(std::move(alternatives))), &months_body, kMonthsDescription);
}

constexpr RuleExample kBetterOffServedExamples[] = {
    {RuleExample::Corrects, "better off served by", "better served by"},
};
// Where a body offers two suggestions, the expected text here is what the first one gives, so
// swapping their order would contradict the example.
constexpr RuleExample kFellowCoRedundancyExamples[] = {
    {RuleExample::Corrects, "fellow co-worker", "co-worker"},
};
constexpr RuleExample kGoodAtExamples[] = {
    {RuleExample::Corrects, "She is good in math.", "She is good at math."},
};
constexpr RuleExample kLeavingInDrovesExamples[] = {
    {RuleExample::Corrects, "They are leaving in drones.", "They are leaving in droves."},
};
constexpr RuleExample kMonthsExamples[] = {
    {RuleExample::Corrects, "We left in march.", "We left in March."},
};
constexpr RuleExample kQuantifierNeedsOfExamples[] = {
    {RuleExample::Corrects, "a couple friends", "a couple of friends"},
};
constexpr RuleExample kRegimenRegimentExamples[] = {
    {RuleExample::Corrects, "Chemotherapy regiment.", "Chemotherapy regimen."},
};
constexpr RuleExample kThrowBabyWithBathwaterExamples[] = {
    {RuleExample::Corrects, "throw away the baby with the bathwater", "throw out the baby with the bathwater"},
};
constexpr RuleExample kToToExamples[] = {
    {RuleExample::Corrects, "I want to to go", "I want to go"},
};

// Each row holds a pointer to a builder, so no pattern is built until the function is called.
// These builders return a shared ExprLinter and sit in the fourth field, with the third left null.
// The fields are positional, which is why RuleState::On is written out in the rows that go on to
// give a title.
constexpr RuleRow kRows[] = {
    {"BetterOffServed", RuleMap::Chunk, nullptr, &better_off_served_new, kBetterOffServedDescription,
     SettingGroup::WordChoice, kBetterOffServedExamples},
    {"FellowCoRedundancy", RuleMap::Chunk, nullptr, &fellow_co_new, kFellowCoDescription, SettingGroup::Style,
     kFellowCoRedundancyExamples, RuleState::On, "Fellow Co- Redundancy"},
    {"GoodAt", RuleMap::Chunk, nullptr, &good_at_new, kGoodAtDescription, SettingGroup::WordChoice, kGoodAtExamples},
    {"LeavingInDroves", RuleMap::Chunk, nullptr, &leaving_in_droves_new, kDrovesDescription, SettingGroup::WordChoice,
     kLeavingInDrovesExamples},
    {"Months", RuleMap::Chunk, nullptr, &months_new, kMonthsDescription, SettingGroup::Numbers, kMonthsExamples},
    {"QuantifierNeedsOf", RuleMap::Chunk, nullptr, &quantifier_needs_of_new, kQuantifierNeedsOfDescription,
     SettingGroup::Grammar, kQuantifierNeedsOfExamples},
    {"RegimenRegiment", RuleMap::Chunk, nullptr, &regimen_regiment_new, kRegimenDescription, SettingGroup::WordChoice,
     kRegimenRegimentExamples},
    {"ThrowBabyWithBathwater", RuleMap::Chunk, nullptr, &throw_baby_new, kBathwaterDescription,
     SettingGroup::WordChoice, kThrowBabyWithBathwaterExamples, RuleState::On, "Throw Baby with Bathwater"},
    {"ToTo", RuleMap::Chunk, nullptr, &to_to_new, kToToDescription, SettingGroup::Misc, kToToExamples},
};

}  // namespace

// The table has static storage, so the returned span stays valid for the whole run.
std::span<const RuleRow> phrase_word_choice_rows() { return kRows; }

}  // namespace parsel
