#include "engine/linting/pronouns/pronoun_forms.h"

#include "engine/expr/metadata_steps.h"
#include "engine/expr/token_tests.h"
#include "engine/lexing/char_class.h"
#include "engine/linting/kit/modal_verbs.h"
#include "engine/linting/kit/rule_pieces.h"
#include "engine/linting/kit/composite_rules.h"

namespace parsel {

namespace {

constexpr std::string_view kItsPossessive =
    "In English, possessive pronouns never take an apostrophe. Use `its` to show ownership (e.g. “its texture”) and "
    "avoid confusing it with `it's`, which always means “it is” or “it has.”";
constexpr std::string_view kWhomSubjectOfVerb =
    "Detects whom and its variants used as the subject of a verb instead of who.";
constexpr std::string_view kEverPronounRelPronoun =
    "Removes unnecessary redundant relative pronoun after `whatever`, `whoever`, etc.";
constexpr std::string_view kPronounAre =
    "Spots the letter `r` used in place of `are` or `you're` after plural first- or second-person pronouns.";
constexpr std::string_view kFriendOfMe = "Corrects wrong pronoun usage in constructions like `a friend of me`.";
constexpr std::string_view kHavePronoun =
    "Flags questions that begin with `has` followed by a pronoun that requires `have`, such as `Has we …` or `Has I "
    "…`, and suggests the correct auxiliary.";
constexpr std::string_view kDidnt = "Corrects `dint` to `didn't` after subject pronouns.";
constexpr std::string_view kTheProperNounPossessive =
    "Checks for redundant `the` before possessive proper noun such as `The London's population`.";

UposSet clause_tags() {
  return UposSet{UPOS::VERB, UPOS::PART, UPOS::ADP, UPOS::NOUN, UPOS::PRON, UPOS::SCONJ, UPOS::CCONJ, UPOS::ADV};
}

ExprBox noun_tag_or_ordinal() { return box(first_of_upos_set_and_ordinal(UposSet{UPOS::NOUN, UPOS::PROPN})); }

// One token, where whitespace and a word that opens a clause do not follow.
ExprBox clause_start_exclusion() {
  return box(NotExpr(box(SequenceExpr().then_whitespace().then_upos_set(clause_tags()))));
}

// Whether the words after "it's" (at `at`) run to their sentence's end, a
// colon or a semicolon with no finite verb: "its" would then head a noun
// phrase that no verb goes with ("It's typical weaponry: far better",
// "It's hard being the only one."), so "it's" is "it is". A comma, a unit
// that ends before any of those marks, or one word alone ("well it's
// various") leaves it open.
bool no_verb_to_clause_end(const Match& m, size_t at) {
  std::vector<const Token*> rest;
  for (size_t i = at + 1; i < m.size(); ++i) rest.push_back(&m[i]);
  for (const Token& t : m.after()) rest.push_back(&t);
  const Token* previous_word = nullptr;
  size_t words = 0;
  for (const Token* t : rest) {
    if (t->kind.is_whitespace()) continue;
    if (t->kind.is_punctuation()) {
      if (t->kind.is_punctuation_kind(PunctuationKind::Colon) ||
          t->kind.is_punctuation_kind(PunctuationKind::Semicolon) || is_sentence_terminator(*t))
        return words >= 2;
      if (t->kind.is_punctuation_kind(PunctuationKind::Comma)) return false;
      continue;
    }
    if (!t->kind.is_word()) return false;
    const DictWordMetadata* d = meta(*t);
    const bool infinitive = previous_word && word_reads(*previous_word, m.source, "to");
    if (d && d->verb && (d->pos_tag == UPOS::VERB || d->pos_tag == UPOS::AUX) && !is_progressive_verb(*t) &&
        !infinitive)
      return false;
    previous_word = t;
    ++words;
  }
  if (words < 2) return false;
  size_t k = rest.empty() ? m[at].span.end : rest.back()->span.end;
  while (k < m.source.size() && m.source[k] == U' ') ++k;
  if (k >= m.source.size()) return true;
  const char32_t c = m.source[k];
  return c == U'.' || c == U'!' || c == U'?' || c == U':' || c == U';' || c == U'\n';
}

std::optional<Lint> its_possessive_body(const Match& m, size_t at) {
  // "It's half past nine", "it's half empty": a part of a measure, not a
  // thing the "it" owns.
  if (at + 2 < m.size() && (word_reads(m[at + 2], m.source, "half") || word_reads(m[at + 2], m.source, "quarter")))
    return std::nullopt;
  // "If it stinks, it's chemistry.", "It's today!": opening its clause with
  // one noun that ends the sentence, "its" would leave the clause no verb.
  // "but it's life.", "It's war, and it's hell.": after a conjunction that
  // joins clauses ("but", "so", "yet", or "and" after a comma) the same
  // holds.
  const bool joins_clauses = [&] {
    if (at != 2 || !m[0].kind.is_word()) return false;
    if (chars_eq_any_str(m.text(0), {"but", "But", "so", "So", "yet", "Yet"})) return true;
    if (!chars_eq_any_str(m.text(0), {"and", "And", "or", "Or"})) return false;
    size_t k = m[0].span.start;
    while (k > 0 && (m.source[k - 1] == U' ' || m.source[k - 1] == U'\t')) --k;
    return k > 0 && (m.source[k - 1] == U',' || m.source[k - 1] == U';');
  }();
  if ((at == 0 || joins_clauses) && at + 2 < m.size()) {
    const Tokens after = m.after();
    const Token* next = at + 3 < m.size() ? &m[at + 3] : (after.empty() ? nullptr : &after[0]);
    if (next && next->kind.is_punctuation() && is_sentence_terminator(*next) && !next->kind.is_paragraph_break())
      return std::nullopt;
    // "It's war, and it's hell.": a comma, then a conjunction opening the
    // next clause.
    if (next && next->kind.is_punctuation_kind(PunctuationKind::Comma) && at + 2 < m.size()) {
      size_t k = m[at + 2].span.end;
      while (k < m.source.size() && (m.source[k] == U',' || m.source[k] == U' ')) ++k;
      size_t e = k;
      while (e < m.source.size() && is_alphabetic(m.source[e])) ++e;
      if (chars_eq_any_str(Chars(m.source.data() + k, e - k), {"and", "but", "so", "yet", "or"})) return std::nullopt;
    }
  }
  // "I think it's mostly mutation": a word that is only an adverb stands in
  // no owned noun's phrase, so "it's" opens a clause there.
  if (at + 2 < m.size() && m[at + 1].kind.is_whitespace()) {
    const DictWordMetadata* next = meta(m[at + 2]);
    if (next && next->adverb && !next->adjective && !next->noun) return std::nullopt;
  }
  // "It's likely several revisions old": an adjective before a determiner
  // heads no owned noun's phrase ("its likely several" is no English), so
  // "it's" opens a clause there.
  if (at + 4 < m.size() && m[at + 1].kind.is_whitespace() && m[at + 3].kind.is_whitespace()) {
    const DictWordMetadata* adjective = meta(m[at + 2]);
    const DictWordMetadata* next = meta(m[at + 4]);
    if (adjective && adjective->adjective && next && next->determiner && !next->noun && next->pos_tag != UPOS::NUM)
      return std::nullopt;
  }
  // "I know it's nuts.", "I guess it's luck.": after a verb of thinking or
  // saying, a plural or mass noun ending the sentence is what "it" is; a
  // thing owned would be a singular count noun ("wagged its tail").
  if (at == 2) {
    static const WordList clause_verbs{"think",   "thought", "know", "knew",   "guess", "bet",  "reckon",  "suppose",
                                       "believe", "say",     "said", "figure", "swear", "hope", "realize", "realise"};
    const DictWordMetadata* noun = at + 2 < m.size() ? meta(m[at + 2]) : nullptr;
    const Tokens after = m.after();
    if (clause_verbs.has_folded(m.text(0)) && at + 3 == m.size() && noun && noun->noun &&
        (flag_true(noun->noun->is_mass) || (flag_true(noun->noun->is_plural) && !flag_true(noun->noun->is_singular))) &&
        !after.empty() && after[0].kind.is_punctuation() && is_sentence_terminator(after[0]))
      return std::nullopt;
  }
  // "It's time the people got a say", "It's family that instills it":
  // opening its clause, a noun and then a determiner or "that" is what "it"
  // is, with the clause that says more of it; an owned noun there would
  // leave the clause no verb.
  if (at == 0 && at + 2 < m.size() && m[at + 1].kind.is_whitespace()) {
    const Tokens after = m.after();
    std::vector<const Token*> next;
    for (size_t i = at + 3; i < m.size() && next.size() < 2; ++i) next.push_back(&m[i]);
    for (size_t i = 0; i < after.size() && next.size() < 2; ++i) next.push_back(&after[i]);
    if (next.size() == 2 && next[0]->kind.is_whitespace() && next[1]->kind.is_word()) {
      const DictWordMetadata* word = meta(*next[1]);
      if (word_reads(*next[1], m.source, "that") || (word && word->determiner && !word->noun && !word->pronoun))
        return std::nullopt;
    }
  }
  // Opening its clause, or after a verb that takes only a clause ("I think
  // it's time for the last leg."), "its" needs a verb after its noun.
  static const WordList clause_only_verbs{"think",  "thought",  "suppose", "supposed",
                                          "reckon", "reckoned", "hope",    "hoped"};
  if ((at == 0 || joins_clauses || (at == 2 && clause_only_verbs.has_folded(m.text(0)))) &&
      no_verb_to_clause_end(m, at))
    return std::nullopt;
  // "It's Death, sir.", "it's Rincewind": a name after it is what "it" is;
  // "its" owns no name.
  if (at + 2 < m.size() && m[at + 1].kind.is_whitespace() && m[at + 2].kind.is_word() &&
      is_upper_letter(m.source[m[at + 2].span.start]))
    return std::nullopt;
  return lint_of(m[at].span, LintKind::Agreement, kFirstLintPriority,
                 "Use the possessive pronoun `its` (without an apostrophe) to show ownership. The word `it's` (with an "
                 "apostrophe) is a contraction of 'it is' or 'it has' and should not be used to indicate possession.",
                 {case_copied("its", m.text(at))});
}

std::shared_ptr<const ExprLinter> its_possessive_new(const RuleInputs&) {
  PositionAlternatives list;
  alternatives_push_seq_b(list,
                          SequenceExpr()
                              .then_upos_set(UposSet{UPOS::VERB, UPOS::ADP})
                              .then_whitespace()
                              .then_word("it's")
                              .then_optional(SequenceExpr().then_whitespace().then_upos_set(UposSet{UPOS::ADJ}))
                              .then_whitespace()
                              .then(noun_tag_or_ordinal()),
                          2);
  alternatives_push_seq_b(list,
                          SequenceExpr()
                              .then(first_word_like_step())
                              .then_word("it's")
                              .then_whitespace()
                              .then(noun_tag_or_ordinal())
                              .then(clause_start_exclusion()),
                          0);
  alternatives_push_seq_b(list,
                          SequenceExpr()
                              .then(first_word_like_step())
                              .then_word("it's")
                              .then_whitespace()
                              .then_expr(first_of_upos_set_and_ordinal_or_noun(UposSet{UPOS::NOUN, UPOS::PROPN}))
                              .then_whitespace()
                              .then_upos_set(UposSet{UPOS::VERB, UPOS::AUX}),
                          0);
  alternatives_push_seq_b(list,
                          SequenceExpr()
                              .then(first_word_like_step())
                              .then_word("it's")
                              .then_whitespace()
                              .then_upos_set(UposSet{UPOS::ADJ})
                              .then_whitespace()
                              .then_not_upos(clause_tags()),
                          0);
  alternatives_push_seq_b(list,
                          SequenceExpr()
                              .then(first_word_like_step())
                              .then_upos_set(UposSet{UPOS::CCONJ})
                              .then_whitespace()
                              .then_word("it's")
                              .then_whitespace()
                              .then(noun_tag_or_ordinal())
                              .then(clause_start_exclusion()),
                          2);
  alternatives_push_seq_b(list, seq_of_spaced_words({"it's", "various"}), 0);
  return positioned_rule(std::move(list), &its_possessive_body, kItsPossessive);
}

// "each of whom was", "the former of whom was", "by whom can": "whom" is the
// object of the preposition before it, whatever verb follows.
bool after_preposition(Tokens before) {
  const size_t n = before.size();
  return n > 1 && before[n - 1].kind.is_whitespace() && is_preposition(before[n - 2]);
}

// "Whom did he want", "whom can you trust": the verb is an auxiliary with a
// subject of its own after it, so "whom" is an object.
bool subject_after(Tokens after) {
  if (after.size() < 2 || !after[0].kind.is_whitespace()) return false;
  const DictWordMetadata* data = meta_of(after[1]);
  return data && data->pronoun && flag_true(data->pronoun->is_subject);
}

std::optional<Lint> whom_subject_of_verb_body(const Match& m) {
  if (after_preposition(m.before()) || subject_after(m.after())) return std::nullopt;
  const Chars whom = m.text(0);
  if (whom.size() < 4) return std::nullopt;
  const std::vector<char32_t> who = joined({whom.first(3), whom.subspan(4)});
  return lint_of(m[0].span, LintKind::Grammar, kDefaultLintPriority,
                 "“Whom” is used for the object of a verb and “who” is used for the subject of a verb.",
                 {case_copied(Chars(who), whom)});
}

std::shared_ptr<const ExprLinter> whom_subject_of_verb_new(const RuleInputs&) {
  ExprList verbs;
  verbs.push_back(third_person_or_preterite_verb_step());
  verbs.push_back(box(SequenceExpr().then_static_word_set(modal_verb_set_with_nt_forms())));
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"whom", "whomever", "whomsoever"})
                           .then_whitespace()
                           .then_first_of(std::move(verbs))),
                   &whom_subject_of_verb_body, kWhomSubjectOfVerb);
}

std::optional<Lint> ever_pronoun_rel_pronoun_body(const Match& m) {
  if (m.size() < 3) return std::nullopt;
  return lint_of(m.span_between(1, 2), LintKind::Redundancy, kDefaultLintPriority,
                 "The relative pronoun is not needed here.", {Suggestion::remove()});
}

std::shared_ptr<const ExprLinter> ever_pronoun_rel_pronoun_new(const RuleInputs&) {
  ExprList subjects;
  subjects.push_back(subject_pronoun_step());
  subjects.push_back(box(WordSet{"I've", "we've", "you've", "he's", "she's", "it's", "they've"}));
  ExprList relatives;
  relatives.push_back(box(seq_of_word("that").then_whitespace().then_first_of(std::move(subjects))));
  relatives.push_back(box(WordSet{"which", "who", "whom"}));
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"whatever", "whenever", "wherever", "whichever", "whoever"})
                           .then_whitespace()
                           .then_first_of(std::move(relatives))),
                   &ever_pronoun_rel_pronoun_body, kEverPronounRelPronoun);
}

bool is_are_subject_pronoun(const Token& t, Chars) {
  const DictWordMetadata* m = meta_of(t);
  if (!m || !m->pronoun || !flag_true(m->pronoun->is_subject) || !m->pronoun->person) return false;
  const Person person = *m->pronoun->person;
  return person == Person::Second || flag_true(m->pronoun->is_plural);
}

bool all_letters_upper(Chars text) {
  for (char32_t c : text)
    if (is_alphabetic(c) && !is_uppercase(c)) return false;
  return true;
}

bool any_upper(Chars text) {
  for (char32_t c : text)
    if (is_uppercase(c)) return true;
  return false;
}

std::optional<Lint> pronoun_are_body(const Match& m) {
  if (m.size() < 3) return std::nullopt;
  const bool upper = all_letters_upper(m.text(0)) || any_upper(m.text(2));
  const std::vector<char32_t> are = utf8_to_chars(upper ? "ARE" : "are");
  const std::vector<char32_t> re = utf8_to_chars(upper ? "'RE" : "'re");
  return lint_of(m.span_between(0, 2), LintKind::WordChoice, 40,
                 "Use the full verb or the contraction after this pronoun.",
                 {Suggestion::replace_with(joined({m.text(0), m.text(1), Chars(are)})),
                  Suggestion::replace_with(joined({m.text(0), Chars(re)}))});
}

std::shared_ptr<const ExprLinter> pronoun_are_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr().then_token_fn(&is_are_subject_pronoun).then_whitespace().then_word("r")),
                   &pronoun_are_body, kPronounAre);
}

std::optional<Lint> friend_of_me_body(const Match& m) {
  static constexpr std::pair<std::u32string_view, std::string_view> kPossessives[] = {
      {U"me", "mine"}, {U"us", "ours"}, {U"him", "his"}, {U"you", "yours"}, {U"them", "theirs"}};
  const size_t last = m.size() - 1;
  const Chars pronoun = m.text(last);
  for (const auto& [object, possessive] : kPossessives) {
    if (std::u32string_view(pronoun.data(), pronoun.size()) != object) continue;
    return lint_of(m[last].span, LintKind::Grammar, kFirstLintPriority,
                   "Use `" + std::string(possessive) + "` instead of `" + chars_to_utf8(pronoun) + "`.",
                   {case_copied(possessive, pronoun)});
  }
  return std::nullopt;
}

std::shared_ptr<const ExprLinter> friend_of_me_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"friend", "friends", "enemy", "enemies"})
                           .then_whitespace()
                           .then_word("of")
                           .then_whitespace()
                           .then(object_pronoun_step())),
                   &friend_of_me_body, kFriendOfMe);
}

std::optional<Lint> have_pronoun_body(const Match& m) {
  for (size_t i = 0; i < m.size(); ++i) {
    if (!m[i].kind.is_word()) continue;
    return lint_of(m[i].span, LintKind::Agreement, kFirstLintPriority,
                   "Use `have` with first-person singular or plural pronouns.", {case_copied("have", m.text(i))});
  }
  return std::nullopt;
}

std::shared_ptr<const ExprLinter> have_pronoun_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr()
                           .then(first_word_like_step())
                           .then_word("has")
                           .then_whitespace()
                           .then(first_singular_or_plural_pronoun_step())),
                   &have_pronoun_body, kHavePronoun);
}

std::optional<Lint> didnt_body(const Match& m) {
  const size_t last = m.size() - 1;
  return lint_of(m[last].span, LintKind::Typo, kSecondLintPriority, "Consider using `didn't` here.",
                 {case_copied("didn't", m.text(last))});
}

std::shared_ptr<const ExprLinter> didnt_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr().then(subject_pronoun_step()).then_whitespace().then_word("dint")), &didnt_body,
                   kDidnt);
}

bool is_proper_noun_possessive(const Token& t, Chars source) {
  const DictWordMetadata* m = meta_of(t);
  if (!m || !m->noun || !flag_true(m->noun->is_possessive)) return false;
  const auto orth = static_cast<uint16_t>(m->orth_info);
  if ((orth & 3u) != 2u) return false;
  // "in the minotaur's lair": written in small letters, the name is used as a
  // common noun, and the article is its own.
  const Chars written = token_chars(t, source);
  if (written.empty() || !is_upper_letter(written[0])) return false;
  // "the PR's page", "the FBI's agents": an initialism in capitals is read
  // letter by letter and keeps its article, as the phrase it shortens does.
  size_t capitals = 0;
  while (capitals < written.size() && is_upper_letter(written[capitals])) ++capitals;
  if (capitals >= 2 && capitals + 2 == written.size()) return false;
  static const WordSet kInternet{"internet's", "internet\u2019s"};
  return !kInternet.matches(token_chars(t, source));
}

// "the Flemish and the Walloon's fights": a name joined to one that takes
// the article ("the Flemish") takes it too; it names a people, and the
// article is the phrase's own.
bool paired_with_the_name(const Match& m) {
  const Tokens before = m.before();
  std::vector<const Token*> words;
  for (size_t i = before.size(); i > 0 && words.size() < 3; --i) {
    if (before[i - 1].kind.is_whitespace()) continue;
    if (!before[i - 1].kind.is_word()) return false;
    words.push_back(&before[i - 1]);
  }
  if (words.size() < 3) return false;
  const Chars name = token_chars(*words[1], m.source);
  return (word_reads(*words[0], m.source, "and") || word_reads(*words[0], m.source, "or")) && !name.empty() &&
         is_upper_letter(name[0]) && word_reads(*words[2], m.source, "the");
}

std::optional<Lint> the_proper_noun_possessive_body(const Match& m) {
  if (m.size() < 2 || paired_with_the_name(m)) return std::nullopt;
  return lint_of(m.span_between(0, 1), LintKind::Redundancy, kDefaultLintPriority,
                 "The definite article `the` is redundant before a proper noun in the possessive.",
                 {Suggestion::remove()});
}

std::shared_ptr<const ExprLinter> the_proper_noun_possessive_new(const RuleInputs&) {
  return body_rule(box(seq_of_word("the").then_whitespace().then_token_fn(&is_proper_noun_possessive)),
                   &the_proper_noun_possessive_body, kTheProperNounPossessive);
}

constexpr RuleExample kItsPossessiveExamples[] = {
    {RuleExample::Corrects, "The dog wagged it's tail.", "The dog wagged its tail."},
};
constexpr RuleExample kWhomSubjectOfVerbExamples[] = {
    {RuleExample::Corrects, "Whom is calling?", "Who is calling?"},
};
constexpr RuleExample kEverPronounRelPronounExamples[] = {
    {RuleExample::Corrects, "whatever that I do", "whatever I do"},
};
constexpr RuleExample kPronounAreExamples[] = {
    {RuleExample::Corrects, "we r", "we are"},
};
constexpr RuleExample kFriendOfMeExamples[] = {
    {RuleExample::Corrects, "She is a friend of me.", "She is a friend of mine."},
};
constexpr RuleExample kHavePronounExamples[] = {
    {RuleExample::Corrects, "Has we finished?", "Have we finished?"},
};
constexpr RuleExample kDidntExamples[] = {
    {RuleExample::Corrects, "they dint", "they didn't"},
};
constexpr RuleExample kTheProperNounPossessiveExamples[] = {
    {RuleExample::Corrects, "the London's population", "London's population"},
};

constexpr RuleRow kRows[] = {
    {"ItsPossessive", RuleMap::Chunk, nullptr, &its_possessive_new, kItsPossessive, SettingGroup::Pronouns,
     kItsPossessiveExamples},
    {"WhomSubjectOfVerb", RuleMap::Chunk, nullptr, &whom_subject_of_verb_new, kWhomSubjectOfVerb,
     SettingGroup::Pronouns, kWhomSubjectOfVerbExamples},
    {"EverPronounRelPronoun", RuleMap::Chunk, nullptr, &ever_pronoun_rel_pronoun_new, kEverPronounRelPronoun,
     SettingGroup::Style, kEverPronounRelPronounExamples, RuleState::On, "Ever Pronoun + Relative Pronoun"},
    {"PronounAre", RuleMap::Chunk, nullptr, &pronoun_are_new, kPronounAre, SettingGroup::Pronouns, kPronounAreExamples},
    {"FriendOfMe", RuleMap::Chunk, nullptr, &friend_of_me_new, kFriendOfMe, SettingGroup::WordChoice,
     kFriendOfMeExamples},
    {"HavePronoun", RuleMap::Chunk, nullptr, &have_pronoun_new, kHavePronoun, SettingGroup::Pronouns,
     kHavePronounExamples},
    {"Didnt", RuleMap::Chunk, nullptr, &didnt_new, kDidnt, SettingGroup::Misc, kDidntExamples, RuleState::On, "Didn't"},
    {"TheProperNounPossessive", RuleMap::Chunk, nullptr, &the_proper_noun_possessive_new, kTheProperNounPossessive,
     SettingGroup::Capitalization, kTheProperNounPossessiveExamples},
};

}  // namespace

std::span<const RuleRow> pronoun_forms_rows() { return kRows; }

}  // namespace parsel
