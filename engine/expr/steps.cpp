/*
 * Makes the pattern steps that test tokens by kind, dictionary data and text. One-token tests are
 * lambdas given to `predicate_step`, often by way of `meta_step`, `meta_text_step` or
 * `except_step`, which first refuse a token without dictionary data. Steps that span several
 * tokens or look ahead are small Expr classes with their own `run`. Negative tests differ in how
 * they treat a token without data: some accept it, some refuse it, so check this before swapping
 * one for another. The word lists inside factories are function-local statics, built on the first
 * call and only read afterwards.
 */
#include "engine/expr/steps.h"

#include <algorithm>

#include "common/case_mapping.h"
#include "engine/expr/word_matchers.h"
#include "engine/lexing/char_class.h"
#include "engine/spell/dictionary.h"

namespace parsel {

// Converts the words once, when the list is built, so that matching compares characters without
// converting again.
WordList::WordList(std::initializer_list<std::string_view> words) {
  for (std::string_view w : words) words_.emplace_back(w);
}

WordList::WordList(const std::vector<std::string>& words) {
  for (const std::string& w : words) words_.emplace_back(std::string_view(w));
}

// A linear scan, meant for short lists. An empty list is never a hit, so an exclusion list with no
// words excludes nothing.
bool WordList::has_folded(Chars text) const {
  for (const CharString& w : words_)
    if (folded_text_is(text, w.view())) return true;
  return false;
}

namespace {

// False for an empty list, which decides the edge cases of its callers: token_matching_any_step
// then matches nothing, and word_matching_none_step matches every verb.
bool any_fn(const std::vector<TokenFn>& fns, const Token& t) {
  for (TokenFn f : fns)
    if (f(t)) return true;
  return false;
}

// Takes the whole run of whitespace tokens, not just one. With tokens [word, space, newline,
// word], where both middle tokens are whitespace, cursor 1 gives the span {1, 3}.
class WhitespaceStep final : public Expr {
 public:
  MatchSpan run(size_t cursor, Tokens tokens, Chars) const override {
    size_t end = cursor;
    while (end < tokens.size() && tokens[end].kind.is_whitespace()) ++end;
    // Without this check an absent space would match as an empty span. It also covers a cursor at
    // the end of the tokens.
    if (end == cursor) return std::nullopt;
    return TokenSpan{cursor, end};
  }
  // Reported apart from OneToken because the span can be longer than one token.
  StepWidth width() const override { return StepWidth::WhiteSpace; }
};

// What may stand before the head of a noun phrase. Shared by the two walks below, which have to
// agree on it to stay opposites.
bool is_modifier(const DictWordMetadata& m) {
  return m.adjective.has_value() || m.determiner.has_value() || has_verb_form(m, VerbFormFlags::PROGRESSIVE);
}

// Matches a noun or pronoun with any modifiers before it. For "the big dog" the walk goes from
// token 0 to 2 to 4, skipping the spaces, and returns {0, 5}. Exactly one whitespace token may
// separate the words.
class ModifiedNominalStep final : public Expr {
 public:
  MatchSpan run(size_t cursor, Tokens tokens, Chars) const override {
    size_t i = cursor;
    while (true) {
      if (i >= tokens.size()) return std::nullopt;
      const DictWordMetadata* m = meta_of(tokens[i]);
      if (!m) return std::nullopt;
      // Tested before the noun check, so a word that is both modifier and noun counts as a
      // modifier when whitespace follows. The walk never goes back: if no nominal comes after it,
      // there is no match.
      if (is_modifier(*m) && i + 1 < tokens.size() && tokens[i + 1].kind.is_whitespace()) {
        i += 2;
        continue;
      }
      // Also reached by a modifier with no whitespace after it, which can still be the head if it
      // has noun or pronoun data.
      if (m->noun || m->pronoun) return TokenSpan{cursor, i + 1};
      return std::nullopt;
    }
  }
};

// Scans forward from the cursor: only whitespace may follow the cursor's
// token, and some token at or before the cursor must be more than whitespace.
class EndAnchorStep final : public Expr {
 public:
  // Returns an empty span, so the step checks a position without consuming a token. With [word,
  // space], cursor 0 gives {0, 0} and cursor 2, past the end, gives {2, 2}.
  MatchSpan run(size_t cursor, Tokens tokens, Chars) const override {
    for (size_t i = cursor + 1; i < tokens.size(); ++i)
      if (!tokens[i].kind.is_whitespace()) return std::nullopt;
    // The clamp matters when the cursor is already at the end: cursor + 1 would then start the
    // backward scan outside the tokens.
    size_t i = std::min(cursor + 1, tokens.size());
    while (i > 0) {
      --i;
      if (!tokens[i].kind.is_whitespace()) return TokenSpan{cursor, cursor};
    }
    return std::nullopt;
  }
};

// The opposite of ModifiedNominalStep for a cursor inside the tokens: it matches exactly where
// that step fails. It walks ahead the same way but consumes only the token at the cursor, however
// far it looked. A change to one loop needs the same change in the other.
class NoNominalHeadStep final : public Expr {
 public:
  MatchSpan run(size_t cursor, Tokens tokens, Chars) const override {
    if (cursor >= tokens.size()) return std::nullopt;
    const TokenSpan one{cursor, cursor + 1};
    size_t i = cursor;
    while (true) {
      // Running out of tokens after a modifier and its space means no head was found, which is a
      // match here.
      if (i >= tokens.size()) return one;
      const DictWordMetadata* m = meta_of(tokens[i]);
      if (!m) return one;
      if (is_modifier(*m) && i + 1 < tokens.size() && tokens[i + 1].kind.is_whitespace()) {
        i += 2;
        continue;
      }
      if (m->noun || m->pronoun) return std::nullopt;
      return one;
    }
  }
};

// Wraps a test on dictionary data. A token without data fails before `test` runs, so the tests may
// use their argument freely; it also means a negated condition inside `test` doesn't accept
// unknown words.
template <class F>
ExprBox meta_step(F test) {
  return predicate_step([test](const Token& t, Chars) {
    const DictWordMetadata* m = meta_of(t);
    return m && test(*m);
  });
}

// As meta_step, for tests that need the token's text besides its data.
template <class F>
ExprBox meta_text_step(F test) {
  return predicate_step([test](const Token& t, Chars source) {
    const DictWordMetadata* m = meta_of(t);
    return m && test(*m, token_chars(t, source));
  });
}

}  // namespace

ExprBox whitespace_step() { return std::make_unique<WhitespaceStep>(); }
ExprBox modified_nominal_step() { return std::make_unique<ModifiedNominalStep>(); }
ExprBox end_anchor_step() { return std::make_unique<EndAnchorStep>(); }
ExprBox no_nominal_head_step() { return std::make_unique<NoNominalHeadStep>(); }

ExprBox progressive_verb_step() {
  return meta_step([](const DictWordMetadata& m) { return has_verb_form(m, VerbFormFlags::PROGRESSIVE); });
}

ExprBox punctuation_kind_step(PunctuationKind kind) {
  return predicate_step([kind](const Token& t, Chars) { return t.kind.is_punctuation_kind(kind); });
}
ExprBox hyphen_step() { return punctuation_kind_step(PunctuationKind::Hyphen); }
ExprBox comma_step() { return punctuation_kind_step(PunctuationKind::Comma); }
ExprBox any_punctuation_step() {
  return predicate_step([](const Token& t, Chars) { return t.kind.is_punctuation(); });
}

// Goes by the part-of-speech tag, not by noun data: a word the dictionary lists as a noun but
// which is tagged VERB is refused, while a word with data and no tag is accepted.
ExprBox punct_or_noun_step() {
  return predicate_step([](const Token& t, Chars) {
    if (t.kind.is_punctuation() || is_bare_word(t)) return true;
    const DictWordMetadata* m = meta_of(t);
    return m && (!m->pos_tag || *m->pos_tag == UPOS::NOUN);
  });
}

ExprBox noun_step() {
  return meta_step([](const DictWordMetadata& m) { return m.noun.has_value(); });
}

// A noun with neither number flag set counts as singular. One with both set passes through the
// first half of the test; only plural without singular fails.
ExprBox noun_flagged_step() {
  return meta_step([](const DictWordMetadata& m) {
    return m.noun && (flag_true(m.noun->is_singular) || !flag_true(m.noun->is_plural));
  });
}

ExprBox pronoun_flagged_step() {
  return meta_step([](const DictWordMetadata& m) { return m.pronoun && flag_true(m.pronoun->is_subject); });
}

ExprBox adverb_step() {
  return meta_step([](const DictWordMetadata& m) { return m.adverb.has_value(); });
}

// A missing degree counts as positive, so only adjectives marked with another degree are refused.
ExprBox positive_adjective_step() {
  return meta_step([](const DictWordMetadata& m) {
    return m.adjective && (!m.adjective->degree || *m.adjective->degree == Degree::Positive);
  });
}

// The text check comes after the data check and stands alone, so "more" and "less" match even if
// the dictionary gives them no comparative degree.
ExprBox comparative_step() {
  static const WordList more_less{"more", "less"};
  return predicate_step([](const Token& t, Chars source) {
    const DictWordMetadata* m = meta_of(t);
    if (m && has_degree(*m, Degree::Comparative)) return true;
    return more_less.has_folded(token_chars(t, source));
  });
}

ExprBox verb_lemma_step() {
  return meta_step([](const DictWordMetadata& m) { return verb_form_is_lemma_like(m); });
}

ExprBox verb_third_person_singular_step() {
  return meta_step([](const DictWordMetadata& m) { return has_verb_form(m, VerbFormFlags::THIRD_PERSON_SINGULAR); });
}

ExprBox unknown_word_step() {
  return predicate_step([](const Token& t, Chars) { return is_bare_word(t); });
}

ExprBox token_fn_step(TokenSourceFn fn) {
  return predicate_step([fn](const Token& t, Chars source) { return fn(t, source); });
}

ExprBox token_matching_any_step(std::vector<TokenFn> fns) {
  return predicate_step([fns = std::move(fns)](const Token& t, Chars) { return any_fn(fns, t); });
}

// The is_verb test comes first, so a noun that fails all of `fns` still does not match.
ExprBox word_matching_none_step(std::vector<TokenFn> fns) {
  return predicate_step([fns = std::move(fns)](const Token& t, Chars) { return is_verb(t) && !any_fn(fns, t); });
}

// Here is_noun rejects a word with any noun reading, even if one of `fns` accepts it for another
// class.
ExprBox matching_non_noun_step(std::vector<TokenFn> fns) {
  return predicate_step([fns = std::move(fns)](const Token& t, Chars) { return any_fn(fns, t) && !is_noun(t); });
}

// Only the mass flag rejects. A count noun accepted by `fns` passes, and so does a token without
// dictionary data.
ExprBox matching_not_noun_flag_step(std::vector<TokenFn> fns) {
  return predicate_step([fns = std::move(fns)](const Token& t, Chars) {
    if (!any_fn(fns, t)) return false;
    const DictWordMetadata* m = meta_of(t);
    return !(m && m->noun && flag_true(m->noun->is_mass));
  });
}

// The text is compared whatever the token's kind, so a listed word matches even without dictionary
// data.
ExprBox matching_or_word_step(std::vector<TokenFn> fns, WordList words) {
  return predicate_step([fns = std::move(fns), words = std::move(words)](const Token& t, Chars source) {
    return any_fn(fns, t) || words.has_folded(token_chars(t, source));
  });
}

ExprBox adjective_except_matching_step(std::vector<TokenFn> fns, WordList words) {
  return predicate_step([fns = std::move(fns), words = std::move(words)](const Token& t, Chars source) {
    return is_adjective(t) && !any_fn(fns, t) && !words.has_folded(token_chars(t, source));
  });
}

namespace {
// Shared form of the "class test minus a word list" steps. Data and class are checked first, so
// the list can only take matches away, and a token without data never matches.
template <class F>
ExprBox except_step(WordList words, F test) {
  return predicate_step([words = std::move(words), test](const Token& t, Chars source) {
    const DictWordMetadata* m = meta_of(t);
    return m && test(*m) && !words.has_folded(token_chars(t, source));
  });
}
}  // namespace

ExprBox nominal_except_step(WordList words) {
  return except_step(std::move(words), [](const DictWordMetadata& m) { return m.noun || m.pronoun; });
}
// The count of word classes must be exactly 1, so a noun that can also be a verb is refused. This
// keeps out ambiguous words that nominal_except_step would take.
ExprBox single_class_nominal_except_step(WordList words) {
  return except_step(std::move(words),
                     [](const DictWordMetadata& m) { return (m.noun || m.pronoun) && word_class_count(m) == 1; });
}
ExprBox preposition_except_step(WordList words) {
  return except_step(std::move(words), [](const DictWordMetadata& m) { return m.preposition; });
}
// Looks for the object flag, while pronoun_flagged_step looks for the subject flag. A pronoun
// marked as both satisfies either.
ExprBox pronoun_except_step(WordList words) {
  return except_step(std::move(words),
                     [](const DictWordMetadata& m) { return m.pronoun && flag_true(m.pronoun->is_object); });
}
ExprBox comparative_except_step(WordList words) {
  return except_step(std::move(words), [](const DictWordMetadata& m) { return has_degree(m, Degree::Comparative); });
}
ExprBox adjective_except_step(WordList words) {
  return except_step(std::move(words), [](const DictWordMetadata& m) { return m.adjective && !m.verb; });
}
ExprBox adverb_except_step(WordList words) {
  return except_step(std::move(words), [](const DictWordMetadata& m) { return m.adverb.has_value(); });
}
ExprBox adverb_not_determiner_except_step(WordList words) {
  return except_step(std::move(words), [](const DictWordMetadata& m) { return m.adverb && !m.determiner; });
}

ExprBox punctuation_except_step(WordList texts) {
  return predicate_step([texts = std::move(texts)](const Token& t, Chars source) {
    return t.kind.is_punctuation() && !texts.has_folded(token_chars(t, source));
  });
}

// The wanted text is converted when the step is built, not at each match. Needs a word token but
// no dictionary data, so unknown words can match too.
ExprBox word_text_step(std::string_view text) {
  return predicate_step([word = CharString(text)](const Token& t, Chars source) {
    return t.kind.is_word() && folded_text_is(token_chars(t, source), word.view());
  });
}

ExprBox word_not_in_list_step(WordList words) {
  return predicate_step([words = std::move(words)](const Token& t, Chars source) {
    return t.kind.is_word() && !words.has_folded(token_chars(t, source));
  });
}

// Passes every token that is not a word, whitespace and punctuation included, and each word that
// is not listed.
ExprBox any_but_words_step(WordList words) {
  return predicate_step([words = std::move(words)](const Token& t, Chars source) {
    return !t.kind.is_word() || !words.has_folded(token_chars(t, source));
  });
}

// Collects word sets and takes the longest match among them. The plural sets are added in both
// modes; the singulars, "ms" and the possessives only when `plural_only` is false.
ExprBox time_unit_step(bool plural_only) {
  static const char* const kPlural[] = {"microseconds", "milliseconds", "seconds", "minutes", "hours",
                                        "days",         "weeks",        "months",  "years",   "decades"};
  static const char* const kSingular[] = {"microsecond", "millisecond", "second", "minute", "hour",
                                          "day",         "week",        "month",  "year",   "decade"};
  ExprList sets;
  sets.push_back(box(WordSet::from_range(std::vector<std::string_view>(std::begin(kPlural), std::end(kPlural)))));
  sets.push_back(box(WordSet{"moments", "nights", "weekends"}));
  if (!plural_only) {
    sets.push_back(box(WordSet::from_range(std::vector<std::string_view>(std::begin(kSingular), std::end(kSingular)))));
    sets.push_back(box(WordSet{"moment", "night", "weekend"}));
    sets.push_back(box(WordSet{"ms"}));
    WordSet possessive;
    // Derives the possessives from the singular table, "day" giving "day's", so a unit added there
    // gets its possessive too. The units in the separate literal sets need theirs written out by
    // hand.
    for (const char* w : kSingular) possessive.add(std::string(w) + "'s");
    sets.push_back(box(std::move(possessive)));
    sets.push_back(box(WordSet{"moment's", "night's", "weekend's"}));
  }
  return box(LongestOfExpr(std::move(sets)));
}

// The dictionary flag is tried first. The extra words are matched by text, so they don't depend on
// being marked reflexive in the dictionary.
ExprBox reflexive_pronoun_step(bool allow_nonstandard) {
  ExprList members;
  members.push_back(
      meta_step([](const DictWordMetadata& m) { return m.pronoun && flag_true(m.pronoun->is_reflexive); }));
  if (allow_nonstandard) members.push_back(box(WordSet{"hisself", "oneselves", "theirself", "theirselves"}));
  return box(FirstOfExpr(std::move(members)));
}

ExprBox adjective_or_noun_closure_step() {
  static const WordList excluded{"ah", "few", "first", "said", "uh"};
  return predicate_step([](const Token& t, Chars source) {
    const DictWordMetadata* m = meta_of(t);
    if (!m) return false;
    // A possessive noun can still pass through the adjective half of the next test; the possessive
    // flag cancels only the noun reading.
    const bool noun_ok = m->noun && !flag_true(m->noun->is_possessive);
    if (!(noun_ok || m->adjective)) return false;
    // Any preposition or pronoun reading rules the word out, however clear its noun or adjective
    // reading is.
    if (m->preposition || m->pronoun) return false;
    return !excluded.has_folded(token_chars(t, source));
  });
}

ExprBox any_word_step() {
  return predicate_step([](const Token& t, Chars) { return t.kind.is_word(); });
}

// Tokens that aren't words pass, but a word without dictionary data fails, since nothing shows
// that it is not a noun.
ExprBox not_noun_step() {
  return predicate_step([](const Token& t, Chars) {
    if (!t.kind.is_word()) return true;
    const DictWordMetadata* m = meta_of(t);
    return m && !m->noun;
  });
}

// Only a set np_member flag rejects. Unlike not_noun_step, this accepts words without dictionary
// data.
ExprBox not_np_member_step() {
  return predicate_step([](const Token& t, Chars) {
    const DictWordMetadata* m = meta_of(t);
    return !(m && flag_true(m->np_member));
  });
}

ExprBox not_demonstrative_step() {
  return predicate_step([](const Token& t, Chars) {
    const DictWordMetadata* m = meta_of(t);
    return !(m && m->determiner && flag_true(m->determiner->is_demonstrative));
  });
}

ExprBox plural_noun_step() {
  return meta_step([](const DictWordMetadata& m) { return m.noun && flag_true(m.noun->is_plural); });
}

ExprBox noun_or_verb_step() {
  return meta_step([](const DictWordMetadata& m) { return m.noun || m.verb; });
}

// Noun data decides whenever it is present, so a word with both noun and pronoun data never
// reaches the pronoun test. A noun marked both singular and plural is refused, as is one that is
// also a singular pronoun.
ExprBox plural_nominal_step() {
  return meta_step([](const DictWordMetadata& m) {
    if (m.noun) {
      const bool singular_pronoun = m.pronoun && flag_true(m.pronoun->is_singular);
      return flag_true(m.noun->is_plural) && !flag_true(m.noun->is_singular) && !singular_pronoun;
    }
    return m.pronoun && flag_true(m.pronoun->is_plural) && !flag_true(m.pronoun->is_singular);
  });
}

ExprBox pronoun_or_possessive_determiner_step() {
  return meta_step([](const DictWordMetadata& m) {
    if (m.pronoun &&
        (flag_true(m.pronoun->is_subject) || flag_true(m.pronoun->is_object) || flag_true(m.pronoun->is_possessive)))
      return true;
    return m.determiner && flag_true(m.determiner->is_possessive);
  });
}

// All conditions must be set explicitly: a missing person fails, and a pronoun marked as both
// subject and object is refused.
ExprBox third_singular_subject_pronoun_step() {
  return meta_step([](const DictWordMetadata& m) {
    if (!m.pronoun) return false;
    const PronounData& p = *m.pronoun;
    return flag_true(p.is_subject) && flag_true(p.is_personal) && !flag_true(p.is_object) && p.person &&
           *p.person == Person::Third && flag_true(p.is_singular) && !flag_true(p.is_plural);
  });
}

// Not the exact opposite of the step above. A third person singular pronoun marked as both subject
// and object fails both, while a personal subject pronoun with no person recorded passes here.
ExprBox non_third_singular_subject_pronoun_step() {
  return meta_step([](const DictWordMetadata& m) {
    if (!m.pronoun) return false;
    const PronounData& p = *m.pronoun;
    if (!(flag_true(p.is_personal) && flag_true(p.is_subject))) return false;
    return !(p.person && *p.person == Person::Third && flag_true(p.is_singular));
  });
}

// The LEMMA check drops verbs whose past form is the same as their base form, where the token
// could be either.
ExprBox past_form_verb_step() {
  return meta_step([](const DictWordMetadata& m) {
    return (has_verb_form(m, VerbFormFlags::PAST) || has_verb_form(m, VerbFormFlags::PRETERITE)) &&
           !has_verb_form(m, VerbFormFlags::LEMMA);
  });
}

// Takes a verb with some recorded form other than the base form. A word that is also a noun passes
// only as a progressive: with noun data, a third person singular form fails and a progressive one
// goes on.
ExprBox inflected_verb_step() {
  return meta_step([](const DictWordMetadata& m) {
    if (!m.verb || !m.verb->verb_form || is_empty(*m.verb->verb_form)) return false;
    if (has_verb_form(m, VerbFormFlags::LEMMA)) return false;
    if (!(has_verb_form(m, VerbFormFlags::PROGRESSIVE) || !m.noun)) return false;
    // A linking verb in the preterite is refused; its other inflected forms are not affected.
    return !(has_verb_form(m, VerbFormFlags::PRETERITE) && flag_true(m.verb->is_linking));
  });
}

ExprBox base_form_verb_step() {
  static const WordList auxiliaries{"do",      "don't",  "does", "doesn't", "have",   "has",
                                    "haven't", "hasn't", "dont", "doesnt",  "havent", "hasnt"};
  return meta_text_step([](const DictWordMetadata& m, Chars text) {
    // Must stay first: the auxiliary test further down reads `m.verb` without checking it, and so
    // depends on this call being false for words without verb data.
    if (!verb_form_is_lemma_like(m)) return false;
    if (has_verb_form(m, VerbFormFlags::THIRD_PERSON_SINGULAR) || has_verb_form(m, VerbFormFlags::PRETERITE))
      return false;
    if (m.adverb || m.conjunction) return false;
    // Auxiliaries pass only if listed, which lets forms of "do" and "have" through and stops the
    // rest, such as modals marked as auxiliary.
    if (flag_true(m.verb->is_auxiliary)) return auxiliaries.has_folded(text);
    return true;
  });
}

// Judges words without dictionary data by their ending alone, as a sign of a plural, past,
// comparative or superlative form.
ExprBox unknown_inflected_word_step() {
  return predicate_step([](const Token& t, Chars source) {
    if (!is_bare_word(t)) return false;
    const Chars text = token_chars(t, source);
    const auto ends = [&](std::u32string_view suffix) {
      // Needed before the index below, where the unsigned subtraction would wrap around for a text
      // shorter than the suffix. For the 7-letter "blorped" and "ed", positions 5 and 6 are
      // compared.
      if (text.size() < suffix.size()) return false;
      for (size_t i = 0; i < suffix.size(); ++i)
        if (ascii_lower(text[text.size() - suffix.size() + i]) != suffix[i]) return false;
      return true;
    };
    return ends(U"s") || ends(U"ed") || ends(U"er") || ends(U"est");
  });
}

// Looks only at the last character, so the token need not be a word or have dictionary data.
ExprBox ends_with_s_step() {
  return predicate_step([](const Token& t, Chars source) {
    const Chars text = token_chars(t, source);
    return !text.empty() && (text.back() == U's' || text.back() == U'S');
  });
}

// Looks up what follows "un" rather than the token itself: "unhappy" matches if "happy" is a
// positive adjective, even when "unhappy" has no entry. The lambda shares ownership of the
// dictionary and so keeps it alive as long as the step.
ExprBox un_adjective_step(std::shared_ptr<const Dictionary> dictionary) {
  return predicate_step([dictionary = std::move(dictionary)](const Token& t, Chars source) {
    static const char32_t kUn[] = {U'u', U'n'};
    const auto rest = strip_prefix_ignore_ascii_case(token_chars(t, source), Chars(kUn, 2));
    if (!rest) return false;
    const DictWordMetadata* m = dictionary->word_metadata(*rest);
    return m && m->adjective && (!m->adjective->degree || *m->adjective->degree == Degree::Positive);
  });
}

ExprBox adjective_or_negation_step() {
  static const WordList negations{"no", "not"};
  return predicate_step(
      [](const Token& t, Chars source) { return is_adjective(t) || negations.has_folded(token_chars(t, source)); });
}

ExprBox number_step() {
  return predicate_step([](const Token& t, Chars) { return t.kind.is_number(); });
}

ExprBox number_without_suffix_step() {
  return predicate_step([](const Token& t, Chars) {
    const Number* n = t.kind.number();
    return n && !n->suffix;
  });
}

// Accepts values that can be a day of the month, 1 to 31, or a year from 1500 to 2500. Fractions
// are cut off before the test, so 31.9 counts as 31 and passes, while 0.5 becomes 0 and fails.
ExprBox day_or_year_number_step() {
  return predicate_step([](const Token& t, Chars) {
    const Number* n = t.kind.number();
    if (!n) return false;
    double v = n->value;
    uint64_t whole;
    // The clamping has to precede the cast, because converting a negative, NaN or too large double
    // to an unsigned integer is undefined. Both limits fall outside the accepted ranges, so
    // clamped values never match.
    if (!(v > 0))
      whole = 0;  // also NaN
    else if (v >= 4294967295.0)
      whole = 4294967295ull;
    else
      whole = static_cast<uint64_t>(v);
    return (whole >= 1 && whole <= 31) || (whole >= 1500 && whole <= 2500);
  });
}

// Only the first character counts, so a word all in capitals matches too.
ExprBox capitalised_word_step() {
  return predicate_step([](const Token& t, Chars source) {
    if (!t.kind.is_word()) return false;
    const Chars text = token_chars(t, source);
    return !text.empty() && is_uppercase(text[0]);
  });
}

ExprBox sentence_end_step() {
  return predicate_step([](const Token& t, Chars) { return is_sentence_terminator(t); });
}

// Accepts a subject pronoun by its data, or a contraction by its text. "they've" splits at index 4
// into "they" and "ve", both listed, and matches; "they'll" has the right subject but fails on
// "ll".
ExprBox subject_or_contraction_step() {
  static const WordList subjects{"i", "we", "he", "it", "you", "she", "they"};
  static const WordList endings{"ve", "d"};
  return predicate_step([](const Token& t, Chars source) {
    const DictWordMetadata* m = meta_of(t);
    if (!m) return false;
    if (m->pronoun && flag_true(m->pronoun->is_subject)) return true;
    if (!intersects(m->orth_info, OrthographyFlags::APOSTROPHE)) return false;
    const Chars text = token_chars(t, source);
    const auto at = std::find(text.begin(), text.end(), U'\'');
    if (at == text.end()) return false;
    const size_t split = static_cast<size_t>(at - text.begin());
    // The split point itself is skipped. If the apostrophe comes last, the second part is empty,
    // which is still a valid subspan.
    return subjects.has_folded(text.subspan(0, split)) && endings.has_folded(text.subspan(split + 1));
  });
}

// A determiner or conjunction reading always disqualifies the word, and a preposition reading does
// so unless the word is "bar" or "through". One-character words fail before their classes are
// looked at.
ExprBox content_word_step() {
  static const WordList allowed_prepositions{"bar", "through"};
  return meta_text_step([](const DictWordMetadata& m, Chars text) {
    if (text.size() <= 1) return false;
    if (!(m.noun || m.adjective || m.verb || m.adverb)) return false;
    if (m.determiner || m.conjunction) return false;
    if (m.preposition) return allowed_prepositions.has_folded(text);
    return true;
  });
}

ExprBox finite_clause_word_step() {
  return predicate_step([](const Token& t, Chars) {
    if (!t.kind.is_word()) return true;
    const DictWordMetadata* m = meta_of(t);
    if (!m) return false;
    // Has to come before the noun test, so that a progressive form that is also a noun still
    // passes.
    if ((m->pronoun && flag_true(m->pronoun->is_subject)) || has_verb_form(*m, VerbFormFlags::PROGRESSIVE)) return true;
    if (m->noun) return false;
    if (has_verb_form(*m, VerbFormFlags::THIRD_PERSON_SINGULAR) || has_verb_form(*m, VerbFormFlags::PRETERITE))
      return false;
    // What gets this far has no noun reading, so this last check removes auxiliaries and leaves
    // words such as plain adjectives, prepositions and base-form verbs.
    if (m->verb && flag_true(m->verb->is_auxiliary)) return false;
    return true;
  });
}

namespace {

// Built once, on first use, and shared by all steps that need it. The second loop adds negated
// forms such as "couldn't" and "mightn't"; "cannot" fits neither loop and is added by hand.
const WordSet& modal_word_set() {
  static const WordSet set = [] {
    WordSet s;
    static const char* const modals[] = {"can",    "can't",  "could", "may",   "might", "must",  "shall",
                                         "shan't", "should", "will",  "won't", "would", "ought", "dare"};
    for (const char* w : modals) s.add(w);
    for (const char* w : modals) s.add(std::string(w) + "n't");
    s.add("cannot");
    return s;
  }();
  return set;
}

}  // namespace

// Accepts punctuation or a word of a suitable class, but no auxiliary, modal or form of "do".
// `relaxed` lets words with noun data through, and `lenient` lets words tagged VERB through. Once
// past the class checks, forms of "take" match under every combination of the two.
ExprBox modal_and_take_step(bool relaxed, bool lenient) {
  static const WordList take_forms{"take", "takes", "taking", "took", "taken"};
  static const WordList do_forms{"do", "does", "did", "don't", "dont", "doesn't", "doesnt", "didn't", "didnt"};
  return predicate_step([relaxed, lenient](const Token& t, Chars source) {
    const bool punct = t.kind.is_punctuation();
    const DictWordMetadata* m = meta_of(t);
    // Punctuation skips these checks because it needs no dictionary data. After this block a null
    // `m` can therefore only mean punctuation.
    if (!punct) {
      if (!m) return false;
      if (m->noun && flag_true(m->noun->is_possessive)) return false;
      if (m->pos_tag && *m->pos_tag == UPOS::ADV) return false;
      if (m->determiner && flag_true(m->determiner->is_possessive)) return false;
      if (!(m->conjunction || m->preposition || m->verb || m->adjective || m->noun || m->determiner)) return false;
    }
    const Chars text = token_chars(t, source);
    const bool take = take_forms.has_folded(text);
    // Forms of "take" are exempt, so an auxiliary tag on one of them does not reject it.
    if (!take) {
      const bool aux =
          !punct && ((m->pos_tag && *m->pos_tag == UPOS::AUX) || (m->verb && flag_true(m->verb->is_auxiliary)));
      if (aux || modal_word_set().matches(text) || do_forms.has_folded(text)) return false;
    }
    const bool tagged_verb = m && m->pos_tag && *m->pos_tag == UPOS::VERB;
    // Noun data is ignored here. A noun tagged NOUN passes, though it fails without `relaxed`; a
    // word tagged VERB that is no form of "take" passes only with `lenient`.
    if (relaxed) {
      if (!lenient && tagged_verb) return take;
      return true;
    }
    if (!lenient && m) {
      if (tagged_verb && !take) return false;
      return !m->noun || take;
    }
    // The lenient case: a VERB tag alone does not reject, but noun data still does, except for
    // forms of "take". Punctuation without dictionary data falls through to true.
    if (m && m->noun) return take;
    return true;
  });
}

}  // namespace parsel
