/*
 * Builds eight rules, each pairing a phrase pattern with a body that turns a match into a lint
 * with suggestions, or into nothing when the wording is right after all. The `*_new` functions
 * build the patterns and pass them with their bodies to `body_rule`; a table lists these functions
 * with descriptions and examples, and `idiom_repairs_rows` hands it out. The bodies find words by
 * token position, and whitespace and hyphens count as tokens, so a pattern and its body must
 * change together. Where a pattern has optional parts, the body reads the number of tokens to tell
 * which form was matched.
 */
#include "engine/linting/idioms/idiom_repairs.h"

#include "engine/expr/fixed_phrase.h"
#include "engine/expr/metadata_steps.h"
#include "engine/expr/sequence_expr.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/linting/kit/token_searches.h"

namespace parsel {

namespace {

// ByOnesOwn

constexpr std::string_view kByOnesOwnDescription =
    "Fixes incorrect phrases like `by my own` by suggesting `on my own` or `by myself`.";

// Pairs a possessive determiner with the reflexive pronouns that can stand in for it and `own`
// after `by`. An empty second form means there is just one, and the suggestion loop in
// `by_ones_own_body` skips it.
struct ReflexiveForms {
  std::string_view determiner;
  std::string_view forms[2];
};
// A determiner has one entry, so the search needs no tie-break. `your` and `their` have two forms
// because the determiner alone does not say how many people are meant.
constexpr ReflexiveForms kReflexives[] = {
    {"my", {"myself", {}}},
    {"our", {"ourselves", {}}},
    {"your", {"yourself", "yourselves"}},
    {"his", {"himself", {}}},
    {"her", {"herself", {}}},
    {"its", {"itself", {}}},
    {"their", {"themselves", "themself"}},
    {"one's", {"oneself", {}}},
};

// The five tokens are `by`, space, determiner, space, `own`. "by my own" gets "on my own" first
// and "by myself" second; "by your own" gets three suggestions, since `your` has two reflexives.
std::optional<Lint> by_ones_own_body(const Match& m) {
  if (m.size() < 5) return std::nullopt;
  // "by my own hand": the phrase goes on.
  const Tokens after = m.after();
  if (after.size() >= 2 && after[0].kind.is_whitespace()) return std::nullopt;
  // "any thing deserved by his own", "more than equalled by her own": after
  // a passive participle "by" names the doer, and "his own" stands for a
  // noun said before it (his own character), not for "alone".
  // A past right after its subject pronoun is active ("He walked by his
  // own"), and "by his own" is still the slip.
  if (const Tokens before = m.before(); before.size() >= 2 && before.back().kind.is_whitespace()) {
    // The last token before the match is whitespace, so this is the word in front of `by`. In "He
    // walked by his own" it is `walked`, and `He` stands two tokens further back.
    const size_t p = before.size() - 2;
    const DictWordMetadata* participle = meta(before[p]);
    // The test on p comes first because the index is unsigned: with a single word before `by`, p
    // is 0 and p - 2 would wrap round.
    const DictWordMetadata* subject = p >= 2 && before[p - 1].kind.is_whitespace() ? meta(before[p - 2]) : nullptr;
    const bool after_subject = subject && subject->pronoun && flag_true(subject->pronoun->is_subject);
    // A word also marked as a base form is not taken for a participle, so the phrase after it is
    // still reported. The same goes for a word without dictionary data.
    if (participle && participle->verb &&
        has_verb_form(*participle, VerbFormFlags::PAST_PARTICIPLE | VerbFormFlags::PAST) &&
        !has_verb_form(*participle, VerbFormFlags::LEMMA) && !after_subject)
      return std::nullopt;
  }
  const ReflexiveForms* forms = nullptr;
  for (const ReflexiveForms& f : kReflexives)
    if (text_equals_word(m.text(2), f.determiner)) forms = &f;
  // A determiner that the pattern accepts but the table lacks has no reflexive to offer, so
  // nothing is reported.
  if (!forms) return std::nullopt;
  const Chars whole = m.whole_text();
  std::vector<Suggestion> suggestions;
  const CharVec on = chars_of(std::string_view("on"));
  // Both ends of `text_between` are included: 2 to 4 is the determiner, its space and `own`.
  // Copying token 1 keeps the writer's spacing after the first word.
  const CharVec on_phrase = joined({Chars(on.data(), on.size()), m.text(1), m.text_between(2, 4)});
  suggestions.push_back(case_copied(Chars(on_phrase.data(), on_phrase.size()), whole));
  for (std::string_view form : forms->forms) {
    if (form.empty()) continue;
    const CharVec f = chars_of(form);
    // Tokens 0 and 1 keep `by` and its space, and the reflexive takes the place of determiner,
    // space and `own`.
    const CharVec by_phrase = joined({m.text_between(0, 1), Chars(f.data(), f.size())});
    suggestions.push_back(case_copied(Chars(by_phrase.data(), by_phrase.size()), whole));
  }
  // The whole phrase is replaced because the suggestions change different ends of it: one changes
  // `by`, the others the words after it.
  return lint_of(m.whole_span(), LintKind::Usage, kDefaultLintPriority,
                 "`By one's own` is not idiomatic. Consider either `on one's own` or `by oneself`.",
                 std::move(suggestions));
}

std::shared_ptr<const ExprLinter> by_ones_own_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr()
                           .then_word_expr(WordExpr("by"))
                           .then_whitespace()
                           .then(possessive_determiner_step())
                           .then_whitespace()
                           .then_word_expr(WordExpr("own"))),
                   &by_ones_own_body, kByOnesOwnDescription);
}

// CallItQuits

constexpr std::string_view kCallItQuitsDescription = "Corrects wrong variants of the idiom 'call it quits'.";

// Replaces the last token alone. The pattern takes `quit` in exact lower case, so the replacement
// needs no case copying, and a capitalised `Quit`, as on a button, is not matched.
std::optional<Lint> call_it_quits_body(const Match& m) {
  const Tokens after = m.after();
  // A bracket directly after the word, as in "they call it quit()", marks a function name and not
  // the idiom. With a space between them the bracket is not the first token, and the lint stands.
  if (!after.empty() && after[0].kind.is_punctuation_kind(PunctuationKind::OpenRound)) return std::nullopt;
  return lint_of(m[m.size() - 1].span, LintKind::Usage, kDefaultLintPriority,
                 "This idiom uses the plural 'quits' to mean 'gives up' or 'stops'.",
                 {Suggestion::replace_with_str("quits")});
}

std::shared_ptr<const ExprLinter> call_it_quits_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"call", "calls", "called", "calling"})
                           .then_whitespace()
                           .then_word_expr(WordExpr("it"))
                           .then_whitespace()
                           .then_word_expr(WordExpr("quit", WordCaseMode::ExactCase))),
                   &call_it_quits_body, kCallItQuitsDescription);
}

// ChickenAndEgg

constexpr std::string_view kChickenAndEggDescription = "Corrects wrong variants of the `chicken-and-egg` idiom.";

// A noun passes if it is marked singular or is not marked plural, so one with no number recorded
// counts as singular. A word without dictionary data or without a noun reading fails.
bool singular_noun(const Token& token) {
  const DictWordMetadata* m = meta(token);
  return m && m->noun && (flag_true(m->noun->is_singular) || !flag_true(m->noun->is_plural));
}

// The match ends in egg, space and noun, so n - 3 is the egg token whatever the joiner. "chicken
// egg problem" has 5 tokens, "chicken or egg problem" 7 and "chicken or the egg problem" 9. The
// final noun shows that the idiom is meant but stays outside the replaced span.
std::optional<Lint> chicken_and_egg_body(const Match& m) {
  const size_t n = m.size();
  const bool hyphen_1 = n > 1 && m[1].kind.is_punctuation_kind(PunctuationKind::Hyphen);
  // Seven tokens may already be the right form. "chicken-and-egg problem" returns here, while
  // "chicken-and egg problem", with two kinds of separator, and "chickens and eggs problem" go on
  // to be corrected.
  if (n == 7) {
    const bool hyphen_3 = m[3].kind.is_punctuation_kind(PunctuationKind::Hyphen);
    const bool same_separators = (m[1].kind.is_whitespace() && m[3].kind.is_whitespace()) || (hyphen_1 && hyphen_3);
    const bool and_joined = text_equals_word(m.text(2), "and") || text_equals_word(m.text(2), "&");
    if (same_separators && singular_noun(m[0]) && singular_noun(m[4]) && text_equals_word(m.text(0), "chicken") &&
        and_joined && text_equals_word(m.text(4), "egg"))
      return std::nullopt;
  }
  // The first separator decides for both places: "chicken-or egg" becomes "chicken-and-egg". A
  // slash is no hyphen, so "chicken/egg" gets spaces.
  const std::string_view separator = hyphen_1 ? "-" : " ";
  std::string_view joiner;
  // Without a joiner, "chicken-egg" becomes "chicken-and-egg" and "chicken egg" becomes "chicken &
  // egg". In the longer forms token 2 decides: a word such as `or` turns into `and`, a mark such
  // as a slash into `&`. Other lengths fit none of these layouts and are dropped.
  if (n == 5)
    joiner = separator == "-" ? "and" : "&";
  else if (n == 7 || n == 9)
    joiner = m[2].kind.is_word() ? "and" : "&";
  else
    return std::nullopt;
  const std::string replacement =
      "chicken" + std::string(separator) + std::string(joiner) + std::string(separator) + "egg";
  return lint_of(m.span_between(0, n - 3), LintKind::Usage, kDefaultLintPriority,
                 "If you're referring to \u201Cwhich came first\u201D, use the standard idiom.",
                 {case_copied(replacement, m.text_between(0, n - 3))});
}

// Looks at the token's kind alone; the unnamed text parameter is there to fit what `then_token_fn`
// takes.
bool is_ampersand_or_slash(const Token& token, Chars) {
  return token.kind.is_punctuation_kind(PunctuationKind::Ampersand) ||
         token.kind.is_punctuation_kind(PunctuationKind::ForwardSlash);
}

// Two patterns must hold at the same place: one finds the phrase in its many wordings, the other
// turns away the right form written with spaces. The fully hyphenated right form passes both and
// is dropped by the body.
std::shared_ptr<const ExprLinter> chicken_and_egg_new(const RuleInputs&) {
  const SharedExpr<WordSet> conjunctions(WordSet{"and", "an", "or", "vs.", "versus"});
  // A list of alternatives is moved into the expression that uses it, so each use calls this
  // lambda for a new one, while the word set is shared. Capturing by reference works because the
  // lambda does not outlive the function.
  const auto joiner = [&conjunctions] {
    return expr_list(SequenceExpr().then_shared(conjunctions.clone()),
                     SequenceExpr().then_token_fn(&is_ampersand_or_slash));
  };
  // The order counts, since the first alternative that matches is taken. If the bare separator
  // came before the join with a conjunction, it would take just the space in "chicken or egg", and
  // the pattern would then fail on `or` where it wants `egg`.
  ExprList plain_joins;
  plain_joins.push_back(
      box(SequenceExpr().then_whitespace_or_hyphen().then_first_of(joiner()).then_whitespace_or_hyphen()));
  plain_joins.push_back(box(SequenceExpr().then_token_fn(&is_ampersand_or_slash)));
  plain_joins.push_back(box(SequenceExpr().then_whitespace_or_hyphen()));
  ExprList joins;
  joins.push_back(box(FirstOfExpr(std::move(plain_joins))));
  // The same join with a determiner added, for "chicken or the egg". Picking the longest join lets
  // it win over the plain one, which would stop before `the` and never reach `egg`.
  joins.push_back(box(SequenceExpr()
                          .then_whitespace_or_hyphen()
                          .then_first_of(joiner())
                          .then_whitespace_or_hyphen()
                          .then(determiner_step())
                          .then_whitespace_or_hyphen()));
  // Both forms start with whitespace and end in the singular `egg`, so "chicken-and egg" and
  // "chicken and eggs" are not excluded and reach the body.
  std::vector<SequenceExpr> correct_forms;
  correct_forms.push_back(SequenceExpr().then_whitespace().then_word("and").then_hyphen().then_word("egg"));
  correct_forms.push_back(SequenceExpr().then_whitespace().then_word("and").then_whitespace().then_word("egg"));
  ExprList parts;
  parts.push_back(box(SequenceExpr()
                          .then_word_set_of({"chicken", "chickens"})
                          .then_optional_longest_of(std::move(joins))
                          .then_word_set_of({"egg", "eggs"})
                          .then_whitespace()
                          .then_word_set_of({"argument", "arguments", "conundrum", "conundrums", "dilemma", "dilemmas",
                                             "problem", "problems", "question", "questions", "scenario", "scenarios",
                                             "situation", "situations", "syndrome", "syndromes"})));
  parts.push_back(box(SequenceExpr().then_unless_seq(
      SequenceExpr().then_word_expr(WordExpr("chicken")).then_first_of_seqs(std::move(correct_forms)))));
  return body_rule(box(AllOfExpr(std::move(parts))), &chicken_and_egg_body, kChickenAndEggDescription);
}

// MeansALotTo

constexpr std::string_view kMeansALotToDescription =
    "Corrects wrong variants of `means a lot for [someone]` to `means a lot to [someone]`.";

// Five tokens mean `alot` or `lots`, where tokens 2 to 4 are rewritten together: "means alot for"
// becomes "means a lot to". Seven mean `a lot`, which is right already, so just `for` at index 6
// changes.
std::optional<Lint> means_a_lot_to_body(const Match& m) {
  if (m.size() == 5)
    return lint_of(m.span_between(2, 4), LintKind::Usage, kDefaultLintPriority,
                   "In this phrase the correct spelling is `a lot` and the correct preposition is `to`.",
                   {case_copied("a lot to", m.text_between(2, 4))});
  if (m.size() == 7)
    return lint_of(m[6].span, LintKind::Usage, kDefaultLintPriority, "The correct preposition in this phrase is `to`.",
                   {case_copied("to", m.text(6))});
  return std::nullopt;
}

// The pattern stops at `for` and does not look at what follows, so "means a lot for the economy"
// matches as well as "means a lot for me".
std::shared_ptr<const ExprLinter> means_a_lot_to_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"mean", "means", "meant"})
                           .then_whitespace()
                           .then_first_of(expr_list(fixed_phrase_from_str("a lot"), WordSet{"alot", "lots"}))
                           .then_whitespace()
                           .then_word_expr(WordExpr("for"))),
                   &means_a_lot_to_body, kMeansALotToDescription);
}

// PassionateAbout

constexpr std::string_view kPassionateAboutDescription = "Corrects `passionate of` to `passionate about`.";

std::optional<Lint> passionate_about_body(const Match& m) {
  static constexpr std::string_view kMessage = "Use `about` instead of `of` with `passionate`";
  if (m.size() == 3)
    return lint_of(m[2].span, LintKind::Usage, kDefaultLintPriority, std::string(kMessage),
                   {case_copied("about", m.text(2))});
  if (m.size() == 9)
    return lint_of(m[0].span, LintKind::Usage, kDefaultLintPriority, std::string(kMessage),
                   {case_copied("about", m.text(0))});
  if (m.size() != 11) return std::nullopt;
  if (text_equals_word(m.text(0), "of") && text_equals_word(m.text(10), "about")) {
    const Tokens before = m.before();
    static constexpr std::string_view kAllBoth[] = {"all", "both"};
    if (before.size() >= 2 && before.back().kind.is_whitespace() &&
        text_equals_one_of(token_chars(before[before.size() - 2], m.source), kAllBoth))
      return std::nullopt;
  }
  // The writer's words are kept as written; copying the case of the whole
  // match letter by letter onto the moved words would garble them ("whIch").
  const Suggestion about_first = case_copied("about", m.text(0));
  const Suggestion about_last = case_copied("about", m.text(10));
  const CharVec first = joined({Chars(about_first.text.data(), about_first.text.size()), m.text_between(1, 8)});
  const CharVec second = joined({m.text_between(2, 9), Chars(about_last.text.data(), about_last.text.size())});
  return lint_of(m.whole_span(), LintKind::Usage, kDefaultLintPriority, std::string(kMessage),
                 {Suggestion::replace_with(first), Suggestion::replace_with(second)});
}

std::shared_ptr<const ExprLinter> passionate_about_new(const RuleInputs&) {
  ExprList short_form;
  short_form.push_back(
      box(SequenceExpr().then_word_expr(WordExpr("passionate")).then_whitespace().then(preposition_step())));
  // The two free steps pass over `passionate` and the space, so that the test falls on the
  // preposition. "passionate about" is turned away; other prepositions go through, not just `of`.
  short_form.push_back(box(SequenceExpr().then_unless_seq(
      SequenceExpr().then_any_token().then_any_token().then_word_expr(WordExpr("about")))));
  ExprList long_form;
  long_form.push_back(box(SequenceExpr()
                              .then(preposition_step())
                              .then_whitespace()
                              .then_word_expr(WordExpr("which"))
                              .then_whitespace()
                              .then(subject_pronoun_step())
                              .then_whitespace()
                              .then_word_set_of({"be", "am", "is", "are", "was", "were", "been", "being"})
                              .then_whitespace()
                              .then_word_expr(WordExpr("passionate"))
                              .then_optional(SequenceExpr().then_whitespace().then(preposition_step()))));
  long_form.push_back(box(SequenceExpr().then_not_word(WordExpr("about"))));
  ExprList alternatives;
  alternatives.push_back(box(AllOfExpr(std::move(short_form))));
  alternatives.push_back(box(AllOfExpr(std::move(long_form))));
  return body_rule(box(LongestOfExpr(std::move(alternatives))), &passionate_about_body, kPassionateAboutDescription);
}

// PayForPrice

constexpr std::string_view kPayForPriceDescription =
    "Corrects extraneous `for` when used of charges, fees, prices, etc.";

// Removes `for` together with the space after it, so that one space remains: "paid for the price"
// becomes "paid the price". An optional determiner comes after these tokens and does not shift
// them.
std::optional<Lint> pay_for_price_body(const Match& m) {
  if (m.size() < 4) return std::nullopt;
  return lint_of(m.span_between(2, 3), LintKind::Usage, kDefaultLintPriority,
                 "You `pay for` things or services, but just `pay prices/fees`, etc with no preposition.",
                 {Suggestion::remove()});
}

std::shared_ptr<const ExprLinter> pay_for_price_new(const RuleInputs&) {
  // These begin with a charge word but name something one can pay for, as in "pay for check-in" or
  // "pay for the price increase".
  std::vector<SequenceExpr> exceptions;
  exceptions.push_back(
      SequenceExpr().then_word_expr(WordExpr("check")).then_whitespace_or_hyphen().then_word_set_of({"in", "out"}));
  exceptions.push_back(SequenceExpr()
                           .then_word_expr(WordExpr("price"))
                           .then_whitespace_or_hyphen()
                           .then_word_expr(WordExpr("increase")));
  // Both parts are tried at the same word: the first wants a charge word there, the second fails
  // if one of the exceptions starts there.
  ExprList charge;
  charge.push_back(box(WordSet{"bill", "bills", "check", "checks", "cheque", "cheques", "charge", "charges", "cost",
                               "costs", "fee", "fees", "price", "prices"}));
  charge.push_back(box(SequenceExpr().then_unless_seq(SequenceExpr().then_first_of_seqs(std::move(exceptions)))));
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"pay", "paid", "pays", "paying"})
                           .then_whitespace()
                           .then_word_expr(WordExpr("for"))
                           .then_whitespace()
                           .then_optional(SequenceExpr().then(determiner_step()).then_whitespace())
                           .then_all_of(std::move(charge))),
                   &pay_for_price_body, kPayForPriceDescription);
}

// RiseTheRanks

constexpr std::string_view kRiseTheRanksDescription =
    "Corrects the nonstandard phrase `rise the ranks` to the standard `rise through the ranks` or `rise from the "
    "ranks`";

// Adds a word after the verb and leaves the verb as written, `rised` included. The inserted texts
// bring their own leading space, because the space already in the text comes after them: "rose", "
// through", " the ranks".
std::optional<Lint> rise_the_ranks_body(const Match& m) {
  return lint_of(m[0].span, LintKind::Usage, kDefaultLintPriority,
                 "Use either the modern standard 'rise through the ranks' or the traditional 'rise from the ranks'. "
                 "'Rise the ranks' is nonstandard.",
                 {Suggestion::insert_after_str(" through"), Suggestion::insert_after_str(" from")});
}

std::shared_ptr<const ExprLinter> rise_the_ranks_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"rise", "risen", "rising", "rose", "rised"})
                           .then_whitespace()
                           .then_word_expr(WordExpr("the"))
                           .then_whitespace()
                           .then_word_expr(WordExpr("ranks"))),
                   &rise_the_ranks_body, kRiseTheRanksDescription);
}

// TryOnesLuck

constexpr std::string_view kTryOnesLuckDescription = "Corrects `try out one\u2019s luck` to `try one\u2019s luck`";

// Removes `out` with the space before it, so "Try out your luck" becomes "Try your luck".
// `pay_for_price_body` drops the space after its word instead; either way one space is left.
std::optional<Lint> try_ones_luck_body(const Match& m) {
  if (m.size() < 3) return std::nullopt;
  return lint_of(m.span_between(1, 2), LintKind::Usage, kDefaultLintPriority,
                 "`Try out` is a different idiom than `try one's luck`", {Suggestion::remove()});
}

// Both the determiner and `luck` are required, so "try out your new bike", where `out` is right,
// does not match.
std::shared_ptr<const ExprLinter> try_ones_luck_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"try", "tried", "tries", "trying"})
                           .then_whitespace()
                           .then_word_expr(WordExpr("out"))
                           .then_whitespace()
                           .then(possessive_determiner_step())
                           .then_whitespace()
                           .then_word_expr(WordExpr("luck"))),
                   &try_ones_luck_body, kTryOnesLuckDescription);
}

// The corrected texts in these examples show the first suggestion of a body, here "on my own" and
// not "by myself". Reordering the suggestions would make an example and its rule disagree.
constexpr RuleExample kByOnesOwnExamples[] = {
    {RuleExample::Corrects, "I did it by my own.", "I did it on my own."},
};
constexpr RuleExample kCallItQuitsExamples[] = {
    {RuleExample::Corrects, "They called it quit.", "They called it quits."},
};
constexpr RuleExample kChickenAndEggExamples[] = {
    {RuleExample::Corrects, "a chicken egg problem", "a chicken & egg problem"},
};
constexpr RuleExample kMeansALotToExamples[] = {
    {RuleExample::Corrects, "This means alot for me", "This means a lot to me"},
};
constexpr RuleExample kPassionateAboutExamples[] = {
    {RuleExample::Corrects, "passionate of", "passionate about"},
};
constexpr RuleExample kPayForPriceExamples[] = {
    {RuleExample::Corrects, "We paid for the price", "We paid the price"},
};
constexpr RuleExample kRiseTheRanksExamples[] = {
    {RuleExample::Corrects, "She rose the ranks", "She rose through the ranks"},
};
constexpr RuleExample kTryOnesLuckExamples[] = {
    {RuleExample::Corrects, "Try out your luck", "Try your luck"},
};

// Rows that end after their examples leave the state and the display name to the defaults of
// `RuleRow`. The name, description and examples of a row should describe the function in that same
// row, as nothing here ties them together otherwise.
constexpr RuleRow kRows[] = {
    {"ByOnesOwn", RuleMap::Chunk, nullptr, &by_ones_own_new, kByOnesOwnDescription, SettingGroup::WordChoice,
     kByOnesOwnExamples, RuleState::On, "By One's Own"},
    {"CallItQuits", RuleMap::Chunk, nullptr, &call_it_quits_new, kCallItQuitsDescription, SettingGroup::WordChoice,
     kCallItQuitsExamples},
    {"ChickenAndEgg", RuleMap::Chunk, nullptr, &chicken_and_egg_new, kChickenAndEggDescription,
     SettingGroup::WordChoice, kChickenAndEggExamples, RuleState::On, "Chicken and Egg"},
    {"MeansALotTo", RuleMap::Chunk, nullptr, &means_a_lot_to_new, kMeansALotToDescription, SettingGroup::WordChoice,
     kMeansALotToExamples},
    {"PassionateAbout", RuleMap::Chunk, nullptr, &passionate_about_new, kPassionateAboutDescription,
     SettingGroup::WordChoice, kPassionateAboutExamples},
    {"PayForPrice", RuleMap::Chunk, nullptr, &pay_for_price_new, kPayForPriceDescription, SettingGroup::WordChoice,
     kPayForPriceExamples},
    {"RiseTheRanks", RuleMap::Chunk, nullptr, &rise_the_ranks_new, kRiseTheRanksDescription, SettingGroup::WordChoice,
     kRiseTheRanksExamples},
    {"TryOnesLuck", RuleMap::Chunk, nullptr, &try_ones_luck_new, kTryOnesLuckDescription, SettingGroup::Grammar,
     kTryOnesLuckExamples},
};

}  // namespace

// The table has static storage, so the span stays valid after the call. No pattern is built here;
// that happens when a row's function is called.
std::span<const RuleRow> idiom_repairs_rows() { return kRows; }

}  // namespace parsel
