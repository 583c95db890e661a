// The shared rule toolkit: units, match collection, token searches, pattern,
// text and list builders, modal sets, irregular candidates and suggestions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/document/document.h"
#include "engine/expr/sequence_expr.h"
#include "engine/linting/word_forms/irregular_candidates.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/linting/kit/modal_verbs.h"
#include "engine/linting/kit/rule_pieces.h"
#include "engine/linting/kit/rule_units.h"
#include "engine/linting/kit/suggestion_builders.h"
#include "engine/linting/kit/token_searches.h"
#include "engine/linting/kit/word_lists.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/small_dictionary.h"

using namespace parsel;

namespace {

std::string utf8(const std::vector<char32_t>& v) { return chars_to_utf8(v); }
// Keeps the text of each suggestion and drops its tag, so comparisons made through it check
// wording and order but not whether a suggestion replaces, inserts or removes.
std::vector<std::string> texts(const std::vector<Suggestion>& v) {
  std::vector<std::string> out;
  for (const Suggestion& s : v) out.push_back(utf8(s.text));
  return out;
}
// Collects the text of each unit by stepping one iterator until it returns nothing. Chunks and
// sentences share the PieceIter type, so the flag only picks how it is made. The content is
// dereferenced unchecked, so each unit must have text.
std::vector<std::string> unit_texts(const Document& doc, bool sentences) {
  std::vector<std::string> out;
  PieceIter it = sentences ? sentence_iter(doc.token_slice()) : chunk_iter(doc.token_slice());
  while (std::optional<Tokens> unit = piece_iter_next(it))
    out.push_back(chars_to_utf8(*span_get_content(*unit, doc.chars())));
  return out;
}

// A closing mark belongs to the unit it ends and the space after it opens the next: "Hi. There"
// gives "Hi." and " There". Commas, colons, semicolons and double quotes end a chunk but not a
// sentence. Text without a closing mark still forms a last unit, empty text forms none, and "?!"
// makes two units because each mark closes one.
TEST(RuleUnits, ChunksAndSentencesEndWhereTheyShould) {
  const struct {
    const char* text;
    std::vector<std::string> chunks;
    std::vector<std::string> sentences;
  } cases[] = {
      {"", {}, {}},
      {"Hi there", {"Hi there"}, {"Hi there"}},
      {"Hi.", {"Hi."}, {"Hi."}},
      {"Hi. There", {"Hi.", " There"}, {"Hi.", " There"}},
      {"Yes, sir", {"Yes,", " sir"}, {"Yes, sir"}},
      {"?!", {"?", "!"}, {"?", "!"}},
      {"\"Hi,\" she said.", {"\"", "Hi,", "\"", " she said."}, {"\"Hi,\" she said."}},
      {"a: b; c", {"a:", " b;", " c"}, {"a: b; c"}},
      {"It\u2019s", {"It\u2019s"}, {"It\u2019s"}},
      {"Wait\u2026", {"Wait\u2026"}, {"Wait\u2026"}},
  };
  for (const auto& c : cases) {
    const Document doc = document_from_plain_text(c.text);
    EXPECT_EQ(unit_texts(doc, false), c.chunks) << c.text;
    EXPECT_EQ(unit_texts(doc, true), c.sentences) << c.text;
  }
}

// The size hint is a lower and an upper bound on the units left, not a count of them, and the
// iterator has to keep it right as it is used up.
TEST(RuleUnits, SizeHintAdvanceAndNth) {
  const Document empty = document_from_plain_text("");
  PieceIter none = chunk_iter(empty.token_slice());
  EXPECT_EQ(unit_iter_size_hint(none), (std::pair<uint64_t, std::optional<uint64_t>>{0, 0}));
  const Document one = document_from_plain_text("Hi");
  PieceIter single = chunk_iter(one.token_slice());
  EXPECT_EQ(unit_iter_size_hint(single), (std::pair<uint64_t, std::optional<uint64_t>>{1, 1}));
  const Document doc = document_from_plain_text("a, b, c");
  PieceIter it = chunk_iter(doc.token_slice());
  // The upper bound is the token count, since a chunk takes at least one token. "a, b, c" has
  // seven tokens, spaces included, but just three chunks.
  EXPECT_EQ(unit_iter_size_hint(it).second, doc.tokens.size());
  // The result is the number of steps that could not be taken: 5 asked less 3 made is 2. The
  // iterator is then used up, so both bounds drop to zero.
  EXPECT_EQ(unit_iter_advance_by(it, 5), 2u);  // three chunks, five asked
  EXPECT_EQ(unit_iter_size_hint(it), (std::pair<uint64_t, std::optional<uint64_t>>{0, 0}));
  std::unique_ptr<UnitIterBox> boxed = iter_chunks_boxed(doc);
  // nth counts from zero and consumes what it passes, so nth(2) gives the third chunk and the
  // next() below finds nothing.
  const std::optional<Tokens> third = boxed->nth(2);
  ASSERT_TRUE(third);
  EXPECT_EQ(chars_to_utf8(*span_get_content(*third, doc.chars())), " c");
  EXPECT_FALSE(boxed->next());
  EXPECT_TRUE(punctuation_is_one_of(Punctuation::of(PunctuationKind::Period), sentence_end_punctuation()));
  // A colon ends a chunk without ending a sentence, in line with "a: b; c" being one sentence
  // above.
  EXPECT_FALSE(punctuation_is_one_of(Punctuation::of(PunctuationKind::Colon), sentence_end_punctuation()));
}

// Reports every match of its pattern with the match's own span.
class SpanRule final : public ExprLinter {
 public:
  // Takes over the pattern, so the rule does not depend on the caller's expression staying alive.
  explicit SpanRule(SequenceExpr e) : expr_(std::move(e)) {}
  const Expr& expr() const override { return expr_; }
  // Fills in the span and leaves the other fields at their defaults. The bounds are dereferenced
  // unchecked, so the pattern must match at least one token.
  std::optional<Lint> match_to_lint(Tokens matched, Chars) const override {
    Lint lint;
    lint.span = *token_span_bounds(matched);
    return lint;
  }
  std::string_view description() const override { return "spans"; }

 private:
  // expr() hands out a reference to this member, so the rule must outlive an ExprMatches made from
  // it.
  SequenceExpr expr_;
};

// Covers three steps on the way from a rule to a report: spans within a unit, the order of
// findings once rules are merged, and the names a group lists.
TEST(UnitLints, CollectedSpansAreRelativeToTheUnitAndGroupsFlattenByName) {
  const Document doc = document_from_plain_text("xx. aa bb");
  const SpanRule rule(SequenceExpr().then_word("bb"));
  PieceIter it = chunk_iter(doc.token_slice());
  // Skips "xx." so that the unit under test starts at a nonzero offset; in the first chunk,
  // relative and document positions would be equal and the check would prove nothing.
  piece_iter_next(it);
  const Tokens second = *piece_iter_next(it);
  ExprMatches matches(rule.expr(), second, doc.chars());
  // The last argument is the unit's start, which is taken off each span: "bb" covers 7 to 9 in the
  // document, the unit starts at 3, so the result is 4 to 6.
  const std::vector<Lint> relative = collect_unit_lints(matches, rule, second, doc.chars(), second.front().span.start);
  ASSERT_EQ(relative.size(), 1u);
  EXPECT_EQ(relative[0].span, (Span{4, 6}));  // " aa bb" starts at character 3
  // The same finding through the document-wide call, which must put the unit's start back: 4 to 6
  // becomes 7 to 9.
  EXPECT_EQ(chunk_unit_lints(rule, doc).at(0).span, (Span{7, 9}));

  Lint x, y, z;
  x.message = "x";
  y.message = "y";
  z.message = "z";
  PerRuleLints per_rule;
  // B is filled before A so that the expected y, z, x can come only from ordering by rule name.
  // Within a rule the findings keep their order, y before z.
  per_rule["B"] = {x};
  per_rule["A"] = {y, z};
  std::vector<std::string> order;
  for (const Lint& l : flatten_rule_lints(std::move(per_rule))) order.push_back(l.message);
  EXPECT_EQ(order, (std::vector<std::string>{"y", "z", "x"}));

  LintGroup group = lint_group_new();
  EXPECT_TRUE(collect_rule_names(group).empty());
  // The names go in as Zed, then Alpha, one as a chunk rule and the other as a plain rule. The
  // sorted result shows that both kinds end up in one ordered list.
  group.add_chunk_rule("Zed", std::make_shared<SpanRule>(SequenceExpr().then_word("a")));
  group.add_plain_rule("Alpha", std::make_unique<ExprRuleLinter>(
                                    std::make_shared<SpanRule>(SequenceExpr().then_word("a")), RuleUnit::Chunk));
  EXPECT_EQ(collect_rule_names(group), (std::vector<std::string>{"Alpha", "Zed"}));
}

// The search returns an index only when exactly one token matches; a second hit, even of the other
// word, makes the answer empty. Indices count spaces too, so "then" in "more then one" is at 2.
// Case is ignored, but an accented letter is a different one.
TEST(TokenSearches, OnlyTokenAndNeighbouringWords) {
  const auto then_than = [](Chars t) {
    static constexpr std::string_view words[] = {"then", "than"};
    return text_equals_one_of(t, words);
  };
  const struct {
    const char* text;
    std::optional<size_t> index;
  } cases[] = {
      {"more then one", 2},
      {"THEN", 0},
      {"Then", 0},
      {"th\u00e9n", std::nullopt},
      {"then then", std::nullopt},
      {"then than", std::nullopt},
      {"neither", std::nullopt},
  };
  for (const auto& c : cases) {
    const Document doc = document_from_plain_text(c.text);
    EXPECT_EQ(find_only_token_index_matching(doc.token_slice(), doc.chars(), then_than), c.index) << c.text;
  }
  const Document doc = document_from_plain_text("there we were shock absorbers");
  const Tokens t = doc.token_slice();
  // Tokens run there, space, we, space, were, so cutting at 2 and 5 leaves "we were" as the match.
  // The word before it is found by stepping back over the space to token 0.
  const std::optional<LintContext> mid = LintContext{t.subspan(0, 2), t.subspan(5)};  // a match after "there "
  EXPECT_EQ(preceding_word(mid), &t[0]);
  EXPECT_TRUE(context_preceded_by_there(mid, doc.chars()));
  static constexpr std::string_view further[] = {"absorbers"};
  // Here the match is token 6, "shock". What follows starts with the space at 7, and the lookup
  // has to pass it to reach "absorbers".
  const std::optional<LintContext> before_absorbers = LintContext{t.subspan(0, 6), t.subspan(7)};
  EXPECT_TRUE(context_followed_by_listed_word(before_absorbers, doc.chars(), further));
  // Without a context the answer is false, so a caller need not test the optional first.
  EXPECT_FALSE(context_followed_by_listed_word(std::nullopt, doc.chars(), further));
  EXPECT_EQ(following_word(LintContext{t.subspan(0, 6), {}}), nullptr);
  // The slice before the match holds the single token "there" with no space after it, which is not
  // enough to give a preceding word.
  EXPECT_EQ(preceding_word(LintContext{t.subspan(0, 1), t}), nullptr);  // at the unit's start
}

// Where the words an aside in round brackets interrupts go on; tokens are
// counted from the bracket ("(", "or", " ", "x", ")", " ", "games").
TEST(TokenSearches, PastRoundAside) {
  // "(x) y" counts as bracket 0, x 1, bracket 2, space 3, y 4, hence 4. There is no answer for a
  // nested or unclosed bracket, nor when the closing one is not followed by a space and then a
  // further token, as in "(x) " and "(x),games".
  const struct {
    const char* text;
    std::optional<size_t> past;
  } cases[] = {
      {"(or solitaire) games", 6},
      {"(x) y", 4},
      {"(or (nested) x) games", std::nullopt},
      {"(unclosed games", std::nullopt},
      {"(x)", std::nullopt},
      {"(x) ", std::nullopt},
      {"(x),games", std::nullopt},
      {"no bracket", std::nullopt},
  };
  for (const auto& c : cases) {
    const Document doc = document_from_plain_text(c.text);
    // The second argument is the index at which the opening bracket must stand; "no bracket" has a
    // word there and gives nothing.
    EXPECT_EQ(past_round_aside(doc.token_slice(), 0), c.past) << c.text;
  }
}

// Whether a text writes a word as code: the places kept for a document's
// source give the same answers as a walk of its text, also for a text made
// where another of the same length was just freed.
TEST(TokenSearches, WrittenAsCode) {
  // The word must stand whole inside the code: "sidx" and "x_sid" do not count as "sid", but
  // "sid-build" does. A fenced block counts for its body, not for the word after the opening
  // fence. The scheme of an address is not the word "http". A span may run over a line break but
  // not over a blank line. Apostrophes are part of the word, so `don` is not "don't".
  const struct {
    const char* text;
    const char* word;
    bool code;
  } cases[] = {
      {"Use `sid` here.", "sid", true},
      {"Use sid here.", "sid", false},
      {"Use ``sid`` here and `sidx`.", "sid", true},
      {"Use `sidx` and `x_sid`.", "sid", false},
      {"Run `make sid-build` now.", "sid", true},
      {"```\nmywork branch\n```\n\nmywork is ours.", "mywork", true},
      {"~~~\nmywork\n~~~", "mywork", true},
      {"```sid\ncode\n```", "sid", false},
      {"See `http://host` and http.", "http", false},
      {"See `http://host` and `http`.", "http", true},
      {"An open `span\n\nsid` after a blank line.", "sid", false},
      {"An open `span\nsid` on the next line.", "sid", true},
      {"Say `don't` here.", "don't", true},
      {"Say `don` here.", "don't", false},
      {"Say `'tis` here.", "'tis", true},
  };
  // Each document is freed at the end of its pass, so the second round asks again for texts whose
  // storage may have been reused. Places remembered for a freed source must not answer for a new
  // one.
  for (int round = 0; round < 2; ++round)
    for (const auto& c : cases) {
      const Document doc = document_from_plain_text(c.text);
      const std::vector<char32_t> word = utf8_to_chars(c.word);
      const Chars w(word.data(), word.size());
      EXPECT_EQ(written_as_code(doc.chars(), w), c.code) << c.text;
      // Both functions are held to the table's value, not just to each other, so a mistake they
      // share would still fail.
      EXPECT_EQ(written_as_code_by_walk(doc.chars(), w), c.code) << c.text;
    }
  // Characters that are no document's source are walked.
  const std::vector<char32_t> loose = utf8_to_chars("Use `sid` here.");
  const std::vector<char32_t> sid = utf8_to_chars("sid");
  EXPECT_TRUE(written_as_code(Chars(loose.data(), loose.size()), Chars(sid.data(), sid.size())));
}

// The word must fill the whole space between two marks, so "finally" and "fin" do not count for
// "final". The marks need not be a matching pair, the word may itself contain one (a"b), and two
// marks side by side enclose the empty word.
TEST(PatternHelpers, WrittenAloneInQuotesAnswersAsTheScanDoes) {
  // Declared ahead of the table because one row keeps its c_str() pointer; the string must stay
  // alive and unchanged while the cases run.
  const std::string long_word(70, 'q');
  const struct {
    std::string text;
    const char* word;
    bool quoted;
  } cases[] = {
      {"Upload it to unstable; \"unstable\" is a release.", "unstable", true},
      {"Set it to `stable` now.", "stable", true},
      {"Keep it \u201Cfinal\u201D.", "final", true},
      {"Mixed \"final` marks.", "final", true},
      {"A longer \"finally\" and a \"fin\".", "final", false},
      {"An \"open quote and final words.", "final", false},
      {"\"a\" and \"b\"", "b", true},
      {"Two \"a\"b\" marks.", "a\"b", true},
      {"Empty \"\" marks.", "", true},
      {"Plain final text.", "final", false},
      {"A \"" + long_word + "\" name.", long_word.c_str(), true},
  };
  for (const auto& c : cases) {
    const Document doc = document_from_plain_text(c.text);
    const std::vector<char32_t> word = utf8_to_chars(c.word);
    const Chars w(word.data(), word.size());
    EXPECT_EQ(written_alone_in_quotes(doc.chars(), w), c.quoted) << c.text;
    // The plain scan gets the same expected value, so a change to either function that shifts an
    // answer shows here.
    EXPECT_EQ(written_alone_in_quotes_by_scan(doc.chars(), w), c.quoted) << c.text;
  }
}

TEST(PatternHelpers, TwoAlternativesFirstWins) {
  const FirstOfExpr step = two_step_expr_new();
  const Document doc = document_from_plain_text("a  -b");
  // The two spaces are one token, which puts the hyphen at index 2. One alternative takes the
  // whitespace and the other the hyphen, each just one token long, and the word at index 0 fits
  // neither.
  EXPECT_EQ(step.run(1, doc.token_slice(), doc.chars()), (MatchSpan{TokenSpan{1, 2}}));
  EXPECT_EQ(step.run(2, doc.token_slice(), doc.chars()), (MatchSpan{TokenSpan{2, 3}}));
  EXPECT_FALSE(step.run(0, doc.token_slice(), doc.chars()));

  // Either condition is enough. "big" passes by its ADJ tag alone, while "very" is tagged ADV and
  // can pass only through the word set. It is token 2 because the space between them is token 1.
  const FirstOfExpr adj_or_very = word_list_expr_build(UposSet{UPOS::ADJ}, WordSet{"very"});
  const Document tagged = document_with_words(
      "big very", {{"big", with_tag(adjective_meta(), UPOS::ADJ)}, {"very", with_tag(DictWordMetadata{}, UPOS::ADV)}});
  EXPECT_TRUE(adj_or_very.run(0, tagged.token_slice(), tagged.chars()));
  EXPECT_TRUE(adj_or_very.run(2, tagged.token_slice(), tagged.chars()));

  struct Entry {
    std::vector<std::string_view> phrases;
  };
  // Phrases from the rows go into one flat list, 2 + 0 + 1 = 3, so a row with no phrases adds no
  // entry.
  const Entry table[] = {{{"a b", "c d"}}, {{}}, {{"e"}}};
  const ExprList phrases =
      fixed_phrases_from_table(std::span<const Entry>(table), [](const Entry& e) { return e.phrases; });
  EXPECT_EQ(phrases.size(), 3u);
}

TEST(TextAssembly, PiecesInOrder) {
  const std::vector<CharVec> words = {str_to_chars("as"), str_to_chars("soon"), str_to_chars("as"),
                                      str_to_chars("possible")};
  // Spaces go between words only: a single word gains none and an empty list gives empty text.
  EXPECT_EQ(utf8(join_words_with_spaces(words)), "as soon as possible");
  EXPECT_EQ(utf8(join_words_with_spaces(std::vector<CharVec>{str_to_chars("one")})), "one");
  EXPECT_TRUE(join_words_with_spaces({}).empty());
  // Characters are whole code points, so this one counts as 1 although it takes four bytes in
  // UTF-8. Spans rely on the same counting.
  EXPECT_EQ(str_to_chars("\U0001F600").size(), 1u);
  CharVec ab = str_to_chars("ab");
  vec_extend_chars_from_str(ab, "cd");
  EXPECT_EQ(utf8(ab), "abcd");
  EXPECT_EQ(utf8(concat_three_strs("no harm", ", ", "no foul")), "no harm, no foul");
  // Lowercasing has to reach beyond ASCII, or the accented capital would stay as it is.
  EXPECT_EQ(utf8(unicode_lowercase_chars(str_to_chars("\u00c9COLE"))), "\u00e9cole");
  const Document doc = document_from_plain_text("no longer I can");
  const Tokens t = doc.token_slice();
  EXPECT_EQ(utf8(token_run_text({t.subspan(4), t.subspan(3, 1), t.subspan(0, 3)}, doc.chars())), "I can no longer");
  const size_t indices[] = {0, 2};
  // Only the listed tokens are taken. Index 1, the space, is left out, so the words touch.
  EXPECT_EQ(utf8(token_range_text(t, indices, doc.chars())), "nolonger");
  // Curly quotes and the minus sign become their ASCII forms, but the hyphen U+2010 is kept.
  EXPECT_EQ(utf8(normalize_chars_copy(str_to_chars("don\u2019t \u201cquoted\u201d \u22125 well\u2010known"))),
            "don't \"quoted\" -5 well\u2010known");
}

// Parts joined into one word keep their letters, except a capital that only
// opened the second part, unless the word is held with it.
TEST(TextAssembly, JoinedWordTakesNoCapitalInside) {
  // The real dictionary decides the inner capital: "PayPal" and "PowerPoint" keep theirs because
  // they are held so, while "Re" and "Elect" become "Reelect". "REELECT" stays, as its second part
  // is capitals throughout and not merely opened by one.
  const DictionaryHandle curated = curated_dictionary();
  const struct {
    const char* first;
    const char* between;
    const char* second;
    const char* joined;
  } cases[] = {
      {"Re", "", "Elect", "Reelect"},       {"Re", "-", "Elect", "Re-elect"},
      {"re", "", "elect", "reelect"},       {"RE", "", "ELECT", "REELECT"},
      {"Re", "", "elect", "Reelect"},       {"Pay", "", "Pal", "PayPal"},
      {"Power", "", "Point", "PowerPoint"}, {"over", "", "\u00c9tude", "over\u00e9tude"},
  };
  for (const auto& c : cases) {
    const CharVec a = str_to_chars(c.first), b = str_to_chars(c.between), w = str_to_chars(c.second);
    EXPECT_EQ(utf8(joined_as_one_word(Chars(a.data(), a.size()), Chars(b.data(), b.size()), Chars(w.data(), w.size()),
                                      *curated)),
              c.joined)
        << c.first << c.between << c.second;
  }
}

// A text with n separators gives n + 1 pieces, empty ones included, so "|a|" gives three and an
// empty text gives one. A separator matches as a whole: " | " does not split "b|c". An empty
// separator returns the text unsplit.
TEST(TextAssembly, SplitOnKeepsEveryPiece) {
  const struct {
    std::string_view text, separator;
    std::vector<std::string_view> pieces;
  } cases[] = {
      {"further adieu | further adu", " | ", {"further adieu", "further adu"}},
      {"a|b|c", "|", {"a", "b", "c"}},
      {"a||b", "|", {"a", "", "b"}},
      {"|a|", "|", {"", "a", ""}},
      {"", "|", {""}},
      {"no bar here", "|", {"no bar here"}},
      {"a | b|c", " | ", {"a", "b|c"}},
      {"abc", "", {"abc"}},
  };
  for (const auto& c : cases) EXPECT_EQ(split_on(c.text, c.separator), c.pieces) << c.text;
}

TEST(WordLists, MonthsSplitsAndPhrases) {
  const WordSet months = unambiguous_month_names();
  // The fixed counts here and for the number words make a gained or lost entry fail, even one that
  // no lookup below names.
  EXPECT_EQ(months.size(), 9u);
  EXPECT_FALSE(months.contains("may"));
  EXPECT_TRUE(months.contains("january"));
  EXPECT_EQ(number_words_list().size(), 28u);
  // The split is on single spaces and nothing else: the comma stays in "know,", and the double
  // space in "a  b" leaves an empty word in the middle.
  static constexpr std::string_view phrases[] = {"as far as I can tell", "if you know, you know", "a  b"};
  const auto split = split_phrases_into_words(phrases);
  ASSERT_EQ(split.size(), 3u);
  std::vector<std::string> first;
  for (const CharVec& w : split[0]) first.push_back(utf8(w));
  EXPECT_EQ(first, (std::vector<std::string>{"as", "far", "as", "I", "can", "tell"}));
  EXPECT_EQ(utf8(split[1][2]), "know,");
  EXPECT_EQ(split[2].size(), 3u);
  EXPECT_TRUE(split[2][1].empty());
  static constexpr std::string_view forms[] = {"took"};
  // The phrase comes back already in backticks, ready to stand in a message.
  EXPECT_EQ(have_take_a_look_phrases(forms), (std::vector<std::string>{"`took a look`"}));
}

// The second set accepts forms typed without the apostrophe, such as "couldnt", which the first
// refuses. Both ignore case, so "Would" matches. A form is one word: "can not" is not found,
// though "cannot" is.
TEST(ModalVerbs, BothSetsHoldTheirForms) {
  EXPECT_EQ(modal_verb_set().size(), 29u);
  EXPECT_EQ(modal_verb_set_with_nt_forms().size(), 43u);
  for (const char* w : {"couldn't", "mustn't", "cannot", "Would"}) {
    EXPECT_TRUE(modal_verb_set().matches(str_to_chars(w))) << w;
    EXPECT_TRUE(modal_verb_set_with_nt_forms().matches(str_to_chars(w))) << w;
  }
  for (const char* w : {"couldnt", "shouldnt"}) {
    EXPECT_FALSE(modal_verb_set().matches(str_to_chars(w))) << w;
    EXPECT_TRUE(modal_verb_set_with_nt_forms().matches(str_to_chars(w))) << w;
  }
  for (const char* w : {"need", "used", "can not"})
    EXPECT_FALSE(modal_verb_set_with_nt_forms().matches(str_to_chars(w)));
  // Comparing addresses shows that the set is built once and shared, so callers may keep a
  // reference to it.
  EXPECT_EQ(&modal_verb_set(), &modal_verb_set());
}

// "childs" leads to "children" because "child" is held as a singular noun, whereas "mices" gives
// nothing, its stem being a plural. "knives" and "potatoes" are in the dictionary for the
// respelled plurals; "baby" is there without "babies", and "babys" gets no candidate. Case counts
// differently by class: "Runned" still finds its verb, but "CHILDS" and "Gooder" find nothing. The
// bare endings "er" and "est" have no stem to look up.
TEST(IrregularCandidates, FormsFromEachWordClass) {
  SmallDictionary dictionary;
  DictWordMetadata singular = noun_meta(false);
  dictionary.add("child", singular);
  dictionary.add("baby", singular);
  dictionary.add("knife", singular);
  dictionary.add("potato", singular);
  dictionary.add("mice", noun_meta(true));
  dictionary.add("knives", noun_meta(true));
  dictionary.add("potatoes", noun_meta(true));
  dictionary.add("run", verb_meta(VerbFormFlags::LEMMA));
  const struct {
    const char* word;
    std::vector<std::string> expected;  // sorted
  } cases[] = {
      {"childs", {"children"}},
      {"babys", {}},
      {"knifes", {"knives"}},
      {"potatos", {"potatoes"}},
      {"CHILDS", {}},
      {"mices", {}},
      {"runned", {"ran", "run"}},
      {"Runned", {"ran", "run"}},
      {"gooder", {"better"}},
      {"farer", {"farther", "further"}},
      {"goodest", {"best"}},
      {"wellest", {"best"}},
      {"badest", {"worst"}},
      {"farest", {"farthest", "furthest"}},
      {"Gooder", {}},
      {"er", {}},
      {"est", {}},
  };
  for (const auto& c : cases) {
    // A fresh set for each word, filled by the three finders in turn, so a candidate that a finder
    // should not offer for the word shows up as an extra entry.
    CandidateSet set;
    const CharVec word = str_to_chars(c.word);
    irregular_noun_candidates(dictionary, set, word);
    irregular_verb_candidates(dictionary, set, word);
    irregular_adjective_candidates(set, word);
    std::vector<std::string> got(set.begin(), set.end());
    // The expected lists are sorted, so the order in which the finders add candidates does not
    // matter here.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.expected) << c.word;
  }
}

TEST(SuggestionListBuilders, SharedBuildersKeepOrderAndCase) {
  // The replacement takes its case from the word typed, so "the" offered for "Teh" becomes "The".
  // The exact builders below leave the text as given, inner spaces and capitals included.
  EXPECT_EQ(texts(candidate_suggestions_match_case(std::vector<CharVec>{str_to_chars("the")}, str_to_chars("Teh"))),
            (std::vector<std::string>{"The"}));
  EXPECT_EQ(texts(suggestions_from_strings_exact({"the"})), (std::vector<std::string>{"the"}));
  EXPECT_EQ(texts(char_vecs_into_replacements({str_to_chars("A b")})), (std::vector<std::string>{"A b"}));
  EXPECT_EQ(texts(concat_suggestion_lists({Suggestion::replace_with_str("1")}, {Suggestion::replace_with_str("2")})),
            (std::vector<std::string>{"1", "2"}));
  static constexpr std::string_view expansions[] = {"as far as I can tell", "In my opinion"};
  const auto words = split_phrases_into_words(expansions);
  // Each expansion is offered, in table order, and its first letter follows the initialism:
  // "AFAICT" raises the "a" of "as", and "afaict" lowers the "I" of "In". Later words are left
  // alone, so the pronoun "I" stays a capital in both.
  EXPECT_EQ(texts(initialism_suggestions(words, str_to_chars("AFAICT"))),
            (std::vector<std::string>{"As far as I can tell", "In my opinion"}));
  EXPECT_EQ(texts(initialism_suggestions(words, str_to_chars("afaict"))),
            (std::vector<std::string>{"as far as I can tell", "in my opinion"}));
}

TEST(TokenSelections, WordsAndEverySecondToken) {
  const Document doc = document_from_plain_text("day and age");
  const Tokens t = doc.token_slice();
  EXPECT_EQ(collect_word_token_refs(t).size(), 3u);
  // Tokens 0, 2 and 4 of "day and age" are the words, 1 and 3 the spaces. Taking every second
  // token therefore matches the word list only while exactly one token lies between words.
  EXPECT_EQ(collect_every_second_token(t).size(), 3u);
  EXPECT_EQ(collect_every_second_token(t.subspan(0, 1)).size(), 1u);
  // The temporary document lives until the end of this statement, which is long enough for the
  // check; keeping the collected pointers longer would leave them dangling.
  EXPECT_TRUE(collect_word_token_refs(document_from_plain_text(" , .").token_slice()).empty());
  std::vector<Span> spans;
  for (const Token* w : collect_every_second_token(t)) spans.push_back(w->span);
  std::vector<std::string> words;
  // The texts are looked up in the document's characters from bare spans, so each is copied to a
  // string for the comparison while the document is still alive.
  for (Chars c : span_texts_of(spans, doc.chars())) words.push_back(chars_to_utf8(c));
  EXPECT_EQ(words, (std::vector<std::string>{"day", "and", "age"}));
  EXPECT_EQ(collect_word_token_texts(t, doc.chars()).size(), 3u);
}

}  // namespace
