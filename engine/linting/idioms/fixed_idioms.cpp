#include "engine/linting/idioms/fixed_idioms.h"

#include "engine/expr/metadata_steps.h"
#include "engine/expr/sequence_expr.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/linting/kit/rule_pieces.h"

namespace parsel {

namespace {

constexpr std::string_view kAjar = "Corrects `a jar` to `ajar`.";
constexpr std::string_view kAkimbo = "Corrects `a kimbo` to `akimbo`.";
constexpr std::string_view kByTheBook = "Corrects `by the books` to `by the book`.";
constexpr std::string_view kLongTimeAgo = "Corrects the missing article `a` in the phrase `long time ago`.";
constexpr std::string_view kNailOnTheHead = "Replaces hat/had/hit/hid in the idiom `nail on the head` with `head`.";
constexpr std::string_view kOnTheFence = "Corrects `on a fence` to the idiom `on the fence`, meaning undecided.";
constexpr std::string_view kNoMatchFor = "Corrects `no match to` and other prepositions to the idiom `no match for`.";

// "<lead word> a jar": the exclusion (a jar *full of* ...) is looked for from
// the start of the match, five tokens on.
ExprBox a_word_pattern(WordSet leads, std::string_view second, WordSet excluded_followers) {
  SequenceExpr main = SequenceExpr()
                          .then_word_set(std::move(leads))
                          .then_whitespace_or_hyphen()
                          .then_word("a")
                          .then_whitespace_or_hyphen()
                          .then_word(second);
  SequenceExpr excluded = SequenceExpr();
  for (int i = 0; i < 5; ++i) excluded = std::move(excluded).then_any_token();
  excluded = std::move(excluded).then_whitespace().then_word_set(std::move(excluded_followers));
  return box(AllOfExpr(expr_list(std::move(main), NotExpr(box(std::move(excluded))))));
}

std::optional<Lint> joined_a_word(const Match& m, std::string message) {
  if (m.size() < 5) return std::nullopt;
  return lint_of(m.span_between(2, 4), LintKind::Usage, kDefaultLintPriority, std::move(message),
                 {Suggestion::replace_with(joined({m.text(2), m.text(4)}))});
}

std::optional<Lint> ajar_body(const Match& m) { return joined_a_word(m, "Did you mean `ajar` (slightly open)?"); }
std::optional<Lint> akimbo_body(const Match& m) {
  return joined_a_word(m, "Did you mean `akimbo` (standing with both hands on hips)?");
}

std::shared_ptr<const ExprLinter> ajar_new(const RuleInputs&) {
  return body_rule(a_word_pattern({"door", "doors", "gate", "gates", "mouth", "slightly"}, "jar",
                                  {"containing", "contains", "full", "of"}),
                   &ajar_body, kAjar);
}

std::shared_ptr<const ExprLinter> akimbo_new(const RuleInputs&) {
  return body_rule(a_word_pattern({"arm", "arms", "elbows", "all", "fingers", "hand", "hands", "legs", "limbs", "stand",
                                   "standing", "stands", "stood"},
                                  "kimbo", {"slice"}),
                   &akimbo_body, kAkimbo);
}

std::optional<size_t> index_of_text(const Match& m, std::string_view lower) {
  for (size_t i = 0; i < m.size(); ++i)
    if (token_reads(m[i], m.source, lower)) return i;
  return std::nullopt;
}

std::optional<Lint> by_the_book_body(const Match& m) {
  const std::optional<size_t> books = index_of_text(m, "books");
  if (!books) return std::nullopt;
  return lint_of(m[*books].span, LintKind::Usage, kDefaultLintPriority, "Did you mean the idiom `by the book`?",
                 {case_copied("book", m.text(*books))});
}

std::shared_ptr<const ExprLinter> by_the_book_new(const RuleInputs&) {
  ExprList ends;
  ends.push_back(end_anchor_step());
  ends.push_back(box(SequenceExpr().then_whitespace().then(conjunction_step())));
  SequenceExpr pattern = SequenceExpr()
                             .then_word_set_of({"all", "done", "everything", "go", "it", "play", "playing"})
                             .then_whitespace()
                             .then_spaced_words({"by", "the", "books"})
                             .then_first_of(std::move(ends));
  return body_rule(box(std::move(pattern)), &by_the_book_body, kByTheBook);
}

SequenceExpr long_time_ago_phrase(SequenceExpr lead) {
  return std::move(lead).then_spaced_words({"long", "time", "ago"});
}

std::optional<Lint> long_time_ago_body(const Match& m) {
  size_t first = 0;
  if (m.size() == 7)
    first = 2;
  else if (m.size() != 5)
    return std::nullopt;
  // "a long long time ago", "a very long time ago": the word before the
  // phrase stresses "long", and the article stands before that word.
  if (first == 2) {
    const DictWordMetadata* lead = meta(m[0]);
    const bool stresses =
        token_reads(m[0], m.source, "long") || (lead && lead->adverb && flag_true(lead->adverb->is_degree));
    const Tokens before = m.before();
    if (stresses && before.size() >= 2 && before.back().kind.is_whitespace() &&
        token_reads(before[before.size() - 2], m.source, "a"))
      return std::nullopt;
  }
  return lint_of(m.span_between(first, first + 4), LintKind::Usage, kDefaultLintPriority,
                 "The correct phrase is `a long time ago`.",
                 {case_copied("a long time ago", m.text_between(first, first + 4))});
}

// Each lead is tried with the whole phrase after it, so a chunk that opens
// with one word before the phrase still reaches the second lead.
std::shared_ptr<const ExprLinter> long_time_ago_new(const RuleInputs&) {
  std::vector<SequenceExpr> leads;
  leads.push_back(long_time_ago_phrase(SequenceExpr().then(first_word_like_step())));
  leads.push_back(long_time_ago_phrase(SequenceExpr().then_not_word(WordExpr("a")).then_whitespace()));
  return body_rule(box(SequenceExpr().then_first_of_seqs(std::move(leads))), &long_time_ago_body, kLongTimeAgo);
}

std::optional<Lint> nail_on_the_head_body(const Match& m) {
  return lint_of(m[m.size() - 1].span, LintKind::Miscellaneous, kFirstLintPriority, "Did you mean `head`?",
                 {Suggestion::replace_with_str("head")});
}

std::shared_ptr<const ExprLinter> nail_on_the_head_new(const RuleInputs&) {
  return body_rule(
      box(seq_of_spaced_words({"nail", "on", "the"}).then_whitespace().then_word_set_of({"hat", "had", "hit", "hid"})),
      &nail_on_the_head_body, kNailOnTheHead);
}

std::optional<Lint> on_the_fence_body(const Match& m) {
  const std::optional<size_t> fence = index_of_text(m, "fence");
  if (!fence || *fence < 2) return std::nullopt;
  const size_t a = *fence - 2;
  return lint_of(m[a].span, LintKind::Usage, kDefaultLintPriority,
                 "If this is the idiom meaning `undecided`, it should be `on the fence`.",
                 {case_copied("the", m.text(a))});
}

std::shared_ptr<const ExprLinter> on_the_fence_new(const RuleInputs&) {
  std::vector<SequenceExpr> subjects;
  subjects.push_back(SequenceExpr().then_word_set_of({"I'm", "we're", "you're", "he's", "she's", "they're"}));
  subjects.push_back(seq_of_word("i").then_whitespace().then_word_set_of({"am", "was"}));
  subjects.push_back(
      SequenceExpr().then_word_set_of({"we", "you", "they"}).then_whitespace().then_word_set_of({"are", "were"}));
  subjects.push_back(SequenceExpr()
                         .then_word_set_of({"he", "she", "anybody", "anyone"})
                         .then_whitespace()
                         .then_word_set_of({"is", "was"}));
  ExprList after_space;
  after_space.push_back(preposition_step());
  after_space.push_back(end_anchor_step());
  ExprList ends;
  ends.push_back(end_anchor_step());
  ends.push_back(box(SequenceExpr().then_whitespace().then_first_of(std::move(after_space))));
  SequenceExpr pattern = SequenceExpr()
                             .then_first_of_seqs(std::move(subjects))
                             .then_optional(SequenceExpr().then_whitespace().then_word_set_of({"also", "still"}))
                             .then_whitespace()
                             .then_spaced_words({"on", "a", "fence"})
                             .then_first_of(std::move(ends));
  return body_rule(box(std::move(pattern)), &on_the_fence_body, kOnTheFence);
}

std::optional<Lint> no_match_for_body(const Match& m) {
  const size_t last = m.size() - 1;
  if (m.size() < 3 || token_reads(m[last], m.source, "for")) return std::nullopt;
  return lint_of(m.span_between(2, last), LintKind::WordChoice, kSecondLintPriority,
                 "If you mean the idiom, it's `no match for`.", {case_copied("no match for", m.text_between(2, last))});
}

std::shared_ptr<const ExprLinter> no_match_for_new(const RuleInputs&) {
  std::vector<WordSet> leads;
  leads.push_back({"be", "am", "is", "are", "was", "were", "been", "being"});
  leads.push_back({"I'm", "we're", "you're", "he's", "she's", "it's", "they're", "Im", "were", "youre", "hes", "shes",
                   "its", "theyre"});
  SequenceExpr pattern = SequenceExpr()
                             .then_first_of_word_sets(std::move(leads))
                             .then_whitespace()
                             .then_spaced_words({"no", "match"})
                             .then_whitespace()
                             .then(preposition_step());
  return body_rule(box(std::move(pattern)), &no_match_for_body, kNoMatchFor);
}

constexpr RuleExample kAjarExamples[] = {
    {RuleExample::Corrects, "She left the door slightly a jar.", "She left the door slightly ajar."},
};
constexpr RuleExample kAkimboExamples[] = {
    {RuleExample::Corrects, "arms a kimbo,", "arms akimbo,"},
};
constexpr RuleExample kByTheBookExamples[] = {
    {RuleExample::Corrects, "play it by the books.", "play it by the book."},
};
constexpr RuleExample kLongTimeAgoExamples[] = {
    {RuleExample::Corrects, "Long time ago, we met.", "A long time ago, we met."},
};
constexpr RuleExample kNailOnTheHeadExamples[] = {
    {RuleExample::Corrects, "hit the nail on the hat", "hit the nail on the head"},
};
constexpr RuleExample kOnTheFenceExamples[] = {
    {RuleExample::Corrects, "I'm still on a fence.", "I'm still on the fence."},
};
constexpr RuleExample kNoMatchForExamples[] = {
    {RuleExample::Corrects, "He is no match to her", "He is no match for her"},
};

constexpr RuleRow kRows[] = {
    {"Ajar", RuleMap::Chunk, nullptr, &ajar_new, kAjar, SettingGroup::WordChoice, kAjarExamples},
    {"Akimbo", RuleMap::Chunk, nullptr, &akimbo_new, kAkimbo, SettingGroup::WordChoice, kAkimboExamples},
    {"ByTheBook", RuleMap::Chunk, nullptr, &by_the_book_new, kByTheBook, SettingGroup::WordChoice, kByTheBookExamples},
    {"LongTimeAgo", RuleMap::Chunk, nullptr, &long_time_ago_new, kLongTimeAgo, SettingGroup::WordChoice,
     kLongTimeAgoExamples},
    {"NailOnTheHead", RuleMap::Chunk, nullptr, &nail_on_the_head_new, kNailOnTheHead, SettingGroup::Misc,
     kNailOnTheHeadExamples},
    {"OnTheFence", RuleMap::Chunk, nullptr, &on_the_fence_new, kOnTheFence, SettingGroup::WordChoice,
     kOnTheFenceExamples},
    {"NoMatchFor", RuleMap::Chunk, nullptr, &no_match_for_new, kNoMatchFor, SettingGroup::WordChoice,
     kNoMatchForExamples},
};

}  // namespace

std::span<const RuleRow> fixed_idioms_rows() { return kRows; }

}  // namespace parsel
