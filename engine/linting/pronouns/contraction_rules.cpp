#include "engine/base/char_string.h"
#include "engine/linting/pronouns/contraction_rules.h"

#include <string>

#include "engine/document/document.h"
#include "engine/expr/metadata_steps.h"
#include "engine/expr/sequence_expr.h"
#include "engine/expr/token_tests.h"
#include "engine/lexing/char_class.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/linting/kit/token_searches.h"
#include "engine/linting/kit/rule_units.h"
#include "engine/text/word_id.h"

namespace parsel {

namespace {

bool tagged(const DictWordMetadata* m, std::initializer_list<UPOS> tags) {
  if (!m || !m->pos_tag) return false;
  for (UPOS t : tags)
    if (*m->pos_tag == t) return true;
  return false;
}

bool has_word(Tokens unit, Chars source, std::string_view lower) {
  for (const Token& t : unit)
    if (t.kind.is_word() && chars_eq_str(token_chars(t, source), lower)) return true;
  return false;
}

// ItsContraction

constexpr std::string_view kItsContractionDescription =
    "Detects places where the possessive `its` should be the contraction `it's`, including before verbs/clauses "
    "and before proper nouns after opinion verbs.";

bool is_naming_participle(Chars w) { return chars_eq_any_str(w, {"known", "named", "called", "termed", "titled"}); }

bool is_ascii_punct_or_symbol(char32_t c) {
  return (c >= U'!' && c <= U'/') || (c >= U':' && c <= U'@') || (c >= U'[' && c <= U'`') || (c >= U'{' && c <= U'~');
}

// The word of the source that starts after `at` (white space skipped),
// ASCII letters lowered; none at the end of the source.
std::optional<std::string> next_word_after(Chars source, size_t at) {
  while (at < source.size() && is_white_space(source[at])) ++at;
  if (at >= source.size()) return std::nullopt;
  std::string out;
  while (at < source.size() && !is_white_space(source[at]) && !is_ascii_punct_or_symbol(source[at])) {
    out += chars_to_utf8(Chars(&source[at], 1));
    ++at;
  }
  return ascii_lower(out);
}

// The run of non-white-space characters ending before `at`, white space
// before `at` skipped.
std::optional<CharVec> previous_word(Chars source, size_t at) {
  size_t end = at;
  while (end > 0 && is_white_space(source[end - 1])) --end;
  if (end == 0) return std::nullopt;
  size_t start = end;
  while (start > 0 && !is_white_space(source[start - 1])) --start;
  return CharVec(source.begin() + start, source.begin() + end);
}

// "Its composed (class type) data members": the words after "its" with a
// bracketed aside right after the word that follows it left out, so that
// the word is read with the noun it modifies.
std::vector<Token> without_aside(Tokens t) {
  std::vector<Token> out(t.begin(), t.end());
  if (t.size() < 5 || !t[3].kind.is_whitespace()) return out;
  if (const std::optional<size_t> past = past_round_aside(t, 4))
    out.erase(out.begin() + 4, out.begin() + static_cast<std::ptrdiff_t>(*past));
  return out;
}

std::optional<Lint> its_general_body(Tokens t, Chars source, const Token* prev_token) {
  if (t.size() < 3) return std::nullopt;
  const Chars w = token_chars(t[2], source);
  const DictWordMetadata* m2 = t[2].kind.word_metadata();
  const DictWordMetadata* m4 = t.size() >= 5 ? t[4].kind.word_metadata() : nullptr;
  // "its associated Release.gpg file": a file's or a program's name after
  // the word stands where a noun would.
  const bool t4_name = t.size() >= 5 && (t[4].kind.is_unlintable() || t[4].kind.is_hostname() || t[4].kind.is_url());
  const bool t4_not_known_noun = (!m4 || !m4->noun) && !t4_name;
  const std::optional<CharVec> prev = previous_word(source, t[0].span.start);
  const Chars prev_chars = prev ? Chars(prev->data(), prev->size()) : Chars{};
  if (prev && chars_eq_str(prev_chars, "at") && chars_eq_any_str(w, {"best", "worst", "lowest", "highest"}))
    return std::nullopt;
  // "of its being a wet night", "to its left": after a preposition, "its"
  // and an -ing form or a word that can be a noun are a possessive and its
  // head; no clause starts there.
  if (prev && m2 && (has_verb_form(*m2, VerbFormFlags::PROGRESSIVE) || m2->noun) &&
      chars_eq_any_str(prev_chars, {"of", "on", "upon", "at", "to", "from", "by", "for", "about", "with", "without",
                                    "in", "against", "after", "before", "despite"}))
    return std::nullopt;
  // "comprehend its continuing", "forbade its being pronounced": the object
  // of a verb, unless the verb takes a clause ("I think its going").
  if (prev && prev_token && m2 && has_verb_form(*m2, VerbFormFlags::PROGRESSIVE) && prev_token->kind.word_metadata() &&
      prev_token->kind.word_metadata()->verb &&
      !chars_eq_any_str(
          prev_chars, {"think",    "thinks",  "thought",  "hope",   "hopes",    "hoped", "guess", "guessed", "believe",
                       "believed", "suppose", "supposed", "know",   "knew",     "say",   "said",  "says",    "feel",
                       "felt",     "reckon",  "bet",      "expect", "expected", "see",   "saw",   "hear",    "heard",
                       "mean",     "meant",   "tell",     "told",   "wish",     "bet",   "swear"}))
    return std::nullopt;
  const bool listed =
      chars_eq_any_str(w, {"a",         "an",        "my",        "his",        "her",       "our",      "your",
                           "this",      "that",      "their",     "anyone",     "nobody",    "anybody",  "nothing",
                           "nowhere",   "someone",   "because",   "anything",   "anywhere",  "everyone", "somebody",
                           "everybody", "something", "somewhere", "everything", "everywhere"});
  if (!listed) {
    if (!m2) return std::nullopt;
    if (tagged(m2, {UPOS::VERB, UPOS::AUX})) {
      // "among its kin": a word the dictionary knows only as a noun is
      // no verb however the tagger guessed, so "its" is its possessive.
      if (m2->noun && !m2->verb) return std::nullopt;
      if (!chars_eq_any_str(w, {"had", "been", "got", "called", "named", "known", "termed", "titled"})) {
        const std::optional<std::string> next =
            next_word_after(source, t.size() >= 5 && t[3].kind.is_whitespace() ? t[4].span.start : t[2].span.end);
        static const std::initializer_list<std::string_view> kBe = {"is", "be", "to", "was", "were", "been", "being"};
        bool next_be = false;
        if (next)
          for (std::string_view b : kBe) next_be = next_be || *next == b;
        if (!(t4_not_known_noun && !next_be)) return std::nullopt;
      }
    } else if (tagged(m2, {UPOS::ADJ})) {
      if (!chars_eq_any_str(w, {"common", "easy", "hard"}) || !tagged(m4, {UPOS::PART, UPOS::SCONJ}))
        return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  // "its running costs": a verb form that modifies the noun after it.
  if (m2 && tagged(m2, {UPOS::VERB})) {
    bool guard = true;
    size_t i = 2;
    const DictWordMetadata* stop = nullptr;
    while (true) {
      if (i >= t.size()) {
        guard = false;
        break;
      }
      const DictWordMetadata* m = t[i].kind.word_metadata();
      if (!m) {
        guard = false;
        break;
      }
      const bool modifier = m->adjective || m->determiner || has_verb_form(*m, VerbFormFlags::PROGRESSIVE);
      if (!modifier || i + 1 >= t.size() || !t[i + 1].kind.is_whitespace()) {
        stop = m;
        break;
      }
      i += 2;
    }
    if (guard && stop && (stop->noun || stop->pronoun) && !is_naming_participle(w)) return std::nullopt;
  }
  // "its built-in pager", "its hard-coded path": a word hyphened to the
  // next into one modifier before a noun; "its" is the noun's possessive.
  if (t.size() >= 7 && m2 && t[3].kind.is_punctuation_kind(PunctuationKind::Hyphen) &&
      t[3].span.start == t[2].span.end && t[4].kind.is_word() && t[4].span.start == t[3].span.end &&
      t[5].kind.is_whitespace()) {
    const DictWordMetadata* head = t[6].kind.word_metadata();
    if (head && head->noun) return std::nullopt;
  }
  // "its stated goal", "its known loyalty": a participle before a noun.
  // "It's called love" names with a bare noun after the participle, but
  // "known" takes "as" or "for" before what it names.
  if (t.size() >= 5 && m2 && has_verb_form(*m2, VerbFormFlags::PAST_PARTICIPLE) && t[3].kind.is_whitespace() && m4 &&
      m4->noun && (!is_naming_participle(w) || chars_eq_str(w, "known")) &&
      !chars_eq_any_str(w, {"had", "been", "got"}))
    return std::nullopt;
  const Chars its = token_chars(t[0], source);
  // "all commands its executes": before a verb's third-person form the slip
  // is an "s" too many on the subject "it"; "it's executes" would not mend it.
  if (m2 && tagged(m2, {UPOS::VERB}) && has_verb_form(*m2, VerbFormFlags::THIRD_PERSON_SINGULAR) &&
      !has_verb_form(*m2, VerbFormFlags::PAST_PARTICIPLE) && !has_verb_form(*m2, VerbFormFlags::PROGRESSIVE))
    return lint_of(t[0].span, LintKind::Punctuation, 54, "Use the subject `it` here, not the possessive `its`.",
                   {case_copied("it", its)});
  return lint_of(t[0].span, LintKind::Punctuation, 54,
                 "Use `it's` (short for `it has` or `it is`) here, not the possessive `its`.",
                 {case_copied("it's", its), case_copied("it has", its)});
}

std::optional<Lint> its_proper_noun_body(const Match& m) {
  if (m.size() < 5) return std::nullopt;
  if (m.size() == 7 && !m[6].span.is_empty()) {
    const char32_t c = m.source[m[6].span.start];
    const bool lower = (c >= U'a' && c <= U'z') || (c >= 0xAA && is_lowercase(c));
    if (lower && tagged(meta(m[6]), {UPOS::NOUN, UPOS::ADJ})) return std::nullopt;
  }
  return lint_of(m[2].span, LintKind::Punctuation, kFirstLintPriority,
                 "Use `it's` (short for \"it is\") before a proper noun in this construction.",
                 {case_copied("it's", m.text(2))});
}

class ItsContraction final : public Linter {
 public:
  ItsContraction() {
    ExprList opinion;
    for (std::string_view verb : {"think", "hope", "assume", "doubt", "guess"})
      opinion.push_back(box(DerivedFromExpr(word_id_of_str(verb))));
    ExprList name;
    name.push_back(box(UposSet({UPOS::PROPN})));
    name.push_back(capitalised_word_step());
    proper_noun_ = body_rule(box(SequenceExpr()
                                     .then_first_of(std::move(opinion))
                                     .then_whitespace()
                                     .then_word("its")
                                     .then_whitespace()
                                     .then_first_of(std::move(name))
                                     .then_optional(SequenceExpr().then_whitespace().then(any_word_step()))),
                             &its_proper_noun_body, kItsContractionDescription);
    ExprList clause_words;
    clause_words.push_back(box(FirstOfExpr(expr_list(UposSet({UPOS::VERB, UPOS::AUX, UPOS::DET, UPOS::PRON}),
                                                     WordSet{"anywhere", "everywhere", "somewhere", "nowhere"}))));
    clause_words.push_back(box(WordSet{"because"}));
    ExprList clause;
    clause.push_back(box(SequenceExpr().then_word("its").then_whitespace().then_first_of(std::move(clause_words))));
    clause.push_back(
        box(NotExpr(box(SequenceExpr().then_any_token().then_any_token().then_word_set_of({"own", "intended"})))));
    general_ =
        LongestOfExpr(expr_list(AllOfExpr(std::move(clause)), SequenceExpr()
                                                                  .then_word("its")
                                                                  .then_whitespace()
                                                                  .then_upos_set(UposSet({UPOS::ADJ}))
                                                                  .then_whitespace()
                                                                  .then_upos_set(UposSet({UPOS::SCONJ, UPOS::PART}))));
  }

  // Both parts need the word "its": other chunks are passed over.
  std::vector<Lint> lint(const Document& document) override {
    std::vector<Lint> lints, proper;
    const Chars source = document.chars();
    for (Tokens chunk : chunks_of(document.token_slice())) {
      if (!has_word(chunk, source, "its")) continue;
      ExprMatches matches(general_, chunk, source);
      while (const std::optional<TokenSpan> m = matches.next())
        if (const std::vector<Token> words = without_aside(chunk.subspan(m->start));
            std::optional<Lint> lint = its_general_body(
                words, source,
                m->start >= 2 && chunk[m->start - 1].kind.is_whitespace() ? &chunk[m->start - 2] : nullptr))
          lints.push_back(std::move(*lint));
      ExprMatches named(proper_noun_->expr(), chunk, source);
      extend_with_unit_lints(proper, named, *proper_noun_, chunk, source);
    }
    lints.insert(lints.end(), std::make_move_iterator(proper.begin()), std::make_move_iterator(proper.end()));
    remove_overlapping_lints(lints);
    return lints;
  }
  std::string_view description() const override { return kItsContractionDescription; }

 private:
  std::shared_ptr<const ExprLinter> proper_noun_;
  LongestOfExpr general_;
};

std::unique_ptr<Linter> its_contraction_new(const RuleInputs&) { return std::make_unique<ItsContraction>(); }

// LetsConfusion

constexpr std::string_view kLetsConfusionDescription =
    "It's often hard to determine where the subject should go with the word `let`. This rule attempts to find common "
    "errors with redundancy and contractions that may lead to confusion for readers.";

std::optional<Lint> let_us_redundancy_body(const Match& m) {
  if (m.size() == 0) return std::nullopt;
  const Chars whole = m.whole_text();
  const CharVec lets = joined({Chars(U"lets ", 5), m.text(m.size() - 1)});
  return lint_of(m.whole_span(), LintKind::Repetition, kFirstLintPriority,
                 "`let's` stands for `let us`, so including another pronoun is redundant.",
                 {case_copied(Chars(lets.data(), lets.size()), whole), case_copied("let's", whole)});
}

std::optional<Lint> no_contraction_with_verb_body(const Match& m) {
  if (m.size() < 3) return std::nullopt;
  const Chars let = m.text(0);
  const auto exactly = [](Chars text, std::u32string_view word) {
    return std::u32string_view(text.data(), text.size()) == word;
  };
  if (exactly(let, U"let") && exactly(m.text(2), U"go")) return std::nullopt;
  // "Let go of me!", "Let go!": opening the sentence too, "let go" before
  // "of" or the sentence's end is the verb of releasing; "Let go to the
  // park" still suggests going.
  if (chars_eq_ignore_ascii_case(let, std::string_view("let")) &&
      chars_eq_ignore_ascii_case(m.text(2), std::string_view("go"))) {
    std::vector<Token> next(m.tokens.begin() + 3, m.tokens.end());
    for (const Token& t : m.after()) next.push_back(t);
    if (next.empty() || is_sentence_terminator(next[0]) || next[0].kind.is_punctuation_kind(PunctuationKind::Comma) ||
        (next.size() >= 2 && next[0].kind.is_whitespace() && word_reads(next[1], m.source, "of")))
      return std::nullopt;
  }
  // "let out a sigh", "let down the team", "lets in the cold": "let" with
  // its particle is a phrasal verb; "let's" takes no particle after it.
  if (chars_eq_any_str(m.text(2), {"out", "in", "down", "off", "up", "on", "through"})) return std::nullopt;
  // "We let them go", "He lets out", "will let", "to let": "let" after its
  // subject, a modal or "to" is the verb of the clause, not "let's".
  const Tokens before = m.before();
  if (before.size() >= 2 && before[before.size() - 1].kind.is_whitespace()) {
    const DictWordMetadata* prev = before[before.size() - 2].kind.word_metadata();
    if (prev && ((prev->pronoun && flag_true(prev->pronoun->is_subject)) || tagged(prev, {UPOS::AUX, UPOS::PART})))
      return std::nullopt;
  }
  return lint_of(m[0].span, LintKind::WordChoice, kFirstLintPriority, "To suggest an action, use 'let's' or 'let us'.",
                 {case_copied("let's", let), case_copied("let us", let)});
}

class LetsConfusion final : public Linter {
 public:
  LetsConfusion() {
    let_us_ = body_rule(box(SequenceExpr().then_word("let's").then_whitespace().then(object_pronoun_step())),
                        &let_us_redundancy_body, kLetsConfusionDescription);
    std::vector<SequenceExpr> after;
    after.push_back(SequenceExpr().then_word_matching_none({&is_noun, &is_adjective, &is_progressive_verb}));
    after.push_back(SequenceExpr()
                        .then(verb_step())
                        .then_whitespace()
                        .then_token_matching_any({&is_determiner, &is_pronoun, &is_conjunction}));
    no_contraction_ = body_rule(
        box(SequenceExpr().then_word_set_of({"lets", "let"}).then_whitespace().then_longest_of_seqs(std::move(after))),
        &no_contraction_with_verb_body, kLetsConfusionDescription);
  }

  // Both members start at "let's", "let" or "lets": other chunks are passed over.
  // It reads one chunk at a time.
  bool paragraph_local() const override { return true; }
  std::vector<Lint> lint(const Document& document) override {
    std::vector<Lint> lints, second;
    const Chars source = document.chars();
    for (Tokens chunk : chunks_of(document.token_slice())) {
      if (!has_word(chunk, source, "let's") && !has_word(chunk, source, "let") && !has_word(chunk, source, "lets"))
        continue;
      ExprMatches first(let_us_->expr(), chunk, source);
      extend_with_unit_lints(lints, first, *let_us_, chunk, source);
      ExprMatches other(no_contraction_->expr(), chunk, source);
      extend_with_unit_lints(second, other, *no_contraction_, chunk, source);
    }
    lints.insert(lints.end(), std::make_move_iterator(second.begin()), std::make_move_iterator(second.end()));
    remove_overlapping_lints(lints);
    return lints;
  }
  std::string_view description() const override { return kLetsConfusionDescription; }

 private:
  std::shared_ptr<const ExprLinter> let_us_;
  std::shared_ptr<const ExprLinter> no_contraction_;
};

std::unique_ptr<Linter> lets_confusion_new(const RuleInputs&) { return std::make_unique<LetsConfusion>(); }

// PhrasalVerbAsCompoundNoun

constexpr std::string_view kPhrasalVerbDescription = "This rule looks for phrasal verbs written as compound nouns.";

struct CompoundContext {
  std::string_view compound;
  std::vector<std::string_view> contexts;
};

const std::vector<CompoundContext>& compound_contexts() {
  static const std::vector<CompoundContext> table = {
      {"backup", {"file", "images", "link", "links", "location", "plan", "sites", "snapshots"}},
      {"callback", {"function", "handlers"}},
      {"layout", {"estimation"}},
      {"markup", {"language", "languages"}},
      {"mouseover", {"hints"}},
      {"playback", {"latency", "speed"}},
      {"plugin",
       {"architecture", "classes", "development", "developer", "docs", "ecosystem", "files", "interface", "name",
        "packages", "suite", "support"}},
      {"popup", {"window"}},
      {"rollout", {"logic", "status"}},
      {"startup", {"environments"}},
      {"throwback", {"machine"}},
      {"workout", {"constraints", "preference"}},
  };
  return table;
}

bool text_is(Chars text, std::string_view word) { return chars_to_utf8(text) == word; }

const Token* word_beside(Tokens tokens, size_t i, int direction) {
  const ptrdiff_t ws = ptrdiff_t(i) + direction, word = ptrdiff_t(i) + 2 * direction;
  if (word < 0 || size_t(word) >= tokens.size()) return nullptr;
  if (!tokens[size_t(ws)].kind.is_whitespace() || !tokens[size_t(word)].kind.is_word()) return nullptr;
  return &tokens[size_t(word)];
}

// The compound at `i` ends a noun phrase: a determiner opens the modifiers
// before it ("the External Tools plugin", "the snippets plugin", "a scanned
// printout"), or the
// word before it is a name's, capitalised inside the sentence ("Enable
// Snippets Plugin").
bool heads_noun_phrase(Tokens tokens, size_t i, Chars source) {
  size_t at = i;
  for (int step = 0; step < 3; ++step) {
    const Token* q = word_beside(tokens, at, -1);
    if (!q) return false;
    const DictWordMetadata* d = q->kind.word_metadata();
    if (step == 0 && title_capitalised(token_chars(*q, source)) && word_beside(tokens, at - 2, -1)) return true;
    if (d && d->determiner && !d->pronoun) return true;
    // "a scanned printout": a participle modifies the noun as an adjective
    // would.
    const bool participle =
        d && (has_verb_form(*d, VerbFormFlags::PAST_PARTICIPLE) || has_verb_form(*d, VerbFormFlags::PAST) ||
              has_verb_form(*d, VerbFormFlags::PRETERITE));
    if (!d || d->pronoun || d->preposition || d->conjunction || !(d->noun || d->adjective || participle)) return false;
    at -= 2;
  }
  return false;
}

class PhrasalVerbAsCompoundNoun final : public Linter {
 public:
  explicit PhrasalVerbAsCompoundNoun(DictionaryHandle dictionary) : dictionary_(std::move(dictionary)) {}

  // A noun and the words beside it, across white space only.
  bool paragraph_local() const override { return true; }
  std::vector<Lint> lint(const Document& document) override {
    std::vector<Lint> lints;
    const Tokens tokens = document.token_slice();
    const Chars source = document.chars();
    for (size_t i = 0; i < tokens.size(); ++i) {
      const DictWordMetadata* m = tokens[i].kind.word_metadata();
      if (!m || !m->noun) continue;
      if (std::optional<Lint> lint = judge(tokens, source, i, *m)) lints.push_back(std::move(*lint));
    }
    return lints;
  }
  std::string_view description() const override { return kPhrasalVerbDescription; }

 private:
  std::optional<Lint> judge(Tokens tokens, Chars source, size_t i, const DictWordMetadata& m) const {
    if (flag_true(m.noun->is_proper) || m.verb) return std::nullopt;
    const Chars g = token_chars(tokens[i], source);
    for (char32_t c : g)
      if (c == U' ' || c == U'-' || c == U'\'' || c == U'\u2019') return std::nullopt;
    if (text_is(g, "gallon") || text_is(g, "dragon")) return std::nullopt;
    std::string_view particle;
    for (std::string_view p : {"around", "back", "down", "in", "on", "off", "out", "over", "up"})
      if (g.size() > p.size() && text_ends_with_folded(g, p)) {
        particle = p;
        break;
      }
    if (particle.empty()) return std::nullopt;
    // A part of a hyphenated name or compound ("setup-git-server").
    if ((i + 1 < tokens.size() && tokens[i + 1].kind.is_punctuation_kind(PunctuationKind::Hyphen)) ||
        (i > 0 && tokens[i - 1].kind.is_punctuation_kind(PunctuationKind::Hyphen)))
      return std::nullopt;
    const Chars verb_part = g.first(g.size() - particle.size());
    const CharVec phrase = joined({verb_part, Chars(U" ", 1), g.last(particle.size())});
    const DictWordMetadata* vm = dictionary_->word_metadata(verb_part);
    const DictWordMetadata* pm = dictionary_->word_metadata(Chars(phrase.data(), phrase.size()));
    const bool verb_known = vm && vm->verb;
    const bool phrasal = pm && pm->verb;
    if (!verb_known && !phrasal) return std::nullopt;
    // "builtin", "grownup": a past form with no plain form of its own makes
    // no phrasal verb to write apart; the compound is the participle's noun
    // or adjective ("to builtin commands" is no "to built in").
    if (verb_known && vm->verb->verb_form && !has_verb_form(*vm, VerbFormFlags::LEMMA) &&
        (has_verb_form(*vm, VerbFormFlags::PAST_PARTICIPLE) || has_verb_form(*vm, VerbFormFlags::PRETERITE) ||
         has_verb_form(*vm, VerbFormFlags::PAST)))
      return std::nullopt;
    const Token* p = word_beside(tokens, i, -1);
    const Token* n = word_beside(tokens, i, +1);
    if (!p && !n) return std::nullopt;
    // "Robin Trower", "- Robin Getz": a capitalised word before another is
    // a name's first part.
    if (n && title_capitalised(g) && title_capitalised(token_chars(*n, source))) return std::nullopt;
    // "password-free SSH login": an initialism before it names what the noun
    // is of; "HLOOKUP, LOOKUP and VLOOKUP": in capitals after one, the word
    // is a name in capitals too (a function's, a command's).
    const auto capitals = [](Chars w) {
      return w.size() >= 2 && std::all_of(w.begin(), w.end(), [](char32_t c) { return is_upper_letter(c); });
    };
    if (p && capitals(token_chars(*p, source))) return std::nullopt;
    if (capitals(g) && i >= 2 && tokens[i - 1].kind.is_whitespace() && tokens[i - 2].kind.is_punctuation() && i >= 3 &&
        tokens[i - 3].kind.is_word() && capitals(token_chars(tokens[i - 3], source)))
      return std::nullopt;
    if (p && heads_noun_phrase(tokens, i, source)) return std::nullopt;
    if (p) {
      const DictWordMetadata* d = p->kind.word_metadata();
      if (d && (d->adjective || d->determiner || (d->noun && !flag_true(d->noun->is_plural)))) return std::nullopt;
      if (text_is(token_chars(*p, source), "settings")) return std::nullopt;
      // "files, and backup" / "storage and backup": a coordinated noun.
      if (d && d->conjunction && i >= 3) {
        const Token& before = tokens[i - 3];
        if (before.kind.is_punctuation_kind(PunctuationKind::Comma)) return std::nullopt;
        if (before.kind.is_whitespace() && i >= 4) {
          const Token& b2 = tokens[i - 4];
          const DictWordMetadata* bm = b2.kind.word_metadata();
          if (b2.kind.is_punctuation_kind(PunctuationKind::Comma) || (bm && bm->noun)) return std::nullopt;
        }
      }
      if (!d) return std::nullopt;
      if (d->preposition && !text_is(token_chars(*p, source), "to")) return std::nullopt;
      // "await pickup by a transport": after a verb that is nothing else the
      // compound is its object; a verb that takes a bare infinitive ("help
      // setup", "let login") or an auxiliary leaves it the verb.
      static const WordList bare_infinitive{"help", "helps", "let", "lets", "make", "makes", "please", "go", "come"};
      if (d->verb && !flag_true(d->verb->is_auxiliary) && !d->noun && !d->adjective && !d->adverb && !d->preposition &&
          !bare_infinitive.has_folded(token_chars(*p, source)))
        return std::nullopt;
      // "Fast API supports fallback to": a finite verb as the tagger reads
      // it, in its -s or past form, takes the compound as its object though
      // its letters spell a plural noun too.
      if (d->verb && !flag_true(d->verb->is_auxiliary) && d->pos_tag == UPOS::VERB &&
          (has_verb_form(*d, VerbFormFlags::THIRD_PERSON_SINGULAR) || has_verb_form(*d, VerbFormFlags::PAST) ||
           has_verb_form(*d, VerbFormFlags::PRETERITE)) &&
          !bare_infinitive.has_folded(token_chars(*p, source)))
        return std::nullopt;
      // "a callback to Setup/Teardown": after "to" inside a sentence a
      // capitalised word is a name, not an infinitive.
      if (text_is(token_chars(*p, source), "to") && title_capitalised(g)) return std::nullopt;
    }
    if (n) {
      if (const DictWordMetadata* d = n->kind.word_metadata()) {
        if (!p && d->preposition) return std::nullopt;
        // "Avoid login or upload methods": one of two modifiers joined before
        // a noun, unless "to" or a pronoun makes them verbs.
        if (d->conjunction) {
          const DictWordMetadata* pd = p ? p->kind.word_metadata() : nullptr;
          const bool verb_slot = pd && (text_is(token_chars(*p, source), "to") || pd->pronoun);
          const Token* other = word_beside(tokens, i + 2, +1);
          const Token* head = other ? word_beside(tokens, i + 4, +1) : nullptr;
          const DictWordMetadata* hd = head ? head->kind.word_metadata() : nullptr;
          if (!verb_slot && hd && hd->noun && (!hd->verb || flag_true(hd->noun->is_plural))) return std::nullopt;
          // "Backup and recovery": joined to a word that is only a noun, it is
          // a noun too.
          const DictWordMetadata* od = other ? other->kind.word_metadata() : nullptr;
          if (!verb_slot && od && od->noun && !od->verb) return std::nullopt;
        }
        const Chars nt = token_chars(*n, source);
        if (d->pronoun && (text_is(nt, "that") || text_is(nt, "which"))) return std::nullopt;
        // "Layout should be pretty", "Backup will run": before an auxiliary
        // the compound is the subject, unless "to" or a pronoun comes first.
        if (d->verb && flag_true(d->verb->is_auxiliary)) {
          const DictWordMetadata* pd = p ? p->kind.word_metadata() : nullptr;
          if (!(pd && (text_is(token_chars(*p, source), "to") || pd->pronoun))) return std::nullopt;
        }
        if (d->noun) {
          // "Backup tools", "the BIOS setup tool", "not backup mechanisms": a
          // compound before a noun modifies it; only after "to" or a pronoun
          // ("to backup files", "we login daily") is it the verb.
          const DictWordMetadata* pd = p ? p->kind.word_metadata() : nullptr;
          const bool verb_slot = pd && (text_is(token_chars(*p, source), "to") || pd->pronoun);
          if (!verb_slot && !d->pronoun) return std::nullopt;
          const std::string gs = chars_to_utf8(g), ns = chars_to_utf8(nt);
          for (const CompoundContext& row : compound_contexts())
            if (row.compound == gs)
              for (std::string_view c : row.contexts)
                if (c == ns) return std::nullopt;
        }
        if (d->verb &&
            (has_verb_form(*d, VerbFormFlags::THIRD_PERSON_SINGULAR) || has_verb_form(*d, VerbFormFlags::PRETERITE) ||
             has_verb_form(*d, VerbFormFlags::PAST)) &&
            !(d->noun && flag_true(d->noun->is_plural)))
          return std::nullopt;
      }
    }
    return lint_of(tokens[i].span, LintKind::WordChoice, kSecondLintPriority,
                   phrasal ? "This word should be a phrasal verb, not a compound noun."
                           : "This word might be a phrasal verb rather than a compound noun.",
                   {Suggestion::replace_with(phrase)});
  }

  DictionaryHandle dictionary_;
};

std::unique_ptr<Linter> phrasal_verb_new(const RuleInputs&) {
  return std::make_unique<PhrasalVerbAsCompoundNoun>(curated_dictionary());
}

constexpr RuleExample kItsContractionExamples[] = {
    {RuleExample::Corrects, "I think its a good idea.", "I think it's a good idea."},
};
constexpr RuleExample kLetsConfusionExamples[] = {
    {RuleExample::Corrects, "let's us go", "lets us go"},
};
constexpr RuleExample kPhrasalVerbAsCompoundNounExamples[] = {
    {RuleExample::Corrects, "I need to backup my files.", "I need to back up my files."},
};

constexpr RuleRow kRows[] = {
    {"ItsContraction", RuleMap::Plain, &its_contraction_new, nullptr, kItsContractionDescription,
     SettingGroup::Pronouns, kItsContractionExamples},
    {"LetsConfusion", RuleMap::Plain, &lets_confusion_new, nullptr, kLetsConfusionDescription, SettingGroup::Misc,
     kLetsConfusionExamples},
    {"PhrasalVerbAsCompoundNoun", RuleMap::Plain, &phrasal_verb_new, nullptr, kPhrasalVerbDescription,
     SettingGroup::Compounds, kPhrasalVerbAsCompoundNounExamples},
};

}  // namespace

std::span<const RuleRow> contraction_rules_rows() { return kRows; }

}  // namespace parsel
