/*
 * Builds seven rules for set phrases in which a verb, preposition, pronoun agreement or hyphen is
 * wrong. The patterns settle which words must stand together, and the bodies then pick the
 * replacement from the form of the matched word, or return nothing when the neighbouring tokens
 * show another meaning. `body_rule` joins the two, and `idiom_verb_choice_rows` hands out the
 * table of builder functions. Bodies address tokens by position with whitespace counted, so a
 * change to a pattern can shift what its body reads.
 */
#include "engine/linting/idioms/idiom_verb_choice.h"

#include <algorithm>
#include <string>

#include "common/case_mapping.h"
#include "engine/expr/fixed_phrase.h"
#include "engine/expr/metadata_steps.h"
#include "engine/expr/sequence_expr.h"
#include "engine/expr/steps.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/linting/kit/rule_pieces.h"
#include "engine/text/word_id.h"

namespace parsel {

namespace {

constexpr std::string_view kGoToSleep = "Corrects `go into sleep` to `go to sleep`.";
constexpr std::string_view kLeadRiseTo = "Corrects `leads rise to` to `gives rise to`.";
constexpr std::string_view kTakeMedicine =
    "Encourages pairing medicine-related nouns with verbs like `take` or `swallow` instead of `eat`.";
constexpr std::string_view kOpenTheLight = "Corrects using `open` instead of `turn on` or `switch on`";
constexpr std::string_view kPiqueInterest =
    "Detects incorrect usage of `peak` or `peek` when the intended word is `pique`, as in the phrase `you've peaked "
    "my interest`.";
constexpr std::string_view kOutOfDate =
    "Ensures that the phrase `out of date` is written with a hyphen as `out-of-date` when used as a compound "
    "adjective.";
constexpr std::string_view kIAmAgreement = "Corrects `I are` to `I am`.";

// Gives a view over the same characters without copying them, so it must not outlive the text.
// Comparisons and `ends_with` on it are case-sensitive.
std::u32string_view view_of(Chars text) { return std::u32string_view(text.data(), text.size()); }

// The tokens are the verb, space, `into`, space, `sleep`, so index 2 is the preposition and the
// verb keeps its form: "went into sleep" becomes "went to sleep".
std::optional<Lint> go_to_sleep_body(const Match& m) {
  if (m.size() < 3) return std::nullopt;
  return lint_of(m[2].span, LintKind::Usage, kDefaultLintPriority, "Use `go to sleep` instead of `go into sleep`.",
                 {case_copied("to", m.text(2))});
}

std::shared_ptr<const ExprLinter> go_to_sleep_new(const RuleInputs&) {
  SequenceExpr phrase = SequenceExpr()
                            .then_word_set_of({"go", "goes", "going", "gone", "went"})
                            .then_whitespace()
                            .then_spaced_words({"into", "sleep"});
  // In "go into sleep mode" the word `sleep` describes the mode, so `into` is right. An adjective
  // may stand before `mode` or `state`.
  ExprList mode_words;
  mode_words.push_back(box(WordSet{"mode", "state"}));
  mode_words.push_back(
      box(SequenceExpr().then(adjective_step()).then_whitespace().then_word_set_of({"mode", "state"})));
  std::vector<SequenceExpr> exceptions;
  exceptions.push_back(SequenceExpr().then_whitespace().then_first_of(std::move(mode_words)));
  exceptions.push_back(SequenceExpr()
                           .then(punctuation_kind_step(PunctuationKind::ForwardSlash))
                           .then_word_set_of({"hibernate", "hibernation", "suspend"}));
  // The exception is tried from the same token as the phrase, so five free steps first pass over
  // the verb, `into`, `sleep` and the two spaces. The number must equal the length of the phrase,
  // or the exceptions would be looked for in the wrong place.
  SequenceExpr exception = SequenceExpr();
  for (int i = 0; i < 5; ++i) exception = std::move(exception).then_any_token();
  exception = std::move(exception).then_first_of_seqs(std::move(exceptions));
  // The phrase must match and the exception must not, so "went into sleep/hibernate" is left alone
  // while "went into sleep early" is reported.
  return body_rule(box(AllOfExpr(expr_list(std::move(phrase), NotExpr(box(std::move(exception)))))), &go_to_sleep_body,
                   kGoToSleep);
}

// Each form of `lead` maps to the matching forms of `give`. `lead` gets three because it may be
// the present tense or a misspelt `led`; `led` gets "gave" and also "given", for "has led rise
// to". The verb alone is replaced, so "led rise to protests" becomes "gave rise to protests".
std::optional<Lint> lead_rise_to_body(const Match& m) {
  const std::u32string_view verb = view_of(m.text(0));
  std::vector<std::string_view> forms;
  if (verb == U"led")
    forms = {"gave", "given"};
  else if (verb == U"lead")
    forms = {"give", "gave", "given"};
  else if (verb == U"leads")
    forms = {"gives"};
  else if (verb == U"leading")
    forms = {"giving"};
  else
    return std::nullopt;
  std::vector<Suggestion> suggestions;
  for (std::string_view form : forms) suggestions.push_back(case_copied(form, m.text(0)));
  return lint_of(m[0].span, LintKind::Usage, kDefaultLintPriority, "The correct idiom is `give rise to`.",
                 std::move(suggestions));
}

std::shared_ptr<const ExprLinter> lead_rise_to_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"lead", "led", "leads", "leading"})
                           .then_whitespace()
                           .then_spaced_words({"rise", "to"})),
                   &lead_rise_to_body, kLeadRiseTo);
}

// Makes one step per word and accepts whichever matches first. The words are turned into ids once,
// when the rule is built, and not at each match.
ExprBox derived_from_any(std::initializer_list<std::string_view> words) {
  ExprList steps;
  for (std::string_view word : words) steps.push_back(box(DerivedFromExpr(word_id_of_str(word))));
  return box(FirstOfExpr(std::move(steps)));
}

// Chooses forms of `take` and `swallow` that agree with the matched form of `eat`: `eating` gives
// "taking", `eats` "takes", `eaten` "taken" and `ate` "took". Just the verb is replaced, so the
// medicine and its determiner stay as written.
std::optional<Lint> take_medicine_body(const Match& m) {
  const DictWordMetadata* data = meta(m[0]);
  // Checks the entry, its verb data and the recorded form in turn. If one is absent, the base
  // forms set below remain the suggestions.
  const bool recorded = data != nullptr && data->verb && data->verb->verb_form;
  std::string_view take = "take";
  std::string_view swallow = "swallow";
  if (recorded) {
    if (has_verb_form_flag(m[0], VerbFormFlags::PROGRESSIVE)) {
      take = "taking";
      swallow = "swallowing";
    } else if (has_verb_form_flag(m[0], VerbFormFlags::THIRD_PERSON_SINGULAR)) {
      take = "takes";
      swallow = "swallows";
    } else if (has_verb_form_flag(m[0], VerbFormFlags::PAST_PARTICIPLE) &&
               !has_verb_form_flag(m[0], VerbFormFlags::PRETERITE)) {
      // Reached when the form is a participle and not also a preterite. A form marked as both goes
      // on to the next test and gets "took".
      take = "taken";
      swallow = "swallowed";
    } else if (has_verb_form_flag(m[0], VerbFormFlags::PRETERITE)) {
      take = "took";
      swallow = "swallowed";
    }
  }
  return lint_of(m[0].span, LintKind::Usage, kSecondLintPriority,
                 "Use a verb like `take` or `swallow` with medicine instead of `eat`.",
                 {case_copied(take, m.text(0)), case_copied(swallow, m.text(0))});
}

std::shared_ptr<const ExprLinter> take_medicine_new(const RuleInputs&) {
  ExprList determiners;
  determiners.push_back(determiner_step());
  determiners.push_back(possessive_determiner_step());
  determiners.push_back(quantifier_step());
  // The optional determiner and adjective parts include their own trailing space, so leaving one
  // out does not make the pattern ask for a second space: "eat medicine" and "ate the pill" both
  // fit.
  SequenceExpr pattern =
      SequenceExpr()
          .then(derived_from_any({"eat", "eats", "ate", "eating", "eaten"}))
          .then_whitespace()
          .then_optional(SequenceExpr().then_first_of(std::move(determiners)).then_whitespace())
          .then_optional(SequenceExpr().then_repeat(RepeatExpr(adjective_step(), 1)).then_whitespace())
          .then(derived_from_any({"antibiotic", "medicine", "medication", "pill", "tablet", "aspirin", "paracetamol"}));
  return body_rule(box(std::move(pattern)), &take_medicine_body, kTakeMedicine);
}

// The device words; the two-word devices are phrases of their own, since a
// word set compares single tokens.
ExprBox device_step() {
  ExprList devices;
  devices.push_back(box(WordSet{"aircon", "cellphone", "fan", "handphone", "heater", "heating", "lamp", "light",
                                "lights", "radio", "telephone", "television", "TV"}));
  // Both two-word devices start with `air`, and `open_the_light_body` relies on that to find where
  // the device ends. Another two-word device would need a change there too.
  devices.push_back(box(fixed_phrase_from_str("air conditioner")));
  devices.push_back(box(fixed_phrase_from_str("air conditioning")));
  return box(LongestOfExpr(std::move(devices)));
}

std::optional<Lint> open_the_light_body(const Match& m) {
  if (m.size() < 5) return std::nullopt;
  // Verb, space, determiner and space fill tokens 0 to 3, so the device starts at 4. A single word
  // ends there, `aircon` included, while `air conditioner` ends at 6.
  const size_t device_end = token_reads(m[4], m.source, "air") ? 6 : 4;
  // For a one-word device, 5 tokens mean that nothing follows and 7 that a space and a noun do.
  // "open the light switch" is dropped because `light` is singular; after a plural device noun the
  // match is kept.
  if (m.size() > device_end + 1) {
    // A device word followed by a noun names a part (the light switch),
    // unless the device word is a plural noun.
    if (m.size() != device_end + 3 || !is_plural_noun_token(m[device_end])) return std::nullopt;
    const DictWordMetadata* last = meta(m[m.size() - 1]);
    if (last == nullptr || !last->noun) return std::nullopt;
  }
  const std::u32string_view verb = view_of(m.text(0));
  std::string_view turn = "turn on";
  std::string_view flip = "switch on";
  // Testing the endings and not the whole word makes a capital first letter harmless: "Opened"
  // still ends in "ed" and gives "turned on" and "switched on". A plain `open` fits none of the
  // endings and keeps the base forms.
  if (verb.ends_with(U"ing")) {
    turn = "turning on";
    flip = "switching on";
  } else if (verb.ends_with(U"ed")) {
    turn = "turned on";
    flip = "switched on";
  } else if (verb.ends_with(U"s")) {
    turn = "turns on";
    flip = "switches on";
  }
  return lint_of(m[0].span, LintKind::WordChoice, kSecondLintPriority,
                 "Are you accessing the device's internals or `turning` it `on`?",
                 {case_copied(turn, m.whole_text()), case_copied(flip, m.whole_text())});
}

// Offers the phrase both with and without a following noun and takes the longer match, so that the
// body gets to see the noun. With the short form alone, "open the light switch" would arrive as
// five tokens and be reported.
std::shared_ptr<const ExprLinter> open_the_light_new(const RuleInputs&) {
  SharedExpr<SequenceExpr> opened(SequenceExpr()
                                      .then_word_set_of({"open", "opens", "opened", "opening"})
                                      .then_whitespace()
                                      .then(determiner_step())
                                      .then_whitespace()
                                      .then(device_step()));
  ExprList forms;
  forms.push_back(box(SequenceExpr().then_shared(opened)));
  forms.push_back(box(SequenceExpr().then_shared(opened).then_whitespace().then(noun_step())));
  return body_rule(box(LongestOfExpr(std::move(forms))), &open_the_light_body, kOpenTheLight);
}

// Keeps the tense while changing the word: "You peaked my interest" becomes "You piqued my
// interest". The comparison and the message use a lower-case copy, and the replacement takes its
// case from the original text, so "Peaked" gives "Piqued".
std::optional<Lint> pique_interest_body(const Match& m) {
  const std::string verb = to_full_lowercase(chars_to_utf8(m.text(0)));
  std::string_view replacement;
  if (verb == "peaking" || verb == "peeking")
    replacement = "piquing";
  else if (verb == "peaked" || verb == "peeked")
    replacement = "piqued";
  else if (verb == "peak" || verb == "peek")
    replacement = "pique";
  else
    return std::nullopt;
  return lint_of(m[0].span, LintKind::WordChoice, kFirstLintPriority,
                 "Did you mean `" + std::string(replacement) + "` instead of `" + verb + "`?",
                 {case_copied(replacement, m.text(0))});
}

// Requires `interest` two words after the verb, so right uses such as "sales peaked in May" or
// "peek inside" do not match.
std::shared_ptr<const ExprLinter> pique_interest_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"peak", "peaked", "peek", "peeked", "peeking", "peaking"})
                           .then_whitespace()
                           .then(singular_nominal_or_possessive_determiner_step())
                           .then_whitespace()
                           .then_word("interest")),
                   &pique_interest_body, kPiqueInterest);
}

// The tests on the words before and after apply to the version without hyphens. "an out of date
// manual" gets the lint and "the list was out of date" does not, while "out-of date" is reported
// in both places.
std::optional<Lint> out_of_date_body(const Match& m) {
  // After a verb ("the list was out of date", "it went out of date") the
  // phrase is no compound adjective and takes no hyphens; the half-hyphenated
  // forms are wrong everywhere.
  const Chars text = m.whole_text();
  const bool plain = std::find(text.begin(), text.end(), U'-') == text.end();
  const Tokens before = m.before();
  // Walks back over whitespace to the nearest real token. If nothing comes before the phrase, the
  // search ends at `rend` and the verb test is skipped.
  auto last = std::find_if(before.rbegin(), before.rend(), [](const Token& t) { return !t.kind.is_whitespace(); });
  if (plain && last != before.rend()) {
    // The test uses the part of speech tagged on this token. A word without a tag, or with one
    // other than verb or auxiliary, lets the check go on to what follows the phrase.
    const DictWordMetadata* d = meta(*last);
    if (d && d->pos_tag && (*d->pos_tag == UPOS::VERB || *d->pos_tag == UPOS::AUX)) return std::nullopt;
  }
  // Only before its noun is it the compound adjective: a mark, a
  // preposition or a conjunction after it ("out of date on alpha", "out of
  // date or broken") leaves it the open phrase.
  const Tokens after = m.after();
  // A mark can follow directly, as in "out of date.", or after a space, as in "out of date
  // (again)", so both places are tested. Prepositions and conjunctions are looked for just after a
  // space.
  if (plain && !after.empty()) {
    if (after[0].kind.is_punctuation()) return std::nullopt;
    if (after.size() >= 2 && after[0].kind.is_whitespace()) {
      const DictWordMetadata* d = meta(after[1]);
      if (after[1].kind.is_punctuation() || (d && (d->preposition || d->conjunction))) return std::nullopt;
    }
  }
  return lint_of(m.whole_span(), LintKind::Miscellaneous, kFirstLintPriority, "Did you mean the compound adjective?",
                 {case_copied("out-of-date", m.whole_text())});
}

// Lists the three wordings with at least one gap. The fully hyphenated form is not among them and
// so is not reported again once corrected.
std::shared_ptr<const ExprLinter> out_of_date_new(const RuleInputs&) {
  return body_rule(box(FirstOfExpr(fixed_phrases_from_list({"out of date", "out-of date", "out of-date"}))),
                   &out_of_date_body, kOutOfDate);
}

std::optional<Lint> i_am_agreement_body(const Match& m) {
  if (m.size() < 3) return std::nullopt;
  const size_t first = m.size() - 3;
  // "*%i* is replaced by the process ID": a format's conversion, glued to
  // its percent sign, not the pronoun.
  if (const size_t at = m[first].span.start; at > 0 && m.source[at - 1] == U'%') return std::nullopt;
  const bool third = chars_eq_ignore_ascii_case(m.text(m.size() - 1), std::string_view("is"));
  // "I is going", "I is not", "I is sure": the rule-language IAm corrects
  // "I is" before a participle, a negation or an adjective of feeling.
  if (third) {
    static const WordList feelings{"not", "so", "very", "really", "happy", "sorry", "sure", "tired", "glad", "ready"};
    const Tokens after = m.after();
    if (after.size() >= 2 && after[0].kind.is_whitespace() &&
        (is_progressive_verb(after[1]) || feelings.has_folded(token_chars(after[1], m.source))))
      return std::nullopt;
  }
  return lint_of(m.span_between(first, m.size() - 1), LintKind::Agreement, kFirstLintPriority,
                 third ? "The first-person singular pronoun `I` requires the verb form `am`; `is` belongs to the "
                         "third person."
                       : "The first-person singular pronoun `I` requires the verb form `am`; `are` belongs to "
                         "second-person or plural contexts.",
                 {case_copied("I am", m.text_between(first, m.size() - 1))});
}

std::shared_ptr<const ExprLinter> i_am_agreement_new(const RuleInputs&) {
  SharedExpr<FixedPhrase> i_are(fixed_phrase_from_str("I are"));
  ExprList forms;
  forms.push_back(box(SequenceExpr().then(first_word_like_step()).then_shared(i_are)));
  forms.push_back(box(SequenceExpr().then(any_but_words_step(WordList{"and"})).then_whitespace().then_shared(i_are)));
  // "I is" only opening a sentence: inside one, "I" may be a name or a
  // numeral ("Part I is short", "the letter I is a vowel").
  forms.push_back(box(
      SequenceExpr().then(first_word_like_step()).then_shared(SharedExpr<FixedPhrase>(fixed_phrase_from_str("I is")))));
  return body_rule(box(FirstOfExpr(std::move(forms))), &i_am_agreement_body, kIAmAgreement);
}

constexpr RuleExample kGoToSleepExamples[] = {
    {RuleExample::Corrects, "I went into sleep early.", "I went to sleep early."},
};
constexpr RuleExample kIAmAgreementExamples[] = {
    {RuleExample::Corrects, "I are late", "I am late"},
    {RuleExample::Corrects, "I is the only one who read it.", "I am the only one who read it."},
    {RuleExample::Allows, "Part I is short."},
    {RuleExample::Allows, "World War I is over."},
    {RuleExample::Allows, "I is going home."},  // the rule-language IAm's
};
constexpr RuleExample kLeadRiseToExamples[] = {
    {RuleExample::Corrects, "This led rise to protests", "This gave rise to protests"},
};
constexpr RuleExample kOpenTheLightExamples[] = {
    {RuleExample::Corrects, "Opened the light", "Turned on the light"},
};
// The capitals carry over by position: "Out Of Date" and "Out-Of-Date" have the same length, with
// hyphens where the spaces were.
constexpr RuleExample kOutOfDateExamples[] = {
    {RuleExample::Corrects, "an Out Of Date manual", "an Out-Of-Date manual"},
};
constexpr RuleExample kPiqueInterestExamples[] = {
    {RuleExample::Corrects, "You peaked my interest.", "You piqued my interest."},
};
constexpr RuleExample kTakeMedicineExamples[] = {
    {RuleExample::Corrects, "I ate the pill", "I took the pill"},
};

// Rows that end after their examples leave the state and display name to the defaults of
// `RuleRow`; here `GoToSleep` alone sets them.
constexpr RuleRow kRows[] = {
    {"GoToSleep", RuleMap::Chunk, nullptr, &go_to_sleep_new, kGoToSleep, SettingGroup::WordChoice, kGoToSleepExamples,
     RuleState::On, "Go to Sleep"},
    {"IAmAgreement", RuleMap::Chunk, nullptr, &i_am_agreement_new, kIAmAgreement, SettingGroup::Pronouns,
     kIAmAgreementExamples},
    {"LeadRiseTo", RuleMap::Chunk, nullptr, &lead_rise_to_new, kLeadRiseTo, SettingGroup::WordChoice,
     kLeadRiseToExamples},
    {"OpenTheLight", RuleMap::Chunk, nullptr, &open_the_light_new, kOpenTheLight, SettingGroup::Compounds,
     kOpenTheLightExamples},
    {"OutOfDate", RuleMap::Chunk, nullptr, &out_of_date_new, kOutOfDate, SettingGroup::WordChoice, kOutOfDateExamples},
    {"PiqueInterest", RuleMap::Chunk, nullptr, &pique_interest_new, kPiqueInterest, SettingGroup::WordChoice,
     kPiqueInterestExamples},
    {"TakeMedicine", RuleMap::Chunk, nullptr, &take_medicine_new, kTakeMedicine, SettingGroup::Grammar,
     kTakeMedicineExamples},
};

}  // namespace

// The span points to a table with static storage and stays valid after the call. The patterns are
// built later, by calling the function in a row.
std::span<const RuleRow> idiom_verb_choice_rows() { return kRows; }

}  // namespace parsel
