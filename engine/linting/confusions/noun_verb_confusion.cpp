/*
 * Finds the noun of a noun and verb pair written for the verb, and the reverse, and offers the
 * partner word with the letter case copied. The linter's constructor builds the patterns; lint()
 * walks the document chunk by chunk, and words_of decides which of four sub-rules are worth
 * running there. A pattern only proposes a candidate: the sub-rule's body then looks at the
 * neighbouring tokens and returns either a lint or nothing. For "effect" and "affect" the body has
 * to find the word's position again, through the same shared list of patterns that matched. The
 * four result lists are merged at the end, with overlaps removed after each merge.
 */
#include "engine/base/char_string.h"
#include "engine/linting/confusions/noun_verb_confusion.h"

#include <string>

#include "common/case_mapping.h"
#include "engine/document/document.h"
#include "engine/expr/metadata_steps.h"
#include "engine/expr/sequence_expr.h"
#include "engine/expr/token_tests.h"
#include "engine/lexing/char_class.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/linting/kit/modal_verbs.h"
#include "engine/linting/kit/rule_units.h"
#include "engine/linting/kit/token_searches.h"

namespace parsel {

namespace {

constexpr std::string_view kDescription =
    "Handles common confusions between related nouns and verbs (e.g., 'advice/advise', 'breath/breathe')";

// The noun comes first, the verb second, both in lower case and in the base form, and they are
// compared with fully lowercased text. Plurals are not found through this table; "effects" and
// "affects" are spelled out where they are handled.
constexpr std::pair<std::string_view, std::string_view> kPairs[] = {
    {"advice", "advise"},      {"belief", "believe"}, {"breath", "breathe"}, {"effect", "affect"},
    {"emphasis", "emphasize"}, {"intent", "intend"},  {"weight", "weigh"}};

std::string full_lower(Chars text) { return to_full_lowercase(chars_to_utf8(text)); }

// A word without metadata or without a tag gives false, so a negated call is true for it. Callers
// that want to accept untagged words test for that separately, as left_of_effect does.
bool tagged(const DictWordMetadata* m, std::initializer_list<UPOS> tags) {
  if (!m || !m->pos_tag) return false;
  for (UPOS t : tags)
    if (*m->pos_tag == t) return true;
  return false;
}

// These are the objects that "effect" rightly takes as a verb ("to effect change"), so
// effect_for_affect gives up when it finds one after the word.
bool is_change_word(const Token& t, Chars source) {
  if (!t.kind.is_word()) return false;
  const std::string w = full_lower(token_chars(t, source));
  return w == "change" || w == "changes" || w == "substitution" || w == "substitutions";
}

// Forms of "take" are verbs that are followed by the noun ("takes effect"), so noun_cue exempts
// them from its tests against verbs, auxiliaries and possible nouns.
bool is_take_form(const Token& t, Chars source) {
  return chars_eq_any_str(token_chars(t, source), {"take", "takes", "taking", "took", "taken"});
}

// A first of patterns, each with the position of the word its body reads.
struct Anchored {
  // The number is a token index counted from the start of the match, and whitespace tokens count:
  // in "will effect us" the index 2 is "effect". The order of the entries matters, because the
  // first one that matches wins.
  std::vector<std::pair<ExprBox, size_t>> alternatives;
};

// Lets the list be used as one pattern. A MatchSpan has no room for the anchor, so the body
// recovers it with anchor_of; sharing one list keeps the two in step.
class AnchoredExpr final : public Expr {
 public:
  explicit AnchoredExpr(std::shared_ptr<const Anchored> list) : list_(std::move(list)) {}
  MatchSpan run(size_t cursor, Tokens tokens, Chars source) const override {
    // Takes the first match in list order, not the longest, and anchor_of walks the list in the
    // same order.
    for (const auto& [expr, anchor] : list_->alternatives)
      if (MatchSpan m = expr->run(cursor, tokens, source)) return m;
    return std::nullopt;
  }

 private:
  std::shared_ptr<const Anchored> list_;
};

// The anchor of the first alternative that matches the tokens again.
std::optional<size_t> anchor_of(const Anchored& list, Tokens matched, Chars source) {
  // The patterns run from position 0 over the matched tokens alone, so nothing beyond the match
  // can influence the result. An anchor outside the slice gives no value, which lets callers index
  // with the result directly.
  for (const auto& [expr, anchor] : list.alternatives)
    if (expr->run(0, matched, source)) return anchor < matched.size() ? std::optional<size_t>(anchor) : std::nullopt;
  return std::nullopt;
}

// S1: a noun where its verb belongs ("I advice you").
std::optional<Lint> noun_for_verb(Tokens t, Chars source) {
  // The tokens are opener, whitespace, noun, and then either nothing, one punctuation token, or
  // whitespace and a word. The sizes are therefore 3, 4 or 5, and t[4] exists only in the last
  // case.
  if (t.size() < 3) return std::nullopt;
  const bool opener_to = chars_eq_str(token_chars(t[0], source), "to");
  if (t.size() < 5) {
    // "To" may be a preposition with the noun as its object ("listen to advice."), so without a
    // following word it says nothing about a verb.
    if (opener_to) return std::nullopt;
  } else {
    const DictWordMetadata* w = t[4].kind.word_metadata();
    // A common noun after the word suggests that the two form a compound ("to weight loss"), so
    // the word stays. The four listed words are let through even where the dictionary also has
    // them as nouns.
    if (w && w->noun && !flag_true(w->noun->is_proper) && !w->preposition &&
        !chars_eq_any_str(token_chars(t[4], source), {"it", "me", "on", "that"}))
      return std::nullopt;
    // After "to" a determiner has to follow, as in "to advice the client", where the determiner
    // begins the object of a verb.
    if (opener_to && !(w && w->determiner)) return std::nullopt;
  }
  const Chars noun = token_chars(t[2], source);
  const std::string lower = full_lower(noun);
  for (const auto& [n, v] : kPairs)
    if (lower == n)
      return lint_of(t[2].span, LintKind::WordChoice, kSecondLintPriority,
                     "`" + chars_to_utf8(noun) + "` is a noun, the verb should be `" + std::string(v) + "`.",
                     {case_copied(v, noun)});
  return std::nullopt;
}

// S2: "effect" where the verb "affect" belongs ("it will effect us").
std::optional<Lint> effect_for_affect(Tokens m, Chars source, const Anchored& list) {
  // Below, p is the nearest token before the word that is not whitespace, n the next one after it
  // and n2 the one after that. The checks that follow each drop a reading in which "effect" is
  // right. In "it will effect us" p is "will" and n is "us"; tagged as auxiliary and pronoun they
  // pass them all, and "affect" is offered.
  const std::optional<size_t> e = anchor_of(list, m, source);
  if (!e) return std::nullopt;
  const Token* p = nullptr;
  // Starts one token before the anchor and stops after index 0 without wrapping the unsigned
  // index. If only whitespace precedes, p stays null, which the later checks allow for.
  for (size_t i = *e; i-- > 0;)
    if (!m[i].kind.is_whitespace()) {
      p = &m[i];
      break;
    }
  size_t ni = *e + 1;
  while (ni < m.size() && m[ni].kind.is_whitespace()) ++ni;
  if (ni >= m.size()) return std::nullopt;
  const Token& n = m[ni];
  size_t n2i = ni + 1;
  while (n2i < m.size() && m[n2i].kind.is_whitespace()) ++n2i;
  const Token* n2 = n2i < m.size() ? &m[n2i] : nullptr;
  if (p && chars_eq_any_str(token_chars(*p, source), {"taking", "takes", "taken", "take", "took", "side"}) &&
      full_lower(token_chars(*p, source)) == chars_to_utf8(token_chars(*p, source)))
    return std::nullopt;
  // "This has effect if ...", "it had effect on them": no verb's plain form
  // follows a form of "have"; after one, as after "take", it is the noun.
  if (p) {
    const std::string pl = full_lower(token_chars(*p, source));
    for (std::string_view w : {"taking", "takes", "taken", "take", "took", "side", "has", "have", "had", "having"})
      if (pl == w) return std::nullopt;
  }
  const DictWordMetadata* nm = n.kind.word_metadata();
  // An auxiliary or linking verb after the word makes it the subject ("side effect is"), hence a
  // noun.
  if (nm && (tagged(nm, {UPOS::AUX}) || (nm->verb && flag_true(nm->verb->is_linking)))) return std::nullopt;
  {
    // The forms of "be" are compared by spelling as well, because the test above finds nothing
    // when the word has no metadata or carries other data.
    const std::string nl = full_lower(token_chars(n, source));
    for (std::string_view w : {"is", "be", "are", "was", "were", "been", "being"})
      if (nl == w) return std::nullopt;
  }
  // "To effect change" means to bring it about, which is the correct verb.
  if (p && chars_eq_str(token_chars(*p, source), "to") && is_change_word(n, source)) return std::nullopt;
  const DictWordMetadata* pm = p ? p->kind.word_metadata() : nullptr;
  if (nm && tagged(nm, {UPOS::VERB})) {
    // Before a verb, a preceding adjective, determiner or noun makes the word the subject of that
    // verb, as in "drug effect lasts". A word that can be a noun counts too, unless it is tagged
    // as a verb or auxiliary here.
    const bool nominal =
        pm && (tagged(pm, {UPOS::ADJ, UPOS::DET, UPOS::NOUN}) || (pm->noun && !tagged(pm, {UPOS::VERB, UPOS::AUX})));
    if (nominal) return std::nullopt;
  }
  // Directly after a determiner or an adjective the word is a noun ("strong effect"), whatever
  // follows it.
  if (pm && tagged(pm, {UPOS::DET, UPOS::ADJ})) return std::nullopt;
  // "a field effect transistor": between two nouns it is the middle noun
  // of a compound.
  if (pm && tagged(pm, {UPOS::NOUN}) && nm && nm->noun && tagged(nm, {UPOS::NOUN})) return std::nullopt;
  // "to cancel its effects": after a possessive it is the noun.
  if (pm && ((pm->pronoun && flag_true(pm->pronoun->is_possessive)) ||
             (pm->determiner && flag_true(pm->determiner->is_possessive))))
    return std::nullopt;
  // Catches the correct verb with one word before its object, as in "will effect real change",
  // where n is "real" and n2 is "change". The pattern's optional tail is what brings n2 into the
  // match.
  if (n2) {
    const DictWordMetadata* n2m = n2->kind.word_metadata();
    if (n2m && n2m->noun && is_change_word(*n2, source)) return std::nullopt;
  }
  const Chars word = token_chars(m[*e], source);
  const std::string lower = full_lower(word);
  std::string replacement;
  if (lower == "effect")
    replacement = "affect";
  else if (lower == "effects") {
    // After a verb the plural reads as its object ("causes effects"), so it stays. The singular
    // has no such test.
    if (pm && tagged(pm, {UPOS::VERB})) return std::nullopt;
    replacement = "affects";
  } else {
    return std::nullopt;
  }
  return lint_of(m[*e].span, LintKind::WordChoice, kSecondLintPriority,
                 "Use `affect` for the verb meaning to influence; `effect` usually names the result.",
                 {case_copied(replacement, word)});
}

// S3: "affect" where the noun "effect" belongs ("a great affect").
std::optional<Lint> affect_for_effect(Tokens m, Chars source, const Anchored& list) {
  // The anchor gives the position of "affect"; the loop after it looks at just the nearest token
  // before the word that is not whitespace, then breaks.
  const std::optional<size_t> d = anchor_of(list, m, source);
  if (!d) return std::nullopt;
  for (size_t i = *d; i-- > 0;) {
    if (m[i].kind.is_whitespace()) continue;
    if (const DictWordMetadata* pm = m[i].kind.word_metadata()) {
      // A subject pronoun is followed by the verb ("they affect"), so the word is right. A
      // possessive one goes on to the lint ("its affect"). The tag is consulted only when the word
      // has no pronoun data.
      if (pm->pronoun) {
        if (!flag_true(pm->pronoun->is_possessive)) return std::nullopt;
      } else if (tagged(pm, {UPOS::PRON})) {
        return std::nullopt;
      }
    }
    break;
  }
  const Chars word = token_chars(m[*d], source);
  const std::string lower = full_lower(word);
  std::string replacement;
  if (lower == "affects")
    replacement = "effects";
  else if (lower == "affect")
    replacement = "effect";
  else
    return std::nullopt;
  return lint_of(m[*d].span, LintKind::WordChoice, kSecondLintPriority,
                 "`affect` is usually a verb; use `effect` here for the result or outcome.",
                 {case_copied(replacement, word)});
}

// S4: a verb where its noun belongs ("good advise").
std::optional<Lint> verb_for_noun(Tokens m, Chars source) {
  if (m.empty()) return std::nullopt;
  const DictWordMetadata* f = m[0].kind.word_metadata();
  // The pattern puts an adjective or adposition first, but such a word may also be known as an
  // auxiliary, and after an auxiliary the verb is correct.
  if (f && ((f->verb && flag_true(f->verb->is_auxiliary)) || tagged(f, {UPOS::AUX}))) return std::nullopt;
  const Chars verb = token_chars(m[m.size() - 1], source);
  const std::string lower = full_lower(verb);
  const std::string first = chars_to_utf8(token_chars(m[0], source)), as_written = chars_to_utf8(verb);
  // "the Unfettered believe they", "the Faithful intend": an adjective
  // capitalised after "the" names a people, the subject of the verb.
  const size_t at = m[0].span.start;
  // The offset counts characters in the whole source, so this reads text before the match. "The "
  // takes 4 characters, hence at >= 4, and the character before it must not be a letter, or "bathe
  // Faithful" would count. In "Good advise helps." the offset is 0 and the test fails, so the lint
  // goes ahead.
  if (!first.empty() && first[0] >= 'A' && first[0] <= 'Z' && at >= 4 && source[at - 1] == U' ' &&
      chars_eq_ignore_ascii_case(source.subspan(at - 4, 3), std::string_view("the")) &&
      (at == 4 || !is_alphabetic(source[at - 5])))
    return std::nullopt;
  // "I no more believe it", "we no longer intend to": "more" and "longer"
  // after "no" or "any" are an adverb of the verb, no adjective of a noun.
  if (chars_eq_any_str(token_chars(m[0], source), {"more", "longer"}) && at >= 3 && source[at - 1] == U' ') {
    size_t k = at - 1;
    while (k > 0 && is_alphabetic(source[k - 1])) --k;
    const Chars before = source.subspan(k, at - 1 - k);
    if (chars_eq_ignore_ascii_case(before, std::string_view("no")) ||
        chars_eq_ignore_ascii_case(before, std::string_view("any")))
      return std::nullopt;
  }
  for (const auto& [n, v] : kPairs) {
    if (lower != v) continue;
    // "Better" and "best" are often adverbs before a verb, as in "you had better believe it".
    if (first == "best" || first == "better" || (first == "sound" && as_written == "affect")) return std::nullopt;
    // "Many believe that": a plural quantifier standing as the subject; no
    // singular noun ("belief") would follow it.
    if (chars_eq_any_str(token_chars(m[0], source),
                         {"many", "Many", "few", "Few", "several", "Several", "both", "Both", "fewer", "Fewer"}))
      return std::nullopt;
    return lint_of(m[m.size() - 1].span, LintKind::WordChoice, kSecondLintPriority,
                   "`" + as_written + "` is a verb, the noun should be `" + std::string(n) + "`.",
                   {case_copied(n, verb)});
  }
  return std::nullopt;
}

// The noun cue before "affect": the test with its two switches.
bool noun_cue(const Token& t, Chars source, bool a, bool b) {
  // Decides whether the word before "affect" allows a noun reading. With a set and b clear, words
  // tagged as verbs are refused; with a clear and b set, words that can be nouns are refused; with
  // both set, neither test applies. Forms of "take" are exempt from both.
  if (t.kind.is_punctuation()) {
    // punctuation passes the kind test; the later tests read word data only
  } else {
    // An unknown word is no cue here, whereas left_of_effect and right_of_effect accept one.
    const DictWordMetadata* m = t.kind.word_metadata();
    if (!m) return false;
    // "this influence to affect American minds": after "to" the verb's
    // infinitive, no noun.
    if (chars_eq_ignore_ascii_case(token_chars(t, source), std::string_view("to"))) return false;
    if (m->noun && flag_true(m->noun->is_possessive)) return false;
    if (tagged(m, {UPOS::ADV})) return false;
    if (m->determiner && flag_true(m->determiner->is_possessive)) return false;
    // At least one of these word classes must be known, so a word that is only a pronoun, for
    // instance, is refused.
    if (!(m->conjunction || m->preposition || m->noun || m->verb || m->adjective || m->determiner)) return false;
    // After an auxiliary, a modal or a form of "do", "affect" is the verb it should be ("will
    // affect", "don't affect").
    const bool auxiliary_like = tagged(m, {UPOS::AUX}) || (m->verb && flag_true(m->verb->is_auxiliary)) ||
                                modal_verb_set_with_nt_forms().matches(token_chars(t, source)) ||
                                chars_eq_any_str(token_chars(t, source), {"do", "does", "did", "don't", "dont",
                                                                          "doesn't", "doesnt", "didn't", "didnt"});
    if (auxiliary_like && !is_take_form(t, source)) return false;
    if (a) {
      if (!b && tagged(m, {UPOS::VERB}) && !is_take_form(t, source)) return false;
    } else if (b && m->noun && !is_take_form(t, source)) {
      return false;
    }
  }
  return true;
}

// Bakes the two switches into a plain function of token and source, the form in which the patterns
// take their token tests.
template <bool A, bool B>
bool noun_cue_step_fn(const Token& t, Chars source) {
  return noun_cue(t, source, A, B);
}

// Words without data or tag are accepted. Determiners and adpositions are not in the list, so "the
// effect", with "the" tagged as determiner, never becomes a candidate.
bool left_of_effect(const Token& t, Chars) {
  if (!t.kind.is_word()) return false;
  const DictWordMetadata* m = t.kind.word_metadata();
  return !m || !m->pos_tag ||
         tagged(m, {UPOS::ADJ, UPOS::ADV, UPOS::AUX, UPOS::NOUN, UPOS::PART, UPOS::PRON, UPOS::PROPN, UPOS::VERB});
}

// Unlike the left side this accepts determiners, numerals, interjections and subordinating
// conjunctions, but no particles. Adpositions are absent, so "effect on" and "effect of" do not
// match when so tagged.
bool right_of_effect(const Token& t, Chars) {
  if (!t.kind.is_word()) return false;
  const DictWordMetadata* m = t.kind.word_metadata();
  return !m || !m->pos_tag ||
         tagged(m, {UPOS::ADJ, UPOS::ADV, UPOS::AUX, UPOS::DET, UPOS::INTJ, UPOS::NOUN, UPOS::NUM, UPOS::PRON,
                    UPOS::PROPN, UPOS::SCONJ, UPOS::VERB});
}

// An adverb of frequency can stand right before a verb ("we often advise"), which makes it an
// opener for noun_for_verb.
bool frequency_adverb_not_sometimes(const Token& t, Chars source) {
  const DictWordMetadata* m = t.kind.word_metadata();
  return m && m->adverb && flag_true(m->adverb->is_frequency) && !chars_eq_str(token_chars(t, source), "sometimes");
}

// Which of the rule's words a chunk holds, so that a sub-rule runs only
// over chunks where it can match.
struct ChunkWords {
  bool noun = false, verb = false, effect = false, affect = false;
};

ChunkWords words_of(Tokens chunk, Chars source) {
  ChunkWords out;
  for (const Token& t : chunk) {
    if (!t.kind.is_word()) continue;
    const Chars w = token_chars(t, source);
    // The shortest word looked for is "weigh" with 5 letters, the longest "emphasize" with 9. A
    // new pair outside that range needs wider limits, or its sub-rules would be skipped.
    if (w.size() < 5 || w.size() > 9) continue;
    const std::string lower = full_lower(w);
    // One word can set two flags: "effect" sets noun and effect, "affect" sets verb and affect, so
    // two sub-rules may examine it.
    for (const auto& [n, v] : kPairs) {
      out.noun = out.noun || lower == n;
      out.verb = out.verb || lower == v;
    }
    out.effect = out.effect || lower == "effect" || lower == "effects";
    out.affect = out.affect || lower == "affect" || lower == "affects";
  }
  return out;
}

class NounVerbConfusion final : public Linter {
 public:
  NounVerbConfusion() {
    // These must stay the same nouns as in kPairs. A noun missing here is never matched, and one
    // missing there is matched but gets no lint.
    const WordSet nouns{"advice", "belief", "breath", "effect", "emphasis", "intent", "weight"};
    // Each opener is a single token, which noun_for_verb relies on when it reads the noun at index
    // 2.
    ExprList openers;
    openers.push_back(box(WordSet{"he", "I", "it", "she", "they", "we", "who", "you"}));
    openers.push_back(box(SequenceExpr().then_static_word_set(modal_verb_set_with_nt_forms())));
    openers.push_back(box(WordSet{"do", "don't", "dont"}));
    openers.push_back(token_fn_step(&frequency_adverb_not_sometimes));
    openers.push_back(box(WordExpr("to")));
    const auto s = std::make_shared<const SequenceExpr>(
        SequenceExpr().then_first_of(std::move(openers)).then_whitespace().then_word_set(nouns));
    const auto shared = [&] { return SharedExpr<SequenceExpr>(s); };
    // The bare form matches wherever the other two do. Taking the longest match hands the body the
    // token after the noun whenever there is one.
    noun_for_verb_ =
        LongestOfExpr(expr_list(SequenceExpr().then_shared(shared()).then(any_punctuation_step()),
                                SequenceExpr().then_shared(shared()).then_whitespace().then(any_word_step()),
                                SequenceExpr().then_shared(shared())));
    auto effect = std::make_shared<Anchored>();
    effect->alternatives.emplace_back(box(SequenceExpr()
                                              .then_token_fn(&left_of_effect)
                                              .then_whitespace()
                                              .then_word_set_of({"effect", "effects"})
                                              .then_whitespace()
                                              .then_token_fn(&right_of_effect)
                                              .then_optional_whitespace()
                                              .then_optional_punct_or_noun()
                                              .then_optional_whitespace()),
                                      2);
    effect_ = effect;
    // The order is that in which the alternatives are tried. They cover "affect" before an
    // adjective and noun, before a preposition or the like ("the affect of"), before a verb ("the
    // affect is"), before punctuation, and after "great". The last needs nothing after the word
    // and skips noun_cue.
    auto affect = std::make_shared<Anchored>();
    const auto affect_word = [] { return WordSet{"affect", "affects"}; };
    affect->alternatives.emplace_back(box(SequenceExpr()
                                              .then_token_fn(&noun_cue_step_fn<false, true>)
                                              .then_whitespace()
                                              .then_word_set(affect_word())
                                              .then_whitespace()
                                              .then_upos_set(UposSet({UPOS::ADJ}))
                                              .then_whitespace()
                                              .then_upos_set(UposSet({UPOS::NOUN}))),
                                      2);
    affect->alternatives.emplace_back(
        box(SequenceExpr()
                .then_token_fn(&noun_cue_step_fn<true, true>)
                .then_whitespace()
                .then_word_set(affect_word())
                .then_whitespace()
                .then_upos_set(UposSet({UPOS::PROPN, UPOS::INTJ, UPOS::ADP, UPOS::SCONJ}))),
        2);
    affect->alternatives.emplace_back(box(SequenceExpr()
                                              .then_token_fn(&noun_cue_step_fn<true, false>)
                                              .then_whitespace()
                                              .then_word_set(affect_word())
                                              .then_whitespace()
                                              .then_upos_set(UposSet({UPOS::AUX, UPOS::VERB}))),
                                      2);
    affect->alternatives.emplace_back(box(SequenceExpr()
                                              .then_token_fn(&noun_cue_step_fn<true, true>)
                                              .then_whitespace()
                                              .then_word_set(affect_word())
                                              .then(any_punctuation_step())),
                                      2);
    affect->alternatives.emplace_back(
        box(SequenceExpr().then_word("great").then_whitespace().then_word_set(affect_word())), 2);
    affect_ = affect;
    // These are the verbs of kPairs in their base form, and the two lists have to agree.
    // verb_for_noun expects the lead word first and the verb last.
    verb_for_noun_ =
        SequenceExpr()
            .then_upos_set(UposSet({UPOS::ADJ, UPOS::ADP}))
            .then_whitespace()
            .then_word_set(WordSet{"advise", "believe", "breathe", "affect", "emphasize", "intend", "weigh"});
  }

  // Every pattern runs over chunks.
  bool paragraph_local() const override { return true; }
  std::vector<Lint> lint(const Document& document) override {
    const Chars source = document.chars();
    std::vector<Lint> s1, s2, s3, s4;
    const AnchoredExpr effect_expr(effect_), affect_expr(affect_);
    for (Tokens chunk : chunks_of(document.token_slice())) {
      const ChunkWords words = words_of(chunk, source);
      if (words.noun)
        collect(noun_for_verb_, chunk, source, s1, [&](Tokens rest, TokenSpan) { return noun_for_verb(rest, source); });
      if (words.effect)
        collect(effect_expr, chunk, source, s2, [&](Tokens, TokenSpan m) {
          return effect_for_affect(chunk.subspan(m.start, m.end - m.start), source, *effect_);
        });
      if (words.affect)
        collect(affect_expr, chunk, source, s3, [&](Tokens, TokenSpan m) {
          return affect_for_effect(chunk.subspan(m.start, m.end - m.start), source, *affect_);
        });
      if (words.verb)
        collect(verb_for_noun_, chunk, source, s4,
                [&](Tokens, TokenSpan m) { return verb_for_noun(chunk.subspan(m.start, m.end - m.start), source); });
    }
    // One word may be reported twice: "great affect" can match both the affect patterns and
    // verb_for_noun_. Each merge is therefore followed at once by the removal of overlaps, so that
    // one word does not end up with competing suggestions.
    append(s2, std::move(s3));
    remove_overlapping_lints(s2);
    append(s1, std::move(s2));
    remove_overlapping_lints(s1);
    append(s1, std::move(s4));
    remove_overlapping_lints(s1);
    return s1;
  }
  std::string_view description() const override { return kDescription; }

 private:
  // The body is given the chunk's tokens from the match start on and the
  // match itself.
  template <class Body>
  static void collect(const Expr& expr, Tokens chunk, Chars source, std::vector<Lint>& out, Body body) {
    ExprMatches matches(expr, chunk, source);
    while (const std::optional<TokenSpan> m = matches.next()) {
      if (m->is_empty()) continue;
      if (std::optional<Lint> lint = body(chunk.subspan(m->start, m->end - m->start), *m))
        if (!names_a_label(chunk, *lint, source)) out.push_back(std::move(*lint));
    }
  }
  // The pair's word written as a word of a name or a label ("the Color
  // Effects tab") is not the common word.
  static bool names_a_label(Tokens chunk, const Lint& lint, Chars source) {
    // A lint carries only a character span, so the token index that the label test needs is looked
    // up by the start offset.
    for (size_t k = 0; k < chunk.size(); ++k)
      if (chunk[k].span.start == lint.span.start) return label_word_in_prose(chunk, k, source);
    return false;
  }
  // Moves the lints over, so the source list's elements must not be read afterwards.
  static void append(std::vector<Lint>& to, std::vector<Lint>&& from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
  }

  LongestOfExpr noun_for_verb_;
  // Shared ownership lets the expression made in lint() and the body use the very same list, as
  // anchor_of requires.
  std::shared_ptr<const Anchored> effect_;
  std::shared_ptr<const Anchored> affect_;
  SequenceExpr verb_for_noun_;
};

std::unique_ptr<Linter> noun_verb_confusion_new(const RuleInputs&) { return std::make_unique<NounVerbConfusion>(); }

constexpr RuleExample kNounVerbConfusionExamples[] = {
    {RuleExample::Corrects, "Good advise helps.", "Good advice helps."},
};

// A plain rule fills the first factory slot, which makes a Linter, and leaves the second null.
constexpr RuleRow kRows[] = {
    {"NounVerbConfusion", RuleMap::Plain, &noun_verb_confusion_new, nullptr, kDescription, SettingGroup::Grammar,
     kNounVerbConfusionExamples},
};

}  // namespace

std::span<const RuleRow> noun_verb_confusion_rows() { return kRows; }

}  // namespace parsel
