#include "engine/base/char_string.h"
#include "engine/linting/verbs/verb_form_rules.h"

#include <string>

#include "engine/document/document.h"
#include "engine/expr/metadata_steps.h"
#include "engine/expr/sequence_expr.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/linting/kit/quantity_patterns.h"
#include "engine/spell/irregular_forms.h"

namespace parsel {

namespace {

bool dictionary_base_form(const Dictionary& dictionary, std::string_view word) {
  const DictWordMetadata* m = dictionary.word_metadata_str(word);
  return m && m->verb && verb_form_is_lemma_like(*m);
}

// SimplePastToPastParticiple

constexpr std::string_view kSimplePastDescription =
    "Corrects simple past tense verbs to past participle after auxiliary verbs like \"have\" or \"be\".";

std::optional<Lint> simple_past_body(const Match& m) {
  if (m.size() != 3 || !m[1].kind.is_whitespace()) return std::nullopt;
  // "the set-user-ID bit": in capitals, ID is the identifier, not "I'd".
  if (chars_to_utf8(m.text(0)) == "ID") return std::nullopt;
  const DictWordMetadata* verb = meta(m[2]);
  if (!verb || !verb->verb) return std::nullopt;
  // "have bit-for-bit identical files": a word joined by a hyphen to the
  // next is the head of a compound modifier, no verb.
  if (const Tokens after = m.after(); !after.empty() && after[0].kind.is_punctuation_kind(PunctuationKind::Hyphen) &&
                                      after[0].span.start == m[2].span.end)
    return std::nullopt;
  // "FLAGS are bit encoded", "the walls were shot blasted": a noun that is a
  // past form too, right before a past participle, modifies the participle
  // (bit-encoded); the participle is the verb.
  if (const Tokens after = m.after(); verb->noun && after.size() >= 2 && after[0].kind.is_whitespace()) {
    const DictWordMetadata* next = meta(after[1]);
    if (next && next->verb &&
        (has_verb_form(*next, VerbFormFlags::PAST_PARTICIPLE) || has_verb_form(*next, VerbFormFlags::PAST)) &&
        !has_verb_form(*next, VerbFormFlags::LEMMA))
      return std::nullopt;
  }
  // "The shed shook with laughter": a spelling of a contraction without its
  // apostrophe ("shed", "wed") after a determiner is the noun it spells.
  if (const Tokens before = m.before(); before.size() >= 2 && before.back().kind.is_whitespace()) {
    const Chars aux = m.text(0);
    const bool apostrophe =
        std::any_of(aux.begin(), aux.end(), [](char32_t c) { return c == U'\'' || c == U'\u2019'; });
    const DictWordMetadata* d = meta(before[before.size() - 2]);
    static const WordList bare{"shed", "wed", "hed",  "id",    "its",  "itd",    "shes",
                               "hes",  "ive", "weve", "youve", "youd", "theyve", "theyd"};
    if (!apostrophe && bare.has_folded(aux) && d && d->determiner) return std::nullopt;
  }
  const std::string w = chars_to_utf8(m.text(2));
  // "how we'd beat them": a 'd before a form that is also the bare verb is
  // "would", not "had" ("we'd took" is still "had").
  const std::string auxiliary = chars_to_utf8(m.text(0));
  const bool would_or_had = auxiliary.size() > 1 && (auxiliary.back() == 'd' || auxiliary.back() == 'D') &&
                            !ascii_case_insensitive_equal(auxiliary, "had");
  for (const IrregularVerb& entry : *irregular_verbs()) {
    if (!ascii_case_insensitive_equal(entry.preterite, w)) continue;
    if (ascii_case_insensitive_equal(entry.past_participle, w)) return std::nullopt;
    if (would_or_had && ascii_case_insensitive_equal(entry.lemma, w)) return std::nullopt;
    return lint_of(m[2].span, LintKind::Grammar, kDefaultLintPriority,
                   "Use the past participle `" + entry.past_participle + "` instead of `" + w +
                       "` when using compound tenses or passive voice.",
                   {case_copied(entry.past_participle, m.text(2))});
  }
  return std::nullopt;
}

WordSet be_forms() { return WordSet{"be", "am", "is", "are", "was", "were", "been", "being"}; }

std::shared_ptr<const ExprLinter> simple_past_new(const RuleInputs&) {
  std::vector<WordSet> auxiliaries;
  auxiliaries.push_back(WordSet{"have", "had", "has", "having"});
  auxiliaries.push_back(be_forms());
  auxiliaries.push_back(WordSet{"I've", "I'd", "we've", "we'd", "you've", "you'd", "he's", "he'd", "she's", "she'd",
                                "it's", "it'd", "they've", "they'd"});
  auxiliaries.push_back(WordSet{"Ive", "Id", "weve", "wed", "youve", "youd", "hes", "hed", "shes", "shed", "its", "itd",
                                "theyve", "theyd"});
  ExprList members;
  members.push_back(box(
      SequenceExpr().then_first_of_word_sets(std::move(auxiliaries)).then_whitespace().then(preterite_verb_step())));
  members.push_back(box(SequenceExpr().then_unless_any_of(
      expr_list(SequenceExpr().then_word_set(be_forms()).then_any_token().then_word("woke"),
                SequenceExpr().then_word("id").then_any_token().then_word_set_of({"came", "did", "went"})))));
  return body_rule(box(AllOfExpr(std::move(members))), &simple_past_body, kSimplePastDescription);
}

// QuantifierNumeralConflict

constexpr std::string_view kQuantifierNumeralDescription = "Detects quantifier-numeral conflicts";

// "both 2 apples and ...": after the number, modifiers each followed by
// whitespace, a noun, whitespace and the conjunction "and".
bool both_and_follows(Tokens after, Chars source) {
  if (after.size() < 2) return false;
  size_t i = 1;
  while (true) {
    const DictWordMetadata* m = meta(after[i]);
    if (!m) return false;
    const bool modifier = m->adjective || m->determiner || has_verb_form(*m, VerbFormFlags::PROGRESSIVE);
    if (!modifier || i + 1 >= after.size() || !after[i + 1].kind.is_whitespace()) break;
    i += 2;
    if (i >= after.size()) return false;
  }
  const DictWordMetadata* head = meta(after[i]);
  if (!(head->noun || head->pronoun)) return false;
  if (i + 2 >= after.size() || !after[i + 1].kind.is_whitespace()) return false;
  const DictWordMetadata* c = meta(after[i + 2]);
  return c && c->conjunction && word_reads(after[i + 2], source, "and");
}

// "many 8 bit characters", "32 bit systems", "5 GB disks": the number and a
// unit before a noun modify the noun; they count nothing the quantifier could
// take.
bool unit_modifier_follows(Tokens after, Chars source) {
  static const WordSet kUnits{"bit",  "bits", "byte", "bytes", "kB",   "KB",  "MB",       "MiB", "GB",
                              "GiB",  "TB",   "TiB",  "PB",    "KiB",  "Kb",  "Mb",       "Gb",  "kbit",
                              "Mbit", "Gbit", "Hz",   "kHz",   "MHz",  "GHz", "inch",     "mm",  "cm",
                              "km",   "kg",   "volt", "watt",  "core", "pin", "megapixel"};
  if (after.size() < 4 || !after[0].kind.is_whitespace() || !word_set_matches(kUnits, after[1], source) ||
      !after[2].kind.is_whitespace())
    return false;
  const DictWordMetadata* head = meta(after[3]);
  return head && head->noun;
}

std::optional<Lint> quantifier_numeral_body(const Match& m) {
  if (m.size() == 0) return std::nullopt;
  const Tokens before = m.before(), after = m.after();
  if (m.context && !after.empty() && after[0].kind.is_punctuation_kind(PunctuationKind::Hyphen)) return std::nullopt;
  const Chars q = m.text(0);
  // "some twenty thousand men", "some 40 people": "some" before a number
  // means "about".
  if (chars_eq_str(q, "some")) return std::nullopt;
  if (unit_modifier_follows(after, m.source)) return std::nullopt;
  // "more 400mil packages", "how many 1/2-cup measures": a number glued to
  // its unit or to a fraction's slash measures the noun after it; the
  // quantifier counts that noun.
  if (m.context && !after.empty() && after[0].span.start == m.whole_span().end &&
      (after[0].kind.is_word() || after[0].kind.is_punctuation_kind(PunctuationKind::ForwardSlash)))
    return std::nullopt;
  // "give you each forty credits", "the boys each ate 3": after a pronoun
  // or a plural the quantifier floats, counting them, and the number counts
  // something else.
  if ((chars_eq_str(q, "each") || chars_eq_str(q, "both")) && m.context && before.size() >= 2 &&
      before.back().kind.is_whitespace()) {
    const DictWordMetadata* owner = meta(before[before.size() - 2]);
    if (owner && ((owner->pronoun && !owner->determiner) || (owner->noun && flag_true(owner->noun->is_plural))))
      return std::nullopt;
  }
  if (chars_eq_str(q, "each"))
    return lint_of(m[0].span, LintKind::Usage, kDefaultLintPriority, "Use 'every' instead of 'each' before a number.",
                   {case_copied("every", q)});
  if ((chars_eq_str(q, "most") || chars_eq_str(q, "least")) && m.context) {
    if (before.size() >= 2 && before.back().kind.is_whitespace() && before[before.size() - 2].kind.is_word() &&
        chars_eq_str(token_chars(before[before.size() - 2], m.source), "at"))
      return std::nullopt;
  } else if (chars_eq_str(q, "both") && m.context) {
    if (both_and_follows(after, m.source)) return std::nullopt;
    // "both 64 and 32-bit software": the number is the first of the two;
    // "made both one, and": "both" is the object, the number what it became.
    if (after.empty() || after[0].kind.is_punctuation()) return std::nullopt;
    if (after.size() >= 2 && after[0].kind.is_whitespace() &&
        (word_reads(after[1], m.source, "and") || word_reads(after[1], m.source, "or")))
      return std::nullopt;
  }
  return lint_of(m.whole_span(), LintKind::Grammar, kDefaultLintPriority,
                 "The word '" + chars_to_utf8(q) + "' should not be used before a number.");
}

std::shared_ptr<const ExprLinter> quantifier_numeral_new(const RuleInputs&) {
  ExprList number;
  number.push_back(box(SpelledNumberExpr()));
  number.push_back(box(SequenceExpr().then(number_without_suffix_step())));
  ExprList members;
  members.push_back(box(SequenceExpr().then(quantifier_step()).then_whitespace().then_longest_of(std::move(number))));
  members.push_back(box(SequenceExpr().then_unless_any_of(
      expr_list(WordSet{"all", "any", "every", "no"},
                SequenceExpr().then_word_set_of({"each", "some"}).then_whitespace().then_word("one")))));
  return body_rule(box(AllOfExpr(std::move(members))), &quantifier_numeral_body, kQuantifierNumeralDescription);
}

// WorthToDo

constexpr std::string_view kWorthToDoDescription = "Corrects `worth to` + a verb to `worth` + the gerund of the verb.";

std::optional<Lint> worth_to_do_body(const Match& m) {
  if (m.size() < 3) return std::nullopt;
  const size_t first = m.size() - 3, last = m.size() - 1;
  const Chars verb = m.text(last);
  const Chars under = m.text_between(first, last);
  const Dictionary& dictionary = *m.state.dictionary;
  std::vector<Suggestion> suggestions;
  const auto offer = [&](CharVec candidate) {
    if (dictionary.contains_word(Chars(candidate.data(), candidate.size())))
      suggestions.push_back(case_copied(Chars(candidate.data(), candidate.size()), under));
  };
  const Chars ing(U"ing", 3);
  offer(joined({verb, ing}));
  if (!verb.empty() && ascii_lower(verb.back()) == U'e') offer(joined({verb.first(verb.size() - 1), ing}));
  if (!verb.empty() && !is_ascii_vowel(verb.back())) offer(joined({verb, verb.last(1), ing}));
  return lint_of(m.span_between(first, last), LintKind::Grammar, kDefaultLintPriority,
                 "Use the `gerund` of the verb, the form that ends in `-ing`", std::move(suggestions));
}

std::shared_ptr<const ExprLinter> worth_to_do_new(const RuleInputs& inputs) {
  return body_rule(
      box(SequenceExpr().then_word("worth").then_whitespace().then_word("to").then_whitespace().then_verb_lemma()),
      &worth_to_do_body, kWorthToDoDescription, with_dictionary(inputs));
}

// WillNonLemma

constexpr std::string_view kWillNonLemmaDescription = "Flags wrong verb forms after `will` or `shall`";

std::optional<Lint> will_non_lemma_body(const Match& m) {
  if (m.size() < 3) return std::nullopt;
  const Tokens before = m.before();
  // "The sympathy and good-will excited": joined by a hyphen to the word
  // before it, the modal's spelling is the end of a compound noun.
  if (!before.empty() && before.back().kind.is_punctuation_kind(PunctuationKind::Hyphen)) return std::nullopt;
  // "negative N will left-align": a form joined by a hyphen to the word after
  // it opens a compound verb ("left-align", "double-click"), in its base form.
  if (const Tokens after = m.after(); after.size() >= 2 && after[0].kind.is_punctuation_kind(PunctuationKind::Hyphen) &&
                                      after[0].span.start == m[m.size() - 1].span.end && after[1].kind.is_word() &&
                                      after[1].span.start == after[0].span.end)
    return std::nullopt;
  // A form that is also a noun is taken only after the modal written in
  // lower case ("they will makes"), not after the name ("Will runs").
  const DictWordMetadata* form = meta(m[m.size() - 1]);
  if (form && form->noun && !has_verb_form(*form, VerbFormFlags::PROGRESSIVE) && !m.text(0).empty() &&
      !(m.text(0)[0] >= U'a' && m.text(0)[0] <= U'z'))
    return std::nullopt;
  if (word_reads(m[0], m.source, "will") && before.size() >= 2 && before.back().kind.is_whitespace()) {
    // "the will", "good will doing service", "to will is present": the
    // noun, or the verb "will" itself.
    const Token& previous = before[before.size() - 2];
    const DictWordMetadata* d = meta(previous);
    if (d &&
        (d->determiner || (d->adjective && !d->pronoun && (!d->adverb || (d->pos_tag && *d->pos_tag == UPOS::ADJ)))))
      return std::nullopt;
    if (word_reads(previous, m.source, "to")) return std::nullopt;
  }
  const Token* p = before.size() >= 2 && before.back().kind.is_whitespace() && before[before.size() - 2].kind.is_word()
                       ? &before[before.size() - 2]
                       : nullptr;
  const size_t last = m.size() - 1;
  const Chars whole = m.whole_text();
  const std::string v = chars_to_utf8(m.text(last));
  const DictWordMetadata* verb = meta(m[last]);
  const Dictionary& dictionary = *m.state.dictionary;
  std::vector<Suggestion> suggestions;
  const auto offer = [&](const std::string& text) { suggestions.push_back(case_copied(text, whole)); };
  if (verb && has_verb_form(*verb, VerbFormFlags::PRETERITE)) {
    if (const std::optional<std::string_view> lemma = irregular_verb_lemma_of_preterite(*irregular_verbs(), v);
        lemma && dictionary_base_form(dictionary, *lemma)) {
      offer("will " + std::string(*lemma));
      offer(v);
    }
  }
  if (verb && has_verb_form(*verb, VerbFormFlags::THIRD_PERSON_SINGULAR) && !v.empty()) {
    const std::string s = v.substr(0, v.size() - 1);
    if (dictionary_base_form(dictionary, s)) {
      offer("will " + s);
      offer(v);
      const DictWordMetadata* pm = p ? meta(*p) : nullptr;
      if (pm && ((pm->noun && flag_true(pm->noun->is_plural)) || (pm->pronoun && flag_true(pm->pronoun->is_plural))))
        offer(s);
    }
  }
  if (verb && has_verb_form(*verb, VerbFormFlags::PROGRESSIVE)) {
    if (v.size() >= 3 && v.compare(v.size() - 3, 3, "ing") == 0) {
      const std::string s = v.substr(0, v.size() - 3);
      if (dictionary_base_form(dictionary, s)) offer("will " + s);
      if (dictionary_base_form(dictionary, s + "e")) offer("will " + s + "e");
    }
    offer(v);
    offer("will be " + v);
  }
  return lint_of(m.whole_span(), LintKind::Grammar, kDefaultLintPriority,
                 "`Will` and `shall` should be followed by a verb in its base form.", std::move(suggestions));
}

// A verb form other than the base. One that is also a noun ("makes",
// "runs") counts only when the tagger reads it as a verb: after "will" a noun
// is rare, and the word list holds a noun beside nearly every verb.
ExprBox non_base_verb_after_will_step() {
  return predicate_step([](const Token& t, Chars) {
    const DictWordMetadata* d = meta(t);
    if (!d) return false;
    const DictWordMetadata& m = *d;
    if (!m.verb || !m.verb->verb_form || is_empty(*m.verb->verb_form)) return false;
    if (has_verb_form(m, VerbFormFlags::LEMMA)) return false;
    if (m.noun && !has_verb_form(m, VerbFormFlags::PROGRESSIVE) && m.pos_tag != UPOS::VERB) return false;
    return !(has_verb_form(m, VerbFormFlags::PRETERITE) && flag_true(m.verb->is_linking));
  });
}

std::shared_ptr<const ExprLinter> will_non_lemma_new(const RuleInputs& inputs) {
  return body_rule(
      box(SequenceExpr().then_word_set_of({"will", "shall"}).then_whitespace().then(non_base_verb_after_will_step())),
      &will_non_lemma_body, kWillNonLemmaDescription, with_dictionary(inputs));
}

// MoreAdjective

constexpr std::string_view kMoreAdjectiveDescription =
    "Looks for comparative adjective constructions with `more` than could use inflected forms.";

std::optional<Lint> more_adjective_body(const Match& m) {
  if (m.size() != 3 || !m[1].kind.is_whitespace()) return std::nullopt;
  const DictWordMetadata* adjective = meta(m[2]);
  if (!adjective || !adjective->adjective ||
      (adjective->adjective->degree && *adjective->adjective->degree != Degree::Positive))
    return std::nullopt;
  const bool more = word_reads(m[0], m.source, "more");
  if (!more && !word_reads(m[0], m.source, "most")) return std::nullopt;
  const std::string suffix = more ? "er" : "est";
  const std::string a = chars_to_utf8(m.text(2));
  const Chars a_chars = m.text(2);
  if (a_chars.size() < 2 || a == "human") return std::nullopt;
  std::vector<std::string> candidates;
  if (a == "good") candidates.push_back(more ? "better" : "best");
  if (a == "bad") candidates.push_back(more ? "worse" : "worst");
  if (a == "far") {
    candidates.push_back(more ? "further" : "furthest");
    candidates.push_back(more ? "farther" : "farthest");
  }
  const Dictionary& dictionary = *m.state.dictionary;
  const auto keep = [&](const std::string& c) {
    const DictWordMetadata* d = dictionary.word_metadata_str(c);
    if (d && d->adjective && d->adjective->degree &&
        (*d->adjective->degree == Degree::Comparative || *d->adjective->degree == Degree::Superlative))
      candidates.push_back(c);
  };
  keep(a + suffix);
  const char32_t last = a_chars.back(), second_last = a_chars[a_chars.size() - 2];
  if (is_ascii_vowel(second_last) && !is_ascii_vowel(last)) keep(a + chars_to_utf8(a_chars.last(1)) + suffix);
  if (last == U'e')
    keep(a.substr(0, a.size() - 1) + suffix);
  else if (last == U'y')
    keep(a.substr(0, a.size() - 1) + "i" + suffix);
  if (candidates.empty()) return std::nullopt;
  std::vector<Suggestion> suggestions;
  for (const std::string& c : candidates) suggestions.push_back(case_copied(c, m.whole_text()));
  return lint_of(m.whole_span(), LintKind::Style, kDefaultLintPriority,
                 "This is not an error, but an inflected form of this adjective also exists", std::move(suggestions));
}

std::shared_ptr<const ExprLinter> more_adjective_new(const RuleInputs& inputs) {
  ExprList tail;
  tail.push_back(box(SequenceExpr().then_whitespace().then_word("than").then_whitespace().then_positive_adjective()));
  tail.push_back(hyphen_step());
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"more", "most"})
                           .then_whitespace()
                           .then_positive_adjective()
                           .then_optional_first_of(std::move(tail))),
                   &more_adjective_body, kMoreAdjectiveDescription, with_dictionary(inputs));
}

constexpr RuleExample kMoreAdjectiveExamples[] = {
    {RuleExample::Corrects, "more big", "bigger"},
};
constexpr RuleExample kQuantifierNumeralConflictExamples[] = {
    {RuleExample::Corrects, "each 5 days", "every 5 days"},
};
constexpr RuleExample kSimplePastToPastParticipleExamples[] = {
    {RuleExample::Corrects, "I have went home.", "I have gone home."},
};
constexpr RuleExample kWillNonLemmaExamples[] = {
    {RuleExample::Corrects, "They will making it.", "They will make it."},
    {RuleExample::Corrects, "They will makes a cake.", "They will make a cake."},
};
constexpr RuleExample kWorthToDoExamples[] = {
    {RuleExample::Corrects, "worth to do", "worth doing"},
};

constexpr RuleRow kRows[] = {
    {"MoreAdjective", RuleMap::Chunk, nullptr, &more_adjective_new, kMoreAdjectiveDescription, SettingGroup::Grammar,
     kMoreAdjectiveExamples, RuleState::Off},
    {"QuantifierNumeralConflict", RuleMap::Chunk, nullptr, &quantifier_numeral_new, kQuantifierNumeralDescription,
     SettingGroup::Grammar, kQuantifierNumeralConflictExamples},
    {"SimplePastToPastParticiple", RuleMap::Chunk, nullptr, &simple_past_new, kSimplePastDescription,
     SettingGroup::Grammar, kSimplePastToPastParticipleExamples},
    {"WillNonLemma", RuleMap::Chunk, nullptr, &will_non_lemma_new, kWillNonLemmaDescription, SettingGroup::Grammar,
     kWillNonLemmaExamples},
    {"WorthToDo", RuleMap::Chunk, nullptr, &worth_to_do_new, kWorthToDoDescription, SettingGroup::WordChoice,
     kWorthToDoExamples},
};

}  // namespace

std::span<const RuleRow> verb_form_rules_rows() { return kRows; }

}  // namespace parsel
