/*
 * A set of independent phrase rules, each made of a description, a body function and a builder.
 * The builder composes a token pattern and pairs it with the body; when the pattern matches, the
 * body rules out the correct uses, picks the tokens to change and returns a finding, or nullopt
 * for none. Whitespace and punctuation are tokens too, so the fixed indexes and sizes in the
 * bodies mirror the patterns and must change with them. Small predicates over dictionary metadata
 * serve as pattern steps, and a word without metadata can pass or fail them depending on how each
 * is written. The table at the end registers the rules by name.
 */
#include "engine/linting/phrases/phrase_structure.h"

#include <string>

#include "engine/document/document.h"
#include "engine/expr/fixed_phrase.h"
#include "engine/expr/metadata_steps.h"
#include "engine/expr/sequence_expr.h"
#include "engine/expr/token_tests.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/linting/kit/modal_verbs.h"
#include "engine/linting/kit/composite_rules.h"
#include "engine/linting/kit/suggestion_builders.h"
#include "engine/linting/kit/token_searches.h"

namespace parsel {

namespace {

// Requires both sequences to match from the same token. The callers use the first for the shape of
// the phrase and the second as an extra condition on tokens at chosen positions.
ExprBox both(SequenceExpr a, SequenceExpr b) {
  ExprList members;
  members.push_back(box(std::move(a)));
  members.push_back(box(std::move(b)));
  return box(AllOfExpr(std::move(members)));
}

// Takes the letter case from one token of the match, for rules that replace that token alone.
Suggestion case_copied_from(std::string_view replacement, const Match& m, size_t token) {
  return case_copied(replacement, m.text(token));
}

// WrongApostrophe

constexpr std::string_view kWrongApostropheDescription =
    "Corrects semicolons, acute accents, and backticks typed instead of apostrophes.";

// Rebuilds the word around a proper apostrophe: "don`t" is the tokens don, backtick, t, and
// becomes "don't". The case template is "dont", without the wrong mark, so letters alone supply
// the case.
std::optional<Lint> wrong_apostrophe_body(const Match& m) {
  const size_t last = m.size() - 1;
  const CharVec apostrophe{U'\''};
  const CharVec fixed = joined({m.text(0), Chars(apostrophe.data(), apostrophe.size()), m.text(last)});
  const CharVec template_text = joined({m.text(0), m.text(last)});
  const Chars fixed_chars(fixed.data(), fixed.size());
  return lint_of(m.whole_span(), LintKind::Typo, 57, "Did you mean `" + chars_to_utf8(fixed_chars) + "`?",
                 {case_copied(fixed_chars, Chars(template_text.data(), template_text.size()))});
}

// No whitespace step stands between word, mark and ending, so an ordinary semicolon followed by a
// space does not match. Unlike the other rules here it is built as a unit rule over sentences,
// which is why its row uses the plain builder slot.
std::unique_ptr<Linter> wrong_apostrophe_new(const RuleInputs&) {
  return body_unit_rule(box(SequenceExpr()
                                .then(any_word_step())
                                .then(punctuation_kinds_step(
                                    {PunctuationKind::Semicolon, PunctuationKind::Acute, PunctuationKind::Backtick}))
                                .then_word_set_of({"d", "ll", "m", "re", "s", "t", "ve"})),
                        &wrong_apostrophe_body, kWrongApostropheDescription, RuleUnit::Sentence);
}

// ElsePossessive

constexpr std::string_view kElsePossessiveDescription =
    "Detects missing apostrophes in phrases like `someone elses book` and suggests the correct possessive form "
    "`else\u2019s`.";

// The word to fix is the last token whichever owner matched: index 2 in "someone elses" and index
// 4 in "no one elses".
std::optional<Lint> else_possessive_body(const Match& m) {
  return lint_of(m[m.size() - 1].span, LintKind::Miscellaneous, 60,
                 "Add the missing possessive apostrophe: use `else\u2019s`.", {Suggestion::replace_with_str("else's")});
}

std::shared_ptr<const ExprLinter> else_possessive_new(const RuleInputs&) {
  std::vector<SequenceExpr> owners;
  owners.push_back(
      SequenceExpr().then_word_set_of({"somebody", "someone", "anybody", "anyone", "everybody", "everyone", "nobody"}));
  // "no one" is two words, so it needs a branch of its own beside the set of single words.
  owners.push_back(seq_of_spaced_words({"no", "one"}));
  return body_rule(box(SequenceExpr().then_first_of_seqs(std::move(owners)).then_whitespace().then_word("elses")),
                   &else_possessive_body, kElsePossessiveDescription);
}

// FascinatedBy

constexpr std::string_view kFascinatedByDescription =
    "Ensures the correct prepositions are used with `fascinated` (e.g., `fascinated by` or `fascinated with`).";

// The pattern accepts any preposition after "fascinated", and the two correct ones are let through
// here. Only the preposition is replaced, so "fascinated about" becomes "fascinated by" or
// "fascinated with".
std::optional<Lint> fascinated_by_body(const Match& m) {
  const size_t last = m.size() - 1;
  const Chars prep = m.text(last);
  if (text_equals_word(prep, "by") || text_equals_word(prep, "with")) return std::nullopt;
  return lint_of(m[last].span, LintKind::Usage, kDefaultLintPriority,
                 "The correct prepositions to use with `fascinated` are `by` or `with`.",
                 {case_copied("by", prep), case_copied("with", prep)});
}

std::shared_ptr<const ExprLinter> fascinated_by_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr().then_word("fascinated").then_whitespace().then(preposition_step())),
                   &fascinated_by_body, kFascinatedByDescription);
}

// RedundantSelf

constexpr std::string_view kRedundantSelfDescription =
    "Detects redundant use of `self-` prefixes with reflexive pronouns (e.g., `self-host it themselves`).";

// Offers two ways to say it once: keep "self-" and drop the pronoun, or drop "self-" and keep the
// pronoun. The indexes are inclusive, and the second reading starts at token 2, just past "self"
// and its hyphen or space.
std::optional<Lint> redundant_self_body(const Match& m) {
  const size_t n = m.size();
  // Both forms of seven tokens have a word at index 4; whether it is "to" tells them apart. The
  // size test keeps the index in range for shorter matches.
  const bool to = n > 4 && text_equals_word(m.text(4), "to");
  size_t first_end = 0, second_start = 2, second_end = 0;
  // "self-censor themselves" has five tokens: 0 to 2 give "self-censor" and 2 to 4 give "censor
  // themselves".
  if (n == 5) {
    first_end = 2;
    second_end = 4;
  } else if (n == 7) {
    // In "self-harm to themselves" the first reading ends at token 2, "self-harm", dropping "to"
    // as well. In "self-host it themselves" the object has to stay, so it ends at token 4,
    // "self-host it". The second reading runs from 2 to 6 in both.
    first_end = to ? 2 : 4;
    second_end = 6;
  } else {
    return std::nullopt;
  }
  const Chars whole = m.whole_text();
  return lint_of(
      m.whole_span(), LintKind::Redundancy, kDefaultLintPriority, "Avoid redundancy by using `self` only once.",
      {case_copied(m.text_between(0, first_end), whole), case_copied(m.text_between(second_start, second_end), whole)});
}

std::shared_ptr<const ExprLinter> redundant_self_new(const RuleInputs&) {
  // Makes a fresh opening for each form, because the sequences are moved into the list. A space is
  // accepted as well as a hyphen, so "self censor themselves" matches too.
  const auto self = [] { return SequenceExpr().then_word("self").then_whitespace_or_hyphen(); };
  ExprList forms;
  // "self-harm itself" names the act, not the actor twice.
  forms.push_back(
      both(self()
               .then_word_set_of({"censor",     "censored",    "censors",   "censoring",  "correct",   "corrected",
                                  "correcting", "corrects",    "defend",    "defended",   "defending", "defends",
                                  "describe",   "described",   "describes", "describing", "diagnose",  "diagnosed",
                                  "diagnoses",  "diagnosing",  "govern",    "governed",   "governs",   "governing",
                                  "harm",       "harmed",      "harming",   "harms",      "identify",  "identified",
                                  "identifies", "identifying", "medicate",  "medicated",  "medicates", "medicating",
                                  "regulate",   "regulated",   "regulates", "regulating", "right",     "righted",
                                  "righting",   "rights",      "sabotage",  "sabotaged",  "sabotages", "sabotaging",
                                  "taught",     "teach",       "teaches",   "teaching"})
               .then_whitespace()
               .then_reflexive_pronoun(true),
           SequenceExpr().then_unless_seq(self().then_word("harm").then_whitespace().then_word("itself"))));
  // Seven tokens with "to" at index 4, which the body looks for to tell this form from the next.
  forms.push_back(
      box(self().then_word("harm").then_whitespace().then_word("to").then_whitespace().then_reflexive_pronoun(true)));
  // Also seven tokens, but with an object at index 4, as in "self-host it themselves".
  forms.push_back(box(self()
                          .then_word_set_of({"host", "hosted", "hosting", "hosts"})
                          .then_whitespace()
                          .then_word_set_of({"it", "them", "one"})
                          .then_whitespace()
                          .then_reflexive_pronoun(true)));
  return body_rule(box(FirstOfExpr(std::move(forms))), &redundant_self_body, kRedundantSelfDescription);
}

// PluralWrongWordOfPhrase

constexpr std::string_view kPluralWrongWordOfPhraseDescription =
    "Corrects noun phrases that pluralize the last noun instead of the main noun.";

// One phrase whose first noun should carry the plural. `first` and `last` list the singular and,
// when adding "s" would be wrong, the plural after it; plural_of depends on that order.
struct PhrasePlural {
  std::initializer_list<std::string_view> first;
  std::string_view middle;
  std::initializer_list<std::string_view> last;
};
// The middle is matched as written, so "in the" and "in-the" need a row each. Both rows lead to
// the same correction, since the body rewrites the separators.
const PhrasePlural kPhrasePlurals[] = {
    {{"body", "bodies"}, "in", {"white"}},
    {{"flash", "flashes"}, "in the", {"pan"}},
    {{"flash", "flashes"}, "in-the", {"pan"}},
    {{"line"}, "of", {"code"}},
    {{"part"}, "of", {"speech", "speeches"}},
    {{"point"}, "of", {"view"}},
    {{"proof"}, "of", {"concept"}},
    {{"rule"}, "of", {"thumb"}},
};

// A second form is taken as the plural, otherwise "s" is added: body, bodies gives "bodies" and
// line gives "lines". The list must hold at least one form.
std::string plural_of(std::initializer_list<std::string_view> forms) {
  if (forms.size() >= 2) return std::string(*(forms.begin() + 1));
  return std::string(*forms.begin()) + "s";
}

// A prefix test ignoring case, so the singular "view" also accepts "views". Irregular plurals that
// change the stem, such as "bodies", are covered by being listed.
bool begins_with_one_of(Chars text, std::initializer_list<std::string_view> forms) {
  for (std::string_view form : forms)
    if (text_starts_with_folded(text, form)) return true;
  return false;
}

// Finds the table row again from the first and last words, since the match does not say which
// pattern it came from. "part of speeches" meets the row part, of, speech and becomes "parts" +
// "of" + "speech".
std::optional<Lint> plural_wrong_word_of_phrase_body(const Match& m) {
  const size_t last = m.size() - 1;
  for (const PhrasePlural& entry : kPhrasePlurals) {
    // The middle is not compared, so two rows with the same first and last words are told apart by
    // table order alone. That is harmless for the "flash" rows only because their corrections are
    // equal.
    if (!begins_with_one_of(m.text(0), entry.first) || !begins_with_one_of(m.text(last), entry.last)) continue;
    // The token after the first word decides the separator for the whole correction:
    // "flash-in-the-pans" becomes "flashes-in-the-pan", and the spaced spelling becomes "flashes
    // in the pan".
    const bool hyphen = m.size() > 1 && m[1].kind.is_punctuation_kind(PunctuationKind::Hyphen);
    const char separator = hyphen ? '-' : ' ';
    // A copy, because the table's middle is a read-only view and its separators are rewritten in
    // place.
    std::string middle(entry.middle);
    for (char& c : middle)
      if (c == ' ' || c == '-') c = separator;
    const std::string replacement =
        plural_of(entry.first) + separator + middle + separator + std::string(*entry.last.begin());
    return lint_of(m.whole_span(), LintKind::Usage, kDefaultLintPriority,
                   "This phrase is pluralized on the main noun, not on the last noun.",
                   {case_copied(replacement, m.whole_text())});
  }
  return std::nullopt;
}

std::shared_ptr<const ExprLinter> plural_wrong_word_of_phrase_new(const RuleInputs&) {
  ExprList entries;
  for (const PhrasePlural& entry : kPhrasePlurals) {
    // The first word may be singular or already plural, so "parts of speeches" is caught as well
    // as "part of speeches". The last word has to be plural, so the correct "parts of speech" does
    // not match.
    const std::string plural_first = plural_of(entry.first);
    const std::string plural_last = plural_of(entry.last);
    entries.push_back(box(SequenceExpr()
                              .then_word_set(WordSet{*entry.first.begin(), plural_first})
                              .then_whitespace_or_hyphen()
                              .then_fixed_phrase_expr(fixed_phrase_from_str(entry.middle))
                              .then_whitespace_or_hyphen()
                              .then_word(plural_last)));
  }
  return body_rule(box(SequenceExpr().then_first_of(std::move(entries))), &plural_wrong_word_of_phrase_body,
                   kPluralWrongWordOfPhraseDescription);
}

// VerbToAdjective

constexpr std::string_view kVerbToAdjectiveDescription =
    "Looks for article-led gerund noun phrases like `a fully accounting of`, where an adjective is more likely than "
    "an adverb.";

// After an article "very" is the adjective ("the very beginning of").
bool degree_adverb(const Token& token, Chars source) {
  // The word needs adverb data with the degree flag set; a word the dictionary does not know
  // fails.
  const DictWordMetadata* m = meta(token);
  return m && m->adverb && flag_true(m->adverb->is_degree) && !word_reads(token, source, "very");
}
// Wants a word recorded both as a noun and as a progressive form, the kind of gerund that an
// article and "of" can enclose.
bool progressive_noun(const Token& token, Chars) {
  const DictWordMetadata* m = meta(token);
  return m && m->noun && has_verb_form(*m, VerbFormFlags::PROGRESSIVE);
}

// The four words are article, adverb, gerund and "of"; words[1] and words[2] are quoted in the
// message. For "a quite beginning of" they sit at tokens 0, 2, 4 and 6. The finding carries no
// replacement, only the explanation.
std::optional<Lint> verb_to_adjective_body(const Match& m) {
  std::vector<size_t> words;
  for (size_t i = 0; i < m.size(); ++i)
    if (m[i].kind.is_word()) words.push_back(i);
  if (words.size() != 4) return std::nullopt;
  return lint_of(m.whole_span(), LintKind::Typo, kFirstLintPriority,
                 "`" + chars_to_utf8(m.text(words[1])) + "` is an adverb. Before the noun `" +
                     chars_to_utf8(m.text(words[2])) + "`, this phrase more likely needs an adjective.");
}

std::shared_ptr<const ExprLinter> verb_to_adjective_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"the", "a", "an"})
                           .then_whitespace()
                           .then_token_fn(&degree_adverb)
                           .then_whitespace()
                           .then_token_fn(&progressive_noun)
                           .then_whitespace()
                           .then_word("of")),
                   &verb_to_adjective_body, kVerbToAdjectiveDescription);
}

// ModalBeAdjective

constexpr std::string_view kModalBeAdjectiveDescription = "Looks for `be` missing between a modal verb and adjective.";

// Accepts a word that is an adjective and none of the listed alternatives. If it could be a
// base-form verb, the modal may already have its verb, as in "can open"; an adverb, preposition,
// determiner or pronoun may likewise follow a modal with no "be" missing. Being a noun too does
// not exclude it.
bool plain_adjective(const Token& token, Chars source) {
  const DictWordMetadata* m = meta(token);
  if (!m || !m->adjective) return false;
  if ((m->verb && verb_form_is_lemma_like(*m)) || m->adverb || m->preposition || m->determiner || m->pronoun)
    return false;
  static constexpr std::string_view kExcluded[] = {"backup", "likely", "way"};
  return !text_equals_one_of(token_chars(token, source), kExcluded);
}

// "his will consented", "God's will free": after a possessive the modal's
// word is a noun, and no verb is missing.
bool after_possessive(Tokens before, Chars source) {
  // Needs a word and whitespace directly before the modal; at the start of the unit there is no
  // owner to look at.
  if (before.size() < 2 || !before.back().kind.is_whitespace()) return false;
  const Token& owner = before[before.size() - 2];
  if (!owner.kind.is_word()) return false;
  if (is_possessive_determiner_token(owner)) return true;
  // More than two characters are required, so a bare 's is not an owner. Both the straight and the
  // curly apostrophe count, as in "God's will".
  const Chars w = token_chars(owner, source);
  return w.size() > 2 && (w[w.size() - 1] == U's' || w[w.size() - 1] == U'S') &&
         (w[w.size() - 2] == U'\'' || w[w.size() - 2] == U'\u2019');
}

// "What effect would encountering the problem have?": in a question that
// opens with a wh-word the modal comes before its subject, and an -ing form
// after it is that subject, a gerund, with no "be" missing.
bool gerund_subject_of_question(const Match& m) {
  // The last token of the match is the word after the modal. Three things must hold together: it
  // is an -ing form, the first word before the match is a wh-word, and a question mark follows
  // somewhere after it.
  const Token& word = m[m.size() - 1];
  if (!has_verb_form_flag(word, VerbFormFlags::PROGRESSIVE)) return false;
  const Tokens before = m.before();
  const auto first = std::find_if(before.begin(), before.end(), [](const Token& t) { return t.kind.is_word(); });
  static constexpr std::string_view kWh[] = {"what", "which", "how", "why", "where", "when", "who", "whom", "whose"};
  // The end test comes first, because there may be no word before the match and then nothing to
  // dereference.
  if (first == before.end() || !text_equals_one_of(token_chars(*first, m.source), kWh)) return false;
  const Tokens after = m.after();
  return std::any_of(after.begin(), after.end(),
                     [](const Token& t) { return t.kind.is_punctuation_kind(PunctuationKind::Question); });
}

// Works by exclusion: each test below names a reading in which nothing is missing, and what is
// left is reported. For "you should careful" none applies, and " be" goes in after "should".
std::optional<Lint> modal_be_adjective_body(const Match& m) {
  if (after_possessive(m.before(), m.source)) return std::nullopt;
  // "good-will excited": joined by a hyphen to the word before it, the
  // modal's spelling is the end of a compound noun.
  if (const Tokens before = m.before();
      !before.empty() && before.back().kind.is_punctuation_kind(PunctuationKind::Hyphen))
    return std::nullopt;
  if (gerund_subject_of_question(m)) return std::nullopt;
  const Tokens after = m.after();
  // The word after the adjective decides the next tests. They are skipped when the match ends the
  // unit or is followed by something other than whitespace.
  if (after.size() >= 2 && after[0].kind.is_whitespace()) {
    static constexpr std::string_view kNotNouns[] = {"at", "by", "if"};
    const DictWordMetadata* next = meta(after[1]);
    // A noun after the adjective makes the adjective its modifier, as in "will new rules help", so
    // no "be" is missing. The three listed words do not count as nouns for this test.
    if (next && next->noun && !text_equals_one_of(token_chars(after[1], m.source), kNotNouns)) return std::nullopt;
    // "The depth can later be changed": the word between the modal and its
    // verb is an adverb, and the verb is there.
    if (next && next->verb && verb_form_is_lemma_like(*next)) return std::nullopt;
    // In "kind of" the word is not used as an adjective.
    if (text_equals_word(m.text(m.size() - 1), "kind") && text_equals_word(token_chars(after[1], m.source), "of"))
      return std::nullopt;
    // "I may lost this battle": a past form with an object after it is a
    // verb that wants "have"; "may be lost this battle" mends nothing.
    const DictWordMetadata* word = meta(m[m.size() - 1]);
    // Any one of the three past forms is enough, because a verb's entry may mark its past form
    // under different flags.
    const bool participle =
        word && word->verb &&
        (has_verb_form(*word, VerbFormFlags::PAST_PARTICIPLE) || has_verb_form(*word, VerbFormFlags::PAST) ||
         has_verb_form(*word, VerbFormFlags::PRETERITE));
    if (participle && next && !next->noun && (next->determiner || next->pronoun)) return std::nullopt;
  }
  // A hyphen after the adjective makes it the first part of a compound, so it is not the whole
  // predicate.
  if (!after.empty() && after[0].kind.is_punctuation_kind(PunctuationKind::Hyphen)) return std::nullopt;
  // The finding marks the modal and inserts after it, so the leading space in " be" is needed; the
  // whitespace already there then separates "be" from the adjective.
  return lint_of(m[0].span, LintKind::Miscellaneous, kDefaultLintPriority,
                 "You may be missing the word `be` between this modal verb and adjective.",
                 {Suggestion::insert_after_str(" be")});
}

std::shared_ptr<const ExprLinter> modal_be_adjective_new(const RuleInputs&) {
  // Three tokens: modal, whitespace, adjective. The body reads the modal at index 0 and the
  // adjective as the last token.
  return body_rule(
      box(SequenceExpr().then_static_word_set(modal_verb_set()).then_whitespace().then_token_fn(&plain_adjective)),
      &modal_be_adjective_body, kModalBeAdjectiveDescription);
}

// AllowTo

constexpr std::string_view kAllowToDescription = "Flags erroneous usage of `allow to` without a subject.";

std::optional<Lint> allow_to_body(const Match& m) {
  // "the extra time you allow to arrive": in a clause that follows its
  // noun, that noun is the verb's object, moved before the subject.
  const Tokens before = m.before();
  // Reading backwards from the match: whitespace, the subject, whitespace, the noun, so four
  // tokens are needed. In "the time you allow to arrive" the subject is "you" and the noun is
  // "time".
  if (before.size() >= 4 && before[before.size() - 1].kind.is_whitespace() &&
      before[before.size() - 3].kind.is_whitespace()) {
    const DictWordMetadata* subject = meta(before[before.size() - 2]);
    const DictWordMetadata* noun = meta(before[before.size() - 4]);
    if (subject && subject->pronoun && flag_true(subject->pronoun->is_subject) && noun && noun->pos_tag &&
        (*noun->pos_tag == UPOS::NOUN || *noun->pos_tag == UPOS::PROPN))
      return std::nullopt;
  }
  // The verb is quoted in the message as typed, so "allows" gives "allows someone to do" and
  // "allows doing". No replacement is offered, since the missing subject cannot be derived from
  // the text.
  const std::string verb = chars_to_utf8(m.text(0));
  return lint_of(m.whole_span(), LintKind::Grammar, kDefaultLintPriority,
                 "For correct usage, either add a subject between `" + verb + "` and `to` (e.g., `" + verb +
                     " someone to do`) or use the present participle (e.g., `" + verb + " doing`).");
}

// An adverb may stand between "to" and the next word, as in "allows to quickly do". Some word has
// to follow "to", so the pattern does not match "allow to" at the end of a unit.
std::shared_ptr<const ExprLinter> allow_to_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"allow", "allowing", "allows"})
                           .then_whitespace()
                           .then_word("to")
                           .then_optional(SequenceExpr().then_whitespace().then_adverb())
                           .then_whitespace()
                           .then(any_word_step())),
                   &allow_to_body, kAllowToDescription);
}

// HowTo

constexpr std::string_view kHowToDescription =
    "Detects the omission of `to` in constructions like `how clone / how install` and suggests `how to \u2026`.";

// Fails only on a word positively tagged as a particle; a token without metadata or without a tag
// passes. The same leniency holds for not_np_member below.
bool not_tagged_part(const Token& token, Chars) {
  const DictWordMetadata* m = meta(token);
  return !(m && m->pos_tag && *m->pos_tag == UPOS::PART);
}
bool not_np_member(const Token& token, Chars) {
  const DictWordMetadata* m = meta(token);
  return !(m && flag_true(m->np_member));
}
// Unlike the two tests above, this one needs metadata: an unknown word is not taken for a verb.
bool base_form_verb(const Token& token, Chars) {
  const DictWordMetadata* m = meta(token);
  return m && verb_form_is_lemma_like(*m);
}
bool auxiliary(const Token& token, Chars) {
  const DictWordMetadata* m = meta(token);
  return m && m->verb && flag_true(m->verb->is_auxiliary);
}
// Auxiliaries count as finite whatever their recorded form. Otherwise the word needs either of the
// two forms, as "works" or "worked" has.
bool finite_verb(const Token& token, Chars source) {
  const DictWordMetadata* m = meta(token);
  return auxiliary(token, source) ||
         (m && has_verb_form(*m, VerbFormFlags::THIRD_PERSON_SINGULAR | VerbFormFlags::PRETERITE));
}
bool noun_or_pronoun(const Token& token, Chars) {
  const DictWordMetadata* m = meta(token);
  return m && (m->noun || m->pronoun);
}
bool be_form(const Token& token, Chars source) {
  static constexpr std::string_view kForms[] = {"be", "am", "is", "are", "was", "were", "been", "being"};
  return token.kind.is_word() && text_equals_one_of(token_chars(token, source), kForms);
}
bool be_or_auxiliary(const Token& token, Chars source) { return be_form(token, source) || auxiliary(token, source); }
// Words that, directly after "how", start a question or clause instead of an instruction: "how
// is", "how can", "how big", "how did". Adjectives, conjunctions and proper nouns are included, so
// "how" before such a word is left alone.
bool clause_opener(const Token& token, Chars source) {
  static constexpr std::string_view kWords[] = {"did", "come", "does"};
  const DictWordMetadata* m = meta(token);
  return be_form(token, source) || auxiliary(token, source) ||
         (m && (m->adjective || m->conjunction || (m->noun && flag_true(m->noun->is_proper)))) ||
         text_equals_one_of(token_chars(token, source), kWords);
}
// A word that can continue a noun phrase. The body's scan and one of the clause patterns share
// this test.
bool noun_proper_or_progressive(const Token& token, Chars) {
  const DictWordMetadata* m = meta(token);
  return m && (m->noun || has_verb_form(*m, VerbFormFlags::PROGRESSIVE));
}

// The five tokens are a word, space, "how", space and the verb. " to" is inserted after token 2,
// so "Learn how install it" becomes "Learn how to install it".
std::optional<Lint> how_to_body(const Match& m) {
  if (m.size() != 5) return std::nullopt;
  // "how bug closing changelogs are identified": the word after "how"
  // opens a noun phrase that a "be" or an auxiliary a few words on follows.
  const Tokens after = m.after();
  // Looks at up to four words after the match. Whitespace is passed over without being counted,
  // and punctuation ends the scan.
  for (size_t i = 0, words = 0; i < after.size() && words < 4; ++i) {
    if (after[i].kind.is_whitespace()) continue;
    if (!after[i].kind.is_word()) break;
    ++words;
    // In "how bug closing changelogs are identified", "bug" was matched as the verb; the scan
    // passes "closing" and "changelogs" and stops at "are", which shows that "bug" opened a
    // subject.
    if (be_or_auxiliary(after[i], m.source)) return std::nullopt;
    // "how core git distinguishes": so does a verb in its -s or past form
    // that is no noun as well, after a name the dictionary does not know.
    const DictWordMetadata* data = meta(after[i]);
    if (finite_verb(after[i], m.source) && data && !data->noun) return std::nullopt;
    // A known word that is neither a noun nor an -ing form ends the possible noun phrase, so what
    // comes later no longer counts. An unknown word may be a name and does not stop the scan.
    if (data && !noun_proper_or_progressive(after[i], m.source)) break;
  }
  return lint_of(m[2].span, LintKind::WordChoice, kSecondLintPriority,
                 "Insert `to` after `how` (e.g., `how to clone`).", {Suggestion::insert_after_str(" to")});
}

std::shared_ptr<const ExprLinter> how_to_new(const RuleInputs&) {
  // What follows "how" when it opens a clause of its own ("how it works").
  ExprList clauses;
  // A single word that settles the matter by itself, such as an auxiliary or an adjective.
  clauses.push_back(box(SequenceExpr().then_token_fn(&clause_opener)));
  // A one-word subject with its verb, as in "how it works".
  clauses.push_back(box(SequenceExpr().then_token_fn(&noun_or_pronoun).then_whitespace().then_token_fn(&finite_verb)));
  // A subject of two words followed by a "be" form or an auxiliary, as in "how error handling is
  // done".
  clauses.push_back(box(SequenceExpr()
                            .then_token_fn(&noun_or_pronoun)
                            .then_whitespace()
                            .then_token_fn(&noun_proper_or_progressive)
                            .then_whitespace()
                            .then_token_fn(&be_or_auxiliary)));
  // A noun extended by "to" and a noun phrase before its verb, as in "how access to the server
  // works".
  clauses.push_back(box(SequenceExpr()
                            .then_token_fn(&noun_or_pronoun)
                            .then_whitespace()
                            .then_word("to")
                            .then_whitespace()
                            .then(noun_phrase_step())
                            .then_whitespace()
                            .then_token_fn(&finite_verb)));
  ExprList members;
  // Two tokens are required before "how", so "How" opening a unit does not match. This member
  // fixes the shape of the match: "how" at token 2 and a base-form verb at token 4.
  members.push_back(
      box(SequenceExpr().then_any_token().then_any_token().then_word("how").then_whitespace().then_token_fn(
          &base_form_verb)));
  // Adds conditions at the same positions: token 0 is not a particle, "how" is not part of a noun
  // phrase, and what starts at token 4 is none of the clauses above. The steps for any token keep
  // the two members aligned.
  members.push_back(box(SequenceExpr()
                            .then_token_fn(&not_tagged_part)
                            .then_any_token()
                            .then_token_fn(&not_np_member)
                            .then_any_token()
                            .then_expr(NotExpr(box(FirstOfExpr(std::move(clauses)))))));
  return body_rule(box(AllOfExpr(std::move(members))), &how_to_body, kHowToDescription);
}

// LetToDo

constexpr std::string_view kLetToDoDescription = "Corrects extraneous `to` after `let`.";

bool object_pronoun(const Token& token, Chars) {
  const DictWordMetadata* m = meta(token);
  return m && m->pronoun && flag_true(m->pronoun->is_object);
}

// Counts from the end, because the object is one word or two: "to" is the last token and the
// whitespace before it the one before. Removing both turns "let him to go" into "let him go" and
// leaves the single space after "to".
std::optional<Lint> let_to_do_body(const Match& m) {
  if (m.size() < 2) return std::nullopt;
  return lint_of(m.span_between(m.size() - 2, m.size() - 1), LintKind::Usage, kDefaultLintPriority,
                 "The word `to` should not be used with `let` in this way.", {Suggestion::remove()});
}

std::shared_ptr<const ExprLinter> let_to_do_new(const RuleInputs&) {
  // Three kinds of object: object pronouns from the dictionary, indefinite pronouns written as one
  // word, and the same written as two words, such as "any one".
  std::vector<SequenceExpr> objects;
  objects.push_back(SequenceExpr().then_token_fn(&object_pronoun));
  objects.push_back(SequenceExpr().then_word_set_of(
      {"somebody", "someone", "anybody", "anyone", "everybody", "everyone", "nobody", "noone"}));
  objects.push_back(SequenceExpr()
                        .then_word_set_of({"any", "every", "no", "some"})
                        .then_whitespace()
                        .then_word_set_of({"body", "one"}));
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"let", "lets", "let's"})
                           .then_whitespace()
                           .then_first_of_seqs(std::move(objects))
                           .then_whitespace()
                           .then_word("to")),
                   &let_to_do_body, kLetToDoDescription);
}

// ThrowAway

constexpr std::string_view kThrowAwayDescription =
    "Finds the typo `through away` and suggests `throw away` or `threw away` instead.";

// The intended tense cannot be told from "through", so both verbs are offered. Only the first word
// is replaced; "away" stays.
std::optional<Lint> throw_away_body(const Match& m) {
  return lint_of(m[0].span, LintKind::Typo, 60, "Use `throw away` or `threw away`, depending on the tense you need.",
                 {case_copied_from("throw", m, 0), case_copied_from("threw", m, 0)});
}

std::shared_ptr<const ExprLinter> throw_away_new(const RuleInputs&) {
  return body_rule(box(seq_of_spaced_words({"through", "away"})), &throw_away_body, kThrowAwayDescription);
}

// BrandBrandish

constexpr std::string_view kBrandBrandishDescription = "Looks for `brandish` wrongly used when `brand` is intended.";

std::optional<Lint> brand_brandish_body(const Match& m) {
  const Chars verb = m.text(0);
  if (verb.empty()) return std::nullopt;
  std::string_view word;
  // The last letter identifies the form, as the pattern admits just four: brandished ends in d,
  // brandishing in g, brandish in h and brandishes in s. Lowercasing it first makes the choice
  // work for text in capitals.
  switch (ascii_lower(verb.back())) {
    case U'd': word = "branded"; break;
    case U'g': word = "branding"; break;
    case U'h': word = "brand"; break;
    case U's': word = "brands"; break;
    default: return std::nullopt;
  }
  return lint_of(m[0].span, LintKind::Malapropism, kDefaultLintPriority,
                 "`Brandish` means to wield a weapon. You probably mean `brand`.", {case_copied(word, verb)});
}

// A person as the object suggests "brand", as in "brandished him". "it" and "them" can be the
// weapon, and "her" can belong to it, as in "brandished her sword", so these three are left out.
std::shared_ptr<const ExprLinter> brand_brandish_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"brandish", "brandished", "brandishes", "brandishing"})
                           .then_whitespace()
                           .then_pronoun_except(WordList{"her", "it", "them"})),
                   &brand_brandish_body, kBrandBrandishDescription);
}

// DenyOffer

constexpr std::string_view kDenyOfferDescription = "Corrects `deny` when used with `offer` to `decline` or `reject`.";

std::optional<Lint> deny_offer_body(const Match& m) {
  const Chars verb = m.text(0);
  if (verb.empty()) return std::nullopt;
  std::string_view decline, reject;
  // As with the forms of "brandish", the last letter is enough: deny, denies, denied, denying end
  // in y, s, d and g. Both replacement verbs are put in the same form, so "denied the offer"
  // becomes "declined the offer" or "rejected the offer".
  switch (ascii_lower(verb.back())) {
    case U'y':
      decline = "decline";
      reject = "reject";
      break;
    case U's':
      decline = "declines";
      reject = "rejects";
      break;
    case U'd':
      decline = "declined";
      reject = "rejected";
      break;
    case U'g':
      decline = "declining";
      reject = "rejecting";
      break;
    default: return std::nullopt;
  }
  return lint_of(m[0].span, LintKind::WordChoice, kDefaultLintPriority,
                 "You would `deny` permission or a request, but `decline` or `reject` an offer.",
                 {case_copied(decline, verb), case_copied(reject, verb)});
}

// The determiner is optional, so "deny offers" matches as well as "denied the offer". An adjective
// before "offer" prevents a match.
std::shared_ptr<const ExprLinter> deny_offer_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"deny", "denies", "denied", "denying"})
                           .then_whitespace()
                           .then_optional(SequenceExpr().then(determiner_step()).then_whitespace())
                           .then_word_set_of({"offer", "offers"})),
                   &deny_offer_body, kDenyOfferDescription);
}

// ReasonForDoing

constexpr std::string_view kReasonForDoingDescription = "Corrects `reason of doing` to `reason for doing` etc.";

// Five tokens: the noun, space, "of", space and the -ing verb. Token 2 is "of", the one word
// replaced, so "the reason of leaving" becomes "the reason for leaving".
std::optional<Lint> reason_for_doing_body(const Match& m) {
  if (m.size() != 5) return std::nullopt;
  const Chars reason = m.text(0);
  if (reason.empty()) return std::nullopt;
  const Tokens before = m.before();
  // The word before the match is at n - 2, with whitespace at n - 1, so both tests below first
  // require two tokens. The noun's last letter chooses between them: plural with "for", singular
  // with "by".
  const size_t n = before.size();
  // "for reasons of saving space" is a set phrase, and so is "by reason of"
  // (because of): "disqualified by reason of being mad".
  if (reason.back() == U's' && n >= 2 && before[n - 1].kind.is_whitespace() &&
      token_reads(before[n - 2], m.source, "for"))
    return std::nullopt;
  if (reason.back() != U's' && n >= 2 && before[n - 1].kind.is_whitespace() &&
      token_reads(before[n - 2], m.source, "by"))
    return std::nullopt;
  return lint_of(m[2].span, LintKind::Usage, kDefaultLintPriority,
                 "Use 'for' instead of 'of' with 'reason' and progressive verbs.", {case_copied_from("for", m, 2)});
}

std::shared_ptr<const ExprLinter> reason_for_doing_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"reason", "reasons"})
                           .then_whitespace()
                           .then_word("of")
                           .then_whitespace()
                           .then_progressive_verb()),
                   &reason_for_doing_body, kReasonForDoingDescription);
}

// DigUnderTheHood

constexpr std::string_view kDigUnderTheHoodDescription =
    "Detects the mixed metaphor of `digging under the hood/bonnet`.";

// The last two letters identify the form; one would not do, since dig, digging and dug all end in
// g. "digs" gives "looks", "dig" gives "look", "digging" gives "looking" and "dug" gives "looked".
std::optional<Lint> dig_under_the_hood_body(const Match& m) {
  const Chars verb = m.text(0);
  if (verb.size() < 2) return std::nullopt;
  std::string_view look;
  if (text_ends_with_folded(verb, "gs"))
    look = "looks";
  else if (text_ends_with_folded(verb, "ig"))
    look = "look";
  else if (text_ends_with_folded(verb, "ng"))
    look = "looking";
  else if (text_ends_with_folded(verb, "ug"))
    look = "looked";
  else
    return std::nullopt;
  return lint_of(m[0].span, LintKind::Usage, kDefaultLintPriority,
                 "If the context is not automechanics, you may be mixing metaphors.", {case_copied(look, verb)});
}

// Ends at "hood" or "bonnet", but the finding marks only the verb, so "digging under the hood"
// becomes "looking under the hood".
std::shared_ptr<const ExprLinter> dig_under_the_hood_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"dig", "digging", "digs", "dug"})
                           .then_whitespace()
                           .then_steps_of(seq_of_spaced_words({"under", "the"}))
                           .then_whitespace()
                           .then_word_set_of({"hood", "bonnet"})),
                   &dig_under_the_hood_body, kDigUnderTheHoodDescription);
}

// MixedBag

constexpr std::string_view kMixedBagDescription = "Corrects the eggcorn `mixed bad` to `mixed bag`.";

// "a" is tested by its text, so it is accepted whatever the dictionary says about it.
bool adjective_adverb_or_a(const Token& token, Chars source) {
  const DictWordMetadata* m = meta(token);
  return (m && (m->adjective || m->adverb)) || word_reads(token, source, "a");
}

// Finds "bad" by its text instead of by position and replaces that token alone, keeping its case.
// If the search does not single out one token, there is no finding.
std::optional<Lint> mixed_bag_body(const Match& m) {
  const Token* bad =
      find_only_token_matching(m.tokens, m.source, [](Chars text) { return text_equals_word(text, "bad"); });
  if (!bad) return std::nullopt;
  return lint_of(bad->span, LintKind::Eggcorn, kDefaultLintPriority, "Corrects the eggcorn `mixed bad` to `mixed bag`.",
                 {case_copied("bag", token_chars(*bad, m.source))});
}

// The word before "mixed" is required, so "mixed bad" by itself is not flagged, while "a mixed
// bad" and "very mixed bad" are.
std::shared_ptr<const ExprLinter> mixed_bag_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr()
                           .then_token_fn(&adjective_adverb_or_a)
                           .then_whitespace()
                           .then_steps_of(seq_of_spaced_words({"mixed", "bad"}))),
                   &mixed_bag_body, kMixedBagDescription);
}

// Everyday

constexpr std::string_view kEverydayDescription =
    "This rule tries to sort out confusing the adjective `everyday` and the adverb `every day`.";

// Reads token i without a bounds test; the callers check the match size first, except for token 0.
bool lower_is(const Match& m, size_t i, std::string_view word) { return text_equals_word(m.text(i), word); }

// The match does not say which alternative produced it, so the body works that out from the number
// of tokens and the words at fixed places. It then suggests the other spelling: "every day" as the
// adverb or "everyday" as the adjective.
std::optional<Lint> everyday_body(const Match& m) {
  const size_t k = m.size();
  const auto ws = [&m](size_t i) { return m[i].kind.is_whitespace(); };
  const char* replacement = nullptr;
  const char* pos = nullptr;
  size_t from = 0, to = 0;
  // Records the replacement, the name used in the message, and the first and last token to
  // replace, both included.
  const auto pick = [&](const char* r, const char* p, size_t a, size_t b) {
    replacement = r;
    pos = p;
    from = a;
    to = b;
  };
  // "our everyday lives", "the everyday world": after a determiner or a
  // possessive, "everyday" modifies what follows; "every day" cannot stand
  // there.
  const auto after_determiner = [&m] {
    const Tokens before = m.before();
    if (before.size() < 2 || !before.back().kind.is_whitespace()) return false;
    const DictWordMetadata* d = meta(before[before.size() - 2]);
    return d && (d->determiner || (d->pronoun && flag_true(d->pronoun->is_possessive)));
  };
  // Covers the alternatives that begin with "everyday". The one beginning with a determiner has
  // "every" at token 2, so this test does not touch it.
  if (lower_is(m, 0, "everyday") && after_determiner()) return std::nullopt;
  if (k == 2 && lower_is(m, 0, "everyday"))
    pick("every day", "adverb", 0, 0);
  else if (k == 3 && ws(1) && lower_is(m, 0, "everyday"))
    pick("every day", "adverb", 0, 0);
  else if (k == 3 && ws(1) && lower_is(m, 2, "everyday"))
    pick("every day", "adverb", 2, 2);
  else if (k == 5 && ws(1) && ws(3) && lower_is(m, 2, "every") && lower_is(m, 4, "day"))
    pick("everyday", "adjective", 2, 4);
  else if (k == 5 && ws(1) && ws(3) && lower_is(m, 0, "everyday"))
    pick("every day", "adverb", 0, 0);
  else if (k == 5 && ws(1) && ws(3) && lower_is(m, 0, "every") && lower_is(m, 2, "day"))
    pick("everyday", "adjective", 0, 2);
  else if (k == 6 && ws(1) && ws(3) && lower_is(m, 0, "every") && lower_is(m, 2, "day"))
    pick("everyday", "adjective", 0, 2);
  // A match that fits none of the shapes leaves this null and gives no finding.
  if (!replacement) return std::nullopt;
  // The range covers just the phrase, so in "the every day world" tokens 2 to 4 become "everyday"
  // and "the" stays.
  return lint_of(m.span_between(from, to), LintKind::WordChoice, kFirstLintPriority,
                 std::string("You probably mean the ") + pos + " `" + replacement + "` here.",
                 {case_copied(replacement, m.text_between(from, to))});
}

// A known word that is neither a noun nor an -ing form cannot be what "everyday" describes, which
// points to the adverb. An unknown word fails, so "everyday" before a name is left alone.
bool not_noun_progressive_or_bare(const Token& token, Chars) {
  if (!token.kind.is_word()) return true;
  const DictWordMetadata* m = meta(token);
  return m && !m->noun && !has_verb_form(*m, VerbFormFlags::PROGRESSIVE);
}
bool determiner_not_pronoun(const Token& token, Chars) {
  const DictWordMetadata* m = meta(token);
  return m && m->determiner && !m->pronoun;
}
// A word that may be either, such as "practice"; the determiner required after it is what points
// to the verb, as in "everyday practice the piano".
bool noun_and_verb(const Token& token, Chars) {
  const DictWordMetadata* m = meta(token);
  return m && m->noun && m->verb;
}
bool determiner_token(const Token& token, Chars) {
  const DictWordMetadata* m = meta(token);
  return m && m->determiner;
}
bool period_question_or_comma(const Token& token, Chars) {
  return token.kind.is_punctuation_kind(PunctuationKind::Period) ||
         token.kind.is_punctuation_kind(PunctuationKind::Question) ||
         token.kind.is_punctuation_kind(PunctuationKind::Comma);
}
bool plural_noun(const Token& token, Chars) { return is_plural_noun_token(token); }
bool punctuation_token(const Token& token, Chars) { return token.kind.is_punctuation(); }

// Returns a new sequence on each call, since building on it or passing it on uses it up.
SequenceExpr every_day() { return seq_of_spaced_words({"every", "day"}); }

std::shared_ptr<const ExprLinter> everyday_new(const RuleInputs&) {
  ExprList alternatives;
  // "everyday" before a word it cannot modify. The filter skips "everyday" and the whitespace to
  // test token 2.
  alternatives.push_back(
      both(SequenceExpr().then_word("everyday").then_whitespace().then(any_word_step()),
           SequenceExpr().then_any_token().then_any_token().then_token_fn(&not_noun_progressive_or_bare)));
  // A determiner before "every day", as in "the every day world": only the adjective can stand
  // there. The filter tests token 0, the determiner.
  alternatives.push_back(both(SequenceExpr().then(any_word_step()).then_whitespace().then_steps_of(every_day()),
                              SequenceExpr().then_token_fn(&determiner_not_pronoun)));
  // "everyday" followed by a verb and its object. Token 2 is the possible verb and token 4 the
  // determiner that opens the object.
  alternatives.push_back(both(SequenceExpr()
                                  .then_word("everyday")
                                  .then_whitespace()
                                  .then(any_word_step())
                                  .then_whitespace()
                                  .then(any_word_step()),
                              SequenceExpr()
                                  .then_any_token()
                                  .then_any_token()
                                  .then_token_fn(&noun_and_verb)
                                  .then_any_token()
                                  .then_token_fn(&determiner_token)));
  // "everyday" closing a clause, with no noun after it to describe. The first member takes
  // punctuation in general and the second narrows it to a period, question mark or comma.
  alternatives.push_back(both(SequenceExpr().then_word("everyday").then_token_fn(&punctuation_token),
                              SequenceExpr().then_any_token().then_token_fn(&period_question_or_comma)));
  // "every day" before a plural noun that ends the clause, as in "every day lives.". The noun is
  // token 4 and the mark token 5, which makes this the six-token shape in the body.
  alternatives.push_back(both(
      every_day().then_whitespace().then_token_fn(&plural_noun).then_token_fn(&punctuation_token),
      SequenceExpr().then_any_token().then_any_token().then_any_token().then_any_token().then_any_token().then_token_fn(
          &period_question_or_comma)));
  // Two alternatives can start at the same "everyday", one of three tokens and one of five; the
  // longest match is taken, and the body replaces token 0 for either.
  return body_rule(box(LongestOfExpr(std::move(alternatives))), &everyday_body, kEverydayDescription);
}

constexpr RuleExample kBrandBrandishExamples[] = {
    {RuleExample::Corrects, "brandished him", "branded him"},
};
constexpr RuleExample kDenyOfferExamples[] = {
    {RuleExample::Corrects, "they denied the offer", "they declined the offer"},
};
constexpr RuleExample kDigUnderTheHoodExamples[] = {
    {RuleExample::Corrects, "digging under the hood", "looking under the hood"},
};
constexpr RuleExample kElsePossessiveExamples[] = {
    {RuleExample::Corrects, "someone elses book", "someone else's book"},
};
constexpr RuleExample kEverydayExamples[] = {
    {RuleExample::Corrects, "I see him everyday.", "I see him every day."},
};
constexpr RuleExample kFascinatedByExamples[] = {
    {RuleExample::Corrects, "fascinated about", "fascinated by"},
};
constexpr RuleExample kHowToExamples[] = {
    {RuleExample::Corrects, "Learn how install it", "Learn how to install it"},
};
constexpr RuleExample kLetToDoExamples[] = {
    {RuleExample::Corrects, "let him to go", "let him go"},
};
constexpr RuleExample kMixedBagExamples[] = {
    {RuleExample::Corrects, "a mixed bad", "a mixed bag"},
};
constexpr RuleExample kModalBeAdjectiveExamples[] = {
    {RuleExample::Corrects, "you should careful", "you should be careful"},
};
constexpr RuleExample kPluralWrongWordOfPhraseExamples[] = {
    {RuleExample::Corrects, "part of speeches", "parts of speech"},
};
constexpr RuleExample kReasonForDoingExamples[] = {
    {RuleExample::Corrects, "the reason of leaving", "the reason for leaving"},
};
constexpr RuleExample kRedundantSelfExamples[] = {
    {RuleExample::Corrects, "self-censor themselves", "self-censor"},
};
constexpr RuleExample kThrowAwayExamples[] = {
    {RuleExample::Corrects, "through away", "throw away"},
};
constexpr RuleExample kWrongApostropheExamples[] = {
    {RuleExample::Corrects, "I don`t know.", "I don't know."},
};

// The rule offers no replacement, so its first example gives the text that should be flagged in
// place of a corrected sentence. The second is a sentence it must leave alone.
constexpr RuleExample kAllowToExamples[] = {
    {RuleExample::Flags, "It allows to quickly do it.", "allows to quickly do"},
    {RuleExample::Allows, "It allows us to do it quickly."},
};
// Also a rule without a replacement. The allowed sentence guards the exception for "very" in
// degree_adverb.
constexpr RuleExample kVerbToAdjectiveExamples[] = {
    {RuleExample::Flags, "It was a quite beginning of the week.", "a quite beginning of"},
    {RuleExample::Allows, "At the very beginning of the book."},
};

// The map kind and the builder slot go together: chunk rules leave the first slot null and fill
// the second, while WrongApostrophe, a plain rule, does the reverse.
constexpr RuleRow kRows[] = {
    {"AllowTo", RuleMap::Chunk, nullptr, &allow_to_new, kAllowToDescription, SettingGroup::WordChoice,
     kAllowToExamples},
    {"BrandBrandish", RuleMap::Chunk, nullptr, &brand_brandish_new, kBrandBrandishDescription, SettingGroup::WordChoice,
     kBrandBrandishExamples},
    {"DenyOffer", RuleMap::Chunk, nullptr, &deny_offer_new, kDenyOfferDescription, SettingGroup::WordChoice,
     kDenyOfferExamples},
    {"DigUnderTheHood", RuleMap::Chunk, nullptr, &dig_under_the_hood_new, kDigUnderTheHoodDescription,
     SettingGroup::WordChoice, kDigUnderTheHoodExamples},
    {"ElsePossessive", RuleMap::Chunk, nullptr, &else_possessive_new, kElsePossessiveDescription,
     SettingGroup::Pronouns, kElsePossessiveExamples},
    {"Everyday", RuleMap::Chunk, nullptr, &everyday_new, kEverydayDescription, SettingGroup::WordChoice,
     kEverydayExamples},
    {"FascinatedBy", RuleMap::Chunk, nullptr, &fascinated_by_new, kFascinatedByDescription, SettingGroup::WordChoice,
     kFascinatedByExamples},
    {"HowTo", RuleMap::Chunk, nullptr, &how_to_new, kHowToDescription, SettingGroup::Grammar, kHowToExamples},
    {"LetToDo", RuleMap::Chunk, nullptr, &let_to_do_new, kLetToDoDescription, SettingGroup::Grammar, kLetToDoExamples},
    {"MixedBag", RuleMap::Chunk, nullptr, &mixed_bag_new, kMixedBagDescription, SettingGroup::WordChoice,
     kMixedBagExamples},
    {"ModalBeAdjective", RuleMap::Chunk, nullptr, &modal_be_adjective_new, kModalBeAdjectiveDescription,
     SettingGroup::Grammar, kModalBeAdjectiveExamples},
    {"PluralWrongWordOfPhrase", RuleMap::Chunk, nullptr, &plural_wrong_word_of_phrase_new,
     kPluralWrongWordOfPhraseDescription, SettingGroup::Grammar, kPluralWrongWordOfPhraseExamples},
    {"ReasonForDoing", RuleMap::Chunk, nullptr, &reason_for_doing_new, kReasonForDoingDescription,
     SettingGroup::Grammar, kReasonForDoingExamples},
    {"RedundantSelf", RuleMap::Chunk, nullptr, &redundant_self_new, kRedundantSelfDescription, SettingGroup::Style,
     kRedundantSelfExamples},
    {"ThrowAway", RuleMap::Chunk, nullptr, &throw_away_new, kThrowAwayDescription, SettingGroup::Misc,
     kThrowAwayExamples},
    {"VerbToAdjective", RuleMap::Chunk, nullptr, &verb_to_adjective_new, kVerbToAdjectiveDescription,
     SettingGroup::Grammar, kVerbToAdjectiveExamples},
    {"WrongApostrophe", RuleMap::Plain, &wrong_apostrophe_new, nullptr, kWrongApostropheDescription,
     SettingGroup::Punctuation, kWrongApostropheExamples},
};

}  // namespace

std::span<const RuleRow> phrase_structure_rows() { return kRows; }

}  // namespace parsel
