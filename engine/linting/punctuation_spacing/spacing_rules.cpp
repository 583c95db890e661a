#include "engine/linting/punctuation_spacing/spacing_rules.h"

#include <string>

#include "engine/document/document.h"
#include "engine/expr/sequence_expr.h"
#include "engine/expr_linter/expr_linter.h"
#include "engine/lexing/char_class.h"
#include "engine/linting/kit/match_rules.h"

namespace parsel {

namespace {

// Whether `test` holds for the start of the line after the one ending at or
// after `end`, or of the line before the one starting at `line_start`.
template <class Test>
bool next_or_previous_line(Chars source, uint64_t end, uint64_t line_start, const Test& test) {
  uint64_t next = end;
  while (next < source.size() && source[next] != U'\n') ++next;
  if (next + 1 < source.size() && test(next + 1)) return true;
  if (line_start < 2) return false;
  uint64_t previous = line_start - 1;
  while (previous > 0 && source[previous - 1] != U'\n') --previous;
  return test(previous);
}

uint64_t span_chars(const Token& token) { return token.span.end - token.span.start; }

// Spaces

constexpr std::string_view kSpacesDescription = "Words should be separated by at most one space.";

// The count reported is the characters under the span: the lexer counts a
// tab as two, and a lone tab between words is one character, not two spaces.
std::vector<Lint> spaces_scan(const Document& document) {
  std::vector<Lint> lints;
  const Chars source = document.chars();
  // ".125 dlrs", ".deb", ".<section>": a mark joined to the letters or
  // digits after it, or to a placeholder's opening bracket, is a decimal
  // point or a name's part, not the sentence's closing mark.
  const auto joined_to_next = [&](const Token& mark) {
    if (mark.span.end >= source.size()) return false;
    const char32_t next = source[mark.span.end];
    return is_alphanumeric(next) || next == U'<' || next == U'[' || next == U'{';
  };
  // "Press B or . to show": a mark between spaces before a small letter is
  // a character named in the text (a key), not a sentence's end.
  // So is one joined to other symbols after it ("the characters !\"#$%",
  // "this !@%$% box", "written !;", "a ?/B1/x case"): a row of characters,
  // a grawlix or a pattern's part.
  const auto named_mark = [&](const Token& mark) {
    const uint64_t e = mark.span.end;
    if (e + 1 < source.size() && source[e] == U' ' && is_lowercase(source[e + 1])) return true;
    static constexpr std::u32string_view kSymbols = U"@#$%^&*;:.,~|\\/<>=+_\"";
    return e + 1 < source.size() && kSymbols.find(source[e]) != std::u32string_view::npos &&
           (source[e] != U'"' || !is_white_space(source[e + 1]));
  };
  // "Moderated   : yes", "Name:     Ann": spaces between a line's opening
  // label of a few words and its colon, or after that colon, line a field up
  // with the fields on the lines around it.
  const auto aligns_a_field = [&](const Token& run) {
    const uint64_t start = run.span.start, end = run.span.end;
    const bool before_colon = end < source.size() && source[end] == U':';
    if (!before_colon && (start == 0 || source[start - 1] != U':')) return false;
    const uint64_t label_end = before_colon ? start : start - 1;
    int words = 0;
    bool in_word = false;
    uint64_t line_start = label_end;
    for (; line_start > 0 && source[line_start - 1] != U'\n'; --line_start) {
      const char32_t c = source[line_start - 1];
      if (c == U'.' || c == U'!' || c == U'?' || c == U':' || c == U';' || c == U',') return false;
      const bool letter = !is_white_space(c);
      if (letter && !in_word && ++words > 3) return false;
      in_word = letter;
    }
    if (words == 0) return false;
    // A field has a neighbour: the line before or after holds a label's colon.
    const auto label_colon = [&](uint64_t from) {
      for (uint64_t k = from, n = 0; k < source.size() && source[k] != U'\n' && n < 40; ++k, ++n)
        if (source[k] == U':') return true;
      return false;
    };
    return next_or_previous_line(source, end, line_start, label_colon);
  };
  // "- Bi       - ignored blob" under "- B1,B2,B3 - blobs", "Bi       ignored"
  // over "Ti       tree": spaces that carry the text after them to a column
  // the line before or after also starts there, with the same mark, or
  // after a run of spaces of its own, line up a legend or a table typed as
  // text.
  const auto lines_up_a_column = [&](const Token& run) {
    const uint64_t end = run.span.end;
    if (end >= source.size() || is_white_space(source[end])) return false;
    uint64_t line_start = run.span.start;
    while (line_start > 0 && source[line_start - 1] != U'\n') --line_start;
    const uint64_t column = end - line_start;
    const auto starts_there = [&](uint64_t other_start) {
      uint64_t p = other_start;
      while (p < source.size() && source[p] != U'\n' && p - other_start < column) ++p;
      if (p - other_start != column || p >= source.size() || is_white_space(source[p]) || p == other_start ||
          source[p - 1] != U' ')
        return false;
      if (source[p] == source[end] && !is_alphanumeric(source[p])) return true;
      return p - other_start >= 2 && source[p - 2] == U' ';
    };
    return next_or_previous_line(source, end, line_start, starts_there);
  };
  // "Lampoons . . . were handed about": the first dot of a spaced ellipsis
  // ends no sentence; its spaces are the ellipsis's own.
  const auto spaced_ellipsis = [&](const Token& mark) {
    const uint64_t e = mark.span.end;
    return mark.kind.is_punctuation_kind(PunctuationKind::Period) && e + 1 < source.size() && source[e] == U' ' &&
           source[e + 1] == U'.';
  };
  // "M31 ?", "in CMa ??": a question mark spaced off after a phrase with no
  // verb marks a doubtful entry (a guessed identification), not the end of
  // a question. A participle ("twinkling stars") describes; it asks nothing.
  // Doubled ("CMi ??"), the mark says the doubt however the phrase reads.
  const auto doubt_mark = [&](Tokens sentence, const Token& mark) {
    if (!mark.kind.is_punctuation_kind(PunctuationKind::Question)) return false;
    if (mark.span.end < source.size() && source[mark.span.end] == U'?') return true;
    for (const Token& t : sentence) {
      const DictWordMetadata* m = t.kind.is_word() ? t.kind.word_metadata() : nullptr;
      if (m && (m->pos_tag == UPOS::VERB || m->pos_tag == UPOS::AUX) && !is_progressive_verb(t)) return false;
    }
    return true;
  };
  // "Games:\t\t27 Ave.opp:\t1631": a tab among the spaces lines a column
  // of a table typed as text up; no space was typed twice by mistake.
  const auto holds_tab = [&](const Token& run) {
    for (uint64_t k = run.span.start; k < run.span.end; ++k)
      if (source[k] == U'\t') return true;
    return false;
  };
  // "the help (h or ?) key", "as +, - or ?": a mark spaced off after "or"
  // or "and", which end no sentence, or before a closing bracket is an item
  // named, a key's or a character's. A full stop before the bracket ends the
  // sentence inside it ("(after lunch .)").
  const auto listed_mark = [&](Tokens sentence, size_t n) {
    static const WordList conjunctions{"or", "and", "nor"};
    const Token& mark = sentence[n - 1];
    if (mark.span.end < source.size() && (source[mark.span.end] == U')' || source[mark.span.end] == U']') &&
        !mark.kind.is_punctuation_kind(PunctuationKind::Period))
      return true;
    return conjunctions.has_folded(token_chars(sentence[n - 3], source));
  };
  for (Tokens sentence : sentences_of(document.token_slice())) {
    for (size_t i = 1; i < sentence.size(); ++i) {
      const Token& t = sentence[i];
      if (!t.kind.is_space() || span_chars(t) <= 1 || aligns_a_field(t) || holds_tab(t) || lines_up_a_column(t))
        continue;
      lints.push_back(lint_of(t.span, LintKind::Formatting, 15,
                              "There are " + std::to_string(span_chars(t)) + " spaces where there should be only one.",
                              {Suggestion::replace_with_str(" ")}));
    }
    const size_t n = sentence.size();
    if (n >= 3 && sentence[n - 3].kind.is_word() && sentence[n - 2].kind.is_space() &&
        sentence[n - 1].kind.is_punctuation() && !joined_to_next(sentence[n - 1]) && !named_mark(sentence[n - 1]) &&
        !spaced_ellipsis(sentence[n - 1]) && !doubt_mark(sentence, sentence[n - 1]) && !listed_mark(sentence, n))
      lints.push_back(lint_of(sentence[n - 2].span, LintKind::Formatting, kSecondLintPriority,
                              "Unnecessary space at the end of the sentence.", {Suggestion::remove()}));
  }
  return lints;
}

// NoFrenchSpaces

constexpr std::string_view kNoFrenchSpacesDescription = "Stops users from accidentally inserting French spaces.";

std::vector<Lint> no_french_spaces_scan(const Document& document) {
  std::vector<Lint> lints;
  for (Tokens sentence : sentences_of(document.token_slice())) {
    if (sentence.empty() || !sentence[0].kind.is_space() || sentence[0].kind.count() == 0) continue;
    if (span_chars(sentence[0]) == 1) continue;
    lints.push_back(lint_of(sentence[0].span, LintKind::Formatting, 15, "French spaces are generally not recommended.",
                            {Suggestion::replace_with_str(" ")}));
  }
  return lints;
}

// QuoteSpacing

constexpr std::string_view kQuoteSpacingDescription =
    "Checks that quotation marks are preceded or succeeded by whitespace.";

class QuoteSpacing final : public Linter {
 public:
  QuoteSpacing()
      : pattern_(SequenceExpr()
                     .then(any_word_step())
                     .then(punctuation_kind_step(PunctuationKind::Quote))
                     .then(any_word_step())) {}

  std::vector<Lint> lint(const Document& document) override {
    std::vector<Lint> lints;
    const Tokens tokens = document.token_slice();
    const Chars source = document.chars();
    ExprMatches matches(pattern_, tokens, source);
    while (const std::optional<TokenSpan> m = matches.next()) {
      if (m->is_empty()) continue;
      lints.push_back(lint_of(Span{tokens[m->start].span.start, tokens[m->end - 1].span.end}, LintKind::Formatting,
                              kFirstLintPriority, "A quote must be preceded or succeeded by a space."));
    }
    return lints;
  }
  std::string_view description() const override { return kQuoteSpacingDescription; }

 private:
  SequenceExpr pattern_;
};

std::unique_ptr<Linter> quote_spacing_new(const RuleInputs&) { return std::make_unique<QuoteSpacing>(); }
std::unique_ptr<Linter> spaces_new(const RuleInputs&) { return document_rule(&spaces_scan, kSpacesDescription); }
std::unique_ptr<Linter> no_french_spaces_new(const RuleInputs&) {
  return document_rule(&no_french_spaces_scan, kNoFrenchSpacesDescription);
}

constexpr RuleExample kNoFrenchSpacesExamples[] = {
    {RuleExample::Corrects, "One.  Two.", "One. Two."},
};
constexpr RuleExample kSpacesExamples[] = {
    {RuleExample::Corrects, "Hello  world.", "Hello world."},
};

constexpr RuleExample kQuoteSpacingExamples[] = {
    {RuleExample::Flags, "He said\u201CHello\u201D to me.", "said\u201CHello"},
    {RuleExample::Allows, "He said \u201CHello\u201D to me."},
};

constexpr RuleRow kRows[] = {
    {"NoFrenchSpaces", RuleMap::Plain, &no_french_spaces_new, nullptr, kNoFrenchSpacesDescription,
     SettingGroup::Punctuation, kNoFrenchSpacesExamples},
    {"QuoteSpacing", RuleMap::Plain, &quote_spacing_new, nullptr, kQuoteSpacingDescription, SettingGroup::Punctuation,
     kQuoteSpacingExamples},
    {"Spaces", RuleMap::Plain, &spaces_new, nullptr, kSpacesDescription, SettingGroup::Punctuation, kSpacesExamples},
};

}  // namespace

std::span<const RuleRow> spacing_rules_rows() { return kRows; }

}  // namespace parsel
