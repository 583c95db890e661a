#include "engine/linting/word_forms/modifier_forms.h"

#include <algorithm>

#include "common/case_mapping.h"
#include "engine/expr/fixed_phrase.h"
#include "engine/expr/metadata_steps.h"
#include "engine/expr/sequence_expr.h"
#include "engine/expr/steps.h"
#include "engine/lexing/char_class.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/linting/kit/modal_verbs.h"
#include "engine/linting/kit/token_searches.h"

namespace parsel {

namespace {

// AdjectiveDoubleDegree

constexpr std::string_view kDoubleDegreeDescription =
    "Finds adjectives that are used as double degrees (e.g. `more prettier`).";

// The other degree of a comparative or superlative, from its letters.
std::optional<CharVec> other_degree(Chars adjective) {
  const std::u32string_view text(adjective.data(), adjective.size());
  if (text == U"best") return chars_of(std::string_view("better"));
  if (text == U"better") return chars_of(std::string_view("best"));
  if (text == U"worst") return chars_of(std::string_view("worse"));
  if (text == U"worse") return chars_of(std::string_view("worst"));
  CharVec out(text.begin(), text.end());
  if (!out.empty() && out.back() == U'r') {
    out.pop_back();
    out.push_back(U's');
    out.push_back(U't');
    return out;
  }
  if (out.size() >= 2 && text.substr(text.size() - 2) == U"st") {
    out.resize(out.size() - 2);
    out.push_back(U'r');
    return out;
  }
  return std::nullopt;
}

// "More later.", "we'll talk more later": "later" after "more" is the
// adverb of time, afterwards, and "more" the quantity said or done then;
// no degree of "late" is doubled.
bool more_then_afterwards(const Match& m) {
  return m.size() >= 3 && word_reads(m[0], m.source, "more") && word_reads(m[m.size() - 1], m.source, "later");
}

std::optional<Lint> adjective_double_degree_body(const Match& m) {
  const Token& adjective = m[m.size() - 1];
  const Chars adjective_text = m.text(m.size() - 1);
  const Chars whole = m.whole_text();
  if (more_then_afterwards(m)) return std::nullopt;
  const DictWordMetadata* data = meta(adjective);
  // "the most number of": a noun that merely looks like a comparative
  // ("number", "numb") is no adjective the degree could double.
  if (data && data->noun && data->pos_tag == UPOS::NOUN) return std::nullopt;
  const std::optional<Degree> degree = data && data->adjective ? data->adjective->degree : std::nullopt;
  const bool more = text_equals_word(m.text(0), "more");
  const bool most = text_equals_word(m.text(0), "most");
  if (degree && ((*degree == Degree::Comparative && more) || (*degree == Degree::Superlative && most)))
    return lint_of(m.whole_span(), LintKind::Redundancy, 126,
                   more ? "Using `more` and the comparative form of the adjective together is redundant."
                        : "Using `most` and the superlative form of the adjective together is redundant.",
                   {case_copied(adjective_text, whole)});
  const std::optional<CharVec> other = other_degree(adjective_text);
  if (!other) return std::nullopt;
  return lint_of(m.whole_span(), LintKind::WordChoice, 126,
                 "The degree of the adverb conflicts with the degree of the adjective.",
                 {case_copied(adjective_text, whole), case_copied(Chars(other->data(), other->size()), whole)});
}

std::shared_ptr<const ExprLinter> adjective_double_degree_new(const RuleInputs&) {
  return body_rule(
      box(SequenceExpr().then_word_set_of({"more", "most"}).then_whitespace().then(comparative_or_superlative_step())),
      &adjective_double_degree_body, kDoubleDegreeDescription);
}

// MultipleFrequencyAdverbs

constexpr std::string_view kFrequencyDescription =
    "Looks for adjacent adverbs of frequency, which will be either redundant or contradictory.";

bool is_frequency_adverb_not_only(const Token& token, Chars source) {
  const DictWordMetadata* m = meta(token);
  return m && m->adverb && flag_true(m->adverb->is_frequency) && !text_equals_word(token_chars(token, source), "only");
}

std::optional<Lint> multiple_frequency_adverbs_body(const Match& m) {
  const Chars first = m.text(0);
  const Chars second = m.text(m.size() - 1);
  // A repeated word is left to the rules on repetition.
  if (first.size() == second.size() && std::equal(first.begin(), first.end(), second.begin(),
                                                  [](char32_t a, char32_t b) { return ascii_lower(a) == b; }))
    return std::nullopt;
  // "always, usually automatically, called": after a comma, the second
  // opens an aside that a comma closes a word or two on; it qualifies the
  // first, set apart on purpose.
  if (std::any_of(m.tokens.begin(), m.tokens.end(),
                  [](const Token& t) { return t.kind.is_punctuation_kind(PunctuationKind::Comma); })) {
    const Tokens after = m.after();
    size_t words = 0;
    for (const Token& t : after) {
      if (t.kind.is_whitespace()) continue;
      if (t.kind.is_punctuation_kind(PunctuationKind::Comma)) {
        if (words > 0) return std::nullopt;
        break;
      }
      if (!t.kind.is_word() || ++words > 2) break;
    }
  }
  return lint_of(m.whole_span(), LintKind::Usage, kDefaultLintPriority,
                 "The adverbs of frequency \u2018" + chars_to_utf8(first) + "\u2019 and \u2018" +
                     chars_to_utf8(second) + "\u2019 are either redundant or contradictory");
}

std::unique_ptr<Linter> multiple_frequency_adverbs_new(const RuleInputs&) {
  return body_unit_rule(box(SequenceExpr()
                                .then_token_fn(&is_frequency_adverb_not_only)
                                .then_optional_comma()
                                .then_whitespace()
                                .then_token_fn(&is_frequency_adverb_not_only)),
                        &multiple_frequency_adverbs_body, kFrequencyDescription, RuleUnit::Sentence);
}

// RedundantAdditiveAdverbs

constexpr std::string_view kAdditiveDescription = "Detects redundant additive adverbs.";

std::optional<Lint> redundant_additive_adverbs_body(const Match& m) {
  const std::string lowered = to_full_lowercase(chars_to_utf8(m.whole_text()));
  if (lowered == "also too") return std::nullopt;
  size_t run_end = m.size();
  static constexpr std::string_view kTail = " as well as";
  if (lowered.size() > 10 && lowered.ends_with(kTail) && m.size() > 5) run_end = m.size() - 6;
  std::vector<std::string> entries;
  for (size_t i = 0; i < run_end; ++i) {
    if (!m[i].kind.is_word()) continue;
    std::string text = chars_to_utf8(m.text(i));
    if (text == "as" || text == "well") text = "as well";
    if (std::find(entries.begin(), entries.end(), text) == entries.end()) entries.push_back(std::move(text));
  }
  if (entries.size() < 2) return std::nullopt;
  const Chars run = m.text_between(0, run_end - 1);
  std::string list;
  std::vector<Suggestion> suggestions;
  for (const std::string& entry : entries) {
    if (!list.empty()) list += "` or `";
    list += entry;
    suggestions.push_back(case_copied(entry, run));
  }
  return lint_of(m.span_between(0, run_end - 1), LintKind::Redundancy, kFirstLintPriority,
                 "Use just one of `" + list + "`.", std::move(suggestions));
}

std::shared_ptr<const ExprLinter> redundant_additive_adverbs_new(const RuleInputs&) {
  ExprList additive;
  additive.push_back(box(WordSet{"also", "too"}));
  additive.push_back(box(fixed_phrase_from_str("as well")));
  const SharedExpr<FirstOfExpr> adverb(FirstOfExpr(std::move(additive)));
  return body_rule(box(SequenceExpr()
                           .then_shared(adverb.clone())
                           .then_one_or_more(SequenceExpr().then_whitespace().then_shared(adverb.clone()))
                           .then_optional(SequenceExpr().then_whitespace().then_word_expr(WordExpr("as")))),
                   &redundant_additive_adverbs_body, kAdditiveDescription);
}

// ModalOf

constexpr std::string_view kModalOfDescription = "Detects `of` mistakenly used with `would`, `could`, `should`, etc.";

std::optional<Lint> modal_of_body(const Match& m) {
  size_t modal = 0;
  if (m.size() == 3) {
    modal = 0;
    // "may of us" is "many of us", which MayOfPronoun proposes.
    const Tokens after = m.after();
    if (text_equals_word(m.text(0), "may") && after.size() >= 2 && after[0].kind.is_whitespace() &&
        (word_reads(after[1], m.source, "us") || word_reads(after[1], m.source, "them") ||
         word_reads(after[1], m.source, "you")))
      return std::nullopt;
    // "shall of the flesh reap", "the perfect, will of God": "of" before a
    // word that is no verb opens a phrase; "have" stands before a
    // participle ("would of gone").
    if (after.size() >= 2 && after[0].kind.is_whitespace() && after[1].kind.is_word()) {
      const DictWordMetadata* next = meta(after[1]);
      if (next && !next->verb) return std::nullopt;
    }
    // "the good will of Lucy", "their good-will of": "will" is a noun after
    // an adjective or a hyphen.
    const Tokens before = m.before();
    if (text_equals_word(m.text(0), "will") && !before.empty()) {
      const Token& last = before.back();
      if (last.kind.is_punctuation_kind(PunctuationKind::Hyphen)) return std::nullopt;
      if (before.size() >= 2 && last.kind.is_whitespace()) {
        const DictWordMetadata* previous = meta(before[before.size() - 2]);
        if (previous && (previous->adjective || previous->determiner)) return std::nullopt;
      }
    }
  } else if (m.size() == 5) {
    const Chars last = m.text(4);
    if (std::u32string_view(last.data(), last.size()) != U"of") return std::nullopt;
    // "the might of", "the will of", "a grand might of".
    const DictWordMetadata* first = meta(m[0]);
    if (first && (first->adjective || first->determiner)) return std::nullopt;
    modal = 2;
  } else {
    // Seven tokens ("might of course") are accepted uses; no other count
    // comes from the pattern.
    return std::nullopt;
  }
  const Chars covered = m.text_between(modal, modal + 2);
  const CharVec replacement = joined({m.text(modal), Chars(U" have", 5)});
  return lint_of(m.span_between(modal, modal + 2), LintKind::WordChoice, 126, "Use `have` rather than `of` here.",
                 {case_copied(Chars(replacement.data(), replacement.size()), covered)});
}

bool is_can_or_month_may(const Token& token, Chars source) {
  const Chars text = token_chars(token, source);
  return text_equals_word(text, "can") || std::u32string_view(text.data(), text.size()) == U"May";
}

std::shared_ptr<const ExprLinter> modal_of_new(const RuleInputs&) {
  ExprList modal_parts;
  modal_parts.push_back(
      box(SequenceExpr().then_static_word_set(modal_verb_set()).then_whitespace().then_word_expr(WordExpr("of"))));
  modal_parts.push_back(box(SequenceExpr().then_unless_expr(predicate_step(
      [](const Token& t, Chars source) { return t.kind.is_word() && is_can_or_month_may(t, source); }))));
  const SharedExpr<AllOfExpr> modal_of(AllOfExpr(std::move(modal_parts)));
  const SharedExpr<SequenceExpr> course(SequenceExpr().then_whitespace().then_word_expr(WordExpr("course")));
  const auto word_might_of = [] {
    return SequenceExpr()
        .then(any_word_step())
        .then_whitespace()
        .then_word_expr(WordExpr("might"))
        .then_whitespace()
        .then_word_expr(WordExpr("of"));
  };
  ExprList alternatives;
  alternatives.push_back(box(word_might_of().then_shared(course.clone())));
  alternatives.push_back(box(SequenceExpr().then_shared(modal_of.clone()).then_shared(course.clone())));
  alternatives.push_back(box(word_might_of()));
  alternatives.push_back(box(SequenceExpr()
                                 .then_word_set_of({"the", "a"})
                                 .then_whitespace()
                                 .then_word_expr(WordExpr("will"))
                                 .then_whitespace()
                                 .then_word_expr(WordExpr("of"))));
  alternatives.push_back(box(SequenceExpr().then_shared(modal_of.clone())));
  return body_rule(box(LongestOfExpr(std::move(alternatives))), &modal_of_body, kModalOfDescription);
}

// NumericRangeEnDash

constexpr std::string_view kEnDashDescription =
    "Replaces hyphens and em dashes with en dashes in isolated numeric ranges such as `12\u201314`.";

bool is_dash_like(const Token& t) {
  return t.kind.is_punctuation_kind(PunctuationKind::EnDash) || t.kind.is_punctuation_kind(PunctuationKind::EmDash) ||
         t.kind.is_punctuation_kind(PunctuationKind::Hyphen);
}

// Words that name a numbered part of a text or a series: "Figure 3-2",
// "Table 4-1", "section 12-3" number one item within a chapter, no range.
// The plural labels a range as often as a list, so it counts only before a
// list of such numbers ("Figures 3-2 and 3-4").
bool label_word(Chars word, bool plural) {
  static const WordList singular{"algorithm", "appendix", "chapter", "diagram", "eq",      "equation", "example",
                                 "exercise",  "exhibit",  "fig",     "figure",  "listing", "plate",    "problem",
                                 "program",   "sec",      "section", "table",   "theorem", "lemma",    "definition"};
  static const WordList plurals{"algorithms", "appendices", "chapters", "diagrams",   "equations",
                                "examples",   "exercises",  "exhibits", "figs",       "figures",
                                "listings",   "plates",     "problems", "programs",   "sections",
                                "tables",     "theorems",   "lemmas",   "definitions"};
  return plural ? plurals.has_folded(word) : singular.has_folded(word);
}

bool calendar_word(Chars word) {
  static const WordList names{"monday",  "tuesday",   "wednesday", "thursday", "friday",  "saturday", "sunday",
                              "january", "february",  "march",     "april",    "may",     "june",     "july",
                              "august",  "september", "october",   "november", "december"};
  return names.has_folded(word);
}

// Where a sentence may begin: only spaces back to the text's start, a line's
// start, a closing mark or an opening quote.
bool opens_sentence(Chars source, size_t at) {
  while (at > 0 && source[at - 1] == U' ') --at;
  if (at == 0) return true;
  const char32_t c = source[at - 1];
  return c == U'\n' || c == U'.' || c == U'!' || c == U'?' || c == U':' || c == U'"' || c == U'\u201C' || c == U'(' ||
         c == U'#' || c == U'*' || c == U'>';
}

// A word with a capital first and small letters after it, inside a
// sentence, other than a day or a month: a name ("Boeing 737-800").
bool capitalised_name(Chars source, size_t at, Chars w) {
  if (w.size() < 2 || !is_upper_letter(w[0]) || !std::any_of(w.begin() + 1, w.end(), is_lowercase)) return false;
  return !calendar_word(w) && !opens_sentence(source, at);
}

// "1914-1918", "1990-95": years, a range whatever word comes before them.
bool year_pair(Chars start, Chars end) {
  const auto digits = [](Chars c) {
    return std::all_of(c.begin(), c.end(), [](char32_t d) { return d >= U'0' && d <= U'9'; });
  };
  return start.size() == 4 && digits(start) && (start[0] == U'1' || start[0] == U'2') && digits(end) &&
         (end.size() == 4 || end.size() == 2);
}

bool digit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool dash_char(char32_t c) { return c == U'-' || c == U'\u2013' || c == U'\u2014'; }

bool list_joiner(Chars w) {
  static const WordList joiners{"and", "or", "to", "through"};
  return joiners.has_folded(w);
}

// The text reads as a list of labels: the chunks of a text end at commas,
// so the list ("Tables 4-1, 4-2, and 4-3") is read from its characters.
// Each member is a pair whose first number is the match's own: the items of
// one chapter share it ("3-2 and 3-4"), where a list of ranges seldom does.
class LabelList {
 public:
  LabelList(Chars source, Chars first) : source_(source), first_(first) {}

  // After the pair ending at `at`: ", 3-4", " and 3-4", ", and 3-4".
  bool continues_after(size_t at) const {
    size_t i = at;
    bool joined = false;
    if (i < source_.size() && source_[i] == U',') ++i, joined = true;
    i = spaces_after(i);
    const size_t word_end = letters_after(i);
    if (word_end > i && list_joiner(source_.subspan(i, word_end - i))) i = spaces_after(word_end), joined = true;
    return joined && pair_after(i);
  }

  // The start of the member before the pair at `at`, when a joiner or a
  // comma comes between them.
  std::optional<size_t> member_before(size_t at) const {
    size_t i = spaces_before(at);
    const size_t word_start = letters_before(i);
    bool joined = false;
    if (word_start < i && list_joiner(source_.subspan(word_start, i - word_start)))
      i = spaces_before(word_start), joined = true;
    if (i > 0 && source_[i - 1] == U',') i = spaces_before(i - 1), joined = true;
    if (!joined) return std::nullopt;
    // digits, a dash, the first number
    size_t j = i;
    while (j > 0 && digit(source_[j - 1])) --j;
    if (j == i || j == 0 || !dash_char(source_[j - 1])) return std::nullopt;
    const size_t first_end = j - 1;
    size_t k = first_end;
    while (k > 0 && digit(source_[k - 1])) --k;
    if (!same_first(k, first_end)) return std::nullopt;
    if (k > 0 && (is_alphanumeric(source_[k - 1]) || dash_char(source_[k - 1]))) return std::nullopt;
    return k;
  }

 private:
  size_t spaces_after(size_t i) const {
    while (i < source_.size() && source_[i] == U' ') ++i;
    return i;
  }
  size_t spaces_before(size_t i) const {
    while (i > 0 && source_[i - 1] == U' ') --i;
    return i;
  }
  size_t letters_after(size_t i) const {
    while (i < source_.size() && is_alphabetic(source_[i])) ++i;
    return i;
  }
  size_t letters_before(size_t i) const {
    while (i > 0 && is_alphabetic(source_[i - 1])) --i;
    return i;
  }
  bool same_first(size_t start, size_t end) const {
    return end - start == first_.size() && std::equal(first_.begin(), first_.end(), source_.begin() + start);
  }
  bool pair_after(size_t i) const {
    size_t j = i;
    while (j < source_.size() && digit(source_[j])) ++j;
    if (!same_first(i, j) || j >= source_.size() || !dash_char(source_[j])) return false;
    return j + 1 < source_.size() && digit(source_[j + 1]);
  }

  Chars source_;
  Chars first_;
};

// Whether the pair names a labelled item ("see Figure 3-2", "Boeing 737-800"),
// directly or as a member of a list of them ("Tables 4-1, 4-2 and 4-3").
bool labelled_number(const Match& m) {
  const Chars source = m.source;
  const LabelList list(source, m.text(0));
  const bool years = year_pair(m.text(0), m.text(2));
  bool in_list = list.continues_after(m[2].span.end);
  size_t at = m[0].span.start;
  for (int members = 0; members < 16; ++members) {
    // The word before the member, one space between.
    if (at >= 2 && source[at - 1] == U' ' && is_alphabetic(source[at - 2])) {
      size_t start = at - 1;
      while (start > 0 && is_alphabetic(source[start - 1])) --start;
      const Chars w = source.subspan(start, at - 1 - start);
      if (label_word(w, false) || (in_list && label_word(w, true))) return true;
      if (members == 0 && !years && capitalised_name(source, start, w)) return true;
    }
    const std::optional<size_t> before = list.member_before(at);
    if (!before) return false;
    at = *before;
    in_list = true;
  }
  return false;
}

std::optional<Lint> numeric_range_body(const Match& m) {
  const Tokens before = m.before();
  const Tokens after = m.after();
  if (after.size() >= 2 && is_dash_like(after[0]) && after[1].kind.is_number()) return std::nullopt;
  // "1-800-AUDITME": numbers joined by hyphens to a word in capitals are a
  // phone number spelt in letters, or a code.
  if (after.size() >= 2 && after[0].kind.is_punctuation_kind(PunctuationKind::Hyphen) && after[1].kind.is_word() &&
      after[0].span.start == m[2].span.end && after[1].span.start == after[0].span.end) {
    const Chars word = span_content(after[1].span, m.source);
    if (word.size() >= 2 && std::all_of(word.begin(), word.end(), [](char32_t c) { return c >= U'A' && c <= U'Z'; }))
      return std::nullopt;
  }
  // "4.2-1e4d237daabf", "2.29.1.787c9873-1": a number that runs on into
  // letters is a version's or a hash's part, no range's end.
  if (!after.empty() && after[0].kind.is_word() && after[0].span.start == m[2].span.end) return std::nullopt;
  // "(401) 455-4080": three digits and four after an area code in
  // brackets are a telephone number.
  if (const size_t at = m[0].span.start; m.text(0).size() == 3 && m.text(2).size() == 4 && at >= 6 &&
                                         m.source[at - 1] == U' ' && m.source[at - 2] == U')' &&
                                         digit(m.source[at - 3]) && digit(m.source[at - 4]) &&
                                         digit(m.source[at - 5]) && m.source[at - 6] == U'(')
    return std::nullopt;
  if (labelled_number(m)) return std::nullopt;
  // "11-5/8", "up 4-1/8": a whole number and a fraction, not a range.
  if (after.size() >= 2 && after[0].kind.is_punctuation_kind(PunctuationKind::ForwardSlash) &&
      after[0].span.start == m[2].span.end && after[1].kind.is_number())
    return std::nullopt;
  // "1,3,5-7,9": numbers listed with commas and no space are typed input (a
  // list of pages to print, a field's value), written as it must be entered.
  const auto digit_at = [&](size_t i) { return i < m.source.size() && m.source[i] >= U'0' && m.source[i] <= U'9'; };
  const size_t start = m[0].span.start, stop = m[2].span.end;
  if ((start >= 2 && m.source[start - 1] == U',' && digit_at(start - 2)) ||
      (stop + 1 < m.source.size() && m.source[stop] == U',' && digit_at(stop + 1)))
    return std::nullopt;
  // "=+50-8", "=A1*3-2": a number glued after a sign of arithmetic is a
  // formula's term, and its hyphen the minus.
  if (start >= 1 && (m.source[start - 1] == U'=' || m.source[start - 1] == U'+' || m.source[start - 1] == U'*' ||
                     m.source[start - 1] == U'/'))
    return std::nullopt;
  // "enter 5-6 here", "type 1-4": after a verb of typing the pair is what
  // is typed, hyphen and all.
  if (before.size() >= 2 && before.back().kind.is_whitespace() && before[before.size() - 2].kind.is_word()) {
    static const WordList typing{"enter", "enters", "entered", "type", "types", "typed", "input", "inputs"};
    if (typing.has_folded(token_chars(before[before.size() - 2], m.source))) return std::nullopt;
  }
  // "555-0142", "4-07": a number written with a leading zero is a code or a
  // phone number's part, never the end of a range.
  const Chars end = m.text(2);
  if (end.size() > 1 && end[0] == U'0' && end[1] >= U'0' && end[1] <= U'9') return std::nullopt;
  // "10-1", "10-10": whole numbers that do not rise are a code or a score,
  // no range, which runs from low to high; "1990-95" and "102-5" shorten
  // their end, which the first number's digits complete.
  if (const Chars first = m.text(0); first.size() <= 9 && end.size() <= first.size() &&
                                     std::all_of(first.begin(), first.end(), digit) &&
                                     std::all_of(end.begin(), end.end(), digit)) {
    const auto value = [](Chars digits) {
      uint64_t v = 0;
      for (char32_t c : digits) v = v * 10 + (c - U'0');
      return v;
    };
    const bool shortened = first.size() >= 3 && end.size() < first.size() &&
                           value(joined({first.first(first.size() - end.size()), end})) > value(first);
    // A longer number before a much shorter one ("8859-1") may be a part
    // number as well; only short pairs are read so.
    if (value(end) <= value(first) && !shortened && (end.size() == first.size() || first.size() <= 2))
      return std::nullopt;
  }
  if (before.size() >= 2) {
    const Token& b1 = before[before.size() - 1];
    const Token& b2 = before[before.size() - 2];
    if (is_dash_like(b1) && b2.kind.is_number()) return std::nullopt;
    if (b1.kind.is_punctuation_kind(PunctuationKind::Hyphen) && word_reads(b2, m.source, "cve")) return std::nullopt;
    // A name with numbers joined by hyphens to a word: "ISO-8859-1".
    if (b1.kind.is_punctuation_kind(PunctuationKind::Hyphen) && b2.kind.is_word() && b2.span.end == b1.span.start &&
        b1.span.end == m[0].span.start)
      return std::nullopt;
    // A standard's number after its body's initials or the word itself:
    // "FIPS 151-2", "ISO 8859-1", "IEEE Standard 1003.1-1990".
    if (b1.kind.is_whitespace() && b2.kind.is_word()) {
      const Chars name = span_content(b2.span, m.source);
      if (name.size() >= 2 && std::all_of(name.begin(), name.end(), [](char32_t c) { return c >= U'A' && c <= U'Z'; }))
        return std::nullopt;
      if (word_reads(b2, m.source, "standard") || word_reads(b2, m.source, "std")) return std::nullopt;
      // "version 7.3-30": a version's number and its revision; "versions
      // 2-4" is still a range.
      if (word_reads(b2, m.source, "version")) return std::nullopt;
    }
  }
  return lint_of(m[1].span, LintKind::Formatting, kSecondLintPriority,
                 "Use an en dash (\u2013) in ranges of numbers. Ignore this if it is math.",
                 {Suggestion::replace_with({U'\u2013'})});
}

std::shared_ptr<const ExprLinter> numeric_range_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr()
                           .then(number_step())
                           .then(punctuation_kinds_step({PunctuationKind::EmDash, PunctuationKind::Hyphen}))
                           .then(number_step())),
                   &numeric_range_body, kEnDashDescription);
}

// Addicting

constexpr std::string_view kAddictingDescription = "Replaces `addicting` with `addictive` when used as an adjective.";

std::optional<Lint> addicting_body(const Match& m) {
  return lint_of(m[0].span, LintKind::Style, kDefaultLintPriority,
                 "When used as an adjective, `addictive` is the traditional and more formal form.",
                 {case_copied("addictive", m.text(0))});
}

std::shared_ptr<const ExprLinter> addicting_new(const RuleInputs&) {
  ExprList not_pronoun;
  not_pronoun.push_back(reflexive_pronoun_step(true));
  not_pronoun.push_back(object_pronoun_step());
  ExprList next_word;
  next_word.push_back(any_word_step());
  next_word.push_back(box(SequenceExpr().then_unless_any_of(std::move(not_pronoun))));
  ExprList endings;
  endings.push_back(end_anchor_step());
  endings.push_back(punctuation_kind_step(PunctuationKind::Semicolon));
  endings.push_back(box(SequenceExpr().then_whitespace().then_all_of(std::move(next_word))));
  return body_rule(box(SequenceExpr().then_word_expr(WordExpr("addicting")).then_longest_of(std::move(endings))),
                   &addicting_body, kAddictingDescription);
}

// Touristic

constexpr std::string_view kTouristicDescription =
    "Suggests replacing the uncommon word `touristic` with `tourist`, `tourism`, and/or `touristy`.";

bool is_business_noun(const Token& token, Chars source) {
  static constexpr std::string_view kNouns[] = {
      "app",         "apps",     "content",  "data",      "establishment", "establishments", "info",
      "information", "interest", "platform", "platforms", "service",       "services"};
  const DictWordMetadata* m = meta(token);
  if (!m || !m->noun) return false;
  const Chars text = token_chars(token, source);
  for (std::string_view noun : kNouns)
    if (lower_full_equals(text, noun)) return true;
  return false;
}

std::optional<Lint> touristic_body(const Match& m) {
  const std::string lowered = to_full_lowercase(chars_to_utf8(m.whole_text()));
  const bool starts = lowered.size() >= 10 && lowered.starts_with("touristic ");
  const bool ends = lowered.size() >= 10 && lowered.ends_with(" touristic");
  bool pair = true;  // "tourist", "tourism"
  bool touristy = true;
  size_t word = 0;
  if (m.size() == 1) {
    word = 0;
  } else if (m.size() == 3 && starts && !ends) {
    word = 0;
    touristy = !is_business_noun(m[2], m.source);
  } else if (m.size() == 3 && ends && !starts) {
    word = 2;
    const DictWordMetadata* before = meta(m[0]);
    if (before && (before->adjective || (before->verb && flag_true(before->verb->is_linking)))) pair = false;
  } else if (m.size() == 5) {
    word = 2;
    const DictWordMetadata* before = meta(m[0]);
    const DictWordMetadata* after = meta(m[4]);
    if ((before && before->adverb) || (after && after->adjective && !after->noun)) pair = false;
    touristy = !is_business_noun(m[4], m.source);
  } else {
    return std::nullopt;
  }
  const Chars touristic = m.text(word);
  std::vector<Suggestion> suggestions;
  if (pair) {
    suggestions.push_back(case_copied("tourist", touristic));
    suggestions.push_back(case_copied("tourism", touristic));
  }
  if (touristy) suggestions.push_back(case_copied("touristy", touristic));
  return lint_of(m[word].span, LintKind::WordChoice, kFirstLintPriority,
                 "The word `touristic` is rarely used by native speakers.", std::move(suggestions));
}

std::shared_ptr<const ExprLinter> touristic_new(const RuleInputs&) {
  const auto touristic = [] { return WordExpr("touristic"); };
  ExprList alternatives;
  alternatives.push_back(box(SequenceExpr()
                                 .then(any_word_step())
                                 .then_whitespace()
                                 .then_word_expr(touristic())
                                 .then_whitespace()
                                 .then(any_word_step())));
  alternatives.push_back(box(SequenceExpr().then(any_word_step()).then_whitespace().then_word_expr(touristic())));
  alternatives.push_back(box(SequenceExpr().then_word_expr(touristic()).then_whitespace().then(any_word_step())));
  alternatives.push_back(box(SequenceExpr().then_word_expr(touristic())));
  return body_rule(box(LongestOfExpr(std::move(alternatives))), &touristic_body, kTouristicDescription);
}

constexpr RuleExample kAddictingExamples[] = {
    {RuleExample::Corrects, "an addicting game", "an addictive game"},
};
constexpr RuleExample kAdjectiveDoubleDegreeExamples[] = {
    {RuleExample::Corrects, "It is most prettier.", "It is prettier."},
};
constexpr RuleExample kModalOfExamples[] = {
    {RuleExample::Corrects, "I could of gone.", "I could have gone."},
};
constexpr RuleExample kNumericRangeEnDashExamples[] = {
    {RuleExample::Corrects, "Read pages 12-14 now.", "Read pages 12\u201314 now."},
};
constexpr RuleExample kRedundantAdditiveAdverbsExamples[] = {
    {RuleExample::Corrects, "too as well", "too"},
};
constexpr RuleExample kTouristicExamples[] = {
    {RuleExample::Corrects, "touristic area", "tourist area"},
};

constexpr RuleExample kMultipleFrequencyAdverbsExamples[] = {
    {RuleExample::Flags, "They usually, always arrive late.", "usually, always"},
    {RuleExample::Allows, "They always arrive late."},
};

constexpr RuleRow kRows[] = {
    {"Addicting", RuleMap::Chunk, nullptr, &addicting_new, kAddictingDescription, SettingGroup::Misc,
     kAddictingExamples},
    {"AdjectiveDoubleDegree", RuleMap::Chunk, nullptr, &adjective_double_degree_new, kDoubleDegreeDescription,
     SettingGroup::Grammar, kAdjectiveDoubleDegreeExamples},
    {"ModalOf", RuleMap::Chunk, nullptr, &modal_of_new, kModalOfDescription, SettingGroup::Grammar, kModalOfExamples},
    {"NumericRangeEnDash", RuleMap::Chunk, nullptr, &numeric_range_new, kEnDashDescription, SettingGroup::WordChoice,
     kNumericRangeEnDashExamples},
    {"RedundantAdditiveAdverbs", RuleMap::Chunk, nullptr, &redundant_additive_adverbs_new, kAdditiveDescription,
     SettingGroup::Style, kRedundantAdditiveAdverbsExamples},
    {"Touristic", RuleMap::Chunk, nullptr, &touristic_new, kTouristicDescription, SettingGroup::Dialect,
     kTouristicExamples},
    {"MultipleFrequencyAdverbs", RuleMap::Plain, &multiple_frequency_adverbs_new, nullptr, kFrequencyDescription,
     SettingGroup::Style, kMultipleFrequencyAdverbsExamples},
};

}  // namespace

std::span<const RuleRow> modifier_forms_rows() { return kRows; }

}  // namespace parsel
