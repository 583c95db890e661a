// Pattern kinds and their tie rules over small token vectors.
#include <gtest/gtest.h>

#include "engine/expr/alternatives.h"
#include "engine/expr/sequence_expr.h"
#include "engine/support/pattern_fixture.h"

using namespace parsel;

namespace {

// A test pattern that matches a fixed span at one cursor only.
class FixedMatch final : public Expr {
 public:
  // The span is returned exactly as given, with no check against the document, so a case can
  // choose any start and length, such as a match that begins past its cursor.
  FixedMatch(size_t at, uint64_t start, uint64_t end) : at_(at), span_{start, end} {}
  MatchSpan run(size_t cursor, Tokens, Chars) const override {
    // Matching at one cursor only lets a case show where a combinator tries its members: a member
    // set to 2 is found only if the search gets that far.
    if (cursor != at_) return std::nullopt;
    return span_;
  }

 private:
  size_t at_;
  TokenSpan span_;
};

// Stands in for a member that fails at every cursor.
class NeverMatch final : public Expr {
 public:
  MatchSpan run(size_t, Tokens, Chars) const override { return std::nullopt; }
};

// Passes the whole document's tokens, so the spans that come back are token indexes in which a
// blank counts as a token: in "a b" the word b is token 2.
MatchSpan run_at(const Expr& e, const Document& d, size_t cursor) { return e.run(cursor, d.token_slice(), d.chars()); }

TokenSpan ts(uint64_t a, uint64_t b) { return TokenSpan{a, b}; }

TEST(Combinators, TieRules) {
  const Document doc = document_from_plain_text("a b c d e f g h");
  struct Case {
    const char* name;
    ExprBox pattern;
    // No value means no match, which differs from a zero-width span such as 0 to 0: that is a
    // match that takes no tokens.
    MatchSpan expected;
  };
  std::vector<Case> cases;
  // A zero-width match still counts as a match, so the two-token second member is not tried for a
  // better result.
  cases.push_back({"first-of takes a zero-width first member",
                   box(FirstOfExpr(expr_list(FixedMatch(0, 0, 0), FixedMatch(0, 0, 2)))), ts(0, 0)});
  cases.push_back({"longest-of: equal lengths, the later wins",
                   box(LongestOfExpr(expr_list(FixedMatch(0, 0, 2), FixedMatch(0, 1, 3)))), ts(1, 3)});
  cases.push_back({"longest-of: the longer wins",
                   box(LongestOfExpr(expr_list(FixedMatch(0, 0, 2), FixedMatch(0, 0, 1)))), ts(0, 2)});
  cases.push_back({"longest-of: zero-width tie, the later wins",
                   box(LongestOfExpr(expr_list(FixedMatch(0, 0, 0), FixedMatch(0, 1, 1)))), ts(1, 1)});
  // The tie goes the opposite way from longest-of: with two matches of length 2, the first
  // member's span is kept.
  cases.push_back({"all-of: equal lengths, the first wins",
                   box(AllOfExpr(expr_list(FixedMatch(0, 0, 2), FixedMatch(0, 1, 3)))), ts(0, 2)});
  cases.push_back({"all-of fails when one member fails", box(AllOfExpr(expr_list(FixedMatch(0, 0, 2), NeverMatch()))),
                   std::nullopt});
  cases.push_back({"empty lists never match", box(FirstOfExpr()), std::nullopt});
  cases.push_back({"empty all-of never matches", box(AllOfExpr()), std::nullopt});
  // The second member runs inside the outer match and counts from its start. The outer match is 3
  // to 7, the inner one 2 to 3, so the result is 3+2 to 3+3, that is 5 to 6.
  cases.push_back({"within narrows to the inner match",
                   box(WithinExpr(expr_list(FixedMatch(0, 3, 7), FixedMatch(2, 2, 3)))), ts(5, 6)});
  // The inner pattern would match at cursor 0, but an empty outer match leaves it no tokens to run
  // over.
  cases.push_back({"within: a zero-width outer match gives nothing",
                   box(WithinExpr(expr_list(FixedMatch(0, 3, 3), FixedMatch(0, 0, 1)))), std::nullopt});
  cases.push_back({"within: one member is its own match, zero-width included",
                   box(WithinExpr(expr_list(FixedMatch(0, 2, 2)))), ts(2, 2)});
  // An empty sequence matches everywhere with zero width, so its negation has nowhere to succeed.
  // The empty alternative list in the next case matches nowhere, so its negation takes one token.
  cases.push_back({"not over an empty sequence never matches", box(NotExpr(box(SequenceExpr()))), std::nullopt});
  cases.push_back({"not over an empty alternative list matches one token", box(NotExpr(box(FirstOfExpr()))), ts(0, 1)});
  cases.push_back({"empty sequence matches zero-width", box(SequenceExpr()), ts(0, 0)});
  for (const Case& c : cases) EXPECT_EQ(run_at(*c.pattern, doc, 0), c.expected) << c.name;
}

TEST(Combinators, WithinSeesOnlyTheOuterTokens) {
  // "x y z": the outer match covers x and the blank; "y" lies outside it.
  const Document doc = document_from_plain_text("x y z");
  // The outer match holds tokens 0 and 1, while "y" is token 2. The inner pattern must not read on
  // past the outer end, though the document has the word there.
  WithinExpr within(expr_list(SequenceExpr().then_word("x").then_whitespace(), SequenceExpr().then_word("y")));
  EXPECT_FALSE(run_at(within, doc, 0));
  WithinExpr inside(
      expr_list(SequenceExpr().then_word("x").then_whitespace().then_word("y"), SequenceExpr().then_word("y")));
  EXPECT_EQ(run_at(inside, doc, 0), ts(2, 3));
}

TEST(Combinators, NotAtTheEndAndOverWords) {
  const Document doc = document_from_plain_text("cat dog");
  NotExpr not_cat(box(WordExpr("cat")));
  EXPECT_FALSE(run_at(not_cat, doc, 0));
  EXPECT_EQ(run_at(not_cat, doc, 2), ts(2, 3));  // "dog", the last token
  // At the cursor past the last token "cat" is absent too, but a negation has to consume a token
  // and none is left.
  EXPECT_FALSE(run_at(not_cat, doc, doc.tokens.size()));
  EXPECT_FALSE(run_at(*any_token_step(), document_from_plain_text(""), 0));
}

TEST(Combinators, RepeatCountsAndStops) {
  const Document doc = document_from_plain_text("go go go");
  const auto word_space = [] { return SequenceExpr().then_word("go").then_whitespace(); };
  // The tokens are go, blank, go, blank, go. Two rounds take 0 to 2 and 2 to 4; the third finds
  // "go" with no blank after it, so the match ends at 4. The same two rounds fall short of the
  // minimum of 3 below.
  EXPECT_EQ(run_at(RepeatExpr(box(word_space()), 1), doc, 0), ts(0, 4));
  EXPECT_FALSE(run_at(RepeatExpr(box(word_space()), 3), doc, 0));
  // A zero-width inner match ends the repetition with success whatever the minimum.
  EXPECT_EQ(run_at(RepeatExpr(box(OptionalExpr(box(WordExpr("zzz")))), 2), doc, 0), ts(0, 0));
  // An inner match that only goes back and forth must not loop forever.
  class BackAndForth final : public Expr {
   public:
    MatchSpan run(size_t cursor, Tokens, Chars) const override {
      if (cursor == 0) return std::nullopt;
      return cursor == 3 ? TokenSpan{2, 3} : TokenSpan{2, 3};
    }
  };
  // Each inner match ends at token 3, where the repetition began, so it gains no ground and has to
  // stop there.
  EXPECT_EQ(run_at(RepeatExpr(box(BackAndForth()), 1), doc, 3), ts(2, 3));
  EXPECT_EQ(run_at(SequenceExpr().then_zero_or_more(SequenceExpr().then_word("no")), doc, 0), ts(0, 0));
  EXPECT_FALSE(run_at(SequenceExpr().then_one_or_more(SequenceExpr().then_word("no")), doc, 0));
}

TEST(Combinators, SequenceWindowRules) {
  const Document doc = document_from_plain_text("a");
  // An absent optional part leaves the cursor where it was, so "a" is still matched at token 0.
  EXPECT_EQ(run_at(SequenceExpr().then_optional_comma().then_word("a"), doc, 0), ts(0, 1));
  EXPECT_EQ(run_at(SequenceExpr().then_optional_comma().then_optional_hyphen(), doc, 0), ts(0, 0));
  // Cursor 1 equals the token count. Patterns that need no token must still succeed there, with an
  // empty span at the end.
  EXPECT_EQ(run_at(SequenceExpr(), doc, 1), ts(1, 1));
  EXPECT_EQ(run_at(OptionalExpr(box(WordExpr("a"))), doc, 1), ts(1, 1));
}

TEST(WordMatchers, CaseModes) {
  struct Case {
    const char* text;
    WordCaseMode mode;
    bool matches;
  } cases[] = {
      {"THE", WordCaseMode::IgnoreAsciiCase, true}, {"tHe", WordCaseMode::IgnoreAsciiCase, true},
      {"The", WordCaseMode::ExactCase, false},      {"the", WordCaseMode::ExactCase, true},
      {"THE", WordCaseMode::ConsistentCase, true},  {"The", WordCaseMode::ConsistentCase, true},
      {"the", WordCaseMode::ConsistentCase, true},  {"tHe", WordCaseMode::ConsistentCase, false},
      {"ThE", WordCaseMode::ConsistentCase, false},
  };
  for (const Case& c : cases) {
    const Document doc = document_from_plain_text(c.text);
    EXPECT_EQ(run_at(WordExpr("the", c.mode), doc, 0).has_value(), c.matches) << c.text;
  }
  // Only A-Z fold.
  EXPECT_FALSE(run_at(WordExpr("é"), document_from_plain_text("É"), 0));
  // A digit breaks a word that opens in lowercase but not one that opens with a capital.
  EXPECT_FALSE(has_consistent_case(utf8_to_chars("a1")));
  EXPECT_TRUE(has_consistent_case(utf8_to_chars("A1")));
}

// As a pattern a set reads the typographic apostrophe as ' (DON\u2019T is don't).
TEST(WordMatchers, WordSetsCompareExactlyButMatchFolded) {
  WordSet set{"can't", "the", "the", "A", "a"};
  // The repeated "the" is stored once, while "A" and "a" stay separate entries: can't, the, A, a.
  EXPECT_EQ(set.size(), 4u);
  EXPECT_FALSE(set.contains("The"));
  EXPECT_TRUE(run_at(set, document_from_plain_text("CAN'T"), 0));
  EXPECT_TRUE(run_at(set, document_from_plain_text("can\u2019t"), 0));
  EXPECT_TRUE(run_at(set, document_from_plain_text("CAN\u2019T"), 0));
  // The folding of case and apostrophe belongs to matching; direct lookup compares the characters
  // as they are.
  EXPECT_FALSE(set.contains("can\u2019t"));
  EXPECT_TRUE(run_at(set, document_from_plain_text("The"), 0));
  WordSet big{"one", "two", "three", "four", "five", "six"};
  EXPECT_TRUE(run_at(big, document_from_plain_text("SIX"), 0));
}

TEST(WordMatchers, TagsPunctuationAndRoots) {
  const Document doc = document_with_words(
      "run runs walk , $ \"", {{"runs", with_tag(verb_meta(VerbFormFlags::THIRD_PERSON_SINGULAR), UPOS::VERB)},
                               {"walk", verb_meta(VerbFormFlags::LEMMA)}});
  UposSet verbs{UPOS::VERB, UPOS::AUX};
  EXPECT_FALSE(run_at(verbs, doc, 0));  // bare word
  EXPECT_TRUE(run_at(verbs, doc, 2));
  EXPECT_FALSE(run_at(verbs, doc, 4));  // dictionary word without a tag
  EXPECT_TRUE(run_at(PunctuationExpr(Punctuation::of(PunctuationKind::Comma)), doc, 6));
  EXPECT_TRUE(run_at(PunctuationExpr(Punctuation::currency_sign(Currency::Dollar)), doc, 8));
  EXPECT_FALSE(run_at(PunctuationExpr(Punctuation::currency_sign(Currency::Euro)), doc, 8));
  const WordId run_id = word_id_of_str("run");
  // The match rests on the word's metadata, not its spelling, so the root itself does not match.
  // Below, "ran" matches because its derived_from holds the id of "run".
  EXPECT_FALSE(run_at(DerivedFromExpr(run_id), doc, 0));  // bare "run"
  DictWordMetadata derived = verb_meta(VerbFormFlags::THIRD_PERSON_SINGULAR);
  derived.derived_from = run_id;
  const Document d2 = document_with_words("ran", {{"ran", derived}});
  EXPECT_TRUE(run_at(DerivedFromExpr(run_id), d2, 0));
}

TEST(Steps, WhitespaceEndAnchorAndModifiedNominal) {
  const Document doc = document_from_plain_text("a b");
  EXPECT_EQ(run_at(*whitespace_step(), doc, 1), ts(1, 2));
  EXPECT_FALSE(run_at(*whitespace_step(), doc, 0));
  const ExprBox anchor = end_anchor_step();
  EXPECT_FALSE(run_at(*anchor, doc, 0));
  EXPECT_FALSE(run_at(*anchor, doc, 1));
  // The anchor takes no tokens and matches both at the last word, token 2, and one past it. The
  // blank at token 1 fails because a word follows it.
  EXPECT_EQ(run_at(*anchor, doc, 2), ts(2, 2));
  EXPECT_EQ(run_at(*anchor, doc, 3), ts(3, 3));
  EXPECT_FALSE(run_at(*anchor, document_from_plain_text("   "), 0));

  const Document np =
      document_with_words("the big dog", {{"the", determiner_meta()}, {"big", adjective_meta()}, {"dog", noun_meta()}});
  // The span runs from the determiner through the noun: three words and two blanks make five
  // tokens.
  EXPECT_EQ(run_at(*modified_nominal_step(), np, 0), ts(0, 5));
}

TEST(Alternatives, FirstEntryWinsAndCarriesItsPayload) {
  const Document doc = document_from_plain_text("a b c");
  PositionAlternatives list;
  alternatives_push_seq_b(list, SequenceExpr().then_word("a"), 7);
  alternatives_push_seq_b(list, SequenceExpr().then_spaced_words({"a", "b", "c"}), 9);
  // Order decides, not length: the second entry would cover all five tokens, yet the first one's
  // single token is returned.
  EXPECT_EQ(run_at(list, doc, 0), ts(0, 1));
  // The payload is looked up from the matched tokens alone, so the slice has to be cut from the
  // same document whose characters are passed with it.
  const Tokens matched = span_tokens(ts(0, 1), doc.token_slice());
  ASSERT_NE(list.payload_for(matched, doc.chars()), nullptr);
  EXPECT_EQ(*list.payload_for(matched, doc.chars()), 7u);
  EXPECT_FALSE(run_at(PositionAlternatives(), doc, 0));
}

}  // namespace
