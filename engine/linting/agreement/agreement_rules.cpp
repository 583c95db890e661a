#include "engine/base/char_string.h"
#include "engine/linting/agreement/agreement_rules.h"

#include <algorithm>
#include <string>

#include "engine/document/document.h"
#include "engine/expr/metadata_steps.h"
#include "engine/expr/sequence_expr.h"
#include "engine/linting/kit/indefinite_article.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/linting/kit/old_register.h"
#include "engine/linting/kit/token_searches.h"
#include "engine/lexing/char_class.h"
#include "engine/linting/kit/quantity_patterns.h"
#include "engine/spell/curated_word_map.h"
#include "engine/spell/irregular_forms.h"

namespace parsel {

namespace {

bool ends_folded(std::string_view text, std::string_view lower) {
  if (text.size() < lower.size()) return false;
  for (size_t i = 0; i < lower.size(); ++i) {
    if (ascii_lower(text[text.size() - lower.size() + i]) != lower[i]) return false;
  }
  return true;
}

// The words the dictionary records with pronoun data of the kind a test
// needs, so that the patterns starting at a pronoun run only at those words.
// Built once from the curated dictionary, whose data the documents carry.
// Read straight from the word map's entries: each holds the metadata a lookup
// of its spelling returns, without hashing every word again (the pronoun data
// is in the record, whose derivation is not needed here).
WordSet pronoun_words_where(bool (*test)(const PronounData&)) {
  WordSet set;
  const std::shared_ptr<const MutableDictionary> words = curated_word_map();
  for (const WordMapEntry& e : words->entries()) {
    const DictWordMetadata& m = words->record_of(e);
    if (m.pronoun && test(*m.pronoun)) set.add_chars(words->spelling_of(e).view());
  }
  return set;
}

const WordSet& person_pronoun_words() {
  static const WordSet set = pronoun_words_where([](const PronounData& p) { return p.person.has_value(); });
  return set;
}

const WordSet& subject_pronoun_words() {
  static const WordSet set =
      pronoun_words_where([](const PronounData& p) { return flag_true(p.is_personal) && flag_true(p.is_subject); });
  return set;
}

// One token of `words` that also passes `step`.
ExprBox pronoun_among(const WordSet& words, ExprBox step) {
  return box(AllOfExpr(expr_list(SequenceExpr().then_static_word_set(words), SequenceExpr().then(std::move(step)))));
}

// PronounVerbAgreement

constexpr std::string_view kPronounVerbDescription = "Ensures pronouns agree with their verbs.";

// Whether a sentence begins at `at`: only spaces back to the text's start,
// a line's start, a closing mark or an opening quote or bracket.
bool opens_sentence(Chars source, size_t at) {
  while (at > 0 && source[at - 1] == U' ') --at;
  if (at == 0) return true;
  static constexpr std::u32string_view kOpeners = U"\n.!?\"\u201C\u2018(";
  return kOpeners.find(source[at - 1]) != std::u32string_view::npos;
}

// "if he thirst", "lest he fall", "if either by birth or other
// circumstances, he have": a base form after a third-person pronoun that
// opens a condition is the subjunctive, whether the conjunction stands
// right before the pronoun or before a phrase set off by a comma. A phrase
// with a subject pronoun or an auxiliary of its own is a clause ("if he is tired,
// he have"), after which the pronoun opens the main one. Modern English keeps
// that subjunctive after "lest" alone; after "if", "unless", "though",
// "although", "until", "till", "whether", "except" or "ere" it stands only in old prose
// ("until he have finished", "whether he eat little or much").
bool opens_a_condition(Chars source, size_t pronoun_start, const Dictionary& dictionary) {
  static const WordList conditions{"if",    "lest", "unless",  "though", "although",
                                   "until", "till", "whether", "except", "ere"};
  constexpr int kPhraseWords = 8;
  size_t i = pronoun_start;
  bool comma = false;
  for (int words = 0; words <= kPhraseWords;) {
    while (i > 0 && source[i - 1] == U' ') --i;
    if (i == 0) return false;
    const char32_t c = source[i - 1];
    if (c == U',' && !comma && words == 0) {
      comma = true;
      --i;
      continue;
    }
    if (!is_alphabetic(c)) return false;
    size_t start = i;
    while (start > 0 && is_alphabetic(source[start - 1])) --start;
    const Chars word = source.subspan(start, i - start);
    if (conditions.has_folded(word)) {
      if (words != 0 && !comma) return false;
      return chars_eq_ignore_ascii_case(word, std::string_view("lest")) ||
             old_register_paragraph(source, pronoun_start, dictionary);
    }
    if (!comma) return false;
    const DictWordMetadata* data = dictionary.word_metadata(word);
    if (data && ((data->pronoun && flag_true(data->pronoun->is_subject)) ||
                 (data->verb && flag_true(data->verb->is_auxiliary))))
      return false;
    ++words;
    i = start;
  }
  return false;
}

// "what'd", "who'll": a question word and a contracted auxiliary.
bool wh_word_with_auxiliary(Chars word) {
  static const WordList wh{"what", "who", "where", "when", "why", "how"};
  for (const std::string_view ending : {std::string_view("d"), std::string_view("ll")}) {
    if (word.size() < ending.size() + 2) continue;
    const size_t mark = word.size() - ending.size() - 1;
    if (normalize_typographic_char(word[mark]) != U'\'') continue;
    if (!chars_eq_ignore_ascii_case(word.subspan(mark + 1), ending)) continue;
    if (wh.has_folded(word.first(mark))) return true;
  }
  return false;
}

// "It suggests he has a plan", "this suggests that she left": "suggest"
// after a subject that is no person ("it", "this", "which") says what a
// thing points to, and the clause after it keeps its indicative; only a
// person suggests what someone should do ("I suggest he have a look").
bool evidential_suggest(Tokens before, Chars source) {
  size_t k = before.size();
  const auto word_back = [&]() -> const Token* {
    if (k < 2 || !before[k - 1].kind.is_whitespace() || !before[k - 2].kind.is_word()) return nullptr;
    k -= 2;
    return &before[k];
  };
  const Token* verb = word_back();
  if (verb && word_reads(*verb, source, "that")) verb = word_back();
  static const WordList suggest{"suggest", "suggests", "suggested"};
  if (!verb || !suggest.has_folded(token_chars(*verb, source))) return false;
  const Token* subject = word_back();
  static const WordList things{"it", "this", "which"};
  return subject && things.has_folded(token_chars(*subject, source));
}

std::optional<Lint> pronoun_verb_body(const Match& m) {
  if (m.size() < 3) return std::nullopt;
  // The pronoun comes first, or after a conjunction ("if it rain") when it
  // is also an object's; an adverb may stand between it and the verb ("he
  // always say").
  const size_t p = m.size() == 5 && !(meta(m[0]) && meta(m[0])->pronoun) ? 2 : 0;
  const DictWordMetadata* pronoun = meta(m[p]);
  // "It" alone, with no conjunction before it, is a subject at the start of
  // a sentence ("It take ten minutes"); elsewhere it may be an object ("make
  // it work").
  if (p == 0 && pronoun && pronoun->pronoun && flag_true(pronoun->pronoun->is_object) &&
      !chars_eq_ignore_ascii_case(m.text(m.size() - 1), std::string_view("don't")) &&
      !(m.text(0)[0] == U'I' && opens_sentence(m.source, m[0].span.start)))
    return std::nullopt;
  const bool third_singular = pronoun && pronoun->pronoun && pronoun->pronoun->person &&
                              *pronoun->pronoun->person == Person::Third && flag_true(pronoun->pronoun->is_singular);
  const uint64_t after_pronoun = m[p].span.end;
  if (after_pronoun < m.source.size() && m.source[after_pronoun] == U'-') return std::nullopt;
  // A contraction holds its own verb ("it's tail" is a misspelt "its tail",
  // which another rule reports), so the word after it is no verb of the
  // pronoun's.
  for (const char32_t c : m.text(p))
    if (c == U'\'' || normalize_typographic_char(c) == U'\'') return std::nullopt;
  const size_t last = m.size() - 1;
  // "I Chronicles 1", "I Kings 3:2": a capital I before a capitalised name
  // and its chapter's number is the book's numeral, not a pronoun and its
  // verb.
  if (m.text(p).size() == 1 && m.text(p)[0] == U'I' && is_upper_letter(m.text(last)[0])) {
    const uint64_t end = m[last].span.end;
    if (end + 1 < m.source.size() && m.source[end] == U' ' && is_ascii_digit(m.source[end + 1])) return std::nullopt;
  }
  if (third_singular && opens_a_condition(m.source, m[p].span.start, *m.state.dictionary)) return std::nullopt;
  const Tokens before = m.before();
  const auto auxiliary = [](const DictWordMetadata* pm) { return pm && pm->verb && flag_true(pm->verb->is_auxiliary); };
  if (p == 0 && m.context && before.size() >= 2 && before.back().kind.is_whitespace()) {
    const Token& prev = before[before.size() - 2];
    const DictWordMetadata* pm = meta(prev);
    const Chars prev_text = token_chars(prev, m.source);
    // An inverted question's subject: the auxiliary before it, or before its
    // "not", takes the agreement ("Can he run", "would not she give", "had
    // they balls"); the old forms of "do" and "have" are auxiliaries too
    // ("doth he meditate").
    static const WordList old_auxiliaries{"doth", "dost", "didst", "hath", "hast"};
    if (auxiliary(pm) || old_auxiliaries.has_folded(prev_text)) return std::nullopt;
    // "What'd he say?", "Where'll she go?": a question word carries the
    // auxiliary ("did", "would", "will") in its contraction.
    if (wh_word_with_auxiliary(prev_text)) return std::nullopt;
    if (chars_eq_ignore_ascii_case(prev_text, std::string_view("not")) && before.size() >= 4 &&
        before[before.size() - 3].kind.is_whitespace() && auxiliary(meta(before[before.size() - 4])))
      return std::nullopt;
    // "made he man", "neither hath he power": a subject put after its verb in
    // old prose; the noun after it is the verb's object.
    const bool verb_before = (pm && pm->verb && pm->pos_tag == UPOS::VERB &&
                              has_verb_form(*pm, VerbFormFlags::PRETERITE | VerbFormFlags::THIRD_PERSON_SINGULAR)) ||
                             old_verb_ending(prev_text, *m.state.dictionary) ||
                             chars_eq_any_str(prev_text, {"hath", "doth", "hast", "dost", "saith"});
    if (verb_before) {
      const DictWordMetadata* vm = meta(m[last]);
      if (vm && vm->pos_tag == UPOS::NOUN) return std::nullopt;
    }
    if (third_singular) {
      // "I would suggest he go", "she insists he be told": after "that" or a
      // verb of demanding or proposing, in any of its forms, the base form
      // is the subjunctive.
      static const WordList mandative{
          "that",      "demand",    "demands",    "demanded",   "demanding",   "insist",       "insists",
          "insisted",  "insisting", "recommend",  "recommends", "recommended", "recommending", "request",
          "requests",  "requested", "requesting", "suggest",    "suggests",    "suggested",    "suggesting",
          "require",   "requires",  "required",   "requiring",  "propose",     "proposes",     "proposed",
          "proposing", "urge",      "urges",      "urged",      "urging",      "advise",       "advises",
          "advised",   "advising",  "ask",        "asks",       "asked",       "asking"};
      if (mandative.has_folded(prev_text) && !evidential_suggest(before, m.source)) return std::nullopt;
    } else if (pronoun && pronoun->pronoun && flag_true(pronoun->pronoun->is_subject)) {
      if (pm && pm->preposition && !chars_eq_str(prev_text, "up")) return std::nullopt;
      const DictWordMetadata* vm = meta(m[last]);
      if (chars_eq_any_str(prev_text,
                           {"give", "gave", "given", "gives", "giving", "lose", "lost", "loses", "losing"}) &&
          vm && vm->noun)
        return std::nullopt;
    }
  }
  const std::string v = chars_to_utf8(m.text(last));
  const DictWordMetadata* verb = meta(m[last]);
  // "she bare a son", "he brake it": the old past of "bear", "break",
  // "swear", "tear", in a paragraph of old prose, not the present of "bare".
  static const WordList old_pasts{"bare", "brake", "sware", "tare", "clave", "drave"};
  if (third_singular && old_pasts.has_folded(m.text(last)) &&
      old_register_paragraph(m.source, m[p].span.start, *m.state.dictionary))
    return std::nullopt;
  // A plural noun in apposition to the pronoun, with the verb after it ("we
  // invalids think").
  if (!third_singular && verb && verb->noun) {
    const Tokens after = m.after();
    const DictWordMetadata* next = after.size() >= 2 && after[0].kind.is_whitespace() ? meta(after[1]) : nullptr;
    if (next && next->verb && verb_form_is_lemma_like(*next)) return std::nullopt;
  }
  // "thou has": the old second person takes forms of its own ("hast",
  // "dost"), never the plural's "have"; a verb without one here is left as
  // it stands rather than given a form that fits no pronoun of the text.
  if (chars_eq_ignore_ascii_case(m.text(p), std::string_view("thou"))) {
    static const std::pair<std::string_view, std::string_view> kOldSecond[] = {{"has", "hast"}, {"does", "dost"}};
    for (const auto& [form, old] : kOldSecond)
      if (chars_eq_ignore_ascii_case(m.text(last), form))
        return lint_of(m[last].span, LintKind::Agreement, kDefaultLintPriority,
                       "The form of the verb must agree with the pronoun.", {case_copied(old, m.text(last))});
    return std::nullopt;
  }
  // "it use to be": the habitual "used to" without its "d", which "uses"
  // would not mend (UsedToHabit offers "used").
  if (third_singular && chars_eq_ignore_ascii_case(m.text(last), std::string_view("use"))) {
    const Tokens after = m.after();
    if (after.size() >= 4 && after[0].kind.is_whitespace() && word_reads(after[1], m.source, "to") &&
        after[2].kind.is_whitespace() && meta(after[3]) && meta(after[3])->verb)
      return std::nullopt;
  }
  static const std::pair<std::string_view, std::string_view> kIrregular[] = {
      {"don't", "doesn't"}, {"have", "has"}, {"haven't", "hasn't"}};
  std::vector<Suggestion> suggestions;
  // An irregular verb's agreeing form is the table's alone: the regular
  // endings make no word of it ("haves"), and the form needs no dictionary
  // to vouch for it ("it don't" gives "doesn't").
  for (const auto& [base, third] : kIrregular) {
    if (chars_eq_ignore_ascii_case(m.text(last), third_singular ? base : third)) {
      suggestions.push_back(case_copied(third_singular ? third : base, m.text(last)));
      return lint_of(m[last].span, LintKind::Agreement, kDefaultLintPriority,
                     "The form of the verb must agree in grammatical number with the pronoun.", std::move(suggestions));
    }
  }
  std::vector<std::string> candidates;
  if (third_singular) {
    candidates.push_back(v + "s");
    candidates.push_back(v + "es");
    if (!v.empty() && v.back() == 'y') candidates.push_back(v.substr(0, v.size() - 1) + "ies");
  } else {
    if (ends_folded(v, "s")) candidates.push_back(v.substr(0, v.size() - 1));
    if (ends_folded(v, "es")) candidates.push_back(v.substr(0, v.size() - 2));
    if (ends_folded(v, "ies")) candidates.push_back(v.substr(0, v.size() - 3) + "y");
  }
  const Dictionary& dictionary = *m.state.dictionary;
  for (const std::string& c : candidates) {
    const DictWordMetadata* d = dictionary.word_metadata_str(c);
    if (!d || !d->verb) continue;
    const bool fits =
        third_singular ? has_verb_form(*d, VerbFormFlags::THIRD_PERSON_SINGULAR) : verb_form_is_lemma_like(*d);
    if (fits) suggestions.push_back(case_copied(c, m.text(last)));
  }
  // "he hasn't been": after a third-person pronoun a verb with no
  // third-person form of its own is one already.
  if (third_singular && suggestions.empty()) return std::nullopt;
  return lint_of(m[last].span, LintKind::Agreement, kDefaultLintPriority,
                 "The form of the verb must agree in grammatical number with the pronoun.", std::move(suggestions));
}

// A third-person form that is not also a past form: the dictionary records
// "was" as a third-person form, and "I was" agrees. Of the auxiliaries only
// the forms of "do" and "have" count, as after a third-person pronoun: the
// forms of "be" are another rule's ("they is" gives "are").
ExprBox present_third_singular_verb_step() {
  static const WordList agreeing{"does", "doesn't", "has", "hasn't", "doesnt", "hasnt"};
  return predicate_step([](const Token& t, Chars source) {
    const DictWordMetadata* m = t.kind.word_metadata();
    if (!m || !has_verb_form(*m, VerbFormFlags::THIRD_PERSON_SINGULAR) || has_verb_form(*m, VerbFormFlags::PRETERITE))
      return false;
    return !flag_true(m->verb->is_auxiliary) || agreeing.has_folded(token_chars(t, source));
  });
}

std::shared_ptr<const ExprLinter> pronoun_verb_new(const RuleInputs& inputs) {
  ExprList alternatives;
  alternatives.push_back(
      box(SequenceExpr()
              .then(pronoun_among(subject_pronoun_words(), non_third_singular_subject_pronoun_step()))
              .then_whitespace()
              .then(present_third_singular_verb_step())));
  alternatives.push_back(box(SequenceExpr()
                                 .then(pronoun_among(subject_pronoun_words(), third_singular_subject_pronoun_step()))
                                 .then_whitespace()
                                 .then(base_form_verb_step())));
  alternatives.push_back(box(SequenceExpr().then_word("it").then_whitespace().then_word("don't")));
  alternatives.push_back(box(SequenceExpr().then_word("it").then_whitespace().then(base_form_verb_step())));
  alternatives.push_back(box(SequenceExpr()
                                 .then(pronoun_among(subject_pronoun_words(), third_singular_subject_pronoun_step()))
                                 .then_whitespace()
                                 .then_word_set_of({"always", "never", "often", "usually", "sometimes", "rarely",
                                                    "seldom", "generally", "normally", "also"})
                                 .then_whitespace()
                                 .then(base_form_verb_step())));
  // "it" is an object's pronoun as well ("make it work"), but not after a
  // conjunction that opens a clause: "if it rain" means "rains".
  alternatives.push_back(box(SequenceExpr()
                                 .then_word_set_of({"if", "unless", "though", "although", "when", "because", "once"})
                                 .then_whitespace()
                                 .then_word("it")
                                 .then_whitespace()
                                 .then(base_form_verb_step())));
  // A condition's conjunction may stand in the chunk before, across a comma,
  // and the paragraph's register decides: the findings depend on text
  // outside the chunk, so they are never served from a chunk's cache.
  return reading_beyond_unit(body_rule(box(FirstOfExpr(std::move(alternatives))), &pronoun_verb_body,
                                       kPronounVerbDescription, with_dictionary(inputs)));
}

// PronounInflectionBe

constexpr std::string_view kPronounInflectionBeDescription =
    "Checks subject\u2013verb agreement for the verb `be`. Third-person singular pronouns (`he`, `she`, `it`) "
    "require the singular form `is`, while the plural pronoun `they` takes `are`. The linter flags mismatches such "
    "as `He are` or `They is` and offers the correct concord.";

// Zero-width, right after the pronoun: the pronoun is the first word,
// decade, number, e-mail address or host name of the tokens searched (the
// chunk).
class AfterFirstWord final : public Expr {
 public:
  MatchSpan run(size_t cursor, Tokens tokens, Chars) const override {
    for (size_t i = 0; i < tokens.size(); ++i) {
      const TokenKind& k = tokens[i].kind;
      if (k.is_word() || k.is_decade() || k.is_number() || k.is_email_address() || k.is_hostname())
        return i + 1 == cursor ? MatchSpan(TokenSpan{cursor, cursor}) : std::nullopt;
    }
    return std::nullopt;
  }
};

// Zero-width, right after the pronoun: before it stand a noun-phrase word
// and whitespace.
class AfterNounPhraseWord final : public Expr {
 public:
  MatchSpan run(size_t cursor, Tokens tokens, Chars) const override {
    if (cursor < 3 || cursor > tokens.size() || !tokens[cursor - 2].kind.is_whitespace()) return std::nullopt;
    const DictWordMetadata* m = tokens[cursor - 3].kind.word_metadata();
    return m && flag_true(m->np_member) ? MatchSpan(TokenSpan{cursor, cursor}) : std::nullopt;
  }
};

// The pronoun of an entry carries the PRON tag itself, also in the entry
// whose condition is the noun-phrase word before it (that word's own tag is
// not read).
ExprBox tagged_pronoun(ExprBox pronoun) {
  return box(AllOfExpr(expr_list(SequenceExpr().then_static_word_set(person_pronoun_words()),
                                 SequenceExpr().then(std::move(pronoun)), UposSet({UPOS::PRON}))));
}

std::string_view be_replacement(Chars verb) {
  if (chars_eq_str(verb, "are")) return "is";
  if (chars_eq_str(verb, "aren't")) return "isn't";
  if (chars_eq_str(verb, "is")) return "are";
  if (chars_eq_str(verb, "isn't")) return "aren't";
  if (chars_eq_str(verb, "was")) return "were";
  if (chars_eq_str(verb, "were")) return "was";
  return {};
}

std::optional<Lint> pronoun_inflection_be_body(const Match& m) {
  if (m.size() < 3) return std::nullopt;
  // "the gases trapped inside it are released": after a preposition the
  // pronoun is its object, and the verb agrees with a subject before it.
  const Tokens before = m.before();
  if (before.size() >= 2 && before.back().kind.is_whitespace() && before[before.size() - 2].kind.is_word()) {
    const DictWordMetadata* data = before[before.size() - 2].kind.word_metadata();
    if (data && data->preposition && !data->conjunction) return std::nullopt;
    // "the words for it are": a preposition that is a conjunction too
    // ("for") right after a noun heads that noun's phrase, not a clause.
    if (data && data->preposition && before.size() >= 4 && before[before.size() - 3].kind.is_whitespace()) {
      const DictWordMetadata* head = before[before.size() - 4].kind.word_metadata();
      if (before[before.size() - 4].kind.is_word() && head && head->pos_tag == UPOS::NOUN) return std::nullopt;
    }
    // "the numbers which follow it are encoded": after the verb of a
    // relative clause, the pronoun is that verb's object.
    static const WordList relatives{"which", "that", "who"};
    if (data && data->verb && data->pos_tag == UPOS::VERB && before.size() >= 4 &&
        before[before.size() - 3].kind.is_whitespace() && before[before.size() - 4].kind.is_word() &&
        relatives.has_folded(token_chars(before[before.size() - 4], m.source)))
      return std::nullopt;
  }
  const size_t verb = m.size() - 3;
  const std::string_view replacement = be_replacement(m.text(verb));
  if (replacement.empty()) return std::nullopt;
  return lint_of(m[verb].span, LintKind::Agreement, kFirstLintPriority, "Make the verb agree with its subject.",
                 {case_copied(replacement, m.text(verb))});
}

std::shared_ptr<const ExprLinter> pronoun_inflection_be_new(const RuleInputs&) {
  const auto modifier = std::make_shared<const SequenceExpr>(
      SequenceExpr().then_whitespace().then_upos_set(UposSet({UPOS::ADJ, UPOS::ADV})));
  const auto opt_mod = [&] { return box(OptionalExpr(box(SharedExpr<SequenceExpr>(modifier)))); };
  // Every entry starts at its pronoun, so the rule runs only at those words;
  // where the pronoun must open the chunk or follow a noun-phrase word, a
  // zero-width test right after it says so.
  const auto entry = [&](bool anchored, ExprBox pronoun, std::string_view verb, bool look_ahead) {
    SequenceExpr s = SequenceExpr().then(tagged_pronoun(std::move(pronoun)));
    if (anchored) s = std::move(s).then(box(AfterFirstWord()));
    s = std::move(s).then(opt_mod()).then_whitespace().then_word(verb).then_any_token();
    return std::move(s).then(look_ahead ? no_nominal_head_step() : box(AnyTokenStep()));
  };
  ExprList table;
  table.push_back(box(entry(false, third_singular_pronoun_step(), "are", true)));
  table.push_back(box(entry(true, third_singular_pronoun_step(), "are", false)));
  table.push_back(box(entry(false, third_singular_pronoun_step(), "aren't", false)));
  table.push_back(box(SequenceExpr()
                          .then(tagged_pronoun(third_plural_pronoun_step()))
                          .then(box(AfterNounPhraseWord()))
                          .then(opt_mod())
                          .then_whitespace()
                          .then_word("is")
                          .then_any_token()
                          .then_any_token()));
  table.push_back(box(entry(true, third_plural_pronoun_step(), "is", false)));
  table.push_back(box(entry(false, third_plural_pronoun_step(), "isn't", false)));
  table.push_back(box(entry(false, first_plural_pronoun_step(), "was", false)));
  table.push_back(box(entry(true, second_or_third_plural_pronoun_step(), "was", false)));
  table.push_back(box(entry(true, first_or_third_singular_pronoun_step(), "were", false)));
  return body_rule(box(FirstOfExpr(std::move(table))), &pronoun_inflection_be_body, kPronounInflectionBeDescription);
}

// OneOfTheSingular

constexpr std::string_view kOneOfTheSingularDescription = "Corrects 'one of the [singular]' to 'one of the [plural]'";

bool plural_only(const DictWordMetadata* m) {
  return m && m->noun && flag_true(m->noun->is_plural) && !flag_true(m->noun->is_singular);
}

std::optional<Lint> one_of_the_singular_body(const Match& m) {
  if (m.size() == 0 || !m.context) return std::nullopt;
  size_t last = m.size() - 1;
  // "one of the student here", "one of the boy home today": an adverb of
  // place or time closing the phrase goes with the verb; the noun before it
  // is the head. Tokens up to index 5 are "one of the ".
  static const WordSet kPlaceOrTime{"here",       "there",    "home",      "today",    "tonight",
                                    "now",        "then",     "yesterday", "tomorrow", "abroad",
                                    "downstairs", "upstairs", "outside",   "inside",   "nearby"};
  while (last >= 8 && word_set_matches(kPlaceOrTime, m[last], m.source) && m[last - 1].kind.is_whitespace() &&
         m[last - 2].kind.is_word() && meta(m[last - 2]) && meta(m[last - 2])->noun)
    last -= 2;
  const DictWordMetadata* head = meta(m[last]);
  if (!head || !head->noun || plural_only(head) || has_verb_form(*head, VerbFormFlags::PROGRESSIVE))
    return std::nullopt;
  for (size_t i = 0; i < m.size(); ++i)
    if (plural_only(meta(m[i]))) return std::nullopt;
  // A noun naming a group is itself the set the one is taken from ("one of
  // the party", "one of the rest", "one of the family").
  static const WordSet kGroups{"party", "rest",      "family", "company", "group", "crowd",
                               "team",  "household", "staff",  "crew",    "number"};
  if (word_set_matches(kGroups, m[last], m.source)) return std::nullopt;
  // "one of the Snake Pit or the Spider Nest": a capitalised head inside the
  // sentence names one place or thing.
  if (title_capitalised(m.text(last))) return std::nullopt;
  const Tokens after = m.after();
  // A title before a name ("one of the Miss Steeles").
  if (after.size() >= 2 && after[0].kind.is_whitespace() && after[1].kind.is_word()) {
    const Chars next = token_chars(after[1], m.source);
    if (!next.empty() && is_uppercase(next[0]) && !m.text(last).empty() && is_uppercase(m.text(last)[0]))
      return std::nullopt;
  }
  // "one of the U.S.'s leading makers": a possessive ending makes the word
  // the determiner of the noun phrase that follows.
  if (!after.empty() && after[0].kind.is_punctuation_kind(PunctuationKind::Apostrophe)) return std::nullopt;
  if (!after.empty() && after[0].kind.is_word()) {
    const Chars next = token_chars(after[0], m.source);
    if (!next.empty() && (next[0] == U'\'' || next[0] == U'\u2019')) return std::nullopt;
  }
  if (!after.empty() && (after[0].kind.is_punctuation_kind(PunctuationKind::Comma) ||
                         after[0].kind.is_punctuation_kind(PunctuationKind::Hyphen)))
    return std::nullopt;
  // "one of the IBM hacker underground's own files": a noun before a
  // possessive modifies the possessor; the head comes later.
  if (after.size() >= 2 && after[0].kind.is_whitespace() && after[1].kind.is_word()) {
    const Chars next = token_chars(after[1], m.source);
    if (next.size() > 2 && (next[next.size() - 1] == U's' || next[next.size() - 1] == U'S') &&
        (next[next.size() - 2] == U'\'' || next[next.size() - 2] == U'\u2019'))
      return std::nullopt;
  }
  // "one of the score writers": a plural noun after the noun, or a word the
  // tagger reads as a noun though the word list gives it no class, is the
  // head, the noun its modifier.
  if (after.size() >= 2 && after[0].kind.is_whitespace() && after[1].kind.is_word()) {
    const DictWordMetadata* next = meta(after[1]);
    if (next &&
        ((next->noun && flag_true(next->noun->is_plural) && !has_verb_form(*next, VerbFormFlags::PROGRESSIVE)) ||
         (!next->noun && !next->verb && !next->adjective && next->pos_tag == UPOS::NOUN)))
      return std::nullopt;
  }
  // "lower than the one of the installed package": "the one" is a pronoun
  // standing for a noun named before ("that of"), not a count.
  if (const Tokens before = m.before(); before.size() >= 2 && before.back().kind.is_whitespace()) {
    static const WordList determiners{"the", "this", "that", "each", "every", "any"};
    if (determiners.has_folded(token_chars(before[before.size() - 2], m.source))) return std::nullopt;
  }
  // "one of the test and release branches": the noun is one of two
  // modifiers of a plural noun that comes after the conjunction.
  if (after.size() >= 2 && after[0].kind.is_whitespace() &&
      (word_reads(after[1], m.source, "and") || word_reads(after[1], m.source, "or"))) {
    for (size_t i = 2; i < after.size() && (after[i].kind.is_word() || after[i].kind.is_whitespace()); ++i)
      if (after[i].kind.is_word() && plural_only(meta(after[i]))) return std::nullopt;
  }
  if (head->adjective) {
    // "one of the best": a superlative ends the phrase, its noun understood.
    if (head->adjective->degree == Degree::Superlative) return std::nullopt;
    // "one of the formal definitions": a word the dictionary cannot place
    // follows, so the adjective need not be the head.
    if (after.size() >= 2 && after[0].kind.is_whitespace() && after[1].kind.is_word()) return std::nullopt;
    // "one of the initial "group" of packages": the noun stands in quotes.
    if (after.size() >= 2 && after[0].kind.is_whitespace() && after[1].kind.is_punctuation_kind(PunctuationKind::Quote))
      return std::nullopt;
  }
  const Chars w = m.text(last);
  std::vector<CharVec> candidates;
  candidates.push_back(joined({w, Chars(U"s", 1)}));
  candidates.push_back(joined({w, Chars(U"es", 2)}));
  if (!w.empty() && ascii_lower(w.back()) == U'y')
    candidates.push_back(joined({w.first(w.size() - 1), Chars(U"ies", 3)}));
  if (w.size() >= 2 && w[w.size() - 2] == U'f' && w.back() == U'e')
    candidates.push_back(joined({w.first(w.size() - 2), Chars(U"ves", 3)}));
  std::vector<Suggestion> suggestions;
  for (const CharVec& c : candidates) {
    const DictWordMetadata* d = m.state.dictionary->word_metadata(Chars(c.data(), c.size()));
    if (d && d->noun && flag_true(d->noun->is_plural)) suggestions.push_back(case_copied(Chars(c.data(), c.size()), w));
  }
  return lint_of(m[last].span, LintKind::Usage, kDefaultLintPriority,
                 "The construction `one of the ...` should use a plural noun.", std::move(suggestions));
}

ExprBox noun_phrase_word_step() {
  static const WordList excluded{"ah", "few", "first", "said", "uh"};
  return predicate_step([](const Token& t, Chars source) {
    const DictWordMetadata* m = t.kind.word_metadata();
    if (!m || m->preposition || m->pronoun) return false;
    const bool fits = m->noun ? !flag_true(m->noun->is_possessive) : m->adjective.has_value();
    return fits && !excluded.has_folded(token_chars(t, source));
  });
}

std::shared_ptr<const ExprLinter> one_of_the_singular_new(const RuleInputs& inputs) {
  SequenceExpr phrase =
      SequenceExpr()
          .then_optional(SequenceExpr().then_one_or_more_spaced(SequenceExpr().then_adverb()).then_whitespace())
          .then_one_or_more_spaced(SequenceExpr().then(noun_phrase_word_step()));
  return body_rule(
      box(SequenceExpr().then_spaced_words({"one", "of", "the"}).then_whitespace().then_seq(std::move(phrase))),
      &one_of_the_singular_body, kOneOfTheSingularDescription, with_dictionary(inputs));
}

// ThereIsAgreement

constexpr std::string_view kThereIsAgreementDescription =
    "Checks for `is there` and its variants agreeing with singular vs plural subjects";

std::string article_for(std::string_view word) {
  const CharVec chars = chars_of(word);
  const std::optional<InitialSound> sound =
      indefinite_article_for(Chars(chars.data(), chars.size()), DialectFlags::AMERICAN);
  return sound && *sound == InitialSound::Vowel ? "an" : "a";
}

bool singular_noun_data(const DictWordMetadata* d) {
  return d && d->noun && (flag_true(d->noun->is_singular) || !flag_true(d->noun->is_plural));
}

std::vector<std::string> other_number_forms(const Dictionary& dictionary, const std::string& w, bool want_plural) {
  std::vector<std::string> out;
  const size_t n = w.size();
  const auto stem = [&](size_t drop) { return w.substr(0, n - drop); };
  if (want_plural) {
    if (const std::optional<std::string_view> p = irregular_plural_of(*irregular_nouns(), w))
      out.push_back(std::string(*p));
    std::vector<std::string> regular;
    if (n > 1 && ends_folded(w, "y")) regular.push_back(stem(1) + "ies");
    if (n > 1 && ends_folded(w, "fe")) regular.push_back(stem(2) + "ves");
    if (ends_folded(w, "f")) regular.push_back(stem(1) + "ves");
    regular.push_back(w + "s");
    regular.push_back(w + "es");
    for (const std::string& c : regular) {
      const DictWordMetadata* d = dictionary.word_metadata_str(c);
      if (d && d->noun && flag_true(d->noun->is_plural)) out.push_back(c);
    }
  } else {
    if (const std::optional<std::string_view> s = irregular_singular_of(*irregular_nouns(), w))
      out.push_back(std::string(*s));
    std::vector<std::string> regular;
    if (n > 2 && ends_folded(w, "ies")) regular.push_back(stem(3) + "y");
    if (n > 2 && ends_folded(w, "ves")) {
      regular.push_back(stem(3) + "fe");
      regular.push_back(stem(3) + "f");
    }
    if (n > 2 && ends_folded(w, "es")) regular.push_back(stem(2));
    if ((ends_folded(w, "s") && !ends_folded(w, "ss")) || w == "s" || w == "S") regular.push_back(stem(1));
    for (const std::string& c : regular)
      if (singular_noun_data(dictionary.word_metadata_str(c))) out.push_back(c);
  }
  return out;
}

// A noun right after the match ("There are cat food bowls") makes the
// matched noun a modifier.
bool noun_follows(Tokens after, Chars source, std::initializer_list<std::string_view> not_nouns) {
  if (after.size() < 2 || !after[0].kind.is_whitespace()) return false;
  const DictWordMetadata* d = meta(after[1]);
  return d && d->noun && !has_verb_form(*d, VerbFormFlags::PROGRESSIVE) &&
         !chars_eq_any_str(token_chars(after[1], source), not_nouns);
}

std::optional<Lint> there_is_agreement_body(const Match& m) {
  if (m.size() < 3) return std::nullopt;
  const Chars t0 = m.text(0);
  const Tokens after = m.after();
  const Dictionary& dictionary = *m.state.dictionary;
  const bool there_first = text_starts_with_folded(t0, "there");
  const std::string noun = chars_to_utf8(m.text(m.size() - 1));
  if (there_first && (t0.back() == U's' || t0.back() == U'S')) {
    const Chars under = m.whole_text();
    std::vector<Suggestion> suggestions{case_copied("there are " + noun, under)};
    for (const std::string& c : other_number_forms(dictionary, noun, false))
      suggestions.push_back(case_copied(chars_to_utf8(t0) + " " + article_for(c) + " " + c, under));
    return lint_of(m.whole_span(), LintKind::Agreement, kDefaultLintPriority,
                   "`There's` means `there is`, which requires a singular noun.", std::move(suggestions));
  }
  if (m.size() < 5) return std::nullopt;
  const size_t verb_at = there_first ? 2 : 0;
  if (!there_first && !chars_eq_str(m.text(2), "there")) return std::nullopt;
  if (there_first) {
    if (!after.empty() && after[0].kind.is_punctuation_kind(PunctuationKind::Hyphen)) return std::nullopt;
    if (noun_follows(after, m.source, {"but", "in", "like"})) return std::nullopt;
    if (after.size() >= 2 && after[0].kind.is_whitespace() &&
        chars_eq_any_str(token_chars(after[1], m.source), {"and", "or"}))
      return std::nullopt;
  } else if (noun_follows(after, m.source, {"in", "or"})) {
    return std::nullopt;
  }
  // "There are plenty of lists": a noun of quantity before "of" takes the
  // number of the noun it counts.
  static const WordList quantities{"plenty", "lot", "lots", "number", "majority", "couple", "host", "dozen"};
  if (after.size() >= 2 && after[0].kind.is_whitespace() && chars_eq_str(token_chars(after[1], m.source), "of") &&
      quantities.has_folded(m.text(m.size() - 1)))
    return std::nullopt;
  // "there are today some hooks", "there is now a way": a noun that is an
  // adverb too, before a determiner that opens the subject, is the adverb.
  if (const DictWordMetadata* d = meta(m[m.size() - 1]);
      d && d->adverb && after.size() >= 2 && after[0].kind.is_whitespace()) {
    const DictWordMetadata* next = meta(after[1]);
    if (next && next->determiner && !next->noun) return std::nullopt;
  }
  const Chars verb = m.text(verb_at);
  const bool plural = chars_eq_str(verb, "are") || chars_eq_str(verb, "were");
  std::string flipped = chars_to_utf8(verb);
  if (verb.size() >= 2) {
    const char32_t a = ascii_lower(verb[0]), b = ascii_lower(verb[1]);
    if (a == U'a' && b == U'r')
      flipped = "is";
    else if (a == U'i' && b == U's')
      flipped = "are";
    else if (a == U'w' && b == U'a')
      flipped = "were";
    else if (a == U'w' && b == U'e')
      flipped = "was";
  }
  const std::string there_part = there_first ? "" : " there";
  const Span span = m.span_between(verb_at, m.size() - 1);
  const Chars under = m.text_between(verb_at, m.size() - 1);
  std::vector<Suggestion> suggestions{
      case_copied(flipped + there_part + (plural ? " " + article_for(noun) : "") + " " + noun, under)};
  const std::string verb_text = chars_to_utf8(verb);
  for (const std::string& c : other_number_forms(dictionary, noun, plural))
    suggestions.push_back(case_copied(verb_text + there_part + (plural ? "" : " " + article_for(c)) + " " + c, under));
  return lint_of(span, LintKind::Agreement, kDefaultLintPriority,
                 "There is disagreement in number between the verb and the noun.", std::move(suggestions));
}

// "There is three reasons", "There's many ways": a count of more than one
// before the plural noun. The verb alone is at fault; the count stays.
std::optional<Lint> there_is_count_body(const Match& m) {
  if (m.size() < 5) return std::nullopt;
  // "there was five times as much plutonium": "times" before a comparison
  // multiplies the amount after it, which takes the verb's number.
  const Tokens after = m.after();
  static const WordList comparisons{"as", "more", "less", "fewer", "that"};
  if (chars_eq_ignore_ascii_case(m.text(m.size() - 1), std::string_view("times")) && after.size() >= 2 &&
      after[0].kind.is_whitespace() && comparisons.has_folded(token_chars(after[1], m.source)))
    return std::nullopt;
  const bool contracted = m.size() == 5;
  const size_t verb_end = contracted ? 0 : 2;
  const Chars under = m.text_between(0, verb_end);
  const bool past = !contracted && ascii_lower(m.text(2)[0]) == U'w';
  std::vector<Suggestion> suggestions{case_copied(past ? "there were" : "there are", under)};
  return lint_of(m.span_between(0, verb_end), LintKind::Agreement, kDefaultLintPriority,
                 "There is disagreement in number between the verb and the noun.", std::move(suggestions));
}

ExprBox count_above_one_step() {
  static const WordList counts{"two",   "three",   "four",     "five",    "six",       "seven",
                               "eight", "nine",    "ten",      "eleven",  "twelve",    "twenty",
                               "many",  "several", "numerous", "various", "countless", "multiple"};
  return predicate_step(
      [](const Token& t, Chars source) { return t.kind.is_word() && counts.has_folded(token_chars(t, source)); });
}

// A preposition with noun data ("the ins and outs") is read as the
// preposition: "how many trees there were in the clump"; an adverb the
// tagger reads as one, likewise: "There are now a number of books".
ExprBox singular_noun_step() {
  return predicate_step([](const Token& t, Chars) {
    const DictWordMetadata* m = t.kind.word_metadata();
    return singular_noun_data(m) && !m->preposition && !(m->adverb && m->pos_tag == UPOS::ADV);
  });
}

// Every alternative holds "there" or "there's": a sentence without either
// is passed over before the pattern runs.
class ThereIsAgreement final : public Linter {
 public:
  ThereIsAgreement(std::shared_ptr<const ExprLinter> rule, std::shared_ptr<const ExprLinter> counted)
      : rule_(std::move(rule)), counted_(std::move(counted)) {}

  std::vector<Lint> lint(const Document& document) override {
    std::vector<Lint> lints;
    const Chars source = document.chars();
    for (Tokens sentence : sentences_of(document.token_slice())) {
      bool there = false;
      for (const Token& t : sentence) {
        if (!t.kind.is_word()) continue;
        const Chars w = token_chars(t, source);
        if ((w.size() == 5 || w.size() == 7) && ascii_lower(w[0]) == U't' &&
            (chars_eq_str(w, "there") || chars_eq_str(w, "there's"))) {
          there = true;
          break;
        }
      }
      if (!there) continue;
      ExprMatches matches(rule_->expr(), sentence, source);
      expr_rule_collect_lints(lints, matches, *rule_, sentence, source);
      ExprMatches counted(counted_->expr(), sentence, source);
      expr_rule_collect_lints(lints, counted, *counted_, sentence, source);
    }
    return lints;
  }
  std::string_view description() const override { return kThereIsAgreementDescription; }

 private:
  std::shared_ptr<const ExprLinter> rule_;
  std::shared_ptr<const ExprLinter> counted_;
};

std::unique_ptr<Linter> there_is_agreement_new(const RuleInputs& inputs) {
  const auto plural = std::make_shared<const SequenceExpr>(SequenceExpr().then(plural_noun_step()));
  ExprList not_excluded;
  not_excluded.push_back(adjective_or_negation_step());
  not_excluded.push_back(box(SpelledNumberExpr()));
  const auto singular = std::make_shared<const AllOfExpr>(
      expr_list(SequenceExpr().then(singular_noun_step()), SequenceExpr().then_unless_any_of(std::move(not_excluded))));
  struct Row {
    std::string_view first, second;
    bool plural;
  };
  constexpr Row rows[] = {{"there", "is", false},  {"there", "was", false}, {"is", "there", false},
                          {"was", "there", false}, {"there", "are", true},  {"there", "were", true},
                          {"are", "there", true},  {"were", "there", true}};
  ExprList alternatives;
  for (const Row& r : rows) {
    SequenceExpr s = SequenceExpr().then_word(r.first).then_whitespace().then_word(r.second).then_whitespace();
    if (r.plural)
      s = std::move(s).then_shared(SharedExpr<AllOfExpr>(singular));
    else
      s = std::move(s).then_shared(SharedExpr<SequenceExpr>(plural));
    alternatives.push_back(box(std::move(s)));
  }
  alternatives.push_back(
      box(SequenceExpr().then_word("there's").then_whitespace().then_shared(SharedExpr<SequenceExpr>(plural))));
  ExprList counted;
  counted.push_back(box(SequenceExpr()
                            .then_word("there")
                            .then_whitespace()
                            .then_word_set_of({"is", "was"})
                            .then_whitespace()
                            .then(count_above_one_step())
                            .then_whitespace()
                            .then_shared(SharedExpr<SequenceExpr>(plural))));
  counted.push_back(box(SequenceExpr()
                            .then_word("there's")
                            .then_whitespace()
                            .then(count_above_one_step())
                            .then_whitespace()
                            .then_shared(SharedExpr<SequenceExpr>(plural))));
  return std::make_unique<ThereIsAgreement>(
      body_rule(box(FirstOfExpr(std::move(alternatives))), &there_is_agreement_body, kThereIsAgreementDescription,
                with_dictionary(inputs)),
      body_rule(box(FirstOfExpr(std::move(counted))), &there_is_count_body, kThereIsAgreementDescription,
                with_dictionary(inputs)));
}

constexpr RuleExample kOneOfTheSingularExamples[] = {
    {RuleExample::Corrects, "one of the student", "one of the students"},
};
constexpr RuleExample kPronounInflectionBeExamples[] = {
    {RuleExample::Corrects, "He are happy today.", "He is happy today."},
    {RuleExample::Corrects, "They is late.", "They are late."},
};
constexpr RuleExample kPronounVerbAgreementExamples[] = {
    {RuleExample::Corrects, "I know they goes there.", "I know they go there."},
    {RuleExample::Corrects, "He have a dog.", "He has a dog."},
    {RuleExample::Corrects, "I think it don't work.", "I think it doesn't work."},
};
constexpr RuleExample kThereIsAgreementExamples[] = {
    {RuleExample::Corrects, "There is dogs.", "There are dogs."},
};

constexpr RuleRow kRows[] = {
    {"OneOfTheSingular", RuleMap::Chunk, nullptr, &one_of_the_singular_new, kOneOfTheSingularDescription,
     SettingGroup::Grammar, kOneOfTheSingularExamples},
    {"PronounInflectionBe", RuleMap::Chunk, nullptr, &pronoun_inflection_be_new, kPronounInflectionBeDescription,
     SettingGroup::Pronouns, kPronounInflectionBeExamples},
    {"PronounVerbAgreement", RuleMap::Chunk, nullptr, &pronoun_verb_new, kPronounVerbDescription,
     SettingGroup::Pronouns, kPronounVerbAgreementExamples},
    {"ThereIsAgreement", RuleMap::Plain, &there_is_agreement_new, nullptr, kThereIsAgreementDescription,
     SettingGroup::Grammar, kThereIsAgreementExamples},
};

}  // namespace

std::span<const RuleRow> agreement_rules_rows() { return kRows; }

}  // namespace parsel
