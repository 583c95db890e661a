/*
 * Builds a group of grammar and usage rules, each made of a token pattern and a body function that
 * judges what the pattern matched. The pattern proposes a run of tokens; the body then reads the
 * match by token position, may look at the tokens before and after it, and returns either a lint
 * with suggestions or nothing. Whitespace counts as a token, so a change to a pattern shifts the
 * indices and sizes its body relies on, and the two must be edited together. The table near the
 * end ties each rule's factory to its name, description, setting group and examples, and the one
 * exported function hands that table out.
 */
#include "engine/linting/verbs/clause_verb_forms.h"

#include "engine/expr/metadata_steps.h"
#include "engine/expr/sequence_expr.h"
#include "engine/lexing/char_class.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/linting/kit/modal_verbs.h"
#include "engine/linting/kit/quantity_patterns.h"
#include "engine/linting/kit/rule_pieces.h"
#include "engine/linting/kit/token_searches.h"

namespace parsel {

namespace {

// DoubleModal

constexpr std::string_view kDoubleModalDescription =
    "Two modal verbs in a row are rarely grammatical; remove one of them.";

// The match is modal, whitespace, modal, so the first and last tokens are the two candidates to
// keep. "could might" offers "could" and then "might", each spelled as the writer had it.
std::optional<Lint> double_modal_body(const Match& m) {
  // "would dare gather": "dare" after a modal is the ordinary verb, as
  // "would need" is.
  if (chars_eq_str(m.text(m.size() - 1), "dare")) return std::nullopt;
  return lint_of(
      m.whole_span(), LintKind::Miscellaneous, kFirstLintPriority,
      "Two modal verbs in a row are rarely grammatical; remove one.",
      {Suggestion::replace_with(chars_of(m.text(0))), Suggestion::replace_with(chars_of(m.text(m.size() - 1)))});
}

// Exactly one whitespace step lies between the two sets, so modals parted by a comma, as in "if
// you can, may I", do not match.
std::shared_ptr<const ExprLinter> double_modal_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr()
                           .then_static_word_set(modal_verb_set())
                           .then_whitespace()
                           .then_static_word_set(modal_verb_set())),
                   &double_modal_body, kDoubleModalDescription);
}

// DespiteItIs

constexpr std::string_view kDespiteItIsDescription = "Corrects `despite` being used with the wrong form of `is`.";

// Both views point at string literals, so a returned value never dangles. The possessive is the
// form that stands before a noun or gerund: "my", not "mine".
struct PronounForms {
  std::string_view object;
  std::string_view possessive;
};

// Maps a personal subject pronoun to the forms that can follow "despite". Person and number come
// from the word data, and a missing entry, a missing person or an unexpected mix of number flags
// gives no result, which makes the caller stay silent rather than guess.
std::optional<PronounForms> object_and_possessive(const Token& pronoun, Chars text) {
  const DictWordMetadata* m = meta(pronoun);
  if (!m || !m->pronoun) return std::nullopt;
  const PronounData& p = *m->pronoun;
  if (!flag_true(p.is_personal) || !flag_true(p.is_subject) || !p.person) return std::nullopt;
  const bool singular = flag_true(p.is_singular);
  const bool plural = flag_true(p.is_plural);
  switch (*p.person) {
    case Person::First:
      if (singular && !plural) return PronounForms{"me", "my"};
      if (!singular && plural) return PronounForms{"us", "our"};
      return std::nullopt;
    // "you" serves for one person or several, so here both number flags must be set, where the
    // other persons need exactly one.
    case Person::Second:
      if (singular && plural) return PronounForms{"you", "your"};
      return std::nullopt;
    // Person and number alone cannot separate "he", "she" and "it", so the text decides between
    // them. Another third-person singular pronoun gets no forms.
    case Person::Third:
      if (plural && !singular) return PronounForms{"them", "their"};
      if (!singular || plural) return std::nullopt;
      if (text_equals_word(text, "he")) return PronounForms{"him", "his"};
      if (text_equals_word(text, "she")) return PronounForms{"her", "her"};
      if (text_equals_word(text, "it")) return PronounForms{"it", "its"};
      return std::nullopt;
  }
  // Each case returns by itself, so this line is reached only if the person holds a value outside
  // the three cases.
  return std::nullopt;
}

// Token 2 is the pronoun and token 4 the verb; "despite" at 0 stays untouched because the replaced
// span runs from 2 to 4. "despite he was tired" becomes "despite him being tired" or "despite his
// being tired".
std::optional<Lint> despite_it_is_body(const Match& m) {
  if (m.size() < 5) return std::nullopt;
  const Chars pronoun = m.text(2);
  const std::optional<PronounForms> forms = object_and_possessive(m[2], pronoun);
  if (!forms) return std::nullopt;
  const Tokens after = m.after();
  // When a progressive verb comes next it already supplies the gerund: "despite he was running"
  // needs just "him" in place of "he was", giving "despite him running". Otherwise " being" has to
  // be added.
  const bool progressive_follows = after.size() >= 2 && after[0].kind.is_whitespace() && is_progressive_verb(after[1]);
  const Chars verb = m.text(4);
  const std::string tail = progressive_follows ? "" : " being";
  std::vector<Suggestion> suggestions;
  // With "it" and "they" the pronoun can often be dropped, so a bare "being" is offered first:
  // "despite it was late" gives "despite being late".
  if (text_equals_word(pronoun, "it") || text_equals_word(pronoun, "they"))
    suggestions.push_back(case_copied("being", verb));
  // Letter case is copied from the verb, not the pronoun, since "I" is a capital in any position
  // and would tell nothing about the case of the phrase.
  suggestions.push_back(case_copied(std::string(forms->object) + tail, verb));
  suggestions.push_back(case_copied(std::string(forms->possessive) + tail, verb));
  return lint_of(m.span_between(2, 4), LintKind::Grammar, kDefaultLintPriority,
                 "Use the gerund form of the verb after `despite`.", std::move(suggestions));
}

// Five tokens in a fixed order. Agreement between pronoun and verb is not checked, so "despite
// they was" matches as well and gets the same repair.
std::shared_ptr<const ExprLinter> despite_it_is_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr()
                           .then_word("despite")
                           .then_whitespace()
                           .then_seq(SequenceExpr().then(subject_pronoun_step()))
                           .then_whitespace()
                           .then_word_set_of({"am", "are", "is", "was", "were"})),
                   &despite_it_is_body, kDespiteItIsDescription);
}

// DespiteOf

constexpr std::string_view kDespiteOfDescription =
    "Corrects the misuse of `despite of` and suggests the proper alternatives `despite` or `in spite of`.";

// The case of the whole phrase guides both replacements, so "DESPITE of" yields "DESPITE".
std::optional<Lint> despite_of_body(const Match& m) {
  const Chars whole = m.whole_text();
  return lint_of(m.whole_span(), LintKind::WordChoice, kSecondLintPriority,
                 "The phrase \u201Cdespite of\u201D is incorrect. Please use either \u201Cdespite\u201D or \u201Cin "
                 "spite of\u201D instead.",
                 {case_copied("despite", whole), case_copied("in spite of", whole)});
}

// The two words are compared differently: "of" must appear exactly in lower case, while "despite"
// may vary in case, as the rule's "DESPITE of" example shows.
std::shared_ptr<const ExprLinter> despite_of_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr()
                           .then_word_expr(WordExpr("despite"))
                           .then_whitespace()
                           .then_word_expr(WordExpr("of", WordCaseMode::ExactCase))),
                   &despite_of_body, kDespiteOfDescription);
}

// SubjectPronoun

constexpr std::string_view kSubjectPronounDescription =
    "Fixes sentences that start with `me and X` by putting the proper noun first and using `I`.";

std::optional<Lint> subject_pronoun_body(const Match& m) {
  // "Kris Kristofferson, \"Me and Bobby McGee\"", "Who went? Me and John.":
  // the pair is a subject only where the clause goes on after the name's
  // words; a title or an answer ends there.
  const Tokens after = m.after();
  // The loop steps over whitespace and capitalised words, which may be the rest of a name. In "Me
  // and John went" it stops at "went", a word, and the rule reports; in "Me and John." it stops at
  // the full stop and the rule stays silent. Running out of tokens also means silence.
  size_t i = 0;
  while (i < after.size() && (after[i].kind.is_whitespace() ||
                              (after[i].kind.is_word() && title_capitalised(token_chars(after[i], m.source)))))
    ++i;
  if (i == after.size() || !after[i].kind.is_word()) return std::nullopt;
  // Kept in a local because Chars only views the characters: the storage has to outlive the call
  // that joins them to the name.
  const CharVec and_i = chars_of(std::string_view(" and I"));
  return lint_of(m.whole_span(), LintKind::Grammar, kFirstLintPriority,
                 "Put the other person first and use `I` in this compound subject.",
                 {Suggestion::replace_with(joined({m.text(m.size() - 1), Chars(and_i.data(), and_i.size())}))});
}

// The first step ties the match to the first word of the text, so "me and John" later on, where it
// may rightly be an object, is left alone.
std::unique_ptr<Linter> subject_pronoun_new(const RuleInputs&) {
  return body_unit_rule(box(SequenceExpr()
                                .then(first_word_like_step())
                                .then_word("me")
                                .then_whitespace()
                                .then_word("and")
                                .then_whitespace()
                                .then(proper_noun_step())),
                        &subject_pronoun_body, kSubjectPronounDescription, RuleUnit::Chunk);
}

// WereWhere

constexpr std::string_view kWereWhereDescription = "Detects mixing up `were` and `where`.";

// Handles both directions of the mix-up. It notes where the first "where" and the first "were"
// stand, runs the tests that can clear a "were", reports it if none did, and only then considers
// "where". A match that holds both words skips the "were" part and is judged as a "where".
std::optional<Lint> were_where_body(const Match& m) {
  std::optional<size_t> where;
  std::optional<size_t> were;
  for (size_t i = 0; i < m.size(); ++i) {
    if (!where && word_reads(m[i], m.source, "where")) where = i;
    if (!were && word_reads(m[i], m.source, "were")) were = i;
  }
  // "The files we had lost were a different matter": with no verb after it
  // in the sentence, "were" is the sentence's own verb, not a "where" that
  // opens a clause ("I know were the keys are").
  if (were && !where && m.context) {
    // Here the tagger's reading in this sentence counts, not what the word could be in the
    // dictionary, so a word that merely can be a verb does not pass.
    const auto verb = [](const Token& t) {
      const DictWordMetadata* d = meta(t);
      return d && d->pos_tag && (*d->pos_tag == UPOS::VERB || *d->pos_tag == UPOS::AUX);
    };
    const Tokens after = m.after();
    // The clause's verb may be the match's own, the last of seven tokens
    // ("house were I grew").
    const bool verb_follows = m.size() == 7 || std::any_of(after.begin(), after.end(), verb);
    if (!verb_follows) return std::nullopt;
  }
  // "since the sands they measured were the living seconds": a noun, then a
  // clause of its own with its subject pronoun and verb, is the subject of
  // "were"; "I know were the keys are" has no noun before its pronoun. A
  // singular noun takes "was", so after "the spot they said" the word is
  // still "where".
  if (were && !where && *were == 2) {
    // Index 2 puts one word and one space of the match before "were". In "the sands they measured
    // were the living seconds" the match starts at "measured", so the pronoun and the noun are
    // looked for in the tokens before it.
    const Tokens before = m.before();
    // Counts words backwards across single whitespace tokens: k = 1 reads the last token but one
    // and k = 2 the fourth from the end, each needing whitespace right after it. It gives null
    // when there are too few tokens or something other than whitespace intervenes, and the callers
    // test for that.
    const auto word_back = [&](size_t k) -> const DictWordMetadata* {
      return before.size() >= 2 * k && before[before.size() - 2 * k + 1].kind.is_whitespace()
                 ? meta(before[before.size() - 2 * k])
                 : nullptr;
    };
    // For the sands example this is "they" and the next one "sands". The noun must be tagged as a
    // noun here and be marked plural in the word data; if either fails, "were" can still be
    // reported.
    const DictWordMetadata* subject = word_back(1);
    const DictWordMetadata* noun = word_back(2);
    if (subject && subject->pronoun && flag_true(subject->pronoun->is_subject) && noun && noun->pos_tag &&
        (*noun->pos_tag == UPOS::NOUN || *noun->pos_tag == UPOS::PROPN) && noun->noun &&
        flag_true(noun->noun->is_plural))
      return std::nullopt;
  }
  // "Listening and wondering were all suspended": a floating quantifier
  // after "were" and a participle or an adjective after it make "were" the
  // clause's verb; "wondering were all the keys are" still asks "where".
  if (were && !where && *were + 2 < m.size()) {
    const Chars quantifier = m.text(*were + 2);
    const Tokens after = m.after();
    // For "wondering were all suspended" this is "suspended", which clears the sentence. For
    // "wondering were all the keys are" it is "the", a determiner, which the test below refuses,
    // so the report stands.
    const DictWordMetadata* next = after.size() >= 2 && after[0].kind.is_whitespace() ? meta(after[1]) : nullptr;
    // The participle is read from the word data: the tagger may take it for
    // a noun after "all".
    if (chars_eq_any_str(quantifier, {"all", "both", "each"}) && next && !next->determiner &&
        ((next->pos_tag && *next->pos_tag == UPOS::ADJ) ||
         (next->verb && has_verb_form(*next, VerbFormFlags::PAST_PARTICIPLE | VerbFormFlags::PAST))))
      return std::nullopt;
  }
  if (were && !where)
    return lint_of(m[*were].span, LintKind::Typo, kDefaultLintPriority,
                   "It looks like this is a typo, did you mean `where`?", {case_copied("where", m.text(*were))});
  // From here on the suspect is "where". Judging it depends on its place in the sentence, so
  // without context nothing is reported.
  if (!where || !m.context) return std::nullopt;
  const Tokens before = m.before();
  const bool opens_sentence = before.empty() || (before.size() == 1 && before[0].kind.is_whitespace());
  if (!opens_sentence) return std::nullopt;
  // "Where you die, I will die.": a sentence that asks nothing opens with a
  // clause of place; "Where you there?" asks with a slipped "were".
  const Tokens after = m.after();
  // Only the "where you" pattern puts "where" at index 0. For it the first terminator after the
  // match must be a question mark; a sentence with no terminator is treated as one that asks
  // nothing.
  const auto end = std::find_if(after.begin(), after.end(), [](const Token& t) { return is_sentence_terminator(t); });
  if (*where == 0 && (end == after.end() || !end->kind.is_punctuation_kind(PunctuationKind::Question)))
    return std::nullopt;
  return lint_of(m[*where].span, LintKind::Typo, kDefaultLintPriority,
                 "It looks like this is a typo, did you mean `were`?", {case_copied("were", m.text(*where))});
}

// The body recognises these patterns by shape: "where" at index 0 means the "where you" form,
// "were" sits at index 2 in both of its forms, and a size of 7 marks the last one. A new pattern
// must not collide with those signs.
std::unique_ptr<Linter> were_where_new(const RuleInputs&) {
  std::vector<SequenceExpr> forms;
  forms.push_back(SequenceExpr().then_word_set_of({"they", "we"}).then_whitespace().then_word("where"));
  // Unlike "they where" and "we where", "you where" is common in correct text ("tell you where"),
  // so a verb, auxiliary or adjective must follow.
  forms.push_back(SequenceExpr()
                      .then_spaced_words({"you", "where"})
                      .then_whitespace()
                      .then_upos_set(UposSet{UPOS::VERB, UPOS::AUX, UPOS::ADJ}));
  forms.push_back(SequenceExpr()
                      .then_spaced_words({"where", "you"})
                      .then_whitespace()
                      .then_upos_set(UposSet{UPOS::VERB, UPOS::AUX, UPOS::ADJ}));
  // A verb before and a pronoun, determiner or proper noun after suggest an indirect question, as
  // in "know were the".
  forms.push_back(SequenceExpr()
                      .then(tagged_verb_step())
                      .then_whitespace()
                      .then_word("were")
                      .then_whitespace()
                      .then_upos_set(UposSet{UPOS::PRON, UPOS::DET, UPOS::PROPN}));
  // "the house were I grew up": a clause of place after a noun, with a
  // subject and a verb of its own after "were".
  forms.push_back(SequenceExpr()
                      .then(noun_step())
                      .then_whitespace()
                      .then_word("were")
                      .then_whitespace()
                      .then_word_set_of({"I", "we", "he", "she", "they"})
                      .then_whitespace()
                      .then(verb_step()));
  // The body looks for the opening and the terminator of the sentence and for a later verb, so it
  // has to see whole sentences.
  return body_unit_rule(box(SequenceExpr().then_first_of_seqs(std::move(forms))), &were_where_body,
                        kWereWhereDescription, RuleUnit::Sentence);
}

// PluralDecades

constexpr std::string_view kPluralDecadesDescription =
    "Flags plural decades erroneously using an apostrophe before the `s`";

bool is_hyphen(const Token& t) { return t.kind.is_punctuation_kind(PunctuationKind::Hyphen); }
bool is_preposition_word(const Token& t) {
  const DictWordMetadata* m = meta(t);
  return m && m->preposition;
}

// B1 is the last token before the match, B2 the one before it, and so on.
const Token* back(Tokens before, size_t n) { return before.size() >= n ? &before[before.size() - n] : nullptr; }

// "in the 1990's": whitespace, "the", whitespace, a preposition before the match.
bool after_preposition_and_the(Tokens before, Chars source) {
  // Each pointer is null when the text starts too soon, and is tested before it is read.
  const Token* b1 = back(before, 1);
  const Token* b2 = back(before, 2);
  const Token* b3 = back(before, 3);
  const Token* b4 = back(before, 4);
  return b1 && b1->kind.is_whitespace() && b2 && word_reads(*b2, source, "the") && b3 && b3->kind.is_whitespace() &&
         b4 && is_preposition_word(*b4);
}

bool reads_early_mid_late(const Token& t, Chars source) {
  return t.kind.is_word() &&
         (word_reads(t, source, "early") || word_reads(t, source, "mid") || word_reads(t, source, "late"));
}

// The word after the match across one whitespace or hyphen token reads "style".
bool style_follows(Tokens after, Chars source) {
  return after.size() >= 2 && (after[0].kind.is_whitespace() || is_hyphen(after[0])) &&
         word_reads(after[1], source, "style");
}

// A four-digit number with "'s" may be the possessive of a year, as in "1990's biggest hit", so it
// is reported only when the surroundings point to a decade. The replacement simply drops the
// apostrophe: "1990s".
std::optional<Lint> four_digit_decade(const Match& m, const CharVec& fixed) {
  const Tokens before = m.before();
  const Token* b1 = back(before, 1);
  const Token* b2 = back(before, 2);
  const bool joined_before = b1 && (b1->kind.is_whitespace() || is_hyphen(*b1)) && b2 && b2->kind.is_word();
  bool report = false;
  // The order matters. "mid-1990's" is accepted first; a hyphen after another word, as in
  // "pre-1990's", then ends the check before the "style" and "in the" tests can accept it.
  if (joined_before && reads_early_mid_late(*b2, m.source))
    report = true;
  else if (joined_before && is_hyphen(*b1))
    return std::nullopt;
  else if (style_follows(m.after(), m.source))
    report = true;
  else if (after_preposition_and_the(before, m.source))
    report = true;
  if (!report) return std::nullopt;
  return lint_of(m.whole_span(), LintKind::Usage, kDefaultLintPriority,
                 "Plural decades do not use an apostrophe before the `s`", {Suggestion::replace_with(fixed)});
}

// Decade puts the apostrophe in front ("'90s"), Age drops it ("30s"), None reports nothing, and
// Undecided reports without offering a replacement.
enum class TwoDigitReading : uint8_t { Decade, Age, None, Undecided };

// "the share price rose into the mid-30's": a sentence about money speaks
// of a range of numbers, written without the apostrophe as an age range is.
bool speaks_of_money(const Match& m) {
  static const WordList money{"price",  "prices",  "priced", "share",   "shares", "stock", "stocks",
                              "dollar", "dollars", "cents",  "percent", "pence",  "cost",  "costs"};
  // Searches both sides of the match, and a single money word or currency sign is enough.
  for (Tokens side : {m.before(), m.after()})
    for (const Token& t : side)
      if ((t.kind.is_word() && money.has_folded(token_chars(t, m.source))) ||
          t.kind.is_punctuation_kind(PunctuationKind::Currency))
        return true;
  return false;
}

// Decides what a two-digit number stands for from its neighbours, taking the first test that fits.
// "in the 90's" and "the late 90's" read as decades, "her 30's" and "his late 40's" as ages, and
// "Windows 10's" as neither.
TwoDigitReading read_two_digits(const Match& m, Chars number) {
  const Tokens before = m.before();
  const Token* b1 = back(before, 1);
  const Token* b2 = back(before, 2);
  const Token* b3 = back(before, 3);
  const Token* b4 = back(before, 4);
  // Reads b2 without a null check, so it may be called only where b2 is known to be a word. An
  // empty result means the word was not "early", "mid" or "late" and the later tests still apply.
  const auto early_mid_late = [&]() -> std::optional<TwoDigitReading> {
    if (!reads_early_mid_late(*b2, m.source)) return std::nullopt;
    // The possessive is sought one word further back: in "his late 40's" b2 is "late" and b4 is
    // "his".
    if (b3 && b3->kind.is_whitespace() && b4 && is_possessive_determiner_token(*b4)) return TwoDigitReading::Age;
    if (speaks_of_money(m)) return TwoDigitReading::Age;
    return TwoDigitReading::Decade;
  };
  if (b1 && b2 && b2->kind.is_word() && b1->kind.is_whitespace()) {
    if (after_preposition_and_the(before, m.source)) return TwoDigitReading::Decade;
    if (is_possessive_determiner_token(*b2)) return TwoDigitReading::Age;
    // After these names "10" is a version number and the "'s" a possessive.
    if (text_equals_word(number, "10") && (word_reads(*b2, m.source, "windows") || word_reads(*b2, m.source, "xcode") ||
                                           word_reads(*b2, m.source, "android")))
      return TwoDigitReading::None;
    if (auto r = early_mid_late()) return *r;
  } else if (b1 && b2 && b2->kind.is_word() && is_hyphen(*b1)) {
    if (auto r = early_mid_late()) return *r;
  } else if (b1 && b1->kind.is_punctuation_kind(PunctuationKind::Plus) && text_equals_word(number, "20") && b2 &&
             b2->kind.is_punctuation_kind(PunctuationKind::Plus) && b3 && word_reads(*b3, m.source, "c")) {
    return TwoDigitReading::None;
  }
  // Reached when none of the tests above returned, so "her 80's style" has already been read as an
  // age.
  if (style_follows(m.after(), m.source)) return TwoDigitReading::Decade;
  // "Remove 10's singly": with no determiner before it and no noun after
  // it to modify, the number is a plural of the figure (cards, scores), not
  // a decade.
  const Tokens after = m.after();
  const bool determiner_before = b1 && b1->kind.is_whitespace() && b2 && meta(*b2) && meta(*b2)->determiner;
  const bool modifies_noun =
      after.size() >= 2 && after[0].kind.is_whitespace() && meta(after[1]) && meta(after[1])->noun;
  return determiner_before || modifies_noun ? TwoDigitReading::Undecided : TwoDigitReading::None;
}

// The tokens are the number, the apostrophe and the "s". Four digits go to their own test, since
// there the only repair is to drop the apostrophe; two digits need a reading first.
std::optional<Lint> plural_decades_body(const Match& m) {
  if (m.size() != 3) return std::nullopt;
  const Chars number = m.text(0);
  // Lets "90" and "1990" through and stops "95", "1995" and "100". The length is tested first, so
  // the last character is never read from an empty number.
  if ((number.size() != 2 && number.size() != 4) || number.back() != U'0') return std::nullopt;
  // "per XEDRA-40's new protocol", "the B-50's wings": a number hyphened to
  // a name in capitals is a part of that name, and the "'s" its possessive.
  const size_t at = m[0].span.start;
  // The offset must be at least 2 before looking two characters back. In "B-50's" those are "-"
  // and "B", which ends the check; in "mid-30's" the "d" is lower case and the check goes on.
  if (at >= 2 && m.source[at - 1] == U'-' && is_upper_letter(m.source[at - 2])) return std::nullopt;
  const CharVec fixed = joined({number, m.text(2)});
  if (number.size() == 4) return four_digit_decade(m, fixed);
  std::vector<Suggestion> suggestions;
  switch (read_two_digits(m, number)) {
    case TwoDigitReading::None: return std::nullopt;
    case TwoDigitReading::Decade: {
      // The apostrophe moves to the front: "90" and "s" were joined to "90s", and this makes
      // "'90s".
      CharVec decade{U'\''};
      decade.insert(decade.end(), fixed.begin(), fixed.end());
      suggestions.push_back(Suggestion::replace_with(std::move(decade)));
      break;
    }
    case TwoDigitReading::Age: suggestions.push_back(Suggestion::replace_with(fixed)); break;
    // The suggestion list stays empty, and the message explains both spellings so that the writer
    // can choose.
    case TwoDigitReading::Undecided: break;
  }
  return lint_of(m.whole_span(), LintKind::Usage, kDefaultLintPriority,
                 "To refer to a decade the apostrophe must be before the decade. To refer to an age range, use no "
                 "apostrophe.",
                 std::move(suggestions));
}

// Sentence scope lets the body see the words before the number, a following "style" and money
// words anywhere in the sentence.
std::unique_ptr<Linter> plural_decades_new(const RuleInputs&) {
  return body_unit_rule(box(SequenceExpr()
                                .then(number_without_suffix_step())
                                .then(punctuation_kind_step(PunctuationKind::Apostrophe))
                                .then_word_expr(WordExpr("s"))),
                        &plural_decades_body, kPluralDecadesDescription, RuleUnit::Sentence);
}

// InTimeFromNow

constexpr std::string_view kInTimeFromNowDescription =
    "Checks for redundant use of `in` before [period of time] together with `from now` after it.";

std::optional<Lint> in_time_from_now_body(const Match& m) {
  if (m.size() < 4) return std::nullopt;
  const Chars whole = m.whole_text();
  // The first suggestion starts at token 2 and so drops "in" and its space. The second stops five
  // from the end, before the space, "from", space and "now". "In two weeks from now" has 9 tokens,
  // so it stops at index 4, "weeks". Copying the case of the whole match turns "a couple of weeks"
  // into "A couple of weeks" when "In" opened the sentence.
  return lint_of(
      m.whole_span(), LintKind::Redundancy, kDefaultLintPriority,
      "Avoid redundancy by using either `in [period of time]` or `[period of time] from now`, but not both "
      "together.",
      {case_copied(m.text_between(2, m.size() - 1), whole), case_copied(m.text_between(0, m.size() - 5), whole)});
}

// The optional qualifier sits inside the stretch that both suggestions keep, so "in about two
// weeks from now" retains "about" either way.
std::shared_ptr<const ExprLinter> in_time_from_now_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr()
                           .then_word("in")
                           .then_whitespace()
                           .then_optional(SequenceExpr()
                                              .then_word_set_of({"about", "almost", "approximately", "around", "circa",
                                                                 "exactly", "just", "maybe", "nearly", "only",
                                                                 "perhaps", "precisely", "probably", "roughly"})
                                              .then_whitespace())
                           .then_expr(TimePeriodExpr())
                           .then_whitespace()
                           .then_word("from")
                           .then_whitespace()
                           .then_word("now")),
                   &in_time_from_now_body, kInTimeFromNowDescription);
}

// AWaysToGo

constexpr std::string_view kAWaysToGoDescription =
    "Corrects the idiom `a ways to go` when the indefinite article is missing.";

// Searches for "ways" because its index varies: 2 in "have ways to go" and 4 in "still have ways
// to go". The token two before it is the form of "have", and " a" goes in after that. Needing an
// index of at least 2 keeps the subtraction from wrapping, and a second "ways" makes the place
// unclear, so nothing is reported.
std::optional<Lint> a_ways_to_go_body(const Match& m) {
  std::optional<size_t> ways;
  for (size_t i = 0; i < m.size(); ++i) {
    if (!word_reads(m[i], m.source, "ways")) continue;
    if (ways) return std::nullopt;
    ways = i;
  }
  if (!ways || *ways < 2) return std::nullopt;
  return lint_of(m[*ways - 2].span, LintKind::Usage, kDefaultLintPriority, "This idiom requires the word `a`.",
                 {Suggestion::insert_after_str(" a")});
}

// "have ways to go" can be correct, as in "they have ways to go online". It therefore counts as
// the idiom only after "still", at the end of the text, or before one of the listed continuations.
std::shared_ptr<const ExprLinter> a_ways_to_go_new(const RuleInputs&) {
  const SharedExpr<SequenceExpr> have_ways(SequenceExpr()
                                               .then_word_set_of({"have", "had", "has", "having"})
                                               .then_whitespace()
                                               .then_spaced_words({"ways", "to", "go"}));
  std::vector<SequenceExpr> follow_ups;
  follow_ups.push_back(SequenceExpr().then_word_set_of({"before", "but", "though"}));
  follow_ups.push_back(SequenceExpr().then_spaced_words({"in", "order", "to"}));
  follow_ups.push_back(SequenceExpr().then_spaced_words({"to", "be"}));
  ExprList endings;
  endings.push_back(end_anchor_step());
  // These continuations become part of the match, which is another reason the body cannot count
  // back from its end.
  endings.push_back(box(SequenceExpr().then_whitespace().then_first_of_seqs(std::move(follow_ups))));
  ExprList alternatives;
  alternatives.push_back(box(SequenceExpr().then_word("still").then_whitespace().then_shared(have_ways.clone())));
  alternatives.push_back(box(SequenceExpr().then_shared(have_ways.clone()).then_first_of(std::move(endings))));
  return body_rule(box(FirstOfExpr(std::move(alternatives))), &a_ways_to_go_body, kAWaysToGoDescription);
}

// LittleKnown

constexpr std::string_view kLittleKnownDescription =
    "Corrects a missing or extra `a` in `it's a little-known fact` and `it's little known that`.";

// The size tells whether the "a" was there: 7 tokens without it, 9 with it. "fact" needs the
// article and "that" refuses it, so 7 with "fact" and 9 with "that" are the two errors, and the
// other pairings are correct.
std::optional<Lint> little_known_body(const Match& m) {
  const Chars last = m.text(m.size() - 1);
  if (last.empty()) return std::nullopt;
  const char32_t initial = ascii_lower(last[0]);
  if (m.size() == 7 && initial == U'f')
    return lint_of(m[0].span, LintKind::Usage, kDefaultLintPriority, "Insert the indefinite article `a`.",
                   {Suggestion::insert_after_str(" a")});
  // Removes token 1, a space, together with the "a" at 2. The space at 3 remains, so "it's a
  // little known that" becomes "it's little known that".
  if (m.size() == 9 && initial == U't')
    return lint_of(m.span_between(1, 2), LintKind::Usage, kDefaultLintPriority, "Remove the indefinite article `a`.",
                   {Suggestion::remove()});
  return std::nullopt;
}

// The space or hyphen between "little" and "known" takes one token either way, which the sizes in
// the body depend on. The last word can only be "fact" or "that", so its first letter is enough to
// tell them apart.
std::unique_ptr<Linter> little_known_new(const RuleInputs&) {
  return body_unit_rule(box(SequenceExpr()
                                .then_word_set_of({"it's", "its"})
                                .then_whitespace()
                                .then_optional(SequenceExpr().then_word("a").then_whitespace())
                                .then_word("little")
                                .then_whitespace_or_hyphen()
                                .then_word("known")
                                .then_whitespace()
                                .then_word_set_of({"fact", "that"})),
                        &little_known_body, kLittleKnownDescription, RuleUnit::Chunk);
}

// In these examples the expected text is what the rule's first suggestion produces, so reordering
// the suggestions in a body changes which result they describe.
constexpr RuleExample kAWaysToGoExamples[] = {
    {RuleExample::Corrects, "We still have ways to go", "We still have a ways to go"},
};
constexpr RuleExample kDespiteItIsExamples[] = {
    {RuleExample::Corrects, "despite he was tired", "despite him being tired"},
};
constexpr RuleExample kDespiteOfExamples[] = {
    {RuleExample::Corrects, "DESPITE of", "DESPITE"},
};
constexpr RuleExample kDoubleModalExamples[] = {
    {RuleExample::Corrects, "could might", "could"},
};
constexpr RuleExample kInTimeFromNowExamples[] = {
    {RuleExample::Corrects, "In a couple of weeks from now", "A couple of weeks from now"},
};
constexpr RuleExample kLittleKnownExamples[] = {
    {RuleExample::Corrects, "It's little-known fact", "It's a little-known fact"},
};
constexpr RuleExample kSubjectPronounExamples[] = {
    {RuleExample::Corrects, "Me and John went", "John and I went"},
};
constexpr RuleExample kPluralDecadesExamples[] = {
    {RuleExample::Corrects, "the late 90's", "the late '90s"},
    {RuleExample::Corrects, "It was the late 90's.", "It was the late '90s."},
};
constexpr RuleExample kWereWhereExamples[] = {
    {RuleExample::Corrects, "They where late.", "They were late."},
    {RuleExample::Corrects, "That is the house were I grew up.", "That is the house where I grew up."},
};

// Each row fills just one of the two factory slots. Chunk rows use the second, whose functions
// return a shared ExprLinter; Plain rows use the first, whose functions return a unique Linter
// with its unit already chosen. The mode and the filled slot must change together.
constexpr RuleRow kRows[] = {
    {"AWaysToGo", RuleMap::Chunk, nullptr, &a_ways_to_go_new, kAWaysToGoDescription, SettingGroup::WordChoice,
     kAWaysToGoExamples},
    {"DespiteItIs", RuleMap::Chunk, nullptr, &despite_it_is_new, kDespiteItIsDescription, SettingGroup::Misc,
     kDespiteItIsExamples},
    {"DespiteOf", RuleMap::Chunk, nullptr, &despite_of_new, kDespiteOfDescription, SettingGroup::Misc,
     kDespiteOfExamples},
    {"DoubleModal", RuleMap::Chunk, nullptr, &double_modal_new, kDoubleModalDescription, SettingGroup::Grammar,
     kDoubleModalExamples},
    {"InTimeFromNow", RuleMap::Chunk, nullptr, &in_time_from_now_new, kInTimeFromNowDescription, SettingGroup::Numbers,
     kInTimeFromNowExamples},
    {"LittleKnown", RuleMap::Plain, &little_known_new, nullptr, kLittleKnownDescription, SettingGroup::WordChoice,
     kLittleKnownExamples},
    {"SubjectPronoun", RuleMap::Plain, &subject_pronoun_new, nullptr, kSubjectPronounDescription,
     SettingGroup::Pronouns, kSubjectPronounExamples},
    {"PluralDecades", RuleMap::Plain, &plural_decades_new, nullptr, kPluralDecadesDescription, SettingGroup::Numbers,
     kPluralDecadesExamples},
    {"WereWhere", RuleMap::Plain, &were_where_new, nullptr, kWereWhereDescription, SettingGroup::Pronouns,
     kWereWhereExamples},
};

}  // namespace

// The table has static storage, so the returned span stays valid for the whole run and nothing is
// copied.
std::span<const RuleRow> clause_verb_forms_rows() { return kRows; }

}  // namespace parsel
