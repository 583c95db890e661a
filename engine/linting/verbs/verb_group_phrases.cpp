#include "engine/linting/verbs/verb_group_phrases.h"

#include <string>

#include "common/case_mapping.h"
#include "engine/expr/expr_map.h"
#include "engine/expr/fixed_phrase.h"
#include "engine/expr/metadata_steps.h"
#include "engine/expr/sequence_expr.h"
#include "engine/expr/steps.h"
#include "engine/lexing/char_class.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/linting/kit/rule_pieces.h"
#include "engine/linting/kit/token_searches.h"

namespace parsel {

namespace {

constexpr std::string_view kAmountsFor = "Corrects `amounts for` to either `amounts to` or `accounts for`";
constexpr std::string_view kGoSoFarAsTo =
    "Flags 'go so far to' when it should be 'go so far as to' to express going beyond expectations";
constexpr std::string_view kThatWhich =
    "Repeating the word \"that\" is often redundant. The phrase `that which` is easier to read.";
constexpr std::string_view kTheHowWhy =
    "Removes the extra `the` from expressions like `the how`, skipping `how to` and `who's who`.";
constexpr std::string_view kFillerWords = "Removes filler words.";
constexpr std::string_view kRedundantFirsts = "Looks for redundant use of `first` with verbs that already imply order.";
constexpr std::string_view kProgressiveNeedsBe =
    "Detects the ungrammatical patterns `<pronoun> have \u2026ing` (e.g., `I have \u2026ing`) and `<pronoun>'ve "
    "\u2026ing` (e.g., `I've \u2026ing`) and suggests either the present progressive (e.g., `I'm/We're/You're/They're "
    "\u2026`) or the present perfect progressive (e.g., `I/We/You/They have been \u2026` or "
    "`I've/We've/You've/They've been \u2026`).";
constexpr std::string_view kToAdverb =
    "Flags duplicated `to` around certain adverbs (e.g. `to never to`) and offers fixes that keep only one `to`.";
constexpr std::string_view kWayTooAdjective =
    "Replaces the preposition `to` with the adverb `too` after `way` when followed by an adjective (e.g. `way too "
    "fast`)";
constexpr std::string_view kBestOfAllTime =
    "Checks for nonstandard `of all times` in superlatives instead of singular `time`";
constexpr std::string_view kFeelFell = "Corrects some expressions using `fell` where `feel` is correct.";
constexpr std::string_view kUsedToHabit =
    "Corrects `use to` to `used to` for a past habit, as in `I use to live there`.";

std::optional<Lint> amounts_for_body(const Match& m) {
  if (m.size() < 5) return std::nullopt;
  const std::string lowered = to_full_lowercase(chars_to_utf8(m.whole_text()));
  std::string_view to_form;
  std::string_view account_form;
  if (lowered.ends_with("amounts for")) {
    to_form = "amounts to";
    account_form = "accounts for";
  } else if (lowered.ends_with("amount for")) {
    to_form = "amount to";
    account_form = "account for";
  } else {
    return std::nullopt;
  }
  const Chars span_text = m.text_between(2, 4);
  return lint_of(m.span_between(2, 4), LintKind::WordChoice, kSecondLintPriority,
                 "`amounts for` is not idiomatic English. You probably meant `amounts to` or `accounts for`.",
                 {case_copied(to_form, span_text), case_copied(account_form, span_text)});
}

std::shared_ptr<const ExprLinter> amounts_for_new(const RuleInputs&) {
  ExprList forms;
  forms.push_back(box(SequenceExpr()
                          .then_word_set_of({"that", "which", "it", "this"})
                          .then_whitespace()
                          .then_fixed_phrase("amounts for")));
  forms.push_back(box(SequenceExpr()
                          .then_word_set_of({"they", "can", "could", "may", "might", "must", "should", "will", "would"})
                          .then_whitespace()
                          .then_fixed_phrase("amount for")));
  return body_rule(box(FirstOfExpr(std::move(forms))), &amounts_for_body, kAmountsFor);
}

bool has_adverb(const Token& token) {
  const DictWordMetadata* m = meta(token);
  return m && m->adverb;
}

constexpr std::u32string_view kAs = U" as ";

std::optional<Lint> go_so_far_as_to_body(const Match& m) {
  if (m.size() != 9 && m.size() != 11) return std::nullopt;
  const Token& verb = m[m.size() - 1];
  const DictWordMetadata* data = meta(verb);
  if (data == nullptr || !data->verb) return std::nullopt;
  const bool adverb_before = m.size() == 11 && has_adverb(m[m.size() - 3]);
  const std::optional<VerbFormFlags> form = data->verb->verb_form;
  if (form && static_cast<uint32_t>(*form) != 0) {
    if (!has_verb_form_flag(verb, VerbFormFlags::LEMMA)) return std::nullopt;
    if (m.size() == 11 && !adverb_before) return std::nullopt;
  } else if (m.size() == 11 && !adverb_before) {
    return std::nullopt;
  }
  const CharVec fixed = joined({m.text_between(0, 4), Chars(kAs.data(), kAs.size()), m.text(6)});
  return lint_of(m.span_between(0, 6), LintKind::Nonstandard, kDefaultLintPriority,
                 "If this is intended to express going beyond what's expected, the standard idiom is `go so far as to`",
                 {case_copied(Chars(fixed.data(), fixed.size()), m.text_between(0, 6))});
}

std::shared_ptr<const ExprLinter> go_so_far_as_to_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"go", "goes", "going", "gone", "went"})
                           .then_fixed_phrase(" so far to ")
                           .then_optional(SequenceExpr().then_adverb().then_whitespace())
                           .then(any_word_step())),
                   &go_so_far_as_to_body, kGoSoFarAsTo);
}

// Runs the patterns filed under the cursor word's exact text, first match wins.
class WordKeyedExpr final : public Expr {
 public:
  explicit WordKeyedExpr(WordExprMap map) : map_(std::move(map)) {}
  MatchSpan run(size_t cursor, Tokens tokens, Chars source) const override {
    if (cursor >= tokens.size() || !tokens[cursor].kind.is_word()) return std::nullopt;
    const auto found = map_.find(CharString(token_chars(tokens[cursor], source)));
    if (found == map_.end()) return std::nullopt;
    for (const ExprBox& pattern : found->second)
      if (MatchSpan span = pattern->run(cursor, tokens, source)) return span;
    return std::nullopt;
  }

 private:
  WordExprMap map_;
};

constexpr std::u32string_view kWhich = U" which";

std::optional<Lint> that_which_body(const Match& m) {
  // "that that car": the second "that" is the determiner of a noun, and
  // "that which car" no English.
  const Tokens after = m.after();
  if (after.size() >= 2 && after[0].kind.is_whitespace()) {
    const DictWordMetadata* next = meta(after[1]);
    if (next && next->pos_tag &&
        (*next->pos_tag == UPOS::NOUN || *next->pos_tag == UPOS::PROPN || *next->pos_tag == UPOS::ADJ))
      return std::nullopt;
  }
  // "not that that sparked it", "now that that is done": the first "that"
  // is part of a conjunction, the second the clause's subject, and "that
  // which" would break the clause.
  const Tokens before = m.before();
  if (before.size() >= 2 && before.back().kind.is_whitespace()) {
    static const WordList conjunction_heads{"not", "now", "so", "such", "except", "given", "provided"};
    if (conjunction_heads.has_folded(token_chars(before[before.size() - 2], m.source))) return std::nullopt;
    // "they reach consensus that that is best": after a noun the first
    // "that" opens the noun's clause.
    const DictWordMetadata* head = meta(before[before.size() - 2]);
    if (head && head->pos_tag == UPOS::NOUN) return std::nullopt;
  }
  return lint_of(m.whole_span(), LintKind::Repetition, 126,
                 "\u201cthat that\u201d sometimes means \u201cthat which\u201d, which is clearer.",
                 {Suggestion::replace_with(joined({m.text(0), Chars(kWhich.data(), kWhich.size())}))});
}

std::shared_ptr<const ExprLinter> that_which_new(const RuleInputs&) {
  return body_rule(box(WordKeyedExpr(word_expr_map_build())), &that_which_body, kThatWhich);
}

std::optional<Lint> the_how_why_body(const Match& m) {
  if (m.size() < 3) return std::nullopt;
  // "known as the How, Why, and Where phases", "The Who perform": a
  // wh-word with a capital and small letters after it names a stage, a
  // heading or a band, a noun of its own, after "the" or "The".
  const Chars the = m.text(0), wh = m.text(2);
  if (!the.empty() && !is_upper_letter(the[0]) && !wh.empty() && is_upper_letter(wh[0])) return std::nullopt;
  if (wh.size() >= 2 && is_upper_letter(wh[0]) && !is_upper_letter(wh[1])) return std::nullopt;
  // "The WHEN argument defaults to 'always'", "the *when* argument": a
  // wh-word in capitals after a "The" that is not, or set alone in
  // emphasis, is a placeholder's name, as a synopsis writes it.
  const auto capitals = [](Chars w) { return w.size() >= 2 && std::all_of(w.begin(), w.end(), is_upper_letter); };
  if (capitals(wh) && !capitals(the)) return std::nullopt;
  if (const Span s = m[2].span; s.start > 0 && s.end < m.source.size() &&
                                (m.source[s.start - 1] == U'*' || m.source[s.start - 1] == U'_') &&
                                m.source[s.end] == m.source[s.start - 1])
    return std::nullopt;
  const std::string word = chars_to_utf8(m.text(2));
  return lint_of(m.span_between(0, 1), LintKind::Miscellaneous, kFirstLintPriority,
                 "Remove `the` before `" + word + "`. In most contexts, `" + word + "` alone is clearer.",
                 {Suggestion::remove()});
}

std::shared_ptr<const ExprLinter> the_how_why_new(const RuleInputs&) {
  ExprList forms;
  forms.push_back(
      box(seq_of_spaced_words({"the", "how"}).then_unless_seq(SequenceExpr().then_whitespace().then_word("to"))));
  forms.push_back(box(seq_of_spaced_words({"the", "who"})
                          .then_unless_seq(SequenceExpr().then_whitespace().then_spaced_words({"'s", "who"}))));
  for (std::string_view word : {"why", "when", "what"}) forms.push_back(box(seq_of_spaced_words({"the", word})));
  return body_rule(box(FirstOfExpr(std::move(forms))), &the_how_why_body, kTheHowWhy);
}

std::optional<Lint> filler_words_body(const Match& m) {
  // A filler with its own stop, comma or dots after it ("Tux: Uh, sorry?",
  // "just, uh, be sure", "Uh... thanks") is a hesitation the writer set off
  // on purpose, a speaker's voice, as one opening a line already is; only
  // one running on into the words is a slip. Joined by a hyphen ("Uh-oh",
  // "uh-huh") it is an interjection of its own.
  const Tokens after = m.after(), before = m.before();
  const Token& last = m[m.size() - 1];
  const Token& first = m[0];
  if (last.kind.is_word() && !after.empty() && after[0].kind.is_punctuation() && after[0].span.start == last.span.end)
    return std::nullopt;
  if (first.kind.is_word() && !before.empty() && before.back().kind.is_punctuation_kind(PunctuationKind::Hyphen) &&
      before.back().span.end == first.span.start)
    return std::nullopt;
  return lint_of(m.whole_span(), LintKind::Miscellaneous, kFirstLintPriority, "Remove this unnecessary filler word.",
                 {Suggestion::remove()});
}

std::shared_ptr<const ExprLinter> filler_words_new(const RuleInputs&) {
  SharedExpr<WordSet> fillers(WordSet{"uh", "um"});
  std::vector<SequenceExpr> forms;
  forms.push_back(SequenceExpr().then_shared(fillers).then_whitespace());
  forms.push_back(SequenceExpr().then_whitespace().then_shared(fillers));
  return body_rule(box(SequenceExpr().then_first_of_seqs(std::move(forms))), &filler_words_body, kFillerWords);
}

std::optional<Lint> redundant_firsts_body(const Match& m) {
  size_t verb = 0;
  Span span;
  if (m.size() == 3) {
    verb = 2;
    span = m.span_between(0, 1);
    // "the first released version": after a determiner and before a noun,
    // "first" ranks the thing the participle describes; it is no adverb.
    const Tokens before = m.before(), after = m.after();
    const DictWordMetadata* opener =
        before.size() >= 2 && before.back().kind.is_whitespace() ? meta(before[before.size() - 2]) : nullptr;
    const DictWordMetadata* head = after.size() >= 2 && after[0].kind.is_whitespace() ? meta(after[1]) : nullptr;
    if (opener && opener->determiner && head && head->noun) return std::nullopt;
    // "first released in Debian 6.0", "first released as a beta": a release
    // placed in a version, a time or a form is the first of the releases
    // that followed it.
    if (chars_eq_ignore_ascii_case(m.text(2), "released") && after.size() >= 2 && after[0].kind.is_whitespace()) {
      const Chars next = token_chars(after[1], m.source);
      for (std::string_view p : {"in", "on", "as", "for", "with", "under", "at", "by"})
        if (chars_eq_ignore_ascii_case(next, p)) return std::nullopt;
    }
  } else if (m.size() == 9) {
    span = m.span_between(1, 8);
  } else if (m.size() == 11) {
    span = m.span_between(3, 10);
  } else {
    return std::nullopt;
  }
  const Chars text = m.text(verb);
  std::string_view message;
  for (std::string_view implied : {"coined", "discovered", "founded", "invented", "originated"})
    if (chars_eq_ignore_ascii_case(text, implied))
      message = "This is probably redundant as this verb already implies the first time.";
  for (std::string_view repeatable : {"introduced", "released"})
    if (chars_eq_ignore_ascii_case(text, repeatable))
      message = "Did this occur multiple times? If not, this wording may be redundant.";
  if (message.empty()) return std::nullopt;
  return lint_of(span, LintKind::Redundancy, kDefaultLintPriority, std::string(message), {Suggestion::remove()});
}

bool is_noun_or_unknown_word(const Token& token, Chars) {
  if (!token.kind.is_word()) return false;
  const DictWordMetadata* m = meta(token);
  return m == nullptr || m->noun.has_value();
}

std::shared_ptr<const ExprLinter> redundant_firsts_new(const RuleInputs&) {
  SharedExpr<WordSet> verbs(
      WordSet{"coined", "discovered", "founded", "introduced", "invented", "originated", "released"});
  std::vector<SequenceExpr> forms;
  forms.push_back(seq_of_word("first").then_whitespace().then_shared(verbs));
  forms.push_back(SequenceExpr()
                      .then_shared(verbs)
                      .then_optional(SequenceExpr().then_whitespace().then_token_fn(&is_noun_or_unknown_word))
                      .then_whitespace()
                      .then_spaced_words({"for", "the", "first", "time"}));
  return body_rule(box(SequenceExpr().then_first_of_seqs(std::move(forms))), &redundant_firsts_body, kRedundantFirsts);
}

std::optional<Lint> progressive_needs_be_body(const Match& m) {
  std::vector<size_t> words;
  for (size_t i = 0; i < m.size(); ++i)
    if (m[i].kind.is_word()) words.push_back(i);
  if (words.empty()) return std::nullopt;
  size_t last = words[0];
  for (size_t i : words)
    if (token_reads(m[i], m.source, "have")) {
      last = i;
      break;
    }
  // "we have incoming ships", "they have running water": an -ing word that
  // is an adjective too, before a noun, describes what they have.
  const Tokens after = m.after();
  const DictWordMetadata* ing = meta(m[words.back()]);
  const DictWordMetadata* object =
      after.size() >= 2 && after[0].kind.is_whitespace() ? after[1].kind.word_metadata() : nullptr;
  if (ing && ing->adjective && object && object->noun && !object->determiner && !object->pronoun &&
      (flag_true(object->noun->is_plural) || flag_true(object->noun->is_mass)))
    return std::nullopt;
  // "Sir, you have incoming!": an -ing word that is an adjective or a noun,
  // ending the sentence, is what they have; a progressive goes on ("we have
  // working on it").
  if (ing && (ing->adjective || ing->noun) && !after.empty() && after[0].kind.is_punctuation() &&
      is_sentence_terminator(after[0]))
    return std::nullopt;
  const Chars first = m.text(words[0]);
  std::string_view contraction = "I'm";
  if (text_starts_with_folded(first, "i"))
    contraction = "I'm";
  else if (text_starts_with_folded(first, "we"))
    contraction = "We're";
  else if (text_starts_with_folded(first, "you"))
    contraction = "You're";
  else if (text_starts_with_folded(first, "they"))
    contraction = "They're";
  return lint_of(m.span_between(words[0], last), LintKind::WordChoice, kFirstLintPriority,
                 "Use present progressive (`\u2026're/\u2026'm \u2026`) or present perfect progressive (`\u2026 have "
                 "been \u2026`/`\u2026've been \u2026`) instead of `\u2026 have \u2026ing` or `\u2026've \u2026ing`.",
                 {case_copied(contraction, m.text_between(words[0], last)), Suggestion::insert_after_str(" been")});
}

std::shared_ptr<const ExprLinter> progressive_needs_be_new(const RuleInputs&) {
  std::vector<SequenceExpr> forms;
  forms.push_back(SequenceExpr()
                      .then_word_set_of({"I've", "We've", "You've", "They've", "Ive", "Weve", "Youve", "Theyve"})
                      .then_whitespace()
                      .then_progressive_verb());
  forms.push_back(SequenceExpr()
                      .then_word_set_of({"I", "We", "You", "They"})
                      .then_whitespace()
                      .then_word("have")
                      .then_whitespace()
                      .then_progressive_verb());
  return body_rule(box(SequenceExpr().then_first_of_seqs(std::move(forms))), &progressive_needs_be_body,
                   kProgressiveNeedsBe);
}

// A word tagged `tag`, or one of the listed words.
ExprBox tag_or_words(UPOS tag, std::initializer_list<std::string_view> words) {
  ExprList alternatives;
  alternatives.push_back(box(UposSet({tag})));
  alternatives.push_back(box(WordSet(words)));
  return box(FirstOfExpr(std::move(alternatives)));
}

std::optional<Lint> to_adverb_body(const Match& m) {
  if (m.size() < 5) return std::nullopt;
  // "as to how to get started", "a guide to when to plant": after the
  // preposition "to" a wh-word opens the clause it governs, whose own
  // infinitive follows; no "to" is said twice.
  static constexpr std::string_view kWh[] = {"how", "when", "where", "why", "whether"};
  if (text_equals_one_of(m.text(2), kWh)) return std::nullopt;
  // "not even close to enough to go around": "enough" is the preposition's
  // object, a quantity that takes its own infinitive.
  if (text_equals_word(m.text(2), "enough")) return std::nullopt;
  const Chars first = m.text_between(0, 2);
  const Chars second = m.text_between(2, 4);
  if (first.empty() || second.empty()) return std::nullopt;
  return lint_of(m.span_between(0, 4), LintKind::Miscellaneous, 40, "Remove the repeated `to` in this infinitive.",
                 {Suggestion::replace_with(chars_of(first)), Suggestion::replace_with(chars_of(second))});
}

std::shared_ptr<const ExprLinter> to_adverb_new(const RuleInputs&) {
  return body_rule(box(seq_of_word("to")
                           .then_whitespace()
                           .then(tag_or_words(UPOS::ADV, {"just", "not"}))
                           .then_whitespace()
                           .then_word("to")
                           .then_whitespace()
                           .then(verb_step())),
                   &to_adverb_body, kToAdverb);
}

// "the way to eternal life": an adjective before its noun makes "to" the
// preposition of the way's goal. A word of quantity still reads "too" ("way
// to many people").
std::optional<Lint> way_too_adjective_body(const Match& m) {
  if (m.size() < 3) return std::nullopt;
  static constexpr std::string_view kQuantities[] = {"much", "many", "few", "little"};
  const Tokens after = m.after();
  if (after.size() >= 2 && after[0].kind.is_whitespace() && !text_equals_one_of(m.text(m.size() - 1), kQuantities)) {
    const DictWordMetadata* next = meta(after[1]);
    if (next && next->pos_tag && (*next->pos_tag == UPOS::NOUN || *next->pos_tag == UPOS::PROPN)) return std::nullopt;
    // "no way to clear the buffers", "a way to free it", "the way to empty
    // `sed`'s buffers": a word that is a plain verb too, before an object
    // (an article, a pronoun, code), is the infinitive of the way.
    const DictWordMetadata* word = meta(m[m.size() - 1]);
    const bool object_after = after[1].kind.is_unlintable() ||
                              (next && (next->determiner || (next->pronoun && !next->adverb)) && !next->adjective);
    if (object_after && word && word->verb && has_verb_form_flag(m[m.size() - 1], VerbFormFlags::LEMMA))
      return std::nullopt;
  }
  return lint_of(m[2].span, LintKind::Miscellaneous, 25, "Did you mean \u201ctoo\u201d?",
                 {case_copied("too", m.text(2))});
}

std::shared_ptr<const ExprLinter> way_too_adjective_new(const RuleInputs&) {
  SequenceExpr phrase = seq_of_spaced_words({"way", "to"}).then_whitespace().then(tag_or_words(UPOS::ADJ, {"much"}));
  SequenceExpr excluded =
      SequenceExpr().then_any_token().then_any_token().then_any_token().then_any_token().then_word_set_of(
          {"surface", "return", "aqua"});
  return body_rule(box(AllOfExpr(expr_list(std::move(phrase), SequenceExpr().then_unless_seq(std::move(excluded))))),
                   &way_too_adjective_body, kWayTooAdjective);
}

bool is_noun_or_bare_word(const Token& token, Chars) {
  if (!token.kind.is_word()) return false;
  const DictWordMetadata* m = meta(token);
  return m == nullptr || m->noun.has_value();
}

bool is_non_noun(const Token& token, Chars) {
  if (!token.kind.is_word()) return true;
  const DictWordMetadata* m = meta(token);
  return m != nullptr && !m->noun;
}

std::optional<Lint> best_of_all_time_body(const Match& m) {
  const Token& last = m[m.size() - 1];
  if (last.span.end <= last.span.start) return std::nullopt;
  const Chars text = m.text(m.size() - 1);
  return lint_of(last.span, LintKind::WordChoice, kDefaultLintPriority, "This expression uses singular `time`",
                 {Suggestion::replace_with(CharVec(text.begin(), text.end() - 1))});
}

std::unique_ptr<Linter> best_of_all_time_new(const RuleInputs&) {
  std::vector<SequenceExpr> leads;
  leads.push_back(SequenceExpr().then(superlative_adjective_step()));
  leads.push_back(seq_of_word("most").then_whitespace().then_positive_adjective());
  leads.push_back(SequenceExpr().then_word_set_of({"favorite", "favourite", "top"}));
  SequenceExpr pattern = SequenceExpr()
                             .then_first_of_seqs(std::move(leads))
                             .then_repeat(RepeatExpr(token_fn_step(&is_non_noun), 0))
                             .then_token_fn(&is_noun_or_bare_word)
                             .then_zero_or_more(SequenceExpr().then_whitespace().then_token_fn(&is_noun_or_bare_word))
                             .then_fixed_phrase(" of all times");
  return body_unit_rule(box(std::move(pattern)), &best_of_all_time_body, kBestOfAllTime, RuleUnit::Sentence);
}

std::optional<Lint> feel_fell_body(const Match& m) {
  // "the song fell like clear jewels", "all who fell that day": after a
  // noun or a relative pronoun, its subject, "fell" is the past of "fall".
  if (word_reads(m[0], m.source, "fell")) {
    const Tokens before = m.before();
    if (before.size() >= 2 && before.back().kind.is_whitespace()) {
      const Token& subject = before[before.size() - 2];
      const DictWordMetadata* d = meta(subject);
      static const WordList relatives{"who", "which", "that"};
      if ((d && d->pos_tag && (*d->pos_tag == UPOS::NOUN || *d->pos_tag == UPOS::PROPN)) ||
          relatives.has_folded(token_chars(subject, m.source))) {
        // "The man fell that he was right": "fall" takes no clause, so a
        // "that" opening one (a pronoun or a determiner after it) wants the
        // past of "feel"; "that day" is the time of the fall.
        const Tokens after = m.after();
        const DictWordMetadata* opener = after.size() >= 2 && after[0].kind.is_whitespace() ? meta(after[1]) : nullptr;
        const bool clause = word_reads(m[m.size() - 1], m.source, "that") && opener &&
                            ((opener->pronoun && flag_true(opener->pronoun->is_subject)) || opener->determiner);
        if (!clause) return std::nullopt;
        return lint_of(m[0].span, LintKind::Typo, kDefaultLintPriority,
                       "It looks like this is a typo, did you mean `felt`?", {case_copied("felt", m.text(0))});
      }
    }
  }
  for (size_t i = 0; i < m.size(); ++i)
    if (word_reads(m[i], m.source, "fell"))
      return lint_of(m[i].span, LintKind::Typo, kDefaultLintPriority,
                     "It looks like this is a typo, did you mean `feel`?", {case_copied("feel", m.text(i))});
  return std::nullopt;
}

std::shared_ptr<const ExprLinter> feel_fell_new(const RuleInputs&) {
  std::vector<SequenceExpr> forms;
  forms.push_back(SequenceExpr().then_word_set_of({"didn't", "doesn't"}).then_whitespace().then_word("fell"));
  forms.push_back(seq_of_word("fell").then_whitespace().then_word_set_of(
      {"comfortable", "free", "good", "I", "I'm", "it", "it's", "like", "that", "we", "you"}));
  return body_rule(box(SequenceExpr().then_first_of_seqs(std::move(forms))), &feel_fell_body, kFeelFell);
}

// "I use to live there", "it use to be": a subject, then "use to" and a
// verb, is the past habit "used to" missing its "d". A third-person
// singular subject never takes "use"; another subject does in a clause
// with the object moved ahead ("the tools we use to build it"), so it
// counts only where it opens its clause.
std::optional<Lint> used_to_habit_body(const Match& m) {
  const Chars subject = m.text(0);
  static const WordList singular{"he", "she", "it", "there"};
  const Tokens before = m.before();
  size_t k = before.size();
  while (k > 0 && before[k - 1].kind.is_whitespace()) --k;
  const Token* previous = k > 0 ? &before[k - 1] : nullptr;
  if (previous && previous->kind.is_word()) {
    const DictWordMetadata* data = meta(*previous);
    // "did it use to be": an auxiliary or verb before the pronoun makes it a
    // question's subject or an object.
    if (!data || data->verb) return std::nullopt;
    static const WordList openers{"and",   "but",  "or",    "so",     "yet",      "because", "when",
                                  "if",    "as",   "than",  "though", "although", "since",   "while",
                                  "until", "once", "where", "then",   "now",      "still"};
    if (!singular.has_folded(subject) && !openers.has_folded(token_chars(*previous, m.source))) return std::nullopt;
  }
  const size_t use = 2;
  return lint_of(m[use].span, LintKind::WordChoice, kDefaultLintPriority, "For a past habit, write `used to`.",
                 {case_copied("used", m.text(use))});
}

std::shared_ptr<const ExprLinter> used_to_habit_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"I", "you", "we", "they", "he", "she", "it", "there"})
                           .then_whitespace()
                           .then_word("use")
                           .then_whitespace()
                           .then_word("to")
                           .then_whitespace()
                           .then_verb_lemma()),
                   &used_to_habit_body, kUsedToHabit);
}

constexpr RuleExample kAmountsForExamples[] = {
    {RuleExample::Corrects, "it amounts for", "it amounts to"},
};
constexpr RuleExample kBestOfAllTimeExamples[] = {
    {RuleExample::Corrects, "It was the best movie of all times.", "It was the best movie of all time."},
};
constexpr RuleExample kFeelFellExamples[] = {
    {RuleExample::Corrects, "I didn't fell well", "I didn't feel well"},
};
constexpr RuleExample kFillerWordsExamples[] = {
    {RuleExample::Corrects, "well uh okay", "well okay"},
};
constexpr RuleExample kGoSoFarAsToExamples[] = {
    {RuleExample::Corrects, "went so far to say", "went so far as to say"},
};
constexpr RuleExample kProgressiveNeedsBeExamples[] = {
    {RuleExample::Corrects, "I have working", "I'm working"},
};
constexpr RuleExample kRedundantFirstsExamples[] = {
    {RuleExample::Corrects, "first invented", "invented"},
};
constexpr RuleExample kThatWhichExamples[] = {
    {RuleExample::Corrects, "that that", "that which"},
};
constexpr RuleExample kTheHowWhyExamples[] = {
    {RuleExample::Corrects, "the how.", "how."},
};
constexpr RuleExample kToAdverbExamples[] = {
    {RuleExample::Corrects, "to never to go", "to never go"},
};
constexpr RuleExample kUsedToHabitExamples[] = {
    {RuleExample::Corrects, "I use to live near the harbour.", "I used to live near the harbour."},
    {RuleExample::Allows, "These are the tools we use to build it."},
};
constexpr RuleExample kWayTooAdjectiveExamples[] = {
    {RuleExample::Corrects, "way to fast", "way too fast"},
};

constexpr RuleRow kRows[] = {
    {"AmountsFor", RuleMap::Chunk, nullptr, &amounts_for_new, kAmountsFor, SettingGroup::Misc, kAmountsForExamples},
    {"BestOfAllTime", RuleMap::Plain, &best_of_all_time_new, nullptr, kBestOfAllTime, SettingGroup::Numbers,
     kBestOfAllTimeExamples},
    {"FeelFell", RuleMap::Chunk, nullptr, &feel_fell_new, kFeelFell, SettingGroup::WordChoice, kFeelFellExamples},
    {"FillerWords", RuleMap::Chunk, nullptr, &filler_words_new, kFillerWords, SettingGroup::Style,
     kFillerWordsExamples},
    {"GoSoFarAsTo", RuleMap::Chunk, nullptr, &go_so_far_as_to_new, kGoSoFarAsTo, SettingGroup::Misc,
     kGoSoFarAsToExamples},
    {"ProgressiveNeedsBe", RuleMap::Chunk, nullptr, &progressive_needs_be_new, kProgressiveNeedsBe,
     SettingGroup::Grammar, kProgressiveNeedsBeExamples},
    {"RedundantFirsts", RuleMap::Chunk, nullptr, &redundant_firsts_new, kRedundantFirsts, SettingGroup::WordChoice,
     kRedundantFirstsExamples},
    {"ThatWhich", RuleMap::Chunk, nullptr, &that_which_new, kThatWhich, SettingGroup::Grammar, kThatWhichExamples},
    {"TheHowWhy", RuleMap::Chunk, nullptr, &the_how_why_new, kTheHowWhy, SettingGroup::Misc, kTheHowWhyExamples},
    {"ToAdverb", RuleMap::Chunk, nullptr, &to_adverb_new, kToAdverb, SettingGroup::WordChoice, kToAdverbExamples},
    {"UsedToHabit", RuleMap::Chunk, nullptr, &used_to_habit_new, kUsedToHabit, SettingGroup::Grammar,
     kUsedToHabitExamples},
    {"WayTooAdjective", RuleMap::Chunk, nullptr, &way_too_adjective_new, kWayTooAdjective, SettingGroup::Style,
     kWayTooAdjectiveExamples},
};

}  // namespace

std::span<const RuleRow> verb_group_phrases_rows() { return kRows; }

}  // namespace parsel
