/*
 * Four rules about articles, each split in two: a builder composes a token pattern and hands it
 * with a body function to body_rule, and the body turns a match into a finding or drops it by
 * returning nullopt. The bodies rely on the token layout their pattern yields, in which whitespace
 * counts as a token, so a pattern and its body have to change together. The table at the end ties
 * each rule's name to its builder, description, settings group and examples, and
 * phrase_article_patterns_rows hands that table out.
 */
#include "engine/linting/phrases/phrase_article_patterns.h"

#include <string>

#include "common/case_mapping.h"
#include "engine/expr/fixed_phrase.h"
#include "engine/expr/metadata_steps.h"
#include "engine/expr/sequence_expr.h"
#include "engine/expr/steps.h"
#include "engine/lexing/char_class.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/linting/kit/rule_pieces.h"

namespace parsel {

namespace {

constexpr std::string_view kTheMy = "Flags the definite article used together with a possessive.";
constexpr std::string_view kTheTheToThatThe = "Corrects `the the` to `that the` or to a single `the`.";
constexpr std::string_view kFewUnitsOfTimeAgo = "Corrects some expressions using `few` where `a few` is correct.";
constexpr std::string_view kAPart = "Finds and corrects common mistakes between 'a part' and 'apart'";

// Index of the first token reading as `lower` among the first `limit` tokens, or nullopt. The
// limit may be larger than the match, since the loop also stops at the match's end.
std::optional<size_t> first_reading(const Match& m, std::string_view lower, size_t limit) {
  for (size_t i = 0; i < m.size() && i < limit; ++i)
    if (word_reads(m[i], m.source, lower)) return i;
  return std::nullopt;
}

// ASCII capitals are settled by range; is_uppercase is asked only from 0xC0 up, so characters
// between Z and that point count as not uppercase. Empty text gives false.
bool starts_upper(Chars text) {
  if (text.empty()) return false;
  const char32_t c = text[0];
  return (c >= U'A' && c <= U'Z') || (c >= 0xC0 && is_uppercase(c));
}

// The match is word, whitespace, word, so token 2 is the second word whichever of the two comes
// first. A capital on that word drops the finding, as in "the My Documents folder".
std::optional<Lint> the_my_body(const Match& m) {
  if (m.size() < 3) return std::nullopt;
  // "her the": an object pronoun before an article.
  if (starts_upper(m.text(2)) || token_reads(m[0], m.source, "her")) return std::nullopt;
  // "the my_hdr command": a word joined by an underscore is a part of a
  // name in code.
  const Span whole_span = m.whole_span();
  // The span's end is the index just past the match, so each neighbouring character is read only
  // after its bounds test; a match at the very start or end of the source has no neighbour there.
  if ((whole_span.end < m.source.size() && m.source[whole_span.end] == U'_') ||
      (whole_span.start > 0 && m.source[whole_span.start - 1] == U'_'))
    return std::nullopt;
  // For "the my" the possessive is token 2, for "my the" it is token 0. It is suggested first and
  // "the" second, both replacing the whole match, so "the my car" becomes "my car" or "the car".
  const size_t possessive = token_reads(m[0], m.source, "the") ? 2 : 0;
  const Chars whole = m.whole_text();
  return lint_of(m.whole_span(), LintKind::Repetition, kDefaultLintPriority,
                 "Use either the definite article 'the' or the possessive. Using both together is ungrammatical in "
                 "English.",
                 {case_copied(m.text(possessive), whole), case_copied("the", whole)});
}

// Two forms cover the two orders, "the my" and "my the". Both give three tokens, which the body
// counts on.
std::shared_ptr<const ExprLinter> the_my_new(const RuleInputs&) {
  const WordSet possessives{"my", "your", "his", "her", "its", "our", "their"};
  std::vector<SequenceExpr> forms;
  forms.push_back(seq_of_word("the").then_whitespace().then_word_set(possessives));
  forms.push_back(SequenceExpr().then_word_set(possessives).then_whitespace().then_word("the"));
  ExprList members;
  for (SequenceExpr& form : forms) members.push_back(box(std::move(form)));
  return body_rule(box(FirstOfExpr(std::move(members))), &the_my_body, kTheMy);
}

// In "think the the" the tokens are think, space, the, space, the: the first "the" is 2, and 2 + 2
// = 4 is the second. The finding covers tokens 2 to 4, leaving the opening word as it was.
std::optional<Lint> the_the_body(const Match& m) {
  const std::optional<size_t> the = first_reading(m, "the", m.size());
  if (!the || *the + 2 >= m.size()) return std::nullopt;
  const Chars text = m.text_between(*the, *the + 2);
  return lint_of(m.span_between(*the, *the + 2), LintKind::Typo, 126, "Did you mean `that the` or just `the`?",
                 {case_copied("that the", text), case_copied("the", text)});
}

// A doubled article is taken for a lost "that" just after these words, which can open a
// that-clause. After other words this rule does not match.
std::shared_ptr<const ExprLinter> the_the_to_that_the_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"so", "fact", "found", "show", "say", "believe", "think", "said"})
                           .then_whitespace()
                           .then_spaced_words({"the", "the"})),
                   &the_the_body, kTheTheToThatThe);
}

// The pattern puts "few" at token 2, after a word and whitespace, hence the limit of 3. Only that
// token is replaced: "since few minutes ago" becomes "since a few minutes ago".
std::optional<Lint> few_units_body(const Match& m) {
  const std::optional<size_t> few = first_reading(m, "few", 3);
  if (!few) return std::nullopt;
  return lint_of(m[*few].span, LintKind::Miscellaneous, kDefaultLintPriority,
                 "In this construction you need to use `a few` instead of just `few`.",
                 {case_copied("a few", m.text(*few))});
}

// The leading step takes something other than "a", which keeps the correct "a few minutes ago"
// from matching.
std::shared_ptr<const ExprLinter> few_units_of_time_ago_new(const RuleInputs&) {
  SequenceExpr pattern = SequenceExpr()
                             .then_seq(SequenceExpr().then(any_but_words_step(WordList{"a"})).then_whitespace())
                             .then_word("few")
                             .then_whitespace()
                             .then(time_unit_step(false))
                             .then_whitespace()
                             .then_word("ago");
  return body_rule(box(std::move(pattern)), &few_units_body, kFewUnitsOfTimeAgo);
}

// One phrase with its message and its replacements in the order they are offered. `lowered` is
// compared with the whole lowercased match, so it has to be lowercase itself.
struct APartRow {
  std::string_view lowered;
  std::string_view message;
  std::initializer_list<std::string_view> suggestions;
};

constexpr std::string_view kFallApart =
    "'Fall apart' meaning 'collapse into pieces' or 'stop functioning' is written as two words.";

// The phrases here and the list in a_part_new have to agree: a phrase matched there without a row
// here gives no finding, and a row without its phrase there is not reached.
const APartRow kAPartRows[] = {
    {"apart of",
     "Did you mean 'a part of' (a piece belonging to) or 'apart from' (except for)?",
     {"a part of", "apart from"}},
    {"a part from",
     "If you mean 'except for', use 'apart from'. If you mean 'a piece belonging to', use 'a part of'. Keep it this "
     "way if referring to the origin of a piece.",
     {"apart from", "a part of"}},
    // Every form of the verb: "The bridge fell a part".
    {"fall a part", kFallApart, {"fall apart"}},
    {"falls a part", kFallApart, {"falls apart"}},
    {"fell a part", kFallApart, {"fell apart"}},
    {"falling a part", kFallApart, {"falling apart"}},
    {"fallen a part", kFallApart, {"fallen apart"}},
    {"far a part",
     "If you mean 'separated by a distance', use 'far apart'. If referring to the distance of a piece, keep it this "
     "way.",
     {"far apart"}},
};

// Looks the match up again by its text to learn which phrase it was. The comparison is exact after
// lowercasing, so "Fell a part" finds the row "fell a part", while a match spaced differently from
// the row would find none.
std::optional<Lint> a_part_body(const Match& m) {
  const std::string lowered = to_full_lowercase(chars_to_utf8(m.whole_text()));
  for (const APartRow& row : kAPartRows) {
    if (lowered != row.lowered) continue;
    std::vector<Suggestion> suggestions;
    for (std::string_view s : row.suggestions) suggestions.push_back(Suggestion::replace_with_str(s));
    return lint_of(m.whole_span(), LintKind::WordChoice, 50, std::string(row.message), std::move(suggestions));
  }
  return std::nullopt;
}

std::shared_ptr<const ExprLinter> a_part_new(const RuleInputs&) {
  return body_rule(
      box(FirstOfExpr(fixed_phrases_from_list({"a part from", "apart of", "fall a part", "falls a part", "fell a part",
                                               "falling a part", "fallen a part", "far a part"}))),
      &a_part_body, kAPart);
}

constexpr RuleExample kAPartExamples[] = {
    {RuleExample::Corrects, "apart of the plan", "a part of the plan"},
};
constexpr RuleExample kFewUnitsOfTimeAgoExamples[] = {
    {RuleExample::Corrects, "since few minutes ago", "since a few minutes ago"},
};
constexpr RuleExample kTheMyExamples[] = {
    {RuleExample::Corrects, "I washed the my car.", "I washed my car."},
};
constexpr RuleExample kTheTheToThatTheExamples[] = {
    {RuleExample::Corrects, "I think the the answer", "I think that the answer"},
};

// Each row is a chunk rule: the first builder slot stays null and the second holds the function
// that makes the ExprLinter. The fields are positional, so their order matters.
constexpr RuleRow kRows[] = {
    {"APart", RuleMap::Chunk, nullptr, &a_part_new, kAPart, SettingGroup::Misc, kAPartExamples},
    {"FewUnitsOfTimeAgo", RuleMap::Chunk, nullptr, &few_units_of_time_ago_new, kFewUnitsOfTimeAgo,
     SettingGroup::Numbers, kFewUnitsOfTimeAgoExamples},
    {"TheMy", RuleMap::Chunk, nullptr, &the_my_new, kTheMy, SettingGroup::Pronouns, kTheMyExamples},
    {"TheTheToThatThe", RuleMap::Chunk, nullptr, &the_the_to_that_the_new, kTheTheToThatThe, SettingGroup::Spelling,
     kTheTheToThatTheExamples},
};

}  // namespace

std::span<const RuleRow> phrase_article_patterns_rows() { return kRows; }

}  // namespace parsel
