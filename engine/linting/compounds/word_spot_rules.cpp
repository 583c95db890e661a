/*
 * Builds grammar checks that each look for one fixed wording and offer a replacement. Each rule is
 * a pair: a factory that assembles the token pattern, and a body that receives a match, picks the
 * span to underline and writes the suggestions. A body may still decline by returning nullopt, so
 * conditions the pattern does not express, such as letter case or neighbouring hyphens, are tested
 * there. The table of rows at the end ties each factory to its name, description, settings group
 * and examples, and the one exported function hands that table out. Bodies index into the match by
 * position, so a change to a pattern's token order has to be carried into its body.
 */
#include "engine/linting/compounds/word_spot_rules.h"

#include <map>
#include <string>

#include "common/case_mapping.h"
#include "engine/document/document.h"
#include "engine/expr/metadata_steps.h"
#include "engine/expr/sequence_expr.h"
#include "engine/lexing/char_class.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/text/number.h"

namespace parsel {

namespace {

// Likewise

constexpr std::string_view kLikewiseDescription = "Looks for incorrect spacing inside the closed compound `likewise`.";

std::optional<Lint> likewise_body(const Match& m) {
  if (m.size() == 0) return std::nullopt;
  return lint_of(m.whole_span(), LintKind::WordChoice, kDefaultLintPriority,
                 "Did you mean the closed compound `likewise`?", {case_copied("likewise", m.whole_text())});
}

// The two members of the all-of must both hold at the same place: the first finds the words, the
// second only vetoes.
std::shared_ptr<const ExprLinter> likewise_new(const RuleInputs&) {
  ExprList members;
  members.push_back(box(SequenceExpr().then_spaced_words({"like", "wise"})));
  // Vetoes the match when a noun follows the two words. In "like wise men" the any-token steps
  // take "like" and "wise" and the noun step takes "men", so "wise" is a real adjective there and
  // nothing is reported.
  members.push_back(box(SequenceExpr().then_unless_seq(
      SequenceExpr().then_any_token().then_whitespace().then_any_token().then_whitespace().then_noun())));
  return body_rule(box(AllOfExpr(std::move(members))), &likewise_body, kLikewiseDescription);
}

// HyphenateNumberDay

constexpr std::string_view kHyphenateNumberDayDescription =
    "Ensures a hyphen is used in `X-day` when it is part of a compound adjective, such as `4-day work week`.";

// Underlines only the whitespace between number and "day" and swaps it for a hyphen: "4 day work
// week" has tokens "4", " ", "day", so replacing token 1 gives "4-day". The words after "day" are
// context for the match and are not touched.
std::optional<Lint> hyphenate_number_day_body(const Match& m) {
  if (m.size() < 2) return std::nullopt;
  // The pointer is null when the first token is not a number, and the message needs its value.
  const Number* n = m[0].kind.number();
  if (!n) return std::nullopt;
  return lint_of(m[1].span, LintKind::Miscellaneous, kFirstLintPriority,
                 "Use a hyphen in `" + number_display(*n) + "-day` when forming an adjectival compound.",
                 {Suggestion::replace_with_str("-")});
}

std::shared_ptr<const ExprLinter> hyphenate_number_day_new(const RuleInputs&) {
  // What may follow "day": either whitespace and a nominal, as in "4 day work week", or a hyphen,
  // an adjective, whitespace and a nominal. Without such a tail, as in a sentence ending in "4
  // day", there is no compound adjective and so no match.
  std::vector<SequenceExpr> tails;
  tails.push_back(SequenceExpr().then_whitespace().then(modified_nominal_step()));
  tails.push_back(SequenceExpr().then_hyphen().then(adjective_step()).then_whitespace().then(modified_nominal_step()));
  return body_rule(box(SequenceExpr()
                           .then(number_step())
                           .then_whitespace()
                           .then_word_expr(WordExpr("day"))
                           .then_longest_of_seqs(std::move(tails))),
                   &hyphenate_number_day_body, kHyphenateNumberDayDescription);
}

// OpenCompounds

constexpr std::string_view kOpenCompoundsDescription = "Corrects compound words that should be written as two words.";

// Maps each closed spelling to its two-word phrase. The keys are derived by dropping the space and
// folding to lower case, so "a lot" is stored under "alot". The map is built on the first call and
// lives until the program ends, which is why callers may keep references into it.
const std::map<std::string, std::string>& compound_to_phrase() {
  static const std::map<std::string, std::string> map = [] {
    std::map<std::string, std::string> out;
    for (std::string_view phrase :
         {"a few", "a lot", "as well", "at all", "at least", "each other", "in case", "in fact", "in front", "up to"}) {
      std::string closed;
      for (char c : phrase)
        if (c != ' ') closed += ascii_lower(c);
      out[closed] = std::string(phrase);
    }
    return out;
  }();
  return map;
}

// The pattern is the compound alone, so that the rule runs only at those
// words; its neighbours in the chunk are read from the context.
std::optional<Lint> open_compounds_body(const Match& m) {
  if (m.size() != 1) return std::nullopt;
  const size_t pick = 0;
  const Tokens before = m.before(), after = m.after();
  // A hyphen directly on either side makes the word part of a longer hyphenated compound, which is
  // left alone. The emptiness tests come first because back() and front() need at least one token.
  if ((!before.empty() && before.back().kind.is_punctuation_kind(PunctuationKind::Hyphen)) ||
      (!after.empty() && after.front().kind.is_punctuation_kind(PunctuationKind::Hyphen)))
    return std::nullopt;
  const Chars word = m.text(pick);
  // The keys are lower case, so the lookup uses a folded copy, while the original text is kept for
  // copying its capitals to the suggestion.
  const std::string lower = to_full_lowercase(chars_to_utf8(word));
  const auto found = compound_to_phrase().find(lower);
  if (found == compound_to_phrase().end()) return std::nullopt;
  const std::string& phrase = found->second;
  // The position of the space in the phrase is also the position in the closed word where the
  // second part begins. For "a lot" that is 1, so "Alot" has a small "l" there and is reported,
  // while "ALot" and "ALOT" have a capital there and are skipped. The bound check keeps the index
  // inside the word.
  const size_t k = phrase.find(' ');
  if (k == std::string::npos || k >= word.size() || is_uppercase(word[k])) return std::nullopt;
  return lint_of(m[pick].span, LintKind::BoundaryError, kFirstLintPriority,
                 "`" + phrase + "` should be written as two words.", {case_copied(phrase, word)});
}

std::shared_ptr<const ExprLinter> open_compounds_new(const RuleInputs&) {
  std::vector<std::string> closed;
  // The pattern's words come from the same map the body searches, so a phrase added to the map
  // reaches both.
  for (const auto& [c, phrase] : compound_to_phrase()) closed.push_back(c);
  return body_rule(box(SequenceExpr().then_word_set(WordSet::from_range(closed))), &open_compounds_body,
                   kOpenCompoundsDescription);
}

// AnalogAcousticBike

constexpr std::string_view kAnalogAcousticBikeDescription =
    "Suggests more standard terms for `analog/analogue bike` and `acoustic bike`.";

// Counts tokens back from the end of the match: adjective, whitespace, noun. The text from the
// whitespace on is kept as one piece, so " bike" can be joined straight onto "pedal" with the
// writer's own spacing.
std::optional<Lint> analog_acoustic_bike_body(const Match& m) {
  if (m.size() < 3) return std::nullopt;
  const size_t adjective = m.size() - 3, noun = m.size() - 1;
  const Chars n = m.text(noun);
  const Chars w = m.text_between(adjective + 1, noun);
  const Chars under = m.text_between(adjective, noun);
  std::vector<Suggestion> suggestions;
  // The "push" wording is offered for British and Australian dialects only, and stands before the
  // "pedal" wording, which is offered in all dialects.
  const bool push_dialect =
      intersects(m.state.dialect, DialectFlags::BRITISH) || intersects(m.state.dialect, DialectFlags::AUSTRALIAN);
  if (push_dialect) {
    // The letter k tells "bike" from "bicycle". With it the noun is joined directly, giving
    // "pushbike"; without it the whitespace is kept, giving "push bicycle".
    bool has_k = false;
    for (char32_t c : n) has_k = has_k || c == U'k';
    const CharVec push = joined({Chars(U"push", 4), has_k ? n : w});
    suggestions.push_back(case_copied(Chars(push.data(), push.size()), under));
  }
  const CharVec pedal = joined({Chars(U"pedal", 5), w});
  suggestions.push_back(case_copied(Chars(pedal.data(), pedal.size()), under));
  return lint_of(m.span_between(adjective, noun), LintKind::WordChoice, kDefaultLintPriority,
                 "Consider a more standard term.", std::move(suggestions));
}

std::shared_ptr<const ExprLinter> analog_acoustic_bike_new(const RuleInputs& inputs) {
  // The body is a plain function that sees only the match, so the dialect travels to it in the
  // rule's state.
  BodyRuleState state;
  state.dialect = inputs.dialect;
  // An article before the adjective is never part of the lint, so the
  // pattern starts at the adjective and runs only at those words.
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"acoustic", "analog", "analogue"})
                           .then_whitespace()
                           .then_word_set_of({"bike", "bikes", "bicycle", "bicycles"})),
                   &analog_acoustic_bike_body, kAnalogAcousticBikeDescription, std::move(state));
}

// LookingForwardTo

constexpr std::string_view kLookingForwardToDescription =
    "This rule identifies instances where the phrase `looking forward to` is followed by a base form verb instead "
    "of the required gerund (verb + `-ing` form).";

// Compared exactly, in lower case. The entries ending in "ee" would get the same result from the
// double-e test in gerund_of; the others depend on this list, as "singe" would otherwise become
// "singing" instead of "singeing".
constexpr std::string_view kGerundKeepEWords[] = {"see", "flee", "agree", "knee",  "guarantee", "hoe",
                                                  "toe", "dye",  "eye",   "singe", "tinge"};

// The -ing form: one final "e" goes ("make", "making"), none after "ee"
// ("free", "freeing"), and the listed verbs keep theirs ("dye", "dyeing").
std::string gerund_of(const std::string& verb) {
  // back() is undefined on an empty string, so emptiness is tested first.
  const bool ends_e = !verb.empty() && (verb.back() == 'e' || verb.back() == 'E');
  if (!ends_e) return verb + "ing";
  for (std::string_view keep : kGerundKeepEWords)
    if (verb == keep) return verb + "ing";
  if (verb.size() >= 2 && (verb[verb.size() - 2] == 'e' || verb[verb.size() - 2] == 'E')) return verb + "ing";
  return verb.substr(0, verb.size() - 1) + "ing";
}

std::optional<Lint> looking_forward_to_body(const Match& m) {
  if (m.size() == 0) return std::nullopt;
  const size_t last = m.size() - 1;
  const std::string v = chars_to_utf8(m.text(last));
  // The pattern accepts a verb in whatever form, so a verb already ending in "ing" is turned away
  // here. The length test must come first, since subtracting 3 from a shorter size would wrap
  // around.
  if (v.size() >= 3 && v.compare(v.size() - 3, 3, "ing") == 0) return std::nullopt;
  // Only the verb is underlined and replaced, so "looking forward to" stays as typed: "meet"
  // becomes "meeting".
  return lint_of(m[last].span, LintKind::WordChoice, kDefaultLintPriority,
                 "The verb `" + v + "` must be in the gerund form (verb + -ing) after 'looking forward to'.",
                 {case_copied(gerund_of(v), m.text(last))});
}

std::shared_ptr<const ExprLinter> looking_forward_to_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr().then_fixed_phrase("looking forward to").then_whitespace().then(verb_step())),
                   &looking_forward_to_body, kLookingForwardToDescription);
}

// RedundantAcronyms

constexpr std::string_view kRedundantAcronymsDescription =
    "Identifies redundant acronyms where the last word repeats the last letter's meaning (e.g., `ATM machine` → "
    "`ATM` or `automated teller machine`).";

// How a row departs from the usual handling. CapitalsOnly requires the acronym itself in capitals,
// so "pin number" is left alone while "PIN number" is reported. NoPlural stops a final "s" from
// being carried to the suggestions.
enum class AcronymForm : uint8_t { CapitalsOnly, NoPlural, Normal };

// One acronym with the word people repeat after it. Each expansion leaves out that last word,
// which the body adds back: "automated teller" plus "machine". The acronym must be stored in
// capitals, since the body compares it with an uppercased copy of the text.
struct Acronym {
  std::string_view acronym;
  std::vector<std::string_view> expansions;
  std::string_view last_word;
  AcronymForm form;
};

const std::vector<Acronym>& acronym_table() {
  static const std::vector<Acronym> table = {
      {"ATM", {"automated teller", "automatic teller"}, "machine", AcronymForm::Normal},
      {"BWT", {"Burrows-Wheeler"}, "transform", AcronymForm::Normal},
      {"FFT", {"Fast Fourier"}, "transform", AcronymForm::Normal},
      {"GOP", {"Grand Old"}, "Party", AcronymForm::Normal},
      {"GUI", {"graphical user"}, "interface", AcronymForm::Normal},
      {"LCD", {"liquid crystal"}, "display", AcronymForm::Normal},
      {"LLM", {"large language"}, "model", AcronymForm::Normal},
      {"PCB", {"printed circuit"}, "board", AcronymForm::Normal},
      {"PIN", {"personal identification"}, "number", AcronymForm::CapitalsOnly},
      {"TUI", {"text-based user", "terminal user"}, "interface", AcronymForm::Normal},
      {"UI", {"user"}, "interface", AcronymForm::Normal},
      {"USD", {"US"}, "dollars", AcronymForm::NoPlural},
      {"VIN", {"vehicle identification"}, "number", AcronymForm::Normal},
  };
  return table;
}

// Folds a-z only; other bytes, including those of multi-byte UTF-8 characters, pass through
// unchanged.
std::string ascii_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return out;
}

std::optional<Lint> redundant_acronyms_body(const Match& m) {
  if (m.size() == 0) return std::nullopt;
  const std::string a = chars_to_utf8(m.text(0));
  const std::string z = chars_to_utf8(m.text(m.size() - 1));
  // The longest acronym in the table has three letters, so a longer first token than this cannot
  // match a row.
  if (a.size() > 15) return std::nullopt;
  const Acronym* entry = nullptr;
  // Finds the row again from the first token's text. The loop does not stop at a hit, so if two
  // rows shared an acronym the later one would win.
  for (const Acronym& row : acronym_table())
    if (ascii_upper(a) == row.acronym) entry = &row;
  if (!entry) return std::nullopt;
  if (entry->form == AcronymForm::CapitalsOnly)
    for (char c : a)
      if (c < 'A' || c > 'Z') return std::nullopt;
  // True when the last word is written wholly in capitals; the expansions are then uppercased as
  // well, so "ATM MACHINE" offers "AUTOMATED TELLER MACHINE".
  bool caps = !z.empty();
  for (char c : z) caps = caps && c >= 'A' && c <= 'Z';
  // Carries the plural ending over in its own case: "ATM machines" gives "ATMs" and "automated
  // teller machines". "dollars" ends in "s" already, so without NoPlural its row would yield
  // "USDs" and "US dollarss". A new row whose last word ends in "s" needs that form too.
  const std::string s = entry->form != AcronymForm::NoPlural && !z.empty() && (z.back() == 's' || z.back() == 'S')
                            ? z.substr(z.size() - 1)
                            : "";
  // The bare acronym goes first, in the case the writer used; the full phrases follow in table
  // order.
  std::vector<Suggestion> suggestions{Suggestion::replace_with_str(a + s)};
  for (std::string_view expansion : entry->expansions) {
    std::string phrase = std::string(expansion) + " " + std::string(entry->last_word);
    if (caps) phrase = ascii_upper(phrase);
    suggestions.push_back(Suggestion::replace_with_str(phrase + s));
  }
  return lint_of(m.whole_span(), LintKind::Redundancy, kDefaultLintPriority,
                 "The acronym's last letter already stands for the last word. Use just the acronym or the full phrase.",
                 std::move(suggestions));
}

// One token reading `word` + "s" with A-Z folded; `word` is compared as
// written, so a capitalised last word ("Party") never matches this way.
ExprBox plural_of_word_step(std::string_view word) {
  std::string plural = std::string(word) + "s";
  // The string is captured by value because the predicate is kept in the pattern and runs after
  // this function has returned.
  return predicate_step([plural](const Token& t, Chars source) {
    const Chars text = token_chars(t, source);
    // Equal lengths are what make the shared index below valid for both strings.
    if (text.size() != plural.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
      if (ascii_lower(text[i]) != char32_t(static_cast<unsigned char>(plural[i]))) return false;
    return true;
  });
}

std::shared_ptr<const ExprLinter> redundant_acronyms_new(const RuleInputs&) {
  ExprList alternatives;
  // One alternative for each table row: the acronym, whitespace, then the last word or its plural.
  // The plural needs its own step because the word step is built from the singular alone.
  for (const Acronym& row : acronym_table()) {
    ExprList last;
    last.push_back(box(WordExpr(row.last_word)));
    last.push_back(plural_of_word_step(row.last_word));
    alternatives.push_back(
        box(SequenceExpr().then_word_expr(WordExpr(row.acronym)).then_whitespace().then_first_of(std::move(last))));
  }
  return body_rule(box(FirstOfExpr(std::move(alternatives))), &redundant_acronyms_body, kRedundantAcronymsDescription);
}

// "an" survives in the corrected sentence because the lint starts at the adjective and leaves the
// article alone.
constexpr RuleExample kAnalogAcousticBikeExamples[] = {
    {RuleExample::Corrects, "I ride an acoustic bike.", "I ride an pedal bike."},
};
constexpr RuleExample kHyphenateNumberDayExamples[] = {
    {RuleExample::Corrects, "We want a 4 day work week.", "We want a 4-day work week."},
};
constexpr RuleExample kLikewiseExamples[] = {
    {RuleExample::Corrects, "I will do like wise.", "I will do likewise."},
};
constexpr RuleExample kLookingForwardToExamples[] = {
    {RuleExample::Corrects, "I am looking forward to meet you.", "I am looking forward to meeting you."},
};
constexpr RuleExample kOpenCompoundsExamples[] = {
    {RuleExample::Corrects, "I like it alot.", "I like it a lot."},
};
constexpr RuleExample kRedundantAcronymsExamples[] = {
    {RuleExample::Corrects, "The ATM machines were empty.", "The ATMs were empty."},
};

// These rows all run over chunks and fill the fourth field with their factory, leaving the third
// null. AnalogAcousticBike is the only one set to Off here.
constexpr RuleRow kRows[] = {
    {"AnalogAcousticBike", RuleMap::Chunk, nullptr, &analog_acoustic_bike_new, kAnalogAcousticBikeDescription,
     SettingGroup::WordChoice, kAnalogAcousticBikeExamples, RuleState::Off, "Analog/Acoustic Bike"},
    {"HyphenateNumberDay", RuleMap::Chunk, nullptr, &hyphenate_number_day_new, kHyphenateNumberDayDescription,
     SettingGroup::Numbers, kHyphenateNumberDayExamples},
    {"Likewise", RuleMap::Chunk, nullptr, &likewise_new, kLikewiseDescription, SettingGroup::WordChoice,
     kLikewiseExamples},
    {"LookingForwardTo", RuleMap::Chunk, nullptr, &looking_forward_to_new, kLookingForwardToDescription,
     SettingGroup::WordChoice, kLookingForwardToExamples},
    {"OpenCompounds", RuleMap::Chunk, nullptr, &open_compounds_new, kOpenCompoundsDescription, SettingGroup::Compounds,
     kOpenCompoundsExamples},
    {"RedundantAcronyms", RuleMap::Chunk, nullptr, &redundant_acronyms_new, kRedundantAcronymsDescription,
     SettingGroup::Style, kRedundantAcronymsExamples},
};

}  // namespace

// The span views an array with static storage, so it stays valid for the whole run.
std::span<const RuleRow> word_spot_rules_rows() { return kRows; }

}  // namespace parsel
