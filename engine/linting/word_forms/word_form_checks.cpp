#include "engine/linting/word_forms/word_form_checks.h"

#include <algorithm>
#include <map>

#include "engine/document/dictionary_lookup.h"
#include "engine/document/document.h"
#include "engine/document/title_case.h"
#include "engine/expr/fixed_phrase.h"
#include "engine/expr/metadata_steps.h"
#include "engine/expr/sequence_expr.h"
#include "engine/expr/steps.h"
#include "engine/expr_linter/case_copy.h"
#include "engine/expr_linter/expr_linter.h"
#include "engine/lexing/char_class.h"
#include "engine/linting/word_forms/irregular_candidates.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/linting/kit/name_neighbours.h"
#include "engine/linting/kit/token_searches.h"
#include "engine/spell/dictionary.h"
#include "engine/spell/irregular_forms.h"
#include "engine/spell/orthography.h"
#include "engine/text/word_id.h"

namespace parsel {

namespace {

bool known_base_form(const Dictionary& dictionary, const CharVec& word) {
  const DictWordMetadata* m = dictionary.word_metadata(Chars(word.data(), word.size()));
  return m && verb_form_is_lemma_like(*m);
}

// The base forms a past form may have come from: the regular stems the
// dictionary knows as base-form verbs, then the irregular lemma.
std::vector<CharVec> base_form_candidates(const Dictionary& dictionary, Chars verb) {
  std::vector<CharVec> out;
  const CharVec v = chars_of(verb);
  const size_t n = v.size();
  const auto keep = [&](CharVec stem) {
    if (known_base_form(dictionary, stem)) out.push_back(std::move(stem));
  };
  if (n >= 1 && ascii_lower(v[n - 1]) == U'd') {
    if (n >= 2 && ascii_lower(v[n - 2]) == U'e') {
      const CharVec stem(v.begin(), v.end() - 2);
      keep(stem);
      if (!stem.empty() && ascii_lower(stem.back()) == U'i') {
        CharVec y(stem.begin(), stem.end() - 1);
        y.push_back(U'y');
        keep(std::move(y));
      }
      if (n >= 3 && !is_ascii_vowel(v[n - 3])) keep(CharVec(v.begin(), v.end() - 3));
    }
    keep(CharVec(v.begin(), v.end() - 1));
  }
  if (const std::optional<std::string_view> lemma =
          irregular_verb_lemma_of_preterite(*irregular_verbs(), chars_to_utf8(verb)))
    out.push_back(chars_of(*lemma));
  return out;
}

std::optional<Lint> base_form_lint(const Match& m, std::string_view message) {
  const size_t last = m.size() - 1;
  const Chars verb = m.text(last);
  const std::vector<CharVec> candidates = base_form_candidates(*m.state.dictionary, verb);
  if (candidates.empty()) return std::nullopt;
  std::vector<Suggestion> suggestions;
  for (const CharVec& c : candidates) suggestions.push_back(case_copied(Chars(c.data(), c.size()), verb));
  return lint_of(m[last].span, LintKind::Grammar, kDefaultLintPriority, std::string(message), std::move(suggestions));
}

// DidPast

constexpr std::string_view kDidPastDescription =
    "Corrects past forms of verbs to their base form, when used together with \"did\".";

std::optional<Lint> did_past_body(const Match& m) {
  return base_form_lint(m, "Use the base form of the verb with \"did\".");
}

std::shared_ptr<const ExprLinter> did_past_new(const RuleInputs& inputs) {
  ExprList did;
  did.push_back(box(WordSet{"did", "didn't", "didnt"}));
  did.push_back(box(fixed_phrase_from_str("did not")));
  return body_rule(box(SequenceExpr()
                           .then_longest_of(std::move(did))
                           .then_optional(SequenceExpr().then_whitespace().then_pronoun_flagged())
                           .then_whitespace()
                           .then(past_form_verb_step())),
                   &did_past_body, kDidPastDescription, with_dictionary(inputs));
}

// HelpedPast

constexpr std::string_view kHelpedPastDescription =
    "Corrects past forms of verbs to their base form, when used after \"helped\".";

std::optional<Lint> helped_past_body(const Match& m) {
  return base_form_lint(m, "Use the base form of the verb after \"helped\".");
}

std::shared_ptr<const ExprLinter> helped_past_new(const RuleInputs& inputs) {
  ExprList parts;
  parts.push_back(box(SequenceExpr().then_word("helped").then_whitespace().then(past_form_verb_step())));
  parts.push_back(box(SequenceExpr().then_unless_seq(
      SequenceExpr().then_any_token().then_any_token().then_word_set_of({"did", "got"}))));
  return body_rule(box(AllOfExpr(std::move(parts))), &helped_past_body, kHelpedPastDescription,
                   with_dictionary(inputs));
}

// InflectedVerbAfterTo

constexpr std::string_view kInflectedAfterToDescription =
    "This rule looks for `to verb` where `verb` is not in the infinitive form.";

class InflectedVerbAfterTo final : public Linter {
 public:
  explicit InflectedVerbAfterTo(DictionaryHandle dictionary) : dictionary_(std::move(dictionary)) {}

  std::vector<Lint> lint(const Document& document) override {
    std::vector<Lint> lints;
    const Chars source = document.chars();
    const Tokens tokens = document.token_slice();
    for (size_t i = 0; i + 2 < tokens.size(); ++i) {
      const DictWordMetadata* to = tokens[i].kind.word_metadata();
      if (!to || !to->preposition || !tokens[i + 1].kind.is_whitespace() || !tokens[i + 2].kind.is_word()) continue;
      if (!word_reads(tokens[i], source, "to")) continue;
      const Chars verb = token_chars(tokens[i + 2], source);
      if (verb.size() < 4) continue;
      // "earnings to Consolidated TVX": a capital after a small "to" starts a
      // name.
      const Chars to_text = token_chars(tokens[i], source);
      if (title_capitalised(verb) && !to_text.empty() && is_lowercase(to_text[0])) continue;
      // "to seed the cache", "to embed it": a word that is a verb's plain
      // form itself is no inflection of a shorter verb ("see", "emb").
      if (const DictWordMetadata* self = dictionary_->word_metadata(verb);
          self && self->verb && has_verb_form(*self, VerbFormFlags::LEMMA))
        continue;
      const auto report = [&](Chars stem) {
        const CharVec text = joined({token_chars(tokens[i], source), Chars(U" ", 1), stem});
        lints.push_back(lint_of(Span{tokens[i].span.start, tokens[i + 2].span.end}, LintKind::WordChoice,
                                kDefaultLintPriority, "The base form of the verb is needed here.",
                                {Suggestion::replace_with(text)}));
      };
      if (text_ends_with_exact(verb, U"ed") && !modifies_following_noun(tokens, i + 2) &&
          !preposition_after_noun(tokens, i, source)) {
        const Chars stem = verb.first(verb.size() - 2);
        if (verb_like(stem) && word_before_to_allows(tokens, i, source)) report(stem);
        const Chars stem_d = verb.first(verb.size() - 1);
        if (verb_like(stem_d)) report(stem_d);
      }
      // "Follow me to headquarters": a word in -s the dictionary lists as a
      // noun of its own, not as the plural of a noun ("goes"), while its
      // stem is only a verb, is the preposition's object, not that verb's
      // third person.
      const DictWordMetadata* as_written = dictionary_->word_metadata(verb);
      if (as_written && as_written->noun && !flag_true(as_written->noun->is_plural) && text_ends_with_exact(verb, U"s"))
        continue;
      if (text_ends_with_exact(verb, U"es")) {
        const Chars stem = verb.first(verb.size() - 2);
        if (verb_like(stem)) report(stem);
      }
      if (text_ends_with_exact(verb, U"s")) {
        const Chars stem = verb.first(verb.size() - 1);
        if (verb_like(stem)) report(stem);
      }
    }
    return lints;
  }
  std::string_view description() const override { return kInflectedAfterToDescription; }

 private:
  // The stem is a verb's plain form: "ranges" less its "es" is "rang", a
  // past of "ring", no verb that "ranges" inflects.
  bool verb_like(Chars stem) const {
    const DictWordMetadata* m = dictionary_->word_metadata(stem);
    return m && m->verb && !m->noun && (!m->verb->verb_form || has_verb_form(*m, VerbFormFlags::LEMMA));
  }
  // A participle before a noun describes it, and "to" is then the
  // preposition: "refer you to related topics", "send it to connected
  // devices". An adjective may stand between ("to connected external
  // drives").
  static bool modifies_following_noun(Tokens tokens, size_t participle) {
    const auto word_at = [&](size_t k) -> const DictWordMetadata* {
      if (k + 1 >= tokens.size() || !tokens[k].kind.is_whitespace() || !tokens[k + 1].kind.is_word()) return nullptr;
      return tokens[k + 1].kind.word_metadata();
    };
    const auto noun_like = [](const DictWordMetadata* m) {
      if (!m) return false;
      if (m->pos_tag) return *m->pos_tag == UPOS::NOUN || *m->pos_tag == UPOS::PROPN;
      return m->noun && !m->determiner && !m->pronoun && !m->preposition;
    };
    const auto adjective_like = [](const DictWordMetadata* m) {
      return m && (m->pos_tag ? *m->pos_tag == UPOS::ADJ : m->adjective && !m->noun);
    };
    const DictWordMetadata* next = word_at(participle + 1);
    if (noun_like(next)) return true;
    if (adjective_like(next) && noun_like(word_at(participle + 3))) return true;
    // "to outstretched, longing arms": another word that can describe, after
    // a comma, then the noun both describe.
    const DictWordMetadata* second = word_at(participle + 2);
    return participle + 1 < tokens.size() && tokens[participle + 1].kind.is_punctuation_kind(PunctuationKind::Comma) &&
           second && second->adjective && noun_like(word_at(participle + 4));
  }
  // "change from unrealized gain to realized gain", "set the Subtotal to
  // enabled,": after a noun as tagged, "to" closes a span that "from"
  // opened earlier in the sentence, or gives the value a setting verb
  // sets, where the participle ends the phrase; it is the preposition.
  static bool preposition_after_noun(Tokens tokens, size_t to, Chars source) {
    if (to < 2 || !tokens[to - 1].kind.is_whitespace()) return false;
    const DictWordMetadata* before = tokens[to - 2].kind.word_metadata();
    if (!tokens[to - 2].kind.is_word() || !before || !before->noun) return false;
    // A noun as tagged, or a word that is a noun too after a modifier
    // ("unrealized gain").
    const DictWordMetadata* modifier =
        to >= 4 && tokens[to - 3].kind.is_whitespace() ? tokens[to - 4].kind.word_metadata() : nullptr;
    const bool noun = before->pos_tag == UPOS::NOUN || before->pos_tag == UPOS::PROPN ||
                      (modifier && (modifier->determiner || modifier->pos_tag == UPOS::ADJ));
    if (!noun) return false;
    static const WordList setting_verbs{"set", "sets", "change", "changes", "switch", "switches", "toggle"};
    const bool closes_phrase = to + 3 < tokens.size() && tokens[to + 3].kind.is_punctuation();
    for (size_t k = to - 2; k-- > 0;) {
      const Token& t = tokens[k];
      if (t.kind.is_paragraph_break() || (t.kind.is_punctuation() && is_sentence_terminator(t))) break;
      if (!t.kind.is_word()) continue;
      const Chars w = token_chars(t, source);
      if (word_reads(t, source, "from") || (closes_phrase && setting_verbs.has_folded(w))) return true;
    }
    return false;
  }
  // The word two tokens before "to": an adjective or a verb allows the
  // report ("able to", "want to"); a word the dictionary knows as neither, or
  // does not know, does not ("the road to").
  bool word_before_to_allows(Tokens tokens, size_t to, Chars source) const {
    if (to < 2 || !tokens[to - 1].kind.is_whitespace() || !tokens[to - 2].kind.is_word()) return true;
    const DictWordMetadata* m = dictionary_->word_metadata(token_chars(tokens[to - 2], source));
    return m && (m->adjective || m->verb);
  }

  DictionaryHandle dictionary_;
};

std::unique_ptr<Linter> inflected_verb_after_to_new(const RuleInputs& inputs) {
  return std::make_unique<InflectedVerbAfterTo>(with_dictionary(inputs).dictionary);
}

// RegularIrregulars

constexpr std::string_view kRegularIrregularsDescription =
    "Replaces wrong regular inflections of words with their correct irregular forms.";

std::optional<Lint> regular_irregulars_body(const Match& m) {
  if (m.size() != 1) return std::nullopt;
  const Chars word = m.text(0);
  // "if the Parrys had come": a capital inside a sentence makes a name,
  // whose plural keeps its spelling ("the Kennedys"), no wrong form of a
  // common word.
  if (!word.empty() && is_upper_letter(word[0]) && !opens_sentence_at(m.source, m[0].span.start)) return std::nullopt;
  // "the runed wall", "a turreted keep": "-d" after a noun that is no verb
  // makes the adjective "bearing runes", no wrong past of "run"; "bited"
  // from the verb "bite" is still one.
  if (word.size() > 3 && text_ends_with_folded(word, "ed"))
    if (const DictWordMetadata* stem = m.state.dictionary->word_metadata(word.first(word.size() - 1));
        stem && stem->noun && !stem->verb)
      return std::nullopt;
  CandidateSet set;
  irregular_noun_candidates(*m.state.dictionary, set, word);
  irregular_verb_candidates(*m.state.dictionary, set, word);
  irregular_adjective_candidates(set, word);
  if (set.empty()) return std::nullopt;
  // The set has no order of its own; sorting keeps message and suggestions
  // the same from run to run.
  std::vector<std::string> candidates(set.begin(), set.end());
  std::sort(candidates.begin(), candidates.end());
  std::string list;
  std::vector<Suggestion> suggestions;
  for (const std::string& c : candidates) {
    if (!list.empty()) list += " or ";
    list += c;
    suggestions.push_back(case_copied(c, word));
  }
  return lint_of(m[0].span, LintKind::Grammar, kSecondLintPriority,
                 "Use the irregular form " + list + " instead of '" + chars_to_utf8(word) + "'",
                 std::move(suggestions));
}

std::shared_ptr<const ExprLinter> regular_irregulars_new(const RuleInputs& inputs) {
  return body_rule(box(SequenceExpr().then(unknown_inflected_word_step())), &regular_irregulars_body,
                   kRegularIrregularsDescription, with_dictionary(inputs));
}

// BarelyUn

constexpr std::string_view kBarelyUnDescription =
    "Flags using `barely` with a negative adjective starting with `un-` (`barely unusable`, etc.), which is a kind "
    "of double negative.";

std::optional<Lint> barely_un_body(const Match& m) {
  const size_t last = m.size() - 1;
  const Chars adjective = m.text(last);
  if (!text_starts_with_folded(adjective, "un")) return std::nullopt;
  const Chars rest = adjective.subspan(2);
  return lint_of(m[last].span, LintKind::Miscellaneous, kDefaultLintPriority,
                 "Using `barely` with a negative adjective is a kind of double negative",
                 {case_copied(rest, adjective)});
}

std::shared_ptr<const ExprLinter> barely_un_new(const RuleInputs& inputs) {
  BodyRuleState state = with_dictionary(inputs);
  ExprList parts;
  parts.push_back(box(SequenceExpr().then_word("barely").then_whitespace().then_positive_adjective()));
  parts.push_back(box(SequenceExpr().then_any_token().then_any_token().then(un_adjective_step(state.dictionary))));
  return body_rule(box(AllOfExpr(std::move(parts))), &barely_un_body, kBarelyUnDescription, std::move(state));
}

// TransposedSpace

constexpr std::string_view kTransposedSpaceDescription =
    "Looks for a space one character too early or too late between words.";

std::optional<Lint> transposed_space_body(const Match& m) {
  const Chars a = m.text(0);
  const Chars b = m.text(m.size() - 1);
  if (a.empty() || b.empty()) return std::nullopt;
  const Dictionary& dictionary = *m.state.dictionary;
  std::vector<CharVec> candidates;
  const auto add = [&](Chars first, Chars second) {
    CharVec text = joined({first, Chars(U" ", 1), second});
    if (std::find(candidates.begin(), candidates.end(), text) == candidates.end())
      candidates.push_back(std::move(text));
  };
  // The space stood one character too late: "anotherw ord".
  const Chars a_short = a.first(a.size() - 1);
  const CharVec b_long = joined({a.last(1), b});
  if (!a_short.empty() && dictionary.contains_word(a_short) &&
      dictionary.contains_word(Chars(b_long.data(), b_long.size())))
    add(a_short, Chars(b_long.data(), b_long.size()));
  // The space stood one character too early: "anothe rword".
  const CharVec a_long = joined({a, b.first(1)});
  const Chars b_short = b.subspan(1);
  if (!b_short.empty() && dictionary.contains_word(Chars(a_long.data(), a_long.size())) &&
      dictionary.contains_word(b_short))
    add(Chars(a_long.data(), a_long.size()), b_short);
  if (candidates.empty()) return std::nullopt;
  // "realizada por el argentino": two unknown words among others the word
  // data lacks are a phrase of another language, not a space misplaced.
  if (m.context && in_foreign_phrase(m.before(), m.after())) return std::nullopt;
  const Chars whole = m.whole_text();
  std::vector<Suggestion> suggestions;
  for (const CharVec& c : candidates) suggestions.push_back(case_copied(Chars(c.data(), c.size()), whole));
  return lint_of(
      m.whole_span(), LintKind::Typo, kDefaultLintPriority,
      "Is the space between `" + chars_to_utf8(a) + "` and `" + chars_to_utf8(b) + "` one character out of place?",
      std::move(suggestions));
}

std::shared_ptr<const ExprLinter> transposed_space_new(const RuleInputs& inputs) {
  ExprList alternatives;
  alternatives.push_back(box(SequenceExpr().then_unknown_word().then_whitespace().then_unknown_word()));
  return body_rule(box(FirstOfExpr(std::move(alternatives))), &transposed_space_body, kTransposedSpaceDescription,
                   with_dictionary(inputs));
}

// UseTitleCase

constexpr std::string_view kUseTitleCaseDescription = "Prompts you to use title case in relevant headings.";

class UseTitleCase final : public Linter {
 public:
  explicit UseTitleCase(DictionaryHandle dictionary) : dictionary_(std::move(dictionary)) {}

  std::vector<Lint> lint(const Document& document) override {
    std::vector<Lint> lints;
    const Chars source = document.chars();
    const Tokens tokens = document.token_slice();
    const WordLookup lookup = word_lookup_of(*dictionary_);
    std::vector<Tokens> headings;
    std::vector<Style> styles;
    // Each heading's group of siblings: the headings of its level under the
    // same heading of a higher level.
    std::vector<size_t> group_of;
    std::vector<std::pair<size_t, size_t>> group_counts;  // title, sentence
    std::vector<std::pair<int, size_t>> open_levels;      // level, group
    size_t in_title_case = 0, in_sentence_case = 0;
    // Each heading's parent (the last heading of a higher level before it)
    // and its part: the headings under the same top-level heading.
    std::vector<std::optional<size_t>> parent_of;
    std::vector<std::pair<int, size_t>> ancestors;  // level, heading
    std::vector<size_t> part_of;
    std::vector<std::pair<size_t, size_t>> part_counts(1);  // title, sentence
    std::vector<int> level_of;
    std::map<int, std::pair<size_t, size_t>> level_counts;  // title, sentence
    for (size_t i = 0; i < tokens.size(); ++i) {
      if (!tokens[i].kind.is_heading_start()) continue;
      size_t end = i;
      while (end < tokens.size() && !tokens[end].kind.is_paragraph_break()) ++end;
      headings.push_back(tokens.subspan(i, std::min(end + 1, tokens.size()) - i));
      const Style style = style_of(headings.back(), source);
      styles.push_back(style);
      in_title_case += style == Style::Title;
      in_sentence_case += style == Style::Sentence;
      const int level = heading_level(source, tokens[i].span.start);
      level_of.push_back(level);
      level_counts[level].first += style == Style::Title;
      level_counts[level].second += style == Style::Sentence;
      while (!open_levels.empty() && open_levels.back().first > level) open_levels.pop_back();
      if (open_levels.empty() || open_levels.back().first < level) {
        open_levels.emplace_back(level, group_counts.size());
        group_counts.emplace_back(0, 0);
      }
      const size_t group = open_levels.back().second;
      group_of.push_back(group);
      group_counts[group].first += style == Style::Title;
      group_counts[group].second += style == Style::Sentence;
      while (!ancestors.empty() && ancestors.back().first >= level) ancestors.pop_back();
      parent_of.push_back(ancestors.empty() ? std::nullopt : std::optional<size_t>(ancestors.back().second));
      ancestors.emplace_back(level, headings.size() - 1);
      if (level == 1) part_counts.emplace_back(0, 0);
      part_of.push_back(part_counts.size() - 1);
      part_counts.back().first += style == Style::Title;
      part_counts.back().second += style == Style::Sentence;
    }
    // Headings in sentence case ("## Ambiguity resolution") are a house
    // style unless most of their siblings are in title case; a heading
    // with too few siblings to show a style follows its parent's, then
    // that of the headings under its top-level heading (a text joined from
    // several, each under its own title, keeps each one's style), then the
    // whole text's. Chapters in title case may well have sections in
    // sentence case. Where the other headings of its level across the text
    // are mostly in sentence case, so is the house style, whatever a few
    // siblings in title case show.
    std::vector<std::pair<size_t, size_t>> child_counts(headings.size());  // title, sentence
    for (size_t h = 0; h < headings.size(); ++h)
      if (parent_of[h]) {
        child_counts[*parent_of[h]].first += styles[h] == Style::Title;
        child_counts[*parent_of[h]].second += styles[h] == Style::Sentence;
      }
    const auto sentence_case_house_of = [&](size_t h) {
      auto [title_at_level, sentence_at_level] = level_counts[level_of[h]];
      title_at_level -= styles[h] == Style::Title;
      sentence_at_level -= styles[h] == Style::Sentence;
      if (sentence_at_level > title_at_level) return true;
      const auto [title_siblings, sentence_siblings] = group_counts[group_of[h]];
      if (title_siblings + sentence_siblings >= 2) return sentence_siblings >= title_siblings;
      // "# Disk Usage Analyzer" over "## Common problems and questions", in
      // a text whose other headings are nearly all in sentence case: the
      // parent in title case is a name, the text's style sentence case.
      const size_t title_elsewhere = in_title_case - (styles[h] == Style::Title);
      const size_t sentence_elsewhere = in_sentence_case - (styles[h] == Style::Sentence);
      if (sentence_elsewhere >= 4 && sentence_elsewhere >= 3 * title_elsewhere) return true;
      // "## High-level approach" over "### Document the security model" and
      // more in sentence case: a heading alone at its level shares the
      // style of the headings under it, before its parent's.
      const auto [title_children, sentence_children] = child_counts[h];
      if (sentence_children >= 2 && sentence_children > title_children) return true;
      if (parent_of[h] && styles[*parent_of[h]] != Style::Other) return styles[*parent_of[h]] == Style::Sentence;
      const auto [title_in_part, sentence_in_part] = part_counts[part_of[h]];
      if (part_of[h] > 0 && title_in_part + sentence_in_part > 0) return sentence_in_part >= title_in_part;
      return in_sentence_case >= in_title_case;
    };
    // "#### dbscan", "#### density", "#### optics2": siblings named in small
    // letters, some by names the dictionary does not know, name things as
    // they are typed (a program's methods); a known word among them is one.
    std::vector<size_t> small_names_in_group(group_counts.size());
    std::vector<bool> small_name(headings.size());
    for (size_t h = 0; h < headings.size(); ++h) {
      small_name[h] = opens_with_small_name(headings[h], source);
      small_names_in_group[group_of[h]] += small_name[h];
    }
    const auto named_as_typed = [&](size_t h) {
      return small_names_in_group[group_of[h]] >= 2 && opens_small(headings[h], source);
    };
    // "## back door", "## bit rot", "## Batman factor": where at least as
    // many of a group's headings open with a small letter as are in title
    // case, they name terms or packages as they are written (a glossary's
    // headwords, whose names keep their capitals), no titles; so do those
    // in sentence case among them.
    std::vector<size_t> small_openings_in_group(group_counts.size());
    std::vector<bool> small_opening(headings.size());
    for (size_t h = 0; h < headings.size(); ++h) {
      small_opening[h] = opens_with_small_letter(headings[h], source);
      small_openings_in_group[group_of[h]] += small_opening[h];
    }
    const auto term_as_written = [&](size_t h) {
      const size_t small = small_openings_in_group[group_of[h]];
      return (small_opening[h] || styles[h] == Style::Sentence) && small >= 3 &&
             small >= group_counts[group_of[h]].first;
    };
    for (size_t h = 0; h < headings.size(); ++h) {
      const Tokens heading = headings[h];
      const bool sentence_case_house = sentence_case_house_of(h);
      if (sentence_case_house && styles[h] == Style::Sentence) continue;
      const std::optional<std::vector<char32_t>> title = make_title_case(heading, source, lookup);
      if (!title) continue;
      const std::optional<Span> span = token_span_bounds(heading);
      if (!span) continue;
      const Chars written = source.subspan(span->start, span->end - span->start);
      if (small_name[h] || named_as_typed(h) || term_as_written(h) || one_small_letter(heading, source) ||
          opens_with_option(heading, source) || only_lowers_sentence_openings(written, *title) ||
          only_raises_last_small_word(heading, source, span->start, written, *title))
        continue;
      lints.push_back(lint_of(*span, LintKind::Capitalization, kDefaultLintPriority,
                              "Try to use title case in headings.", {Suggestion::replace_with(*title)}));
    }
    return lints;
  }
  std::string_view description() const override { return kUseTitleCaseDescription; }

 private:
  // The level of the heading that starts at `at`: its count of "#", or
  // that of its underline ("=" one, "-" two).
  static int heading_level(Chars source, size_t at) {
    int hashes = 0;
    while (at + hashes < source.size() && source[at + hashes] == U'#') ++hashes;
    if (hashes > 0) return hashes;
    size_t line_end = at;
    while (line_end < source.size() && source[line_end] != U'\n') ++line_end;
    if (line_end + 1 < source.size()) return source[line_end + 1] == U'=' ? 1 : 2;
    return 1;
  }

  // "## gedit plugins": a first word the dictionary does not know, in small
  // letters, is a name written so (a program's); "## \n" names an escape.
  static bool opens_with_small_name(Tokens heading, Chars source) {
    for (const Token& t : heading) {
      if (!t.kind.is_word()) continue;
      const Chars w = token_chars(t, source);
      if (t.span.start > 0 && source[t.span.start - 1] == U'\\') return true;
      return !w.empty() && is_lowercase(w[0]) && !meta(t);
    }
    return false;
  }

  // Whether the heading's first word, or the name the lexer keeps whole
  // that opens it, starts with a small letter.
  // "### --terse is equivalent to the following FORMAT:", "## -x usage": a
  // heading that opens with a command line's option (a dash or two glued to
  // a letter) labels what the option does; title case would raise the
  // option's own letters.
  static bool opens_with_option(Tokens heading, Chars source) {
    for (const Token& t : heading) {
      if (t.kind.is_heading_start() || t.kind.is_whitespace()) continue;
      size_t i = t.span.start, dashes = 0;
      while (i < source.size() && source[i] == U'-' && dashes < 3) ++i, ++dashes;
      return (dashes == 1 || dashes == 2) && i < source.size() && is_alphabetic(source[i]);
    }
    return false;
  }

  static bool opens_with_small_letter(Tokens heading, Chars source) {
    for (const Token& t : heading) {
      if (!t.kind.is_word() && !t.kind.is_unlintable()) continue;
      const Chars w = token_chars(t, source);
      const auto letter = std::find_if(w.begin(), w.end(), [](char32_t c) { return is_alphabetic(c); });
      if (letter == w.end()) continue;
      return is_lowercase(*letter);
    }
    return false;
  }

  // A heading of one word in small letters.
  static bool opens_small(Tokens heading, Chars source) {
    size_t words = 0;
    bool small = false;
    for (const Token& t : heading)
      if (t.kind.is_word()) {
        const Chars w = token_chars(t, source);
        small = ++words == 1 && !w.empty() && is_lowercase(w[0]);
      }
    return words == 1 && small;
  }

  // "## p", "## w": a small letter alone names itself as typed (a flag, an
  // option, a key), whatever word of one letter the dictionary holds.
  static bool one_small_letter(Tokens heading, Chars source) {
    if (!opens_small(heading, source)) return false;
    for (const Token& t : heading)
      if (t.kind.is_word()) return token_chars(t, source).size() == 1;
    return false;
  }

  // "## Chapter 16. The Ship.": a word opening a sentence inside the heading
  // keeps its capital; a heading whose only change would lower one is right.
  static bool only_lowers_sentence_openings(Chars written, const std::vector<char32_t>& title) {
    if (written.size() != title.size()) return false;
    for (size_t i = 0; i < written.size(); ++i) {
      if (written[i] == title[i]) continue;
      if (!is_uppercase(written[i])) return false;
      size_t k = i;
      while (k > 0 && written[k - 1] == U' ') --k;
      if (k == i || k == 0) return false;
      const char32_t mark = written[k - 1];
      if (mark != U'.' && mark != U'!' && mark != U'?' && mark != U':') return false;
    }
    return true;
  }

  // "## Thanks to": whether a heading's last word is raised when title case
  // keeps it small elsewhere (a preposition, "for", "by") is where the
  // guides part; a heading whose only change would be that is left alone.
  static bool only_raises_last_small_word(Tokens heading, Chars source, size_t start, Chars written,
                                          const std::vector<char32_t>& title) {
    const Token* last = nullptr;
    for (size_t i = heading.size(); i-- > 0 && !is_code_token(heading[i], source);)
      if (heading[i].kind.is_word_like()) {
        last = &heading[i];
        break;
      }
    if (!last || !last->kind.is_word() || title_case_word_rule(*last, source) || written.size() != title.size())
      return false;
    for (size_t i = 0; i < written.size(); ++i)
      if (written[i] != title[i] && start + i != last->span.start) return false;
    return true;
  }

  enum class Style : uint8_t { Title, Sentence, Other };
  // Title: every later word title case raises has its capital, and there is
  // one. Sentence: the first word has its capital and some later word title
  // case would raise is in small letters. A heading of one word shows
  // neither.
  static Style style_of(Tokens heading, Chars source) {
    bool first = true, opened = false, lowered = false, capped = false;
    // Title case raises the last word whatever it is ("Zooming in and out").
    const Token* last = nullptr;
    for (const Token& t : heading)
      if (t.kind.is_word())
        last = &t;
      else if (is_code_token(t, source))
        last = nullptr;
    for (size_t i = 0; i < heading.size(); ++i) {
      const Token& t = heading[i];
      // "## 2. Interface", "### 3.1: Options": a section's number labels the
      // heading; the word after it opens it.
      if (first && t.kind.is_number() && i + 1 < heading.size() &&
          (heading[i + 1].kind.is_punctuation_kind(PunctuationKind::Period) ||
           heading[i + 1].kind.is_punctuation_kind(PunctuationKind::Colon) ||
           heading[i + 1].kind.is_punctuation_kind(PunctuationKind::CloseRound)))
        continue;
      // "# 10-page booklet", "# `apt` and `dpkg`": a number or code opens the
      // heading as a capital would.
      // So does a host's name ("### <nodejs.org> access"), kept as its
      // owner spells it.
      if (first && (t.kind.is_number() || is_code_token(t, source) || t.kind.is_hostname())) {
        opened = true;
        first = false;
      }
      // "# MUL.APIN constellations", "# /usr/share : Shared data": a name
      // or path the words' lexer leaves whole opens the heading unless it
      // starts with a small letter; a section's number ("4.9.3") does not.
      if (first && t.kind.is_unlintable()) {
        const Chars w = token_chars(t, source);
        if (std::any_of(w.begin(), w.end(), [](char32_t c) { return is_alphabetic(c); })) {
          opened = !is_lowercase(w[0]);
          first = false;
        }
      }
      if (!t.kind.is_word()) continue;
      const Chars w = token_chars(t, source);
      if (w.empty() || !is_alphabetic(w[0])) continue;
      if (first) {
        // "# n-page booklet": a letter standing for a number opens as a
        // capital would.
        opened = is_uppercase(w[0]) || (w.size() == 1 && w[0] != U'a');
        first = false;
        continue;
      }
      if ((!title_case_word_rule(t, source) || kept_small_particle(heading, i, source)) && &t != last) continue;
      lowered = lowered || is_lowercase(w[0]);
      capped = capped || is_uppercase(w[0]);
    }
    if (lowered) return opened ? Style::Sentence : Style::Other;
    return capped ? Style::Title : Style::Other;
  }

  DictionaryHandle dictionary_;
};

std::unique_ptr<Linter> use_title_case_new(const RuleInputs& inputs) {
  return std::make_unique<UseTitleCase>(with_dictionary(inputs).dictionary);
}

// OrthographicConsistency

constexpr std::string_view kOrthographicDescription =
    "Ensures word casing matches the dictionary's canonical orthography.";

// The first position, over the shorter length, where both are letters and differ.
bool letters_differ(Chars a, Chars b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i)
    if (is_alphabetic(a[i]) && is_alphabetic(b[i]) && a[i] != b[i]) return true;
  return false;
}

// Whether a sentence may open at `i`: only spaces back to the start, a
// line's start or a sentence's closing mark.
bool sentence_may_open_at(Chars source, size_t i) {
  while (i > 0 && source[i - 1] == U' ') --i;
  if (i == 0) return true;
  const char32_t c = source[i - 1];
  return c == U'\n' || c == U'.' || c == U'!' || c == U'?' || c == U':' || c == U'"' || c == U'\u201C';
}

// How often `word` stands in `source` as a whole word, letter case exact,
// leaving out where a sentence may open when `inside_sentences`; counting
// stops at `enough`.
size_t whole_word_count(Chars source, Chars word, size_t enough, bool inside_sentences) {
  const auto word_char = [](char32_t c) { return c == U'_' || is_alphanumeric(c); };
  size_t n = 0;
  for (size_t i = 0; i + word.size() <= source.size() && n < enough; ++i) {
    if (source[i] != word[0] || (i > 0 && word_char(source[i - 1]))) continue;
    if (!std::equal(word.begin(), word.end(), source.begin() + static_cast<std::ptrdiff_t>(i))) continue;
    if (i + word.size() < source.size() && word_char(source[i + word.size()])) continue;
    if (inside_sentences && sentence_may_open_at(source, i)) continue;
    ++n;
  }
  return n;
}

// Whether every use of `name` inside a sentence is a common noun's, with
// a determiner before it (perhaps after one adjective), and one at least
// with "a" or an adjective ("A wayward Titan", "the Titan's crown"): a
// name takes neither, so "the Thames" alone does not make one. Reads the
// whole text; asked only of a finding.
bool capitalised_as_common_noun(Chars source, Chars name, const Dictionary& dictionary) {
  const auto word_char = [](char32_t c) { return c == U'_' || is_alphanumeric(c); };
  // The word ending before `at`, one space away, if any.
  const auto word_before = [&](size_t at) -> std::optional<Span> {
    if (at < 2 || source[at - 1] != U' ' || !word_char(source[at - 2])) return std::nullopt;
    size_t start = at - 1;
    while (start > 0 && word_char(source[start - 1])) --start;
    return Span{start, at - 1};
  };
  size_t uses = 0;
  bool common = false;
  for (size_t i = 0; i + name.size() <= source.size(); ++i) {
    if (source[i] != name[0] || (i > 0 && word_char(source[i - 1]))) continue;
    if (!std::equal(name.begin(), name.end(), source.begin() + static_cast<std::ptrdiff_t>(i))) continue;
    if (i + name.size() < source.size() && word_char(source[i + name.size()])) continue;
    if (sentence_may_open_at(source, i)) continue;
    ++uses;
    bool introduced = false;
    size_t at = i;
    for (int words = 0; words < 2 && !introduced; ++words) {
      const std::optional<Span> w = word_before(at);
      if (!w) return false;
      const Chars text = source.subspan(w->start, w->len());
      const DictWordMetadata* d = dictionary.word_metadata(text);
      if (!d) return false;
      if (d->determiner) {
        introduced = true;
        common = common || chars_eq_ignore_ascii_case(text, std::string_view("a")) ||
                 chars_eq_ignore_ascii_case(text, std::string_view("an")) || words == 1;
      } else if (words == 0 && d->adjective && !d->noun) {
        at = w->start;
      } else {
        return false;
      }
    }
    if (!introduced) return false;
  }
  return uses > 0 && common;
}

// The names of days and months: no text writes them small on purpose.
bool calendar_name(Chars word) {
  static const WordList names{"monday", "tuesday", "wednesday", "thursday", "friday",   "saturday",
                              "sunday", "january", "february",  "march",    "april",    "june",
                              "july",   "august",  "september", "october",  "november", "december"};
  return names.has_folded(word);
}

// Symbols of units written in small letters by their standards (SI's
// "mm", "kg", "ms"; the screen's and the printer's "px", "pt", "dpi"):
// written so, they are the unit, whatever initialism their letters spell.
bool unit_symbol(Chars word) {
  static const WordList symbols{"mm", "cm", "km", "mg", "kg", "ml", "ms", "px", "pt", "dpi", "ppi", "fps"};
  return std::all_of(word.begin(), word.end(), [](char32_t c) { return c >= U'a' && c <= U'z'; }) &&
         symbols.has_folded(word);
}

// A name the text writes in small letters again and again, and its
// dictionary's form hardly ever mid-sentence ("britney", a program, beside
// the name "Britney"), is written so on purpose. A small form once among
// capitalised uses is a slip.
bool kept_in_small_letters(Chars source, Chars word, Chars canonical) {
  if (calendar_name(word)) return false;
  constexpr size_t kEnough = 64;
  const size_t small = whole_word_count(source, word, kEnough, false);
  if (small < 2) return false;
  const size_t capitalised = whole_word_count(source, canonical, kEnough, true);
  return capitalised == 0 || small >= 3 * capitalised + 3;
}

// A program's or a format's name the text writes in small letters many
// times, as often as in capitals inside a sentence or more ("The pcb
// development team" beside "PCB"), is written so on purpose: a slip for
// an initialism comes once or twice.
bool initialism_kept_small(Chars source, Chars word, Chars capitals) {
  constexpr size_t kMany = 8, kEnough = 64;
  const size_t small = whole_word_count(source, word, kEnough, false);
  return small >= kMany && small >= whole_word_count(source, capitals, small, true);
}

// Whether `at` opens its line, or its list item's text ("- mips: ...").
bool opens_its_line(Chars source, size_t at) {
  size_t i = at;
  if (i > 1 && source[i - 1] == U' ') {
    size_t j = i - 1;
    const char32_t mark = source[j - 1];
    if (mark == U'-' || mark == U'*' || mark == U'+') {
      i = j - 1;
    } else if (mark == U'.' || mark == U')') {
      j -= 1;
      while (j > 0 && source[j - 1] >= U'0' && source[j - 1] <= U'9') --j;
      if (j < i - 2) i = j;
    }
  }
  while (i > 0 && source[i - 1] == U' ') --i;
  return i == 0 || source[i - 1] == U'\n';
}

bool all_small_letters(Chars source, Span span) {
  for (size_t i = span.start; i < span.end; ++i)
    if (source[i] < U'a' || source[i] > U'z') return false;
  return span.end > span.start;
}

// "et (expandtab)", "sw (shiftwidth)": a short form the text spells out in
// brackets right after it, its letters in order in the long form's and
// its first letter the long form's, is the text's own abbreviation.
bool spelled_out_after(Chars source, Span span) {
  size_t i = span.end;
  if (i + 1 >= source.size() || source[i] != U' ' || source[i + 1] != U'(') return false;
  i += 2;
  constexpr size_t kLongest = 48;
  size_t k = span.start;
  bool first = true;
  for (; i < source.size() && source[i] != U')' && i < span.end + kLongest; ++i) {
    const char32_t c = ascii_lower(source[i]);
    if (!is_alphabetic(c)) continue;
    if (first && c != ascii_lower(source[k])) return false;
    first = false;
    if (k < span.end && c == ascii_lower(source[k])) ++k;
  }
  return i < source.size() && source[i] == U')' && k == span.end;
}

// Where the word stands in the text as a mention or as a part of a name
// written as the thing is named, not as a word of the sentence: a value in
// quotes ('italian'), a setting's key (id=2), an optional part of a word
// ("(un)subscription"), a part of a dotted name ("comp.os.linux"), a term
// that opens its paragraph before a colon ("mips: the MIPS port").
// "- Irix: mips", "- IBM AIX: powerpc": a list item's label and a value of
// one word after its colon, as a table's row pasted as text, type the value
// as the system writes it. Only a program's name, which the word list
// writes with capitals inside ("MIPS", "PowerPC"): a plain name ("- Capital:
// paris", "- Day: monday") keeps its capital there too.
bool value_of_a_row(const Match& m, const DictWordMetadata& data) {
  using F = OrthographyFlags;
  if (!intersects(data.orth_info, F::ALLCAPS | F::UPPER_CAMEL)) return false;
  const Chars source = m.source;
  const Span span = m[0].span;
  if (span.start < 2 || source[span.start - 1] != U' ' || source[span.start - 2] != U':') return false;
  if (span.end != source.size() && source[span.end] != U'\n') return false;
  size_t line = span.start - 2;
  while (line > 0 && source[line - 1] != U'\n') --line;
  return line + 2 < span.start && (source[line] == U'-' || source[line] == U'*') && source[line + 1] == U' ';
}

bool written_as_named(Chars source, Span span) {
  const char32_t none = U' ';
  const char32_t before = span.start > 0 ? source[span.start - 1] : U'\n';
  const char32_t before2 = span.start > 1 ? source[span.start - 2] : none;
  const char32_t after = span.end < source.size() ? source[span.end] : none;
  const char32_t after2 = span.end + 1 < source.size() ? source[span.end + 1] : none;
  const auto opening_quote = [](char32_t c) { return c == U'"' || c == U'\'' || c == U'\u201C' || c == U'\u2018'; };
  const auto closing_quote = [](char32_t c) { return c == U'"' || c == U'\'' || c == U'\u201D' || c == U'\u2019'; };
  if (opening_quote(before) && closing_quote(after)) return true;
  if (after == U'=' || before == U'=') return true;
  // "I 'll remember you": old printing sets a contraction's ending apart
  // from its word, after a space; it is that ending, not an initialism.
  if ((before == U'\'' || before == U'\u2019') && before2 == U' ') {
    static const WordList endings{"ll", "ve", "re", "em", "d", "s", "m", "t"};
    if (endings.has_folded(source.subspan(span.start, span.end - span.start))) return true;
  }
  if (before == U'(' && after == U')' && is_alphabetic(after2)) return true;
  if ((after == U'.' && (is_alphanumeric(after2) || after2 == U'*')) || (before == U'.' && is_alphanumeric(before2)))
    return true;
  // A short name given in brackets after what it names ("new-maintainer
  // (nm)", "Jens Schmalzing (jensen)"): a handle or a database's name.
  if (before == U'(' && after == U')' && all_small_letters(source, span)) return true;
  if (spelled_out_after(source, span)) return true;
  // "Ec 7:29", "ch. 6:9": a book's or a chapter's short name in a reference.
  if (reference_numbers_follow(source, span.end) || roman_chapter_of_reference(source, span)) return true;
  // An abbreviation's point before a closing mark ("(ed.)", "vol.,").
  if (after == U'.' && (after2 == U')' || after2 == U',' || after2 == U';')) return true;
  // Letters joined to a number's digits ("31.6.0esr", "2.0rc1"): a part of
  // a version.
  if (before >= U'0' && before <= U'9') return true;
  // Letters joined to a mark that prose does not put beside a word
  // ("aa*", "(a|bc|)", "pt_BR", "(.+1)zN", "min(a, b)"): a piece of an
  // expression or a name in code. A star after the word is emphasis when
  // another opens before it ("*nasa*").
  const auto code_mark = [](char32_t c) {
    return c == U'|' || c == U'_' || c == U'\\' || c == U'^' || c == U'$' || c == U'{' || c == U'}' || c == U'<' ||
           c == U'>' || c == U'~';
  };
  if (code_mark(before) || code_mark(after)) return true;
  // "jpeg[:LEVEL]", "a[i]": a bracket against the word's end opens an
  // option's or an index's part.
  if (after == U'[') return true;
  // "%lu", "hh:mm:ss": a format's conversion or a field of a time's pattern.
  if (before == U'%' || (before == U':' && is_alphanumeric(before2)) || (after == U':' && is_alphanumeric(after2)))
    return true;
  if (after == U'*' && before != U'*') return true;
  if (after == U'(' || before == U')') return true;
  if (after == U':' && opens_its_line(source, span.start)) return true;
  // "- *mips*: SGI's MIPS systems", "**powerpc**: the PowerPC port": set
  // in emphasis, the term that opens its line or item before the colon is
  // the item's label all the same.
  if ((before == U'*' || before == U'_') && after == before) {
    size_t open = span.start, close = span.end;
    while (open > 0 && source[open - 1] == before && close < source.size() && source[close] == before) --open, ++close;
    return close < source.size() && source[close] == U':' && opens_its_line(source, open);
  }
  return false;
}

// A word whose first letter is a capital and whose second a small one, in
// ASCII ("Peep", "Fodio").
bool ascii_title_word(const Token& t, Chars source) {
  if (!t.kind.is_word()) return false;
  const Chars w = span_content(t.span, source);
  return w.size() >= 2 && w[0] >= U'A' && w[0] <= U'Z' && w[1] >= U'a' && w[1] <= U'z';
}

// A capitalised word beside another ("Bo Peep", "Al Gore"): a part of a name,
// whatever initialism its letters also spell.
bool part_of_capitalised_name(const Match& m) {
  const auto title_word = [&](const Token& t) { return ascii_title_word(t, m.source); };
  const Tokens before = m.before(), after = m.after();
  // "Dar al-Islam", "Tell el-Amarna": a name's particle joined by a hyphen
  // to its capitalised word is that word's start.
  const bool particle_then_name =
      after.size() >= 4 && after[0].kind.is_whitespace() && after[1].kind.is_word() && after[1].span.len() <= 3 &&
      after[2].kind.is_punctuation_kind(PunctuationKind::Hyphen) && after[2].span.start == after[1].span.end &&
      after[3].span.start == after[2].span.end && title_word(after[3]);
  // "They shanghai sailors", "Just google it": the sentence's first word
  // has its capital from the sentence; a common word there is no name's.
  const auto name_before = [&](const Token& t) {
    if (!title_word(t) || !sentence_may_open_at(m.source, t.span.start)) return title_word(t);
    const DictWordMetadata* d = meta(t);
    return !d || (d->noun && flag_true(d->noun->is_proper));
  };
  return (after.size() >= 2 && after[0].kind.is_whitespace() && title_word(after[1])) || particle_then_name ||
         (before.size() >= 2 && before.back().kind.is_whitespace() && name_before(before[before.size() - 2]));
}

// Whether the text writes `word`, as it is written here, beside another
// capitalised word somewhere ("Named for Bo Peep"): then it is that name
// wherever it stands alone ("*Bo* was released").
bool named_elsewhere(Chars source, Chars word) {
  const auto title_at = [&](size_t i) {
    return i + 1 < source.size() && source[i] >= U'A' && source[i] <= U'Z' && source[i + 1] >= U'a' &&
           source[i + 1] <= U'z';
  };
  for (size_t i = 0; i + word.size() <= source.size(); ++i) {
    if (i > 0 && is_alphanumeric(source[i - 1])) continue;
    if (!std::equal(word.begin(), word.end(), source.begin() + static_cast<std::ptrdiff_t>(i))) continue;
    const size_t end = i + word.size();
    if (end < source.size() && is_alphanumeric(source[end])) continue;
    if (end + 1 < source.size() && source[end] == U' ' && title_at(end + 1)) return true;
    if (i >= 3 && source[i - 1] == U' ' && is_alphabetic(source[i - 2])) {
      size_t k = i - 2;
      while (k > 0 && is_alphabetic(source[k - 1])) --k;
      if (i - 1 - k >= 2 && title_at(k)) return true;
    }
  }
  return false;
}

// "Firefox, ripgrep, fd, exa": an item of a list whose items beside it are
// names the dictionary does not know is a name too, written as it is named.
bool among_listed_names(const Match& m) {
  const Chars source = m.source;
  const size_t start = m[0].span.start, end = m[0].span.end;
  const auto unknown = [&](size_t from, size_t to) {
    return to > from && !m.state.dictionary->word_metadata(source.subspan(from, to - from));
  };
  if (start < 3 || source[start - 1] != U' ' || source[start - 2] != U',') return false;
  size_t left = start - 2;
  while (left > 0 && is_alphanumeric(source[left - 1])) --left;
  if (!unknown(left, start - 2)) return false;
  if (end + 2 >= source.size() || source[end] != U',' || source[end + 1] != U' ') return false;
  size_t right = end + 2;
  while (right < source.size() && is_alphanumeric(source[right])) ++right;
  return unknown(end + 2, right);
}

// "Al-Azminah wa al-amkinah", "*Les mansions lunaires chez les Arabes*": a
// word in small letters beside words the dictionary does not know, or
// emphasised among them, is a word of the other language they are in.
bool among_foreign_words(const Match& m) {
  const Span span = m[0].span;
  return all_small_letters(m.source, span) && (between_unknown_words(m.before(), m.after()) ||
                                               in_emphasised_foreign_phrase(m.before(), m.after(), m.source, span));
}

constexpr std::u32string_view kListSeparators[] = {U", and ", U", or ", U", ", U" and ", U" or "};

// Where the item after a list's separator at `i` starts (", and ", ", ",
// " or " ...), or 0 when no separator is there.
size_t after_list_separator(Chars source, size_t i) {
  for (std::u32string_view sep : kListSeparators)
    if (i + sep.size() <= source.size() && std::equal(sep.begin(), sep.end(), source.begin() + std::ptrdiff_t(i)))
      return i + sep.size();
  return 0;
}

// Where the item before a list's separator ending at `j` ends, or 0.
size_t before_list_separator(Chars source, size_t j) {
  for (std::u32string_view sep : kListSeparators)
    if (j >= sep.size() && std::equal(sep.begin(), sep.end(), source.begin() + std::ptrdiff_t(j - sep.size())))
      return j - sep.size();
  return 0;
}

// "(e.g., elvis, jove, nvi)", "lastcomm and sa": a word in small letters in
// a list of words all in small letters, one of them a name the dictionary
// does not know (programs, written as they are run), is such a name too.
// Reads at most a few items on each side.
bool among_small_names(const Match& m) {
  const Chars source = m.source;
  const Span span = m[0].span;
  if (!all_small_letters(source, span)) return false;
  const auto small_item = [](char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9'); };
  constexpr int kItems = 4;
  int items = 0;
  bool unknown = false;
  const auto item = [&](size_t from, size_t to) {
    ++items;
    if (!m.state.dictionary->word_metadata(source.subspan(from, to - from))) unknown = true;
  };
  // Items after the word.
  size_t i = span.end;
  for (int n = 0; n < kItems; ++n) {
    const size_t from = after_list_separator(source, i);
    if (from == 0) break;
    size_t to = from;
    while (to < source.size() && small_item(source[to])) ++to;
    if (to == from || (to < source.size() && is_alphabetic(source[to]))) break;
    item(from, to);
    i = to;
  }
  // Items before it.
  size_t j = span.start;
  for (int n = 0; n < kItems; ++n) {
    const size_t to = before_list_separator(source, j);
    if (to == 0) break;
    size_t from = to;
    while (from > 0 && small_item(source[from - 1])) --from;
    if (from == to || (from > 0 && (is_alphabetic(source[from - 1]) || source[from - 1] == U'.'))) break;
    item(from, to);
    j = from;
  }
  return items > 0 && unknown;
}

// "some like vim, others like elvis; some like trn, others like tin": a
// word in small letters in a series of its sentence whose items each follow
// the same word is one of the series; when two items or more are words the
// dictionary does not know (programs, written as they are run), so is it.
// Reads the sentence's line a bounded way on each side.
bool in_series_of_small_names(const Match& m) {
  const Chars source = m.source;
  const Span span = m[0].span;
  if (!all_small_letters(source, span) || span.start < 3 || source[span.start - 1] != U' ') return false;
  size_t lead_start = span.start - 1;
  while (lead_start > 0 && is_alphabetic(source[lead_start - 1])) --lead_start;
  const Chars lead = source.subspan(lead_start, span.start - 1 - lead_start);
  if (lead.empty()) return false;
  constexpr size_t kReach = 240;
  const auto sentence_end = [&](size_t i) {
    const char32_t c = source[i];
    return c == U'\n' || ((c == U'.' || c == U'!' || c == U'?') &&
                          (i + 1 == source.size() || source[i + 1] == U' ' || source[i + 1] == U'\n'));
  };
  size_t from = lead_start, to = span.end;
  while (from > 0 && lead_start - from < kReach && !sentence_end(from - 1)) --from;
  while (to < source.size() && to - span.end < kReach && !sentence_end(to)) ++to;
  const auto small = [](char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9'); };
  int items = 0, unknown = 0;
  for (size_t i = from; i + lead.size() + 1 < to; ++i) {
    if (i == lead_start || (i > 0 && is_alphanumeric(source[i - 1]))) continue;
    if (!std::equal(lead.begin(), lead.end(), source.begin() + std::ptrdiff_t(i))) continue;
    size_t k = i + lead.size();
    if (source[k] != U' ') continue;
    const size_t item = ++k;
    while (k < to && small(source[k])) ++k;
    if (k == item || (k < source.size() && is_alphabetic(source[k]))) continue;
    ++items;
    if (!m.state.dictionary->word_metadata(source.subspan(item, k - item))) ++unknown;
  }
  return items >= 2 && unknown >= 2;
}

// "da Vinci", "del Sarto", "van Gogh": a name's particle, written small
// before the capitalised part of the name.
bool name_particle(const Match& m) {
  static const WordList particles{"da", "de", "del", "della", "di",  "du",  "van", "von", "der", "den",
                                  "le", "la", "ten", "ter",   "dos", "das", "al",  "el",  "ibn"};
  // "Usuman dan Fodio", "Abdullah bin Faisal": a "son of" between two
  // parts of a name; alone these are common words, so the name's part
  // before is asked for as well.
  static const WordList patronymics{"dan", "bin", "ben", "bint", "ap"};
  const Chars word = m.text(0);
  if (word.empty() || word[0] < U'a' || word[0] > U'z') return false;
  const auto name_part = [&](const Token& t) { return ascii_title_word(t, m.source); };
  const bool patronymic = patronymics.has_folded(word);
  if (!patronymic && !particles.has_folded(word)) return false;
  const Tokens after = m.after();
  if (after.size() < 2 || !after[0].kind.is_whitespace() || !after[1].kind.is_word()) return false;
  if (patronymic) {
    const Tokens before = m.before();
    if (before.size() < 2 || !before.back().kind.is_whitespace() || !before[before.size() - 2].kind.is_word() ||
        !name_part(before[before.size() - 2]))
      return false;
  }
  return name_part(after[1]);
}

// "PEs", "CDs": the plural of an initialism keeps its capitals, whatever a
// lower-case word of the same letters is ("pes").
bool initialism_plural(Chars word) {
  if (word.size() < 3 || word.back() != U's') return false;
  return std::all_of(word.begin(), word.end() - 1, [](char32_t c) { return c >= U'A' && c <= U'Z'; });
}

// Capitals after the first letter beside small ones ("LaTeX", "PReP").
bool mixed_case(Chars word) {
  bool inner_capital = false, small = false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (word[i] >= U'a' && word[i] <= U'z') small = true;
    if (i > 0 && word[i] >= U'A' && word[i] <= U'Z') inner_capital = true;
  }
  return inner_capital && small;
}

// A word the dictionary keeps as a name, written small after a determiner
// or a possessive, perhaps with adjectives between ("the drake", "my
// liege", "a malevolent and dangerous little sprite", "the minotaur's
// lair"), in a text that never capitalises it inside a sentence: the common
// noun of the same letters. Right after the determiner and before another
// noun ("the london office") it is still the name, unless the text writes
// its plural small too.
bool common_noun_use(const Match& m, Chars canonical) {
  if (calendar_name(m.text(0))) return false;
  const auto tag_is = [](const Token& t, UPOS tag) {
    const DictWordMetadata* d = meta(t);
    return d && d->pos_tag && *d->pos_tag == tag;
  };
  const Chars word = m.text(0);
  const bool possessive =
      word.size() > 2 && word.back() == U's' && (word[word.size() - 2] == U'\'' || word[word.size() - 2] == U'\u2019');
  const Tokens before = m.before();
  size_t i = before.size();
  bool introduced = false;
  int adjectives = 0;
  for (int words = 0; words <= 4 && i >= 2; ++words) {
    if (!before[i - 1].kind.is_whitespace() || !before[i - 2].kind.is_word()) break;
    const Token& previous = before[i - 2];
    const DictWordMetadata* d = meta(previous);
    if (d && (d->determiner || (d->pronoun && flag_true(d->pronoun->is_possessive)))) {
      introduced = true;
      break;
    }
    // "malevolent and dangerous": a conjunction only between adjectives.
    const bool joins = adjectives > 0 && tag_is(previous, UPOS::CCONJ);
    if (!tag_is(previous, UPOS::ADJ) && !joins) break;
    adjectives += joins ? 0 : 1;
    i -= 2;
  }
  if (!introduced) return false;
  // "the titans ... the titan queen": a plural in small letters elsewhere
  // in the text is the common noun's.
  CharVec plural(word.begin(), word.end());
  plural.push_back(U's');
  const bool small_plural = whole_word_count(m.source, Chars(plural.data(), plural.size()), 1, false) > 0;
  const Tokens after = m.after();
  if (!possessive && !small_plural && adjectives == 0 && after.size() >= 2 && after[0].kind.is_whitespace() &&
      after[1].kind.is_word() && (tag_is(after[1], UPOS::NOUN) || tag_is(after[1], UPOS::PROPN)))
    return false;
  const Chars name = possessive ? canonical.first(canonical.size() - 2) : canonical;
  return whole_word_count(m.source, name, 1, true) == 0 ||
         capitalised_as_common_noun(m.source, name, *m.state.dictionary);
}

// A name whose letters prose also writes small as a word ("to leeward",
// "with thanksgiving", "a cyclops shepherd"), written small in a text that
// never capitalises it inside a sentence, is that word. Beside a
// capitalised word ("the reverend Father Jape") it is a part of a name.
// Where the text capitalises the name as well ("the Leeward Islands"), the
// word after "a" or a possessive, which a name does not take, is still the
// word ("a mecca for artists", "his java", "a leeward course", the
// adjective before its noun); right before another noun, a word that is
// only a noun is the name's ("a java compiler"), and after "the" it may be
// the name ("Colonel Bullock ... the bullock").
bool small_word_of_a_name(const Match& m, const DictWordMetadata& data, Chars canonical) {
  if (!data.also_lowercase || calendar_name(m.text(0)) || part_of_capitalised_name(m)) return false;
  if (whole_word_count(m.source, canonical, 1, true) == 0) return true;
  const Tokens before = m.before(), after = m.after();
  if (before.size() < 2 || !before.back().kind.is_whitespace()) return false;
  const Token& opener = before[before.size() - 2];
  const DictWordMetadata* d = meta(opener);
  const bool article = word_reads(opener, m.source, "a") || word_reads(opener, m.source, "an");
  const bool possessive = d && ((d->pronoun && flag_true(d->pronoun->is_possessive)) ||
                                (d->determiner && flag_true(d->determiner->is_possessive)));
  if (!article && !possessive) return false;
  const DictWordMetadata* next =
      after.size() >= 2 && after[0].kind.is_whitespace() && after[1].kind.is_word() ? meta(after[1]) : nullptr;
  return !(next && next->noun && next->pos_tag != UPOS::ADJ) || data.adjective;
}

// A short word the text writes in small letters right after a number
// again and again ("a 500 mm objective and a 25 mm eyepiece", "700 nm"):
// a unit's symbol, whatever initialism its letters also spell. Once, as
// "2130 gmt" beside "1630 EST", it is still a slip.
bool unit_after_number(const Match& m) {
  const Tokens before = m.before();
  if (m[0].span.len() > 3 || !all_small_letters(m.source, m[0].span) || before.size() < 2 ||
      !before.back().kind.is_whitespace() || !before[before.size() - 2].kind.is_number())
    return false;
  const Chars source = m.source, word = m.text(0);
  size_t n = 0;
  for (size_t i = 2; i + word.size() <= source.size() && n < 2; ++i) {
    if (source[i - 1] != U' ' || source[i - 2] < U'0' || source[i - 2] > U'9') continue;
    if (!std::equal(word.begin(), word.end(), source.begin() + static_cast<std::ptrdiff_t>(i))) continue;
    if (i + word.size() < source.size() && is_alphanumeric(source[i + word.size()])) continue;
    ++n;
  }
  return n >= 2;
}

// An abbreviation the text writes in small letters with its point again
// and again ("AFFIANCED, pp.", "ARRAYED, pp."), and never in capitals, is
// written so on purpose.
bool abbreviation_kept_small(Chars source, Span span) {
  if (!all_small_letters(source, span) || span.end >= source.size() || source[span.end] != U'.') return false;
  const Chars word = span_content(span, source);
  CharVec pointed(word.begin(), word.end());
  pointed.push_back(U'.');
  size_t n = 0;
  for (size_t i = 0; i + pointed.size() <= source.size() && n < 2; ++i) {
    if (i > 0 && is_alphanumeric(source[i - 1])) continue;
    if (std::equal(pointed.begin(), pointed.end(), source.begin() + static_cast<std::ptrdiff_t>(i))) ++n;
  }
  if (n < 2) return false;
  CharVec upper(word.begin(), word.end());
  for (char32_t& c : upper) c -= 32;
  return whole_word_count(source, Chars(upper.data(), upper.size()), 1, false) == 0;
}

// "[vulg.]", "[pej.]": a word in small letters with its point, alone in
// square brackets, is a label's abbreviation, as glossaries write them.
bool bracketed_label(Chars source, Span span) {
  return all_small_letters(source, span) && span.start > 0 && source[span.start - 1] == U'[' &&
         span.end + 1 < source.size() && source[span.end] == U'.' && source[span.end + 1] == U']';
}

// "Department of Defense (DoD)": letters in brackets right after the words
// whose first letters they are, in order, abbreviate them as the text
// defines it, whatever letter case the dictionary gives them. So do the
// first letters of the one word before them ("power (Pow)", "dexterity
// (Dex)"), cut short.
bool defined_abbreviation(Chars source, Span span) {
  const size_t n = span.len();
  if (n < 2 || n > 8 || span.start < 2 || source[span.start - 1] != U'(' || source[span.start - 2] != U' ' ||
      span.end >= source.size() || source[span.end] != U')')
    return false;
  size_t i = span.start - 2;
  {
    size_t start = i;
    while (start > 0 && is_alphabetic(source[start - 1])) --start;
    if (i - start > n && std::equal(source.begin() + static_cast<std::ptrdiff_t>(span.start),
                                    source.begin() + static_cast<std::ptrdiff_t>(span.end),
                                    source.begin() + static_cast<std::ptrdiff_t>(start),
                                    [](char32_t a, char32_t b) { return fold_word_char(a) == fold_word_char(b); }))
      return true;
  }
  for (size_t k = n; k-- > 0;) {
    if (i == 0 || source[i] != U' ') return false;
    size_t start = i;
    while (start > 0 && is_alphabetic(source[start - 1])) --start;
    if (start == i || fold_word_char(source[start]) != fold_word_char(source[span.start + k])) return false;
    if (k > 0) {
      if (start == 0) return false;
      i = start - 1;
    }
  }
  return true;
}

// "grant Pow bonuses" after "one's power (Pow)": a word the text defines
// so, in this very letter case, somewhere in it. Reads the whole text;
// asked only of a finding.
bool defined_elsewhere(Chars source, Chars word) {
  for (size_t i = 1; i + word.size() < source.size(); ++i)
    if (source[i - 1] == U'(' && source[i + word.size()] == U')' &&
        std::equal(word.begin(), word.end(), source.begin() + static_cast<std::ptrdiff_t>(i)) &&
        defined_abbreviation(source, Span{i, i + word.size()}))
      return true;
  return false;
}

// "pp 1-7", "pg 57": a page's abbreviation before the page's number, as
// references write it, with or without its point.
// "- Abs. filter graph": a word with one capital, its stop and a word in
// small letters after it (no sentence's end) is an abbreviation of the
// writer's ("absolute"), not the initialism its letters spell.
bool abbreviation_with_stop(Chars source, Span span) {
  if (span.end + 2 >= source.size() || !is_upper_letter(source[span.start]) || source[span.end] != U'.' ||
      source[span.end + 1] != U' ')
    return false;
  for (size_t i = span.start + 1; i < span.end; ++i)
    if (!is_lowercase(source[i])) return false;
  return is_lowercase(source[span.end + 2]);
}

bool page_abbreviation(Chars source, Span span) {
  static const WordList pages{"p", "pp", "pg", "pgs"};
  if (!all_small_letters(source, span) || !pages.has_folded(span_content(span, source))) return false;
  size_t i = span.end;
  if (i < source.size() && source[i] == U'.') ++i;
  return i + 1 < source.size() && source[i] == U' ' && source[i + 1] >= U'0' && source[i + 1] <= U'9';
}

// "ie.", "eg.", "cf.", "ca. 4000 BC": a Latin abbreviation written without
// its inner points (DotInitialisms gives them), not an initialism in
// capitals. "ie" and "eg" may drop the last point too where they open an
// aside before a comma ("(2) ie, the one that lost"); "the ie browser" and
// "use ie, firefox" name the program.
bool latin_abbreviation(const Match& m) {
  static const WordList abbreviations{"ie", "eg", "cf", "viz", "ca"};
  static const WordList pointless{"ie", "eg"};
  const Span span = m[0].span;
  if (!all_small_letters(m.source, span) || span.end >= m.source.size()) return false;
  // "et cetera", "et al.", "et seq.": Latin's "and" before the word it opens.
  if (chars_eq_str(m.text(0), "et") && m.source[span.end] == U' ') {
    static const WordList latin{"cetera", "al", "seq", "alii", "alia"};
    size_t e = span.end + 1;
    while (e < m.source.size() && is_lowercase(m.source[e])) ++e;
    if (latin.has_folded(m.source.subspan(span.end + 1, e - span.end - 1))) return true;
  }
  if (m.source[span.end] == U'.') return abbreviations.has_folded(m.text(0));
  // "spot\" cf June 21", "viz the first": "cf" and "viz" are no other
  // word's letters, with or without their point.
  static const WordList bare{"cf", "viz"};
  if (m.source[span.end] == U' ' && bare.has_folded(m.text(0))) return true;
  if (m.source[span.end] != U',' || !pointless.has_folded(m.text(0))) return false;
  size_t i = span.start;
  while (i > 0 && m.source[i - 1] == U' ') --i;
  const char32_t mark = i > 0 ? m.source[i - 1] : U'\n';
  return mark == U'\n' || mark == U'(' || mark == U')' || mark == U',' || mark == U';' || mark == U':' || mark == U'.';
}

// Whether the word and the words beside it, one each side that has one,
// are written in capitals throughout.
bool in_run_of_capitals(const Match& m) {
  const auto caps = [&](const Token& t) {
    const Chars w = span_content(t.span, m.source);
    return std::none_of(w.begin(), w.end(), [](char32_t c) { return is_lowercase(c); }) &&
           std::count_if(w.begin(), w.end(), [](char32_t c) { return is_alphabetic(c); }) >= 2;
  };
  if (!caps(m[0])) return false;
  const Tokens before = m.before(), after = m.after();
  const Token* previous = nullptr;
  const Token* next = nullptr;
  for (size_t i = before.size(); i-- > 0 && !previous;)
    if (before[i].kind.is_word()) previous = &before[i];
  for (size_t i = 0; i < after.size() && !next; ++i)
    if (after[i].kind.is_word()) next = &after[i];
  if (!previous && !next) return false;
  return (!previous || caps(*previous)) && (!next || caps(*next));
}

// "the \"ip route\" command": the word opens a quoted line of a few words
// that a noun `head` accepts follows.
template <class Head>
bool opens_quoted_before_head(const Match& m, const Head& head) {
  const Chars source = m.source;
  const auto quote = [](char32_t c) { return c == U'"' || c == U'\u201C' || c == U'\u201D'; };
  const size_t start = m[0].span.start;
  if (start == 0 || !quote(source[start - 1])) return false;
  constexpr size_t kReach = 40;
  size_t i = m[0].span.end;
  for (size_t n = 0; i < source.size() && n < kReach && !quote(source[i]) && source[i] != U'\n'; ++n) ++i;
  if (i + 1 >= source.size() || !quote(source[i]) || source[i + 1] != U' ') return false;
  size_t e = i + 2;
  while (e < source.size() && is_alphabetic(source[e])) ++e;
  return e > i + 2 && head(source.subspan(i + 2, e - i - 2));
}

// "Same as id -un", "run ps `--forest`": a word in small letters before a
// command line's option (a dash or two glued to a letter, perhaps as code)
// is the command, as it is typed; a dash with a space after it is no option.
bool option_follows(Chars source, size_t end) {
  size_t i = end;
  if (i >= source.size() || source[i] != U' ') return false;
  ++i;
  if (i < source.size() && source[i] == U'`') ++i;
  size_t dashes = 0;
  while (i < source.size() && source[i] == U'-' && dashes < 3) ++i, ++dashes;
  return (dashes == 1 || dashes == 2) && i < source.size() && is_alphabetic(source[i]);
}

// "the http scheme", "the find and dd commands", "the extension html": a
// word in small letters named by a noun beside it as a command, a scheme or
// an option is that name, written as it is typed.
bool names_typed_thing(const Match& m) {
  if (!all_small_letters(m.source, m[0].span)) return false;
  return named_by_typed_thing(m.before(), m.after(), m.source) || opens_quoted_before_head(m, &typed_thing_head) ||
         option_follows(m.source, m[0].span.end);
}

// "the powerpc architecture", "the arm64 port": a brand's name with inner
// capitals, written small before a noun that names it as a machine's
// architecture or a port to one, is the port's name as the system types it.
bool names_port(const Match& m) {
  static const WordList heads{"architecture", "architectures", "port", "ports"};
  if (!all_small_letters(m.source, m[0].span)) return false;
  const Tokens after = m.after();
  if (after.size() >= 2 && after[0].kind.is_whitespace() && after[1].kind.is_word() &&
      heads.has_folded(token_chars(after[1], m.source)))
    return true;
  return opens_quoted_before_head(m, [&](Chars w) { return heads.has_folded(w); });
}

// "the kernel, a shell, update, getty, various other programs", "commands
// such as ls, getty and cat": a word in small letters listed among things
// the list itself calls programs or commands is such a name, as it is
// typed. Reads a few items on each side.
bool listed_as_typed_things(const Match& m) {
  static const WordList heads{"program", "programs", "command", "commands", "utility", "utilities",
                              "tool",    "tools",    "daemon",  "daemons",  "editor",  "editors"};
  const Chars source = m.source;
  const Span span = m[0].span;
  if (!all_small_letters(source, span)) return false;
  const auto at = [&](size_t i, std::u32string_view s) {
    return i + s.size() <= source.size() && std::equal(s.begin(), s.end(), source.begin() + std::ptrdiff_t(i));
  };
  const auto word_end = [&](size_t i) {
    while (i < source.size() && is_alphanumeric(source[i])) ++i;
    return i;
  };
  const auto is_head = [&](size_t from, size_t to) {
    return to > from && heads.has_folded(source.subspan(from, to - from));
  };
  constexpr int kItems = 5;
  // Forward to the list's end: "..., [and] [various] other programs".
  size_t i = span.end;
  for (int n = 0; n < kItems; ++n) {
    const size_t from = after_list_separator(source, i);
    if (from == 0) break;
    if (at(from, U"other ")) return is_head(from + 6, word_end(from + 6));
    const size_t to = word_end(from);
    if (to == from) break;
    // "various other programs": one word before "other".
    if (at(to, U" other ")) return is_head(to + 7, word_end(to + 7));
    i = to;
  }
  // Back to its start: "commands such as ls, ...".
  size_t j = span.start;
  for (int n = 0; n <= kItems; ++n) {
    if (j >= 9 && at(j - 9, U" such as ")) {
      size_t k = j - 9, from = k;
      if (from > 0 && source[from - 1] == U',') --from, --k;
      while (from > 0 && is_alphanumeric(source[from - 1])) --from;
      return is_head(from, k);
    }
    const size_t to = before_list_separator(source, j);
    if (to == 0) break;
    size_t from = to;
    while (from > 0 && is_alphanumeric(source[from - 1])) --from;
    if (from == to) break;
    j = from;
  }
  return false;
}

// "page vi", "item iv", "for vi or its clones": letters that make a roman
// numeral of i, v and x, written small, are a number in small numerals (or
// a name that is no initialism); after a capitalised word ("Henry vi") they
// are a ruler's number, which takes capitals.
bool small_roman_numeral(const Match& m) {
  const Chars w = m.text(0);
  if (w.size() < 2 || w.size() > 4 || !all_small_letters(m.source, m[0].span)) return false;
  if (!std::all_of(w.begin(), w.end(), [](char32_t c) { return c == U'i' || c == U'v' || c == U'x'; })) return false;
  // At most three of a letter in a row and no smaller numeral before a
  // larger but the one subtractive pair ("iv", "ix").
  static const WordList numerals{"ii",  "iii", "iv",  "vi",   "vii", "viii", "ix",  "xi",   "xii", "xiii",
                                 "xiv", "xv",  "xvi", "xvii", "xix", "xx",   "xxi", "xxiv", "xxv", "xxx"};
  if (!numerals.has_folded(w)) return false;
  const Tokens before = m.before();
  return !(before.size() >= 2 && before.back().kind.is_whitespace() &&
           ascii_title_word(before[before.size() - 2], m.source));
}

// "the Aba (more popularly known as Guarani)", "Written by Wa
// (logicplace.com)": a capitalised word glossed in brackets right after it
// by another name it is known by, or by a web address, is a name, not an
// initialism.
bool glossed_name(Chars source, Span span) {
  if (span.end + 2 >= source.size() || source[span.end] != U' ' || source[span.end + 1] != U'(') return false;
  constexpr size_t kLongest = 80;
  const size_t from = span.end + 2;
  size_t to = from;
  while (to < source.size() && to < from + kLongest && source[to] != U')' && source[to] != U'\n') ++to;
  if (to >= source.size() || source[to] != U')') return false;
  const std::u32string_view gloss(source.data() + from, to - from);
  // "logicplace.com": letters on both sides of a dot, no space.
  const bool address = gloss.find(U' ') == gloss.npos && gloss.find(U'.') != gloss.npos && gloss.find(U'.') > 0 &&
                       gloss.find(U'.') + 1 < gloss.size();
  return address || gloss.find(U"known as ") != gloss.npos || gloss.find(U"called ") != gloss.npos ||
         gloss.find(U"aka ") != gloss.npos;
}

// "he shall be holden up", "it was gotten": a verb with the old participle's
// "-en", after a form of "be" or "have", is that participle, not a name of
// the same letters.
bool old_participle(const Match& m) {
  static const WordList auxiliaries{"be",  "been", "being", "is",  "are",  "was",  "were",  "am",
                                    "art", "have", "has",   "had", "hath", "hast", "having"};
  const Chars w = m.text(0);
  if (w.size() < 5 || !all_small_letters(m.source, m[0].span) || w[w.size() - 2] != U'e' || w.back() != U'n')
    return false;
  const DictWordMetadata* stem = m.state.dictionary->word_metadata(w.first(w.size() - 2));
  if (!stem || !stem->verb) return false;
  const Tokens before = m.before();
  return before.size() >= 2 && before.back().kind.is_whitespace() && before[before.size() - 2].kind.is_word() &&
         auxiliaries.has_folded(token_chars(before[before.size() - 2], m.source));
}

std::optional<Lint> orthographic_finding(const Match& m) {
  const Tokens before = m.before();
  const Tokens after = m.after();
  if (m.context && ((!before.empty() && before.back().kind.is_punctuation_kind(PunctuationKind::Hyphen)) ||
                    (!after.empty() && after[0].kind.is_punctuation_kind(PunctuationKind::Hyphen))))
    return std::nullopt;
  // A part of a path ("debian/changelog") is written as the file is named.
  const auto joining = [](const Token& t) { return t.kind.is_punctuation_kind(PunctuationKind::ForwardSlash); };
  if (m.context && ((!before.empty() && joining(before.back()) && before.back().span.end == m[0].span.start) ||
                    (!after.empty() && after[0].kind.is_punctuation_kind(PunctuationKind::ForwardSlash) &&
                     after[0].span.start == m[0].span.end)))
    return std::nullopt;
  const DictWordMetadata* data = meta(m[0]);
  if (!data) return std::nullopt;
  const Chars word = m.text(0);
  if (initialism_plural(word) || latin_abbreviation(m) || bracketed_label(m.source, m[0].span) ||
      defined_abbreviation(m.source, m[0].span))
    return std::nullopt;
  // "com\u00ADpo\u00ADnents": a piece of a word that soft hyphens, pasted from a
  // page, break for the line; the letters around it make the word.
  if (const Span s = m[0].span;
      (s.start > 0 && m.source[s.start - 1] == U'\u00AD') || (s.end < m.source.size() && m.source[s.end] == U'\u00AD'))
    return std::nullopt;
  if (among_listed_names(m) || among_small_names(m) || name_particle(m) || in_foreign_phrase(m.before(), m.after()) ||
      among_foreign_words(m))
    return std::nullopt;
  // "wi'", "o'": a word cut short ("with", "of"), not the initialism or
  // the name its letters spell.
  if (written_as_named(m.source, m[0].span) || value_of_a_row(m, *data) || clipped_by_apostrophe(m.source, m[0].span) ||
      unit_symbol(word))
    return std::nullopt;
  // "THE ABC'S OF UNIX": a word in capitals among words in capitals is
  // written as its line is, whatever letter case the word has alone.
  if (in_run_of_capitals(m)) return std::nullopt;
  // The pronoun "i" is CapitalizePersonalPronouns' to report, once.
  if (word.size() == 1 && word[0] == U'i') return std::nullopt;
  const OrthographyFlags written = orth_flags_from_chars(word);
  const OrthographyFlags stored = data->orth_info;
  using F = OrthographyFlags;
  // An initialism read as a word is often written with one capital
  // ("Telnet", "Nasa"); only small letters throughout are a slip. Asked
  // only of a word the dictionary writes in capitals, as named_elsewhere
  // reads the whole text.
  const auto title_word = [&]() {
    return intersects(written, F::TITLECASE) &&
           (word.size() >= 4 || part_of_capitalised_name(m) || named_elsewhere(m.source, word));
  };
  // A capital after a small first letter ("nF", "pF", "mA": a unit's
  // prefix before its symbol) is written so on purpose, no initialism
  // typed in small letters.
  const bool small_then_capital = word[0] >= U'a' && word[0] <= U'z' && mixed_case(word);
  if (intersects(stored, F::ALLCAPS) && !intersects(stored, F::LOWERCASE) && !intersects(stored, F::UPPER_CAMEL) &&
      !intersects(written, F::ALLCAPS) && !small_then_capital && !title_word() && !unit_after_number(m) &&
      !abbreviation_kept_small(m.source, m[0].span) && !page_abbreviation(m.source, m[0].span) &&
      !abbreviation_with_stop(m.source, m[0].span) && !names_typed_thing(m) && !listed_as_typed_things(m) &&
      !small_roman_numeral(m) && !(intersects(written, F::TITLECASE) && glossed_name(m.source, m[0].span))) {
    CharVec upper = chars_of(word);
    for (char32_t& c : upper)
      if (c >= U'a' && c <= U'z') c -= 32;
    if (initialism_kept_small(m.source, word, Chars(upper.data(), upper.size()))) return std::nullopt;
    return lint_of(m[0].span, LintKind::Capitalization, kDefaultLintPriority,
                   "This word's canonical spelling is all-caps.", {Suggestion::replace_with(std::move(upper))});
  }
  const auto stored_spelling = [&]() { return m.state.dictionary->word_from_id(word_id_of_chars(word)); };
  const F differing = F(flag_bits(written) ^ flag_bits(stored));
  int count = 0;
  for (F f : {F::LOWER_CAMEL, F::UPPER_CAMEL, F::HYPHENATED, F::APOSTROPHE}) count += intersects(differing, f) ? 1 : 0;
  // Capitals inside a name the dictionary writes with one ("SourceForge"
  // beside "Sourceforge") are the writer's own, not a slip.
  const bool inner_capitals = intersects(written, F::UPPER_CAMEL) && intersects(stored, F::TITLECASE);
  // Capitals inside a word the dictionary writes small ("PostScript",
  // "LaTeX", "PReP" beside "postscript", "latex", "prep") make a name the
  // writer chose: neither the dictionary's word nor a slip of it.
  if (intersects(stored, F::LOWERCASE) && !intersects(stored, F::TITLECASE | F::UPPER_CAMEL | F::LOWER_CAMEL) &&
      mixed_case(word))
    return std::nullopt;
  // "the whole DB" beside "dB": capitals throughout make an initialism of
  // their own, not a slip for a word written with a small first letter.
  // After a number ("1 KW") the word is a unit's symbol, whose letter case
  // is its own.
  const auto after_number = [&]() {
    const Tokens b = m.before();
    return (!b.empty() && b.back().kind.is_number()) ||
           (b.size() >= 2 && b.back().kind.is_whitespace() && b[b.size() - 2].kind.is_number());
  };
  const bool capitals_for_camel =
      intersects(written, F::ALLCAPS) && intersects(stored, F::LOWER_CAMEL) && !after_number();
  // "kB" beside the dictionary's "Kb": a short word written small, then in
  // capitals, is a unit's symbol with its prefix, not a slip for a name.
  const bool prefixed_symbol = small_then_capital && word.size() <= 3 && !intersects(stored, F::LOWER_CAMEL);
  if (count == 1 && !inner_capitals && !capitals_for_camel && !(small_then_capital && intersects(stored, F::ALLCAPS)) &&
      !prefixed_symbol && !names_port(m) && !names_typed_thing(m) && !listed_as_typed_things(m)) {
    if (const std::optional<Chars> canonical = stored_spelling(); canonical && letters_differ(word, *canonical))
      return lint_of(m[0].span, LintKind::Capitalization, kFirstLintPriority,
                     "The canonical dictionary spelling is `" + chars_to_utf8(*canonical) + "`.",
                     {Suggestion::replace_with(chars_of(*canonical))});
  }
  if (intersects(written, F::LOWERCASE) && intersects(stored, F::TITLECASE)) {
    if (const std::optional<Chars> canonical = stored_spelling();
        canonical && letters_differ(word, *canonical) && !kept_in_small_letters(m.source, word, *canonical) &&
        !common_noun_use(m, *canonical) && !small_word_of_a_name(m, *data, *canonical) && !listed_as_typed_things(m) &&
        !old_participle(m))
      return lint_of(m[0].span, LintKind::Capitalization, kDefaultLintPriority,
                     "The canonical dictionary spelling is title case: `" + chars_to_utf8(*canonical) + "`.",
                     {Suggestion::replace_with(chars_of(*canonical))});
  }
  return std::nullopt;
}

// A word the text also writes as code, in this very form (`sid`, a release;
// `bo`), is the name of a thing, written as it is named.
// "'ave ya", "'ello": an apostrophe glued before the word stands for a
// dropped "h" when the word with it is an English word; the speaker's
// "have" is no abbreviation ("Ave") or name to capitalise.
bool drops_its_h(const Match& m) {
  const size_t start = m[0].span.start;
  if (start == 0 || (m.source[start - 1] != U'\'' && m.source[start - 1] != U'\u2019')) return false;
  if (start >= 2 && is_alphabetic(m.source[start - 2])) return false;
  static const DictionaryHandle dictionary = curated_dictionary();
  const CharVec with_h = joined({Chars(U"h", 1), m.text(0)});
  const DictWordMetadata* word = dictionary->word_metadata(Chars(with_h.data(), with_h.size()));
  return word && word->common;
}

// "(sp. gr., 19.3)": small letters with a point after them and a word in
// small letters after that are an abbreviation; a sentence ending there
// would open the next with a capital.
bool abbreviated_in_small_letters(Chars source, Span span) {
  const size_t e = span.end;
  return e + 2 < source.size() && source[e] == U'.' && source[e + 1] == U' ' && source[e + 2] >= U'a' &&
         source[e + 2] <= U'z' && all_small_letters(source, span);
}

// "'Ai, ai!' wailed Legolas": the same word said again right after itself,
// its first capital the sentence's, is a cry repeated, not a name or an
// initialism.
bool said_again(Chars source, Span span) {
  size_t i = span.start;
  while (i > 0 && (source[i - 1] == U' ' || source[i - 1] == U',')) --i;
  const size_t len = span.end - span.start;
  if (i == span.start || i < len) return false;
  const size_t start = i - len;
  if (start > 0 && is_alphanumeric(source[start - 1])) return false;
  return is_upper_letter(source[start]) && opens_sentence_at(source, start) &&
         chars_eq_ignore_ascii_case(source.subspan(start, len), source.subspan(span.start, len));
}

// The word before the match's, one space before it, if any.
const Token* word_just_before(Tokens before, size_t back = 1) {
  size_t i = before.size();
  for (size_t n = 0; n < back; ++n) {
    if (i < 2 || !before[i - 1].kind.is_whitespace() || !before[i - 2].kind.is_word()) return nullptr;
    i -= 2;
  }
  return &before[i];
}

// "The default selection is xml", "the format defaults to xml": a word in
// small letters given as a setting's value is the value as the program
// lists it, not a name to write in capitals.
bool value_of_a_setting(const Match& m) {
  static const WordList settings{"default", "selection", "choice"};
  static const WordList copulas{"is", "was"};
  static const WordList setting_verbs{"default", "defaults", "defaulted", "set", "sets"};
  if (!all_small_letters(m.source, m[0].span)) return false;
  // Values are a program's names, which the word list writes with capitals
  // inside ("XML", "SQLite"); a plain name ("set to monday", "the first
  // choice was paris") keeps its capital.
  const DictWordMetadata* data = meta(m[0]);
  if (!data || !intersects(data->orth_info, OrthographyFlags::ALLCAPS | OrthographyFlags::UPPER_CAMEL)) return false;
  const Token* first = word_just_before(m.before(), 1);
  const Token* second = word_just_before(m.before(), 2);
  if (!first || !second) return false;
  const Chars verb = token_chars(*first, m.source), noun = token_chars(*second, m.source);
  if (word_reads(*first, m.source, "to")) return setting_verbs.has_folded(noun);
  return copulas.has_folded(verb) && (settings.has_folded(noun) || typed_thing_head(noun));
}

// "per diem", "ad hoc", "pro bono": after a Latin preposition, a word in
// small letters that the dictionary holds only as a name is the Latin
// word of a borrowed phrase; a name would take a capital, or its
// possessive ("per john's note").
bool after_latin_preposition(const Match& m) {
  static const WordList prepositions{"per", "ad", "pro"};
  const DictWordMetadata* data = meta(m[0]);
  if (!data || !all_small_letters(m.source, m[0].span) || !intersects(data->orth_info, OrthographyFlags::TITLECASE) ||
      intersects(data->orth_info, OrthographyFlags::ALLCAPS))
    return false;
  const Token* previous = word_just_before(m.before());
  if (!previous || !all_small_letters(m.source, previous->span) ||
      !prepositions.has_folded(token_chars(*previous, m.source)))
    return false;
  // "as per john", "a new ad microsoft made": "per" after "as" is the
  // English preposition, and "ad" after a determiner or an adjective the
  // English noun; the name after either keeps its capital.
  if (const Token* earlier = word_just_before(m.before(), 2)) {
    const DictWordMetadata* e = meta(*earlier);
    if (word_reads(*previous, m.source, "per") && word_reads(*earlier, m.source, "as")) return false;
    if (word_reads(*previous, m.source, "ad") && e && (e->determiner || e->pos_tag == UPOS::ADJ)) return false;
  }
  const Tokens after = m.after();
  return after.empty() || !after[0].kind.is_punctuation_kind(PunctuationKind::Apostrophe);
}

std::optional<Lint> orthographic_consistency_body(const Match& m) {
  std::optional<Lint> found = orthographic_finding(m);
  if (found && drops_its_h(m)) return std::nullopt;
  if (found && !calendar_name(m.text(0)) && written_as_code(m.source, m.text(0))) return std::nullopt;
  // "Sa, Sb, Sc": one of a lettered series is written as the series is.
  // Asked only of a finding, as the search reads the whole text.
  if (found && in_lettered_series(m.source, m.text(0))) return std::nullopt;
  if (found && defined_elsewhere(m.source, m.text(0))) return std::nullopt;
  if (found && m.context && in_foreign_passage(m)) return std::nullopt;
  // "Lance, Lan Tian, lincoln auster": a name among people's names.
  if (found && in_list_of_names(m.source, m[0].span)) return std::nullopt;
  if (found && in_series_of_small_names(m)) return std::nullopt;
  if (found && (abbreviated_in_small_letters(m.source, m[0].span) || said_again(m.source, m[0].span)))
    return std::nullopt;
  if (found && m.context && (value_of_a_setting(m) || after_latin_preposition(m))) return std::nullopt;
  return found;
}

std::shared_ptr<const ExprLinter> orthographic_consistency_new(const RuleInputs& inputs) {
  // It counts a name's spellings over the whole text (kept_in_small_letters).
  return reading_beyond_unit(body_rule(box(SequenceExpr().then(any_word_step())), &orthographic_consistency_body,
                                       kOrthographicDescription, with_dictionary(inputs)));
}

constexpr RuleExample kBarelyUnExamples[] = {
    {RuleExample::Corrects, "It was barely unusable.", "It was barely usable."},
};
constexpr RuleExample kDidPastExamples[] = {
    {RuleExample::Corrects, "He did went home.", "He did go home."},
};
constexpr RuleExample kHelpedPastExamples[] = {
    {RuleExample::Corrects, "helped cleaned", "helped clean"},
};
constexpr RuleExample kInflectedVerbAfterToExamples[] = {
    {RuleExample::Corrects, "to decided", "to decide"},
};
constexpr RuleExample kOrthographicConsistencyExamples[] = {
    {RuleExample::Corrects, "I use nasa data.", "I use NASA data."},
};
constexpr RuleExample kRegularIrregularsExamples[] = {
    {RuleExample::Corrects, "The childs played.", "The children played."},
};
constexpr RuleExample kTransposedSpaceExamples[] = {
    {RuleExample::Corrects, "anotherw ord", "another word"},
};
constexpr RuleExample kUseTitleCaseExamples[] = {
    {RuleExample::Corrects, "# the art of war", "# The Art of War"},
};

constexpr RuleRow kRows[] = {
    {"BarelyUn", RuleMap::Chunk, nullptr, &barely_un_new, kBarelyUnDescription, SettingGroup::WordChoice,
     kBarelyUnExamples, RuleState::On, "Barely Un-"},
    {"DidPast", RuleMap::Chunk, nullptr, &did_past_new, kDidPastDescription, SettingGroup::Misc, kDidPastExamples},
    {"HelpedPast", RuleMap::Chunk, nullptr, &helped_past_new, kHelpedPastDescription, SettingGroup::Grammar,
     kHelpedPastExamples},
    {"InflectedVerbAfterTo", RuleMap::Plain, &inflected_verb_after_to_new, nullptr, kInflectedAfterToDescription,
     SettingGroup::Grammar, kInflectedVerbAfterToExamples},
    {"OrthographicConsistency", RuleMap::Chunk, nullptr, &orthographic_consistency_new, kOrthographicDescription,
     SettingGroup::Spelling, kOrthographicConsistencyExamples},
    {"RegularIrregulars", RuleMap::Chunk, nullptr, &regular_irregulars_new, kRegularIrregularsDescription,
     SettingGroup::Spelling, kRegularIrregularsExamples},
    {"TransposedSpace", RuleMap::Chunk, nullptr, &transposed_space_new, kTransposedSpaceDescription,
     SettingGroup::Punctuation, kTransposedSpaceExamples},
    {"UseTitleCase", RuleMap::Plain, &use_title_case_new, nullptr, kUseTitleCaseDescription,
     SettingGroup::Capitalization, kUseTitleCaseExamples},
};

}  // namespace

std::span<const RuleRow> word_form_checks_rows() { return kRows; }

}  // namespace parsel
