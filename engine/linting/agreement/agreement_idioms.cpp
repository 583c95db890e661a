#include "engine/linting/agreement/agreement_idioms.h"

#include <algorithm>

#include "engine/expr/metadata_steps.h"
#include "engine/expr/sequence_expr.h"
#include "engine/lexing/char_class.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/linting/kit/old_register.h"
#include "engine/linting/kit/token_searches.h"

namespace parsel {

namespace {

// DayAndAge

constexpr std::string_view kDayAndAgeDescription = "Fixes wrong variants of the idiom `in this day and age`.";

std::optional<Lint> day_and_age_body(const Match& m) {
  const Tokens before = m.before();
  const Token* preceding = nullptr;
  if (before.size() >= 2 && before.back().kind.is_whitespace()) {
    const Token& word = before[before.size() - 2];
    const DictWordMetadata* data = meta(word);
    if ((data && data->preposition) || token_reads(word, m.source, "is") || token_reads(word, m.source, "it"))
      preceding = &word;
  }
  const bool exact = m.size() == 7 && text_equals_word(m.text(0), "this") && text_equals_word(m.text(2), "day") &&
                     text_equals_word(m.text(4), "and") && text_equals_word(m.text(6), "age");
  Span span = m.whole_span();
  std::string_view replacement = "in this day and age";
  if (preceding && !token_reads(*preceding, m.source, "since")) {
    if (exact) {
      if (token_reads(*preceding, m.source, "in") || token_reads(*preceding, m.source, "for")) return std::nullopt;
      span = preceding->span;
      replacement = "in";
    } else {
      span = Span{preceding->span.start, span.end};
    }
  }
  return lint_of(span, LintKind::Usage, kDefaultLintPriority, "The correct idiom is `in this day and age`.",
                 {case_copied(replacement, span_content(span, m.source))});
}

std::shared_ptr<const ExprLinter> day_and_age_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"this", "these"})
                           .then_whitespace()
                           .then_word_set_of({"day", "days"})
                           .then_whitespace()
                           .then_word_set_of({"and", "in", "an", "on", "of"})
                           .then_whitespace()
                           .then_word_set_of({"age", "ages"})),
                   &day_and_age_body, kDayAndAgeDescription);
}

// ThisTypeOfThing

constexpr std::string_view kThisTypeOfThingDescription =
    "Checks that the parts of `this/these type(s) of thing(s)` agree in grammatical number";

std::optional<Lint> this_type_of_thing_body(const Match& m) {
  if (m.size() < 3) return std::nullopt;
  const size_t last = m.size() - 1;
  const Chars determiner = m.text(0);
  const Chars kind = m.text(2);
  const bool determiner_singular = text_equals_word(determiner, "this") || text_equals_word(determiner, "that");
  // The kind word and "thing(s)" are words of the pattern's own sets: their
  // number is in their spelling, whatever the dictionary records for them.
  const bool kind_plural = text_ends_with_folded(kind, "s");
  const Chars noun = m.text(last);
  const bool noun_plural =
      text_equals_word(noun, "things") || (!text_equals_word(noun, "thing") && is_plural_noun_token(m[last]));
  if ((determiner_singular && !kind_plural && !noun_plural) || (!determiner_singular && kind_plural && noun_plural))
    return std::nullopt;
  if (kind.empty()) return std::nullopt;
  std::string_view singular_kind;
  std::string_view plural_kind;
  switch (ascii_lower(kind[0])) {
    case U'k':
      singular_kind = "kind";
      plural_kind = "kinds";
      break;
    case U's':
      singular_kind = "sort";
      plural_kind = "sorts";
      break;
    case U't':
      singular_kind = "type";
      plural_kind = "types";
      break;
    default: return std::nullopt;
  }
  const bool this_family = text_equals_word(determiner, "this") || text_equals_word(determiner, "these");
  // The disagreeing part: the one whose number differs from the other two.
  size_t part;
  std::string replacement;
  if (kind_plural == noun_plural) {
    part = 0;
    replacement = determiner_singular ? (this_family ? "these" : "those") : (this_family ? "this" : "that");
  } else if (!determiner_singular == noun_plural) {
    part = 2;
    replacement = determiner_singular ? singular_kind : plural_kind;
  } else {
    part = last;
    replacement = noun_plural ? "thing" : "things";
  }
  static constexpr std::string_view kMessage = "The grammatical number of the determiner and the two nouns must agree.";
  // A plural noun other than "things" stays as written: the determiner and
  // the kind word follow it instead ("this kind of cars": "these kinds").
  if (part == last && !text_equals_word(m.text(last), "thing") && !text_equals_word(m.text(last), "things")) {
    const std::string both = std::string(this_family ? "these " : "those ") + std::string(plural_kind);
    return lint_of(m.span_between(0, 2), LintKind::Agreement, kDefaultLintPriority, std::string(kMessage),
                   {case_copied(both, m.text_between(0, 2))});
  }
  return lint_of(m[part].span, LintKind::Agreement, kDefaultLintPriority, std::string(kMessage),
                 {case_copied(replacement, m.text(part))});
}

ExprBox plural_only_noun() {
  return predicate_step([](const Token& t, Chars) {
    const DictWordMetadata* m = meta(t);
    return m && m->noun && flag_true(m->noun->is_plural) && !flag_true(m->noun->is_singular);
  });
}

std::shared_ptr<const ExprLinter> this_type_of_thing_new(const RuleInputs&) {
  ExprList nouns;
  nouns.push_back(box(WordSet{"thing", "things"}));
  nouns.push_back(box(SequenceExpr().then(plural_only_noun())));
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"this", "these", "that", "those"})
                           .then_whitespace()
                           .then_seq(SequenceExpr()
                                         .then_word_set_of({"kind", "kinds", "sort", "sorts", "type", "types"})
                                         .then_whitespace())
                           .then_word("of")
                           .then_whitespace()
                           .then_first_of(std::move(nouns))),
                   &this_type_of_thing_body, kThisTypeOfThingDescription);
}

// ShootOneselfInTheFoot

constexpr std::string_view kShootDescription = "Corrects nonstandard variants of 'shoot oneself in the foot'.";

std::optional<Lint> shoot_in_the_foot_body(const Match& m) {
  if (m.size() < 9) return std::nullopt;
  const bool standard = text_equals_word(m.text(4), "in") && text_equals_word(m.text(6), "the");
  const bool plural_reflexive = text_ends_with_folded(m.text(2), "elves");
  if (text_equals_word(m.text(8), "foot")) {
    if (standard) return std::nullopt;
  } else if (standard && is_plural_noun_token(m[8]) && plural_reflexive) {
    return std::nullopt;
  }
  const Chars covered = m.text_between(4, 8);
  std::vector<Suggestion> suggestions{case_copied("in the foot", covered)};
  if (plural_reflexive) suggestions.push_back(case_copied("in the feet", covered));
  return lint_of(m.span_between(4, 8), LintKind::Miscellaneous, kFirstLintPriority,
                 "The standard idiom is 'shoot oneself in the foot'.", std::move(suggestions));
}

std::shared_ptr<const ExprLinter> shoot_in_the_foot_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"shoot", "shooting", "shoots", "shot", "shooted"})
                           .then_whitespace()
                           .then_reflexive_pronoun(false)
                           .then_whitespace()
                           .then(preposition_step())
                           .then_whitespace()
                           .then(determiner_step())
                           .then_whitespace()
                           .then_word_set_of({"foot", "feet", "leg", "legs"})),
                   &shoot_in_the_foot_body, kShootDescription);
}

// MultipleSequentialPronouns

constexpr std::string_view kSequentialPronounsDescription =
    "When editing work to change point of view (i.e. first-person or third-person) it is common to add pronouns "
    "while neglecting to remove old ones. This rule catches cases where you have multiple disparate pronouns in "
    "sequence.";

bool pronoun_flag(const Token& t, std::optional<bool> PronounData::*flag) {
  const DictWordMetadata* m = meta(t);
  return m && m->pronoun && flag_true((*m->pronoun).*flag);
}

bool exactly(Chars text, std::u32string_view word) { return std::u32string_view(text.data(), text.size()) == word; }

// "it's", "you're", "we'll": the pronoun carries its verb, so the next
// pronoun starts the verb's object ("It's your call").
bool carries_verb(Chars text) {
  return std::find(text.begin(), text.end(), U'\'') != text.end() ||
         std::find(text.begin(), text.end(), U'\u2019') != text.end();
}

// The old verb forms that the word data lacks: "doeth", "worketh", "hath",
// "dost", "wilt".
bool old_verb_form(Chars w) {
  static const WordList forms{"art", "didst", "doth", "dost", "hadst", "hast", "hath", "shalt", "wast", "wilt"};
  if (forms.has_folded(w)) return true;
  return w.size() >= 5 && ascii_lower(w[w.size() - 3]) == U'e' && ascii_lower(w[w.size() - 2]) == U't' &&
         ascii_lower(w[w.size() - 1]) == U'h';
}

std::optional<Lint> sequential_pronouns_body(const Match& m) {
  for (std::size_t i = 0; i + 1 < m.size(); i += 2)
    if (carries_verb(m.text(i))) return std::nullopt;
  // A relative pronoun opens a clause of its own: "I who have", "he whom
  // she chose", "before him whom he believed", "whoever she be".
  static const WordSet kRelatives{"who", "whom", "whose", "which", "whoever", "whomever", "whatever", "whichever"};
  for (std::size_t i = 0; i < m.size(); i += 2)
    if (word_set_matches(kRelatives, m[i], m.source)) return std::nullopt;
  // "After World War I it became", "Charles I his son": "I" after a name's
  // capitalised word inside the unit is the name's numeral.
  if (exactly(m.text(0), U"I")) {
    const Tokens before = m.before();
    if (before.size() >= 3 && before.back().kind.is_whitespace() && before[before.size() - 2].kind.is_word()) {
      const Chars name = token_chars(before[before.size() - 2], m.source);
      bool inside = false;
      for (size_t i = 0; i + 2 < before.size() && !inside; ++i) inside = before[i].kind.is_word();
      if (inside && !name.empty() && is_upper_letter(name[0])) return std::nullopt;
    }
  }
  // "believe you me": the imperative's subject said after it, then its
  // object, a set phrase.
  if (m.size() == 3 && exactly(m.text(0), U"you") && text_equals_word(m.text(2), "me")) {
    const Tokens before = m.before();
    if (before.size() >= 2 && before.back().kind.is_whitespace() &&
        chars_eq_ignore_ascii_case(token_chars(before[before.size() - 2], m.source), std::string_view("believe")))
      return std::nullopt;
  }
  std::vector<Suggestion> suggestions;
  if (m.size() == 3) {
    const Token& first = m[0];
    const Token& second = m[2];
    // "doeth he it", "gave she them": a subject put after its verb, then
    // the verb's object, as older and inverted sentences have them.
    const Tokens before = m.before();
    // "Am I my brother's keeper?", "redeem thou my right", "call ye me
    // Naomi": the same after an auxiliary or an old imperative, with a
    // possessive as well as an object after the subject.
    const bool old_subject = text_equals_word(m.text(0), "thou") || text_equals_word(m.text(0), "ye");
    if (before.size() >= 2 && before.back().kind.is_whitespace() && pronoun_flag(first, &PronounData::is_subject) &&
        (!pronoun_flag(first, &PronounData::is_object) || old_subject) &&
        (pronoun_flag(second, &PronounData::is_object) || is_possessive_determiner_token(second))) {
      const Token& previous = before[before.size() - 2];
      const DictWordMetadata* verb = meta(previous);
      // "then lobbest thou thy Holy Hand Grenade": the old second person in
      // "-est", which the tagger may not read as a verb.
      const Chars previous_text = span_content(previous.span, m.source);
      if ((verb && verb->pos_tag && (*verb->pos_tag == UPOS::VERB || *verb->pos_tag == UPOS::AUX)) ||
          old_verb_form(previous_text) || (m.state.dictionary && old_verb_ending(previous_text, *m.state.dictionary)))
        return std::nullopt;
    }
    const Chars second_text = m.text(2);
    // "He it was who invented letters": a cleft that fronts its subject.
    static const WordSet kCleftVerbs{"is", "was"};
    static const WordSet kCleftRelatives{"who", "that", "whom"};
    const Tokens after = m.after();
    // "and his they are still", "Mine I am": a possessive that stands alone,
    // set before the subject and verb it is the predicate of.
    static const WordSet kStandalone{"his", "hers", "mine", "yours", "ours", "theirs", "thine"};
    if (word_set_matches(kStandalone, first, m.source) && pronoun_flag(second, &PronounData::is_subject) &&
        after.size() >= 2 && after[0].kind.is_whitespace()) {
      const DictWordMetadata* verb = meta(after[1]);
      if (verb && verb->pos_tag && (*verb->pos_tag == UPOS::VERB || *verb->pos_tag == UPOS::AUX)) return std::nullopt;
    }
    if (text_equals_word(second_text, "it") && pronoun_flag(first, &PronounData::is_subject) && after.size() >= 4 &&
        after[0].kind.is_whitespace() && word_set_matches(kCleftVerbs, after[1], m.source) &&
        after[2].kind.is_whitespace() && word_set_matches(kCleftRelatives, after[3], m.source))
      return std::nullopt;
    // "gave him his book", "told him he", "our US office", "the US we know".
    if (pronoun_flag(first, &PronounData::is_object) &&
        (is_possessive_determiner_token(second) || pronoun_flag(second, &PronounData::is_subject)))
      return std::nullopt;
    if (is_possessive_determiner_token(first) && (exactly(second_text, U"US") || exactly(second_text, U"IT")))
      return std::nullopt;
    if (exactly(m.text(0), U"US") && pronoun_flag(second, &PronounData::is_subject)) return std::nullopt;
    suggestions.push_back(Suggestion::replace_with(chars_of(m.text(0))));
    suggestions.push_back(Suggestion::replace_with(chars_of(second_text)));
  }
  return lint_of(m.whole_span(), LintKind::Repetition, kSecondLintPriority,
                 "There are too many personal pronouns in sequence here.", std::move(suggestions));
}

std::shared_ptr<const ExprLinter> sequential_pronouns_new(const RuleInputs& inputs) {
  const SharedExpr<Expr> pronoun(pronoun_or_possessive_determiner_step());
  return body_rule(box(SequenceExpr()
                           .then_shared(pronoun.clone())
                           .then_one_or_more(SequenceExpr().then_whitespace().then_shared(pronoun.clone()))),
                   &sequential_pronouns_body, kSequentialPronounsDescription, with_dictionary(inputs));
}

constexpr RuleExample kDayAndAgeExamples[] = {
    {RuleExample::Corrects, "It was at this day and age.", "It was in this day and age."},
};
constexpr RuleExample kMultipleSequentialPronounsExamples[] = {
    {RuleExample::Corrects, "I we went home.", "I went home."},
};
constexpr RuleExample kShootOneselfInTheFootExamples[] = {
    {RuleExample::Corrects, "He shot himself on the foot.", "He shot himself in the foot."},
};
constexpr RuleExample kThisTypeOfThingExamples[] = {
    {RuleExample::Corrects, "I like these kind of things.", "I like these kinds of things."},
};

constexpr RuleRow kRows[] = {
    {"DayAndAge", RuleMap::Chunk, nullptr, &day_and_age_new, kDayAndAgeDescription, SettingGroup::Numbers,
     kDayAndAgeExamples},
    {"MultipleSequentialPronouns", RuleMap::Chunk, nullptr, &sequential_pronouns_new, kSequentialPronounsDescription,
     SettingGroup::Pronouns, kMultipleSequentialPronounsExamples},
    {"ShootOneselfInTheFoot", RuleMap::Chunk, nullptr, &shoot_in_the_foot_new, kShootDescription, SettingGroup::Misc,
     kShootOneselfInTheFootExamples},
    {"ThisTypeOfThing", RuleMap::Chunk, nullptr, &this_type_of_thing_new, kThisTypeOfThingDescription,
     SettingGroup::Misc, kThisTypeOfThingExamples},
};

}  // namespace

std::span<const RuleRow> agreement_idioms_rows() { return kRows; }

}  // namespace parsel
