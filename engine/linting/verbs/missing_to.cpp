#include "engine/linting/verbs/missing_to.h"

#include <optional>
#include <string>

#include "engine/expr/metadata_steps.h"
#include "engine/expr/token_tests.h"
#include "engine/lexing/char_class.h"
#include "engine/linting/kit/composite_rules.h"
#include "engine/linting/kit/suggestion_builders.h"

namespace parsel {

namespace {

constexpr std::string_view kMissingTo =
    "Flags verbs and adjectives like `need`, `want`, or `ready` that are missing `to` before an infinitive.";

bool is_word_char_before(char32_t c) {
  if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || c == U'\'') return true;
  return c >= 0xAA && is_alphabetic(c);
}

struct PreviousWord {
  std::string text;  // ASCII letters lowered
  size_t start;
};

// The word that ends before `position`, white space skipped.
std::optional<PreviousWord> previous_word_lowercase(Chars source, size_t position) {
  size_t i = std::min(position, source.size());
  while (i > 0 && is_white_space(source[i - 1])) --i;
  if (i == 0 || !is_word_char_before(source[i - 1])) return std::nullopt;
  const size_t end = i;
  while (i > 0 && is_word_char_before(source[i - 1])) --i;
  std::vector<char32_t> lowered;
  for (size_t k = i; k < end; ++k) lowered.push_back(ascii_lower(source[k]));
  return PreviousWord{chars_to_utf8(lowered), i};
}

bool determiner_in_previous_words(Chars source, size_t position) {
  static constexpr std::string_view kDeterminers[] = {"a", "an", "the", "this", "that", "these", "those"};
  for (int step = 0; step < 3; ++step) {
    const std::optional<PreviousWord> word = previous_word_lowercase(source, position);
    if (!word) return false;
    for (std::string_view d : kDeterminers)
      if (word->text == d) return true;
    position = word->start;
  }
  return false;
}

std::optional<char32_t> next_non_whitespace_char(Chars source, size_t position) {
  for (size_t i = position; i < source.size(); ++i)
    if (!is_white_space(source[i])) return source[i];
  return std::nullopt;
}

std::optional<char32_t> char_before(Chars source, size_t position) {
  for (size_t i = std::min(position, source.size()); i > 0; --i)
    if (!is_white_space(source[i - 1])) return source[i - 1];
  return std::nullopt;
}

std::optional<UPOS> tag_of(const Token& t) {
  const DictWordMetadata* m = meta_of(t);
  return m ? m->pos_tag : std::nullopt;
}
bool tagged(const Token& t, UPOS tag) { return tag_of(t) == tag; }

bool one_of(const std::string& text, std::initializer_list<std::string_view> words) {
  for (std::string_view w : words)
    if (text == w) return true;
  return false;
}

// A trigger that is both verb and adjective between a noun and an auxiliary
// or adverb ("the files needed are ...") is read as the adjective.
bool adjective_use(const Token& trigger, Tokens before, Tokens after) {
  const DictWordMetadata* m = meta_of(trigger);
  if (!m || !m->verb || !m->adjective) return false;
  if (before.size() < 2 || !before[before.size() - 1].kind.is_whitespace()) return false;
  const DictWordMetadata* b = meta_of(before[before.size() - 2]);
  if (!b || !(b->noun || b->pronoun)) return false;
  if (after.size() < 2 || !after[0].kind.is_whitespace()) return false;
  const DictWordMetadata* a = meta_of(after[1]);
  return a && ((a->verb && flag_true(a->verb->is_auxiliary)) || a->adverb);
}

// "All you need do is ask", "what we need do is wait": the modal "need"
// takes the bare infinitive in a clause that names what is to be done, and
// the main clause's "is" follows that infinitive at once. An infinitive
// missing its "to" never stands right before a finite "be".
bool modal_need_clause(Tokens after, Chars source) {
  if (after.size() < 2 || !after[0].kind.is_whitespace() || !after[1].kind.is_word()) return false;
  const std::string next = chars_to_utf8(unicode_lowercase_chars(token_chars(after[1], source)));
  return one_of(next, {"is", "was", "are", "were"});
}

// Whether the word after the trigger at `at` can head the noun that a
// compound modifier ("production ready code", "author ready pull
// requests") goes with: a noun, with no object of a verb after it.
// "students eager learn more", "people ready help you" and "a son eager
// join the army" have a verb there, with its object.
bool modified_noun_follows(const Match& m, size_t at) {
  size_t vi = at + 1;
  while (vi < m.size() && m[vi].kind.is_whitespace()) ++vi;
  if (vi >= m.size()) return false;
  const DictWordMetadata* word = meta_of(m[vi]);
  if (!word || !word->noun) return false;
  const Tokens ahead = vi + 1 == m.size() ? m.after() : m.tokens.subspan(vi + 1);
  if (ahead.size() < 2 || !ahead[0].kind.is_whitespace()) return true;
  const DictWordMetadata* next = meta_of(ahead[1]);
  return !(next && (next->determiner || next->pronoun));
}

std::optional<Lint> missing_to_body(const Match& m, size_t at) {
  const Token& trigger = m[at];
  const std::string t = chars_to_utf8(unicode_lowercase_chars(m.text(at)));
  if (adjective_use(trigger, m.before(), m.after())) return std::nullopt;
  const size_t start = trigger.span.start;
  const std::optional<PreviousWord> previous = previous_word_lowercase(m.source, start);
  const std::string p = previous ? previous->text : std::string();
  // "I like swim", "we would like go": "like" wants its "to" (or "-ing")
  // only as the verb of a subject pronoun or of "would", whatever the tagger
  // made of it; elsewhere it is the preposition ("looks like rain", "people
  // like me").
  const bool like = one_of(t, {"like", "likes", "liked"});
  if (like && !(previous && one_of(p, {"i", "you", "we", "they", "he", "she", "would", "i'd", "you'd", "we'd", "they'd",
                                       "he'd", "she'd"})))
    return std::nullopt;
  // "The things I like do not change", "the people you like make it": a
  // subject pronoun after a noun or "that", "what", "all" opens a relative
  // clause, and the verb after "like" is the main clause's.
  if (like && p != "would" && previous) {
    const std::optional<PreviousWord> head = previous_word_lowercase(m.source, previous->start);
    const Tokens ahead = m.before();
    const DictWordMetadata* h =
        ahead.size() >= 4 && ahead[ahead.size() - 3].kind.is_whitespace() ? meta_of(ahead[ahead.size() - 4]) : nullptr;
    if (head && (one_of(head->text, {"that", "which", "what", "whatever", "all", "everything", "anything", "something",
                                     "nothing", "ones", "one"}) ||
                 (h && (h->noun || tagged(ahead[ahead.size() - 4], UPOS::NOUN)) && !h->pronoun && !h->determiner)))
      return std::nullopt;
  }
  if (!like && !one_of(t, {"eager", "ready", "inclined"}) && !tagged(trigger, UPOS::VERB)) return std::nullopt;
  if (previous &&
      one_of(p, {"a", "an", "so", "the", "too", "this", "that", "very", "these", "those", "quite", "rather"}))
    return std::nullopt;
  // "our intended party", "her decided censure", "some failing", "the
  // long-expected ball", "in eager gaze": an adjective or a noun.
  if (previous && one_of(p, {"my", "your", "his", "her", "its", "our", "their", "some", "no", "any", "every", "each"}))
    return std::nullopt;
  // "another failed build", "several failed attempts", "such eager hope":
  // after a determiner that counts or picks out, the trigger modifies a noun.
  if (previous && one_of(p, {"another", "such", "either", "neither", "several", "many", "few", "whose"}))
    return std::nullopt;
  // "Author ready pull requests", "production ready code": an adjective
  // trigger right after a noun makes a compound modifier of the two
  // ("author-ready"). After a verb of being or becoming ("is ready leave",
  // "get ready go") it still wants its "to", whatever else the verb names.
  if (one_of(t, {"eager", "ready", "inclined"}) && previous &&
      !one_of(
          p, {"get",    "gets",  "got",    "getting", "gotten", "be",    "been", "being", "become", "becomes", "became",
              "seem",   "seems", "seemed", "feel",    "feels",  "felt",  "look", "looks", "looked", "stay",    "stays",
              "stayed", "keep",  "keeps",  "kept",    "make",   "makes", "made", "stand", "stands", "stood"})) {
    const Tokens ahead = m.before();
    const DictWordMetadata* b =
        ahead.size() >= 2 && ahead.back().kind.is_whitespace() ? meta_of(ahead[ahead.size() - 2]) : nullptr;
    if (b && b->noun && !b->pronoun && !b->adjective && !b->adverb && !b->determiner && modified_noun_follows(m, at))
      return std::nullopt;
  }
  // "All hope abandon ye", "Catherine was all eager delight": "all" opening
  // a noun phrase is its determiner too; after its pronoun it floats ("we
  // all hope go" still wants its "to").
  if (previous && p == "all") {
    const std::optional<PreviousWord> head = previous_word_lowercase(m.source, previous->start);
    if (!head || !one_of(head->text, {"we", "you", "they", "these", "those", "i", "us", "them"})) return std::nullopt;
  }
  if (start > 0 && m.source[start - 1] == U'-') return std::nullopt;
  if (one_of(t, {"eager", "ready", "inclined"}) && previous && one_of(p, {"in", "with", "of", "by", "for"}))
    return std::nullopt;
  // "When ready click Select": after a subordinator the adjective is a
  // clause of its own with its subject and "be" left out; the verb after it
  // opens the main clause.
  if (one_of(t, {"eager", "ready", "inclined"}) && previous &&
      one_of(p, {"when", "whenever", "if", "once", "until", "unless", "while"}))
    return std::nullopt;
  if ((t.ends_with("d") || t.ends_with("en")) && previous && (p == "of" || p.ends_with("ly"))) return std::nullopt;
  if (t.size() > 3 && t.starts_with("hope") && previous && p == "of") return std::nullopt;
  // "focuses on preparing print", "by trying harder": a trigger in -ing after
  // a preposition is a gerund, and takes an object.
  // So is one after a preposition and an adverb of degree ("for even
  // trying", "without really trying").
  if (t.ends_with("ing") && previous) {
    std::string head = p;
    if (one_of(p, {"even", "just", "really", "ever", "never", "not", "only", "always", "simply", "merely"})) {
      const std::optional<PreviousWord> before_adverb = previous_word_lowercase(m.source, previous->start);
      head = before_adverb ? before_adverb->text : std::string();
    }
    if (one_of(head, {"on", "in", "of", "for", "by", "about", "without", "before", "after", "from", "at", "with"}))
      return std::nullopt;
  }
  if (t == "needs" && previous && p == "must") return std::nullopt;
  // "**needs rebase**", "Fixed, but needs backport": "needs" with no
  // subject before it, at the opening of its sentence or after a comma's
  // "but" or "and", is a status label with the noun it names. A word that
  // is no noun ("The car is old, but needs go") is the infinitive still.
  const auto noun_after = [&] {
    size_t k = at + 1;
    while (k < m.size() && m[k].kind.is_whitespace()) ++k;
    const DictWordMetadata* d = k < m.size() ? meta_of(m[k]) : nullptr;
    return d && d->noun;
  };
  if (t == "needs" && noun_after()) {
    if (!previous) return std::nullopt;
    if (one_of(p, {"but", "and", "or", "still", "also"})) {
      const std::optional<char32_t> mark = char_before(m.source, previous->start);
      if (!mark || *mark == U',' || *mark == U'.' || *mark == U';' || *mark == U'*' || *mark == U'_')
        return std::nullopt;
    }
  }
  // "Unless you mean leave the planet", "Do you mean go home?": "you mean"
  // asks or says what the other meant, and the words after it are what was
  // meant, not an intention missing its "to" ("I didn't mean hurt you").
  if (t == "mean" && previous && p == "you") return std::nullopt;
  // "by no means wish", "their means could": the noun "means".
  if (t == "means" && previous &&
      one_of(p, {"no", "all", "any", "every", "some", "other", "whatever", "my", "your", "his", "her", "its", "our",
                 "their"}))
    return std::nullopt;
  const std::optional<char32_t> before = char_before(m.source, start);
  if (t == "prepare" && (!before || *before == U'!' || *before == U'.' || *before == U'?')) return std::nullopt;
  size_t vi = at + 1;
  while (vi < m.size() && m[vi].kind.is_whitespace()) ++vi;
  if (vi >= m.size()) return std::nullopt;
  const Token& verb = m[vi];
  const std::string v = chars_to_utf8(unicode_lowercase_chars(m.text(vi)));
  if (t.size() > 2 && t.starts_with("try") && v == "and") return std::nullopt;
  // "try Section 9.1.4", "see Chapter 2": a capitalised word after the
  // trigger is a name; an infinitive is written in small letters (or in the
  // capitals of a line that shouts).
  const Chars vt = m.text(vi);
  bool small_letter = false;
  for (char32_t c : vt) small_letter = small_letter || (c >= U'a' && c <= U'z');
  if (!vt.empty() && vt[0] >= U'A' && vt[0] <= U'Z' && small_letter) return std::nullopt;
  if (v.size() >= 3 && v.ends_with("ing")) return std::nullopt;
  const DictWordMetadata* vm = meta_of(verb);
  // "one disk failing makes", "when needs evolve": a verb in its -s form, or
  // "needs" after a word that opens a clause, is the clause's own verb and
  // subject, never an infinitive missing its `to`.
  if (vm && has_verb_form(*vm, VerbFormFlags::THIRD_PERSON_SINGULAR) && !has_verb_form(*vm, VerbFormFlags::LEMMA))
    return std::nullopt;
  if (t == "needs" && previous &&
      one_of(p, {"when", "as", "if", "while", "because", "where", "since", "until", "unless", "whether", "once"}))
    return std::nullopt;
  // A finite form of "be" after the trigger is a clause's verb, never an
  // infinitive: "the willingness to learn are needed".
  if (one_of(v, {"am", "is", "are", "was", "were"})) return std::nullopt;
  // "The people you manage had better know": a past form that is no lemma
  // ("had", "did", "went") is a clause's verb too.
  if (vm && (has_verb_form(*vm, VerbFormFlags::PAST) || has_verb_form(*vm, VerbFormFlags::PRETERITE)) &&
      !has_verb_form(*vm, VerbFormFlags::LEMMA))
    return std::nullopt;
  // "Perl, Tcl and expect may be installed": a modal has no infinitive, so
  // one after the trigger is a clause's verb, the trigger a noun or name.
  if (one_of(v, {"may", "might", "can", "could", "must", "shall", "should", "would"})) return std::nullopt;
  // "storage needs have changed": a trigger in -s after a noun is the plural
  // noun, the subject of the auxiliary after it ("he needs have" stays).
  if (t.ends_with("s") && one_of(v, {"have", "has", "had", "will", "would", "can", "could", "should", "may", "might",
                                     "must", "shall", "do", "did"})) {
    const Tokens ahead = m.before();
    if (ahead.size() >= 2 && ahead.back().kind.is_whitespace()) {
      const DictWordMetadata* b = meta_of(ahead[ahead.size() - 2]);
      if (b && b->noun && !b->pronoun) return std::nullopt;
    }
  }
  const bool tagged_verb = tagged(verb, UPOS::VERB);
  const bool untagged = vm == nullptr || !vm->pos_tag;
  if (vm && flag_true(vm->np_member) && !tagged_verb &&
      (determiner_in_previous_words(m.source, start) || (previous && p == "to")))
    return std::nullopt;
  const std::optional<UPOS> vtag = tag_of(verb);
  if (!untagged && !tagged_verb &&
      (vtag == UPOS::ADJ || vtag == UPOS::ADP || vtag == UPOS::ADV || vtag == UPOS::CCONJ || vtag == UPOS::SCONJ))
    return std::nullopt;
  const bool noun_v = vm && (vtag == UPOS::NOUN || vtag == UPOS::PROPN);
  if (one_of(t, {"mean", "means", "meant", "want", "wants", "wanted", "wanting", "learn", "learns", "learnt", "learned",
                 "learning", "like", "likes", "liked"}) &&
      noun_v)
    return std::nullopt;
  if (one_of(t, {"like", "likes", "liked"}) && !tagged_verb) return std::nullopt;
  if (one_of(t, {"hope", "hoped", "hopes", "hoping"}) && (vtag == UPOS::AUX || noun_v)) return std::nullopt;
  // "when you forgot rule (1)": after a verb that takes a noun object as
  // readily as an infinitive, a noun is its object, unless a determiner or
  // a pronoun after it makes it a verb with an object of its own ("forgot
  // lock the door").
  if (noun_v &&
      one_of(t, {"forget",   "forgets",   "forgot",     "forgotten", "forgetting", "expect",     "expects",
                 "expected", "expecting", "neglect",    "neglects",  "neglected",  "neglecting", "attempt",
                 "attempts", "attempted", "attempting", "refuse",    "refuses",    "refused",    "refusing"})) {
    const Tokens ahead = vi + 1 == m.size() ? m.after() : m.tokens.subspan(vi + 1);
    const DictWordMetadata* object = ahead.size() >= 2 && ahead[0].kind.is_whitespace() ? meta_of(ahead[1]) : nullptr;
    if (!(object && (object->determiner || object->pronoun))) return std::nullopt;
  }
  // "expects input commands": a noun before another noun is a compound, the
  // trigger's object.
  if (noun_v && vi + 1 == m.size() && m.after().size() >= 2 && m.after()[0].kind.is_whitespace() &&
      tagged(m.after()[1], UPOS::NOUN))
    return std::nullopt;
  // "Want help with something?", "I need advice on this.": a word that is
  // also a noun, then a preposition or the sentence's end, is the object
  // wanted; an infinitive goes on to its own object or "to".
  // Only a noun that stands bare as an object, one that names a mass
  // ("help", "advice", "work"), is read so: "I want play with you" wants
  // its "to", as a countable noun would want "a".
  if (one_of(t,
             {"want", "wants", "wanted", "wanting", "need", "needs", "needed", "needing", "like", "likes", "liked"}) &&
      vm && vm->noun && flag_true(vm->noun->is_mass)) {
    const Tokens ahead = vi + 1 == m.size() ? m.after() : m.tokens.subspan(vi + 1);
    size_t k = 0;
    while (k < ahead.size() && ahead[k].kind.is_whitespace()) ++k;
    const bool ends = k == ahead.size() || ahead[k].kind.is_punctuation_kind(PunctuationKind::Question) ||
                      ahead[k].kind.is_punctuation_kind(PunctuationKind::Period);
    const DictWordMetadata* next = k < ahead.size() ? meta_of(ahead[k]) : nullptr;
    const bool preposition = next && next->preposition && !next->verb && !word_reads(ahead[k], m.source, "to");
    if (ends || preposition) return std::nullopt;
  }
  if (one_of(t, {"need", "needs", "needed", "needing"})) {
    if (noun_v) return std::nullopt;
    if (next_non_whitespace_char(m.source, verb.span.end) == U'-' || v == "help") return std::nullopt;
    if (t == "need" && modal_need_clause(m.after(), m.source)) return std::nullopt;
    // "we need look no further", "you need fear nothing": the modal "need"
    // before a bare infinitive that a negative word follows.
    if (t == "need") {
      size_t k = verb.span.end;
      while (k < m.source.size() && m.source[k] == U' ') ++k;
      size_t e = k;
      while (e < m.source.size() && is_alphabetic(m.source[e])) ++e;
      static const WordList negatives{"no", "nothing", "none", "never", "nobody", "nowhere"};
      if (e > k && negatives.has_folded(m.source.subspan(k, e - k))) return std::nullopt;
    }
  }
  if (before && vtag == UPOS::PROPN &&
      (*before == U'!' || *before == U'"' || *before == U'\'' || *before == U',' || *before == U'?' ||
       *before == U'\u2019' || *before == U'\u201D'))
    return std::nullopt;
  return lint_of(trigger.span, LintKind::WordChoice, kSecondLintPriority,
                 "Insert `to` to complete the infinitive (e.g., `need to talk`).",
                 {Suggestion::insert_after_str(" to")});
}

std::shared_ptr<const ExprLinter> missing_to_new(const RuleInputs&) {
  PositionAlternatives list;
  alternatives_push_seq_b(
      list,
      SequenceExpr()
          .then_word_set_of({"eager", "fail", "failed", "failing", "fails", "incline", "inclined", "inclines",
                             "inclining", "manage", "managed", "manages", "managing", "ready"})
          .then_whitespace()
          .then(tagged_verb_step()),
      0);
  alternatives_push_seq_b(
      list,
      SequenceExpr()
          .then_word_set_of(
              {"aim",       "aimed",       "aiming",       "aims",       "agree",      "agreed",      "agreeing",
               "agrees",    "arrange",     "arranged",     "arranges",   "arranging",  "aspire",      "aspired",
               "aspires",   "aspiring",    "attempt",      "attempted",  "attempting", "attempts",    "decide",
               "decided",   "decides",     "deciding",     "endeavor",   "endeavored", "endeavoring", "endeavors",
               "endeavour", "endeavoured", "endeavouring", "endeavours", "eager",      "expect",      "expected",
               "expecting", "expects",     "forget",       "forgot",     "forgotten",  "forgetting",  "forgets",
               "hope",      "hoped",       "hopes",        "hoping",     "intend",     "intended",    "intending",
               "intends",   "learn",       "learned",      "learning",   "learns",     "learnt",      "like",
               "liked",     "likes",       "long",         "longed",     "longing",    "longs",       "mean",
               "means",     "meant",       "need",         "needed",     "needing",    "needs",       "neglect",
               "neglected", "neglecting",  "neglects",     "prepare",    "prepared",   "prepares",    "preparing",
               "refuse",    "refused",     "refuses",      "refusing",   "resolve",    "resolved",    "resolves",
               "resolving", "struggle",    "struggled",    "struggles",  "struggling", "try",         "tried",
               "trying",    "tries",       "want",         "wanted",     "wanting",    "wants"})
          .then_whitespace()
          .then_verb_lemma(),
      0);
  // The body reads the words and stops before the trigger, which may lie in
  // the chunk or paragraph before.
  return reading_beyond_unit(positioned_rule(std::move(list), &missing_to_body, kMissingTo));
}

constexpr RuleExample kMissingToExamples[] = {
    {RuleExample::Corrects, "I need talk to him", "I need to talk to him"},
};

constexpr RuleRow kRows[] = {
    {"MissingTo", RuleMap::Chunk, nullptr, &missing_to_new, kMissingTo, SettingGroup::Grammar, kMissingToExamples},
};

}  // namespace

std::span<const RuleRow> missing_to_rows() { return kRows; }

}  // namespace parsel
