#include "engine/linting/verbs/verb_prepositions.h"

#include "engine/expr/metadata_steps.h"
#include "engine/expr/sequence_expr.h"
#include "engine/expr/token_tests.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/linting/kit/rule_pieces.h"
#include "engine/linting/kit/token_searches.h"

namespace parsel {

namespace {

constexpr std::string_view kAccuseOf = "Corrects `accuse for` to `accuse of`.";
constexpr std::string_view kCraveFor = "There should be no `for` after the verb `crave`.";
constexpr std::string_view kInterestedIn =
    "Ensures the correct preposition is used with the word `interested` (e.g. `interested in`).";
constexpr std::string_view kThePointFor = "Corrects `the point for` to `the point of`";
constexpr std::string_view kInStock = "Corrects `on stock` to `in stock`.";
constexpr std::string_view kInFavourOfDoing = "Corrects missing `of` in `in favor/favour of doing`, etc.";
constexpr std::string_view kMissingPreposition = "Locates potentially missing prepositions.";

const WordSet& be_forms() {
  static const WordSet set{"be", "am", "is", "are", "was", "were", "been", "being"};
  return set;
}

bool is_ordinal_number(const Token& t) { return t.kind.is_number() && t.kind.number()->suffix.has_value(); }

// "accused for the first time": the time counted, not the charge.
bool followed_by_nth_time(Tokens after, Chars source) {
  static constexpr std::string_view kOrdinals[] = {"first", "second",  "third",  "fourth", "fifth",
                                                   "sixth", "seventh", "eighth", "ninth",  "tenth"};
  if (after.size() < 6) return false;
  if (!after[0].kind.is_whitespace() || !word_reads(after[1], source, "the") || !after[2].kind.is_whitespace() ||
      !after[4].kind.is_whitespace() || !word_reads(after[5], source, "time"))
    return false;
  if (is_ordinal_number(after[3])) return true;
  for (std::string_view o : kOrdinals)
    if (word_reads(after[3], source, o)) return true;
  return false;
}

std::optional<Lint> accuse_of_body(const Match& m) {
  if (followed_by_nth_time(m.after(), m.source)) return std::nullopt;
  const size_t last = m.size() - 1;
  return lint_of(m[last].span, LintKind::Usage, kDefaultLintPriority, "The correct preposition is `of`, not `for`.",
                 {case_copied("of", m.text(last))});
}

std::shared_ptr<const ExprLinter> accuse_of_new(const RuleInputs&) {
  SequenceExpr main = SequenceExpr()
                          .then_optional(SequenceExpr().then(any_word_step()).then_whitespace())
                          .then_word_set_of({"accuse", "accused", "accuses", "accusing"})
                          .then_optional(SequenceExpr().then_whitespace().then(object_pronoun_step()))
                          .then_whitespace()
                          .then_word("for");
  return body_rule(box(AllOfExpr(expr_list(std::move(main), NotExpr(box(seq_of_spaced_words({"the", "accused"})))))),
                   &accuse_of_body, kAccuseOf);
}

std::optional<Lint> crave_for_body(const Match& m) {
  if (m.size() < 2) return std::nullopt;
  return lint_of(m.span_between(m.size() - 2, m.size() - 1), LintKind::Usage, kDefaultLintPriority,
                 "The verb `crave` should not be followed by `for`.", {Suggestion::remove()});
}

std::shared_ptr<const ExprLinter> crave_for_new(const RuleInputs&) {
  std::vector<WordSet> subjects;
  subjects.push_back(be_forms());
  subjects.push_back({"i'm", "we're", "you're", "he's", "she's", "it's", "they're"});
  SequenceExpr craving = SequenceExpr()
                             .then_first_of_word_sets(std::move(subjects))
                             .then_whitespace()
                             .then_spaced_words({"craving", "for"});
  ExprList forms;
  forms.push_back(
      box(SequenceExpr().then_word_set_of({"crave", "craved", "craves"}).then_whitespace().then_word("for")));
  forms.push_back(box(AllOfExpr(expr_list(std::move(craving), NotExpr(box(WordExpr("being")))))));
  return body_rule(box(FirstOfExpr(std::move(forms))), &crave_for_body, kCraveFor);
}

std::optional<Lint> interested_in_body(const Match& m) {
  const size_t last = m.size() - 1;
  if (token_reads(m[last], m.source, "in")) return std::nullopt;
  return lint_of(m[last].span, LintKind::Usage, kDefaultLintPriority,
                 "The correct preposition to use with `interested` is `in`.", {case_copied("in", m.text(last))});
}

std::shared_ptr<const ExprLinter> interested_in_new(const RuleInputs&) {
  return body_rule(box(seq_of_word("interested")
                           .then_whitespace()
                           .then_preposition_except(WordList{"around", "for", "through", "to", "within"})),
                   &interested_in_body, kInterestedIn);
}

std::optional<Lint> the_point_for_body(const Match& m) {
  const Tokens after = m.after();
  if (after.size() >= 2 && after[0].kind.is_whitespace() && token_reads(after[1], m.source, "which"))
    return std::nullopt;
  const size_t last = m.size() - 1;
  return lint_of(m[last].span, LintKind::Usage, kDefaultLintPriority, "Did you mean `the point of`?",
                 {case_copied("of", m.text(last))});
}

std::shared_ptr<const ExprLinter> the_point_for_new(const RuleInputs&) {
  ExprList leads;
  leads.push_back(box(WordSet{"is", "was", "what's", "whats"}));
  return body_rule(
      box(SequenceExpr().then_first_of(std::move(leads)).then_whitespace().then_spaced_words({"the", "point", "for"})),
      &the_point_for_body, kThePointFor);
}

std::optional<Lint> in_stock_body(const Match& m) {
  const std::optional<size_t> on =
      find_only_token_index_matching(m.tokens, m.source, [](Chars text) { return text_equals_word(text, "on"); });
  if (!on) return std::nullopt;
  return lint_of(m[*on].span, LintKind::Usage, kDefaultLintPriority, "The correct usage is `in stock` not `on stock`.",
                 {case_copied("in", m.text(*on))});
}

std::shared_ptr<const ExprLinter> in_stock_new(const RuleInputs&) {
  ExprList leads;
  leads.push_back(box(SequenceExpr().then_static_word_set(be_forms())));
  leads.push_back(box(SequenceExpr()
                          .then_word_set_of({"have", "had", "has", "having"})
                          .then_optional(SequenceExpr().then_whitespace().then_word_set_of(
                              {"it", "one", "some", "them", "inventory"}))));
  leads.push_back(box(WordExpr("back")));
  ExprList ends;
  ends.push_back(end_anchor_step());
  ends.push_back(box(SequenceExpr().then_whitespace().then(conjunction_or_preposition_step())));
  return body_rule(box(SequenceExpr()
                           .then_first_of(std::move(leads))
                           .then_whitespace()
                           .then_spaced_words({"on", "stock"})
                           .then_first_of(std::move(ends))),
                   &in_stock_body, kInStock);
}

std::optional<Lint> in_favour_of_doing_body(const Match& m) {
  if (m.size() < 3) return std::nullopt;
  return lint_of(m[2].span, LintKind::Usage, kDefaultLintPriority, "The word `of` is missing.",
                 {Suggestion::insert_after_str(" of")});
}

std::shared_ptr<const ExprLinter> in_favour_of_doing_new(const RuleInputs&) {
  return body_rule(box(seq_of_word("in")
                           .then_whitespace()
                           .then_word_set_of({"favour", "favor"})
                           .then_whitespace()
                           .then_progressive_verb()),
                   &in_favour_of_doing_body, kInFavourOfDoing);
}

bool tagged(const Token& t, UPOS tag) {
  const DictWordMetadata* m = meta_of(t);
  return m && m->pos_tag && *m->pos_tag == tag;
}

std::optional<Lint> missing_preposition_body(const Match& m) {
  if (m.size() < 4) return std::nullopt;
  // A preposition after the second noun is there already; a verb after it
  // makes that noun the subject of a clause ("I am sure you are right").
  const Token& next = m[m.size() - 1];
  if (tagged(next, UPOS::ADP) || tagged(next, UPOS::AUX) || tagged(next, UPOS::VERB)) return std::nullopt;
  size_t aux = 0;
  while (aux < m.size() && !tagged(m[aux], UPOS::AUX)) ++aux;
  if (aux + 4 >= m.size()) return std::nullopt;
  // A subject pronoun opens a clause even where the tagger gave its verb
  // another tag ("I am sure we never read", "I am sure you neglect nothing").
  static const WordSet subjects{"i", "you", "he", "she", "it", "we", "they"};
  if (subjects.matches(m.text(aux + 4))) return std::nullopt;
  // "I could least bear", "you will express", "I do own myself": after a
  // modal or "do" the word the tagger read as a noun is the verb; only a form
  // of "be" links the subject to an adjective and a noun.
  if (!be_forms().matches(m.text(aux))) return std::nullopt;
  // "you are gratifying mine": the "adjective" is the verb of a progressive.
  if (is_progressive_verb(m[aux + 2])) return std::nullopt;
  // "I am sure my sisters must", "I am afraid his circumstances", "what
  // they were last April", "it was several days before": an adjective that
  // takes a clause, a time word, or a count that opens a noun phrase.
  static const WordSet clause_or_count{
      "sure",     "afraid",    "sorry",      "glad",    "certain",    "aware",    "confident", "convinced",
      "positive", "persuaded", "satisfied",  "ashamed", "thankful",   "grateful", "happy",     "pleased",
      "proud",    "surprised", "astonished", "anxious", "determined", "last",     "next",      "several",
      "many",     "few",       "such",       "more",    "most",       "less",     "least",     "worth"};
  if (clause_or_count.matches(m.text(aux + 2))) return std::nullopt;
  // Only an adjective that takes a preposition before its object can be
  // missing one ("close to town", "good friends with"); others make a noun
  // phrase with the noun ("The file is plain text", "free documentation").
  static const WordSet governing{
      "accustomed", "afraid",    "angry",      "anxious",     "ashamed",   "aware",       "bad",      "based",
      "capable",    "careful",   "certain",    "close",       "conscious", "content",     "crazy",    "curious",
      "dependent",  "different", "eager",      "envious",     "equal",     "excited",     "faithful", "familiar",
      "famous",     "fine",      "fond",       "friendly",    "full",      "furious",     "glad",     "good",
      "grateful",   "guilty",    "happy",      "hopeful",     "ignorant",  "independent", "innocent", "interested",
      "jealous",    "keen",      "kind",       "late",        "married",   "mad",         "near",     "nervous",
      "next",       "nice",      "opposed",    "patient",     "pleased",   "polite",      "popular",  "proud",
      "ready",      "related",   "relevant",   "responsible", "rude",      "sad",         "safe",     "satisfied",
      "scared",     "sensitive", "serious",    "sick",        "similar",   "sorry",       "suitable", "superior",
      "sure",       "surprised", "suspicious", "terrified",   "thankful",  "tired",       "unaware",  "upset",
      "used",       "useful",    "worried",    "worthy"};
  if (!governing.matches(m.text(aux + 2))) return std::nullopt;
  // "His sisters were fine women": a plural noun after "are" or "were" is
  // what the subject is, not a place or a partner that wants a preposition.
  const DictWordMetadata* second = meta_of(m[aux + 4]);
  const bool plural_be = word_reads(m[aux], m.source, "are") || word_reads(m[aux], m.source, "were");
  if (plural_be && second && second->noun && second->noun->is_plural.value_or(false)) return std::nullopt;
  // "they are silly things", "you are good friends": with a pronoun subject
  // the plural predicate says what they are.
  if (plural_be && tagged(m[aux - 2], UPOS::PRON)) return std::nullopt;
  // "It was kindly said", "it was ready furnished": a past participle the
  // tagger read as a noun makes a passive.
  if (second && has_verb_form(*second, VerbFormFlags::PAST_PARTICIPLE)) return std::nullopt;
  // "It is excellent news", "the rest is empty sympathy": a singular noun
  // after "is" or "was" is what the subject is, unless the adjective wants a
  // preposition of its own ("The house is close town").
  static const WordSet wants_preposition{"close", "near", "next",    "adjacent", "similar",  "akin",     "prior", "due",
                                         "fond",  "full", "subject", "opposite", "contrary", "relative", "thanks"};
  const bool singular_be = word_reads(m[aux], m.source, "is") || word_reads(m[aux], m.source, "was");
  if (singular_be && second && second->noun &&
      (!second->noun->is_plural.value_or(false) || flag_true(second->noun->is_mass)) &&
      !wants_preposition.matches(m.text(aux + 2)))
    return std::nullopt;
  return lint_of(m.span_between(2, 3), LintKind::Miscellaneous, kFirstLintPriority,
                 "You may be missing a preposition here.");
}

std::shared_ptr<const ExprLinter> missing_preposition_new(const RuleInputs&) {
  ExprList openings;
  openings.push_back(first_word_like_step());
  openings.push_back(box(SequenceExpr().then(non_quantifier_determiner_step()).then_whitespace()));
  const auto nominal = [] { return UposSet{UPOS::NOUN, UPOS::PRON, UPOS::PROPN}; };
  return body_rule(box(SequenceExpr()
                           .then_longest_of(std::move(openings))
                           .then_upos_set(nominal())
                           .then_whitespace()
                           .then_upos_set(UposSet{UPOS::AUX})
                           .then_whitespace()
                           .then_upos_set(UposSet{UPOS::ADJ})
                           .then_whitespace()
                           .then_upos_set(nominal())
                           .then_optional_any_token()
                           .then_optional_any_token()),
                   &missing_preposition_body, kMissingPreposition);
}

constexpr RuleExample kAccuseOfExamples[] = {
    {RuleExample::Corrects, "He accused him for lying.", "He accused him of lying."},
};
constexpr RuleExample kCraveForExamples[] = {
    {RuleExample::Corrects, "I crave for chocolate", "I crave chocolate"},
};
constexpr RuleExample kInterestedInExamples[] = {
    {RuleExample::Corrects, "interested on", "interested in"},
};
constexpr RuleExample kThePointForExamples[] = {
    {RuleExample::Corrects, "What's the point for trying?", "What's the point of trying?"},
};
constexpr RuleExample kInStockExamples[] = {
    {RuleExample::Corrects, "The shoes are on stock.", "The shoes are in stock."},
};
constexpr RuleExample kInFavourOfDoingExamples[] = {
    {RuleExample::Corrects, "in favour going", "in favour of going"},
};

constexpr RuleExample kMissingPrepositionExamples[] = {
    {RuleExample::Flags, "Tom is good friends.", "is "},
    {RuleExample::Allows, "Tom is good friends with me."},
};

constexpr RuleRow kRows[] = {
    {"AccuseOf", RuleMap::Chunk, nullptr, &accuse_of_new, kAccuseOf, SettingGroup::WordChoice, kAccuseOfExamples,
     RuleState::On, "Accuse of"},
    {"CraveFor", RuleMap::Chunk, nullptr, &crave_for_new, kCraveFor, SettingGroup::WordChoice, kCraveForExamples},
    {"InterestedIn", RuleMap::Chunk, nullptr, &interested_in_new, kInterestedIn, SettingGroup::WordChoice,
     kInterestedInExamples},
    {"ThePointFor", RuleMap::Chunk, nullptr, &the_point_for_new, kThePointFor, SettingGroup::Misc,
     kThePointForExamples},
    {"InStock", RuleMap::Chunk, nullptr, &in_stock_new, kInStock, SettingGroup::WordChoice, kInStockExamples},
    {"InFavourOfDoing", RuleMap::Chunk, nullptr, &in_favour_of_doing_new, kInFavourOfDoing, SettingGroup::WordChoice,
     kInFavourOfDoingExamples},
    {"MissingPreposition", RuleMap::Chunk, nullptr, &missing_preposition_new, kMissingPreposition,
     SettingGroup::Grammar, kMissingPrepositionExamples},
};

}  // namespace

std::span<const RuleRow> verb_prepositions_rows() { return kRows; }

}  // namespace parsel
