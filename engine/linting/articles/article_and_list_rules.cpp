#include "engine/linting/articles/article_and_list_rules.h"

#include <algorithm>
#include <string>

#include "common/case_mapping.h"
#include "engine/base/char_string.h"
#include "engine/document/document.h"
#include "engine/expr/metadata_steps.h"
#include "engine/expr/sequence_expr.h"
#include "engine/expr_linter/expr_linter.h"
#include "engine/lexing/char_class.h"
#include "engine/linting/kit/indefinite_article.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/linting/kit/token_searches.h"

namespace parsel {

namespace {

// AnA

constexpr std::string_view kAnADescription =
    "A rule that looks for incorrect indefinite articles. For example, `this is an mule` would be flagged as "
    "incorrect.";

bool is_leading_alnum(char32_t c) {
  return (c < 0x80 && ((c >= U'0' && c <= U'9') || (ascii_lower(c) >= U'a' && ascii_lower(c) <= U'z'))) ||
         (c >= 0x80 && is_alphanumeric(c));
}

bool reads_a_or_an(const Token& token, Chars source) {
  return token.kind.is_word() && (word_reads(token, source, "a") || word_reads(token, source, "an"));
}

// Marks that leave the next word the one read after the article:
// "a \"apple\"", "an (optional) part", "an *apple*".
bool quote_or_bracket(const Token& token) {
  using P = PunctuationKind;
  for (P kind : {P::Quote, P::Apostrophe, P::LeftSingleQuote, P::OpenRound, P::OpenSquare, P::Asterisk, P::Underscore})
    if (token.kind.is_punctuation_kind(kind)) return true;
  return false;
}

// Only spaces back to the text's start, a line's start, a closing mark or
// an opening quote or bracket.
bool sentence_opens_before(Chars source, size_t at) {
  while (at > 0 && source[at - 1] == U' ') --at;
  if (at == 0) return true;
  static constexpr std::u32string_view kOpeners = U"\n.!?:\"\u201C\u2018'([*_#>";
  return kOpeners.find(source[at - 1]) != std::u32string_view::npos;
}

bool vowelless_short_word(Chars word) {
  if (word.size() < 2 || word.size() > 3) return false;
  return std::all_of(word.begin(), word.end(), [](char32_t c) {
    return c >= U'a' && c <= U'z' && c != U'a' && c != U'e' && c != U'i' && c != U'o' && c != U'u' && c != U'y';
  });
}

// Whether a word in small letters opens with two consonants that open no
// English word ("rpath", "mkdir", "fstab", "lvalue", "xterm").
bool unsayable_opening(Chars word) {
  const auto consonant = [](char32_t c) {
    return c >= U'a' && c <= U'z' && c != U'a' && c != U'e' && c != U'i' && c != U'o' && c != U'u' && c != U'y';
  };
  if (word.size() < 3 || !consonant(word[0]) || !consonant(word[1])) return false;
  if (!std::all_of(word.begin(), word.end(), [](char32_t c) { return c >= U'a' && c <= U'z'; })) return false;
  static constexpr std::u32string_view kOnsets[] = {
      U"bl", U"br", U"bw", U"ch", U"cl", U"cr", U"cz", U"dh", U"dr", U"dw", U"fj", U"fl", U"fr", U"gh",
      U"gl", U"gn", U"gr", U"kh", U"kl", U"kn", U"kr", U"kv", U"kw", U"ll", U"mn", U"pf", U"ph", U"pl",
      U"pn", U"pr", U"ps", U"pt", U"qu", U"rh", U"sc", U"sh", U"sk", U"sl", U"sm", U"sn", U"sp", U"sq",
      U"st", U"sv", U"sw", U"th", U"tr", U"ts", U"tw", U"tz", U"vl", U"wh", U"wr", U"zh", U"zl"};
  const std::u32string_view two(word.data(), 2);
  return std::find(std::begin(kOnsets), std::end(kOnsets), two) == std::end(kOnsets);
}

// The other article in the letter case of the one written; a capital "A"
// becomes "An" (a sentence start), not "AN".
Suggestion article_suggestion(bool text_an, Chars article) {
  if (!text_an && article.size() == 1 && article[0] == U'A') return Suggestion::replace_with_str("An");
  return case_copied(text_an ? "a" : "an", article);
}

class AnA final : public Linter {
 public:
  explicit AnA(DialectFlags dialect) : dialect_(dialect) {}

  std::vector<Lint> lint(const Document& document) override {
    std::vector<Lint> lints;
    const Chars source = document.chars();
    for (Tokens chunk : chunks_of(document.token_slice())) {
      size_t first = chunk.size();
      for (size_t i = 0; i < chunk.size(); ++i) {
        if (!chunk[i].kind.is_word()) continue;
        if (first < i) judge(chunk, first, i, source, lints);
        first = i;
      }
    }
    return lints;
  }
  std::string_view description() const override { return kAnADescription; }

 private:
  // One pair of consecutive words of a chunk. A second word that takes
  // either article ("an historic", "a historic") says nothing about the pair
  // and the rest of the document is still checked.
  void judge(Tokens chunk, size_t first, size_t second, Chars source, std::vector<Lint>& lints) const {
    const Chars article = token_chars(chunk[first], source);
    if (article.empty() || article.size() > 2 || (article[0] != U'a' && article[0] != U'A')) return;
    for (size_t j = first; j < second; ++j)
      if (chunk[j].kind.is_unlintable()) return;
    // "mice an' men": "and" cut short, not the article.
    if (clipped_by_apostrophe(source, chunk[first].span)) return;
    // "M*A*S*H": a letter with no space before the next word, only the
    // emphasis marks that were read out between them, is a part of one
    // written word.
    if (second == first + 1) return;
    // "a_1, ..., a_n": a letter joined by an underscore to what follows is a
    // part of one name (a variable's), not an article.
    if (chunk[first + 1].kind.is_punctuation_kind(PunctuationKind::Underscore) &&
        chunk[first + 1].span.start == chunk[first].span.end)
      return;
    for (size_t j = first + 1; j < second; ++j) {
      const TokenKind& k = chunk[j].kind;
      if (k.is_decade() || k.is_number() || k.is_email_address() || k.is_hostname()) return;
      // "a ~/.emacs file", "a .bashrc": a path or a name with its marks is
      // read from its first mark, not from the word after it.
      if (k.is_punctuation() && !quote_or_bracket(chunk[j])) return;
      // "a [decade] ago": a bracketed word read as some other kind of token
      // (a hex number's letters) is still the word after the article.
      if (!k.is_whitespace() && !k.is_punctuation()) return;
    }
    // "'(.)a'", "-a", "'a' (append)": a letter joined to a mark of code
    // before it, or quoted alone, is a command or an option, not an article.
    if (first >= 1 && chunk[first - 1].span.end == chunk[first].span.start && chunk[first - 1].kind.is_punctuation() &&
        !quote_or_bracket(chunk[first - 1]))
      return;
    if (first >= 1 && first + 1 < chunk.size() && chunk[first - 1].span.end == chunk[first].span.start &&
        chunk[first + 1].span.start == chunk[first].span.end && quote_or_bracket(chunk[first - 1]) &&
        (chunk[first + 1].kind.is_punctuation_kind(PunctuationKind::Quote) ||
         chunk[first + 1].kind.is_punctuation_kind(PunctuationKind::Apostrophe)))
      return;
    // "v3.02a Interim", "from Revision 4 to 4a": a letter joined to the
    // number before it is the version's or the item's, not an article.
    if (first >= 1 && chunk[first - 1].span.end == chunk[first].span.start &&
        (chunk[first - 1].kind.is_number() || chunk[first - 1].kind.is_unlintable()))
      return;
    // "(a)", "a)": the letter of a list's item, not an article.
    if (first + 1 < chunk.size() && chunk[first + 1].span.start == chunk[first].span.end &&
        chunk[first + 1].kind.is_punctuation_kind(PunctuationKind::CloseRound))
      return;
    const Chars word = token_chars(chunk[second], source);
    // "A is for awk", "a is the first letter": before an auxiliary, which
    // opens no noun phrase, the letter is named, not an article.
    if (const DictWordMetadata* next = chunk[second].kind.word_metadata();
        second == first + 2 && next && next->verb &&
        (next->pos_tag == UPOS::AUX || flag_true(next->verb->is_auxiliary)) && !next->noun && !next->adjective)
      return;
    // "L, a and b", "a or b": no article goes before a conjunction; the
    // letter is named (a variable's, a list's).
    if (second == first + 2 && chars_eq_any_str(word, {"and", "or", "nor"})) return;
    // "a a concert": the article doubled is a repeated word, which
    // RepeatedWords reports; it is not the letter's name ("an A grade").
    if (chars_eq_str(word, "a") || chars_eq_str(word, "an")) return;
    // "Theater an der Wien", "Frankfurt an der Oder": the German preposition
    // before its article and a name; no English article goes before "der".
    if (article.size() == 2 && second == first + 2 && chars_eq_any_str(word, {"der", "dem", "den"})) return;
    // "an ye will not pray", "an it please you": the old "an" for "if"
    // before a clause's subject; no article goes before a pronoun.
    if (article.size() == 2 && second == first + 2 &&
        chars_eq_any_str(word, {"ye", "thou", "he", "she", "we", "they", "you", "it"}))
      return;
    size_t run = 0;
    while (run < word.size() && is_leading_alnum(word[run])) ++run;
    if (run == 0) return;
    bool text_an;
    if (article.size() == 2 && (article[0] == U'a' || article[0] == U'A') && article[1] == U'n') {
      text_an = true;
    } else if (article.size() == 1 && article[0] == U'a') {
      text_an = false;
    } else if (article.size() == 1 && article[0] == U'A') {
      text_an = false;
      if (second == first + 2 && chunk[first + 1].kind.is_punctuation_kind(PunctuationKind::Hyphen) &&
          word[0] >= U'B' && word[0] <= U'F')
        return;
      if (first >= 2 && chunk[first - 1].kind.is_whitespace() && reads_a_or_an(chunk[first - 2], source)) return;
      // "module A is", "Plan A was": a capital letter after a word inside a
      // sentence names a thing; the article would open the sentence.
      if (first >= 2 && chunk[first - 1].kind.is_whitespace() && chunk[first - 2].kind.is_word() &&
          !sentence_opens_before(source, chunk[first].span.start))
        return;
      // "^A n", "Control-A": the letter of a key glued to a mark before it.
      if (first >= 1 && chunk[first - 1].span.end == chunk[first].span.start &&
          (chunk[first - 1].kind.is_punctuation_kind(PunctuationKind::Caret) ||
           chunk[first - 1].kind.is_punctuation_kind(PunctuationKind::Hyphen) ||
           chunk[first - 1].kind.is_punctuation_kind(PunctuationKind::Plus)))
        return;
    } else {
      return;
    }
    // "a src folder", "an rpm": a short word in small letters with no vowel
    // to say it by is read as the writer reads it, spelt out or as the word
    // it shortens ("source").
    if (vowelless_short_word(word.first(run))) return;
    // "a Mr Elliot", "a Dr Brown", "a St Bernard": a short form the
    // dictionary knows as an abbreviation, a capital and small letters with
    // no vowel, is said as the word it shortens, not by its letters' names.
    if (const Chars w = word.first(run); w.size() >= 2 && w.size() <= 3 && w[0] >= U'A' && w[0] <= U'Z') {
      CharVec lower(w.begin(), w.end());
      lower[0] = ascii_lower(lower[0]);
      const DictWordMetadata* data = chunk[second].kind.word_metadata();
      if (data && flag_true(data->abbreviation) &&
          std::all_of(w.begin() + 1, w.end(), [](char32_t c) { return c >= U'a' && c <= U'z'; }) &&
          vowelless_short_word(Chars(lower.data(), lower.size()))) {
        // The word it shortens opens on its consonant ("mister", "doctor",
        // "saint"), so "an Mr" is still wrong.
        if (text_an)
          lints.push_back(lint_of(chunk[first].span, LintKind::Miscellaneous, kFirstLintPriority,
                                  "Incorrect indefinite article.", {article_suggestion(text_an, article)}));
        return;
      }
    }
    // "an Sa galaxy ... an Sb, Sc": a class of a lettered series, whose
    // text writes two others of the series, is said by its first letter's
    // name ("New" beside "Net" is a word).
    // The search reads the whole text, so it is asked only where the
    // letter's name and the whole word disagree on the article.
    const auto finds = [&](Chars said) {
      const std::optional<InitialSound> sound = indefinite_article_for(said, dialect_);
      return sound && *sound != InitialSound::Either && (*sound == InitialSound::Vowel) != text_an;
    };
    // "a SCRIPT", "a FILE": a common word in capitals, as a placeholder or a
    // keyword is written, is read as the word, not letter by letter.
    if (const DictWordMetadata* data = chunk[second].kind.word_metadata();
        run >= 4 && run == word.size() && data && data->common &&
        intersects(data->orth_info, OrthographyFlags::LOWERCASE) &&
        !intersects(data->orth_info, OrthographyFlags::ALLCAPS) &&
        std::none_of(word.begin(), word.end(), [](char32_t c) { return c >= U'a' && c <= U'z'; })) {
      CharVec lower;
      for (char32_t c : word) lower.push_back(ascii_lower(c));
      if (!finds(Chars(lower.data(), lower.size()))) return;
      lints.push_back(lint_of(chunk[first].span, LintKind::Miscellaneous, kFirstLintPriority,
                              "Incorrect indefinite article.", {article_suggestion(text_an, article)}));
      return;
    }
    const bool by_letter = finds(word.first(1));
    // "an NxNxN grid", "an MxN matrix": capitals joined by a small "x" give
    // a size, said "en by en", from the first letter's name.
    const auto dimensions = [](Chars w) {
      if (w.size() < 3 || w.size() % 2 == 0) return false;
      for (size_t k = 0; k < w.size(); ++k)
        if (k % 2 == 0 ? !(w[k] >= U'A' && w[k] <= U'Z') : w[k] != U'x') return false;
      return true;
    };
    // "an rpath", "an mkdir", "an fstab": a word in small letters whose
    // first two letters open no English word is read from its letters'
    // names.
    if (dimensions(word.first(run)) || unsayable_opening(word.first(run))) {
      if (!by_letter) return;
      lints.push_back(lint_of(chunk[first].span, LintKind::Miscellaneous, kFirstLintPriority,
                              "Incorrect indefinite article.", {article_suggestion(text_an, article)}));
      return;
    }
    const bool by_word = finds(word.first(run));
    // "a Fox was strolling" beside "For" and "Fog": a common word is said as
    // the word, whatever words of its letters the text holds; only a code
    // of no word ("Sb" beside "Sa" and "Sc") is one of a lettered series.
    const DictWordMetadata* known = chunk[second].kind.word_metadata();
    const bool series = !(known && known->common) && in_lettered_series(source, word.first(run), 2);
    if (by_word == by_letter ? !by_word : !(series ? by_letter : by_word)) return;
    lints.push_back(lint_of(chunk[first].span, LintKind::Miscellaneous, kFirstLintPriority,
                            "Incorrect indefinite article.", {article_suggestion(text_an, article)}));
  }

  DialectFlags dialect_;
};

std::unique_ptr<Linter> an_a_new(const RuleInputs& inputs) { return std::make_unique<AnA>(inputs.dialect); }

// OxfordComma and NoOxfordComma

constexpr std::string_view kOxfordCommaDescription =
    "The Oxford comma is one of the more controversial rules in common use today. Enabling this lint checks that "
    "there is a comma before `and`, `or`, or `nor` when listing out more than two ideas.";
constexpr std::string_view kNoOxfordCommaDescription =
    "The Oxford comma is one of the more controversial rules in common use today. Enabling this lint checks that "
    "there is no comma before `and`, `or` or `nor` when listing out more than two ideas.";

WordSet list_conjunctions() { return WordSet{"and", "or", "nor"}; }

// Whether the token is "and", "or" or "nor", the words that join a list.
bool is_list_conjunction(const Token& t, Chars source) {
  return t.kind.is_word() &&
         (word_reads(t, source, "and") || word_reads(t, source, "or") || word_reads(t, source, "nor"));
}

// A list needs its conjunction; a sentence without one is passed over
// before any pattern runs.
bool has_list_conjunction(Tokens sentence, Chars source) {
  for (const Token& t : sentence)
    if (is_list_conjunction(t, source)) return true;
  return false;
}

bool likely_homograph(const DictWordMetadata& m) {
  if (m.determiner) return true;
  const int classes = int(m.noun.has_value()) + int(m.pronoun.has_value()) + int(m.verb.has_value()) +
                      int(m.adjective.has_value()) + int(m.adverb.has_value()) + int(m.conjunction.has_value()) +
                      int(m.preposition);
  return classes >= 2;
}

class OxfordComma final : public Linter {
 public:
  OxfordComma() {
    const auto item = std::make_shared<const LongestOfExpr>(
        expr_list(SequenceExpr().then(determiner_step()).then_whitespace().then(noun_or_pronoun_step()),
                  SequenceExpr().then(noun_or_pronoun_step())));
    const auto shared = [&] { return SharedExpr<LongestOfExpr>(item); };
    pattern_ =
        SequenceExpr()
            .then_repeat(RepeatExpr(box(SequenceExpr().then_shared(shared()).then(comma_step()).then_whitespace()), 1))
            .then_shared(shared())
            .then_whitespace()
            .then_word_set(list_conjunctions())
            .then_whitespace()
            .then_shared(shared());
  }

  std::vector<Lint> lint(const Document& document) override {
    std::vector<Lint> lints;
    const Chars source = document.chars();
    for (Tokens sentence : sentences_of(document.token_slice())) {
      if (!has_list_conjunction(sentence, source)) continue;
      const Tokens searched = searched_part(sentence);
      ExprMatches matches(pattern_, searched, source);
      while (const std::optional<TokenSpan> m = matches.next()) {
        if (m->is_empty()) continue;
        if (modifies_next_noun(searched, m->end) || capitalised_name(sentence, searched, *m, source)) continue;
        if (second_of_a_pair(searched, m->start, source)) continue;
        if (!nominal_items(searched, *m, source) || list_goes_on(searched, m->end) ||
            serial_comma_after(searched, m->end, source))
          continue;
        if (spliced_clauses(searched, *m, source) || roles_differ(searched, *m) || joined_clauses(searched, *m))
          continue;
        if (last_pair_shares_determiner(searched, *m, source) || crosses_emphasis(searched, *m, source) ||
            polysyndeton(searched, *m, source) || pair_spells_out_whole(searched, *m, source) ||
            pair_names_subject(searched, *m, source))
          continue;
        if (items_in(searched, *m) - int(announced_by_number(searched, m->start, source)) -
                int(closes_opening_phrase(searched, *m, source)) - int(opens_with_interjection(searched, m->start)) <
            3)
          continue;
        for (size_t j = m->end; j-- > m->start;) {
          const DictWordMetadata* data = searched[j].kind.word_metadata();
          if (!data || !data->conjunction) continue;
          if (j >= m->start + 2 && !paired_around(searched, m->start, j, source))
            lints.push_back(lint_of(searched[j - 2].span, LintKind::Style, kFirstLintPriority,
                                    "An Oxford comma is necessary here.", {Suggestion::insert_after_str(",")}));
          break;
        }
      }
    }
    return lints;
  }
  std::string_view description() const override { return kOxfordCommaDescription; }
  // It searches one sentence at a time.
  bool paragraph_local() const override { return true; }

 private:
  // "a nursery rhyme, *Girls and boys come out to play*": emphasis that
  // opens inside the run and is still open at its end sets a title apart,
  // whose words are no items of a list begun before it; items each set in
  // emphasis ("*red*, *green* and *blue*") close theirs.
  static bool crosses_emphasis(Tokens searched, TokenSpan m, Chars source) {
    if (m.is_empty()) return false;
    // The run's last conjunction: an emphasis left open that opened after
    // it sets the last item apart ("eclipses and *Hun Tavan Od*"), which is
    // still an item.
    size_t conjunction = searched[m.end - 1].span.end;
    for (size_t i = m.end; i-- > m.start;) {
      if (is_list_conjunction(searched[i], source)) {
        conjunction = searched[i].span.start;
        break;
      }
    }
    size_t stars = 0, underscores = 0, last_star = 0, last_underscore = 0;
    for (size_t k = searched[m.start].span.start; k < searched[m.end - 1].span.end; ++k) {
      if (source[k] == U'*') {
        ++stars;
        last_star = k;
      }
      // An underscore inside a name ("snake_case") is no emphasis mark.
      if (source[k] == U'_' &&
          (k == 0 || !is_alphanumeric(source[k - 1]) || k + 1 >= source.size() || !is_alphanumeric(source[k + 1]))) {
        ++underscores;
        last_underscore = k;
      }
    }
    return (stars % 2 == 1 && last_star < conjunction) || (underscores % 2 == 1 && last_underscore < conjunction);
  }

  // "we had a disagreement, Francis and I", "they fell out over it, Tom
  // and she": a pair closing the clause that ends on the speaker, or on one
  // of a "they" said before it, spells out the plural pronoun the sentence
  // has already named: an apposition to it, not the last two of a list
  // ("Anna, Tom and I went", "we saw Anna, Tom and Bea", "it was Anna,
  // Tom and I" list).
  static bool pair_names_subject(Tokens searched, TokenSpan m, Chars source) {
    if (items_in(searched, m) != 3 || m.is_empty() || !searched[m.end - 1].kind.is_word()) return false;
    const Token& last = searched[m.end - 1];
    const bool speaker = word_reads(last, source, "i") || word_reads(last, source, "me");
    const bool other = word_reads(last, source, "he") || word_reads(last, source, "she") ||
                       word_reads(last, source, "him") || word_reads(last, source, "her");
    if (!speaker && !other) return false;
    // "it would be Anna, Tom and I": a name first lists the persons.
    size_t first = m.start;
    while (first < m.end && !searched[first].kind.is_word()) ++first;
    if (first >= m.end || is_upper_letter(source[searched[first].span.start])) return false;
    // The pair names persons: a name or a pronoun before the conjunction.
    size_t second = first;
    while (second < m.end && !searched[second].kind.is_punctuation_kind(PunctuationKind::Comma)) ++second;
    while (second < m.end && !searched[second].kind.is_word()) ++second;
    if (second >= m.end) return false;
    const DictWordMetadata* person = searched[second].kind.word_metadata();
    if (!is_upper_letter(source[searched[second].span.start]) && !(person && person->pronoun)) return false;
    size_t next = m.end;
    while (next < searched.size() && searched[next].kind.is_whitespace()) ++next;
    if (next < searched.size() && searched[next].kind.is_word()) return false;
    for (size_t i = 0; i < m.start; ++i) {
      const Token& t = searched[i];
      if (speaker && (word_reads(t, source, "we") || word_reads(t, source, "us"))) return true;
      if (other && (word_reads(t, source, "they") || word_reads(t, source, "them"))) return true;
    }
    return false;
  }

  // "a simple but delicious dinner, soup and salad", "a hearty meal, bread
  // and cheese": a noun that names a meal or a mixture, with "a" or an
  // adjective before it, then two bare nouns joined by the conjunction: the
  // pair says what the whole was, an apposition, not the list's last items.
  // "the crew, passengers and cargo" and "a meal, a bed and a bath" list.
  static bool pair_spells_out_whole(Tokens searched, TokenSpan m, Chars source) {
    static const WordList wholes{"meal",    "meals", "dinner", "supper", "lunch",  "breakfast",
                                 "brunch",  "feast", "snack",  "dish",   "menu",   "combination",
                                 "mixture", "mix",   "blend",  "pair",   "couple", "duo"};
    if (items_in(searched, m) != 3) return false;
    size_t head = m.start;
    while (head < m.end && !searched[head].kind.is_word()) ++head;
    if (head >= m.end || !wholes.has_folded(token_chars(searched[head], source))) return false;
    if (head + 1 >= m.end || !searched[head + 1].kind.is_punctuation_kind(PunctuationKind::Comma)) return false;
    if (head < 2 || !searched[head - 1].kind.is_whitespace()) return false;
    const Token& before = searched[head - 2];
    const DictWordMetadata* b = before.kind.word_metadata();
    if (!before.kind.is_word() || !b ||
        !(word_reads(before, source, "a") || word_reads(before, source, "an") || b->pos_tag == UPOS::ADJ))
      return false;
    // "a big breakfast, lunch and dinner", "a free breakfast, parking and
    // wifi": a pair that holds another meal, or a verb's -ing form that
    // names a doing, lists things beside the first; what made the meal is
    // neither ("pudding" may be).
    for (size_t i = head + 2; i < m.end; ++i) {
      if (!searched[i].kind.is_word()) continue;
      const Chars word = token_chars(searched[i], source);
      const DictWordMetadata* d = searched[i].kind.word_metadata();
      if (wholes.has_folded(word) || (d && (d->determiner || (d->verb && text_ends_with_folded(word, "ing")))))
        return false;
    }
    return true;
  }

  // "phone and fax numbers": the last item modifies the noun after it, so
  // the two joined by the conjunction are one item.
  static bool modifies_next_noun(Tokens searched, size_t end) {
    if (end + 1 >= searched.size() || !searched[end].kind.is_whitespace()) return false;
    const DictWordMetadata* next = searched[end + 1].kind.word_metadata();
    return next && next->pos_tag && (*next->pos_tag == UPOS::NOUN || *next->pos_tag == UPOS::PROPN);
  }

  // "Message Authentication, Reporting and Conformance": every item with a
  // capital inside the sentence is a name's words, not a list.
  static bool capitalised_name(Tokens sentence, Tokens searched, TokenSpan m, Chars source) {
    const Token* opening = nullptr;
    for (const Token& t : sentence)
      if (t.kind.is_word()) {
        opening = &t;
        break;
      }
    size_t items = 0;
    for (size_t i = m.start; i < m.end; ++i) {
      const Token& t = searched[i];
      if (!t.kind.is_word() || &t == opening) continue;
      const DictWordMetadata* data = t.kind.word_metadata();
      if (data && (data->conjunction || data->determiner)) continue;
      const Chars text = token_chars(t, source);
      if (text.empty() || !is_uppercase(text[0])) return false;
      ++items;
    }
    return items >= 3;
  }

  // A sentence opening with a preposition and a word of several classes
  // ("With the apples, ...") is searched from its first comma only.
  static Tokens searched_part(Tokens sentence) {
    const DictWordMetadata* words[2] = {nullptr, nullptr};
    size_t found = 0;
    for (const Token& t : sentence) {
      if (const DictWordMetadata* m = t.kind.word_metadata()) words[found++] = m;
      if (found == 2) break;
    }
    if (found < 2 || !words[0]->preposition || !likely_homograph(*words[1])) return sentence;
    for (size_t i = 0; i < sentence.size(); ++i)
      if (sentence[i].kind.is_punctuation_kind(PunctuationKind::Comma)) return sentence.subspan(i);
    return Tokens{};
  }

  static int items_in(Tokens searched, TokenSpan m) {
    int commas = 0;
    for (size_t i = m.start; i < m.end; ++i) commas += searched[i].kind.is_punctuation_kind(PunctuationKind::Comma);
    return commas + 2;
  }

  // "Well, he and I are old friends": an interjection set off by its comma
  // is no item of the list after it.
  static bool opens_with_interjection(Tokens searched, size_t start) {
    const DictWordMetadata* data = start + 1 < searched.size() ? searched[start].kind.word_metadata() : nullptr;
    return data && data->pos_tag == UPOS::INTJ && searched[start + 1].kind.is_punctuation_kind(PunctuationKind::Comma);
  }

  // "two ways, the suite or codename": the number's noun announces the items
  // that follow it and is not one of them.
  static bool announced_by_number(Tokens searched, size_t start, Chars source) {
    if (start < 2 || !searched[start - 1].kind.is_whitespace()) return false;
    const Token& before = searched[start - 2];
    if (before.kind.is_number()) return true;
    for (const char* count : {"two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"})
      if (word_reads(before, source, count)) return true;
    return false;
  }

  // "For example, Ubuntu and Debian are ...", "When filing a report, running
  // and checking ...": a sentence opening with a preposition or subordinator
  // whose first comma ends that opening phrase; its last word is no item. A
  // list inside the opening phrase would need a comma of its own after it.
  // A comma after the main clause's verb ("..., the headers and footers are
  // displayed correctly, including ...") is the main clause's own. After a
  // label and its colon ("Note: if you ..., the name and password are
  // shown") the sentence opens on the word after the colon.
  static bool closes_opening_phrase(Tokens searched, TokenSpan m, Chars source) {
    const Token* opening = nullptr;
    bool main_verb = false, comma_after_verb = false;
    for (size_t i = 0; i < searched.size(); ++i) {
      if (searched[i].kind.is_punctuation_kind(PunctuationKind::Colon) && i < m.start) {
        opening = nullptr;
        continue;
      }
      if (searched[i].kind.is_punctuation_kind(PunctuationKind::Comma) && i < m.start) return false;
      if (i >= m.end && !main_verb) {
        const DictWordMetadata* d = searched[i].kind.word_metadata();
        main_verb =
            searched[i].kind.is_word() && d && d->pos_tag && (*d->pos_tag == UPOS::VERB || *d->pos_tag == UPOS::AUX);
        if (searched[i].kind.is_punctuation_kind(PunctuationKind::Comma)) return false;
      } else if (i >= m.end && searched[i].kind.is_punctuation_kind(PunctuationKind::Comma)) {
        comma_after_verb = true;
      }
      if (!opening && searched[i].kind.is_word()) opening = &searched[i];
    }
    const DictWordMetadata* data = opening ? opening->kind.word_metadata() : nullptr;
    if (!data || opening == &searched[m.start]) return false;
    for (const char* joining : {"and", "or", "nor", "but", "so", "yet"})
      if (word_reads(*opening, source, joining)) return false;
    // "If red, green and blue are mixed, you get white": a subordinator with
    // no verb before the list has the verb after it for its own, so the
    // comma after that verb ends the opening clause, whose subject the list
    // is.
    bool verb_before = false;
    for (const Token* t = opening + 1; t < &searched[m.start] && !verb_before; ++t) {
      const DictWordMetadata* d = t->kind.is_word() ? t->kind.word_metadata() : nullptr;
      verb_before = d && d->pos_tag && (*d->pos_tag == UPOS::VERB || *d->pos_tag == UPOS::AUX);
    }
    const bool subordinator = data->conjunction && !data->preposition;
    if (comma_after_verb && subordinator && !verb_before) return false;
    // "If whitespace, comments or semicolons are found, they ...": a
    // subordinator whose clause has no verb yet when the list's first noun
    // comes has the list for its subject; its first comma is the list's.
    // "If so, ..." and "When ready, ..." are whole openings without one.
    if (subordinator && !verb_before) {
      const DictWordMetadata* first = searched[m.start].kind.word_metadata();
      if (first && first->pos_tag && (*first->pos_tag == UPOS::NOUN || *first->pos_tag == UPOS::PROPN)) return false;
    }
    // "According to military practice, the bread or biscuit ...": a
    // participle opens such a phrase too.
    return data->preposition || data->conjunction.has_value() || has_verb_form(*data, VerbFormFlags::PROGRESSIVE);
  }

  // "bread and butter, tea and coffee": the match begins after a conjunction,
  // so its items are pairs, each joined by its own "and"; no comma is missing.
  static bool second_of_a_pair(Tokens searched, size_t start, Chars source) {
    if (start < 2 || !searched[start - 1].kind.is_whitespace()) return false;
    const Token& before = searched[start - 2];
    return is_list_conjunction(before, source);
  }

  // "a demon, pulsing and shifting", "society, light and swift": the two
  // words the conjunction joins are participles or adjectives, which no item
  // before them is, so they are a phrase of their own after the comma, not
  // the list's last items; so are two nouns after a modifier ("too close,
  // friend or foe"); "flesh, which bubbles and melts" opens a clause.
  // Items alike are a list ("unpacking, reading or copying").
  static bool nominal_items(Tokens searched, TokenSpan m, Chars source) {
    struct Head {
      bool participle, adjective, modifier, noun, verb;
    };
    std::vector<Head> heads;
    for (size_t i = m.start; i < m.end; ++i) {
      if (!searched[i].kind.is_word()) continue;
      const DictWordMetadata* data = searched[i].kind.word_metadata();
      // "pagans and what not": a wh-word is no noun of a list.
      for (const char* relative : {"which", "who", "whom", "whose", "what"})
        if (word_reads(searched[i], source, relative)) return false;
      if (data && (data->conjunction || data->determiner)) continue;
      const Chars text = token_chars(searched[i], source);
      const bool participle =
          data && data->verb && (text_ends_with_folded(text, "ing") || text_ends_with_folded(text, "ed"));
      const std::optional<UPOS> tag = data ? data->pos_tag : std::nullopt;
      heads.push_back({participle, data && data->adjective && !participle, tag == UPOS::ADJ || tag == UPOS::ADV,
                       tag == UPOS::NOUN, tag == UPOS::VERB});
    }
    if (heads.size() < 3) return true;
    const Head& y = heads[heads.size() - 2];
    const Head& z = heads.back();
    const auto earlier = [&](bool Head::*field) {
      return std::any_of(heads.begin(), heads.end() - 2, [&](const Head& h) { return h.*field; });
    };
    if (y.participle && z.participle && !earlier(&Head::participle)) return false;
    if (y.adjective && z.adjective && !earlier(&Head::adjective)) return false;
    // "ventures too close, friend or foe": a modifier before the comma and two
    // nouns after it.
    const bool modifiers_before = std::all_of(heads.begin(), heads.end() - 2, [](const Head& h) { return h.modifier; });
    if (modifiers_before && y.noun && z.noun) return false;
    // "Then, increase or decrease the minimum and maximum": the last word is
    // a verb with its object after it, and no earlier item is a verb, so the
    // pair are two verbs of one object, not the end of a list; a modifier
    // before the comma ("Then") opens the clause.
    const bool object_after = m.end + 1 < searched.size() && searched[m.end].kind.is_whitespace() &&
                              searched[m.end + 1].kind.word_metadata() &&
                              searched[m.end + 1].kind.word_metadata()->determiner;
    if (z.verb && object_after && !earlier(&Head::verb) && !earlier(&Head::participle)) return false;
    if (modifiers_before && !y.modifier && !z.modifier && (y.verb || z.verb)) return false;
    // "down he goes, horse and man, over his horse-tail", "the other goes
    // down, horse and man": a verb (and its particle) before the comma and
    // two nouns after it, the pair set beside the clause's
    // subject, not a list's last items.
    const bool verbs_before =
        std::all_of(heads.begin(), heads.end() - 2, [](const Head& h) { return h.verb || h.modifier; }) &&
        std::any_of(heads.begin(), heads.end() - 2, [](const Head& h) { return h.verb; });
    if (verbs_before && y.noun && z.noun) return false;
    return true;
  }

  // "beds, knives and forks, shovels and tongs, napkins": another item and
  // a comma or conjunction after it follow, so the conjunction joins a pair
  // inside a longer list.
  // "Ray was one of the members of the team, his friendliness and
  // willingness to help fostered a spirit": the first "item" closes a clause
  // as a preposition's object, and the words after the comma are the subject
  // of a verb of their own. A comma joins two clauses there, not a list.
  static bool spliced_clauses(Tokens searched, TokenSpan m, Chars source) {
    const auto finite = [](const Token& t) {
      const DictWordMetadata* d = t.kind.word_metadata();
      return t.kind.is_word() && d && d->verb &&
             (!d->pos_tag || *d->pos_tag == UPOS::VERB || *d->pos_tag == UPOS::AUX) &&
             (has_verb_form(*d, VerbFormFlags::PRETERITE) || has_verb_form(*d, VerbFormFlags::PAST) ||
              has_verb_form(*d, VerbFormFlags::THIRD_PERSON_SINGULAR));
    };
    // "It was just that apples, pears and plums ripened": the match may
    // open on "that", read as a determiner; the conjunction it also is
    // opens the clause whose subjects the items are, as before "the ears".
    if (const DictWordMetadata* first = searched[m.start].kind.word_metadata();
        searched[m.start].kind.is_word() && first && first->conjunction)
      return false;
    size_t k = m.start;
    bool preposition = false, copula = false;
    while (k > 0) {
      const Token& t = searched[k - 1];
      --k;
      if (t.kind.is_whitespace()) continue;
      const DictWordMetadata* d = t.kind.word_metadata();
      if (!t.kind.is_word() || !d) return false;
      if (d->preposition) {
        preposition = true;
        break;
      }
      // "It was just that the ears, nose and eyeballs wired": a conjunction
      // opens the clause whose subjects the items are.
      if (d->conjunction) return false;
      // "to be their constant associate, their pleasures and schemes were
      // ...": a copula's complement closes its clause too.
      if (d->verb && flag_true(d->verb->is_linking) && d->pos_tag == UPOS::AUX) {
        copula = true;
        break;
      }
      if (!(d->determiner || d->adjective || d->noun)) return false;
    }
    if (!preposition && !copula) return false;
    bool verb_before = copula;
    for (size_t i = 0; i < k && !verb_before; ++i) verb_before = finite(searched[i]);
    if (!verb_before) return false;
    // The verb comes next, or after the items' own infinitive ("to help"),
    // or after the rest of the last item's name ("before him, Mr and Mrs
    // Musgrove were sure").
    bool infinitive_seen = false;
    for (size_t i = m.end, words = 0; i < searched.size() && words < 3; ++i) {
      const Token& t = searched[i];
      if (t.kind.is_whitespace()) continue;
      if (!t.kind.is_word()) return false;
      if (finite(t)) return true;
      const DictWordMetadata* d = t.kind.word_metadata();
      const bool infinitive =
          d && ((words == 0 && d->pos_tag && *d->pos_tag == UPOS::PART) ||
                (infinitive_seen && words == 1 && d->verb && has_verb_form(*d, VerbFormFlags::LEMMA)));
      const Chars text = token_chars(t, source);
      const bool name = !infinitive_seen && !text.empty() && is_uppercase(text[0]) &&
                        (!d || (d->pos_tag && *d->pos_tag == UPOS::PROPN));
      if (!infinitive && !name) return false;
      infinitive_seen = infinitive_seen || infinitive;
      ++words;
    }
    return false;
  }

  // "its muzzle and hackles and dewlap", "you and I and Dr. Grant": items
  // joined by a conjunction each, which another one goes on after the
  // match, take no comma before their last.
  // What follows that conjunction is another item, a noun or a
  // determiner's phrase; a subject pronoun or a verb opens a clause of its
  // own ("... and we bought", "... and left").
  // "the table and the knife and fork": a determiner on the match's last
  // item that the word after the next conjunction lacks makes that a pair
  // sharing it, the list's last item, which wants the comma.
  static bool polysyndeton(Tokens searched, TokenSpan m, Chars source) {
    const size_t end = m.end;
    for (size_t i = m.end; i-- > m.start;) {
      if (!is_list_conjunction(searched[i], source)) continue;
      const DictWordMetadata* last = i + 2 < m.end ? searched[i + 2].kind.word_metadata() : nullptr;
      if (last && last->determiner) return false;
      break;
    }
    if (end + 3 >= searched.size() || !searched[end].kind.is_whitespace() || !searched[end + 2].kind.is_whitespace())
      return false;
    const Token& next = searched[end + 1];
    if (!is_list_conjunction(next, source)) return false;
    const DictWordMetadata* item = searched[end + 3].kind.word_metadata();
    if (!item || !item->pos_tag) return false;
    // "... albums and display tracks": a word that can be a verb, with a
    // noun or a determiner's phrase after it for its object, is the
    // clause's next verb, whatever its tag; the list before it ended.
    if (item->verb && end + 5 < searched.size() && searched[end + 4].kind.is_whitespace()) {
      const DictWordMetadata* object = searched[end + 5].kind.word_metadata();
      if (object && (object->noun || object->determiner) && !object->conjunction && !object->preposition) return false;
    }
    const UPOS tag = *item->pos_tag;
    return tag == UPOS::NOUN || tag == UPOS::PROPN || (tag == UPOS::DET && !item->pronoun);
  }

  // "My situation, my foolishness and awkwardness": every item before the
  // conjunction opens with the same determiner and the noun after it has
  // none, so the last two nouns share it ("my foolishness and
  // awkwardness"), a pair that is the list's second item, not its end.
  static bool last_pair_shares_determiner(Tokens searched, TokenSpan m, Chars source) {
    const auto word_at = [&](size_t i) -> const Token* {
      while (i < m.end && searched[i].kind.is_whitespace()) ++i;
      return i < m.end && searched[i].kind.is_word() ? &searched[i] : nullptr;
    };
    const Token* first = word_at(m.start);
    const DictWordMetadata* fd = first ? first->kind.word_metadata() : nullptr;
    if (!fd || !fd->determiner) return false;
    const Chars determiner = token_chars(*first, source);
    size_t conjunction = m.end;
    for (size_t i = m.start; i < m.end; ++i) {
      if (searched[i].kind.is_punctuation_kind(PunctuationKind::Comma)) {
        const Token* opener = word_at(i + 1);
        if (!opener || !chars_eq_ignore_ascii_case(token_chars(*opener, source), determiner)) return false;
      }
      if (is_list_conjunction(searched[i], source)) conjunction = i;
    }
    const Token* last = conjunction < m.end ? word_at(conjunction + 1) : nullptr;
    const DictWordMetadata* ld = last ? last->kind.word_metadata() : nullptr;
    return ld && !ld->determiner && ld->pos_tag == UPOS::NOUN;
  }

  // "a comfort or a cross, a blessing or a curse": the next item may have
  // its determiner.
  // "to God, we and our families are", "taking shame to themselves, Adam
  // and Eve excuse": the first item cannot stand where the later ones do.
  // It is a preposition's object, or a reflexive or object pronoun, while a
  // later item is a subject pronoun; or it is such a pronoun and a finite
  // verb follows the items. The comma closes a phrase before the subject.
  static bool roles_differ(Tokens searched, TokenSpan m) {
    const auto pronoun = [](const Token& t) {
      const DictWordMetadata* d = t.kind.word_metadata();
      return t.kind.is_word() && d && d->pronoun ? &*d->pronoun : nullptr;
    };
    const auto subject_only = [](const PronounData* p) {
      return p && flag_true(p->is_subject) && !flag_true(p->is_object) && !flag_true(p->is_possessive);
    };
    size_t comma = m.start;
    while (comma < m.end && !searched[comma].kind.is_punctuation_kind(PunctuationKind::Comma)) ++comma;
    if (comma == m.end) return false;
    bool first_not_subject = false;
    for (size_t i = m.start; i < comma; ++i)
      if (const PronounData* p = pronoun(searched[i]))
        first_not_subject = flag_true(p->is_reflexive) || (flag_true(p->is_object) && !flag_true(p->is_subject));
    const bool pronoun_first = first_not_subject;
    if (m.start >= 2 && searched[m.start - 1].kind.is_whitespace())
      if (const DictWordMetadata* d = searched[m.start - 2].kind.word_metadata(); d && d->preposition)
        first_not_subject = true;
    if (!first_not_subject) return false;
    for (size_t i = comma; i < m.end; ++i)
      if (subject_only(pronoun(searched[i]))) return true;
    if (!pronoun_first || m.end + 1 >= searched.size() || !searched[m.end].kind.is_whitespace()) return false;
    const DictWordMetadata* next = searched[m.end + 1].kind.word_metadata();
    return next && next->pos_tag && (*next->pos_tag == UPOS::VERB || *next->pos_tag == UPOS::AUX);
  }

  // "the powers of these bodies, their composition and appointment, and the
  // procedure": a comma and the list's conjunction after the match close the
  // list with the comma the rule asks for, so the conjunction inside it
  // joins a pair within one item.
  // "for beam configurations, ties and dots in chords, line breaks, and page
  // breaks": the list may go on with more items before that comma.
  static bool serial_comma_after(Tokens searched, size_t end, Chars source) {
    const auto conjunction_at = [&](size_t k) {
      if (k + 2 >= searched.size() || !searched[k].kind.is_punctuation_kind(PunctuationKind::Comma) ||
          !searched[k + 1].kind.is_whitespace())
        return false;
      const Token& next = searched[k + 2];
      return is_list_conjunction(next, source);
    };
    if (conjunction_at(end)) return true;
    // Items after the match, each closed by a comma, then the list's end.
    // "start a New Game, save and resume a game, and resign": words that go
    // on with the match's last item (its object) close it with the list's own
    // serial comma, when what follows the conjunction is a last item and no
    // clause ("..., and then we left", "..., and Sam bought figs").
    bool item_closed = false;
    for (size_t k = end; k < searched.size(); ++k) {
      const Token& t = searched[k];
      if (t.kind.is_punctuation_kind(PunctuationKind::Comma)) {
        if (conjunction_at(k) && (item_closed || (k > end && !opens_clause(searched, k + 3)))) return true;
        item_closed = true;
        continue;
      }
      if (!t.kind.is_word() && !t.kind.is_whitespace()) return false;
      if (t.kind.is_word() && !item_closed && (word_reads(t, source, "and") || word_reads(t, source, "or")))
        return false;
    }
    return false;
  }

  // Whether the words from `from` on open a clause: a subject pronoun or an
  // adverb first, or a finite verb among the next few words.
  static bool opens_clause(Tokens searched, size_t from) {
    size_t words = 0;
    for (size_t i = from; i < searched.size() && words < 4; ++i) {
      const Token& t = searched[i];
      if (t.kind.is_whitespace()) continue;
      if (!t.kind.is_word()) break;
      const DictWordMetadata* d = t.kind.word_metadata();
      if (words == 0 && d && (d->pronoun || (d->adverb && !d->noun && !d->adjective && !d->verb))) return true;
      if (d && d->verb && (!d->pos_tag || *d->pos_tag == UPOS::VERB || *d->pos_tag == UPOS::AUX) &&
          (has_verb_form(*d, VerbFormFlags::PRETERITE) || has_verb_form(*d, VerbFormFlags::PAST) ||
           has_verb_form(*d, VerbFormFlags::THIRD_PERSON_SINGULAR)))
        return true;
      ++words;
    }
    return false;
  }

  // "Accept and you become whole, Bend and you straighten": the first
  // "item" completes a verb before it, and the conjunction joins a subject
  // pronoun with its own verb after it; the commas part clauses, not items.
  static bool joined_clauses(Tokens searched, TokenSpan m) {
    if (m.start < 2 || !searched[m.start - 1].kind.is_whitespace()) return false;
    // Before it a verb ("become whole") or a subject pronoun, whose verb the
    // first "item" is ("you fill, Decay and you renew").
    const DictWordMetadata* before = searched[m.start - 2].kind.word_metadata();
    if (!before || !(before->pos_tag == UPOS::VERB || (before->pronoun && flag_true(before->pronoun->is_subject))))
      return false;
    const DictWordMetadata* last = searched[m.end - 1].kind.word_metadata();
    if (!last || !last->pronoun || !flag_true(last->pronoun->is_subject)) return false;
    if (m.end + 1 >= searched.size() || !searched[m.end].kind.is_whitespace()) return false;
    const DictWordMetadata* verb = searched[m.end + 1].kind.word_metadata();
    return verb && verb->pos_tag && (*verb->pos_tag == UPOS::VERB || *verb->pos_tag == UPOS::AUX);
  }

  static bool list_goes_on(Tokens searched, size_t end) {
    if (end + 2 >= searched.size() || !searched[end].kind.is_punctuation_kind(PunctuationKind::Comma) ||
        !searched[end + 1].kind.is_whitespace() || !searched[end + 2].kind.is_word())
      return false;
    if (const DictWordMetadata* d = searched[end + 2].kind.word_metadata();
        d && d->determiner && end + 4 < searched.size() && searched[end + 3].kind.is_whitespace() &&
        searched[end + 4].kind.is_word())
      end += 2;
    if (end + 3 >= searched.size()) return false;
    if (searched[end + 3].kind.is_punctuation_kind(PunctuationKind::Comma)) return true;
    if (end + 4 >= searched.size() || !searched[end + 3].kind.is_whitespace()) return false;
    const DictWordMetadata* next = searched[end + 4].kind.word_metadata();
    return next && next->conjunction && searched[end + 4].kind.is_word();
  }

  // The words either side of the conjunction make a pair of their own: "both
  // Kitty and Lydia", "either Jane or Kitty", "more and more", "a mile or
  // two", "two or three days"; a quantifier before the first governs both
  // ("a contraption, all hisses and pops", "any warranties or conditions").
  static bool paired_around(Tokens searched, size_t start, size_t conjunction, Chars source) {
    if (conjunction + 2 >= searched.size()) return false;
    const Token& before = searched[conjunction - 2];
    const Token& after = searched[conjunction + 2];
    size_t item = conjunction - 2;
    while (item > start && !searched[item - 1].kind.is_punctuation_kind(PunctuationKind::Comma)) --item;
    while (item < conjunction && !searched[item].kind.is_word()) ++item;
    for (const char* pairing : {"both", "either", "neither", "whether", "all", "any", "each", "every"})
      if (word_reads(searched[item], source, pairing)) return true;
    const Chars a = token_chars(before, source), b = token_chars(after, source);
    if (std::equal(a.begin(), a.end(), b.begin(), b.end())) return true;
    // "a little rebellion, now and then, is", "Black mud, more or less dry":
    // adverbs bound as one phrase.
    static constexpr std::pair<std::string_view, std::string_view> kBound[] = {
        {"now", "then"}, {"here", "there"}, {"back", "forth"}, {"to", "fro"},
        {"on", "off"},   {"by", "large"},   {"more", "less"}};
    for (const auto& [first, second] : kBound)
      if (word_reads(before, source, first) && word_reads(after, source, second)) return true;
    if (!word_reads(searched[conjunction], source, "or")) return false;
    for (const char* count : {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"})
      if (word_reads(before, source, count) || word_reads(after, source, count)) return true;
    return false;
  }

  SequenceExpr pattern_;
};

class NoOxfordComma final : public Linter {
 public:
  NoOxfordComma()
      : pattern_(SequenceExpr()
                     .then(modified_nominal_step())
                     .then(comma_step())
                     .then_whitespace()
                     .then(modified_nominal_step())
                     .then(comma_step())
                     .then_whitespace()
                     .then_word_set(list_conjunctions())) {}

  std::vector<Lint> lint(const Document& document) override {
    std::vector<Lint> lints;
    const Chars source = document.chars();
    for (Tokens sentence : sentences_of(document.token_slice())) {
      if (!has_list_conjunction(sentence, source)) continue;
      ExprMatches matches(pattern_, sentence, source);
      while (const std::optional<TokenSpan> m = matches.next()) {
        for (size_t j = m->end; j-- > m->start;) {
          if (!sentence[j].kind.is_punctuation_kind(PunctuationKind::Comma)) continue;
          lints.push_back(lint_of(sentence[j].span, LintKind::Style, kFirstLintPriority,
                                  "Remove the Oxford comma here.", {Suggestion::remove()}));
          break;
        }
      }
    }
    return lints;
  }
  std::string_view description() const override { return kNoOxfordCommaDescription; }

 private:
  SequenceExpr pattern_;
};

std::unique_ptr<Linter> oxford_comma_new(const RuleInputs&) { return std::make_unique<OxfordComma>(); }
std::unique_ptr<Linter> no_oxford_comma_new(const RuleInputs&) { return std::make_unique<NoOxfordComma>(); }

// ThrowRubbish

constexpr std::string_view kThrowRubbishDescription = "Checks for throwing rubbish rather than throwing it away.";

std::string lowered(Chars text) { return to_full_lowercase(chars_to_utf8(text)); }

std::vector<Lint> throw_rubbish_scan(const Document& document) {
  std::vector<Lint> lints;
  const Chars source = document.chars();
  const Tokens all = document.token_slice();
  for (Tokens chunk : chunks_of(all)) {
    const size_t offset = size_t(chunk.data() - all.data());
    for (size_t t = 0; t < chunk.size(); ++t) {
      const DictWordMetadata* verb = chunk[t].kind.word_metadata();
      if (!verb || !verb->verb) continue;
      const Chars candidate = token_chars(chunk[t], source);
      if (candidate.size() < 5 || candidate.size() > 8 || ascii_lower(candidate[0]) != U't') continue;
      if (!throw_forms().count(lowered(candidate))) continue;
      bool rubbish = false, direction = false, ended = false;
      size_t r = 0;
      for (size_t x = t + 1; x < chunk.size() && !ended; ++x) {
        const std::string text = lowered(token_chars(chunk[x], source));
        if (throw_directions().count(text)) {
          // "throw the junk in bins": a particle before a plain noun says
          // where, not that the thing is thrown away.
          const size_t at = offset + x;
          if (at + 2 < all.size() && all[at + 1].kind.is_whitespace()) {
            const Token& next = all[at + 2];
            const DictWordMetadata* m = next.kind.word_metadata();
            const bool progressive_ing = m && has_verb_form(*m, VerbFormFlags::PROGRESSIVE) &&
                                         text_ends_with_folded(token_chars(next, source), "ing");
            if (next.kind.is_word() && m && m->noun && !progressive_ing) continue;
          }
          if (rubbish)
            ended = true;
          else
            direction = true;
        } else if (rubbish_words().count(text)) {
          // "trash bags": the word modifies the noun after it.
          const size_t at = offset + x;
          if (at + 2 < all.size() && all[at + 1].kind.is_whitespace()) {
            const Token& next = all[at + 2];
            const DictWordMetadata* m = next.kind.word_metadata();
            const bool progressive_ing = m && has_verb_form(*m, VerbFormFlags::PROGRESSIVE) &&
                                         text_ends_with_folded(token_chars(next, source), "ing");
            // A particle such as "in" is a noun too in the word list.
            if (m && m->noun && !m->preposition && !progressive_ing &&
                !throw_directions().count(lowered(token_chars(next, source))))
              continue;
          }
          if (direction)
            ended = true;
          else {
            rubbish = true;
            r = x;
          }
        }
      }
      if (ended || !rubbish || direction) continue;
      const Chars verb_text = token_chars(chunk[t], source);
      const Chars rest = source.subspan(chunk[t].span.end, chunk[r].span.end - chunk[t].span.end);
      std::vector<Suggestion> suggestions;
      for (std::string_view particle : {"away", "out"}) {
        const CharVec p = chars_of(particle);
        const Chars pc(p.data(), p.size());
        suggestions.push_back(Suggestion::replace_with(joined({verb_text, Chars(U" ", 1), pc, rest})));
        suggestions.push_back(Suggestion::replace_with(joined({verb_text, rest, Chars(U" ", 1), pc})));
      }
      lints.push_back(lint_of(Span{chunk[t].span.start, chunk[r].span.end}, LintKind::Miscellaneous,
                              kSecondLintPriority, "To dispose of rubbish we don't just throw it, we throw it away",
                              std::move(suggestions)));
    }
  }
  return lints;
}

std::unique_ptr<Linter> throw_rubbish_new(const RuleInputs&) {
  return paragraph_rule(&throw_rubbish_scan, kThrowRubbishDescription);
}

std::unordered_set<std::string_view> word_set_of(std::initializer_list<std::string_view> words) {
  std::unordered_set<std::string_view> set;
  set.reserve(words.size());
  for (std::string_view w : words) set.insert(w);
  return set;
}

constexpr RuleExample kAnAExamples[] = {
    {RuleExample::Corrects, "I ate a apple.", "I ate an apple."},
    {RuleExample::Corrects, "A apple fell.", "An apple fell."},
    {RuleExample::Corrects, "They saw an URL and a apple.", "They saw an URL and an apple."},
};
constexpr RuleExample kNoOxfordCommaExamples[] = {
    {RuleExample::Corrects, "We bought apples, pears, and plums.", "We bought apples, pears and plums."},
};
constexpr RuleExample kOxfordCommaExamples[] = {
    {RuleExample::Corrects, "We bought apples, pears and plums.", "We bought apples, pears, and plums."},
};
constexpr RuleExample kThrowRubbishExamples[] = {
    {RuleExample::Corrects, "Please throw the junk in bins.", "Please throw away the junk in bins."},
};

constexpr RuleRow kRows[] = {
    {"AnA", RuleMap::Plain, &an_a_new, nullptr, kAnADescription, SettingGroup::Misc, kAnAExamples},
    {"NoOxfordComma", RuleMap::Plain, &no_oxford_comma_new, nullptr, kNoOxfordCommaDescription, SettingGroup::None,
     kNoOxfordCommaExamples},
    {"OxfordComma", RuleMap::Plain, &oxford_comma_new, nullptr, kOxfordCommaDescription, SettingGroup::Punctuation,
     kOxfordCommaExamples, RuleState::On, "Oxford Comma|No Oxford Comma", "OxfordComma|NoOxfordComma"},
    {"ThrowRubbish", RuleMap::Plain, &throw_rubbish_new, nullptr, kThrowRubbishDescription, SettingGroup::Misc,
     kThrowRubbishExamples},
};

}  // namespace

const std::unordered_set<std::string_view>& throw_forms() {
  static const auto set = word_set_of({"throw", "throws", "threw", "thrown", "throwing"});
  return set;
}
const std::unordered_set<std::string_view>& rubbish_words() {
  static const auto set = word_set_of({"rubbish", "trash", "garbage", "junk"});
  return set;
}
const std::unordered_set<std::string_view>& throw_directions() {
  static const auto set = word_set_of({"away", "out", "back", "everywhere", "in", "into", "at", "on"});
  return set;
}

std::span<const RuleRow> article_and_list_rules_rows() { return kRows; }

}  // namespace parsel
