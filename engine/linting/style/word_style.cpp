/*
 * Checks wording and punctuation with eight rules: swearing, quotation marks without a partner,
 * "quiet" against "quite", qualified "unique", missing commas after opening markers, contractions,
 * "fav" and its kin, and "have hard time". Six of them pair a token pattern with a body function:
 * the pattern picks candidates, and the body weighs the context, then returns a lint with
 * suggestions or nothing. The quote and marker rules are linters of their own that walk the
 * document's tokens. A table of rows at the end ties each rule's name to its constructor,
 * description and examples, and word_style_rows hands that table out.
 */
#include "engine/linting/style/word_style.h"

#include <string>

#include "common/case_mapping.h"
#include "engine/document/document.h"
#include "engine/expr/fixed_phrase.h"
#include "engine/expr/metadata_steps.h"
#include "engine/expr/sequence_expr.h"
#include "engine/expr/token_tests.h"
#include "engine/lexing/char_class.h"
#include "engine/linting/style/discourse_markers.h"
#include "engine/linting/kit/indefinite_article.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/linting/kit/suggestion_builders.h"
#include "engine/linting/kit/token_searches.h"

namespace parsel {

namespace {

// Lowercases as code points before encoding, so the result can be compared with the tables'
// lowercase UTF-8 keys.
std::string lower_utf8(Chars text) {
  const CharVec lower = unicode_lowercase_chars(text);
  return chars_to_utf8(Chars(lower.data(), lower.size()));
}

// AvoidCurses

constexpr std::string_view kAvoidCursesDescription =
    "Flags offensive language and offers various ways to censor or replace with euphemisms.";

// A row matches wherever its key occurs inside the lowercased word, so one row serves compounds
// and inflections too: "ass" also masks "dumbass" as "dumba**".
struct Mask {
  std::string_view key;
  std::string_view masked;  // empty: none
};
// Keys must be lowercase, as they are searched for in a lowercased word. Two rows may hit the same
// word, and each then adds its own suggestions.
constexpr Mask kMasks[] = {{"arse", ""},     {"ass", "a**"},   {"cock", "c**k"}, {"cunt", "c**t"}, {"dick", "d**k"},
                           {"fuck", "f**k"}, {"piss", "p**s"}, {"shit", "sh*t"}, {"wank", "w**k"}};

// Unlike a mask, a euphemism needs the whole word to equal the key, so plurals and tenses have
// rows of their own. The lists do not own their words; the arrays behind them last because the
// table stands at namespace scope.
struct Euphemism {
  std::string_view key;
  std::initializer_list<std::string_view> words;
};
// The order within a row is the order in which the suggestions are offered. A word without a mask
// key in it, such as "fart", is reported only because it has a row here.
const Euphemism kEuphemisms[] = {
    {"apeshit", {"crazy", "mad", "insane", "wild"}},
    {"arse", {"bum", "buttocks", "backside", "bottom", "rump", "posterior"}},
    {"arses", {"bums", "buttocks", "backsides", "bottoms", "rumps", "posteriors"}},
    {"arsed", {"bothered"}},
    {"arsehole", {"bumhole"}},
    {"ass", {"butt", "buttocks", "backside", "bottom", "rump", "posterior", "tuchus", "tush"}},
    {"asses", {"butts", "buttocks", "backsides", "bottoms", "rumps", "posteriors", "tuchuses", "tushes"}},
    {"asshole", {"butthole"}},
    {"bullshit", {"bullcrap", "bulldust", "lie", "lies"}},
    {"bullshitted", {"bullcrapped", "lied"}},
    {"bullshitting", {"bullcrapping", "lying"}},
    {"bullshitter", {"liar"}},
    {"chickenshit", {"gutless", "cowardly"}},
    {"cock", {"pee-pee", "willy", "penis", "phallus", "member"}},
    {"cocks", {"pee-pees", "willies", "penises", "phalluses", "members"}},
    {"cunt", {"vagina"}},
    {"cunts", {"vaginas"}},
    {"dick", {"pee-pee", "penis"}},
    {"dicks", {"pee-pees", "penises"}},
    {"dickhead", {"jerk", "idiot"}},
    {"dickheads", {"jerks", "idiots"}},
    {"dumbass", {"idiot", "fool"}},
    {"dumbasses", {"idiots", "fools"}},
    {"fart", {"gas", "wind", "break wind"}},
    {"farts", {"gas", "wind", "breaks wind"}},
    {"farted", {"broke wind", "broken wind"}},
    {"farting", {"breaking wind"}},
    {"fuck", {"fudge", "screw", "damn", "hoot"}},
    {"fucks", {"screws"}},
    {"fucked", {"screwed"}},
    {"fucking", {"screwing"}},
    {"fucker", {"jerk"}},
    {"fuckers", {"jerks"}},
    {"horseshit", {"nonsense"}},
    {"piss", {"pee", "urine", "urinate"}},
    {"pisses", {"pees", "urinates"}},
    {"pissed", {"peed", "urinated"}},
    {"pissing", {"peeing", "urinating"}},
    {"pisser", {"toilet", "bathroom", "restroom", "washroom"}},
    {"shit", {"crap", "poo", "poop", "feces", "dung", "damn", "hoot"}},
    {"shits", {"craps", "poos", "poops"}},
    {"shitted", {"crapped", "pooed", "pooped"}},
    {"shitting", {"crapping", "pooing", "pooping"}},
    {"shitless", {"witless"}},
    {"shitload", {"crapload", "shedload", "shirtload", "load", "tons", "pile"}},
    {"shitloads", {"craploads", "shedloads", "shirtloads", "loads", "tons", "piles"}},
    {"shitty", {"shirty", "crappy", "inferior"}},
    {"shittier", {"crappier", "shirtier"}},
    {"shittiest", {"crappiest", "shirtiest"}},
    {"tit", {"boob", "breast"}},
    {"tits", {"boobs", "breasts"}},
    {"titty", {"boob", "breast"}},
    {"titties", {"boobs", "breasts"}},
    {"turd", {"poo", "poop", "feces", "dung"}},
    {"turds", {"poos", "poops", "feces", "dung"}},
    {"twat", {"vagina"}},
    {"wanker", {"jerk"}},
    {"whore", {"prostitute"}},
};

// Copies the text between hits and puts `by` in place of each hit. The search resumes behind the
// key in the input, so inserted text is never searched again. The key must not be empty: an empty
// one is found at the same place each time and the loop would not end.
std::string replace_all(const std::string& text, std::string_view key, std::string_view by) {
  std::string out;
  size_t at = 0;
  for (size_t found; (found = text.find(key, at)) != std::string::npos; at = found + key.size()) {
    out.append(text, at, found - at);
    out += by;
  }
  out.append(text, at, std::string::npos);
  return out;
}

// The word tokens of a unit before (`back`) or after the match, nearest first.
std::vector<const Token*> unit_words(Tokens side, bool back, size_t most) {
  // The limit counts words, not tokens, so spaces and punctuation passed on the way do not use it
  // up.
  std::vector<const Token*> words;
  for (size_t k = 0; k < side.size() && words.size() < most; ++k) {
    const Token& t = side[back ? side.size() - 1 - k : k];
    if (t.kind.is_word()) words.push_back(&t);
  }
  return words;
}

// "ass" is also the beast of burden. Read it so where an article, or an
// article and an adjective, go before it as before any noun ("the ass that
// carried Balaam", "a wild ass"), or where the unit names another beast
// ("more foxes than asses"); not in the curse's own turns ("a pain in the
// ass", "a smart ass").
bool ass_the_beast(const Match& m, const std::string& w) {
  static constexpr std::string_view kArticles[] = {"a", "an", "the", "this", "that", "every", "each"};
  static constexpr std::string_view kCursePrepositions[] = {"in", "up"};
  static constexpr std::string_view kCurseModifiers[] = {"smart", "dumb",   "bad",   "fat",  "lazy",  "sorry", "big",
                                                         "half",  "stupid", "cheap", "wise", "sweet", "tight", "kick",
                                                         "kiss",  "hard",   "whole", "sad",  "candy"};
  static constexpr std::string_view kBeasts[] = {
      "donkey", "donkeys", "mule",  "mules",  "ox",      "oxen",   "horse",  "horses", "camel",  "camels",
      "fox",    "foxes",   "dog",   "dogs",   "goat",    "goats",  "sheep",  "cow",    "cows",   "cattle",
      "pig",    "pigs",    "swine", "lion",   "lions",   "wolf",   "wolves", "colt",   "colts",  "foal",
      "foals",  "bray",    "brays", "brayed", "braying", "manger", "beast",  "beasts", "animal", "animals"};
  // Only the two bare forms can mean the animal; compounds such as "dumbass" go straight on to the
  // suggestions. Without a context there are no neighbours to judge by, and the word is taken as
  // the curse.
  if ((w != "ass" && w != "asses") || !m.context) return false;
  const Tokens before = m.before();
  const bool touching =
      !before.empty() && (before.back().kind.is_word() || (before.back().kind.is_whitespace() && before.size() > 1 &&
                                                           before[before.size() - 2].kind.is_word()));
  // Three words are enough for the longest turn tested: adjective, article, and the preposition
  // before the article. Index 0 is the word nearest the match. The words may lie across
  // punctuation, which is why the tests on them also ask for `touching`.
  const std::vector<const Token*> back = unit_words(before, true, 3);
  // Answers false when there is no such word, so at the start of a unit "no preposition before the
  // article" holds without a separate bounds test.
  auto reads = [&](size_t i, std::span<const std::string_view> words) {
    return i < back.size() && text_equals_one_of(token_chars(*back[i], m.source), words);
  };
  // "he asses and she asses": the beast's sex put before it.
  static constexpr std::string_view kSexes[] = {"he", "she"};
  if (touching && reads(0, kSexes)) return true;
  if (touching && !back.empty() && !reads(0, kCurseModifiers)) {
    // The article is at index 0 in "the ass" and at index 1 in "a wild ass". The step to index 1
    // needs a word that is an adjective and not also a noun.
    size_t article = 0;
    if (!reads(0, kArticles) && reads(1, kArticles)) {
      const DictWordMetadata* md = meta(*back[0]);
      if (md && md->adjective && !md->noun) article = 1;
    }
    // "A pain in the ass" reads back as "the", "in", "pain": the article is at 0, but "in" at 1
    // marks the curse, so the test fails. "A wild ass" has its article at 1 and nothing at 2, so
    // it passes.
    if (reads(article, kArticles) && !reads(article + 1, kCursePrepositions)) return true;
  }
  // This wider look does not depend on `touching` or the modifiers, so a beast named within twelve
  // words on either side also clears "a smart ass".
  for (bool side_back : {true, false})
    for (const Token* word : unit_words(side_back ? before : m.after(), side_back, 12))
      if (text_equals_one_of(token_chars(*word, m.source), kBeasts)) return true;
  return false;
}

// Builds the suggestions in a fixed order: for each mask key found, the full row of asterisks and
// then the partial mask, and after those the euphemisms. "Shitty" gets "****ty", then "sh*tty",
// then the words of its own row, each fitted to the case as written.
std::optional<Lint> avoid_curses_body(const Match& m) {
  if (m.size() != 1) return std::nullopt;
  const Chars written = m.text(0);
  const std::string w = lower_utf8(written);
  if (is_entry_headword(m[0], m.source) || ass_the_beast(m, w)) return std::nullopt;
  std::vector<Suggestion> suggestions;
  for (const Mask& mask : kMasks) {
    if (w.find(mask.key) == std::string::npos) continue;
    // The asterisks are as many as the key is long, so the masked word keeps its length. Each
    // replacement starts from the unmasked `w`, so one row's mask never feeds into the next.
    suggestions.push_back(case_copied(replace_all(w, mask.key, std::string(mask.key.size(), '*')), written));
    if (!mask.masked.empty()) suggestions.push_back(case_copied(replace_all(w, mask.key, mask.masked), written));
  }
  for (const Euphemism& e : kEuphemisms)
    if (e.key == w)
      for (std::string_view word : e.words) suggestions.push_back(case_copied(word, written));
  // A swear word that has neither a mask key in it nor a euphemism row is let through, since there
  // would be nothing to offer in its place.
  if (suggestions.empty()) return std::nullopt;
  return lint_of(m[0].span, LintKind::WordChoice, kDefaultLintPriority, "Try to avoid offensive language.",
                 std::move(suggestions));
}

// The pattern is a single step, which is why the body expects a match of exactly one token.
std::shared_ptr<const ExprLinter> avoid_curses_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr().then(swear_word_step())), &avoid_curses_body, kAvoidCursesDescription);
}

// UnclosedQuotes

constexpr std::string_view kUnclosedQuotesDescription =
    "Quotation marks should always be closed. Unpaired quotation marks are a hallmark of sloppy work.";

// Reports each quote token that the document left without a twin, unless one of the helpers below
// explains it. It works on the tokens of the whole document, since a quotation carried over
// several paragraphs can only be recognised by looking beyond its own. It keeps no state between
// calls.
class UnclosedQuotes final : public Linter {
 public:
  std::vector<Lint> lint(const Document& document) override {
    std::vector<Lint> lints;
    const Tokens tokens = document.token_slice();
    for (size_t i = 0; i < tokens.size(); ++i) {
      // The twin test must stay first: the helpers after it look at characters and neighbours and
      // do not check that the token is a quote. Each one is an excuse, so a single hit is enough
      // to drop the report.
      if (is_unmatched_quote(tokens[i]) && !continued_quotation(tokens, i) && !diaeresis(tokens, i, document.chars()) &&
          !inch_mark(tokens[i], document.chars()) && !named_mark(tokens[i], document.chars()) &&
          !among_symbols(tokens[i], document.chars()) && !in_formula(tokens[i], document.chars()) &&
          !typed_string(tokens[i], document.chars()))
        lints.push_back(lint_of(tokens[i].span, LintKind::Formatting, 255, "This quote has no termination."));
    }
    return lints;
  }
  std::string_view description() const override { return kUnclosedQuotesDescription; }

 private:
  static bool is_quote(const Token& token) { return token.kind.is_punctuation_kind(PunctuationKind::Quote); }
  // "m"usige", "Sta"el": a straight double quote inside a word, before a
  // vowel, marks that vowel with a diaeresis as plain text writes it
  // ("Staël"); it quotes nothing. Before another letter ("Kuwait"s") it
  // stands for an apostrophe, and is still reported.
  static bool diaeresis(Tokens tokens, size_t i, Chars source) {
    const Span span = tokens[i].span;
    // The spans must meet exactly on both sides, so a space between the quote and either word
    // rules this reading out. The test for a following token also makes the read at span.end below
    // valid.
    if (i == 0 || i + 1 >= tokens.size() || source[span.start] != U'"' || !tokens[i - 1].kind.is_word() ||
        !tokens[i + 1].kind.is_word() || tokens[i - 1].span.end != span.start || tokens[i + 1].span.start != span.end)
      return false;
    static constexpr std::u32string_view kVowels = U"aeiouyAEIOUY";
    return kVowels.find(source[span.end]) != std::u32string_view::npos;
  }
  // "(board < 4\")": a straight double quote glued to a number's last
  // digit, before no letter or digit, is the inch mark typed as plain text
  // writes it.
  static bool inch_mark(const Token& token, Chars source) {
    const Span span = token.span;
    // The start is tested first because the digit is read one character before the quote. In
    // "4\")" the quote follows 4 and precedes ")", so it counts; in "4\"x6" the letter after it
    // rules it out.
    if (span.start == 0 || source[span.start] != U'"' || !is_ascii_digit(source[span.start - 1])) return false;
    return span.end >= source.size() || !is_alphanumeric(source[span.end]);
  }
  // "the double quote '\"'", "double quotes (\u201C"\u201D)": the mark named
  // between single quotes or typographic double ones.
  static bool named_mark(const Token& token, Chars source) {
    const Span span = token.span;
    const auto single = [](char32_t c) { return c == U'\'' || c == U'\u2018' || c == U'\u2019' || c == U'`'; };
    // A mark can only be named between two others, so a quote at either edge of the text fails
    // here, before its neighbours are read.
    if (span.start == 0 || span.end >= source.size()) return false;
    // The single marks need not be the same on both sides, so a straight one may open and a curly
    // one close. The double pair must be the opening form and then the closing one.
    return (single(source[span.start - 1]) && single(source[span.end])) ||
           (source[span.start - 1] == U'\u201C' && source[span.end] == U'\u201D');
  }
  // "=COUNTIF(A1:A10;"Chi*")", "window.open("a","_blank");": straight quotes
  // in a formula or a call written without spaces delimit its strings, in
  // pairs within that run of characters, whatever prose pairing makes of
  // them. The run shows a formula's marks ("=", brackets, ";").
  static bool in_formula(const Token& token, Chars source) {
    const Span span = token.span;
    if (span.start >= source.size() || source[span.start] != U'"') return false;
    // Widens the token to the whole run between white space. The pairs are counted in that run
    // alone, so quotes elsewhere in the sentence have no say.
    size_t start = span.start, end = span.end;
    while (start > 0 && !is_white_space(source[start - 1])) --start;
    while (end < source.size() && !is_white_space(source[end])) ++end;
    size_t quotes = 0;
    bool marks = false;
    for (size_t k = start; k < end; ++k) {
      const char32_t c = source[k];
      quotes += c == U'"';
      marks = marks || c == U'=' || c == U'(' || c == U';' || c == U'<' || c == U'>';
    }
    // "=COUNTIF(A1:A10;\"Chi*\")" holds two quotes and a "=", so it passes. A run such as "(\"go"
    // holds a bracket but one quote, an odd count, and its quote stays reportable.
    return marks && quotes % 2 == 0;
  }
  // The characters !"#$%&'() of a keyboard's row, a table's "010 ! " # $",
  // TeX's S\"arkk\"a: a straight double quote between other symbols, joined
  // to them or in a row of symbols standing alone, is a character listed;
  // after a backslash it is escaped (TeX writes a diaeresis so). Neither
  // quotes anything.
  static bool among_symbols(const Token& token, Chars source) {
    const Span span = token.span;
    if (source[span.start] != U'"' || span.start == 0 || span.end >= source.size()) return false;
    if (source[span.start - 1] == U'\\') return true;
    // Another double quote is not counted as a symbol here; quotes side by side are judged by
    // typed_string.
    const auto symbol = [](char32_t c) { return !is_alphanumeric(c) && !is_white_space(c) && c != U'"'; };
    const char32_t before = source[span.start - 1], after = source[span.end];
    if (symbol(before) && symbol(after)) return true;
    // The second form, spaced out, needs a plain space on each side and at least one more
    // character beyond each space.
    if (before != U' ' || after != U' ' || span.start < 2 || span.end + 1 >= source.size()) return false;
    // A symbol standing alone on each side: a space or the text's edge beyond it.
    const size_t left = span.start - 2, right = span.end + 1;
    // In "010 ! \" # $" the neighbours beyond the spaces are "!" and "#", each with a space on its
    // far side, so the quote is a listed character. In "end. \" -" the full stop is joined to a
    // word, so it does not stand alone and the test fails.
    return symbol(source[left]) && (left == 0 || is_white_space(source[left - 1])) && symbol(source[right]) &&
           (right + 1 == source.size() || is_white_space(source[right + 1]));
  }
  // "-h \"\" prints a blank line", "the separator \" \"": two straight
  // quotes glued together, or about one space, type an empty string or a
  // space as a command's argument; they quote no words.
  static bool typed_string(const Token& token, Chars source) {
    const size_t s = token.span.start, e = token.span.end;
    if (source[s] != U'"') return false;
    const auto quote_at = [&](size_t k) { return k < source.size() && source[k] == U'"'; };
    // Looks both ways so that either quote of the pair is excused. With quotes at 10 and 12 and a
    // space at 11, the first finds its partner at e + 1 and the second at s - 2. The bounds on s
    // keep the reads from going below the start of the text.
    return (s > 0 && quote_at(s - 1)) || quote_at(e) ||
           (e + 1 < source.size() && source[e] == U' ' && quote_at(e + 1)) ||
           (s > 1 && source[s - 1] == U' ' && quote_at(s - 2));
  }
  // The kind is tested first because the quote data is read from the punctuation only for a Quote
  // token.
  static bool is_unmatched_quote(const Token& token) {
    return is_quote(token) && !token.kind.punctuation()->quote.twin;
  }

  // A quotation that runs over several paragraphs leaves each paragraph but
  // the last open and opens the next one with a quotation mark again; some
  // writers mark only its first paragraphs, or only its last one's close.
  // The quote at i opens such a quotation when it opens its paragraph and
  // leads into text ("\"... being"), no other quote follows it in its
  // paragraph, and a later paragraph of its section opens or closes with
  // an unpaired quote. It closes one when it ends its paragraph and an
  // earlier paragraph of the section opened with an unpaired quote.
  static bool continued_quotation(Tokens tokens, size_t i) {
    // What follows the quote decides which half applies. One that leads into text is tried only as
    // an opener and never reaches the closing test further down.
    if (leads_into_text(tokens, i)) {
      size_t j = i + 1;
      while (j < tokens.size() && !tokens[j].kind.is_paragraph_break()) {
        // A second quote in the same paragraph means the first is not simply left open across the
        // break, so the excuse is refused.
        if (is_quote(tokens[j])) return false;
        ++j;
      }
      // The loop stopped on the paragraph break, so the next paragraph starts one token later.
      // When it ran to the end of the document instead, the search below does not run at all.
      const size_t next_paragraph = j + 1;
      for (; j < tokens.size() && !tokens[j].kind.is_heading_start(); ++j) {
        // The quote found may have a twin: in "\"One more thing.\", a break, then "\"And
        // another.\"", the second paragraph's marks can pair with each other and still show that
        // the first goes on. Only the closing test further down asks for an unmatched quote.
        if (!is_quote(tokens[j])) continue;
        // The next paragraph opens with a quote; a later one only after
        // a quote that opens its own paragraph.
        if (opens_paragraph(tokens, j) && (opens_paragraph(tokens, i) || paragraph_start(tokens, j) == next_paragraph))
          return true;
        // Covers the writer who does not reopen the later paragraphs: the quotation opens one
        // paragraph and its only other mark ends a later one.
        if (is_unmatched_quote(tokens[j]) && closes_paragraph(tokens, j) && opens_paragraph(tokens, i)) return true;
      }
      return false;
    }
    // A closing quote is joined to the text before it and ends its paragraph. One at the very
    // start of the document, or after a space, cannot close anything.
    if (i == 0 || tokens[i - 1].kind.is_whitespace() || !closes_paragraph(tokens, i)) return false;
    // First steps back to the start of this quote's own paragraph, so that the search after it
    // sees only earlier ones.
    size_t j = i;
    while (j > 0 && !tokens[j - 1].kind.is_paragraph_break()) --j;
    // Goes back as far as the section's heading. An opener counts only if it is unmatched, starts
    // its paragraph and leads into text, the same conditions that excuse it from its own side; a
    // quotation marked only at its two ends thus has both marks excused.
    for (; j > 0 && !tokens[j - 1].kind.is_heading_start(); --j)
      if (is_unmatched_quote(tokens[j - 1]) && opens_paragraph(tokens, j - 1) && leads_into_text(tokens, j - 1))
        return true;
    return false;
  }

  // Spaces and ellipses are skipped, so "\"... being" still counts as leading into text. A quote
  // with nothing word-like after them, or at the end of the tokens, does not.
  static bool leads_into_text(Tokens tokens, size_t i) {
    size_t j = i + 1;
    while (j < tokens.size() &&
           (tokens[j].kind.is_whitespace() || tokens[j].kind.is_punctuation_kind(PunctuationKind::Ellipsis)))
      ++j;
    return j < tokens.size() && tokens[j].kind.is_word_like();
  }
  static size_t paragraph_start(Tokens tokens, size_t i) {
    while (i > 0 && !tokens[i - 1].kind.is_paragraph_break()) --i;
    // The index of the paragraph's first token, or 0 in the first paragraph. It is compared with
    // next_paragraph above, so both must mean the token just after the break.
    return i;
  }
  static bool opens_paragraph(Tokens tokens, size_t i) {
    while (i > 0 && tokens[i - 1].kind.is_whitespace()) --i;
    // Text straight after a heading's start counts as a paragraph opening too, as does the start
    // of the document.
    return i == 0 || tokens[i - 1].kind.is_paragraph_break() || tokens[i - 1].kind.is_heading_start();
  }
  static bool closes_paragraph(Tokens tokens, size_t i) {
    size_t j = i + 1;
    while (j < tokens.size() && tokens[j].kind.is_whitespace()) ++j;
    // Trailing spaces are passed over, and the end of the document closes a paragraph just as a
    // break does.
    return j == tokens.size() || tokens[j].kind.is_paragraph_break();
  }
};

std::unique_ptr<Linter> unclosed_quotes_new(const RuleInputs&) { return std::make_unique<UnclosedQuotes>(); }

// QuiteQuiet

constexpr std::string_view kQuiteQuietDescription =
    "Helps distinguish between \u2018quiet\u2019 (making \u2018little noise\u2019) and \u2018quite\u2019 (meaning "
    "\u2018rather\u2019).";

// Accepts a word that can describe or act but cannot also be a noun, preposition or conjunction.
// It serves twice: as the step after "quiet" in the pattern, and in the body to recognise a sound
// use of "quite". A word without metadata is refused, as nothing is known of it.
bool describes_not_noun(const Token& token, Chars source) {
  const DictWordMetadata* m = meta(token);
  if (!m || !(m->adjective || m->adverb || m->verb) || m->noun || m->preposition || m->conjunction) return false;
  // These words follow "quiet" in its own sense ("it is quiet here", "quiet too"), so they must
  // not make it look like a slip for "quite".
  static constexpr std::string_view kExcluded[] = {"here", "there", "too", "already", "lately"};
  return !text_equals_one_of(token_chars(token, source), kExcluded);
}

bool negative_contraction(const Token& token, Chars source) {
  const DictWordMetadata* m = meta(token);
  if (!m || !m->verb || !intersects(m->orth_info, OrthographyFlags::APOSTROPHE)) return false;
  const Chars text = token_chars(token, source);
  // The last three characters are read below, so shorter words must leave here.
  if (text.size() < 3) return false;
  const size_t n = text.size();
  // Compares the ending n, apostrophe, t, with either the straight or the curly apostrophe. In
  // "isn't" these are the characters at 2, 3 and 4. Other contractions of a verb, such as "we're",
  // fail.
  return ascii_lower(text[n - 3]) == U'n' && (text[n - 2] == U'\'' || text[n - 2] == U'\u2019') &&
         ascii_lower(text[n - 1]) == U't';
}

// Tells from the matched text which of the three patterns hit: an adverb and "quite", "quiet" and
// a describing word, or a negative contraction and "quiet". Only the suspect word is replaced; the
// other word of the match stays as it is.
std::optional<Lint> quite_quiet_body(const Match& m) {
  const Chars whole = m.whole_text();
  const size_t last = m.size() - 1;
  static constexpr std::string_view kQuiteTypo =
      "\u2018Quite\u2019 might be a typo here. It means \u2018rather\u2019 but you might be trying to say "
      "\u2018quiet\u2019 (not noisy).";
  static constexpr std::string_view kQuietTypo =
      "\u2018Quiet\u2019 might be a typo here. It means \u2018not noisy\u2019 but you might be trying to say "
      "\u2018quite\u2019 (rather).";
  if (text_ends_with_folded(whole, "quite")) {
    // "usually quite different": "quite" before a describing word or an
    // article is the intensifier. A degree word never stands before the
    // intensifier, so "very quite loud" still reads as "quiet".
    static constexpr std::string_view kDegree[] = {"very", "so", "too", "extremely", "rather", "pretty", "fairly"};
    // "quite as gladly", "quite so far": the intensifier before the degree
    // words of a comparison too.
    static constexpr std::string_view kArticles[] = {"a", "an", "as", "so"};
    // The pattern ends at "quite", so the word it modifies must be looked up in the text after the
    // match. If none follows, no excuse applies and "quite" is reported.
    const Tokens after = m.after();
    size_t i = 0;
    while (i < after.size() && after[i].kind.is_whitespace()) ++i;
    // "quite liquid", "are typically quite dark": an adjective that is a
    // noun too, read as the adjective where it stands or after a linking
    // verb as its complement, is what the intensifier raises.
    const auto linking_before = [&] {
      // Looks at no more than two words before the match, so before the adverb. In "are typically
      // quite dark" the match is "typically quite" and the first word back is "are", a linking
      // verb.
      const Tokens before = m.before();
      size_t words = 0;
      for (size_t k = before.size(); k-- > 0 && words < 2;) {
        if (!before[k].kind.is_word()) continue;
        ++words;
        const DictWordMetadata* d = meta(before[k]);
        if (d && d->verb && flag_true(d->verb->is_linking)) return true;
      }
      return false;
    };
    const auto tagged_adjective = [&](const Token& t) {
      const DictWordMetadata* d = meta(t);
      // Takes in the adjectives that describes_not_noun refuses because they can be nouns as well.
      // The tag is tested first, and the words before are searched only if it does not settle the
      // matter.
      return d && d->adjective && (d->pos_tag == UPOS::ADJ || linking_before());
    };
    // A degree word in front takes away every excuse: "very quite loud" is reported although
    // "loud" follows, while "usually quite different" is let through.
    if (!text_equals_one_of(m.text(0), kDegree) && i < after.size() &&
        (describes_not_noun(after[i], m.source) || tagged_adjective(after[i]) ||
         text_equals_one_of(token_chars(after[i], m.source), kArticles)))
      return std::nullopt;
    return lint_of(m[last].span, LintKind::Typo, kSecondLintPriority, std::string(kQuiteTypo),
                   {case_copied("quiet", m.text(last))});
  }
  // Here "quiet" is the first token ("quiet happy"), in the next case the last ("isn't quiet"), so
  // each must replace its own end of the match.
  if (text_starts_with_folded(whole, "quiet"))
    return lint_of(m[0].span, LintKind::Typo, kSecondLintPriority, std::string(kQuietTypo),
                   {case_copied("quite", m.text(0))});
  if (text_ends_with_folded(whole, "quiet"))
    return lint_of(m[last].span, LintKind::Typo, kSecondLintPriority, std::string(kQuietTypo),
                   {case_copied("quite", m.text(last))});
  return std::nullopt;
}

std::shared_ptr<const ExprLinter> quite_quiet_new(const RuleInputs&) {
  std::vector<SequenceExpr> forms;
  // Each form spans two words with the space between them, and the body relies on this: the first
  // token is a word, and the last is the word at the other end.
  forms.push_back(SequenceExpr().then_word("quiet").then_whitespace().then_token_fn(&describes_not_noun));
  forms.push_back(SequenceExpr().then_token_fn(&negative_contraction).then_whitespace().then_word("quiet"));
  // The excluded adverbs never reach the body. Any other adverb does, and there the word after
  // "quite" decides, so an adverb missing from the list can still be let through.
  forms.push_back(SequenceExpr()
                      // Adverbs of time, frequency, place and stance stand before
                      // "quite" well ("always quite", "now quite determined", "indeed
                      // quite a different").
                      .then_adverb_except(WordList{
                          "actually", "never", "not",    "probably", "really",  "generally", "always",    "now",
                          "even",     "just",  "indeed", "still",    "also",    "often",     "sometimes", "then",
                          "once",     "yet",   "almost", "nearly",   "perhaps", "surely",    "certainly", "happily",
                          "out",      "there", "here",   "away",     "up",      "down",      "left",      "sure"})
                      .then_whitespace()
                      .then_word("quite"));
  return body_rule(box(SequenceExpr().then_first_of_seqs(std::move(forms))), &quite_quiet_body, kQuiteQuietDescription);
}

// VeryUnique

constexpr std::string_view kVeryUniqueDescription =
    "Flags phrases like `very unique`, `pretty unique`, etc., and suggests using `unique` alone or a more precise "
    "adjective such as `special`, `rare`, or `unusual`.";

// Offers the intensifier with each of three other adjectives, then "unique" alone. For "Very
// unique" the first is "Very special" and the last is "Unique", as the case is copied from the
// whole phrase.
std::optional<Lint> very_unique_body(const Match& m) {
  const Chars whole = m.whole_text();
  const Chars intensifier = m.text(0);
  std::vector<Suggestion> suggestions;
  // Each adjective brings its own leading space, because it is joined directly to the intensifier.
  for (std::string_view adjective : {" special", " rare", " unusual"}) {
    const CharVec word = chars_of(adjective);
    const CharVec phrase = joined({intensifier, Chars(word.data(), word.size())});
    suggestions.push_back(case_copied(Chars(phrase.data(), phrase.size()), whole));
  }
  suggestions.push_back(case_copied("unique", whole));
  return lint_of(m.whole_span(), LintKind::WordChoice, 57,
                 "`Unique` is absolute, so consider using `unique` alone or a more precise adjective such as "
                 "`special`, `rare`, or `unusual`.",
                 std::move(suggestions));
}

// Only these graded intensifiers are matched, so phrases such as "truly unique" or "almost unique"
// are left alone.
std::shared_ptr<const ExprLinter> very_unique_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"fairly", "pretty", "rather", "quite", "somewhat", "very"})
                           .then_whitespace()
                           .then_word("unique")),
                   &very_unique_body, kVeryUniqueDescription);
}

// DiscourseMarkers

constexpr std::string_view kDiscourseMarkersDescription =
    "Flags sentences that begin with a discourse marker but omit the required following comma.";

// Builds its pattern once, in the constructor, and runs it over the document sentence by sentence
// through discourse_marker_check. A sentence gives at most one lint.
class DiscourseMarkers final : public Linter {
 public:
  DiscourseMarkers() {
    ExprList markers;
    for (std::string_view marker :
         {"accordingly", "additionally", "alternatively", "consequently",      "conversely",   "for example",
          "frankly",     "furthermore",  "hence",         "honestly",          "however",      "incidentally",
          "indeed",      "instead",      "meanwhile",     "moreover",          "nevertheless", "notwithstanding",
          "nowadays",    "now a days",   "now-a-days",    "on the other hand", "otherwise",    "subsequently",
          "therefore",   "thus"})
      markers.push_back(box(fixed_phrase_from_str(marker)));
    // Needs white space straight after the marker, so one that already has its comma does not
    // match. The word class after it keeps out uses that take no comma: "instead of" goes on with
    // an adposition, "however hard" with an adjective or adverb. In "However we left" the pronoun
    // lets the match through.
    pattern_ = SequenceExpr()
                   .then_first_of(std::move(markers))
                   .then_whitespace()
                   .then_not_upos(UposSet{UPOS::ADJ, UPOS::ADV, UPOS::ADP, UPOS::CCONJ});
  }
  std::vector<Lint> lint(const Document& document) override {
    std::vector<Lint> lints;
    const Chars source = document.chars();
    PieceIter it = sentence_iter(document.token_slice());
    while (const std::optional<Tokens> sentence = piece_iter_next(it))
      if (std::optional<Lint> lint = discourse_marker_check(pattern_, *sentence, source)) lints.push_back(*lint);
    return lints;
  }
  std::string_view description() const override { return kDiscourseMarkersDescription; }

 private:
  SequenceExpr pattern_;
};

std::unique_ptr<Linter> discourse_markers_new(const RuleInputs&) { return std::make_unique<DiscourseMarkers>(); }

// AvoidContractions

constexpr std::string_view kAvoidContractionsDescription =
    "Suggests expanded forms for common contractions, such as `isn't` \u2192 `is not` and `we're` \u2192 `we are`.";

// Each contraction has exactly one expansion. Forms in 's and 'd have no row: "he'd" may stand for
// "he had" or "he would", and a single expansion could not serve both.
struct Expansion {
  std::string_view contraction;
  std::string_view expansion;
};
// Keys must stay lowercase ASCII with the straight apostrophe. Both the pattern step and the body
// fold the text to that form before comparing, and the step also compares lengths, which works
// because each key character is one byte.
constexpr Expansion kExpansions[] = {
    {"aren't", "are not"},
    {"can't", "cannot"},
    {"could've", "could have"},
    {"couldn't", "could not"},
    {"couldn't've", "could not have"},
    {"didn't", "did not"},
    {"doesn't", "does not"},
    {"don't", "do not"},
    {"hadn't", "had not"},
    {"hasn't", "has not"},
    {"haven't", "have not"},
    {"he'll", "he will"},
    {"how're", "how are"},
    {"i'll", "i will"},
    {"i'm", "i am"},
    {"i've", "i have"},
    {"isn't", "is not"},
    {"it'll", "it will"},
    {"mayn't", "may not"},
    {"might've", "might have"},
    {"mightn't", "might not"},
    {"must've", "must have"},
    {"mustn't", "must not"},
    {"needn't", "need not"},
    {"oughtn't", "ought not"},
    {"shan't", "shall not"},
    {"she'll", "she will"},
    {"should've", "should have"},
    {"shouldn't", "should not"},
    {"that'll", "that will"},
    {"they'll", "they will"},
    {"they're", "they are"},
    {"they've", "they have"},
    {"wasn't", "was not"},
    {"we'll", "we will"},
    {"we're", "we are"},
    {"we've", "we have"},
    {"weren't", "were not"},
    {"what'll", "what will"},
    {"who'll", "who will"},
    {"who're", "who are"},
    {"who've", "who have"},
    {"won't", "will not"},
    {"would've", "would have"},
    {"wouldn't", "would not"},
    {"you'll", "you will"},
    {"you're", "you are"},
    {"you've", "you have"},
};

// A contraction of the table, ASCII letters folded and typographic
// apostrophes read as the ASCII one.
bool is_listed_contraction(const Token& token, Chars source) {
  if (!token.kind.is_word()) return false;
  const Chars text = token_chars(token, source);
  for (const Expansion& e : kExpansions) {
    // Equal lengths are needed before the loop below, which uses one index for both the text and
    // the key.
    if (text.size() != e.contraction.size()) continue;
    bool equal = true;
    for (size_t i = 0; i < text.size() && equal; ++i)
      equal = ascii_lower(normalize_typographic_char(text[i])) == char32_t(e.contraction[i]);
    if (equal) return true;
  }
  return false;
}

std::optional<Lint> avoid_contractions_body(const Match& m) {
  const Chars written = m.text(0);
  CharVec straight(written.begin(), written.end());
  for (char32_t& c : straight)
    if (c == U'\u2019') c = U'\'';
  const std::string lower = lower_utf8(Chars(straight.data(), straight.size()));
  for (const Expansion& e : kExpansions)
    if (e.contraction == lower)
      return lint_of(m[0].span, LintKind::Style, kSecondLintPriority, "Consider expanding this contraction.",
                     {case_copied(e.expansion, written)});
  return std::nullopt;
}

std::shared_ptr<const ExprLinter> avoid_contractions_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr().then_token_fn(&is_listed_contraction)), &avoid_contractions_body,
                   kAvoidContractionsDescription);
}

// ExpandFavourite

constexpr std::string_view kExpandFavouriteDescription =
    "Expands the abbreviations `fav` and `fave` to the full word `favorite` or `favourite` for clarity.";

std::optional<Lint> expand_favourite_body(const Match& m) {
  const Chars written = m.text(0);
  const std::string lower = lower_utf8(written);
  // The American spelling is used for that dialect alone; any other gets "favourite".
  std::string replacement = m.state.dialect == DialectFlags::AMERICAN ? "favorite" : "favourite";
  // A final "s" marks the plural among the four forms the pattern accepts, so "favs" and "faves"
  // both give "favorites" or "favourites".
  if (!lower.empty() && lower.back() == 's') replacement += 's';
  return lint_of(m[0].span, LintKind::Style, kDefaultLintPriority,
                 "Use `" + replacement + "` instead of `" + lower + "`.", {case_copied(replacement, written)});
}

// The dialect must be passed on in the rule's state, since the body has no access to the inputs
// and reads it from the match.
std::shared_ptr<const ExprLinter> expand_favourite_new(const RuleInputs& inputs) {
  return body_rule(
      box(FirstOfExpr(
          expr_list(WordExpr("fav", WordCaseMode::ConsistentCase), WordExpr("favs", WordCaseMode::ConsistentCase),
                    WordExpr("fave", WordCaseMode::ConsistentCase), WordExpr("faves", WordCaseMode::ConsistentCase)))),
      &expand_favourite_body, kExpandFavouriteDescription, BodyRuleState{{}, inputs.dialect, false});
}

// HaveAHardTime

constexpr std::string_view kHaveAHardTimeDescription = "Corrects `have hard time` to `have a hard time`.";

// The article depends on the sound of the word after the verb's space, token 2: "hard", "real" or
// "extremely". "Have hard time" thus gets "a", and "have extremely hard time" gets "an". If the
// sound cannot be told, nothing is reported.
std::optional<Lint> have_a_hard_time_body(const Match& m) {
  if (m.size() < 3) return std::nullopt;
  const std::optional<InitialSound> sound = indefinite_article_for(m.text(2), m.state.dialect);
  if (!sound) return std::nullopt;
  std::vector<Suggestion> suggestions;
  // A word that can take either article passes both tests and gets two suggestions, "a" first.
  if (*sound == InitialSound::Consonant || *sound == InitialSound::Either)
    suggestions.push_back(Suggestion::insert_after_str("a "));
  if (*sound == InitialSound::Vowel || *sound == InitialSound::Either)
    suggestions.push_back(Suggestion::insert_after_str("an "));
  // The lint sits on the space, token 1, and the article is inserted after it with a space of its
  // own: "have " + "a " + "hard time".
  return lint_of(m[1].span, LintKind::Usage, kDefaultLintPriority, "This idiom requires the indefinite article `a`.",
                 std::move(suggestions));
}

std::shared_ptr<const ExprLinter> have_a_hard_time_new(const RuleInputs& inputs) {
  // The optional part brings its own leading space, so the space after it is still needed whether
  // or not "extremely" or "real" is there. "Have a hard time" does not match, as "a" fits neither
  // place.
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"have", "had", "has", "having"})
                           .then_optional(SequenceExpr().then_whitespace().then_word_set_of({"extremely", "real"}))
                           .then_whitespace()
                           .then_seq(seq_of_spaced_words({"hard", "time"}))),
                   &have_a_hard_time_body, kHaveAHardTimeDescription, BodyRuleState{{}, inputs.dialect, false});
}

constexpr RuleExample kAvoidContractionsExamples[] = {
    {RuleExample::Corrects, "Don't go", "Do not go"},
};
// Shows the first suggestion being applied: the full asterisks come before the partial mask.
// "crap" stays as it is.
constexpr RuleExample kAvoidCursesExamples[] = {
    {RuleExample::Corrects, "crap shitty", "crap ****ty"},
};
constexpr RuleExample kDiscourseMarkersExamples[] = {
    {RuleExample::Corrects, "However we left.", "However, we left."},
};
// The expected spelling is the American one, so this example holds only under that dialect.
constexpr RuleExample kExpandFavouriteExamples[] = {
    {RuleExample::Corrects, "my fav song", "my favorite song"},
};
constexpr RuleExample kHaveAHardTimeExamples[] = {
    {RuleExample::Corrects, "I have hard time", "I have a hard time"},
};
constexpr RuleExample kQuiteQuietExamples[] = {
    {RuleExample::Corrects, "Be quiet happy", "Be quite happy"},
};
constexpr RuleExample kVeryUniqueExamples[] = {
    {RuleExample::Corrects, "Very unique", "Very special"},
};

// The allowed case is a quotation reopened in its second paragraph, which continued_quotation
// recognises from the first quote.
constexpr RuleExample kUnclosedQuotesExamples[] = {
    {RuleExample::Flags, "He said \"go home.", "\""},
    {RuleExample::Allows, "\"One more thing.\n\n\"And another.\""},
};

// Plain rows fill the first constructor slot with a function that returns a whole linter; Chunk
// rows leave it null and fill the second with one that returns a pattern rule. AvoidContractions
// is the one row set to Off.
constexpr RuleRow kRows[] = {
    {"AvoidContractions", RuleMap::Chunk, nullptr, &avoid_contractions_new, kAvoidContractionsDescription,
     SettingGroup::Style, kAvoidContractionsExamples, RuleState::Off},
    {"AvoidCurses", RuleMap::Chunk, nullptr, &avoid_curses_new, kAvoidCursesDescription, SettingGroup::WordChoice,
     kAvoidCursesExamples},
    {"DiscourseMarkers", RuleMap::Plain, &discourse_markers_new, nullptr, kDiscourseMarkersDescription,
     SettingGroup::Style, kDiscourseMarkersExamples},
    {"ExpandFavourite", RuleMap::Chunk, nullptr, &expand_favourite_new, kExpandFavouriteDescription,
     SettingGroup::Style, kExpandFavouriteExamples},
    {"HaveAHardTime", RuleMap::Chunk, nullptr, &have_a_hard_time_new, kHaveAHardTimeDescription,
     SettingGroup::WordChoice, kHaveAHardTimeExamples, RuleState::On, "Have a Hard Time"},
    {"QuiteQuiet", RuleMap::Chunk, nullptr, &quite_quiet_new, kQuiteQuietDescription, SettingGroup::Style,
     kQuiteQuietExamples},
    {"UnclosedQuotes", RuleMap::Plain, &unclosed_quotes_new, nullptr, kUnclosedQuotesDescription,
     SettingGroup::Punctuation, kUnclosedQuotesExamples},
    {"VeryUnique", RuleMap::Chunk, nullptr, &very_unique_new, kVeryUniqueDescription, SettingGroup::Style,
     kVeryUniqueExamples},
};

}  // namespace

// The span views a constant table with static storage, so callers may keep it for as long as the
// program runs.
std::span<const RuleRow> word_style_rows() { return kRows; }

}  // namespace parsel
