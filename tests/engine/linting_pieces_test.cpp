// Overlapping-lint removal, the discourse-marker check, currency placement,
// plural markers, naming participles, letter-case copying and the rule
// pieces that single rules rest on.
#include <gtest/gtest.h>

#include "engine/linting/kit/rule_units.h"
#include "engine/linting/kit/rule_pieces.h"
#include "engine/expr_linter/case_copy.h"
#include "engine/linting/style/discourse_markers.h"
#include "engine/support/pattern_fixture.h"

using namespace parsel;

namespace {

// The span is half-open, from start up to but not including end. The default priority of 127 puts
// lints on an equal footing, and the message serves to tell two lints with the same span apart.
Lint lint_at(uint64_t start, uint64_t end, uint8_t priority = 127, std::string message = "") {
  Lint l;
  l.span = Span{start, end};
  l.priority = priority;
  l.message = std::move(message);
  return l;
}

// Keeps the order of the lints and drops priority and message, so a comparison checks both which
// lints remain and how they are ordered.
std::vector<std::pair<uint64_t, uint64_t>> spans_of(const std::vector<Lint>& lints) {
  std::vector<std::pair<uint64_t, uint64_t>> out;
  for (const Lint& l : lints) out.emplace_back(l.span.start, l.span.end);
  return out;
}

std::string utf8(const std::vector<char32_t>& chars) { return chars_to_utf8(Chars(chars.data(), chars.size())); }

TEST(OverlappingLints, KeepsTheLowerPriorityAndTheEarlierLongerLint) {
  // Both lints cover [0,5), and the one with the lower number comes second, so keeping whichever
  // came first would fail here.
  std::vector<Lint> same = {lint_at(0, 5, 127, "loose"), lint_at(0, 5, 31, "tight")};
  remove_overlapping_lints(same);
  ASSERT_EQ(same.size(), 1u);
  EXPECT_EQ(same[0].message, "tight");

  // [2,3) lies inside [0,5) and goes. [5,8) starts exactly where [0,5) ends, shares no character
  // with it and stays.
  std::vector<Lint> nested = {lint_at(0, 5), lint_at(2, 3), lint_at(5, 8)};
  remove_overlapping_lints(nested);
  EXPECT_EQ(spans_of(nested), (std::vector<std::pair<uint64_t, uint64_t>>{{0, 5}, {5, 8}}));

  // The input is not sorted by start, and the inner lint has the stronger priority, 0 against 200.
  // The lint starting at 0 still wins: priority does not rescue a lint that starts later inside
  // another.
  std::vector<Lint> outer_later = {lint_at(3, 6, 0), lint_at(0, 10, 200)};
  remove_overlapping_lints(outer_later);
  EXPECT_EQ(spans_of(outer_later), (std::vector<std::pair<uint64_t, uint64_t>>{{0, 10}}));
}

TEST(DiscourseMarkers, ProposesACommaAfterTheMarker) {
  // The pattern also takes the blank and one token after the marker, so a marker that ends the
  // text does not match. Those two must be left out of the lint: "However it" matches, but the
  // span is [0,7), and the comma is inserted right after "However".
  SequenceExpr marker =
      SequenceExpr()
          .then_first_of(expr_list(WordExpr("however"), SequenceExpr().then_spaced_words({"of", "course"})))
          .then_whitespace()
          .then_any_token();
  const Document doc = document_from_plain_text("However it rained.");
  const auto lint = discourse_marker_check(marker, doc.token_slice(), doc.chars());
  ASSERT_TRUE(lint);
  EXPECT_EQ(lint->span, (Span{0, 7}));
  EXPECT_EQ(lint->lint_kind, LintKind::Punctuation);
  EXPECT_EQ(lint->priority, 31);
  ASSERT_EQ(lint->suggestions.size(), 1u);
  EXPECT_EQ(lint->suggestions[0], Suggestion::insert_after({U','}));

  // Leading blanks are passed over without entering the span: "Of course" starts at 2 and has nine
  // characters, giving [2,11).
  const Document multi = document_from_plain_text("  Of course it did.");
  const auto multi_lint = discourse_marker_check(marker, multi.token_slice(), multi.chars());
  ASSERT_TRUE(multi_lint);
  EXPECT_EQ(multi_lint->span, (Span{2, 11}));

  // The same words match in mid-sentence, but the check accepts a marker only at the start of the
  // tokens it is given.
  const Document later = document_from_plain_text("It rained, however it stopped.");
  EXPECT_FALSE(discourse_marker_check(marker, later.token_slice(), later.chars()));
}

TEST(CurrencyPlacement, SuggestsTheCurrencysOwnForm) {
  struct Case {
    const char* text;
    const char* suggestion;  // nullptr: no lint
  } cases[] = {
      {"5$", "$5"},          {"$5", nullptr},         {"5\u20bd", "5 \u20bd"},
      {"5 \u20bd", nullptr}, {"\u00a55", "\u00a5 5"}, {"5\u00a2", nullptr},
  };
  for (const Case& c : cases) {
    const Document doc = document_from_plain_text(c.text);
    std::vector<size_t> picked;
    for (size_t i = 0; i < doc.tokens.size(); ++i)
      if (!doc.tokens[i].kind.is_whitespace()) picked.push_back(i);
    ASSERT_EQ(picked.size(), 2u) << c.text;
    const auto lint = currency_pair_lint(doc.tokens[picked[0]], doc.tokens[picked[1]], doc.chars());
    if (!c.suggestion) {
      EXPECT_FALSE(lint) << c.text;
      continue;
    }
    // A failed assertion leaves the whole test, so the reads through the optional below never
    // touch an empty one.
    ASSERT_TRUE(lint) << c.text;
    EXPECT_EQ(utf8(lint->suggestions.at(0).text), c.suggestion);
    EXPECT_EQ(lint->lint_kind, LintKind::Formatting);
    EXPECT_EQ(lint->priority, 63);
  }
  // Token 1 is the blank. A word beside a number has no currency sign, so there is nothing to
  // place.
  const Document words = document_from_plain_text("a 5");
  EXPECT_FALSE(currency_pair_lint(words.tokens[0], words.tokens[2], words.chars()));
}

TEST(CurrencyPlacement, AmountTexts) {
  // The last two fields shape the digits: 3.5 with a 2 at the end is written 3.50, and 255 with 16
  // in third place is written 0xFF. The currency alone decides the side of the sign and the blank.
  Number twelve{12, std::nullopt, 10, 0};
  EXPECT_EQ(currency_format_amount(Currency::Yen, twelve), "\u00a5 12");
  EXPECT_EQ(currency_format_amount(Currency::Cent, Number{50, std::nullopt, 10, 0}), "50\u00a2");
  EXPECT_EQ(currency_format_amount(Currency::Dollar, Number{3.5, std::nullopt, 10, 2}), "$3.50");
  EXPECT_EQ(currency_format_amount(Currency::Rupee, Number{255, std::nullopt, 16, 0}), "\u20b90xFF");
}

TEST(PluralMarkers, SparesTheParenthesisedS) {
  // The lint carries only a span, and the call edits the vector in place. An empty vector
  // afterwards means that the span overlapped a matched s.
  const auto spared = [](const std::string& text, Span lint_span) {
    const Document doc = document_from_plain_text(text);
    std::vector<Lint> lints = {lint_at(lint_span.start, lint_span.end)};
    pattern_match_spans(plural_marker_pattern(), doc, lints);
    return lints.empty();
  };
  // The characters of "file" take 0 to 3 and the parenthesis 4, so the s is [5,6). In "Files(S)"
  // the extra letter moves it to [6,7), and its capital makes no difference.
  EXPECT_TRUE(spared("file(s)", Span{5, 6}));
  EXPECT_TRUE(spared("Files(S)", Span{6, 7}));
  EXPECT_TRUE(spared("file(s)", Span{0, 7}));    // covers the s too
  EXPECT_FALSE(spared("file(s)", Span{0, 5}));   // ends where the s begins
  EXPECT_FALSE(spared("file (s)", Span{6, 7}));  // a blank before the parenthesis
  EXPECT_FALSE(spared("(s)", Span{1, 2}));
}

TEST(NamingParticiples, FoldsOnlyAsciiCase) {
  const Document doc = document_from_plain_text("Called TITLED known call naming knowns c\u00e4lled");
  std::vector<bool> got;
  // One result for each word in text order. The whole word has to match, so "knowns" fails
  // although it begins with "known", and the accented letter in the last word is not folded to a
  // plain one.
  for (const Token& t : doc.tokens)
    if (t.kind.is_word()) got.push_back(is_naming_participle(t, doc.chars()));
  EXPECT_EQ(got, (std::vector<bool>{true, true, true, false, false, false, false}));
}

TEST(CaseCopy, FollowsTheMatchLetterByLetter) {
  struct Case {
    const char* matched;
    const char* replacement;
    const char* expected;
  } cases[] = {
      {"Eagle Eyed", "eagle-eyed", "Eagle-Eyed"},
      {"Along side", "alongside", "Alongside"},
      {"a ok", "A-OK", "a-ok"},
      {"STRASSE", "stra\u00dfe", "STRASSE"},
      {" ", "Word", "word"},
      {"HELLO", "hello there", "HELLO THERE"},
      // The match's capitals land inside a word of the replacement: none there.
      {"Along Side", "alongside", "Alongside"},
      // A capital opening a word of the match stays on that word, where it
      // would open another word of the replacement.
      {"a Music", "some music", "some music"},
      {"a Music", "a piece of music", "a piece of Music"},
      {"A music", "a piece of music", "A piece of music"},
      {"the Bath Room", "the bathroom", "the Bathroom"},
      {"ALONG SIDE", "alongside", "ALONGSIDE"},
      {"Mac Book", "MacBook", "MacBook"},
      {"eagle Eyed", "eagle-eyed", "eagle-Eyed"},
  };
  for (const Case& c : cases) {
    // Chars only views the characters, so both vectors need names that outlive the views built on
    // them.
    const auto r = utf8_to_chars(c.replacement);
    const auto m = utf8_to_chars(c.matched);
    // The replacement goes first and the match second. Both have the same type, so swapped
    // arguments would still compile. The result can be longer than the replacement: the sharp s
    // becomes SS, turning six characters into seven.
    EXPECT_EQ(utf8(copy_letter_case(Chars(r.data(), r.size()), Chars(m.data(), m.size()))), c.expected) << c.matched;
  }
}

TEST(RulePieces, OneTokenSteps) {
  DictWordMetadata pron = with_tag(pronoun_meta(), UPOS::PRON);
  DictWordMetadata as_det = with_tag(pronoun_meta(), UPOS::DET);
  DictWordMetadata possessive = pron;
  // The determiner has to be given a value before its flag can be set through the arrow.
  possessive.determiner = DeterminerData{};
  possessive.determiner->is_possessive = true;
  const Document doc = document_with_words("NOTHING they his these",
                                           {{"NOTHING", pron}, {"they", pron}, {"his", possessive}, {"these", as_det}});
  // Blanks are tokens too, so the four words stand at 0, 2, 4 and 6. "NOTHING" has the same
  // metadata as "they" and is refused for the word itself, "his" for being possessive, and "these"
  // for its DET tag.
  const ExprBox tagged = tagged_pronoun_step();
  const auto at = [&](const ExprBox& e, size_t i) { return e->run(i, doc.token_slice(), doc.chars()).has_value(); };
  EXPECT_FALSE(at(tagged, 0));
  EXPECT_TRUE(at(tagged, 2));
  EXPECT_FALSE(at(tagged, 4));
  EXPECT_FALSE(at(tagged, 6));

  // Again the even indexes hold the words. Only the exact value 22 passes, not 2, 222 or 22.5.
  // "3rd" is a single token at 8 and counts as an ordinal, while the bare 3 at 10 does not.
  const Document numbers = document_from_plain_text("22 2 222 22.5 3rd 3");
  const auto nat = [&](const ExprBox& e, size_t i) {
    return e->run(i, numbers.token_slice(), numbers.chars()).has_value();
  };
  EXPECT_TRUE(nat(number_22_step(), 0));
  EXPECT_FALSE(nat(number_22_step(), 2));
  EXPECT_FALSE(nat(number_22_step(), 4));
  EXPECT_FALSE(nat(number_22_step(), 6));
  EXPECT_TRUE(nat(ordinal_or_plain_noun_step(), 8));
  EXPECT_FALSE(nat(ordinal_or_plain_noun_step(), 10));

  // The two blanks form one token, so the hyphen is token 2. Each step takes one token: from 1 it
  // stops at 2 even though a hyphen follows.
  const Document spaced = document_from_plain_text("a  -b,");
  const ExprBox ws_or_hyphen = whitespace_or_hyphen_step();
  EXPECT_EQ(ws_or_hyphen->run(1, spaced.token_slice(), spaced.chars()), (TokenSpan{1, 2}));
  EXPECT_EQ(ws_or_hyphen->run(2, spaced.token_slice(), spaced.chars()), (TokenSpan{2, 3}));
  EXPECT_FALSE(ws_or_hyphen->run(4, spaced.token_slice(), spaced.chars()));

  const Document first_word = document_from_plain_text(" word");
  EXPECT_FALSE(first_word_like_step()->run(0, first_word.token_slice(), first_word.chars()));
  // The span {1,1} is a match that consumes nothing, so a caller must test whether a result
  // exists, not whether it has length. The next step of a sequence still starts at the word.
  EXPECT_EQ(first_word_like_step()->run(1, first_word.token_slice(), first_word.chars()), (TokenSpan{1, 1}));
}

TEST(RulePieces, ThereBeAndContext) {
  SharedExpr<Expr> singular(box(SequenceExpr().then_word("S")));
  SharedExpr<Expr> plural(box(SequenceExpr().then_word("P")));
  // Each entry adds one pattern in the same order, so out[0] belongs to the first entry and out[1]
  // to the second, which is the one that takes the plural tail.
  const ThereBeEntry entries[] = {{false, false, false}, {true, true, false}};
  ExprList out;
  there_be_patterns(entries, singular, plural, out);
  ASSERT_EQ(out.size(), 2u);
  const Document are = document_from_plain_text("are there P");
  EXPECT_TRUE(out[1]->run(0, are.token_slice(), are.chars()));
  EXPECT_FALSE(out[0]->run(0, are.token_slice(), are.chars()));
  // One count is this test's own handle and the other is held by the pattern in out[1]: the
  // expression is shared, not copied.
  EXPECT_EQ(plural.use_count(), 2);

  const Document hyphen = document_from_plain_text("a -");
  EXPECT_FALSE(context_next_is_hyphen(std::nullopt));
  // The following tokens start with the blank here, so the hyphen behind it does not count. Only
  // the first token after the match is looked at, and a missing context gives false.
  EXPECT_FALSE(context_next_is_hyphen(LintContext{{}, span_tokens(TokenSpan{1, 3}, hyphen.token_slice())}));
  EXPECT_TRUE(context_next_is_hyphen(LintContext{{}, span_tokens(TokenSpan{2, 3}, hyphen.token_slice())}));
}

TEST(RulePieces, CollectLintsSkipsMatchesInsideTheLastOne) {
  const Document empty = document_from_plain_text("");
  const SequenceExpr two = SequenceExpr().then_any_token().then_any_token();
  int calls = 0;
  // Returns a lint for every match it is handed, so the size of the result equals the number of
  // matches that were not skipped.
  const MatchToLint count = [&](Tokens, Chars) -> std::optional<Lint> {
    ++calls;
    return Lint{};
  };
  EXPECT_TRUE(collect_lints_from_matches(two, empty, count).empty());
  const Document doc = document_from_plain_text("abc");  // one token: no two-token match
  EXPECT_TRUE(collect_lints_from_matches(two, doc, count).empty());
  const Document three = document_from_plain_text("a b");
  EXPECT_EQ(collect_lints_from_matches(two, three, count).size(), 1u);  // [0,2); [1,3) starts inside it
}

}  // namespace
