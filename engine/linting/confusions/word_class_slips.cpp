/*
 * Six rules look for a small wrong word by the words around it and offer a replacement for that
 * word alone. Each factory builds a token pattern and pairs it with a body: the pattern finds
 * candidates, and the body reads the match, in some rules also the tokens beside it, and returns a
 * Lint or nullopt to let the text stand. Patterns can be wider than the mistake, so the bodies
 * rely on fixed token positions in which whitespace counts as a token. The table near the end
 * joins each factory to its name, description, settings group and examples, and one accessor hands
 * it out.
 */
#include "engine/linting/confusions/word_class_slips.h"

#include "engine/expr/alternatives.h"
#include "engine/expr/combinators.h"
#include "engine/expr/metadata_steps.h"
#include "engine/expr/token_tests.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/linting/kit/composite_rules.h"
#include "engine/linting/kit/rule_pieces.h"
#include "engine/spell/dictionary.h"
#include "engine/text/word_id.h"

namespace parsel {

namespace {

constexpr std::string_view kOughtToBe =
    "Detects the mistaken `out to be` and suggests `ought to be`, while ignoring legitimate phrasal-verb uses such "
    "as `turn out to be` and `make it out to be`.";
constexpr std::string_view kNeedToNoun =
    "Flags `need to` when it is immediately followed by a noun, which usually means the infinitive verb is missing.";
constexpr std::string_view kNoLonger = "Corrects `not longer` when it should be `no longer`.";
constexpr std::string_view kForNoun = "Corrects the archaic or mistaken `fro` to `for` when followed by a noun.";
constexpr std::string_view kOnFloor =
    "This rule identifies incorrect uses of the prepositions `in` or `at` when referring to locations inside a "
    "building and recommends using `on the floor` instead.";
constexpr std::string_view kNakedEye =
    "Corrects the wrong preposition used instead of `to`, `with`, or `by` the naked eye.";

// --- OughtToBe -------------------------------------------------------------

bool word_without_verb_data(const Token& t) {
  if (!t.kind.is_word()) return false;
  const DictWordMetadata* m = meta_of(t);
  // A word without metadata counts as not a verb, so an unknown name before the pronoun can still
  // lead to a match. A word with a verb reading is refused even where the sentence uses it as a
  // noun.
  return !m || !m->verb;
}

// `at` is the index of "out" within the match, which differs between the alternatives. In "Maybe
// he out to be here." the tokens are Maybe 0, space 1, he 2, space 3, out 4; token 4 becomes
// "ought" and "to be" stays as written.
std::optional<Lint> ought_to_be_body(const Match& m, size_t at) {
  return lint_of(m[at].span, LintKind::Eggcorn, kFirstLintPriority,
                 "Did you mean `ought to be` (expressing expectation or obligation)?",
                 {case_copied("ought", m.text(at))});
}

std::shared_ptr<const ExprLinter> ought_to_be_new(const RuleInputs&) {
  // The number given with each pattern reaches the body as `at`. It has to be counted again
  // whenever a step before "out" is added or removed, or the lint would cover the wrong token.
  PositionAlternatives list;
  // A verb before the pronoun ("make it out to be") never matches.
  alternatives_push_seq_b(list,
                          SequenceExpr()
                              .then_token_matching_any({&word_without_verb_data})
                              .then_whitespace()
                              .then(pronoun_step())
                              .then_whitespace()
                              .then_fixed_phrase("out to be"),
                          4);
  // A pronoun that opens the text has no word before it to test for a verb. The first step only
  // checks the position and takes no token, hence the 2: in "He out to be" he is 0, the space 1
  // and out 2.
  alternatives_push_seq_b(
      list,
      SequenceExpr().then(first_word_like_step()).then(pronoun_step()).then_whitespace().then_fixed_phrase("out to be"),
      2);
  // After punctuation there is again no verb directly before the pronoun. The mark and its space
  // take indexes 0 and 1, so "out" stands at 4, as in the first pattern.
  alternatives_push_seq_b(list,
                          SequenceExpr()
                              .then(any_punctuation_step())
                              .then_whitespace()
                              .then(pronoun_step())
                              .then_whitespace()
                              .then_fixed_phrase("out to be"),
                          4);
  return positioned_rule(std::move(list), &ought_to_be_body, kOughtToBe);
}

// --- NeedToNoun ------------------------------------------------------------

// What after the noun shows it starts something else: "need to you about",
// "need to car it".
bool starts_something_else(const Token& t, Chars source) {
  // True means the match should be dropped. The test serves twice, as the negative lookahead in
  // need_to_noun_new and again in need_to_noun_body, so a change here moves both.
  if (t.kind.is_unlintable()) return true;
  const DictWordMetadata* m = meta_of(t);
  if (m && (m->adverb || m->determiner || m->pronoun)) return true;
  static const WordList kWords({"about", "into", "it"});
  return t.kind.is_word() && kWords.has_folded(token_chars(t, source));
}

// "need to login", "need to setup": a verb and particle written as one word
// is the phrasal verb misspelt, which PhrasalVerbAsCompoundNoun answers with
// the two words; "the" would make it worse.
bool joined_phrasal_verb(Chars noun) {
  static const DictionaryHandle dictionary = curated_dictionary();
  for (std::string_view particle : {"back", "down", "in", "off", "on", "out", "over", "up"}) {
    // At least two characters must be left for the verb: "car" has 3 and the particle "in" needs
    // 4, so it is not tried. For "login", cutting off "in" leaves "log", and a verb reading for
    // that ends the search with true.
    if (noun.size() < particle.size() + 2 || !text_ends_with_folded(noun, particle)) continue;
    const DictWordMetadata* verb = dictionary->word_metadata(noun.first(noun.size() - particle.size()));
    if (verb && verb->verb) return true;
  }
  return false;
}

// "need to re-evaluate", "need to co-sign": a verb's prefix hyphened to
// its plain form is that verb, not a noun the words lists hold ("re").
bool prefix_of_hyphened_verb(Chars word, Tokens after, Chars source) {
  static const WordList prefixes{"re",    "pre",  "co",    "de",  "un",    "mis",  "dis",  "non",  "sub",
                                 "inter", "over", "under", "out", "cross", "self", "auto", "multi"};
  // `after` begins directly behind the word, so in "re-evaluate" after[0] is the hyphen and
  // after[1] is "evaluate". The size test comes first because both are read.
  if (!prefixes.has_folded(word) || after.size() < 2 || !after[1].kind.is_word()) return false;
  if (token_chars(after[0], source).size() != 1 || token_chars(after[0], source)[0] != U'-') return false;
  // Only a plain form counts, since that is what follows "to". A prefix hyphened to a noun, as in
  // "co-worker", is not excused here.
  return is_base_form_verb(after[1]);
}

// The positions are need 0, space 1, to 2, space 3, noun 4. The longer alternative also takes the
// space after the noun, so a size of exactly 5 tells that the bare noun matched.
std::optional<Lint> need_to_noun_body(const Match& m) {
  if (m.size() < 5) return std::nullopt;
  if (joined_phrasal_verb(m.text(4))) return std::nullopt;
  // The bare-noun alternative matches where the longer one was turned away.
  const Tokens after = m.after();
  if (prefix_of_hyphened_verb(m.text(4), after, m.source)) return std::nullopt;
  if (m.size() == 5 && after.size() >= 2 && after[0].kind.is_whitespace() && starts_something_else(after[1], m.source))
    return std::nullopt;
  const std::string noun = chars_to_utf8(m.text(4));
  // The span is the "to" token, not the noun: replacing it turns "need to car" into "need the
  // car".
  return lint_of(m[2].span, LintKind::Grammar, 48,
                 "`need to` should be followed by a verb, not a noun or pronoun like `" + noun + "`.",
                 {Suggestion::replace_with_str("the")});
}

std::shared_ptr<const ExprLinter> need_to_noun_new(const RuleInputs&) {
  // "need to it", "need to you about": the noun starts something else.
  ExprList after;
  after.push_back(token_fn_step(&starts_something_else));
  // "improvements were needed to it": "it" is never where a verb was left out.
  std::vector<SequenceExpr> noun;
  noun.push_back(SequenceExpr().then_single_class_nominal_except({"it"}).then_whitespace().then_unless_expr(
      std::make_unique<FirstOfExpr>(std::move(after))));
  // This covers a noun with no space behind it, such as one before a full stop. It matches
  // wherever the longer alternative does, so placed first it would keep that one from being
  // reached.
  noun.push_back(SequenceExpr().then_single_class_nominal_except({"it"}));
  // Matching by derivation from "need" takes in inflected forms such as "needed" too, not just the
  // bare word.
  return body_rule(box(SequenceExpr()
                           .then_derived_from(word_id_of_str("need"))
                           .then_whitespace()
                           .then_word("to")
                           .then_whitespace()
                           .then_first_of_seqs(std::move(noun))),
                   &need_to_noun_body, kNeedToNoun);
}

// --- NoLonger --------------------------------------------------------------

bool third_person_verb(const Token& t) { return has_verb_form_flag(t, VerbFormFlags::THIRD_PERSON_SINGULAR); }
// These small predicates take just a token, so their addresses can stand together in the list that
// then_token_matching_any receives.
bool past_participle_verb(const Token& t) { return has_verb_form_flag(t, VerbFormFlags::PAST_PARTICIPLE); }
bool progressive_verb(const Token& t) { return is_progressive_verb(t); }
bool base_form_verb(const Token& t) { return is_base_form_verb(t); }
bool adjective_token(const Token& t) { return is_adjective(t); }

std::optional<Lint> no_longer_body(const Match& m) {
  // "for all eternity, if not longer", "as long or not longer": the
  // comparative of "long" weighed against what came before.
  const Tokens before = m.before();
  // Reading backwards, the last token must be the space and the one before it the word: for "if
  // not longer" these are " " and "if". With fewer than two tokens before the match there is no
  // word to weigh, and the lint goes ahead.
  if (before.size() >= 2 && before.back().kind.is_whitespace() &&
      (word_reads(before[before.size() - 2], m.source, "if") || word_reads(before[before.size() - 2], m.source, "or")))
    return std::nullopt;
  return lint_of(m[0].span, LintKind::Usage, kDefaultLintPriority, "The correct expression is `no longer`.",
                 {case_copied("no", m.text(0))});
}

std::shared_ptr<const ExprLinter> no_longer_new(const RuleInputs&) {
  // Both members must accept the same starting token. The first finds the phrase; the second only
  // vetoes, by stepping over four tokens (not, space, longer, space) and refusing "than" as the
  // fifth.
  ExprList members;
  // The verb or adjective after the phrase is optional, so it can lengthen the match but does not
  // decide whether there is one. A following word of another class leaves "not longer" to match
  // alone.
  members.push_back(
      box(SequenceExpr()
              .then_spaced_words({"not", "longer"})
              .then_optional(SequenceExpr().then_whitespace().then_token_matching_any(
                  {&base_form_verb, &third_person_verb, &past_participle_verb, &progressive_verb, &adjective_token}))));
  // "not longer than" compares lengths.
  members.push_back(box(SequenceExpr().then_unless_seq(
      SequenceExpr().then_any_token().then_any_token().then_any_token().then_any_token().then_word("than"))));
  return body_rule(std::make_unique<AllOfExpr>(std::move(members)), &no_longer_body, kNoLonger);
}

// --- ForNoun ---------------------------------------------------------------

std::optional<Lint> for_noun_body(const Match& m) {
  if (m.size() == 0) return std::nullopt;
  // "to and fro" is the word itself, whatever follows ("waved to and fro like the").
  const Tokens before = m.before();
  if (before.size() >= 2 && before.back().kind.is_whitespace() &&
      word_reads(before[before.size() - 2], m.source, "and"))
    return std::nullopt;
  // Only "fro" is replaced; the noun phrase or "sure" behind it served as evidence and stays
  // untouched.
  return lint_of(m[0].span, LintKind::WordChoice, kFirstLintPriority, "`For` is more common in this context.",
                 {case_copied("for", m.text(0))});
}

std::shared_ptr<const ExprLinter> for_noun_new(const RuleInputs&) {
  std::vector<SequenceExpr> what;
  what.push_back(SequenceExpr().then(noun_phrase_step()));
  // "sure" is listed by itself so that "fro sure" becomes "for sure" without depending on the noun
  // phrase step.
  what.push_back(SequenceExpr().then_word("sure"));
  return body_rule(box(SequenceExpr().then_word("fro").then_whitespace().then_first_of_seqs(std::move(what))),
                   &for_noun_body, kForNoun);
}

// --- OnFloor ---------------------------------------------------------------

std::optional<Lint> on_floor_body(const Match& m) {
  // A match that begins with a form of "look" or "stop" has that verb as its first token, so it
  // ends here without a lint. This check is what makes the movement patterns exceptions rather
  // than findings.
  if (m.size() == 0 || !(word_reads(m[0], m.source, "in") || word_reads(m[0], m.source, "at"))) return std::nullopt;
  const Chars word = m.text(0);
  return lint_of(m[0].span, LintKind::WordChoice, kSecondLintPriority,
                 "Corrects `" + chars_to_utf8(word) + "` to `on` when talking about position inside a building",
                 {case_copied("on", word)});
}

std::shared_ptr<const ExprLinter> on_floor_new(const RuleInputs&) {
  // Exactly one token is allowed between "the" and "floor": "in the third floor" matches as in,
  // the, third, floor with three spaces, seven tokens in all. "in the floor" has no such token and
  // does not match.
  auto floor = std::make_shared<const SequenceExpr>(SequenceExpr()
                                                        .then_word_set_of({"in", "at"})
                                                        .then_whitespace()
                                                        .then_word("the")
                                                        .then_whitespace()
                                                        .then_any_token()
                                                        .then_whitespace()
                                                        .then_word("floor"));
  // "look up at the tenth floor", "stopped at the tenth floor" are not about
  // where something is.
  std::vector<SequenceExpr> movement;
  movement.push_back(
      SequenceExpr().then_word_set_of({"look", "looking", "looks", "looked"}).then_whitespace().then_word("up"));
  movement.push_back(SequenceExpr().then_word_set_of({"stop", "stopping", "stops", "stopped"}));
  std::vector<SequenceExpr> alternatives;
  alternatives.push_back(SequenceExpr().then_shared(SharedExpr<SequenceExpr>(floor)));
  // The same floor pattern is shared by both alternatives, so a change to it applies to the plain
  // phrase and to the exceptions alike. The two start with different words, so they do not compete
  // at one token.
  alternatives.push_back(SequenceExpr()
                             .then_longest_of_seqs(std::move(movement))
                             .then_whitespace()
                             .then_shared(SharedExpr<SequenceExpr>(floor)));
  return body_rule(box(SequenceExpr().then_longest_of_seqs(std::move(alternatives))), &on_floor_body, kOnFloor);
}

// --- NakedEye --------------------------------------------------------------

bool determiner_token(const Token& t) { return is_determiner(t); }
bool bare_word(const Token& t) { return is_bare_word(t); }

// Seven is the length of from, the, naked, eye and the three spaces between them. "hidden from the
// naked eye" adds a word and a space, making 9, and is let through. The pattern takes other
// prepositions as well, so the first token must also read "from".
std::optional<Lint> naked_eye_body(const Match& m) {
  // Only the bare phrase: "hidden from the naked eye" is right.
  if (m.size() != 7 || !word_reads(m[0], m.source, "from")) return std::nullopt;
  const Chars from = m.text(0);
  // The right preposition depends on the sentence, so three are offered: "visible to", "seen with"
  // or "seen by" the naked eye.
  return lint_of(m[0].span, LintKind::Miscellaneous, kDefaultLintPriority,
                 "This idiom usually requires a different preposition.",
                 {case_copied("to", from), case_copied("with", from), case_copied("by", from)});
}

// The optional opening takes a form of "hide" or "keep", with or without an object, as in "kept
// the stars from the naked eye". Its purpose is to make such matches longer than the seven tokens
// the body accepts.
std::shared_ptr<const ExprLinter> naked_eye_new(const RuleInputs&) {
  return body_rule(
      box(SequenceExpr()
              .then_optional(
                  SequenceExpr()
                      .then_word_set_of(
                          {"hide", "hides", "hid", "hidden", "hiding", "keep", "keeps", "kept", "keeping"})
                      .then_whitespace()
                      .then_optional(SequenceExpr()
                                         .then_optional(SequenceExpr()
                                                            .then_token_matching_any(
                                                                {&determiner_token, &adjective_token, &bare_word})
                                                            .then_whitespace())
                                         .then_noun()
                                         .then_whitespace()))
              .then(preposition_step())
              .then_whitespace()
              .then_spaced_words({"the", "naked"})
              .then_whitespace()
              .then_word_set_of({"eye", "eyes"})),
      &naked_eye_body, kNakedEye);
}

constexpr RuleExample kOughtToBeExamples[] = {
    {RuleExample::Corrects, "Maybe he out to be here.", "Maybe he ought to be here."},
};
constexpr RuleExample kNeedToNounExamples[] = {
    {RuleExample::Corrects, "I need to car.", "I need the car."},
};
constexpr RuleExample kNoLongerExamples[] = {
    {RuleExample::Corrects, "He is not longer here.", "He is no longer here."},
    {RuleExample::Corrects, "The ticket is not longer valid.", "The ticket is no longer valid."},
};
constexpr RuleExample kForNounExamples[] = {
    {RuleExample::Corrects, "I did it fro the people.", "I did it for the people."},
};
constexpr RuleExample kOnFloorExamples[] = {
    {RuleExample::Corrects, "She lives in the third floor.", "She lives on the third floor."},
};
constexpr RuleExample kNakedEyeExamples[] = {
    {RuleExample::Corrects, "It is visible from the naked eye.", "It is visible to the naked eye."},
};

// Each row uses the same description constant that its factory passes to the rule, so an edit to
// the text reaches both. A new rule needs a row here, or its factory is not handed out.
constexpr RuleRow kRows[] = {
    {"OughtToBe", RuleMap::Chunk, nullptr, &ought_to_be_new, kOughtToBe, SettingGroup::Grammar, kOughtToBeExamples},
    {"NeedToNoun", RuleMap::Chunk, nullptr, &need_to_noun_new, kNeedToNoun, SettingGroup::Grammar, kNeedToNounExamples},
    {"NoLonger", RuleMap::Chunk, nullptr, &no_longer_new, kNoLonger, SettingGroup::WordChoice, kNoLongerExamples},
    {"ForNoun", RuleMap::Chunk, nullptr, &for_noun_new, kForNoun, SettingGroup::Grammar, kForNounExamples},
    {"OnFloor", RuleMap::Chunk, nullptr, &on_floor_new, kOnFloor, SettingGroup::WordChoice, kOnFloorExamples},
    {"NakedEye", RuleMap::Chunk, nullptr, &naked_eye_new, kNakedEye, SettingGroup::Grammar, kNakedEyeExamples},
};

}  // namespace

// The span points at a constexpr array with static storage, so it and pointers to its rows stay
// valid after the call.
std::span<const RuleRow> word_class_slips_rows() { return kRows; }

}  // namespace parsel
