#include "engine/linting/confusions/contraction_composites.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "engine/expr/metadata_steps.h"
#include "engine/expr/sequence_expr.h"
#include "engine/lexing/char_class.h"
#include "engine/linting/kit/composite_rules.h"
#include "engine/linting/kit/match_rules.h"

namespace parsel {

namespace {

// PronounContraction

constexpr std::string_view kPronounContractionDescription =
    "Choosing when to contract pronouns is a challenging art. This rule looks for faults.";

bool opens_chunk(const Match& m) {
  for (const Token& token : m.before())
    if (token.kind.is_word_like()) return false;
  return true;
}

// A token other than "what" and whitespace before the word ("I think your
// the best", but not "what your best friend").
bool follows_non_what(const Match& m) {
  const Tokens before = m.before();
  size_t j = before.size();
  while (j > 0 && before[j - 1].kind.is_whitespace()) --j;
  return j < before.size() && j > 0 && !word_reads(before[j - 1], m.source, "what");
}

// "your"/"were" at the start of the chunk, or "your" after a word: the
// pattern starts at the word itself and the body looks back, so the rule
// runs only where the word stands. After a word "were" is that clause's
// verb ("there were the", "such were the"), so only "your" is reported there.
std::optional<Lint> should_contract_body(const Match& m) {
  if (!m.context) return std::nullopt;
  const bool your = word_reads(m[0], m.source, "your");
  if (!your && !word_reads(m[0], m.source, "were")) return std::nullopt;
  if (!opens_chunk(m) && !(your && follows_non_what(m))) return std::nullopt;
  // After a comma or semicolon "were" is the verb of the subject before it
  // ("the wants of the family, however, were the").
  if (!your) {
    uint64_t at = m[0].span.start;
    while (at > 0 && (m.source[at - 1] == U' ' || m.source[at - 1] == U'\n' || m.source[at - 1] == U'\t')) --at;
    if (at > 0 && (m.source[at - 1] == U',' || m.source[at - 1] == U';')) return std::nullopt;
    // '"Is there no one to help me?" were the first words': after a closing
    // quotation mark the quoted words are the subject of "were".
    if (at > 1 && (m.source[at - 1] == U'"' || m.source[at - 1] == U'\u201D') &&
        (m.source[at - 2] == U'?' || m.source[at - 2] == U'!' || m.source[at - 2] == U'.' || m.source[at - 2] == U','))
      return std::nullopt;
  }
  const Chars text = m.text(0);
  return lint_of(m[0].span, LintKind::WordChoice, kFirstLintPriority,
                 "Use the contraction or separate the words instead.",
                 {case_copied(your ? "you're" : "we're", text), case_copied(your ? "you are" : "we are", text)});
}

SequenceExpr should_contract_pattern() {
  return SequenceExpr()
      .then_word_set(WordSet{"your", "were"})
      .then_whitespace()
      .then(non_quantifier_determiner_step())
      .then_whitespace()
      .then_first_of([] {
        ExprList members;
        members.push_back(adjective_step());
        members.push_back(box(SequenceExpr().then_word_set(WordSet{"man", "boss"})));
        return members;
      }());
}

std::optional<Lint> avoid_contraction_body(const Match& m) {
  // "you're what's left", "you're whoever you say": a wh-word opens the
  // clause that is the verb's complement; no possessive goes before it, nor
  // before a pronoun ("Tag, you're it").
  const Chars next = m.text(m.size() - 1);
  if (const DictWordMetadata* data = meta(m[m.size() - 1]); data && data->pronoun) return std::nullopt;
  for (const std::string_view wh : {"what", "who", "whom", "whoever", "whatever"})
    if (text_starts_with_folded(next, wh) &&
        (next.size() == wh.size() || next[wh.size()] == U'\'' || next[wh.size()] == U'\u2019'))
      return std::nullopt;
  // "But you're cannibals.", "if you're Chinese.", "you're friends with
  // him": a plural or a name that closes the clause, or that a preposition
  // follows, is what "you" are; a thing owned would go on to its verb.
  const DictWordMetadata* noun = meta(m[m.size() - 1]);
  const bool plural = noun && noun->noun && flag_true(noun->noun->is_plural);
  const bool capitalised = !next.empty() && is_upper_letter(next[0]);
  if (plural || capitalised) {
    uint64_t at = m[m.size() - 1].span.end;
    while (at < m.source.size() && (m.source[at] == U' ' || m.source[at] == U'\t')) ++at;
    const char32_t c = at < m.source.size() ? m.source[at] : U'\n';
    if (c == U'.' || c == U',' || c == U'!' || c == U'?' || c == U';' || c == U'\n' || c == U'\u2026' || c == U'"' ||
        c == U'\u201d')
      return std::nullopt;
    const Tokens after = m.after();
    if (plural && after.size() >= 2 && after[0].kind.is_whitespace()) {
      const DictWordMetadata* following = meta(after[1]);
      if (following && following->preposition && !following->verb) return std::nullopt;
    }
  }
  return lint_of(m[0].span, LintKind::WordChoice, kSecondLintPriority,
                 "It appears you intended to use the possessive version of this word",
                 {case_copied("your", m.text(0))});
}

std::unique_ptr<Linter> pronoun_contraction_new(const RuleInputs&) {
  auto rule = std::make_unique<CompositeLinter>(kPronounContractionDescription);
  rule->add(body_rule(box(should_contract_pattern()), &should_contract_body, kPronounContractionDescription));
  rule->add(body_rule(box(SequenceExpr().then_word("you're").then_whitespace().then(single_class_nominal_step())),
                      &avoid_contraction_body, kPronounContractionDescription));
  return rule;
}

// HopHope

constexpr std::string_view kHopHopeDescription =
    "Handles common errors involving `hop` and `hope`. Ensures `hop` is used correctly in phrases like `hop on a bus` "
    "while correcting mistaken uses of `hope` in contexts where `hop` is expected.";

std::optional<Lint> to_hop_body(const Match& m) {
  const Chars written = m.text(0);
  std::string_view replacement;
  if (word_reads(m[0], m.source, "hope"))
    replacement = "hop";
  else if (word_reads(m[0], m.source, "hoped"))
    replacement = "hopped";
  else if (word_reads(m[0], m.source, "hoping"))
    replacement = "hopping";
  else
    return std::nullopt;
  std::string as_written;
  for (char32_t c : written) append_utf8(as_written, c);
  return lint_of(m[0].span, LintKind::WordChoice, kDefaultLintPriority,
                 "Did you mean to use " + std::string(replacement) + " instead of " + as_written + " in this context?",
                 {case_copied(replacement, written)});
}

bool nominal_token(const Token& token) {
  const DictWordMetadata* data = meta(token);
  return data && (data->noun || data->pronoun);
}

// "hop" between two nominals: the pattern starts at "hop" and the body
// checks the nominal before it, so the rule runs only where the word stands.
std::optional<Lint> to_hope_body(const Match& m) {
  const Tokens before = m.before();
  if (before.size() < 2 || !before.back().kind.is_whitespace() || !nominal_token(before[before.size() - 2]))
    return std::nullopt;
  // "in one hop using the F2 region", "double hop propagation": after a
  // number or a modifier, "hop" is the noun, a leap of the signal or a
  // jump, not a verb slipped for "hope".
  const auto tagged = [](const Token& t, std::initializer_list<UPOS> tags) {
    const DictWordMetadata* data = meta(t);
    return data && data->pos_tag && std::find(tags.begin(), tags.end(), *data->pos_tag) != tags.end();
  };
  if (tagged(before[before.size() - 2], {UPOS::NUM, UPOS::ADJ, UPOS::DET}) || tagged(m[0], {UPOS::NOUN}))
    return std::nullopt;
  // "add your first hop additions": a determiner and a modifier before it
  // open a noun phrase that "hop" stands in, whatever the tagger made of
  // the modifier.
  if (before.size() >= 4 && before[before.size() - 3].kind.is_whitespace() &&
      tagged(before[before.size() - 2], {UPOS::ADV}) &&
      (is_possessive_determiner_token(before[before.size() - 4]) ||
       (meta(before[before.size() - 4]) && meta(before[before.size() - 4])->determiner)))
    return std::nullopt;
  return lint_of(m[0].span, LintKind::WordChoice, kDefaultLintPriority,
                 "Did you mean to use 'hope' instead of 'hop' in this context?", {case_copied("hope", m.text(0))});
}

std::unique_ptr<Linter> hop_hope_new(const RuleInputs&) {
  auto rule = std::make_unique<CompositeLinter>(kHopHopeDescription);
  rule->add(body_rule(box(SequenceExpr()
                              .then_word_set(WordSet{"hoping", "hoped", "hope"})
                              .then_whitespace()
                              .then_word("on")
                              .then_whitespace()
                              .then(determiner_step())
                              .then_whitespace()
                              .then_word_set(WordSet{"airplane", "plane", "bus", "call", "train"})),
                      &to_hop_body, kHopHopeDescription));
  rule->add(body_rule(
      box(SequenceExpr().then_word_set(WordSet{"hop", "hopped"}).then_whitespace().then(noun_or_pronoun_step())),
      &to_hope_body, kHopHopeDescription));
  return rule;
}

constexpr RuleExample kHopHopeExamples[] = {
    {RuleExample::Corrects, "I hope on a bus every day.", "I hop on a bus every day."},
};
constexpr RuleExample kPronounContractionExamples[] = {
    {RuleExample::Corrects, "Your the best.", "You're the best."},
};

constexpr RuleRow kRows[] = {
    {"HopHope", RuleMap::Plain, &hop_hope_new, nullptr, kHopHopeDescription, SettingGroup::WordChoice,
     kHopHopeExamples},
    {"PronounContraction", RuleMap::Plain, &pronoun_contraction_new, nullptr, kPronounContractionDescription,
     SettingGroup::Pronouns, kPronounContractionExamples},
};

}  // namespace

std::span<const RuleRow> contraction_composites_rows() { return kRows; }

}  // namespace parsel
