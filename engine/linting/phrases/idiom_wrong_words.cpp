/*
 * Builds the table of rules for short idioms in which one word is wrong, missing or superfluous. A
 * `_new` function assembles a token pattern and passes it to body_rule with its body function, and
 * the body turns a match into a lint or returns nullopt where the phrase is correct after all.
 * Whitespace takes up tokens of its own, so in a plainly spaced phrase the words sit at indexes 0,
 * 2, 4 and so on. The bodies rely on those positions, or on the wrong word being last, so a change
 * to a pattern's steps means checking the indexes in its body too. Apart from constant word lists,
 * nothing is kept from one match to the next.
 */
#include "engine/linting/phrases/idiom_wrong_words.h"

#include <string>

#include "engine/expr/fixed_phrase.h"
#include "engine/expr/metadata_steps.h"
#include "engine/expr/sequence_expr.h"
#include "engine/expr/steps.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/linting/kit/rule_pieces.h"

namespace parsel {

namespace {

constexpr std::string_view kSuchShame = "Corrects `such shame` to `such a shame`.";
constexpr std::string_view kASomeTime =
    "Removes the redundant/conflicting indefinite article `a` before `some` when followed by time expressions.";
constexpr std::string_view kHandfulOfMore = "Corrects `a handful of more` to `a handful more` before a noun.";
constexpr std::string_view kMostOfTheTimes =
    "Corrects `a lot of the times` and `most of the times` to use singular `time`.";
constexpr std::string_view kGoToWar = "Replaces `go at war` with `go to war`.";
constexpr std::string_view kWishCould = "Checks for `can` being used after `wish` when it should be `could`.";
constexpr std::string_view kImplementIn = "Corrects nonstandard `implement into` to `implement in`.";
constexpr std::string_view kPronounKnew =
    "Detects when \u201cnew\u201d following a pronoun (optionally with an adverb) is a typo for the past tense "
    "\u201cknew.\u201d";
constexpr std::string_view kSoughtAfter = "Correct `sort after` to `sought after`";
constexpr std::string_view kOnceOrTwice = "Detects the mistaken phrase `once a twice` and suggests `once or twice`.";
constexpr std::string_view kThoughThought = "Corrects `though` when it's a typo for `thought`.";
constexpr std::string_view kWaistWaste = "Corrects misspelling `waste` (careless use) as `waist` (body part).";

// Token 0 is the linking word, 2 is `such`, 3 the space and 4 `shame`. Only `is` and `was` need
// the look back at the preceding words, since the other lead words already contain their subject.
std::optional<Lint> such_shame_body(const Match& m) {
  if (m.size() < 4) return std::nullopt;
  if (token_reads(m[0], m.source, "is") || token_reads(m[0], m.source, "was")) {
    const Tokens before = m.before();
    // "there is such shame": shame as a mass noun.
    if (before.size() >= 2 && before[before.size() - 1].kind.is_whitespace()) {
      // Steps over the whitespace to the word before the match. At the start of the text there is
      // no such word, and the lint goes ahead.
      const Token& lead = before[before.size() - 2];
      if (token_reads(lead, m.source, "there") || token_reads(lead, m.source, "their")) return std::nullopt;
    }
  }
  const Chars such = m.text(2);
  // The article follows the case of the third letter of `such`, not the first: `SUCH SHAME` gets
  // `A`, while `Such shame` and `such shame` get `a`.
  const char32_t article = such.size() > 2 && such[2] == U'C' ? U'A' : U'a';
  // The new text goes in after the existing space, so it must bring a space along to part it from
  // `shame`. Copying token 3 repeats whatever whitespace the writer used: "such " + "a " +
  // "shame".
  CharVec inserted{article};
  for (char32_t c : m.text(3)) inserted.push_back(c);
  return lint_of(m[3].span, LintKind::Usage, kDefaultLintPriority, "This expression requires `a shame`.",
                 {Suggestion::insert_after(std::move(inserted))});
}

// A linking word has to come first, so "she felt such shame", where shame is a mass noun, does not
// match.
std::shared_ptr<const ExprLinter> such_shame_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"is", "it's", "its", "that's", "thats", "was"})
                           .then_whitespace()
                           .then_spaced_words({"such", "shame"})),
                   &such_shame_body, kSuchShame);
}

// Replaces both words `a some` by one, with the case taken from the pair, so "A some time" becomes
// "Some time" and the capital of the dropped article is not lost. The time word stays outside the
// span.
std::optional<Lint> a_some_time_body(const Match& m) {
  if (m.size() < 3) return std::nullopt;
  return lint_of(m.span_between(0, 2), LintKind::Usage, kDefaultLintPriority,
                 "Remove the indefinite article `a` before `some`.", {case_copied("some", m.text_between(0, 2))});
}

// The time word at the end is context only. Without it the rule would fire on `a some` before
// other words, where dropping the article need not be the right repair.
std::shared_ptr<const ExprLinter> a_some_time_new(const RuleInputs&) {
  ExprList units;
  units.push_back(box(WordExpr("time")));
  units.push_back(time_unit_step(true));
  return body_rule(box(seq_of_spaced_words({"a", "some"}).then_whitespace().then_first_of(std::move(units))),
                   &a_some_time_body, kASomeTime);
}

std::optional<Lint> handful_of_more_body(const Match& m) {
  if (m.size() < 3) return std::nullopt;
  // The span starts at the space before `of` (token 1) and ends with `of` (token 2). The space
  // after it remains, so "handful of more" turns into "handful more" with a single space.
  return lint_of(m.span_between(1, 2), LintKind::Nonstandard, kDefaultLintPriority,
                 "Using `of` in this construction is not standard.", {Suggestion::remove()});
}

// A noun has to follow `more`, as in "a handful of more books". With nothing after `more` the
// pattern does not match.
std::shared_ptr<const ExprLinter> handful_of_more_new(const RuleInputs&) {
  return body_rule(
      box(seq_of_spaced_words({"handful", "of", "more"}).then_whitespace().then(noun_not_adjective_step())),
      &handful_of_more_body, kHandfulOfMore);
}

// `times` is found from the end because `a lot` takes more tokens than `most`: it is token 8 in "a
// lot of the times" but token 6 in "most of the times". The subtraction needs a non-empty match,
// which the pattern guarantees.
std::optional<Lint> most_of_the_times_body(const Match& m) {
  const size_t last = m.size() - 1;
  return lint_of(m[last].span, LintKind::Usage, 32, "Singular `time` is usually the correct form in this context.",
                 {case_copied("time", m.text(last))});
}

std::shared_ptr<const ExprLinter> most_of_the_times_new(const RuleInputs&) {
  ExprList leads;
  leads.push_back(box(fixed_phrase_from_str("a lot")));
  leads.push_back(box(WordExpr("most")));
  return body_rule(box(SequenceExpr()
                           .then_first_of(std::move(leads))
                           .then_whitespace()
                           .then_fixed_phrase_expr(fixed_phrase_from_str("of the times"))),
                   &most_of_the_times_body, kMostOfTheTimes);
}

// The pattern lets through whatever preposition_step accepts, the correct `to` included, so "went
// to war" reaches this body and has to be dropped here. Token 2 is the preposition, the one word
// replaced.
std::optional<Lint> go_to_war_body(const Match& m) {
  if (m.size() < 3 || token_reads(m[2], m.source, "to")) return std::nullopt;
  return lint_of(m[2].span, LintKind::Usage, kDefaultLintPriority, "Use `to` instead of `at`.",
                 {case_copied("to", m.text(2))});
}

std::shared_ptr<const ExprLinter> go_to_war_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"go", "goes", "going", "gone", "went"})
                           .then_whitespace()
                           .then(preposition_step())
                           .then_whitespace()
                           .then_word_set_of({"war"})),
                   &go_to_war_body, kGoToWar);
}

// The lint of the one confused word: its span, a fixed replacement with the
// word's letter case.
Lint one_word_lint(const Match& m, size_t i, LintKind kind, uint8_t priority, std::string message,
                   std::string_view replacement) {
  return lint_of(m[i].span, kind, priority, std::move(message), {case_copied(replacement, m.text(i))});
}

std::optional<size_t> last_reading(const Match& m, std::string_view lower) {
  for (size_t i = m.size(); i > 0; --i)
    if (token_reads(m[i - 1], m.source, lower)) return i - 1;
  return std::nullopt;
}

std::optional<Lint> wish_could_body(const Match& m) {
  return one_word_lint(m, m.size() - 1, LintKind::Grammar, kDefaultLintPriority,
                       "Use 'could' instead of 'can' after 'wish'.", "could");
}

std::shared_ptr<const ExprLinter> wish_could_new(const RuleInputs&) {
  // The subject is one step between `wish` and `can`, so a longer one, as in "wish the team can",
  // is not matched. The word list adds indefinite and demonstrative words to the flagged pronouns,
  // with the run-together spelling `noone` among them.
  ExprList subjects;
  subjects.push_back(pronoun_flagged_step());
  subjects.push_back(box(WordSet{"anybody", "anyone", "everybody", "everyone", "nobody", "noone", "somebody", "someone",
                                 "these", "this", "those"}));
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"wish", "wished", "wishes", "wishing"})
                           .then_whitespace()
                           .then_first_of(std::move(subjects))
                           .then_whitespace()
                           .then_word("can")),
                   &wish_could_body, kWishCould);
}

// Handles two shapes: three tokens for "implement into" and five for "implement changes into". A
// match of another length is dropped, since the indexes below would not fit it.
std::optional<Lint> implement_in_body(const Match& m) {
  if (m.size() != 3 && m.size() != 5) return std::nullopt;
  if (m.size() == 5) {
    const DictWordMetadata* verb = meta(m[0]);
    const DictWordMetadata* middle = meta(m[2]);
    // The first word may be the noun for a tool, with the middle word as its verb, as in "the
    // implement went into the box". That reading is taken when the first word can be a noun and
    // the middle one can be a verb but not a noun. A word without metadata does not stop the lint.
    if (verb && verb->noun && middle && middle->verb && !middle->noun) return std::nullopt;
  }
  const bool middle_is_the = m.size() == 5 && token_reads(m[2], m.source, "the");
  if (m.size() == 3 || middle_is_the) {
    const Chars into = m.text(m.size() - 1);
    // A capitalised `Into` straight after the verb or after `the` reads as a name, as in
    // "implement the Into trait". The comparison is exact, so `into` and `INTO` are still
    // reported, and so is `Into` after a different middle word.
    if (std::u32string_view(into.data(), into.size()) == U"Into") return std::nullopt;
  }
  return one_word_lint(m, m.size() - 1, LintKind::Usage, kDefaultLintPriority, "Prefer `in` over `into` in this usage.",
                       "in");
}

std::shared_ptr<const ExprLinter> implement_in_new(const RuleInputs&) {
  // Both tails end on `into`, which lets the body take the last token. At most one word may stand
  // in between: "implement changes into" matches, "implement the changes into" does not.
  std::vector<SequenceExpr> tails;
  tails.push_back(seq_of_word("into"));
  tails.push_back(SequenceExpr().then(any_word_step()).then_whitespace().then_word("into"));
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"implement", "implemented", "implementing", "implements"})
                           .then_whitespace()
                           .then_first_of_seqs(std::move(tails))),
                   &implement_in_body, kImplementIn);
}

std::optional<Lint> pronoun_knew_body(const Match& m) {
  // "What's new", "it's new", "they're new": a pronoun joined to its verb
  // is followed by the verb's complement, never by a past verb.
  const Chars pronoun = m.text(0);
  // Looks for both the straight and the curly apostrophe, as the text may use either in "it's
  // new".
  if (std::find_if(pronoun.begin(), pronoun.end(), [](char32_t c) { return c == U'\'' || c == U'\u2019'; }) !=
      pronoun.end())
    return std::nullopt;
  // "made him new clothes", "gave them new hope": a pronoun that is only
  // an object is no subject of "knew".
  const DictWordMetadata* pm = meta(m[0]);
  // Both flags are needed. A pronoun that can also be a subject goes on to the later checks, as
  // does a word without metadata.
  if (pm && pm->pronoun && flag_true(pm->pronoun->is_object) && !flag_true(pm->pronoun->is_subject))
    return std::nullopt;
  // "Is it new?", "giving it new grace": after an auxiliary (an inverted
  // question) or a verb that takes an object, the pronoun is no subject;
  // a verb of saying or thinking may open a clause ("said you new it").
  const Tokens before = m.before();
  // Only a word parted from the pronoun by whitespace counts. At the start of the text, or right
  // after a comma without a space, this check is skipped.
  if (before.size() >= 2 && before.back().kind.is_whitespace()) {
    const Token& prev = before[before.size() - 2];
    const DictWordMetadata* vm = meta(prev);
    static const WordList clause_verbs{"think", "thought",  "thinks",   "know",    "knew",    "knows",    "say",
                                       "said",  "says",     "guess",    "guessed", "believe", "believed", "hope",
                                       "hoped", "suppose",  "supposed", "feel",    "felt",    "swear",    "swore",
                                       "told",  "realized", "realised", "bet",     "reckon",  "figured",  "heard"};
    // Both the dictionary and the tagger must call the word a verb, and a word without a tag does
    // not stop the lint. In "is it new" the tag AUX ends the check. In "said you new it" the word
    // `said` is on the list, so the lint goes on.
    if (vm && vm->verb && vm->pos_tag && (*vm->pos_tag == UPOS::VERB || *vm->pos_tag == UPOS::AUX) &&
        !clause_verbs.has_folded(token_chars(prev, m.source)))
      return std::nullopt;
  }
  // "What new features", "which new ones": the question's determiner.
  static const WordList determiners{"what", "which", "whatever", "whichever"};
  if (determiners.has_folded(pronoun)) return std::nullopt;
  // "anything new", "nothing new": a thing knows nothing; the adjective
  // follows the indefinite pronoun it describes.
  static const WordList things{"anything", "something", "nothing", "everything"};
  if (things.has_folded(pronoun)) return std::nullopt;
  // "I will become someone new.", "anyone new to the town": after a person's
  // indefinite pronoun, "new" with no object after it, before the clause's
  // end or a preposition, is the adjective; "someone new the answer" knew.
  static const WordList people{"someone", "somebody", "anyone", "anybody", "everyone", "everybody"};
  if (people.has_folded(pronoun)) {
    const Tokens after = m.after();
    if (after.empty() || after[0].kind.is_punctuation()) return std::nullopt;
    // Stays null when no whitespace follows `new`, or when the next word has no metadata; either
    // way the lint goes on.
    const DictWordMetadata* next =
        after.size() >= 2 && after[0].kind.is_whitespace() ? after[1].kind.word_metadata() : nullptr;
    // A word that may also be a determiner can open the object of "knew", so it does not count as
    // the end of the phrase even if it is marked as a preposition or conjunction as well.
    if (next && (next->preposition || next->conjunction) && !next->determiner) return std::nullopt;
  }
  return one_word_lint(m, m.size() - 1, LintKind::WordChoice, kFirstLintPriority,
                       "Did you mean \u201cknew\u201d (the past tense of \u201cknow\u201d)?", "knew");
}

// Both forms begin with the pronoun and end on `new`, and the body depends on that for its first
// and last index. An adverb added to the list needs no change there.
std::shared_ptr<const ExprLinter> pronoun_knew_new(const RuleInputs&) {
  ExprList forms;
  forms.push_back(box(SequenceExpr().then(tagged_pronoun_step()).then_whitespace().then_word("new")));
  forms.push_back(box(SequenceExpr()
                          .then(tagged_pronoun_step())
                          .then_whitespace()
                          .then_word_set_of({"always", "never", "also", "often"})
                          .then_whitespace()
                          .then_word("new")));
  return body_rule(box(LongestOfExpr(std::move(forms))), &pronoun_knew_body, kPronounKnew);
}

// Token 2 is `sort`. The joint after it lies outside the span, so a hyphen survives: "highly
// sort-after" becomes "highly sought-after".
std::optional<Lint> sought_after_body(const Match& m) {
  if (m.size() < 3) return std::nullopt;
  return one_word_lint(m, 2, LintKind::Eggcorn, kSecondLintPriority, "The correct word in this context is `sought`.",
                       "sought");
}

// A lead word is needed because `sort after` alone can be a plain verb phrase, as in "sort after
// merging". The adverbs left out are ones that easily stand before that verb, as in "always sort
// after merging". The second list adds leads such as the `are` of "they are sort after".
std::shared_ptr<const ExprLinter> sought_after_new(const RuleInputs&) {
  ExprList leads;
  leads.push_back(adverb_except_step(WordList{"always", "maybe", "not", "perhaps"}));
  leads.push_back(box(WordSet{"abit", "are", "bit", "of", "quiet"}));
  return body_rule(box(SequenceExpr()
                           .then_first_of(std::move(leads))
                           .then_whitespace()
                           .then_word("sort")
                           .then_whitespace_or_hyphen()
                           .then_word("after")),
                   &sought_after_body, kSoughtAfter);
}

// Finds the article by its text instead of its position. The phrase holds a single `a`, so the
// first hit is the right one, and `once` and `twice` stay as typed.
std::optional<Lint> once_or_twice_body(const Match& m) {
  for (size_t i = 0; i < m.size(); ++i)
    if (word_reads(m[i], m.source, "a"))
      return one_word_lint(m, i, LintKind::WordChoice, kFirstLintPriority, "Did you mean \u201cor\u201d?", "or");
  return std::nullopt;
}

std::shared_ptr<const ExprLinter> once_or_twice_new(const RuleInputs&) {
  return body_rule(box(seq_of_spaced_words({"once", "a", "twice"})), &once_or_twice_body, kOnceOrTwice);
}

std::optional<Lint> though_thought_body(const Match& m) {
  const std::optional<size_t> though = last_reading(m, "though");
  if (!though) return std::nullopt;
  return one_word_lint(m, *though, LintKind::Typo, kDefaultLintPriority, "Is this a typo for `thought`?", "thought");
}

std::shared_ptr<const ExprLinter> though_thought_new(const RuleInputs&) {
  ExprList objects;
  objects.push_back(pronoun_flagged_step());
  objects.push_back(box(WordExpr("that")));
  return body_rule(box(SequenceExpr()
                           .then(subject_only_pronoun_step())
                           .then_whitespace()
                           .then_word("though")
                           .then_whitespace()
                           .then_first_of(std::move(objects))),
                   &though_thought_body, kThoughThought);
}

// The forms put `waist` at different places: token 0 in "waist of time", 2 in "huge waist of" and
// 6 in "it is a waist of". It is therefore looked up by its text, and a new form needs no index
// here as long as it contains the word.
std::optional<Lint> waist_waste_body(const Match& m) {
  const std::optional<size_t> waist = last_reading(m, "waist");
  if (!waist) return std::nullopt;
  return one_word_lint(m, *waist, LintKind::WordChoice, kDefaultLintPriority,
                       "Did you mean `waste` (careless use) rather than `waist` (body part)?", "waste");
}

// Each form adds context that points to careless use and not to a body part: a form of `be`,
// something that can be wasted, a judging adjective, a possessive or an adverb. "She has a waist
// of 30 inches" fits none of them and is left alone. Whichever form matches, only `waist` is
// replaced.
std::shared_ptr<const ExprLinter> waist_waste_new(const RuleInputs&) {
  ExprList forms;
  forms.push_back(box(SequenceExpr()
                          .then(any_word_step())
                          .then_whitespace()
                          .then_word_set_of({"be", "am", "is", "are", "was", "were", "been", "being"})
                          .then_whitespace()
                          .then_spaced_words({"a", "waist", "of"})));
  // Starts at `waist` itself, so neither an article nor a verb is needed before it: the thing
  // wasted is evidence enough.
  forms.push_back(box(seq_of_spaced_words({"waist", "of"})
                          .then_whitespace()
                          .then_word_set_of({"effort", "money", "resources", "space", "time"})));
  forms.push_back(
      box(SequenceExpr()
              .then_word_set_of({"complete", "confusing", "great", "horrible", "huge", "real", "total", "utter"})
              .then_whitespace()
              .then_spaced_words({"waist", "of"})));
  forms.push_back(box(seq_of_spaced_words({"a", "waist", "of"}).then_whitespace().then(possessive_determiner_step())));
  forms.push_back(box(SequenceExpr()
                          .then_word_set_of({"definitely", "just", "mostly", "probably", "quite", "really"})
                          .then_whitespace()
                          .then_spaced_words({"a", "waist", "of"})));
  return body_rule(box(FirstOfExpr(std::move(forms))), &waist_waste_body, kWaistWaste);
}

// The examples pair an input text with the text expected after the correction. This one also shows
// the capital moving from the dropped article to `Some`.
constexpr RuleExample kASomeTimeExamples[] = {
    {RuleExample::Corrects, "A some time", "Some time"},
};
constexpr RuleExample kGoToWarExamples[] = {
    {RuleExample::Corrects, "They went at war.", "They went to war."},
};
constexpr RuleExample kHandfulOfMoreExamples[] = {
    {RuleExample::Corrects, "a handful of more books", "a handful more books"},
};
constexpr RuleExample kImplementInExamples[] = {
    {RuleExample::Corrects, "implement into", "implement in"},
};
constexpr RuleExample kMostOfTheTimesExamples[] = {
    {RuleExample::Corrects, "A lot of the times", "A lot of the time"},
};
constexpr RuleExample kOnceOrTwiceExamples[] = {
    {RuleExample::Corrects, "once a twice", "once or twice"},
};
constexpr RuleExample kPronounKnewExamples[] = {
    {RuleExample::Corrects, "I new it", "I knew it"},
};
constexpr RuleExample kSoughtAfterExamples[] = {
    {RuleExample::Corrects, "quite sort after", "quite sought after"},
};
constexpr RuleExample kSuchShameExamples[] = {
    {RuleExample::Corrects, "It's such shame", "It's such a shame"},
};
constexpr RuleExample kThoughThoughtExamples[] = {
    {RuleExample::Corrects, "I though that", "I thought that"},
};
constexpr RuleExample kWaistWasteExamples[] = {
    {RuleExample::Corrects, "a waist of time", "a waste of time"},
};
constexpr RuleExample kWishCouldExamples[] = {
    {RuleExample::Corrects, "I wish I can go.", "I wish I could go."},
};

// Rows stand in alphabetical order of their names. The description constant in a row is the same
// one its `_new` function gives to body_rule, so one edit changes both. Rows that end with the
// examples leave the remaining fields to the defaults of RuleRow; WaistWaste writes them out
// because it sets the last one.
constexpr RuleRow kRows[] = {
    {"ASomeTime", RuleMap::Chunk, nullptr, &a_some_time_new, kASomeTime, SettingGroup::Grammar, kASomeTimeExamples},
    {"GoToWar", RuleMap::Chunk, nullptr, &go_to_war_new, kGoToWar, SettingGroup::Misc, kGoToWarExamples},
    {"HandfulOfMore", RuleMap::Chunk, nullptr, &handful_of_more_new, kHandfulOfMore, SettingGroup::Phrases,
     kHandfulOfMoreExamples},
    {"ImplementIn", RuleMap::Chunk, nullptr, &implement_in_new, kImplementIn, SettingGroup::WordChoice,
     kImplementInExamples},
    {"MostOfTheTimes", RuleMap::Chunk, nullptr, &most_of_the_times_new, kMostOfTheTimes, SettingGroup::Numbers,
     kMostOfTheTimesExamples},
    {"OnceOrTwice", RuleMap::Chunk, nullptr, &once_or_twice_new, kOnceOrTwice, SettingGroup::WordChoice,
     kOnceOrTwiceExamples},
    {"PronounKnew", RuleMap::Chunk, nullptr, &pronoun_knew_new, kPronounKnew, SettingGroup::Pronouns,
     kPronounKnewExamples},
    {"SoughtAfter", RuleMap::Chunk, nullptr, &sought_after_new, kSoughtAfter, SettingGroup::WordChoice,
     kSoughtAfterExamples},
    {"SuchShame", RuleMap::Chunk, nullptr, &such_shame_new, kSuchShame, SettingGroup::WordChoice, kSuchShameExamples},
    {"ThoughThought", RuleMap::Chunk, nullptr, &though_thought_new, kThoughThought, SettingGroup::Misc,
     kThoughThoughtExamples},
    {"WaistWaste", RuleMap::Chunk, nullptr, &waist_waste_new, kWaistWaste, SettingGroup::WordChoice,
     kWaistWasteExamples, RuleState::On, "Waist / Waste"},
    {"WishCould", RuleMap::Chunk, nullptr, &wish_could_new, kWishCould, SettingGroup::WordChoice, kWishCouldExamples},
};

}  // namespace

// The span points into a constexpr array with static storage, so it stays valid for the whole run
// and the caller has nothing to free.
std::span<const RuleRow> idiom_wrong_words_rows() { return kRows; }

}  // namespace parsel
