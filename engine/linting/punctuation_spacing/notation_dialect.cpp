#include "engine/linting/punctuation_spacing/notation_dialect.h"

#include <string>

#include "engine/expr/fixed_phrase.h"
#include "engine/expr/sequence_expr.h"
#include "engine/expr/steps.h"
#include "common/case_mapping.h"
#include "engine/lexing/char_class.h"
#include "engine/linting/kit/composite_rules.h"
#include "engine/linting/kit/rule_pieces.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/linting/kit/token_searches.h"
#include "common/utf8.h"
#include "engine/text/word_id.h"

namespace parsel {

namespace {

constexpr std::string_view kAmInTheMorning =
    "Finds redundant am/pm indicators used together with time periods such as 'in the morning' or 'at night'.";
constexpr std::string_view kDashes =
    "Writers often type `--` or `---` expecting their editor to convert them into proper dashes. Replace these "
    "sequences with the correct characters: use an en dash (\u2013) for ranges or connections and an em dash "
    "(\u2014) for a break in thought.";
constexpr std::string_view kFootInch =
    "Corrects the use of typewriter-style apostrophes and quotes for measurements to Unicode prime and double prime "
    "symbols.";
constexpr std::string_view kOutOfTheWindow = "A linter for the idiom `out (of) the window`.";
constexpr std::string_view kHaveTakeALook =
    "Corrects either `have a look` or `take a look` to the other, depending on the dialect.";

std::optional<Lint> am_in_the_morning_body(const Match& m) {
  if (m.size() < 2) return std::nullopt;
  const size_t indicator = m[0].kind.is_whitespace() ? 1 : 0;
  if (indicator + 1 >= m.size()) return std::nullopt;
  return lint_of(m.whole_span(), LintKind::Redundancy, 50,
                 "The time period is redundant because it repeats what's already specified by the AM/PM indicator.",
                 {Suggestion::replace_with(chars_of(m.text_between(0, indicator))),
                  Suggestion::replace_with(chars_of(m.text_between(indicator + 1, m.size() - 1)))});
}

ExprBox indicator_group(std::initializer_list<std::string_view> forms) {
  ExprList alternatives;
  alternatives.push_back(box(WordSet(forms)));
  alternatives.push_back(box(SequenceExpr().then_whitespace().then_word_set(WordSet(forms))));
  return box(LongestOfExpr(std::move(alternatives)));
}

std::shared_ptr<const ExprLinter> am_in_the_morning_new(const RuleInputs&) {
  ExprList indicators;
  indicators.push_back(indicator_group({"am", "a.m."}));
  indicators.push_back(indicator_group({"pm", "p.m."}));
  std::vector<SequenceExpr> periods;
  periods.push_back(
      SequenceExpr().then_fixed_phrase(" in the ").then_word_set_of({"morning", "afternoon", "evening", "night"}));
  periods.push_back(SequenceExpr().then_fixed_phrase(" at night"));
  return body_rule(box(SequenceExpr().then_first_of(std::move(indicators)).then_first_of_seqs(std::move(periods))),
                   &am_in_the_morning_body, kAmInTheMorning);
}

// "new--created", "well--known": two hyphens between an adjective and a
// participle, against both, may be a slip for the one hyphen of a compound
// modifier as well as a typed em dash ("Yojo--the name").
bool joins_modifier_to_participle(const Match& m) {
  const Tokens before = m.before(), after = m.after();
  if (before.empty() || after.empty() || !before.back().kind.is_word() || !after[0].kind.is_word()) return false;
  const auto small = [&](const Token& t) { return m.source[t.span.start] >= U'a' && m.source[t.span.start] <= U'z'; };
  if (!small(before.back()) || !small(after[0])) return false;
  const DictWordMetadata* left = meta(before.back());
  const DictWordMetadata* right = meta(after[0]);
  // The tagger's reading, as "new" is a noun's plural and an adverb too.
  if (!left || !right || !left->adjective || left->pos_tag != UPOS::ADJ) return false;
  using F = VerbFormFlags;
  return right->verb && right->verb->verb_form &&
         (flag_bits(*right->verb->verb_form) & flag_bits(F::PAST | F::PAST_PARTICIPLE)) != 0;
}

constexpr size_t kNoFrame = static_cast<size_t>(-1);

// "-- Split Transaction --", "--More--", "\"-- None --\"": two hyphens (or
// three) each side of a short label in capitals, spaced alike on both sides, frame a
// program's display text as it shows it. A sentence's dashes do not close
// right before a full stop or a comma, nor does one both open and close a
// quotation, so an aside ("-- the shrug -- among") or a broken-off speech
// ("Wait -- Mara --\"") keeps its finding. `open` is where the first pair
// starts; the second pair's start is returned, or kNoFrame.
size_t label_frame_close(Chars source, size_t open) {
  constexpr size_t kLongest = 40;
  const size_t npos = kNoFrame;
  const auto hyphen = [&](size_t i) { return i < source.size() && source[i] == U'-'; };
  // Two hyphens or three ("--- Begin Text Message ---"), as many each side.
  if (!hyphen(open) || !hyphen(open + 1) || (open > 0 && source[open - 1] == U'-')) return npos;
  const size_t n = hyphen(open + 2) ? 3 : 2;
  if (hyphen(open + n)) return npos;
  const char32_t before = open == 0 ? U' ' : source[open - 1];
  const bool quoted = before == U'"' || before == U'\u201C' || before == U'\u2018' || before == U'\'';
  if (!quoted && !is_white_space(before) && before != U'(' && before != U'[') return npos;
  const bool padded = open + n < source.size() && source[open + n] == U' ';
  size_t i = open + n + (padded ? 1 : 0);
  const size_t label = i;
  size_t words = 0;
  while (i < source.size() && i - label < kLongest) {
    if (!is_upper_letter(source[i]) && !is_ascii_digit(source[i])) return npos;
    ++words;
    while (i < source.size() && (is_alphanumeric(source[i]) || source[i] == U'\'' || source[i] == U'\u2019')) ++i;
    if (i < source.size() && source[i] == U' ' && !hyphen(i + 1)) {
      ++i;
      continue;
    }
    break;
  }
  if (words == 0 || words > 4 || i >= source.size()) return npos;
  if (padded != (source[i] == U' ')) return npos;
  const size_t close = i + (padded ? 1 : 0);
  for (size_t k = 0; k < n; ++k)
    if (!hyphen(close + k)) return npos;
  if (hyphen(close + n)) return npos;
  const char32_t after = close + n < source.size() ? source[close + n] : U'\n';
  if (quoted) {
    const bool closes = (before == U'\u201C' && after == U'\u201D') || (before == U'\u2018' && after == U'\u2019') ||
                        ((before == U'"' || before == U'\'') && after == before);
    return closes ? close : npos;
  }
  // "the text --Split Transaction-- and": hyphens against the label, spaced
  // off from the words outside, frame it wherever it stands; a dash of a
  // sentence is spaced on both sides or on neither.
  if (!padded && is_white_space(after)) return close;
  // "-- Split Transaction --" alone on its line: the whole line is the
  // label, which no sentence's dash frames.
  size_t line = open;
  while (line > 0 && (source[line - 1] == U' ' || source[line - 1] == U'\t')) --line;
  size_t end = close + n;
  while (end < source.size() && (source[end] == U' ' || source[end] == U'\t' || source[end] == U'\r')) ++end;
  if ((line == 0 || source[line - 1] == U'\n') && (end == source.size() || source[end] == U'\n')) return close;
  return after == U'.' || after == U',' || after == U';' || after == U':' || after == U')' || after == U']' ? close
                                                                                                            : npos;
}

// Whether the two hyphens at `start` open or close such a label's frame.
bool frames_display_label(Chars source, size_t start) {
  if (label_frame_close(source, start) != kNoFrame) return true;
  constexpr size_t kLongest = 48;
  for (size_t open = start; open-- > 0 && start - open <= kLongest && source[open] != U'\n';)
    if (label_frame_close(source, open) == start) return true;
  return false;
}

std::optional<Lint> dashes_body(const Match& m) {
  // "stable --> testing", "<--": an arrow drawn with hyphens, not a dash.
  const size_t first = m[0].span.start, last = m[m.size() - 1].span.end;
  if ((last < m.source.size() && m.source[last] == U'>') || (first > 0 && m.source[first - 1] == U'<'))
    return std::nullopt;
  // "--version": two hyphens that start a word after a space or an opening
  // mark are a command-line option, not a dash. The characters are read from
  // the source, since the match may open a chunk ("ma'am?--is" is a dash).
  if (m.size() == 2) {
    const size_t start = m[0].span.start, end = m[1].span.end;
    const auto char_before = [&](size_t i) { return i == 0 ? U' ' : m.source[i - 1]; };
    const char32_t before = char_before(start);
    // A straight quote opens only after a space or "=" (X='--all'); after a
    // word it closes ("meaning?"--and).
    const bool straight = before == U'"' || before == U'\'';
    const char32_t ahead = start == 0 ? U' ' : char_before(start - 1);
    // A grave accent opens a quotation as older manuals type it
    // ("`--verbose'").
    // "-r/--root-command": an option's long form after its short one and a slash.
    const bool opens = is_white_space(before) || before == U'\u2018' || before == U'\u201C' || before == U'(' ||
                       before == U'[' || before == U'{' || before == U'|' || before == U'`' || before == U'/' ||
                       (straight && (is_white_space(ahead) || ahead == U'='));
    if (opens && end < m.source.size() && is_ascii_letter(m.source[end])) return std::nullopt;
    // "‘--’", "'-- VAR'", "'VAR --'": hyphens that open a quoted piece, or
    // close one after a space, are an operator or an option quoted as code;
    // no dash opens a quotation, and a broken-off speech ("going to--")
    // ends against its word.
    const char32_t after = end < m.source.size() ? m.source[end] : U' ';
    const bool opening_quote = before == U'\u2018' || before == U'\u201C' || before == U'`' ||
                               (straight && (is_white_space(ahead) || ahead == U'('));
    const bool closing_quote = after == U'\u2019' || after == U'\u201D' || after == U'\'' || after == U'"';
    if (opening_quote || (is_white_space(before) && closing_quote)) return std::nullopt;
    // "-- Agustin Martin <agmartin@debian.org>", "-- The double minus sign
    // option ends them", "-- NOTE": two hyphens opening a line before a
    // capital sign a message off, or name the option or a note, as a format
    // of their own; a line that goes on in small letters ("-- and your Stock
    // is empty") opens with a spaced dash.
    size_t line = start;
    while (line > 0 && m.source[line - 1] == U' ') --line;
    if ((line == 0 || m.source[line - 1] == U'\n') && after == U' ' && end + 1 < m.source.size() &&
        is_upper_letter(m.source[end + 1]))
      return std::nullopt;
  }
  if (m.size() == 2 && frames_display_label(m.source, m[0].span.start)) return std::nullopt;
  if (m.size() == 2) {
    // "Yojo--the name", "eh?--it": two hyphens against a word, not between
    // two numbers nor spaced, are a typewriter's em dash, a break in the
    // sentence; "4--7" and a spaced "a -- b" take the en dash.
    const size_t start = m[0].span.start, end = m[1].span.end;
    const char32_t before = start == 0 ? U' ' : m.source[start - 1];
    const char32_t after = end < m.source.size() ? m.source[end] : U' ';
    const bool numbers = is_ascii_digit(before) && is_ascii_digit(after);
    const bool spaced = is_white_space(before) && is_white_space(after);
    if (!numbers && !spaced && joins_modifier_to_participle(m))
      return lint_of(m.whole_span(), LintKind::Formatting, kSecondLintPriority,
                     "Join this compound with one hyphen, or use an em dash (\u2014) for a break.",
                     {Suggestion::replace_with_str("-"), Suggestion::replace_with_str("\u2014")});
    if (!numbers && !spaced)
      return lint_of(m.whole_span(), LintKind::Formatting, kSecondLintPriority,
                     "Replace these two hyphens with an em dash (\u2014).", {Suggestion::replace_with_str("\u2014")});
    return lint_of(m.whole_span(), LintKind::Formatting, kSecondLintPriority,
                   "Replace these two hyphens with an en dash (\u2013).", {Suggestion::replace_with_str("\u2013")});
  }
  if (m.size() == 3 && frames_display_label(m.source, m[0].span.start)) return std::nullopt;
  // "---amsclass.dtx 2.06": three hyphens opening a line against a name
  // mark an entry of a plain-text change list, no dash.
  if (m.size() == 3) {
    const size_t start = m[0].span.start, end = m[2].span.end;
    size_t i = start;
    while (i > 0 && m.source[i - 1] == U' ') --i;
    if ((i == 0 || m.source[i - 1] == U'\n') && end < m.source.size() && is_ascii_letter(m.source[end]))
      return std::nullopt;
  }
  if (m.size() == 3)
    return lint_of(m.whole_span(), LintKind::Formatting, kSecondLintPriority,
                   "Replace these three hyphens with an em dash (\u2014).", {Suggestion::replace_with_str("\u2014")});
  return std::nullopt;
}

std::shared_ptr<const ExprLinter> dashes_new(const RuleInputs&) {
  ExprList runs;
  runs.push_back(box(SequenceExpr().then_hyphen().then_hyphen().then_repeat(RepeatExpr(hyphen_step(), 1))));
  runs.push_back(box(SequenceExpr().then_hyphen().then_hyphen()));
  return body_rule(box(LongestOfExpr(std::move(runs))), &dashes_body, kDashes);
}

bool is_kind(const Token& token, PunctuationKind kind) { return token.kind.is_punctuation_kind(kind); }
bool is_single_mark(const Token& t) {
  return is_kind(t, PunctuationKind::Apostrophe) || is_kind(t, PunctuationKind::LeftSingleQuote) ||
         is_kind(t, PunctuationKind::Prime);
}
bool is_double_mark(const Token& t) {
  return is_kind(t, PunctuationKind::Quote) || is_kind(t, PunctuationKind::DoublePrime);
}
bool is_degree(const Token& t) { return is_kind(t, PunctuationKind::Degree); }
bool is_minute_mark(const Token& t) {
  return is_kind(t, PunctuationKind::Apostrophe) || is_kind(t, PunctuationKind::LeftSingleQuote);
}
bool is_correct_mark(const Token& t) {
  return is_degree(t) || is_kind(t, PunctuationKind::Prime) || is_kind(t, PunctuationKind::DoublePrime);
}

std::optional<Lint> foot_inch_body(const Match& m) {
  if (m.size() < 4) return std::nullopt;
  const Token& last = m[m.size() - 1];
  if (!last.kind.is_punctuation()) return std::nullopt;
  bool minutes;
  if (is_single_mark(last))
    minutes = true;
  else if (is_double_mark(last))
    minutes = false;
  else
    return std::nullopt;
  const bool second_is_mark = minutes ? is_degree(m[1]) : is_single_mark(m[1]);
  const size_t first = second_is_mark ? 1 : 2;
  if (is_correct_mark(m[first]) && is_correct_mark(last)) return std::nullopt;
  CharVec fixed{minutes ? U'\u00B0' : U'\u2032'};
  if (first + 1 < m.size() - 1)
    for (char32_t c : m.text_between(first + 1, m.size() - 2)) fixed.push_back(c);
  fixed.push_back(minutes ? U'\u2032' : U'\u2033');
  std::string message =
      minutes ? "For minutes, use the correct prime symbol (\u2032) rather than an apostrophe or single quote."
              : "For feet and inches or minutes and seconds, use the correct prime and double prime symbols (\u2032 "
                "and \u2033) rather than apostrophes or quotes.";
  return lint_of(m.span_between(first, m.size() - 1), LintKind::Formatting, kDefaultLintPriority, std::move(message),
                 {Suggestion::replace_with(std::move(fixed))});
}

std::shared_ptr<const ExprLinter> foot_inch_new(const RuleInputs&) {
  std::vector<SequenceExpr> forms;
  forms.push_back(SequenceExpr()
                      .then_token_matching_any({&is_single_mark})
                      .then_optional_whitespace()
                      .then(number_without_suffix_step())
                      .then_optional_whitespace()
                      .then_token_matching_any({&is_double_mark}));
  forms.push_back(SequenceExpr()
                      .then_token_matching_any({&is_degree})
                      .then_optional_whitespace()
                      .then(number_without_suffix_step())
                      .then_optional_whitespace()
                      .then_token_matching_any({&is_minute_mark}));
  return body_rule(box(SequenceExpr()
                           .then(number_without_suffix_step())
                           .then_optional_whitespace()
                           .then_first_of_seqs(std::move(forms))),
                   &foot_inch_body, kFootInch);
}

bool is_dialect(DialectFlags dialect, DialectFlags flag) {
  return (static_cast<uint8_t>(dialect) & static_cast<uint8_t>(flag)) != 0;
}

// "the plan went out the window", "threw it all out of the window", "that
// is out the window": the idiom goes with verbs of going and throwing, or
// with a copula. After any other verb the window is one to look, climb or
// drag something out of ("looked out of the window", "drag its border out
// of the window"), and "of" is no regionalism. Without a verb before it in
// its unit the phrase may still be the idiom.
bool may_be_the_idiom(const Match& m) {
  static const WordList idiom_verbs{
      "go",       "goes",    "going",   "went",   "gone",    "throw",  "throws",   "throwing", "threw",  "thrown",
      "toss",     "tosses",  "tossing", "tossed", "fling",   "flings", "flinging", "flung",    "chuck",  "chucks",
      "chucking", "chucked", "hurl",    "hurls",  "hurling", "hurled", "fly",      "flies",    "flying", "flew",
      "flown",    "be",      "is",      "are",    "was",     "were",   "been",     "being",    "am"};
  const Tokens before = m.before();
  for (size_t i = before.size(); i-- > 0;) {
    if (!before[i].kind.is_word()) continue;
    const Chars word = token_chars(before[i], m.source);
    // "it's", "they're": a copula joined to its subject.
    if (idiom_verbs.has_folded(word) || text_ends_with_folded(word, "'s") || text_ends_with_folded(word, "'re") ||
        text_ends_with_exact(word, U"\u2019s") || text_ends_with_exact(word, U"\u2019re"))
      return true;
    const DictWordMetadata* data = meta(before[i]);
    if (data && data->verb && (data->pos_tag == UPOS::VERB || data->pos_tag == UPOS::AUX)) return false;
  }
  return true;
}

std::optional<Lint> out_of_the_window_body(const Match& m) {
  if (!may_be_the_idiom(m)) return std::nullopt;
  const DialectFlags dialect = m.state.dialect;
  if (m.size() == 5 && is_dialect(dialect, DialectFlags::BRITISH))
    return lint_of(m[0].span, LintKind::Regionalism, kDefaultLintPriority,
                   "If this is the idiom about abandoning a plan, consider using `of` in British English",
                   {Suggestion::insert_after_str(" of")});
  if (m.size() == 7 && (is_dialect(dialect, DialectFlags::AMERICAN) || is_dialect(dialect, DialectFlags::CANADIAN) ||
                        is_dialect(dialect, DialectFlags::AUSTRALIAN)))
    return lint_of(m.span_between(1, 2), LintKind::Regionalism, kDefaultLintPriority,
                   "If this is the idiom about abandoning a plan, it's more usual to leave out `of` in " +
                       std::string(dialect_display_name(dialect)) + " English",
                   {Suggestion::remove()});
  return std::nullopt;
}

std::shared_ptr<const ExprLinter> out_of_the_window_new(const RuleInputs& inputs) {
  BodyRuleState state;
  state.dialect = inputs.dialect;
  return body_rule(box(seq_of_word("out")
                           .then_optional(SequenceExpr().then_whitespace().then_word("of"))
                           .then_whitespace()
                           .then_spaced_words({"the", "window"})),
                   &out_of_the_window_body, kOutOfTheWindow, std::move(state));
}

bool takes_a_look(DialectFlags dialect) {
  return is_dialect(dialect, DialectFlags::AUSTRALIAN) || is_dialect(dialect, DialectFlags::BRITISH);
}

struct LookRow {
  std::string_view written;
  std::initializer_list<std::string_view> replacements;
};

const LookRow kLookRows[] = {
    {"had", {"took", "taken"}}, {"has", {"takes"}}, {"have", {"take"}}, {"having", {"taking"}}, {"take", {"have"}},
    {"took", {"had"}},          {"taken", {"had"}}, {"takes", {"has"}}, {"taking", {"having"}},
};

std::optional<Lint> have_take_a_look_body(const Match& m) {
  std::string written;
  for (char32_t c : m.text(0)) append_utf8(written, ascii_lower(c));
  for (const LookRow& row : kLookRows) {
    if (written != row.written) continue;
    std::vector<Suggestion> suggestions;
    std::string preferred;
    for (std::string_view form : row.replacements) {
      suggestions.push_back(case_copied(form, m.text(0)));
      if (!preferred.empty()) preferred += " or ";
      preferred += "`" + std::string(form) + " a look`";
    }
    return lint_of(m[0].span, LintKind::Regionalism, kSecondLintPriority,
                   std::string(dialect_display_name(m.state.dialect)) + " English prefers " + preferred + " over `" +
                       written + " a look`.",
                   std::move(suggestions));
  }
  return std::nullopt;
}

std::unique_ptr<Linter> have_take_a_look_new(const RuleInputs& inputs) {
  BodyRuleState state;
  state.dialect = inputs.dialect;
  WordSet verbs = takes_a_look(inputs.dialect) ? WordSet{"take", "took", "taken", "takes", "taking"}
                                               : WordSet{"have", "had", "has", "having"};
  return body_unit_rule(
      box(SequenceExpr().then_word_set(std::move(verbs)).then_whitespace().then_fixed_phrase("a look")),
      &have_take_a_look_body, kHaveTakeALook, RuleUnit::Chunk, std::move(state));
}

// Regionalisms

constexpr std::string_view kRegionalisms =
    "Flags words and phrases of another dialect's vocabulary and suggests the terms the chosen dialect uses instead.";

constexpr uint8_t kAm = uint8_t(DialectFlags::AMERICAN), kCa = uint8_t(DialectFlags::CANADIAN),
                  kAu = uint8_t(DialectFlags::AUSTRALIAN), kBr = uint8_t(DialectFlags::BRITISH),
                  kIn = uint8_t(DialectFlags::INDIAN);

// A term, the dialects that use it, the thing it names (shared by the terms
// of different dialects for one thing) and whether it is reported. Rows not
// reported still serve as suggestions; the first row of a term decides its
// concept; suggestions come in row order.
struct RegionalTerm {
  std::string_view term;
  uint8_t dialects;
  uint8_t thing;
  bool reported;
  // After a preposition, or before "but", "else" or "of", the word names another thing,
  // which every dialect writes so: "set at nought", "came to nought",
  // "nought but rags" mean nothing, not the digit.
  bool other_sense_after_preposition = false;
};

constexpr RegionalTerm kRegionalTerms[] = {
    {"aubergine", kBr, 0, true},
    {"aubergines", kBr, 1, true},
    {"Bharat", kIn, 2, true},
    {"brinjal", kIn, 0, true},
    {"brinjals", kIn, 1, true},
    {"Brit", kAm | kAu | kBr | kCa, 4, false},
    {"Brits", kAm | kAu | kBr | kCa, 5, false},
    {"Britisher", kIn, 4, true},
    {"Britishers", kIn, 5, true},
    {"blood nose", kAu, 3, true},
    {"bum bag", kAu, 6, true},
    {"burglarize", kAm, 7, true},
    {"burgle", kBr, 7, true},
    {"campervan", kAu | kBr, 8, true},
    {"caravan", kAu | kBr, 9, false},
    {"catsup", kAm, 10, true},
    {"cellphone", kAm, 11, true},
    {"check", kAm, 12, false},
    {"checkbook", kAm, 13, true},
    {"cheque", kAu | kBr | kCa | kIn, 12, true},
    {"chequebook", kAu | kBr | kCa | kIn, 13, true},
    {"chips", kAm | kAu, 14, false},
    {"cilantro", kAm, 15, true},
    {"coolbox", kBr, 16, true},
    {"cooler", kAm | kCa, 16, false},
    {"coriander", kAu | kBr, 15, true},
    {"crisps", kBr, 14, true},
    {"crore", kIn, 17, true},
    {"crores", kIn, 18, true},
    {"diaper", kAm | kCa, 19, true},
    {"doona", kAu, 20, true},
    {"dummy", kAu, 21, false},
    {"duvet", kAu, 20, true},
    {"eggplant", kAm | kAu, 0, true},
    {"eggplants", kAm | kAu, 1, true},
    {"esky", kAu, 16, true},
    {"estate", kBr, 42, false},
    {"fanny pack", kAm | kCa, 6, true},
    {"faucet", kAm, 22, true},
    {"flashlight", kAm | kCa, 23, true},
    {"football", kBr, 24, false},
    {"footpath", kAu, 25, true},
    {"gas", kAm | kCa, 26, false},
    {"gas station", kAm | kCa, 27, true},
    {"gasoline", kAm, 26, true},
    {"godown", kIn, 28, true},
    {"India", kAm | kAu | kBr | kCa | kIn, 2, false},
    {"jumper", kAu, 29, false},
    {"ketchup", kAm | kCa, 10, true},
    {"lakh", kIn, 30, true},
    {"lakhs", kIn, 31, true},
    {"light bulb", kAm | kAu | kBr | kCa, 32, false},
    {"light globe", kAu, 32, true},
    {"lorry", kBr, 33, true},
    {"mobile phone", kAu | kBr, 11, true},
    {"motorhome", kAu | kBr, 34, true},
    {"nappy", kAu | kBr, 19, true},
    {"nosebleed", kAm | kAu | kBr | kCa, 3, false},
    {"nought", kAu | kBr | kCa | kIn, 35, true, true},
    {"pacifier", kAm, 21, true},
    {"pavement", kBr, 25, false},
    {"petrol", kAu | kBr, 26, true},
    {"petrol station", kAu | kBr, 27, true},
    {"photocopier", kAu | kBr | kCa, 36, true},
    {"photocopy", kAu | kBr | kCa, 37, true},
    {"pickup truck", kAm, 38, true},
    {"pram", kAu | kBr, 39, true},
    {"prepone", kIn, 40, true},
    {"rv", kAm, 8, true},
    {"rv", kAm, 34, true},
    {"sidewalk", kAm | kCa, 25, true},
    {"soccer", kAm | kAu, 24, true},
    {"spanner", kAu | kBr, 41, true},
    {"station wagon", kAm | kAu, 42, true},
    {"stroller", kAm | kAu, 39, true},
    {"sweater", kAm, 29, true},
    {"tap", kAu | kBr, 22, false},
    {"tire", kAm | kCa, 43, false},
    {"tyre", kAu | kBr | kIn, 43, true},
    {"tomato sauce", kAu, 10, false},
    {"torch", kAu | kBr, 23, false},
    {"trailer", kAm, 9, false},
    {"truck", kAm | kAu | kCa, 33, false},
    {"update", kAm | kAu | kBr | kCa, 45, false},
    {"updates", kAm | kAu | kBr | kCa, 45, false},
    {"updation", kIn, 45, true},
    {"updations", kIn, 44, true},
    {"ute", kAu, 38, true},
    {"xerox", kAm, 36, true},
    {"xerox", kAm, 37, true},
    {"warehouse", kAm | kAu | kBr | kCa, 28, false},
    {"wrench", kAm, 41, true},
    {"windscreen", kBr | kAu, 46, true},
    {"windshield", kAm | kCa, 46, true},
    {"zero", kAm | kAu | kBr | kCa | kIn, 35, false},
};

bool ascii_equal_folded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(char32_t(uint8_t(a[i]))) != ascii_lower(char32_t(uint8_t(b[i])))) return false;
  return true;
}

std::optional<Lint> regionalisms_body(const Match& m) {
  if (m.size() == 0) return std::nullopt;
  const uint8_t dialect = uint8_t(m.state.dialect);
  // Lower-cased, each whitespace run read as one space, so a phrase broken
  // over a line still names its row.
  std::string written;
  bool in_space = false;
  for (char32_t c : lowercase_chars_copy(m.whole_text())) {
    if (is_white_space(c)) {
      in_space = true;
      continue;
    }
    if (in_space) written += ' ';
    in_space = false;
    append_utf8(written, c);
  }
  const RegionalTerm* first = nullptr;
  for (const RegionalTerm& row : kRegionalTerms) {
    if (!ascii_equal_folded(row.term, written)) continue;
    if (row.dialects & dialect) return std::nullopt;
    if (!first) first = &row;
  }
  if (!first) return std::nullopt;
  // "around Tyre and Sidon": a common word's spelling with a capital inside
  // a sentence is a name (a city, a family), which no dialect respells.
  const Chars whole = m.whole_text();
  if (!first->term.empty() && !is_upper_letter(char32_t(uint8_t(first->term[0]))) && !whole.empty() &&
      is_upper_letter(whole[0]) && !opens_sentence_at(m.source, m.whole_span().start))
    return std::nullopt;
  if (first->other_sense_after_preposition) {
    const Tokens before = m.before();
    const DictWordMetadata* previous =
        before.size() >= 2 && before.back().kind.is_whitespace() ? meta(before[before.size() - 2]) : nullptr;
    if (previous && previous->preposition) return std::nullopt;
    // "nought but many ragged clouts", "nought else", "knew nought of it":
    // before "but", "else" or "of" it is "nothing" too.
    const Tokens after = m.after();
    static const WordList nothing_follows{"but", "else", "of"};
    if (after.size() >= 2 && after[0].kind.is_whitespace() && after[1].kind.is_word() &&
        nothing_follows.has_folded(token_chars(after[1], m.source)))
      return std::nullopt;
  }
  std::vector<Suggestion> suggestions;
  const RegionalTerm* only = nullptr;
  for (const RegionalTerm& row : kRegionalTerms) {
    if (row.thing != first->thing || !(row.dialects & dialect)) continue;
    suggestions.push_back(case_copied(row.term, m.whole_text()));
    only = suggestions.size() == 1 ? &row : nullptr;
  }
  std::string message =
      "`" + written + "` isn't used in " + std::string(dialect_display_name(m.state.dialect)) + " English.";
  if (only) message += " Use `" + std::string(only->term) + "` instead.";
  return lint_of(m.whole_span(), LintKind::Regionalism, 64, std::move(message), std::move(suggestions));
}

std::unique_ptr<Linter> regionalisms_new(const RuleInputs& inputs) {
  ExprList phrases;
  for (const RegionalTerm& row : kRegionalTerms)
    if (row.reported) phrases.push_back(fixed_phrase_box(row.term));
  BodyRuleState state;
  state.dialect = inputs.dialect;
  auto rule = std::make_unique<CompositeLinter>(kRegionalisms);
  rule->add(body_rule(box(FirstOfExpr(std::move(phrases))), &regionalisms_body, kRegionalisms, std::move(state)));
  return rule;
}

constexpr RuleExample kAmInTheMorningExamples[] = {
    {RuleExample::Corrects, "We met at 5 am in the morning.", "We met at 5 am."},
};
constexpr RuleExample kDashesExamples[] = {
    {RuleExample::Corrects, "Pages 4--7 are missing.", "Pages 4\u20137 are missing."},
};
constexpr RuleExample kHaveTakeALookExamples[] = {
    {RuleExample::Corrects, "In American English we take a look and had a look",
     "In American English we take a look and took a look"},
};
constexpr RuleExample kOutOfTheWindowExamples[] = {
    {RuleExample::Corrects, "thrown out of the window", "thrown out the window"},
};
constexpr RuleExample kRegionalismsExamples[] = {
    {RuleExample::Corrects, "We ate an aubergine.", "We ate an eggplant."},
};

constexpr RuleExample kFootInchMinuteSecondSymbolsExamples[] = {
    {RuleExample::Corrects, "She is 5' 10\" tall.", "She is 5\u2032 10\u2033 tall."},
};

constexpr RuleRow kRows[] = {
    {"AmInTheMorning", RuleMap::Chunk, nullptr, &am_in_the_morning_new, kAmInTheMorning, SettingGroup::Misc,
     kAmInTheMorningExamples},
    {"Dashes", RuleMap::Chunk, nullptr, &dashes_new, kDashes, SettingGroup::Punctuation, kDashesExamples},
    {"FootInchMinuteSecondSymbols", RuleMap::Chunk, nullptr, &foot_inch_new, kFootInch, SettingGroup::Numbers,
     kFootInchMinuteSecondSymbolsExamples, RuleState::On, "Foot, Inch, Minute, and Second Symbols"},
    {"HaveTakeALook", RuleMap::Plain, &have_take_a_look_new, nullptr, kHaveTakeALook, SettingGroup::Misc,
     kHaveTakeALookExamples},
    {"OutOfTheWindow", RuleMap::Chunk, nullptr, &out_of_the_window_new, kOutOfTheWindow, SettingGroup::Dialect,
     kOutOfTheWindowExamples, RuleState::On, "Out (of) the Window"},
    {"Regionalisms", RuleMap::Plain, &regionalisms_new, nullptr, kRegionalisms, SettingGroup::Dialect,
     kRegionalismsExamples},
};

}  // namespace

std::span<const RuleRow> notation_dialect_rows() { return kRows; }

}  // namespace parsel
