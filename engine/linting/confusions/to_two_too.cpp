#include "engine/linting/confusions/to_two_too.h"

#include <algorithm>

#include "engine/base/char_string.h"
#include "engine/document/document.h"
#include "engine/lexing/char_class.h"
#include "engine/expr/metadata_steps.h"
#include "engine/expr/sequence_expr.h"
#include "engine/expr/steps.h"
#include "engine/expr/token_tests.h"
#include "engine/linting/kit/composite_rules.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/linting/kit/rule_units.h"
#include "engine/linting/kit/rule_pieces.h"
#include "engine/linting/kit/token_searches.h"
#include "engine/spell/dictionary.h"
#include "engine/expr/combinators.h"

namespace parsel {

namespace {

constexpr std::string_view kToTwoTooDescription = "Corrects homophone confusion between `to` and `too`.";
constexpr std::string_view kTooMessage = "Use `too` here to mean \u2018also\u2019 or an excessive degree.";

bool reads_to(const Token& token, Chars source) { return chars_eq_str(token_chars(token, source), "to"); }

Lint too_lint(const Token& to, Chars source, std::string message = std::string(kTooMessage),
              uint8_t priority = kDefaultLintPriority) {
  return lint_of(to.span, LintKind::WordChoice, priority, std::move(message),
                 {case_copied("too", token_chars(to, source))});
}

// The first matched "to" becomes "too" (sub-rules 3 to 7).
std::optional<Lint> to_too_body(const Match& m) {
  for (const Token& token : m.tokens)
    if (token.kind.is_word() && reads_to(token, m.source)) return too_lint(token, m.source);
  return std::nullopt;
}

// "To many, this is the last straw", "To some, it was a shock": opening its
// sentence before a comma, "to" and a quantity are a preposition's phrase
// that says for whom; "Too many," would leave the phrase no head.
std::optional<Lint> to_quantity_body(const Match& m) {
  const Tokens after = m.after();
  const bool before_comma = m[m.size() - 1].kind.is_punctuation_kind(PunctuationKind::Comma) ||
                            (!after.empty() && after[0].kind.is_punctuation_kind(PunctuationKind::Comma));
  size_t at = m[0].span.start;
  while (at > 0 && m.source[at - 1] == U' ') --at;
  static constexpr std::u32string_view kOpeners = U"\n.!?\"\u201C(";
  const bool opens = at == 0 || kOpeners.find(m.source[at - 1]) != std::u32string_view::npos;
  if (before_comma && opens) return std::nullopt;
  return to_too_body(m);
}

// Whether the text also writes `word` alone in quotes or as code ("unstable",
// `stable`): then it names a thing (a release, a setting), and "to" before it
// is the preposition ("upload it to unstable, then").
bool named_in_the_text(Chars source, Chars word) { return written_alone_in_quotes(source, word); }

// Words that take "to" after them ("used to", "prone to"), and verbs whose
// "to" names the value something takes ("set to important").
bool takes_to(const Token& token, Chars source) {
  static const WordSet kWords{
      "accustomed", "addicted", "adjacent", "allergic", "attached", "attuned", "committed", "connected", "dedicated",
      "devoted", "immune", "oblivious", "opposed", "partial", "prone", "receptive", "related", "resistant", "sensitive",
      "subject", "susceptible", "used", "set", "changed", "raised", "lowered", "reduced", "increased", "downgraded",
      "upgraded", "switched", "defaulted",
      // the same verbs in their other forms: "upgrade to unstable" names
      // the release moved to
      "change", "changes", "changing", "upgrade", "upgrades", "upgrading", "downgrade", "downgrades", "downgrading",
      "switch", "switches", "switching", "sets", "setting", "default", "defaults", "defaulting",
      // the state something comes to: "never came to good", "comes to nothing"
      "come", "comes", "came", "coming",
      // what a word points to: "color refers to expensive color"
      "refer", "refers", "referred", "referring"};
  return word_set_matches(kWords, token, source);
}

// The word before the "to" at `to`, inside the match or just before it.
const Token* word_before_to(const Match& m, size_t to) {
  for (size_t k = to; k-- > 0;)
    if (!m[k].kind.is_whitespace()) return m[k].kind.is_word() ? &m[k] : nullptr;
  const Tokens before = m.before();
  for (size_t k = before.size(); k-- > 0;)
    if (!before[k].kind.is_whitespace()) return before[k].kind.is_word() ? &before[k] : nullptr;
  return nullptr;
}

// "moving west to east", "sorted young to old": an adjective before "to"
// pairs with the one after it as a range's two ends, "from" left unsaid.
// A word of degree before it ("far to long", "much to big") wants "too".
bool range_of_likes(const Match& m, size_t to) {
  static const WordSet kDegree{"far",    "much",  "way",  "all", "just", "only",       "little", "bit",
                               "rather", "still", "even", "so",  "not",  "altogether", "simply", "slightly"};
  const Token* before = word_before_to(m, to);
  if (!before || word_set_matches(kDegree, *before, m.source)) return false;
  const DictWordMetadata* data = meta(*before);
  if (!data || !data->adjective || data->determiner) return false;
  for (size_t k = to + 1; k < m.size(); ++k) {
    if (m[k].kind.is_whitespace()) continue;
    const DictWordMetadata* next = meta(m[k]);
    return m[k].kind.is_word() && next && (next->adjective || next->adverb);
  }
  return false;
}

// "setting a root CA key to trusted", "change the mode to visible": a verb
// that sets a value, then its object's noun phrase, before "to": the
// preposition of the value taken. A comma, a verb or a conjunction between
// ends the look back ("Set the characters, then move to far").
bool after_setting_verb_and_object(Tokens unit, size_t before, Chars source) {
  static const WordSet kSetting{"set",       "sets",     "setting",  "change",    "changes",
                                "changed",   "changing", "switch",   "switches",  "switched",
                                "switching", "default",  "defaults", "defaulted", "defaulting"};
  constexpr size_t kWords = 6;
  size_t words = 0;
  for (size_t k = before + 1; k-- > 0;) {
    const Token& t = unit[k];
    if (t.kind.is_whitespace()) continue;
    if (!t.kind.is_word() || ++words > kWords) return false;
    if (word_set_matches(kSetting, t, source)) return words > 1;
    const DictWordMetadata* d = meta(t);
    if (!d) continue;
    // By the word data, not the tags: the "to" read as "too" may have made
    // the tagger read the object's words as verbs.
    const bool only_verb = d->verb && !d->noun && !d->adjective && !d->pronoun && !d->determiner;
    if (d->conjunction || (d->preposition && !d->noun) || only_verb) return false;
  }
  return false;
}

// "to" after a word that takes it ("set to false,"), joining the two ends
// of a span ("from left to right", "from bad to good") or inside a label's
// name ("select Right to left"): the preposition.
bool preposition_by_context(const Match& m, size_t to) {
  const Token* before = word_before_to(m, to);
  if (!before) return false;
  if (takes_to(*before, m.source) || range_of_likes(m, to)) return true;
  // "more resistant to fire but less to cold": after a comparison's "more"
  // or "less" the adjective that takes "to" is left out; no degree adverb
  // follows "more" or "less".
  if (word_reads(*before, m.source, "more") || word_reads(*before, m.source, "less")) return true;
  const Tokens ahead = m.before();
  const Tokens unit(ahead.data() ? ahead.data() : m.tokens.data(), ahead.size() + m.size() + m.after().size());
  const size_t index = size_t(before - unit.data());
  if (label_word_in_prose(unit, index, m.source) || after_setting_verb_and_object(unit, index, m.source)) return true;
  return index >= 2 && unit[index - 1].kind.is_whitespace() && word_reads(unit[index - 2], m.source, "from");
}

// "to" before an adverb closing the sentence (sub-rule 3). An adverb that is
// also a verb in its base form makes "to" the infinitive marker ("anxious to
// please,", "likely to live;").
std::optional<Lint> to_adverb_body(const Match& m) {
  // "everybody I want to anymore", "I'd like to now": after a verb that
  // takes an infinitive, "to" stands for the infinitive left out.
  static const WordSet kInfinitiveVerbs{"want",  "wants", "wanted", "need",  "needs",  "needed", "like",
                                        "likes", "liked", "love",   "loves", "ought",  "try",    "tries",
                                        "tried", "mean",  "meant",  "used",  "going",  "have",   "has",
                                        "had",   "hope",  "hoped",  "plan",  "planned"};
  if (const Token* before = word_before_to(m, 0); before && word_set_matches(kInfinitiveVerbs, *before, m.source))
    return std::nullopt;
  if (m.size() >= 3) {
    const DictWordMetadata* data = meta(m[2]);
    if (data && data->verb && verb_form_is_lemma_like(*data)) return std::nullopt;
    if (named_in_the_text(m.source, m.text(2))) return std::nullopt;
    // "Set the characters to Wide.": capitalised inside the sentence, the
    // adverb is a setting's or a label's name, as an adjective is.
    if (title_capitalised(m.text(2))) return std::nullopt;
    if (preposition_by_context(m, 0)) return std::nullopt;
  }
  return to_too_body(m);
}

bool plain_adjective(const Token& token) {
  const DictWordMetadata* data = meta(token);
  if (!data || !data->adjective || data->pos_tag != UPOS::ADJ || data->preposition) return false;
  return !data->adjective->degree || *data->adjective->degree == Degree::Positive;
}

bool quote_or_dash(char32_t c) {
  static constexpr char32_t kMarks[] = {U'"',      U'\'',     U'-',      U'`',      U'\u201C',
                                        U'\u201D', U'\u2018', U'\u2019', U'\u2013', U'\u2014'};
  return std::find(std::begin(kMarks), std::end(kMarks), c) != std::end(kMarks);
}

// Whether code follows the adjective ending at `end`: the adjective then
// modifies the thing the code names ("commands to new `iproute2` commands"),
// and "to" is the preposition. A code span ends the chunk, so the match
// shows nothing after the adjective.
bool code_follows(Chars source, size_t end) {
  while (end < source.size() && (source[end] == U' ' || source[end] == U'\t')) ++end;
  return end < source.size() && source[end] == U'`';
}

// Whether the adjective ending at `end` goes on to modify what follows in
// the source: a number ("from the late 70's to late 80's") or a noun after
// a bracketed aside ("promote to different (usually stronger) pieces").
// The match ends before either, at the number or the bracket.
bool modifies_past_its_match(Chars source, size_t end) {
  size_t i = end;
  while (i < source.size() && source[i] == U' ') ++i;
  if (i < source.size() && is_ascii_digit(source[i])) return true;
  if (i >= source.size() || source[i] != U'(') return false;
  constexpr size_t kLongestAside = 60;
  const size_t stop = std::min(source.size(), i + kLongestAside);
  while (i < stop && source[i] != U')' && source[i] != U'\n') ++i;
  if (i >= stop || source[i] != U')') return false;
  ++i;
  while (i < source.size() && source[i] == U' ') ++i;
  return i < source.size() && is_lowercase(source[i]);
}

// "listen to old, wise Sigmund": the adjective's comma joins it to another
// adjective before the noun or name both modify, so "to" is the
// preposition of that noun phrase. Read in the source, as the comma ends
// the unit the match is read in.
bool coordinated_before_noun(Chars source, size_t end) {
  const auto word_from = [&](size_t& i) {
    const size_t start = i;
    while (i < source.size() && is_alphabetic(source[i])) ++i;
    return Chars(source.data() + start, i - start);
  };
  size_t i = end;
  if (i >= source.size() || source[i] != U',') return false;
  ++i;
  while (i < source.size() && source[i] == U' ') ++i;
  const Chars modifier = word_from(i);
  if (modifier.empty() || i >= source.size() || source[i] != U' ') return false;
  while (i < source.size() && source[i] == U' ') ++i;
  const Chars head = word_from(i);
  if (head.empty()) return false;
  static const DictionaryHandle dictionary = curated_dictionary();
  const DictWordMetadata* m = dictionary->word_metadata(modifier);
  if (!m || !m->adjective || m->determiner || m->pronoun) return false;
  const DictWordMetadata* h = dictionary->word_metadata(head);
  return title_capitalised(head) || (h && h->noun && !h->verb);
}

// "to" before a plain adjective that closes its clause (sub-rules 1 and 2):
// `sentence_end` says the match ends in a sentence end, which is then no
// place for the adjective.
std::optional<Lint> to_too_adjective(const Match& m, bool sentence_end) {
  size_t to = 0;
  while (to < m.size() && !(m[to].kind.is_word() && reads_to(m[to], m.source))) ++to;
  if (to == m.size()) return std::nullopt;
  const size_t limit = sentence_end ? m.size() - 1 : m.size();
  size_t adjective = to + 1;
  while (adjective < limit && m[adjective].kind.is_whitespace()) ++adjective;
  if (adjective >= limit || !plain_adjective(m[adjective])) return std::nullopt;
  if (named_in_the_text(m.source, m.text(adjective))) return std::nullopt;
  // "The same applies to Unstable": capitalised inside the sentence, the
  // adjective is a name, and "to" its preposition.
  if (title_capitalised(m.text(adjective))) return std::nullopt;
  if (code_follows(m.source, m[adjective].span.end) || modifies_past_its_match(m.source, m[adjective].span.end))
    return std::nullopt;
  if (preposition_by_context(m, to)) return std::nullopt;
  if (!sentence_end && coordinated_before_noun(m.source, m[adjective].span.end)) return std::nullopt;
  if (!sentence_end) {
    size_t after = adjective + 1;
    while (after < m.size() && m[after].kind.is_whitespace()) ++after;
    if (after < m.size()) {
      const Chars text = m.text(after);
      if (!m[after].kind.is_punctuation() || (text.size() == 1 && quote_or_dash(text[0]))) return std::nullopt;
    }
  }
  return too_lint(m[to], m.source);
}

// "to" before a participle that ends the sentence (sub-rule 4); after a
// verb that sets a value ("set the key to trusted.") the preposition.
std::optional<Lint> to_too_participle_body(const Match& m) {
  if (preposition_by_context(m, 0)) return std::nullopt;
  return to_too_body(m);
}

std::optional<Lint> to_too_clause_end_body(const Match& m) { return to_too_adjective(m, false); }
std::optional<Lint> to_too_sentence_end_body(const Match& m) { return to_too_adjective(m, true); }

// "to" alone after a pronoun (sub-rule 7); after a reflexive one it is the
// preposition before an aside ("not limiting yourself to, the license").
// After a verb that takes an object and an infinitive ("what I want it
// to.", "as you asked me to.") the "to" stands for the infinitive left out.
// "calls us to, and employs us in.": after the comma a conjunction opens
// a second verb's clause that ends on its own preposition; the two verbs
// share their object, and "to" is the first verb's preposition.
bool preposition_shared_after(Chars source, size_t from) {
  const auto letter = [&](size_t i) { return i < source.size() && is_alphabetic(source[i]); };
  const auto word_at = [&](size_t start, size_t end) { return Chars(source.data() + start, end - start); };
  size_t i = from;
  while (i < source.size() && source[i] == U' ') ++i;
  size_t start = i;
  while (letter(i)) ++i;
  if (!chars_eq_any_str(word_at(start, i), {"and", "or", "but"})) return false;
  constexpr size_t kLongest = 60;
  size_t words = 0, last_start = i, last_end = i;
  for (const size_t limit = std::min(source.size(), i + kLongest); i < limit;) {
    if (source[i] == U' ') {
      ++i;
      continue;
    }
    if (!letter(i)) break;
    last_start = i;
    while (letter(i)) ++i;
    last_end = i;
    ++words;
  }
  if (i >= source.size() || words < 2) return false;
  const char32_t mark = source[i];
  if (mark != U'.' && mark != U';' && mark != U',' && mark != U'!' && mark != U'?') return false;
  return chars_eq_any_str(word_at(last_start, last_end), {"in", "to", "on", "at", "for", "with", "from", "of", "by",
                                                          "into", "upon", "about", "over", "under", "through"});
}

std::optional<Lint> to_after_pronoun_body(const Match& m) {
  static const WordList object_infinitive_verbs{
      "want", "wants", "wanted", "ask", "asks", "asked", "tell", "tells", "told", "expect", "expects", "expected",
      "allow", "allows", "allowed", "force", "forces", "forced", "order", "ordered", "orders", "require", "requires",
      "required", "permit", "permits", "permitted", "persuade", "persuaded", "encourage", "encouraged", "urge", "urged",
      "advise", "advised", "invite", "invited", "remind", "reminded", "teach", "taught", "beg", "begged", "warn",
      "warned", "instruct", "instructed", "wish", "wishes", "wished",
      // verbs of pressing, moving and leading someone to act: "too" after
      // their object is rare, the infinitive left out common in speech
      "pressure", "pressured", "pressures", "push", "pushed", "pushes", "compel", "compelled", "compels", "oblige",
      "obliged", "obliges", "convince", "convinced", "convinces", "cause", "caused", "causes", "enable", "enabled",
      "enables", "prompt", "prompted", "prompts", "tempt", "tempted", "tempts", "challenge", "challenged", "challenges",
      "dare", "dared", "dares", "train", "trained", "trains", "implore", "implored", "implores", "command", "commanded",
      "commands", "direct", "directed", "directs", "authorize", "authorized", "authorizes", "authorise", "authorised",
      "authorises", "drive", "drove", "driven", "drives", "inspire", "inspired", "inspires", "bribe", "bribed",
      "bribes", "coax", "coaxed", "coaxes", "intend", "intended", "intends", "prefer", "preferred", "prefers", "lead",
      "led", "leads", "forbid", "forbade", "forbidden", "forbids"};
  for (const Token& token : m.tokens) {
    if (!token.kind.is_word()) continue;
    const DictWordMetadata* data = meta(token);
    if (data && data->pronoun && data->pronoun->is_reflexive.value_or(false)) return std::nullopt;
    break;
  }
  // "change it to:" before what it becomes: the colon introduces the object.
  if (m.tokens.back().kind.is_punctuation_kind(PunctuationKind::Colon)) return std::nullopt;
  if (m.tokens.back().kind.is_punctuation_kind(PunctuationKind::Comma) &&
      preposition_shared_after(m.source, m.tokens.back().span.end))
    return std::nullopt;
  const Tokens before = m.before();
  for (size_t i = before.size(); i-- > 0;) {
    if (before[i].kind.is_whitespace()) continue;
    if (before[i].kind.is_word() && object_infinitive_verbs.has_folded(token_chars(before[i], m.source)))
      return std::nullopt;
    break;
  }
  // "see what ridicule has brought him to.": after a "what" or a "which"
  // that opened the clause, "to" is its preposition left at the end.
  static const WordList fronted{"what", "which", "whom", "whatever"};
  for (size_t i = before.size(); i-- > 0;)
    if (before[i].kind.is_word() && fronted.has_folded(token_chars(before[i], m.source))) return std::nullopt;
  // "the sort of project I can put them to.": a noun, then the subject of a
  // clause that says more of it with no "which", leaves the preposition at
  // the clause's end. So does "one" standing for a noun after a determiner
  // or an adjective ("the one you need to say that to."). "you" and "it",
  // object pronouns too, are the subject when a verb follows.
  const auto one_for_a_noun = [&](size_t k) {
    if (!word_reads(before[k], m.source, "one") && !word_reads(before[k], m.source, "ones")) return false;
    if (k < 2 || !before[k - 1].kind.is_whitespace()) return false;
    const DictWordMetadata* d = meta(before[k - 2]);
    return d && (d->determiner || d->pos_tag == UPOS::ADJ);
  };
  for (size_t i = 2; i < before.size(); ++i) {
    if (!before[i].kind.is_word() || !before[i - 1].kind.is_whitespace()) continue;
    const DictWordMetadata* subject = meta(before[i]);
    const DictWordMetadata* noun = meta(before[i - 2]);
    const auto verb_after = [&] {
      if (i + 2 >= before.size() || !before[i + 1].kind.is_whitespace()) return false;
      const DictWordMetadata* d = meta(before[i + 2]);
      return d && d->verb && (d->pos_tag == UPOS::VERB || d->pos_tag == UPOS::AUX);
    };
    if (subject && subject->pronoun && flag_true(subject->pronoun->is_subject) &&
        (!flag_true(subject->pronoun->is_object) || verb_after()) &&
        ((noun && noun->noun && noun->pos_tag && *noun->pos_tag == UPOS::NOUN) || one_for_a_noun(i - 2)))
      return std::nullopt;
  }
  return to_too_body(m);
}

// "to" closing the sentence after a particle of a verb of coming with
// someone (sub-rule 8: "I would like to come along to."). "to" is stranded
// there when the sentence holds the object it went with ("the party I came
// along to", "what did you come over to?", "nothing to come back to"): a
// noun, a number or a pronoun other than a personal one before it.
std::optional<Lint> to_after_particle_body(const Match& m) {
  const Tokens before = m.before();
  const Token* previous = nullptr;
  for (const Token& token : before) {
    if (!token.kind.is_word()) continue;
    previous = &token;
    const DictWordMetadata* data = meta(token);
    if (!data) return std::nullopt;
    const std::optional<UPOS> tag = data->pos_tag;
    if (tag == UPOS::NOUN || tag == UPOS::PROPN || tag == UPOS::NUM) return std::nullopt;
    if ((data->pronoun || tag == UPOS::PRON) && !(data->pronoun && flag_true(data->pronoun->is_personal)))
      return std::nullopt;
  }
  const DictWordMetadata* verb = previous ? meta(*previous) : nullptr;
  if (!verb || verb->pos_tag != UPOS::VERB) return std::nullopt;
  return to_too_body(m);
}

// "too" where the infinitive marker is meant (sub-rule 9).
std::optional<Lint> too_to_body(const Match& m) {
  // "for they too have a sense of humor": after a subject pronoun "too" is
  // "also"; an infinitive marker follows no subject ("want you too go" has
  // an object before it).
  static const WordSet kSubjectsBefore{"i", "we", "he", "she", "they"};
  if (const Tokens before = m.before(); before.size() >= 2 && before.back().kind.is_whitespace() &&
                                        word_set_matches(kSubjectsBefore, before[before.size() - 2], m.source))
    return std::nullopt;
  if (m.size() >= 3) {
    // A subject pronoun opens a clause after a closing "too" ("and you too I am
    // sure", "that too I had kept"); an infinitive marker takes none.
    static const WordSet kSubjects{"i", "we", "he", "she", "they"};
    if (word_set_matches(kSubjects, m[2], m.source)) return std::nullopt;
    const DictWordMetadata* data = meta(m[2]);
    // A word in -ed that the word data does not record as a base form is a
    // participle after the degree adverb ("too unassailed by"), not a verb
    // after "to" ("too succeed" stays).
    if (chars_ends_with_str(m.text(2), "ed") && !(data && has_verb_form(*data, VerbFormFlags::LEMMA)))
      return std::nullopt;
    // "Too season-wise am I", "too well-known": a compound joined by a
    // hyphen and closing on an adjective or a participle is one modifier.
    if (const Tokens after = m.after();
        after.size() >= 2 && after[0].kind.is_punctuation_kind(PunctuationKind::Hyphen) && after[1].kind.is_word()) {
      const DictWordMetadata* last = meta(after[1]);
      const Chars tail = token_chars(after[1], m.source);
      if ((last && last->adjective) || chars_ends_with_str(tail, "ed") || chars_ends_with_str(tail, "ing"))
        return std::nullopt;
    }
    // A word that can be an adjective or adverb makes "too" the degree
    // adverb when the tagger took it for a noun or the like ("too kind"), or
    // when an article follows it ("too short a time"), or when it answers a
    // "too" before it across "or" or "and" ("too dark or too light"); one it
    // reads as a verb is otherwise judged by its form ("too go", "too
    // obliging").
    if (data && (data->adjective || data->adverb)) {
      const Tokens after = m.after();
      const bool article_after = after.size() >= 2 && after[0].kind.is_whitespace() &&
                                 (word_reads(after[1], m.source, "a") || word_reads(after[1], m.source, "an"));
      const Tokens before = m.before();
      const auto word_back = [&](size_t k) -> const Token* {
        return before.size() >= 2 * k && before[before.size() - 2 * k + 1].kind.is_whitespace() &&
                       before[before.size() - 2 * k].kind.is_word()
                   ? &before[before.size() - 2 * k]
                   : nullptr;
      };
      const Token* joining = word_back(1);
      const Token* degree = word_back(3);
      const bool answers_too = joining && degree &&
                               (word_reads(*joining, m.source, "or") || word_reads(*joining, m.source, "and")) &&
                               word_reads(*degree, m.source, "too");
      // "know herself too secure of the regard", "too close to the fire": a
      // preposition after the word makes it the adjective it governs.
      const DictWordMetadata* next = after.size() >= 2 && after[0].kind.is_whitespace() ? meta(after[1]) : nullptr;
      const bool preposition_after = next && next->preposition && !next->determiner && data->adjective;
      if (data->pos_tag != UPOS::VERB || article_after || answers_too || preposition_after) return std::nullopt;
    }
    if (data && data->pos_tag == UPOS::VERB) {
      if (!data->verb) return std::nullopt;
      if (data->verb->verb_form && *data->verb->verb_form != VerbFormFlags{} &&
          !has_verb_form(*data, VerbFormFlags::LEMMA))
        return std::nullopt;
    }
  }
  return lint_of(m[0].span, LintKind::WordChoice, kFirstLintPriority,
                 "Use the infinitive marker `to` here instead of the adverb `too`, which indicates excess degree.",
                 {case_copied("to", m.text(0))});
}

bool ed_participle(const Token& token, Chars source) {
  const DictWordMetadata* data = meta(token);
  if (!data || !data->adjective || !data->verb || data->noun) return false;
  const Chars text = token_chars(token, source);
  return text.size() >= 2 && chars_ends_with_str(text, "ed");
}

const WordList& ten_marks() {
  static const WordList marks{"`", "\"", "'", "\u201C", "\u201D", "\u2018", "\u2019", "-", "\u2013", "\u2014"};
  return marks;
}
const WordList& seven_quotes() {
  static const WordList marks{"`", "\"", "'", "\u201C", "\u201D", "\u2018", "\u2019"};
  return marks;
}

// A punctuation mark other than the listed ones, or the end of the unit.
ExprBox punctuation_or_end(const WordList& excluded) {
  ExprList choice;
  choice.push_back(punctuation_except_step(excluded));
  choice.push_back(end_anchor_step());
  return std::make_unique<FirstOfExpr>(std::move(choice));
}

// ", to" closing a sentence, searched over the whole token list: a comma
// ends its chunk, so no chunk holds the pair.
std::vector<Lint> to_too_eos_lints(const Document& document) {
  std::vector<Lint> lints;
  const Tokens tokens = document.token_slice();
  const Chars source = document.chars();
  size_t taken_end = 0;
  for (uint32_t i : document_word_positions(document, "to")) {
    if (i < 2 || i + 1 >= tokens.size() || i - 2 < taken_end) continue;
    if (!tokens[i - 2].kind.is_punctuation_kind(PunctuationKind::Comma) || !tokens[i - 1].kind.is_whitespace() ||
        !reads_to(tokens[i], source) || !is_sentence_terminator(tokens[i + 1]))
      continue;
    taken_end = i + 2;
    lints.push_back(too_lint(tokens[i], source, "Use `too` when expressing similarity.", kSecondLintPriority));
  }
  return lints;
}

class ToTwoToo final : public Linter {
 public:
  ToTwoToo() {
    const auto optional_word = [] {
      return SequenceExpr().then_optional(SequenceExpr().then(any_word_step()).then_whitespace());
    };
    const auto to_adjective = [&] {
      return optional_word().then_word("to").then_whitespace().then_adjective_except(WordList{"standard", "only"});
    };
    // 1, 2: "to" before an adjective that ends the clause or the sentence.
    before_.add(look_back_rule(box(SequenceExpr().then_word("to")),
                               box(to_adjective()
                                       .then_optional_whitespace()
                                       .then_optional(SequenceExpr().then(any_word_step()))
                                       .then_optional_whitespace()
                                       .then_optional(SequenceExpr().then(any_punctuation_step()))),
                               2, &to_too_clause_end_body, kToTwoTooDescription));
    before_.add(look_back_rule(box(SequenceExpr().then_word("to")),
                               box(to_adjective().then_optional_whitespace().then(sentence_end_step())), 2,
                               &to_too_sentence_end_body, kToTwoTooDescription));
    // 3: "to" before an adverb at the end of the sentence (to much.).
    before_.add(body_rule(box(SequenceExpr()
                                  .then_word("to")
                                  .then_whitespace()
                                  // Adverbs that take no degree: "too again" is no English, so the
                                  // "to" before them is a preposition ("listened to again.").
                                  .then_adverb_not_determiner_except(WordList{
                                      "as", "only", "again", "back", "away", "together", "afterwards", "ago", "now",
                                      "then", "today", "tomorrow", "yesterday", "here", "there", "before", "since",
                                      "earlier", "later", "afterward",
                                      // places, and "anymore": "40 miles to everywhere", "all I want to
                                      // anymore"
                                      "everywhere", "anywhere", "nowhere", "somewhere", "elsewhere", "anymore"})
                                  .then_optional_whitespace()
                                  .then(punctuation_or_end(ten_marks()))),
                          &to_adverb_body, kToTwoTooDescription),
                RuleUnit::Sentence);
    // 4: "to" before an -ed participle that ends the sentence.
    before_.add(body_rule(
        box(SequenceExpr().then_word("to").then_whitespace().then_token_fn(&ed_participle).then(sentence_end_step())),
        &to_too_participle_body, kToTwoTooDescription));
    // 5: "to" and a comma opening a chunk.
    before_.add(look_back_rule(
        box(SequenceExpr().then_word("to")),
        box(SequenceExpr().then(first_word_like_step()).then_word("to").then_optional_whitespace().then(comma_step())),
        0, &to_too_body, kToTwoTooDescription));
    // 6: "to many", "to much", "to few" closing a clause.
    before_.add(body_rule(box(SequenceExpr()
                                  .then_word("to")
                                  .then_whitespace()
                                  .then_word_set(WordSet{"many", "much", "few"})
                                  .then(punctuation_or_end(ten_marks()))),
                          &to_quantity_body, kToTwoTooDescription));
    // 7: "to" alone after a pronoun (me to.).
    std::vector<SequenceExpr> lead;
    lead.push_back(SequenceExpr()
                       .then(first_word_like_step())
                       .then(punctuation_except_step(seven_quotes()))
                       .then_optional_whitespace());
    lead.push_back(SequenceExpr().then(pronoun_step()).then_whitespace());
    // After "to" a hyphen or dash joins a word ("him to-morrow") or breaks
    // off the sentence ("tempt him to--"): no "me to." there.
    before_.add(look_back_rule(
        box(SequenceExpr().then_word("to")),
        box(SequenceExpr().then_first_of_seqs(std::move(lead)).then_word("to").then(punctuation_or_end(ten_marks()))),
        2, &to_after_pronoun_body, kToTwoTooDescription));
    // 8: "to" after a verb's particle closing the sentence (come along to.).
    before_.add(body_rule(box(SequenceExpr()
                                  .then_word_set(WordSet{"along", "over", "round", "around"})
                                  .then_whitespace()
                                  .then_word("to")
                                  .then(punctuation_or_end(ten_marks()))),
                          &to_after_particle_body, kToTwoTooDescription),
                RuleUnit::Sentence);
    // 9: "too" before a noun, pronoun, determiner or verb (want too go).
    after_.add(body_rule(box(SequenceExpr().then_word("too").then_whitespace().then_upos_set(
                             UposSet{UPOS::NOUN, UPOS::PRON, UPOS::PROPN, UPOS::VERB, UPOS::DET})),
                         &too_to_body, kToTwoTooDescription));
  }

  std::vector<Lint> lint(const Document& document) override {
    std::vector<Lint> lints = before_.lint_joined(document);
    std::vector<Lint> eos = to_too_eos_lints(document);
    lints.insert(lints.end(), std::make_move_iterator(eos.begin()), std::make_move_iterator(eos.end()));
    std::vector<Lint> too = after_.lint_joined(document);
    lints.insert(lints.end(), std::make_move_iterator(too.begin()), std::make_move_iterator(too.end()));
    remove_overlapping_lints(lints);
    return lints;
  }
  std::string_view description() const override { return kToTwoTooDescription; }
  // Chunk patterns, and a "to" before a sentence end; a paragraph break ends a sentence.
  bool paragraph_local() const override { return true; }

 private:
  CompositeLinter before_{kToTwoTooDescription};  // sub-rules 1 to 8
  CompositeLinter after_{kToTwoTooDescription};   // sub-rule 9, after the end-of-sentence one
};

std::unique_ptr<Linter> to_two_too_new(const RuleInputs&) { return std::make_unique<ToTwoToo>(); }

constexpr RuleExample kToTwoTooExamples[] = {
    {RuleExample::Corrects, "I want too go.", "I want to go."},
    {RuleExample::Allows, "Translation table from obsolete `net-tools` commands to new `iproute2` commands"},
};

constexpr RuleRow kRows[] = {
    {"ToTwoToo", RuleMap::Plain, &to_two_too_new, nullptr, kToTwoTooDescription, SettingGroup::Misc, kToTwoTooExamples},
};

}  // namespace

std::span<const RuleRow> to_two_too_rows() { return kRows; }

}  // namespace parsel
