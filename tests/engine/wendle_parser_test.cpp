// The rule language: a golden table of sources and their parse or error,
// the optimiser, the compiler, the compiled rule and the parse cache.
#include <algorithm>
#include <memory>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "engine/document/document.h"
#include "engine/expr_linter/expr_linter.h"
#include "engine/base/fatal_error.h"
#include "engine/lint_group/lint_group.h"
#include "engine/linting/kit/rule_pieces.h"
#include "engine/wendle/compiler.h"
#include "engine/wendle/parser.h"
#include "engine/wendle/rule_list.h"

using namespace parsel;

namespace {

// Turns a parsed expression into one compact line by recursion, so a whole tree can be compared as
// text. Leaf nodes return at once; nodes with children call back here for each child. A new node
// kind needs a case here, or it falls through to "?".
std::string show(const WendleExprNode& n) {
  using K = WendleExprNode::Kind;
  // Joins the children with commas and no blanks. A node without children still prints its
  // brackets, which is how "[]" shows up as "Longest[]".
  const auto list = [&](const char* name) {
    std::string s = std::string(name) + "[";
    for (size_t i = 0; i < n.children.size(); ++i) s += (i ? "," : "") + show(n.children[i]);
    return s + "]";
  };
  switch (n.kind) {
    case K::Whitespace: return "_";
    case K::Progressive: return "PROG";
    // The tags print as their enum numbers in stored order, not sorted: [NOUN, PROPN, ADJ, DET]
    // gives "Tags(7 11 0 5)". Renumbering the tag enum therefore changes the expected strings.
    case K::PosTags: {
      std::string s = "Tags(";
      for (size_t i = 0; i < n.tags.size(); ++i) s += (i ? " " : "") + std::to_string(int(n.tags[i]));
      return s + ")";
    }
    case K::Literal: return n.text.to_utf8();
    case K::DerivedFrom: return "$" + n.text.to_utf8();
    case K::Punct: return "P" + std::to_string(int(n.punct.kind));
    // A negation holds its operand as first child; at() throws if the parser ever left it out,
    // instead of reading past the end.
    case K::Not: return "!" + show(n.children.at(0));
    case K::Sequence: return list("Seq");
    case K::LongestOf: return list("Longest");
    case K::Within: return list("Within");
    case K::Reference: return "@" + n.text.to_utf8();
    case K::AnyToken: return "*";
  }
  return "?";
}

// Gives the tree of the expression named "main", or the error behind an "ERR " prefix, so one
// string comparison covers success and failure. The error is checked first because std::get throws
// when the result holds the other alternative.
std::string parse_main(const std::string& source, bool optimize) {
  auto r = wendle_parse_statements(source, optimize);
  if (const WendleError* e = wendle_error_of(r)) return "ERR " + wendle_error_debug(*e);
  // The result stays in a local through the loop, since it owns the statements being walked.
  for (const WendleStatement& st : *std::get<SharedStatements>(r))
    if (st.kind == WendleStatement::Kind::DefineExpr && st.name == "main") return show(st.expr);
  return "no main";
}

// Punctuation prints as a number too, but the expected strings take theirs from the enum, so
// reordering it does not upset the table.
const int kHyphen = int(PunctuationKind::Hyphen);
const int kComma = int(PunctuationKind::Comma);

// Each row gives a source, whether to optimise, and the tree or error expected. The two "low[-, (
// )]hanging" rows show the optimiser unwrapping a sequence of one: "Seq[_]" becomes "_". A choice
// of tags alone becomes one tag set, while a choice that mixes in a sequence stays a choice. The
// first part of the "<...>" row keeps its one-child wrappers even when optimised.
TEST(WendleParser, GoldenSources) {
  struct Case {
    std::string source;
    bool optimize;
    std::string expected;
  } cases[] = {
      {"expr main a [ok, okay]", false, "Seq[a,_,Longest[ok,okay]]"},
      {"expr main (a couple of more)", true, "Seq[a,_,couple,_,of,_,more]"},
      {"expr main [NOUN, PROPN, ADJ, DET]", true, "Tags(7 11 0 5)"},
      {"expr main [NOUN, (ADJ NOUN)]", true, "Longest[Tags(7),Seq[Tags(0),_,Tags(7)]]"},
      {"expr main [PROPN]", true, "Tags(11)"},
      {"expr main ([on])", true, "on"},
      {"expr main ![PRON, INTJ]", true, "!Tags(10 6)"},
      {"expr main <([(at leas)]), leas>", true, "Within[Seq[Longest[Seq[at,_,leas]]],leas]"},
      {"expr main low[-, ( )]hanging", false, "Seq[low,Longest[P" + std::to_string(kHyphen) + ",Seq[_]],hanging]"},
      {"expr main low[-, ( )]hanging", true, "Seq[low,Longest[P" + std::to_string(kHyphen) + ",_],hanging]"},
      {"expr main []", false, "Seq[Longest[]]"},
      {"expr main [a,]", false, "Seq[Longest[a]]"},
      {"expr main (,)", true, "P" + std::to_string(kComma)},
      {"expr main )", false, "Seq[P" + std::to_string(int(PunctuationKind::CloseRound)) + "]"},
      {"expr main VBN vbn PROG * $run", false, "Seq[VBN,_,vbn,_,PROG,_,*,_,$run]"},
      {"expr main (a b", false, "ERR UnmatchedBrace"},
      {"expr main [a b]", false, "ERR ExpectedComma"},
      {"expr main x 5", false, "ERR UnsupportedToken(\"5\")"},
      {"expr main a @", false, "ERR EndOfInput"},
      {"expr main a $", false, "ERR EndOfInput"},
      {"Expr main a", false, "ERR UnexpectedToken(\"Expr\")"},
      {"@x", false, "ERR UnsupportedToken(\"@\")"},
      {"expr", false, "ERR EndOfInput"},
      {"let", false, "ERR EndOfInput"},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_main(c.source, c.optimize), c.expected) << c.source;
}

// Only the first statement is rendered, which suffices because the sources put the form under test
// first. The forms differ in what may follow the closing quote or bracket, so the rows pin each
// one separately.
TEST(WendleParser, LetTestAndAllowsForms) {
  const auto first = [](const std::string& source) -> std::string {
    auto r = wendle_parse_statements(source, false);
    if (const WendleError* e = wendle_error_of(r)) return "ERR " + wendle_error_debug(*e);
    const WendleStatement& st = std::get<SharedStatements>(r)->front();
    if (st.kind == WendleStatement::Kind::Let) {
      // is_list decides which field holds the value: text for a quoted string, items for a
      // bracketed list.
      if (!st.value.is_list) return "Text(" + st.value.text + ")";
      std::string s = "List(";
      // Every item is followed by a semicolon, so one item reads "List(a;)" and two read
      // "List(a;b;)".
      for (const WendleValue& v : st.value.items) s += v.text + ";";
      return s + ")";
    }
    if (st.kind == WendleStatement::Kind::Test) return "Test(" + st.text + "|" + st.expected + ")";
    if (st.kind == WendleStatement::Kind::Allows) return "Allows(" + st.text + ")";
    return "Comment(" + st.text + ")";
  };
  EXPECT_EQ(first("let becomes [\"a\"]"), "List(a;)");
  EXPECT_EQ(first("let becomes \"x y\"   "), "Text(x y)");
  // Blanks after the text are accepted up to the end of the source, but not before another word.
  // The error names the blank, where the unwanted rest begins. After a list, by contrast, the rest
  // of the line is ignored.
  EXPECT_EQ(first("let becomes \"x\" word"), "ERR UnexpectedToken(\" \")");
  EXPECT_EQ(first("let becomes [\"a\", \"b\"] ignored"), "List(a;b;)");
  // An escaped quote does not end the text, and its backslash stays in the stored value.
  EXPECT_EQ(first("let message \"say \\\"hi\\\" now\""), "Text(say \\\"hi\\\" now)");
  EXPECT_EQ(first("let message \"open"), "ERR UnexpectedToken(\"\\\"\")");
  EXPECT_EQ(first("test \"a b\" \"c\""), "Test(a b|c)");
  EXPECT_EQ(first("test \"a\"\"c\""), "ERR UnexpectedToken(\"\\\"\")");
  EXPECT_EQ(first("allows \"fine\""), "Allows(fine)");
  // Unlike "let" with a text, "allows" does not accept even a trailing blank.
  EXPECT_EQ(first("allows \"fine\" "), "ERR UnexpectedToken(\" \")");
  EXPECT_EQ(first("# a comment\nexpr main a"), "Comment(# a comment)");
}

TEST(WendleParser, CacheSharesParsesAndKeepsFlagsApart) {
  const std::string source = "expr main (cache probe)\nlet message \"m\"";
  // Other suites in the same process may have filled the cache already.
  const size_t after = std::min(wendle_parse_cache_size() + 2, kWendleParseCacheCapacity);
  // The first two calls share one entry and the third, with the other flag, makes a second; that
  // is the 2 added to the size above. The minimum covers a cache that is already full, where new
  // entries replace old ones and the size stays put.
  auto a = wendle_parse_statements(source, true);
  auto b = wendle_parse_statements(source, true);
  auto c = wendle_parse_statements(source, false);
  // These match because the first result is still held when the second is asked for; the cache
  // itself does not keep a parse alive.
  EXPECT_EQ(std::get<SharedStatements>(a).get(), std::get<SharedStatements>(b).get());
  // Both parses are alive here, so different addresses really mean different objects and not
  // reused memory.
  EXPECT_NE(std::get<SharedStatements>(a).get(), std::get<SharedStatements>(c).get());
  EXPECT_EQ(wendle_parse_cache_size(), after);
  (void)wendle_parse_statements("expr main (", true);
  EXPECT_EQ(wendle_parse_cache_size(), after);  // failures are not cached
}

// A parse is shared while someone holds it, and kept by nobody else: not by
// the cache, nor by a rule compiled from it (which keeps its pattern).
TEST(WendleParser, CacheKeepsParsesOnlyWhileHeld) {
  const std::string source = "expr main (held probe)\nlet message \"m\"\nlet description \"d\"\nlet becomes \"x\"";
  // The returned owner is a temporary that dies at the end of this statement, so the weak pointer
  // should already have expired on the next line.
  std::weak_ptr<const WendleStatements> seen = std::get<SharedStatements>(wendle_parse_statements(source, true));
  EXPECT_TRUE(seen.expired());
  // Declared outside the block so that the rule outlives the parse it was compiled from.
  std::shared_ptr<const WendleLinter> rule;
  {
    const SharedStatements held = std::get<SharedStatements>(wendle_parse_statements(source, true));
    // From here the weak pointer watches the held parse, the one that the lookup and the
    // compilation below can share.
    seen = held;
    EXPECT_EQ(std::get<SharedStatements>(wendle_parse_statements(source, true)).get(), held.get());
    auto compiled = wendle_compile_rule(source);
    ASSERT_EQ(wendle_error_of(compiled), nullptr);
    rule = std::get<std::shared_ptr<const WendleLinter>>(std::move(compiled));
  }
  // The block's owners are gone and only the rule is left. Had the rule kept the statements, the
  // pointer would still be live.
  EXPECT_TRUE(seen.expired());
  EXPECT_EQ(rule->message(), "m");
}

// The number in the message makes every source text different, so each one needs an entry of its
// own.
TEST(WendleParser, CacheStopsGrowingAtItsCapacity) {
  const auto source = [](size_t i) { return "expr main (probe)\nlet message \"" + std::to_string(i) + "\""; };
  // The bound is inclusive, so the loop parses one source more than there is room for. With 5
  // entries and a capacity of 8, i runs 5, 6, 7, 8: four new sources for three free places. A full
  // cache still gets one.
  for (size_t i = wendle_parse_cache_size(); i <= kWendleParseCacheCapacity; ++i)
    ASSERT_TRUE(std::holds_alternative<SharedStatements>(wendle_parse_statements(source(i), true)));
  // None of the loop's results is held, so the size counts entries and not living parses.
  EXPECT_EQ(wendle_parse_cache_size(), kWendleParseCacheCapacity);
  // The newest parse stays shared once older ones have gone.
  const std::string newest = source(kWendleParseCacheCapacity);
  // Both temporaries last until the comparison ends, so whichever call runs first keeps its parse
  // alive for the other.
  EXPECT_EQ(std::get<SharedStatements>(wendle_parse_statements(newest, true)).get(),
            std::get<SharedStatements>(wendle_parse_statements(newest, true)).get());
}

// Covers what the compiler rejects after a source has parsed. Names resolve in source order, so
// the same two definitions fail or compile depending on which comes first.
TEST(WendleCompiler, ReferencesResolveOnlyEarlierNames) {
  const auto compile_error = [](const std::string& source) -> std::string {
    auto r = wendle_compile_rule(source);
    if (const WendleError* e = wendle_error_of(r)) return wendle_error_debug(*e);
    return "ok";
  };
  // The three variables a rule must set. The leading newline lets them follow an expression, so a
  // row can append one more "let" and test that alone.
  const std::string vars = "\nlet message \"m\"\nlet description \"d\"\nlet becomes \"b\"";
  EXPECT_EQ(compile_error("expr main @x\nexpr x a" + vars), "UnableToResolveExpr(\"x\")");
  EXPECT_EQ(compile_error("expr x a\nexpr main @x" + vars), "ok");
  // A missing "main" is reported just like a missing variable.
  EXPECT_EQ(compile_error("expr other a" + vars), "ExpectedVariableUndefined");
  EXPECT_EQ(compile_error("expr main a\nlet message \"m\"\nlet becomes \"b\""), "ExpectedVariableUndefined");
  // Setting values are matched with their letter case: "usage" is refused here, while "Usage"
  // compiles in the narrowing test below.
  EXPECT_EQ(compile_error("expr main a" + vars + "\nlet kind \"usage\""), "InvalidLintKind");
  EXPECT_EQ(compile_error("expr main a" + vars + "\nlet strategy \"exact\""), "InvalidReplacementStrategy");
  EXPECT_EQ(compile_error("expr main a" + vars + "\nlet scope \"Paragraph\""), "InvalidScope");
  EXPECT_EQ(compile_error("expr main a" + vars + "\nlet hyphenated \"skip\""), "InvalidHyphenation");
  EXPECT_EQ(compile_error("expr main a" + vars + "\nlet hyphenated \"Match\""), "ok");
  EXPECT_EQ(compile_error("expr main a" + vars + "\nlet capitalised \"Skip\""), "ok");
  EXPECT_EQ(compile_error("expr main a" + vars + "\nlet capitalised \"skip\""), "InvalidCapitalised");
  EXPECT_EQ(compile_error("expr main a" + vars + "\nlet field \"programming\""), "ok");
  EXPECT_EQ(compile_error("expr main a" + vars + "\nlet field \"music\""), "InvalidField");
  EXPECT_EQ(compile_error("expr main a" + vars + "\nlet priority \"default\""), "InvalidPriority");
  // A priority is given by the name of its tier, so a number is refused.
  EXPECT_EQ(compile_error("expr main a" + vars + "\nlet priority \"127\""), "InvalidPriority");
  EXPECT_EQ(compile_error("expr main a" + vars + "\nlet priority \"Second\""), "ok");
  EXPECT_EQ(compile_error("expr main a" + vars + "\nlet message [\"a\"]"), "ExpectedDifferentVariableType");
  // An empty list of replacements is allowed, though the variable itself has to be there.
  EXPECT_EQ(compile_error("expr main a\nlet message \"m\"\nlet description \"d\"\nlet becomes []"), "ok");

  auto from_str = wendle_expr_from_str("[chalk, choke, chocked, chucked, choked][( ), -]full");
  ASSERT_FALSE(wendle_error_of(from_str));
  const Document doc = document_from_plain_text("choke-full");
  // The span counts tokens, not characters: "choke", "-" and "full" are tokens 0 to 2, with the
  // end exclusive. The slices view the document's storage, so the document has to be a named
  // local.
  EXPECT_EQ(std::get<ExprBox>(from_str)->run(0, doc.token_slice(), doc.chars()), (TokenSpan{0, 3}));
  // An expression compiled by itself has no earlier definitions, so any reference in it fails to
  // resolve.
  auto with_ref = wendle_expr_from_str("a @b");
  ASSERT_TRUE(wendle_error_of(with_ref));
  EXPECT_EQ(wendle_error_debug(*wendle_error_of(with_ref)), "UnableToResolveExpr(\"b\")");
}

// Runs the rule chunk by chunk and returns the text with one suggestion of the first finding
// applied. Later findings are ignored, and "no lint" stands for none, so a row can expect silence
// as plainly as a correction.
std::string apply_first(const WendleLinter& rule, const std::string& text, size_t suggestion = 0) {
  const Document doc = document_from_plain_text(text);
  std::vector<Lint> lints;
  for (Tokens chunk : doc.chunks())
    for_each_match(rule.expr(), chunk, doc.chars(), [&](const TokenSpan& m) {
      // The match indexes tokens within its chunk, so the same chunk must be used to cut it out. A
      // match may still yield no finding.
      if (auto l = rule.match_to_lint(span_tokens(m, chunk), doc.chars())) lints.push_back(*l);
    });
  if (lints.empty()) return "no lint";
  std::vector<char32_t> chars(doc.chars().begin(), doc.chars().end());
  const Lint& l = lints.front();
  const auto& s = l.suggestions.at(suggestion).text;
  // The finding's span counts characters of the whole document. In "it is a ok now" it is 6 to 10:
  // "a ok" is erased and "a-ok" goes in at 6. Inserting at the start works for replacements of any
  // length, as erasing leaves that offset in place.
  chars.erase(chars.begin() + l.span.start, chars.begin() + l.span.end);
  chars.insert(chars.begin() + l.span.start, s.begin(), s.end());
  return chars_to_utf8(Chars(chars.data(), chars.size()));
}

// A finding takes the tier its source names, the first tier when it names none.
TEST(WendleRule, FindingsTakeTheTierTheSourceNames) {
  // Each row appends its text to a complete source; the empty one names no tier and so tests the
  // default.
  const struct {
    const char* let;
    uint8_t priority;
  } cases[] = {
      {"", kFirstLintPriority},
      {"\nlet priority \"First\"", kFirstLintPriority},
      {"\nlet priority \"Second\"", kSecondLintPriority},
      {"\nlet priority \"Default\"", kDefaultLintPriority},
  };
  for (const auto& c : cases) {
    auto compiled = wendle_compile_rule(std::string("expr main (where as)\nlet message \"m\"\nlet description "
                                                    "\"d\"\nlet becomes \"whereas\"") +
                                        c.let);
    ASSERT_FALSE(wendle_error_of(compiled)) << c.let;
    // The reference points into the compiled result, which must stay in scope as long as the rule
    // is used.
    const auto& rule = *std::get<std::shared_ptr<const WendleLinter>>(compiled);
    const Document doc = document_from_plain_text("where as");
    std::optional<Lint> found;
    for_each_match(rule.expr(), doc.token_slice(), doc.chars(), [&](const TokenSpan& m) {
      if (!found) found = rule.match_to_lint(span_tokens(m, doc.token_slice()), doc.chars());
    });
    ASSERT_TRUE(found) << c.let;
    EXPECT_EQ(found->priority, c.priority) << c.let;
  }
}

TEST(WendleRule, LetterCaseStrategiesAndNarrowing) {
  auto aok = wendle_compile_rule(
      "expr main a [ok, okay]\nlet message \"m\"\nlet description \"d\"\nlet becomes \"A-OK\"\nlet kind \"Style\"");
  ASSERT_FALSE(wendle_error_of(aok));
  const auto& rule = *std::get<std::shared_ptr<const WendleLinter>>(aok);
  EXPECT_EQ(rule.kind(), LintKind::Style);
  // The source names no scope, so this pins the default.
  EXPECT_EQ(rule.scope(), RuleScope::Chunk);
  // Without a named strategy the replacement follows the letter case of the matched text, so
  // "A-OK" goes in as "a-ok". The next rule differs just in asking for "Exact", which keeps the
  // capitals.
  EXPECT_EQ(apply_first(rule, "it is a ok now"), "it is a-ok now");

  auto exact = wendle_compile_rule(
      "expr main a [ok, okay]\nlet message \"m\"\nlet description \"d\"\nlet becomes \"A-OK\"\nlet strategy \"Exact\"");
  EXPECT_EQ(apply_first(*std::get<std::shared_ptr<const WendleLinter>>(exact), "it is a ok now"), "it is A-OK now");

  auto eagle = wendle_compile_rule(
      "expr main (eagle eyed)\nlet message \"m\"\nlet description \"d\"\nlet becomes \"eagle-eyed\"");
  EXPECT_EQ(apply_first(*std::get<std::shared_ptr<const WendleLinter>>(eagle), "Eagle Eyed reader"),
            "Eagle-Eyed reader");

  // Each part between the angle brackets narrows the match of the part before. In "taking
  // advantage a bug" the first part finds the phrase, the second narrows it to "advantage a", and
  // the third to the blank between them. Replacing that blank with " of " gives "taking advantage
  // of a bug", so the blanks inside the quotes matter.
  const char* advantage =
      "expr verbs [take, takes, took, taken, taking]\n"
      "expr adverbials [lot, couple, few, bit]\n"
      "expr main <(@verbs advantage [a, an, the] !@adverbials), (advantage [a, an, the]), ( )>\n"
      "let message \"m\"\nlet description \"d\"\nlet kind \"Usage\"\nlet becomes \" of \"\n";
  auto adv = wendle_compile_rule(advantage);
  ASSERT_FALSE(wendle_error_of(adv));
  const auto& adv_rule = *std::get<std::shared_ptr<const WendleLinter>>(adv);
  const Document doc = document_from_plain_text("taking advantage a bug");
  std::optional<Lint> found;
  for_each_match(adv_rule.expr(), doc.token_slice(), doc.chars(), [&](const TokenSpan& m) {
    if (!found) found = adv_rule.match_to_lint(span_tokens(m, doc.token_slice()), doc.chars());
  });
  ASSERT_TRUE(found);
  EXPECT_EQ(found->span, (Span{16, 17}));  // the blank after "advantage"
  EXPECT_EQ(chars_to_utf8(Chars(found->suggestions.at(0).text.data(), found->suggestions.at(0).text.size())), " of ");
  // "lot" is among the adverbials, so the negated reference stops the first part from matching and
  // there is nothing to narrow.
  EXPECT_EQ(apply_first(adv_rule, "He took advantage a lot."), "no lint");
}

// `notafter`: no finding right after the words it matches; the unit's
// start is no such words.
TEST(WendleRule, NotAfterLooksBackFromTheFinding) {
  // Both parts of "main" are the same phrase, so narrowing keeps all of it as the finding.
  auto compiled = wendle_compile_rule(
      "expr notafter [(some or), (any or), us]\nexpr main <(all of the), (all of the)>\n"
      "let message \"m\"\nlet description \"d\"\nlet becomes \"all the\"");
  ASSERT_FALSE(wendle_error_of(compiled));
  const auto& rule = *std::get<std::shared_ptr<const WendleLinter>>(compiled);
  const struct {
    const char* text;
    size_t findings;
  } cases[] = {
      {"We ate all of the cake.", 1},  {"All of the cake went.", 1},    {"We ate some or all of the cake.", 0},
      {"Any or  all of the cake.", 0}, {"Give us all of the cake.", 0}, {"Give some, and all of the cake.", 1},
  };
  // Two blanks after "or" still count as standing right after it. In the last row "and" comes
  // directly before the phrase, so the earlier "some" does not silence it.
  for (const auto& c : cases)
    EXPECT_EQ(expr_rule_lint(rule, RuleUnit::Chunk, document_from_plain_text(c.text)).size(), c.findings) << c.text;
}

TEST(WendleErrors, SayWhereTheSourceIsWrong) {
  const std::string vars = "let message \"m\"\nlet description \"d\"\nlet becomes \"b\"\n";
  struct Case {
    std::string source;
    std::string expected;
  } cases[] = {
      {"expr main a 5", "line 1, column 13: UnsupportedToken(\"5\")"},
      {vars + "expr main (a b", "line 4, column 11: UnmatchedBrace"},
      {vars + "expr main [a b]", "line 4, column 14: ExpectedComma"},
      {vars + "expr main a @", "line 4, column 14: EndOfInput"},
      {vars + "expr main a !", "line 4, column 14: EndOfInput"},
      {vars + "  Expr main a", "line 4, column 3: UnexpectedToken(\"Expr\")"},
      {"let message \"m\" word\n", "line 1, column 16: UnexpectedToken(\" \")"},
      {"test \"a\"\"c\"", "line 1, column 9: UnexpectedToken(\"\\\"\")"},
      {"expr main a\n" + vars + "let kind \"usage\"", "line 5, column 1: InvalidLintKind"},
      {"expr main a\n" + vars + "let strategy \"exact\"", "line 5, column 1: InvalidReplacementStrategy"},
      {"expr main a\n" + vars + "let hyphenated \"Keep\"", "line 5, column 1: InvalidHyphenation"},
      {"expr main a\n" + vars + "let priority \"Last\"", "line 5, column 1: InvalidPriority"},
      {"expr main a\n" + vars + "let scope [\"Chunk\"]", "line 5, column 1: ExpectedDifferentVariableType"},
      {vars + "expr x a\n expr main @y", "line 5, column 2: UnableToResolveExpr(\"y\")"},
      {"expr main a\nlet message \"m\"", "ExpectedVariableUndefined"},
      // A name is one word; what goes on it at once is an error, not a
      // shorter name with the rest read as the expression.
      {vars + "expr not_after a", "line 4, column 9: UnexpectedToken(\"_\")"},
      {vars + "expr not-after a", "line 4, column 9: UnexpectedToken(\"-\")"},
      {vars + "expr main(a)", "line 4, column 10: UnexpectedToken(\"(\")"},
      {vars + "expr 5 a", "line 4, column 6: UnexpectedToken(\"5\")"},
      {"let my_message \"m\"", "line 1, column 7: UnexpectedToken(\"_\")"},
      {vars + "expr not a\nexpr main @not_after", "line 5, column 15: UnexpectedToken(\"_\")"},
      {vars + "expr main $not_after", "line 4, column 15: UnexpectedToken(\"_\")"},
  };
  // Lines and columns count from 1. An unclosed bracket is reported at its opener, a missing comma
  // at the word found in its place, and an early end one column past the last character: "expr
  // main a @" has 13 characters, hence column 14. Faults found in compiling point to the start of
  // their statement, after any indent, so "@y" is reported at column 2. An undefined variable
  // belongs to no line and has no place.
  for (const Case& c : cases) {
    auto compiled = wendle_compile_rule(c.source);
    const WendleError* error = wendle_error_of(compiled);
    // Stops the test before the error is dereferenced below; the pointer is null when the source
    // compiled.
    ASSERT_NE(error, nullptr) << c.source;
    EXPECT_EQ(wendle_error_place_and_fault(*error), c.expected) << c.source;
  }
}

// A source that does not compile throws when it is added, and the message carries the rule's name
// along with the place. The group must not hold the rule afterwards.
TEST(WendleErrors, AnEmbeddedSourceWithATypoStopsNamingSourceLineAndColumn) {
  LintGroup group = lint_group_new();
  try {
    add_wendle_rule(group, "TypoRule", "let message \"m\"\nlet description \"d\"\nlet becomes \"b\"\nexrp main a");
    // Reached only if nothing was thrown; it records the failure and leaves the test.
    FAIL() << "no FatalError";
  } catch (const FatalError& error) {
    EXPECT_EQ(std::string(error.what()),
              "The rule-language source TypoRule does not compile: line 4, column 1: UnexpectedToken(\"exrp\")");
  }
  EXPECT_FALSE(group.contains("TypoRule"));
}

TEST(WendleErrors, NestingIsBoundedWithAParseError) {
  // Wraps one word in the given number of brackets: '(' and ')' with depth 2 give "((a))".
  const auto nested = [](char open, char close, int depth) {
    return std::string(depth, open) + "a" + std::string(depth, close);
  };
  // Deep enough to overflow the stack of a parser without a bound.
  for (const auto& [open, close] : {std::pair{'(', ')'}, std::pair{'[', ']'}, std::pair{'<', '>'}}) {
    const std::string deep = nested(open, close, 1300);
    auto r = wendle_parse_expr_str(deep, true);
    ASSERT_TRUE(wendle_error_of(r)) << open;
    EXPECT_EQ(wendle_error_of(r)->kind, WendleErrorKind::NestingTooDeep);
    EXPECT_EQ(wendle_error_of(r)->line, 1u);
    // The same expression goes through the statement parser as well, since the bound has to hold
    // from both entry points.
    auto statements = wendle_parse_statements("expr main " + deep, true);
    ASSERT_TRUE(wendle_error_of(statements)) << open;
    EXPECT_EQ(wendle_error_of(statements)->kind, WendleErrorKind::NestingTooDeep);
  }
  // Negation nests without any closing sign, so a run of "!" must count towards the bound just as
  // brackets do.
  EXPECT_EQ(wendle_error_of(wendle_parse_expr_str(std::string(5000, '!') + "a", true))->kind,
            WendleErrorKind::NestingTooDeep);
  // Just inside the bound still parses.
  EXPECT_FALSE(wendle_error_of(wendle_parse_expr_str(nested('(', ')', kWendleMaxNesting - 1), true)));
}

}  // namespace
