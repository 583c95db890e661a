/*
 * Builds three lint rules from one pattern and one match body, both steered by a mode that says
 * which noun is preferred, if there is one. The pattern matches an adjective, whitespace and a
 * noun, then drops the phrases that need no correction. What remains goes to a small wrapper that
 * passes its mode to the shared body, which picks the span and the replacement. Pattern and
 * wrapper must be paired for the same mode, or the body would judge phrases by the wrong noun.
 */
#include "engine/linting/idioms/vicious_loop.h"

#include "engine/expr/sequence_expr.h"
#include "engine/base/fatal_error.h"
#include "engine/linting/kit/match_rules.h"

namespace parsel {

namespace {

constexpr std::string_view kViciousCircle =
    "Corrects and standardizes common errors and variants of `vicious/virtuous circle`.";
constexpr std::string_view kViciousCycle =
    "Corrects and standardizes common errors and variants of `vicious/virtuous cycle`.";
constexpr std::string_view kViciousCircleOrCycle = "Corrects common errors in `vicious/virtuous circle/cycle`.";

// CircleOrCycle has no preferred noun, so in that mode just the adjective can be corrected.
enum class ViciousLoopMode : uint8_t { Circle, Cycle, CircleOrCycle };

// Left alone: a right adjective before the preferred noun.
ExprBox vicious_loop_pattern(ViciousLoopMode mode) {
  SequenceExpr main = SequenceExpr()
                          .then_word_set_of({"vicious", "virtuous", "viscous"})
                          .then_whitespace()
                          .then_word_set_of({"circle", "circles", "cycle", "cycles"});
  // Left without a noun step, as in CircleOrCycle, this accepts a phrase by its adjective:
  // `vicious cycle` and `virtuous circle` are both dropped from the matches.
  SequenceExpr accepted = SequenceExpr().then_not_word(WordExpr("viscous"));
  // With a preferred noun the exclusion is narrower: in Circle mode `vicious circle` is dropped,
  // while `vicious cycle` stays a match because its noun is not accepted.
  if (mode == ViciousLoopMode::Circle)
    accepted = std::move(accepted).then_whitespace().then_word_set_of({"circle", "circles"});
  if (mode == ViciousLoopMode::Cycle)
    accepted = std::move(accepted).then_whitespace().then_word_set_of({"cycle", "cycles"});
  return box(AllOfExpr(expr_list(std::move(main), NotExpr(box(std::move(accepted))))));
}

constexpr std::string_view kViscous =
    "The idiom uses the word `vicious`, not `viscous`, which describes thick liquids.";

std::optional<Lint> vicious_loop_match(const Match& m, ViciousLoopMode mode) {
  const bool viscous = token_reads(m[0], m.source, "viscous");
  const size_t last = m.size() - 1;
  const Chars noun = m.text(last);
  // Stays false in CircleOrCycle. The prefix tests below cover singular and plural, so `cycles`
  // counts as the other noun in Circle mode.
  bool other_noun = false;
  if (mode == ViciousLoopMode::Circle) other_noun = text_starts_with_folded(noun, "cycle");
  if (mode == ViciousLoopMode::Cycle) other_noun = text_starts_with_folded(noun, "circle");
  // Neither singular noun ends in s, so the last letter is enough to tell the plural.
  const bool plural = !noun.empty() && (noun.back() == U's' || noun.back() == U'S');
  if (!other_noun && !viscous) return std::nullopt;
  // Right noun, wrong adjective: the span is the first token alone, so the noun stays as typed.
  if (!other_noun)
    return lint_of(m[0].span, LintKind::Usage, kDefaultLintPriority, std::string(kViscous),
                   {case_copied("vicious", m.text(0))});
  if (mode == ViciousLoopMode::CircleOrCycle) fatal("internal error: entered unreachable code");
  const bool circle = mode == ViciousLoopMode::Circle;
  const std::string preferred = circle ? "circle" : "cycle";
  const std::string other = circle ? "cycle" : "circle";
  const std::string noun_form = preferred + (plural ? "s" : "");
  // Both words are wrong, so one lint replaces the whole phrase: in Circle mode `viscous cycles`
  // is plural and becomes `vicious circles`.
  if (viscous)
    return lint_of(m.whole_span(), LintKind::Usage, kDefaultLintPriority,
                   std::string(kViscous) + " And we prefer `" + preferred + "` over `" + other + "`.",
                   {case_copied("vicious " + noun_form, m.whole_text())});
  // The adjective is kept: in Cycle mode `virtuous circles` changes just its last token, to
  // `cycles`.
  return lint_of(m[last].span, LintKind::Usage, kDefaultLintPriority,
                 circle ? "This idiom originally used `circle`, not `cycle`"
                        : "Though this idiom originally used `circle`, `cycle` is preferred.",
                 {case_copied(noun_form, noun)});
}

// The rule is given a plain function that takes the match alone, so the mode is fixed by a
// wrapper.
std::optional<Lint> circle_body(const Match& m) { return vicious_loop_match(m, ViciousLoopMode::Circle); }
std::optional<Lint> cycle_body(const Match& m) { return vicious_loop_match(m, ViciousLoopMode::Cycle); }
std::optional<Lint> circle_or_cycle_body(const Match& m) {
  return vicious_loop_match(m, ViciousLoopMode::CircleOrCycle);
}

std::shared_ptr<const ExprLinter> vicious_circle_new(const RuleInputs&) {
  return body_rule(vicious_loop_pattern(ViciousLoopMode::Circle), &circle_body, kViciousCircle);
}
std::shared_ptr<const ExprLinter> vicious_cycle_new(const RuleInputs&) {
  return body_rule(vicious_loop_pattern(ViciousLoopMode::Cycle), &cycle_body, kViciousCycle);
}
std::shared_ptr<const ExprLinter> vicious_circle_or_cycle_new(const RuleInputs&) {
  return body_rule(vicious_loop_pattern(ViciousLoopMode::CircleOrCycle), &circle_or_cycle_body, kViciousCircleOrCycle);
}

constexpr RuleExample kViciousCircleExamples[] = {
    {RuleExample::Corrects, "They were caught in viscous cycles.", "They were caught in vicious circles."},
};
constexpr RuleExample kViciousCycleExamples[] = {
    {RuleExample::Corrects, "viscous cycles", "vicious cycles"},
};
constexpr RuleExample kViciousCircleOrCycleExamples[] = {
    {RuleExample::Corrects, "viscous cycles", "vicious cycles"},
};

// The two name lists in the first row follow the same order as each other, which is not the order
// of the rows.
constexpr RuleRow kRows[] = {
    {"ViciousCircle", RuleMap::Chunk, nullptr, &vicious_circle_new, kViciousCircle, SettingGroup::Misc,
     kViciousCircleExamples, RuleState::On, "Vicious Circle|Vicious Circle Or Cycle|Vicious Cycle",
     "ViciousCircle|ViciousCircleOrCycle|ViciousCycle"},
    {"ViciousCycle", RuleMap::Chunk, nullptr, &vicious_cycle_new, kViciousCycle, SettingGroup::None,
     kViciousCycleExamples},
    {"ViciousCircleOrCycle", RuleMap::Chunk, nullptr, &vicious_circle_or_cycle_new, kViciousCircleOrCycle,
     SettingGroup::None, kViciousCircleOrCycleExamples},
};

}  // namespace

std::span<const RuleRow> vicious_loop_rows() { return kRows; }

}  // namespace parsel
