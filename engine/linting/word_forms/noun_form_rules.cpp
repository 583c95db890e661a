#include "engine/base/char_string.h"
#include "engine/linting/word_forms/noun_form_rules.h"

#include <algorithm>
#include <string>

#include "common/case_mapping.h"
#include "engine/document/document.h"
#include "engine/expr/fixed_phrase.h"
#include "engine/lexing/char_class.h"
#include "engine/expr/metadata_steps.h"
#include "engine/expr/sequence_expr.h"
#include "engine/linting/kit/indefinite_article.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/linting/kit/rule_units.h"
#include "engine/linting/kit/token_searches.h"

namespace parsel {

namespace {

bool is_mass_noun(const DictWordMetadata* m) {
  return m && m->noun && flag_true(m->noun->is_mass) && !flag_true(m->noun->is_countable);
}

// MassNouns

constexpr std::string_view kMassNounsDescription = "Detects mass nouns used as countable nouns.";

std::optional<Lint> mass_plurals_body(const Match& m) {
  if (m.size() == 0) return std::nullopt;
  std::vector<std::string> candidates;
  std::string kind;
  if (m.size() == 1) {
    kind = "word";
    const Chars w = m.text(0);
    const size_t n = w.size();
    // "MUDs", "CDs": capitals and a small "s" are an initialism's plural,
    // not a mass noun of the same letters ("mud").
    if (n >= 3 && w[n - 1] == U's' &&
        std::all_of(w.begin(), w.end() - 1, [](char32_t c) { return is_upper_letter(c); }))
      return std::nullopt;
    const auto test = [&](CharVec form) {
      const std::string text = chars_to_utf8(Chars(form.data(), form.size()));
      if (is_mass_noun(m.state.dictionary->word_metadata(Chars(form.data(), form.size()))) &&
          std::find(candidates.begin(), candidates.end(), text) == candidates.end())
        candidates.push_back(text);
    };
    if (n >= 1 && w[n - 1] == U's') {
      test(chars_of(w.first(n - 1)));
      if (n >= 2 && w[n - 2] == U'e') {
        test(chars_of(w.first(n - 2)));
        if (n >= 3 && w[n - 3] == U'i') test(joined({w.first(n - 3), Chars(U"y", 1)}));
      }
    }
  } else {
    kind = "term";
    const Chars whole = m.whole_text();
    candidates.push_back(chars_to_utf8(whole.first(whole.size() - 1)));
  }
  if (candidates.empty()) return std::nullopt;
  std::string list;
  std::vector<Suggestion> suggestions;
  for (const std::string& c : candidates) {
    if (!list.empty()) list += "`, `";
    list += c;
    suggestions.push_back(case_copied(c, m.whole_text()));
  }
  return lint_of(m.whole_span(), LintKind::Grammar, 30,
                 "The " + kind + " `" + list + "` is a mass noun and should not be pluralized.",
                 std::move(suggestions));
}

// After a mass noun ending in "-ing": does a noun follow, past adjectives,
// adverbs and participles ("a clothing store", "a boring old story")?
bool modifies_following_noun(Tokens after, Chars source) {
  static const WordList small_words{"about", "after", "as", "at", "before",  "by", "for",   "from",
                                    "in",    "into",  "of", "on", "through", "to", "under", "with"};
  size_t i = 0;
  while (true) {
    if (after.size() - i < 2 || !after[i].kind.is_whitespace()) return false;
    const Token& word = after[i + 1];
    if (!word.kind.is_word()) return false;
    const DictWordMetadata* m = word.kind.word_metadata();
    if (m && (m->preposition || m->determiner || m->conjunction)) return false;
    if (small_words.has_folded(token_chars(word, source))) return false;
    if (!m || m->noun) return true;
    const bool passes = m->adjective || m->adverb || has_verb_form(*m, VerbFormFlags::PROGRESSIVE) ||
                        has_verb_form(*m, VerbFormFlags::PAST_PARTICIPLE);
    if (!passes) return false;
    i += 2;
  }
}

struct CountableRow {
  std::string_view noun;
  std::vector<std::string_view> after_a, after_an, singular, plural;
};

const std::vector<CountableRow>& countable_rows() {
  static const std::vector<CountableRow> rows = {
      {"advice",
       {"tip", "suggestion", "recommendation"},
       {"tip", "suggestion", "recommendation"},
       {"tip", "suggestion", "recommendation"},
       {"tips", "suggestions", "recommendations"}},
      {"clothing", {"garment"}, {"garment"}, {"garment"}, {"garments"}},
      {"luggage", {"suitcase", "bag"}, {"suitcase", "bag"}, {"suitcase", "bag"}, {"suitcases", "bags"}},
      {"punctuation", {"punctuation mark"}, {"punctuation mark"}, {"punctuation mark"}, {"punctuation marks"}},
      {"software",
       {"program", "software package", "software tool"},
       {"app", "application", "program", "software package", "software tool"},
       {"app", "application", "program", "software package", "software tool"},
       {"apps", "applications", "programs", "software packages", "software tools"}},
  };
  return rows;
}

std::string article_for(std::string_view word) {
  const CharVec chars = chars_of(word);
  const std::optional<InitialSound> s =
      indefinite_article_for(Chars(chars.data(), chars.size()), DialectFlags::AMERICAN);
  return s && *s == InitialSound::Vowel ? "an" : "a";
}

// The suggestions for quantifier q and mass noun n (both lower case).
std::vector<std::string> mass_noun_suggestions(const std::string& q, const std::string& n) {
  std::vector<std::string> out;
  const bool article = q == "a" || q == "an";
  for (const CountableRow& row : countable_rows()) {
    if (row.noun != n) continue;
    const std::vector<std::string_view>* list = nullptr;
    if (q == "a")
      list = &row.after_a;
    else if (q == "an")
      list = &row.after_an;
    else if (q == "one" || q == "each" || q == "every" || q == "another")
      list = &row.singular;
    else if (q == "both" || q == "many" || q == "several" || q == "multiple")
      list = &row.plural;
    if (!list) continue;
    // "an advice" becomes "a tip": the article is chosen again for the new noun.
    for (std::string_view c : *list) out.push_back((article ? article_for(c) : q) + " " + std::string(c));
  }
  const auto replace = [&](std::string_view text) { out.push_back(std::string(text) + " " + n); };
  const auto count_with = [&](std::string_view text) { out.push_back(q + " " + std::string(text) + " " + n); };
  if (n == "punctuation" || n == "traffic") {
    if (article) {
      out.push_back(n);
      replace("some");
    } else if (q == "many") {
      replace("much");
      replace("a lot of");
    } else if (q == "few") {
      replace("little");
    } else if (q == "fewer") {
      replace("less");
    }
    return out;
  }
  if (article) {
    out.push_back(n);
    replace("some");
    replace("a piece of");
  } else if (q == "one" || q == "each" || q == "every" || q == "another") {
    count_with("piece of");
  } else if (q == "both" || q == "several" || q == "multiple") {
    count_with("pieces of");
  } else if (q == "many") {
    replace("much");
    replace("a lot of");
    count_with("pieces of");
  } else if (q == "few") {
    replace("little");
    count_with("pieces of");
  } else if (q == "fewer") {
    replace("less");
    count_with("pieces of");
  }
  return out;
}

std::optional<Lint> mass_noun_after_quantifier_body(const Match& m) {
  if (m.size() != 3) return std::nullopt;
  Tokens after = m.after();
  const Chars source = m.source;
  if (!after.empty() && after[0].kind.is_punctuation_kind(PunctuationKind::Hyphen)) return std::nullopt;
  // "many patience (or solitaire) games": the noun the mass noun modifies
  // may come after an aside.
  if (after.size() >= 2 && after[0].kind.is_whitespace())
    if (const std::optional<size_t> past = past_round_aside(after, 1)) after = after.subspan(*past - 1);
  if (after.size() >= 2 && after[0].kind.is_whitespace() && after[1].kind.is_word()) {
    const DictWordMetadata* d = after[1].kind.word_metadata();
    if (!d || d->noun || chars_eq_str(token_chars(after[1], source), "and")) return std::nullopt;
    // "a mail merge", "a software install": a verb's bare form after the
    // mass noun is a noun made from the verb, the compound's head, which the
    // article counts.
    if (d->verb && has_verb_form(*d, VerbFormFlags::LEMMA) && !d->preposition && !d->determiner && !d->pronoun &&
        d->pos_tag != UPOS::AUX)
      return std::nullopt;
    // "a music CD", "a software API": an initialism in capitals names a
    // thing, whatever word its letters spell in small ones ("cd").
    const Chars next = token_chars(after[1], source);
    if (next.size() >= 2 && std::all_of(next.begin(), next.end(), [](char32_t c) { return is_upper_letter(c); }))
      return std::nullopt;
    // "a software add-on", "a furniture make-over": a word hyphened to the
    // next makes a compound noun that the mass noun modifies.
    if (after.size() >= 4 && after[2].kind.is_punctuation_kind(PunctuationKind::Hyphen) && after[3].kind.is_word() &&
        after[2].span.start == after[1].span.end && after[3].span.start == after[2].span.end)
      return std::nullopt;
  }
  // "doing them both harm", "gave us each advice": after an object pronoun
  // "both" and "each" float, quantifying the pronoun, not the noun.
  const Tokens before = m.before();
  if (chars_eq_any_str(m.text(0), {"both", "each"}) && before.size() >= 2 && before.back().kind.is_whitespace()) {
    const DictWordMetadata* p = before[before.size() - 2].kind.word_metadata();
    if (p && p->pronoun && flag_true(p->pronoun->is_object)) return std::nullopt;
  }
  const Chars noun = m.text(2);
  if (text_ends_with_folded(noun, "ing")) {
    if (modifies_following_noun(after, source)) return std::nullopt;
    size_t i = 0;
    while (i + 1 < after.size() && after[i].kind.is_punctuation_kind(PunctuationKind::ForwardSlash) &&
           after[i + 1].kind.is_word() && text_ends_with_folded(token_chars(after[i + 1], source), "ing"))
      i += 2;
    if (i > 0 && modifies_following_noun(after.subspan(i), source)) return std::nullopt;
  }
  if (chars_eq_str(noun, "software") && after.size() >= 2 && after[0].kind.is_whitespace() &&
      chars_eq_str(token_chars(after[1], source), "rendered"))
    return std::nullopt;
  const std::string q = to_full_lowercase(chars_to_utf8(m.text(0)));
  const std::string n = to_full_lowercase(chars_to_utf8(noun));
  std::vector<Suggestion> suggestions;
  for (const std::string& s : mass_noun_suggestions(q, n)) suggestions.push_back(case_copied(s, m.whole_text()));
  return lint_of(m.whole_span(), LintKind::Agreement, kFirstLintPriority, "`" + n + "` is a mass noun.",
                 std::move(suggestions));
}

class MassNouns final : public Linter {
 public:
  explicit MassNouns(const BodyRuleState& state) {
    ExprList phrases;
    for (std::string_view p : {"real estates", "source codes", "wear and tears"})
      phrases.push_back(box(fixed_phrase_from_str(p)));
    ExprList plural_alternatives;
    plural_alternatives.push_back(
        box(AllOfExpr(expr_list(SequenceExpr().then_unknown_word(), SequenceExpr().then(ends_with_s_step())))));
    plural_alternatives.push_back(box(FirstOfExpr(std::move(phrases))));
    plurals_ =
        body_rule(box(FirstOfExpr(std::move(plural_alternatives))), &mass_plurals_body, kMassNounsDescription, state);
    std::vector<WordSet> quantifiers;
    quantifiers.push_back(WordSet{"a", "an"});
    quantifiers.push_back(
        WordSet{"another", "both", "each", "every", "few", "fewer", "many", "multiple", "one", "several"});
    quantified_ = body_rule(box(SequenceExpr()
                                    .then_first_of_word_sets(std::move(quantifiers))
                                    .then_whitespace()
                                    .then(mass_only_noun_step())),
                            &mass_noun_after_quantifier_body, kMassNounsDescription, state);
  }

  std::vector<Lint> lint(const Document& document) override {
    std::vector<Lint> lints = chunk_unit_lints(*plurals_, document);
    std::vector<Lint> quantified = chunk_unit_lints(*quantified_, document);
    lints.insert(lints.end(), std::make_move_iterator(quantified.begin()), std::make_move_iterator(quantified.end()));
    remove_overlapping_lints(lints);
    return lints;
  }
  std::string_view description() const override { return kMassNounsDescription; }
  // Both patterns run over chunks.
  bool paragraph_local() const override { return true; }

 private:
  std::shared_ptr<const ExprLinter> plurals_;
  std::shared_ptr<const ExprLinter> quantified_;
};

std::unique_ptr<Linter> mass_nouns_new(const RuleInputs& inputs) {
  return std::make_unique<MassNouns>(with_dictionary(inputs));
}

// PossessiveNoun

constexpr std::string_view kPossessiveNounDescription = "Use an apostrophe and `s` to form a noun\u2019s possessive.";

std::optional<Lint> possessive_noun_body(const Match& m) {
  if (m.size() < 3) return std::nullopt;
  const DictWordMetadata* last = meta(m[m.size() - 1]);
  if (last && last->pos_tag && *last->pos_tag == UPOS::ADV) return std::nullopt;
  std::string stem = chars_to_utf8(m.text(2));
  if (!stem.empty() && stem.back() == 's') stem.pop_back();
  const std::string form = stem + "'s";
  if (!m.state.dictionary->contains_word_str(form)) return std::nullopt;
  return lint_of(m[2].span, LintKind::Miscellaneous, 10, std::string(kPossessiveNounDescription),
                 {Suggestion::replace_with_str(form)});
}

std::unique_ptr<Linter> possessive_noun_new(const RuleInputs& inputs) {
  ExprList members;
  members.push_back(box(SequenceExpr()
                            .then_upos_set(UposSet({UPOS::DET, UPOS::PROPN}))
                            .then_whitespace()
                            .then(plural_nominal_step())
                            .then_whitespace()
                            .then_upos_set(UposSet({UPOS::NOUN, UPOS::PROPN}))
                            .then_optional(SequenceExpr().then_any_token().then_any_token())));
  members.push_back(
      box(SequenceExpr().then_any_token().then_any_token().then_any_token().then_any_token().then_noun()));
  members.push_back(box(SequenceExpr()
                            .then(not_demonstrative_step())
                            .then_any_token()
                            .then_any_but_words(WordList{"flags", "checks", "catches", "you"})
                            .then_any_token()
                            .then_any_but_words(WordList{"form", "go"})));
  return body_unit_rule(box(AllOfExpr(std::move(members))), &possessive_noun_body, kPossessiveNounDescription,
                        RuleUnit::Chunk, with_dictionary(inputs));
}

// DisjointPrefixes

constexpr std::string_view kDisjointPrefixesDescription =
    "Looks for words with their prefixes written with a space or hyphen between instead of joined.";

std::optional<Lint> disjoint_prefixes_body(const Match& m) {
  if (!m.context || m.size() < 3) return std::nullopt;
  const Tokens before = m.before();
  if (!before.empty() && (before.back().kind.is_punctuation_kind(PunctuationKind::Hyphen) ||
                          before.back().kind.is_punctuation_kind(PunctuationKind::Apostrophe)))
    return std::nullopt;
  const Dictionary& dictionary = *m.state.dictionary;
  // A prefix joined by a hyphen is a spelling of its own ("re-run",
  // "co-operate", "pre-installed"), which the word list, holding no
  // hyphenated words, cannot tell from a wrong one; only a prefix left apart
  // by a space is a slip ("re enter").
  if (m[1].kind.is_punctuation_kind(PunctuationKind::Hyphen)) return std::nullopt;
  const Chars p = m.text(0), w = m.text(2);
  // "if RE occurs", "RE addressing": a prefix's letters in capitals before a
  // word in small letters are an acronym (a regular expression), no prefix.
  const auto capitals = [](Chars t) {
    return std::none_of(t.begin(), t.end(), [](char32_t c) { return is_alphabetic(c) && !is_upper_letter(c); });
  };
  if (p.size() >= 2 && capitals(p) && !capitals(w)) return std::nullopt;
  // "de Fray Bernardino", "de Gaulle": a prefix's letters in small letters
  // before a capitalised word are a name's particle; no word joins them.
  if (!p.empty() && !w.empty() && !is_upper_letter(p[0]) && is_upper_letter(w[0])) return std::nullopt;
  // "the winner of the Super Bowl": two capitalised words after a word of
  // the sentence are a name, whose parts stay apart.
  if (title_capitalised(p) && title_capitalised(w) && before.size() >= 2 && before.back().kind.is_whitespace() &&
      before[before.size() - 2].kind.is_word())
    return std::nullopt;
  // "De Witt was a statesman": a capitalised prefix's letters before a
  // capitalised name open the name, wherever the sentence starts.
  if (const DictWordMetadata* d = meta(m[2]);
      title_capitalised(p) && title_capitalised(w) && d && d->noun && flag_true(d->noun->is_proper))
    return std::nullopt;
  // "preferred over using", "mastery over clouds": a preposition before its
  // object, a gerund, or a plural after a noun the phrase belongs to; not
  // a prefix ("went up stairs" is "upstairs").
  const bool preposition = chars_eq_any_str(p, {"over", "under", "out", "up"});
  if (preposition) {
    const DictWordMetadata* d = meta(m[2]);
    const bool gerund = d && d->verb && d->verb->verb_form &&
                        (flag_bits(*d->verb->verb_form) & flag_bits(VerbFormFlags::PROGRESSIVE)) != 0;
    const bool plural = d && d->noun && flag_true(d->noun->is_plural) && !flag_true(d->noun->is_singular);
    const DictWordMetadata* head =
        before.size() >= 2 && before.back().kind.is_whitespace() ? meta(before[before.size() - 2]) : nullptr;
    const bool after_noun = head && head->pos_tag && (*head->pos_tag == UPOS::NOUN || *head->pos_tag == UPOS::PROPN);
    if (gerund || (plural && after_noun)) return std::nullopt;
    // "When it hatches, out comes a creature", "Up went the flag": opening
    // its clause, the adverb goes before the verb its subject follows.
    size_t k = before.size();
    while (k > 0 && before[k - 1].kind.is_whitespace()) --k;
    const bool opens_clause = k == 0 || before[k - 1].kind.is_punctuation();
    const bool finite = d && d->pos_tag == UPOS::VERB && d->verb && d->verb->verb_form &&
                        (flag_bits(*d->verb->verb_form) &
                         flag_bits(VerbFormFlags::THIRD_PERSON_SINGULAR | VerbFormFlags::PRETERITE)) != 0;
    if (opens_clause && finite) return std::nullopt;
    // "under cover of darkness", "fought over control of the city": a bare
    // noun with its own "of" after "over" or "under" is the preposition's
    // object; inside a noun phrase ("an over view of it") the prefix's.
    const Tokens rest = m.after();
    const DictWordMetadata* previous =
        before.size() >= 2 && before.back().kind.is_whitespace() ? meta(before[before.size() - 2]) : nullptr;
    const bool in_noun_phrase = previous && (previous->determiner || previous->adjective);
    if (chars_eq_any_str(p, {"over", "under"}) && d && d->noun && !in_noun_phrase && rest.size() >= 2 &&
        rest[0].kind.is_whitespace() && word_reads(rest[1], m.source, "of"))
      return std::nullopt;
    // "get out right away", "up right now": an adverb before another adverb
    // or a preposition stresses that one ("right away"), and the particle
    // before it stays the verb's.
    const Tokens after = m.after();
    if (d && d->pos_tag == UPOS::ADV && after.size() >= 2 && after[0].kind.is_whitespace()) {
      const DictWordMetadata* next = meta(after[1]);
      if (next && next->pos_tag && (*next->pos_tag == UPOS::ADV || *next->pos_tag == UPOS::ADP)) return std::nullopt;
    }
  }
  // "laid out side by side", "worked out step by step": the noun opens an
  // idiom of the noun, "by" and the noun again, which the prefix's spelling
  // before it does not join.
  {
    const std::u32string_view by = U" by ";
    const size_t e = m[2].span.end;
    const Chars src = m.source;
    if (e + by.size() + w.size() <= src.size() && std::equal(by.begin(), by.end(), src.begin() + e) &&
        chars_eq_ignore_ascii_case(src.subspan(e + by.size(), w.size()), w) &&
        (e + by.size() + w.size() == src.size() || !is_alphabetic(src[e + by.size() + w.size()])))
      return std::nullopt;
  }
  const CharVec as_written = joined({p, Chars(U" ", 1), w});
  if (dictionary.contains_word(Chars(as_written.data(), as_written.size()))) return std::nullopt;
  // "mind over matter": after a preposition's spelling, a joined word the
  // language rarely uses ("overmatter") is less likely than the phrase.
  const auto fits = [&](const CharVec& word) {
    const Chars c(word.data(), word.size());
    if (!preposition) return dictionary.contains_word(c);
    const DictWordMetadata* d = dictionary.word_metadata(c);
    return d && d->common;
  };
  // "after the post date", "preferred over prices", "under state and local
  // taxes": where the joined word is only a verb ("postdate", "overprice",
  // "understate"), a determiner's noun phrase, or a preposition before a
  // noun, is the two words apart.
  {
    const CharVec j = joined({p, w});
    const DictWordMetadata* joined_word = dictionary.word_metadata(Chars(j.data(), j.size()));
    if (joined_word && joined_word->verb && !joined_word->noun && !joined_word->adjective) {
      const DictWordMetadata* previous =
          before.size() >= 2 && before.back().kind.is_whitespace() ? meta(before[before.size() - 2]) : nullptr;
      const bool after_determiner =
          previous && (previous->determiner || (previous->pronoun && flag_true(previous->pronoun->is_possessive)));
      const DictWordMetadata* second = meta(m[2]);
      const bool object_noun = preposition && second && second->pos_tag == UPOS::NOUN;
      // "- Post Date - the date of the posting": a field's label in capitals.
      const bool label = title_capitalised(p) && title_capitalised(w);
      if (after_determiner || object_noun || label) return std::nullopt;
    }
  }
  std::vector<Suggestion> suggestions;
  const CharVec h = joined({p, Chars(U"-", 1), w});
  if (fits(h)) suggestions.push_back(Suggestion::replace_with(joined_as_one_word(p, Chars(U"-", 1), w, dictionary)));
  const CharVec j = joined({p, w});
  if (fits(j)) suggestions.push_back(Suggestion::replace_with(joined_as_one_word(p, Chars(), w, dictionary)));
  if (suggestions.empty()) return std::nullopt;
  return lint_of(m.span_between(0, 2), LintKind::Spelling, kDefaultLintPriority,
                 "This looks like a prefix that can be joined with the rest of the word.", std::move(suggestions));
}

std::shared_ptr<const ExprLinter> disjoint_prefixes_new(const RuleInputs& inputs) {
  ExprList separator;
  separator.push_back(whitespace_step());
  separator.push_back(hyphen_step());
  SequenceExpr candidate =
      SequenceExpr()
          .then_word_set_of({"anti",  "auto",  "bi",    "counter", "de",  "dis",   "extra", "fore", "hyper", "il",
                             "im",    "inter", "ir",    "macro",   "mal", "micro", "mid",   "mini", "mis",   "mono",
                             "multi", "non",   "omni",  "post",    "pre", "pro",   "re",    "semi", "sub",   "super",
                             "trans", "tri",   "ultra", "un",      "uni", "co",    "out",   "over", "under", "up"})
          .then_first_of(std::move(separator))
          .then(noun_or_verb_step())
          .then_optional_hyphen();
  ExprList exceptions =
      expr_list(SequenceExpr().then_any_token().then_any_token().then_any_token().then_hyphen(),
                SequenceExpr().then_word("co").then_any_token().then_word_set_of({"op", "ops"}),
                SequenceExpr().then_word("out").then_whitespace().then_word_set_of(
                    {"boxes", "facing", "live", "numbers", "playing"}),
                SequenceExpr().then_word("over").then_whitespace().then_word_set_of(
                    {"all", "joy", "long", "night", "reading", "steps", "time"}),
                // "over head and ears in love": the idiom, not "overhead".
                seq_of_spaced_words({"over", "head", "and", "ears"}),
                SequenceExpr().then_word("under").then_whitespace().then_word_set_of({"development", "mine"}),
                SequenceExpr().then_word("up").then_whitespace().then_word_set_of(
                    {"loading", "right", "state", "time", "trend"}));
  ExprList members;
  members.push_back(box(std::move(candidate)));
  members.push_back(box(SequenceExpr().then_unless_seq(SequenceExpr().then_first_of(std::move(exceptions)))));
  return body_rule(box(AllOfExpr(std::move(members))), &disjoint_prefixes_body, kDisjointPrefixesDescription,
                   with_dictionary(inputs));
}

constexpr RuleExample kDisjointPrefixesExamples[] = {
    {RuleExample::Corrects, "We will re enter the room.", "We will reenter the room."},
};
constexpr RuleExample kMassNounsExamples[] = {
    {RuleExample::Corrects, "real estates", "real estate"},
};
constexpr RuleExample kPossessiveNounExamples[] = {
    {RuleExample::Corrects, "the students book", "the student's book"},
};

constexpr RuleRow kRows[] = {
    {"DisjointPrefixes", RuleMap::Chunk, nullptr, &disjoint_prefixes_new, kDisjointPrefixesDescription,
     SettingGroup::Misc, kDisjointPrefixesExamples},
    {"MassNouns", RuleMap::Plain, &mass_nouns_new, nullptr, kMassNounsDescription, SettingGroup::Grammar,
     kMassNounsExamples},
    {"PossessiveNoun", RuleMap::Plain, &possessive_noun_new, nullptr, kPossessiveNounDescription,
     SettingGroup::Pronouns, kPossessiveNounExamples, RuleState::Off},
};

}  // namespace

std::span<const RuleRow> noun_form_rules_rows() { return kRows; }

}  // namespace parsel
