#include "engine/linting/capitalization/capitalize_personal_pronouns.h"

#include <array>
#include <string_view>

#include "engine/document/document.h"
#include "engine/lexing/char_class.h"

namespace parsel {

namespace {

constexpr std::string_view kDescription =
    "Forgetting to capitalize personal pronouns, like \"I\" or \"I'm\" is one of the most common errors. This rule "
    "helps with that.";

// Compared with their letter case: "I'm" is right, "i'm" is not.
constexpr std::array<std::u32string_view, 7> kLowerForms = {U"i", U"ive", U"i'm", U"i'd", U"i've", U"i'll", U"i'd've"};

class CapitalizePersonalPronouns final : public Linter {
 public:
  std::vector<Lint> lint(const Document& document) override {
    std::vector<Lint> lints;
    const Chars source = document.chars();
    const Tokens tokens = document.token_slice();
    for (size_t i = 0; i < tokens.size(); ++i) {
      const Token& token = tokens[i];
      if (!token.kind.is_word()) continue;
      if (i > 0 && in_code(tokens[i - 1], token)) continue;
      const Chars text = token_chars(token, source);
      if (text.empty() || text[0] != U'i' || text.size() > 6) continue;
      const std::u32string_view view(text.data(), text.size());
      bool listed = false;
      for (std::u32string_view form : kLowerForms) listed = listed || view == form;
      // "Бiлiм күнi": a Latin i written inside a word of another script is
      // that word's letter.
      const bool inside_word = (token.span.start > 0 && is_alphabetic(source[token.span.start - 1])) ||
                               (token.span.end < source.size() && is_alphabetic(source[token.span.end]));
      if (!listed || inside_word || quoted_letter(tokens, i) || item_numeral(tokens, i) || name_prefix(tokens, i) ||
          named_after_article(tokens, i, source) || variable_letter(tokens, i, source) || elided_word(tokens, i) ||
          index_letter(tokens, i) || after_inner_mark(tokens, i, source) || set_apart(source, token.span))
        continue;
      std::vector<char32_t> fixed(text.begin(), text.end());
      fixed[0] = U'I';
      Lint lint;
      lint.span = token.span;
      lint.suggestions.push_back(Suggestion::replace_with(std::move(fixed)));
      lint.message = "The first-person singular subject pronoun must be capitalized.";
      lint.lint_kind = LintKind::Capitalization;
      lint.priority = kFirstLintPriority;
      lints.push_back(std::move(lint));
    }
    return lints;
  }
  std::string_view description() const override { return kDescription; }

 private:
  // `between "m" and "n", "i" and "n"`, `the \`i\` key`: the letter named
  // in quotes or code, not the pronoun.
  static bool quoted_letter(Tokens tokens, size_t i) {
    if (i == 0 || i + 1 >= tokens.size() || tokens[i].span.len() != 1) return false;
    const auto mark = [](const Token& t) {
      const Punctuation* p = t.kind.punctuation();
      return p && (p->kind == PunctuationKind::Quote || p->kind == PunctuationKind::LeftSingleQuote ||
                   p->kind == PunctuationKind::Apostrophe || p->kind == PunctuationKind::Backtick);
    };
    return mark(tokens[i - 1]) && tokens[i - 1].span.end == tokens[i].span.start && mark(tokens[i + 1]) &&
           tokens[i + 1].span.start == tokens[i].span.end;
  }

  // "skip *i* lines", "the _i_th one": the letter alone in emphasis is a
  // variable or a letter named, as manuals set them; "i/o", "i/p": the
  // letter glued to a slash and a word is an abbreviation's.
  static bool set_apart(Chars source, Span span) {
    if (span.len() != 1) return false;
    const size_t s = span.start, e = span.end;
    const auto mark = [](char32_t c) { return c == U'*' || c == U'_'; };
    if (s > 0 && e < source.size() && mark(source[s - 1]) && source[e] == source[s - 1] &&
        (s < 2 || !is_alphanumeric(source[s - 2])))
      return true;
    return e + 1 < source.size() && source[e] == U'/' && is_alphabetic(source[e + 1]);
  }

  // "with the i long", "an i and a j": the letter, named as a noun after an
  // article, which never goes before the pronoun.
  static bool named_after_article(Tokens tokens, size_t i, Chars source) {
    static constexpr std::u32string_view kArticles[] = {U"the", U"The", U"an", U"An", U"each", U"every"};
    if (tokens[i].span.len() != 1 || i < 2 || !tokens[i - 1].kind.is_whitespace() || !tokens[i - 2].kind.is_word())
      return false;
    const Chars before = token_chars(tokens[i - 2], source);
    const std::u32string_view view(before.data(), before.size());
    for (std::u32string_view article : kArticles)
      if (view == article) return true;
    return false;
  }

  // "serial number i", "atoms i-1 and i+1": the letter names a number,
  // after a noun that counts, with a sign beside it, or with its value.
  static bool variable_letter(Tokens tokens, size_t i, Chars source) {
    if (tokens[i].span.len() != 1) return false;
    static constexpr std::u32string_view kCounted[] = {U"number", U"index",  U"variable", U"element",
                                                       U"row",    U"column", U"position", U"step"};
    if (i >= 2 && tokens[i - 1].kind.is_whitespace() && tokens[i - 2].kind.is_word()) {
      const Chars before = token_chars(tokens[i - 2], source);
      const std::u32string_view view(before.data(), before.size());
      for (std::u32string_view noun : kCounted)
        if (view == noun) return true;
    }
    // "an italic subscript i, all in bold", "with the loop counter i.": after
    // a noun that a determiner or an adjective opens, closing the phrase at
    // a mark, the letter names the noun's thing; the pronoun is never the
    // last word of a noun's phrase.
    if (i >= 4 && tokens[i - 1].kind.is_whitespace() && tokens[i - 2].kind.is_word() &&
        tokens[i - 3].kind.is_whitespace() && tokens[i - 4].kind.is_word()) {
      const DictWordMetadata* noun = tokens[i - 2].kind.word_metadata();
      const DictWordMetadata* opener = tokens[i - 4].kind.word_metadata();
      const Punctuation* mark = i + 1 < tokens.size() ? tokens[i + 1].kind.punctuation() : nullptr;
      if (noun && noun->noun && !noun->pronoun && opener && (opener->determiner || opener->adjective) &&
          !opener->pronoun && mark &&
          (mark->kind == PunctuationKind::Comma || mark->kind == PunctuationKind::Period ||
           mark->kind == PunctuationKind::Semicolon || mark->kind == PunctuationKind::CloseRound))
        return true;
    }
    // "convert from i to ieff", "the rate of i": after a preposition that
    // opens no clause the pronoun would be "me", so the letter is a name.
    if (i >= 2 && tokens[i - 1].kind.is_whitespace() && tokens[i - 2].kind.is_word()) {
      static constexpr std::u32string_view kPrepositions[] = {
          U"of",      U"from", U"to",    U"in",      U"on",      U"at",    U"by",      U"with",
          U"into",    U"onto", U"upon",  U"about",   U"between", U"among", U"through", U"toward",
          U"towards", U"over", U"under", U"without", U"within",  U"per",   U"via"};
      const Chars before = token_chars(tokens[i - 2], source);
      const std::u32string_view view(before.data(), before.size());
      for (std::u32string_view p : kPrepositions)
        if (view == p) return true;
    }
    // "for i = 1, 2", "while i < n": a sign after a space compares or
    // assigns the letter, as no sentence does the pronoun.
    if (i + 2 < tokens.size() && tokens[i + 1].kind.is_whitespace()) {
      const Punctuation* sign = tokens[i + 2].kind.punctuation();
      if (sign && (sign->kind == PunctuationKind::Equals || sign->kind == PunctuationKind::LessThan ||
                   sign->kind == PunctuationKind::GreaterThan))
        return true;
      // "the interest rate i (7.5%)": its value in brackets after it.
      if (sign && sign->kind == PunctuationKind::OpenRound && i + 3 < tokens.size() && tokens[i + 3].kind.is_number())
        return true;
    }
    // "I = C * n* i": a sign of arithmetic before it, glued or a space away,
    // makes it a term of a formula.
    const auto arithmetic = [&](size_t k) {
      const Punctuation* sign = tokens[k].kind.punctuation();
      return sign && (sign->kind == PunctuationKind::Equals || sign->kind == PunctuationKind::Asterisk ||
                      sign->kind == PunctuationKind::Plus || sign->kind == PunctuationKind::ForwardSlash);
    };
    if (i >= 1 && arithmetic(i - 1)) return true;
    if (i >= 2 && tokens[i - 1].kind.is_whitespace() && arithmetic(i - 2)) return true;
    // "running i, ii, iii": the first of a run of roman numerals.
    if (i + 3 < tokens.size() && tokens[i + 1].kind.is_punctuation_kind(PunctuationKind::Comma) &&
        tokens[i + 2].kind.is_whitespace() && tokens[i + 3].kind.is_word()) {
      const Chars next = token_chars(tokens[i + 3], source);
      if (next.size() == 2 && next[0] == U'i' && next[1] == U'i') return true;
    }
    if (i + 2 >= tokens.size() || tokens[i + 1].span.start != tokens[i].span.end ||
        tokens[i + 2].span.start != tokens[i + 1].span.end || !tokens[i + 2].kind.is_number())
      return false;
    const Punctuation* p = tokens[i + 1].kind.punctuation();
    return p && (p->kind == PunctuationKind::Hyphen || p->kind == PunctuationKind::Plus ||
                 p->kind == PunctuationKind::Equals || p->kind == PunctuationKind::Asterisk ||
                 p->kind == PunctuationKind::ForwardSlash);
  }

  // "values[i]", "i= 0": the letter in square brackets glued to it, or
  // with a sign glued after it, indexes or is assigned.
  static bool index_letter(Tokens tokens, size_t i) {
    if (tokens[i].span.len() != 1 || i + 1 >= tokens.size() || tokens[i + 1].span.start != tokens[i].span.end)
      return false;
    const Punctuation* after = tokens[i + 1].kind.punctuation();
    if (after && (after->kind == PunctuationKind::Equals || after->kind == PunctuationKind::LessThan ||
                  after->kind == PunctuationKind::GreaterThan))
      return true;
    const Punctuation* before = i > 0 ? tokens[i - 1].kind.punctuation() : nullptr;
    return before && after && before->kind == PunctuationKind::OpenSquare &&
           after->kind == PunctuationKind::CloseSquare && tokens[i - 1].span.end == tokens[i].span.start;
  }

  // "Hawai\u2018i", "Makali\u2019i": after a letter and a glued mark
  // (the okina, written as a quotation mark), the letter ends the word.
  static bool after_inner_mark(Tokens tokens, size_t i, Chars source) {
    if (tokens[i].span.len() != 1 || i < 2 || tokens[i - 1].span.end != tokens[i].span.start) return false;
    const Punctuation* p = tokens[i - 1].kind.punctuation();
    const size_t mark = tokens[i - 1].span.start;
    return p && tokens[i - 1].span.len() == 1 && mark > 0 && is_alphabetic(source[mark - 1]) &&
           (p->kind == PunctuationKind::Apostrophe || p->kind == PunctuationKind::LeftSingleQuote);
  }

  // "all the colors i' the rainbow", "i' faith": an apostrophe glued after
  // the letter and a space after that cut a word short ("in"), as old plays
  // and dialect write it; the pronoun's contractions go on past the mark.
  static bool elided_word(Tokens tokens, size_t i) {
    if (tokens[i].span.len() != 1 || i + 1 >= tokens.size()) return false;
    const Punctuation* p = tokens[i + 1].kind.punctuation();
    if (!p || p->kind != PunctuationKind::Apostrophe || tokens[i + 1].span.start != tokens[i].span.end) return false;
    return i + 2 >= tokens.size() || tokens[i + 2].kind.is_whitespace();
  }

  // "(i) the power", "i) Your": a list item's roman numeral, closed by a
  // bracket glued to it. "numbers (i,j)", "(j,i)": a letter in a bracketed
  // list of letters with no space, as a pair of indices is written.
  static bool item_numeral(Tokens tokens, size_t i) {
    if (tokens[i].span.len() != 1 || i + 1 >= tokens.size()) return false;
    const auto glued = [&](size_t a, size_t b, PunctuationKind kind, size_t mark) {
      const Punctuation* p = tokens[mark].kind.punctuation();
      return p && p->kind == kind && tokens[a].span.end == tokens[b].span.start;
    };
    if (glued(i, i + 1, PunctuationKind::CloseRound, i + 1)) return true;
    return i >= 1 && i + 2 < tokens.size() && glued(i - 1, i, PunctuationKind::OpenRound, i - 1) &&
           glued(i, i + 1, PunctuationKind::Comma, i + 1) && tokens[i + 2].kind.is_word() &&
           tokens[i + 2].span.start == tokens[i + 1].span.end;
  }

  // "i-Connect.Net", "i-mode": a letter hyphened to the word after it opens
  // a name, as no pronoun is.
  static bool name_prefix(Tokens tokens, size_t i) {
    if (tokens[i].span.len() != 1 || i + 2 >= tokens.size()) return false;
    const Punctuation* p = tokens[i + 1].kind.punctuation();
    return p && p->kind == PunctuationKind::Hyphen && tokens[i + 1].span.start == tokens[i].span.end &&
           tokens[i + 2].kind.is_word() && tokens[i + 2].span.start == tokens[i + 1].span.end;
  }

  // "dpkg -i", "~i", "(.)i": a letter glued to an option dash or a code
  // mark, or to the bracket that closes an address before a command.
  static bool in_code(const Token& before, const Token& word) {
    if (before.span.end != word.span.start) return false;
    // "%02i", "3i": a format's width or a number's digits glued before it.
    if (before.kind.is_number()) return true;
    const Punctuation* p = before.kind.punctuation();
    if (!p) return false;
    switch (p->kind) {
      case PunctuationKind::Hyphen:
      case PunctuationKind::Tilde:
      case PunctuationKind::ForwardSlash:
      case PunctuationKind::Backslash:
      case PunctuationKind::Underscore:
      case PunctuationKind::CloseRound:
      case PunctuationKind::Percent:
      case PunctuationKind::Equals: return true;
      default: return false;
    }
  }
};

std::unique_ptr<Linter> capitalize_personal_pronouns_new(const RuleInputs&) {
  return std::make_unique<CapitalizePersonalPronouns>();
}

constexpr RuleExample kCapitalizePersonalPronounsExamples[] = {
    {RuleExample::Corrects, "Am i", "Am I"},
};

constexpr RuleRow kRows[] = {
    {"CapitalizePersonalPronouns", RuleMap::Plain, &capitalize_personal_pronouns_new, nullptr, kDescription,
     SettingGroup::Capitalization, kCapitalizePersonalPronounsExamples},
};

}  // namespace

std::span<const RuleRow> capitalize_personal_pronouns_rows() { return kRows; }

}  // namespace parsel
