/*
 * Holds rules for word choices that hang on dialect, preference or a nearby word, from "on the
 * cards" to "very less". Each rule pairs a constructor, which builds the token pattern, with a
 * body that receives the match and either returns a finding or declines it. The patterns are loose
 * on purpose where a body can look closer, as the time shorthands do by reading the text around
 * the match. Bodies index tokens by position, so a change to a pattern's shape must be carried
 * into its body. The table at the end ties constructors, descriptions, setting groups and examples
 * together.
 */
#include "engine/linting/style/preferences_and_shorthands.h"

#include "engine/expr/fixed_phrase.h"
#include "engine/expr/metadata_steps.h"
#include "engine/expr/sequence_expr.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/linting/kit/quantity_patterns.h"
#include "engine/linting/kit/token_searches.h"

namespace parsel {

namespace {

// InOnTheCards

constexpr std::string_view kInOnTheCardsDescription =
    "Corrects either `in the cards` or `on the cards` to the other, depending on the dialect.";

// Token 0 is the form of be, token 1 the space and token 2 the preposition, which alone is
// replaced. The body simply swaps "in" and "on"; which of them is wrong for the dialect was
// settled when the pattern was built.
std::optional<Lint> in_on_the_cards_body(const Match& m) {
  if (m.size() < 3) return std::nullopt;
  const Chars word = m.text(2);
  if (word.size() < 2) return std::nullopt;
  char32_t first;
  switch (word[0]) {
    case U'i': first = U'o'; break;
    case U'o': first = U'i'; break;
    case U'I': first = U'O'; break;
    case U'O': first = U'I'; break;
    default: return std::nullopt;
  }
  // Only the first letter changes and the second is kept as written, so "On" gives "In" and "ON"
  // gives "IN". The size check above makes word[1] valid.
  const CharVec replacement{first, word[1]};
  return lint_of(m[2].span, LintKind::Regionalism, kSecondLintPriority,
                 "Use `" + chars_to_utf8(replacement) + " the cards` instead of `" + chars_to_utf8(word) +
                     " the cards` in " + std::string(dialect_display_name(m.state.dialect)) + " English.",
                 {Suggestion::replace_with(replacement)});
}

std::unique_ptr<Linter> in_on_the_cards_new(const RuleInputs& inputs) {
  ExprList be_forms;
  be_forms.push_back(box(WordSet{"be", "am", "is", "are", "was", "were", "been", "being"}));
  be_forms.push_back(box(WordSet{"isn't", "it's", "wasn't", "weren't", "not", "isnt", "its", "wasnt", "werent"}));
  // The pattern looks for the form the dialect does not want: "in" for British, "on" for every
  // other value. The dialect also goes into the state, since the body names it in the message.
  const bool british = inputs.dialect == DialectFlags::BRITISH;
  BodyRuleState state;
  state.dialect = inputs.dialect;
  return body_unit_rule(box(SequenceExpr()
                                .then_first_of(std::move(be_forms))
                                .then_whitespace()
                                .then_word_expr(WordExpr(british ? "in" : "on"))
                                .then_fixed_phrase(" the cards")),
                        &in_on_the_cards_body, kInOnTheCardsDescription, RuleUnit::Chunk, std::move(state));
}

// PreferPleaded and PreferPled: one choice of the past tense of "plead".

constexpr std::string_view kPreferPleadedDescription = "Prefer `pleaded` over `pled`.";
constexpr std::string_view kPreferPledDescription = "Prefer `pled` over `pleaded`.";

// The flag set: "pled" is flagged and "pleaded" wanted.
std::optional<Lint> prefer_one_form_body(const Match& m) {
  // The flag has to agree with the word the constructor's pattern matches. If they disagree, the
  // text check below fails and the rule reports nothing.
  const bool want_long = m.state.flag;
  const std::string_view flagged = want_long ? "pled" : "pleaded";
  const std::string_view wanted = want_long ? "pleaded" : "pled";
  if (!text_equals_word(m.text(0), flagged)) return std::nullopt;
  return lint_of(m[0].span, LintKind::Usage, kDefaultLintPriority,
                 "Use `" + std::string(wanted) + "` instead of `" + std::string(flagged) + "`.",
                 {case_copied(wanted, m.text(0))});
}

std::unique_ptr<Linter> prefer_pleaded_new(const RuleInputs&) {
  BodyRuleState state;
  state.flag = true;
  return body_unit_rule(box(WordExpr("pled")), &prefer_one_form_body, kPreferPleadedDescription, RuleUnit::Chunk,
                        std::move(state));
}

// Passes no state and so relies on the flag being unset by default, which makes "pleaded" the
// flagged word in the shared body.
std::unique_ptr<Linter> prefer_pled_new(const RuleInputs&) {
  return body_unit_rule(box(WordExpr("pleaded")), &prefer_one_form_body, kPreferPledDescription, RuleUnit::Chunk);
}

// ExpandTimeShorthands

constexpr std::string_view kTimeShorthandsDescription =
    "Expands time-related abbreviations (`hr`, `hrs`, `min`, `mins`, `sec`, `secs`, `ms`, `msec`, `msecs`) to their "
    "full forms (`hour`, `hours`, `minute`, `minutes`, `second`, `seconds`, `millisecond`, `milliseconds`).";

// The full forms by quantity: `one` for exactly one, `more` for a larger number, and `unknown`
// when the quantity gives no number. The last follows the abbreviation's own form, so "hr" falls
// back to "hour" and "hrs" to "hours".
struct TimeShorthand {
  std::u32string_view abbreviation;
  std::string_view one;
  std::string_view more;
  std::string_view unknown;
};
// Keep these in step with the word set in the constructor: a unit matched there but absent here
// yields no finding. The body compares the text exactly, so a spelling in capitals finds no row
// either.
constexpr TimeShorthand kTimeShorthands[] = {
    {U"hr", "hour", "hours", "hour"},
    {U"hrs", "hour", "hours", "hours"},
    {U"min", "minute", "minutes", "minute"},
    {U"mins", "minute", "minutes", "minutes"},
    {U"sec", "second", "seconds", "second"},
    {U"secs", "second", "seconds", "seconds"},
    {U"ms", "millisecond", "milliseconds", "millisecond"},
    {U"msec", "millisecond", "milliseconds", "millisecond"},
    {U"msecs", "millisecond", "milliseconds", "milliseconds"},
};

// "the min option", "at least min points", "least min - 1 neighbors":
// after a determiner that counts nothing, a shorthand before a noun or a
// sum's sign is a minimum's or a variable's name, not a span of time.
bool names_a_value(const Match& m) {
  const Chars first = m.text(0);
  // A numeral, "a" or "an" does count, so the shorthand after it is a span of time whatever
  // follows.
  if (m[0].kind.is_number() || chars_eq_ignore_ascii_case(first, "a") || chars_eq_ignore_ascii_case(first, "an"))
    return false;
  // The sign, spaced, may end the chunk as a dash would: read the text.
  size_t at = m[m.size() - 1].span.end;
  // Emphasis marks about the name ("*min* - 1") are no words.
  const auto skip_spaces = [&] {
    while (at < m.source.size() && (m.source[at] == U' ' || m.source[at] == U'*' || m.source[at] == U'_')) ++at;
  };
  skip_spaces();
  // A sign decides the answer by itself, and the noun test below is not reached. It must be
  // followed by at least one space or emphasis mark and then a digit. In "min - 1" the skip moves
  // `at` two past the sign's start, onto the 1, so this is a value; "min-1" leaves `at` just one
  // past it and is not.
  if (at < m.source.size() && (m.source[at] == U'-' || m.source[at] == U'+')) {
    const size_t sign = at++;
    skip_spaces();
    return at > sign + 1 && at < m.source.size() && m.source[at] >= U'0' && m.source[at] <= U'9';
  }
  const Tokens after = m.after();
  size_t i = 0;
  if (i < after.size() && after[i].kind.is_space()) ++i;
  if (i >= after.size()) return false;
  // In "the min option" the next word is a noun, so "min" is taken as a name and left alone. A
  // word that may also be a verb counts only when tagged as a noun here, and one that may be a
  // preposition does not count.
  const DictWordMetadata* next = meta(after[i]);
  // The tagger's reading, as "points" is a verb too.
  return next && next->noun && !next->preposition && (!next->verb || next->pos_tag == UPOS::NOUN);
}

// "30 min" alone on its line after a line that is no sentence (".BA"): a
// table's cell, where the shorthand is the unit's label as tables set it.
bool value_in_table_cell(const Match& m) {
  // Works on the raw text, as the lines around the match lie outside its tokens. For ".BA", a
  // newline and "30 min", `b` stops just after the newline, `p` steps back to the A, and since
  // that is no closing mark the value is taken as a cell.
  const Chars source = m.source;
  size_t b = m[0].span.start;
  while (b > 0 && source[b - 1] == U' ') --b;
  // Something other than spaces stands before the quantity on its line, or the text starts here
  // and there is no line above to judge by.
  if (b == 0 || source[b - 1] != U'\n') return false;
  size_t e = m[m.size() - 1].span.end;
  while (e < source.size() && source[e] == U' ') ++e;
  // The end of the text serves as a line end too, so a cell on the last line still counts.
  if (e < source.size() && source[e] != U'\n') return false;
  // The line before, past blank ones, ends in no sentence's mark.
  size_t p = b - 1;
  while (p > 0 && (source[p - 1] == U'\n' || source[p - 1] == U' ')) --p;
  // Only blank lines stand above, so nothing suggests a table.
  if (p == 0) return false;
  const char32_t last = source[p - 1];
  return last != U'.' && last != U'!' && last != U'?' && last != U':' && last != U';' && last != U',';
}

std::optional<Lint> expand_time_shorthands_body(const Match& m) {
  // The shorthand is the last token in either form of the pattern: index 1 in "5hrs", index 2 in
  // "5 hrs". The quantity is at index 0.
  const size_t last = m.size() - 1;
  if (names_a_value(m) || value_in_table_cell(m)) return std::nullopt;
  const Chars abbreviation = m.text(last);
  const std::u32string_view text(abbreviation.data(), abbreviation.size());
  // "100ms", "a 250 ms delay": after a numeral "ms" is the unit's standard
  // symbol, as technical prose writes it; only the informal shorthands
  // ("5 hrs", "many msecs") are expanded there.
  if (m[0].kind.is_number() && text == U"ms") return std::nullopt;
  for (const TimeShorthand& s : kTimeShorthands) {
    if (text != s.abbreviation) continue;
    std::string_view full = s.unknown;
    // The quantity overrules the ending the writer chose: "1 hrs" becomes "1 hour" and "5 hr"
    // becomes "5 hours". Only when the number is unknown does the row's fallback stand.
    switch (token_number_is_one(m[0], m.source)) {
      case QuantityNumber::One: full = s.one; break;
      case QuantityNumber::MoreThanOne: full = s.more; break;
      case QuantityNumber::Unknown: break;
    }
    // Two tokens mean that nothing separates the quantity from the shorthand. Only the shorthand
    // is replaced, so the space has to come with the new word: "5hrs" becomes "5 hours", while "5
    // hrs" keeps the space it has.
    const std::string replacement = (m.size() == 2 ? " " : "") + std::string(full);
    return lint_of(m[last].span, LintKind::WordChoice, kFirstLintPriority, "Did you mean `" + std::string(full) + "`?",
                   {Suggestion::replace_with_str(replacement)});
  }
  return std::nullopt;
}

std::shared_ptr<const ExprLinter> expand_time_shorthands_new(const RuleInputs&) {
  // One word set is shared by both forms below, the shorthand straight after the quantity and the
  // one set off by a space or hyphen, so the two cannot drift apart.
  const SharedExpr<WordSet> units(WordSet{"hr", "hrs", "min", "mins", "sec", "secs", "ms", "msec", "msecs"});
  std::vector<SequenceExpr> forms;
  forms.push_back(SequenceExpr().then_shared(units.clone()));
  forms.push_back(SequenceExpr().then_whitespace_or_hyphen().then_shared(units.clone()));
  return body_rule(box(SequenceExpr().then(quantity_step()).then_longest_of_seqs(std::move(forms))),
                   &expand_time_shorthands_body, kTimeShorthandsDescription);
}

// ThenThan

constexpr std::string_view kThenThanDescription = "Corrects mixing up `then` and `than`.";

// The patterns put the confused word at different positions, so it is searched for rather than
// indexed. The fix is a plain swap, which serves both directions: "rather then" gets "than" and
// "now and than" gets "then".
std::optional<Lint> then_than_body(const Match& m) {
  static constexpr std::string_view kWords[] = {"then", "than"};
  const std::optional<size_t> at =
      find_only_token_index_matching(m.tokens, m.source, [](Chars text) { return text_equals_one_of(text, kWords); });
  if (!at) return std::nullopt;
  const Chars word = m.text(*at);
  const std::string_view replacement = text_equals_word(word, "then") ? "than" : "then";
  return lint_of(m[*at].span, LintKind::Miscellaneous, kFirstLintPriority,
                 "Did you mean `" + std::string(replacement) + "`?", {case_copied(replacement, word)});
}

std::shared_ptr<const ExprLinter> then_than_new(const RuleInputs&) {
  std::vector<SequenceExpr> comparisons;
  // Covers comparatives of one word, as in "bigger then me". The word after "then" is part of the
  // pattern, and "that" in its place blocks the match.
  comparisons.push_back(
      SequenceExpr().then_comparative().then_whitespace().then_word("then").then_whitespace().then_not_word(
          WordExpr("that")));
  // Covers comparatives made with a separate word, as in "more expensive then gold", under the
  // same bar on "that".
  comparisons.push_back(SequenceExpr()
                            .then_word_set_of({"more", "less"})
                            .then_whitespace()
                            .then(adjective_or_adverb_step())
                            .then_whitespace()
                            .then_word("then")
                            .then_whitespace()
                            .then_not_word(WordExpr("that")));
  ExprList compared;
  compared.push_back(box(SequenceExpr().then_first_of_seqs(std::move(comparisons))));
  // Both parts of the AllOfExpr must match from the same start, so this one tests the word the
  // comparison opens with and drops those beginning with "back", "this", "so" or "but".
  compared.push_back(box(SequenceExpr().then_not_word_in_set(WordSet{"back", "this", "so", "but"})));
  ExprList alternatives;
  alternatives.push_back(box(AllOfExpr(std::move(compared))));
  // Set phrases sit beside the comparison and skip its limits on the first and following words.
  // Each holds exactly one "then" or "than", and it is the wrong one, so the body's swap mends it;
  // a new phrase must keep to that.
  for (std::string_view phrase :
       {"easier said then done", "now and than", "other then", "rather then", "than again", "until than"})
    alternatives.push_back(box(fixed_phrase_from_str(phrase)));
  return body_rule(box(FirstOfExpr(std::move(alternatives))), &then_than_body, kThenThanDescription);
}

// VeryLess

constexpr std::string_view kVeryLessDescription =
    "Corrects adverbs of degree (`too`, `very`, etc.) used with `less` mostly in the writing of native German "
    "speakers.";

// Expects exactly adverb, space and "less". Depending on the adverb, either it or "less" is
// replaced, and the writer's own spacing between the words is kept.
std::optional<Lint> very_less_body(const Match& m) {
  if (m.size() != 3) return std::nullopt;
  const Chars adverb = m.text(0);
  const Chars whole = m.whole_text();
  std::vector<Suggestion> suggestions;
  // Replaces the adverb and keeps the rest: "very less" gives "a lot less", "far less" and "much
  // less".
  const auto before_less = [&](std::string_view words) {
    const CharVec w = chars_of(words);
    const CharVec text = joined({Chars(w.data(), w.size()), m.text_between(1, 2)});
    suggestions.push_back(case_copied(Chars(text.data(), text.size()), whole));
  };
  // Replaces "less" and keeps the adverb: "too less" gives "too few" and "too little". The choice
  // between them depends on the noun, which the match does not include, so both are offered.
  const auto after_adverb = [&](std::string_view word) {
    const CharVec w = chars_of(word);
    const CharVec text = joined({m.text_between(0, 1), Chars(w.data(), w.size())});
    suggestions.push_back(case_copied(Chars(text.data(), text.size()), whole));
  };
  if (text_equals_word(adverb, "very")) {
    for (std::string_view w : {"a lot", "far", "much"}) before_less(w);
  } else if (text_equals_word(adverb, "quite")) {
    for (std::string_view w : {"quite a bit", "quite a lot"}) before_less(w);
  } else {
    for (std::string_view w : {"few", "little"}) after_adverb(w);
  }
  return lint_of(m.whole_span(), LintKind::Usage, kDefaultLintPriority,
                 "English does not use words like \u2018too\u2019 or \u2018very\u2019 to modify \u2018less\u2019. "
                 "\u2022 For comparisons, use \u2018far less\u2019 or \u2018much less\u2019, etc. \u2022 If describing "
                 "a small amount or quantity, use \u2018very little\u2019 (furniture, information, traffic, etc.) or "
                 "\u2018very few\u2019 (items, people, things, etc.).",
                 std::move(suggestions));
}

std::shared_ptr<const ExprLinter> very_less_new(const RuleInputs&) {
  ExprList parts;
  parts.push_back(box(SequenceExpr().then(degree_adverb_step()).then_whitespace().then_word("less")));
  // Tested against the same first word as the part above, this keeps adverbs that can properly
  // stand before "less", such as "notably", from being flagged.
  parts.push_back(box(SequenceExpr().then_not_word_in_set(WordSet{"comparably", "indeed", "notably", "really", "so"})));
  return body_rule(box(AllOfExpr(std::move(parts))), &very_less_body, kVeryLessDescription);
}

constexpr RuleExample kExpandTimeShorthandsExamples[] = {
    {RuleExample::Corrects, "It took many hrs.", "It took many hours."},
};
// Holds for a dialect other than British, where "on" is the flagged form.
constexpr RuleExample kInOnTheCardsExamples[] = {
    {RuleExample::Corrects, "That is not on the cards.", "That is not in the cards."},
};
constexpr RuleExample kPreferPleadedExamples[] = {
    {RuleExample::Corrects, "He pled guilty.", "He pleaded guilty."},
};
// The capital shows that the replacement takes its letter case from the flagged word.
constexpr RuleExample kPreferPledExamples[] = {
    {RuleExample::Corrects, "She Pleaded.", "She Pled."},
};
constexpr RuleExample kThenThanExamples[] = {
    {RuleExample::Corrects, "It is bigger then me.", "It is bigger than me."},
};
// The expected text is the first of the three suggestions made for "very", so their order in the
// body matters here.
constexpr RuleExample kVeryLessExamples[] = {
    {RuleExample::Corrects, "very less", "a lot less"},
};

// A Plain row fills the first constructor slot and a Chunk row the second, with nullptr in the
// other. The PreferPleaded row carries the labels and rule names of both plead rules, joined by
// "|" in matching order, while PreferPled has no setting group of its own. Renaming either rule
// means changing that list as well.
constexpr RuleRow kRows[] = {
    {"ExpandTimeShorthands", RuleMap::Chunk, nullptr, &expand_time_shorthands_new, kTimeShorthandsDescription,
     SettingGroup::Numbers, kExpandTimeShorthandsExamples},
    {"InOnTheCards", RuleMap::Plain, &in_on_the_cards_new, nullptr, kInOnTheCardsDescription, SettingGroup::Misc,
     kInOnTheCardsExamples},
    {"PreferPleaded", RuleMap::Plain, &prefer_pleaded_new, nullptr, kPreferPleadedDescription, SettingGroup::WordChoice,
     kPreferPleadedExamples, RuleState::On, "Prefer ‘Pleaded’|Prefer ‘Pled’", "PreferPleaded|PreferPled"},
    {"PreferPled", RuleMap::Plain, &prefer_pled_new, nullptr, kPreferPledDescription, SettingGroup::None,
     kPreferPledExamples},
    {"ThenThan", RuleMap::Chunk, nullptr, &then_than_new, kThenThanDescription, SettingGroup::Grammar,
     kThenThanExamples},
    {"VeryLess", RuleMap::Chunk, nullptr, &very_less_new, kVeryLessDescription, SettingGroup::Phrases,
     kVeryLessExamples},
};

}  // namespace

std::span<const RuleRow> preferences_and_shorthands_rows() { return kRows; }

}  // namespace parsel
