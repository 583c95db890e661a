// The grammar check as the page reaches it: dialect and length refusals,
// UTF-16 offsets, suggestions, the cached rule group and its recovery after
// an internal failure.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <thread>

#include "engine/document/engine_services.h"
#include "engine/expr/combinators.h"
#include "engine/base/fatal_error.h"
#include "engine/parsel_testing.h"
#include "grammar/grammar_check.h"
#include "grammar/grammar_commands.h"
#include "lib/base/runtime.h"
#include "native/support/command_harness.h"

using namespace parsel;

namespace {

// Builds the command's JSON argument object. dump() throws on ill-formed UTF-8, so a test that
// needs broken bytes has to call check_grammar directly instead of going through the harness.
std::string args(const std::string& text, const std::string& dialect) {
  return nlohmann::json{{"text", text}, {"dialect", dialect}}.dump();
}

// `times` counts pieces, not bytes: 100,000 copies of a four-byte emoji make a 400,000-byte string
// that is 200,000 UTF-16 units long.
std::string repeat(const std::string& piece, size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(GrammarCheck, RefusesEveryDialectButTheTwoExactNamesBeforeTheLength) {
  mq::testing::CommandHarness harness;
  // One unit over the limit. Paired with a bad dialect it breaks both rules at once, so the
  // dialect error in the reply shows which rule is tested first.
  const std::string too_long = repeat("a", 200001);
  for (const char* dialect : {"american", "American ", "en-GB", "british", "", "AMERICAN"}) {
    EXPECT_EQ(harness.outcome("grammar_check", args("Fine.", dialect)), "ERR \"Unknown English dialect\"") << dialect;
    EXPECT_EQ(harness.outcome("grammar_check", args(too_long, dialect)), "ERR \"Unknown English dialect\"") << dialect;
  }
}

TEST(GrammarCheck, AcceptsExactlyTheLimitInUtf16Units) {
  mq::testing::CommandHarness harness;
  struct Case {
    std::string text;
    bool accepted;
  } cases[] = {
      {repeat("a", 200000), true},
      {repeat("a", 200001), false},
      {repeat("\xF0\x9F\x98\x80", 100000), true},         // 100,000 emoji = 200,000 units
      {repeat("\xF0\x9F\x98\x80", 100000) + "a", false},  // one unit more
      {"", true},
  };
  for (const Case& c : cases) {
    // Only the start of an accepted reply is compared, because what the rules find in such a text
    // does not matter here. A refusal is compared in full.
    const std::string out = harness.outcome("grammar_check", args(c.text, "British"));
    if (c.accepted)
      EXPECT_EQ(out.rfind("OK [", 0), 0u) << c.text.size() << ": " << out.substr(0, 80);
    else
      EXPECT_EQ(out, "ERR \"Text is too long for a grammar check\"") << c.text.size();
  }
}

TEST(GrammarCheck, IllFormedBytesCountAsTheReplacementCharactersTheyBecome) {
  // Lone continuation bytes carry no lead byte but each reads as U+FFFD.
  EXPECT_EQ(mq::check_grammar(repeat("\x80", 200001), "American").error,
            std::optional<std::string>("Text is too long for a grammar check"));
  // The stray byte becomes one replacement character, which with the space after it puts two units
  // in front of the sentence. The finding at 23 in the plain sentence therefore moves to 25.
  const mq::GrammarCheckOutcome ok = mq::check_grammar("\x80 He was taking advantage a bug.", "American");
  ASSERT_EQ(ok.issues.size(), 1u);
  EXPECT_EQ(ok.issues[0].from, 25u);
  EXPECT_FALSE(is_valid_utf8("\xED\xA0\x80"));  // a surrogate
  EXPECT_TRUE(is_valid_utf8("caf\xC3\xA9 \xF0\x9F\x98\x80"));
}

TEST(GrammarCheck, ReportsARuleLanguageFindingWithItsSuggestionInUtf16Offsets) {
  const std::string plain = "He was taking advantage a bug.";
  const std::string emoji = "\xF0\x9F\x98\x80 He was taking advantage a bug.";  // one character, two units
  const mq::GrammarCheckOutcome a = mq::check_grammar(plain, "American");
  const mq::GrammarCheckOutcome b = mq::check_grammar(emoji, "American");
  ASSERT_FALSE(a.error);
  ASSERT_FALSE(b.error);
  // The sizes are asserted, not just expected, because the lines below index the first issue and
  // would read past an empty list.
  ASSERT_EQ(a.issues.size(), 1u);
  ASSERT_EQ(b.issues.size(), 1u);
  EXPECT_EQ(a.issues[0].from, 23u);  // the space after "advantage"
  EXPECT_EQ(a.issues[0].to, 24u);
  EXPECT_EQ(a.issues[0].kind, "Usage");
  // The suggestion replaces the single space of the range 23 to 24, so it carries a space on both
  // sides: "advantage a bug" becomes "advantage of a bug".
  EXPECT_EQ(a.issues[0].suggestions, std::vector<std::string>{" of "});
  // Two characters more ("😀 "), three units more.
  EXPECT_EQ(b.issues[0].from, a.issues[0].from + 3);
  EXPECT_EQ(b.issues[0].to, a.issues[0].to + 3);

  mq::testing::CommandHarness harness;
  EXPECT_EQ(harness.outcome("grammar_check", args(plain, "American")),
            "OK [{\"from\":23,\"to\":24,\"message\":\"The idiom is `take advantage of`. Did you drop the `of`?\","
            "\"kind\":\"Usage\",\"suggestions\":[\" of \"]}]");
}

TEST(GrammarCheck, ASecondCheckOfTheSameTextIsServedFromTheCaches) {
  const std::string text = "We take advantage an opportunity. Then we take advantage the discount, twice.";
  const mq::GrammarCheckOutcome first = mq::check_grammar(text, "British");
  // Taken after the first check, so the differences below belong to the second check alone. This
  // works only because the statistics are a snapshot and do not change as the group runs.
  const auto before = checking_group_stats(DialectFlags::BRITISH);
  ASSERT_TRUE(before);
  const uint64_t builds = checking_group_builds();
  const mq::GrammarCheckOutcome second = mq::check_grammar(text, "British");
  const auto after = checking_group_stats(DialectFlags::BRITISH);
  EXPECT_EQ(mq::to_json(first.issues), mq::to_json(second.issues));
  EXPECT_EQ(first.issues.size(), 2u);
  EXPECT_EQ(checking_group_builds(), builds);  // the group is reused
  // Equal run and miss counts show that no rule expression ran again. The growing hit counts show
  // that the answers came from the caches, and not that the work was skipped.
  EXPECT_EQ(after->expr_rule_runs, before->expr_rule_runs);
  EXPECT_EQ(after->chunk_misses, before->chunk_misses);
  EXPECT_GT(after->chunk_hits, before->chunk_hits);
  EXPECT_GT(after->sentence_hits, before->sentence_hits);
}

TEST(GrammarCheck, ConcurrentChecksOfBothDialectsAgree) {
  // The text must draw the same findings in both dialects, since the British results are compared
  // with an American reply as well.
  const std::string text = "They took advantage a vulnerability. It was a todo item.";
  const std::string expected = mq::to_json(mq::check_grammar(text, "American").issues);
  std::vector<std::string> results(8);
  std::vector<std::thread> threads;
  // Eight threads make three checks each, the even ones American and the odd ones British. Each
  // writes only its own element of a vector that is never resized, so the results need no lock,
  // and they are read only after the joins.
  for (size_t i = 0; i < results.size(); ++i)
    threads.emplace_back([&, i] {
      for (int k = 0; k < 3; ++k)
        results[i] = mq::to_json(mq::check_grammar(text, i % 2 ? "British" : "American").issues);
    });
  for (std::thread& t : threads) t.join();
  for (const std::string& r : results) EXPECT_EQ(r, expected);
}

// A rule that fails the way an engine fault does.
class FailingRule final : public ExprLinter {
 public:
  // The flag is borrowed, not owned. It must outlive every group that holds the rule, and a group
  // can stay cached after the check that built it.
  explicit FailingRule(bool* armed) : armed_(armed) {}
  const Expr& expr() const override { return pattern_; }
  // The pattern decides when this is called. While the flag is set the call ends in a fatal error,
  // whose text the test below expects as the command's reply; otherwise nullopt means a match
  // without a finding.
  std::optional<Lint> match_to_lint(Tokens, Chars) const override {
    if (*armed_) fatal("Failed to get content for span.");
    return std::nullopt;
  }
  std::string_view description() const override { return "Fails on demand."; }

 private:
  bool* armed_;
  AnyTokenStep pattern_;
};

TEST(GrammarCheck, AnInternalFailureRejectsThatCallOnlyAndTheGroupIsRebuilt) {
  // Static so that the builder, a lambda without captures, can take its address, and so that the
  // address stays valid for as long as a cached group holds the rule.
  static bool armed = true;
  set_checking_group_builder([](DialectFlags) {
    LintGroup group = lint_group_new();
    group.add_chunk_rule("Failing", std::make_shared<FailingRule>(&armed));
    lint_group_set_all(group, RuleState::On);
    return group;
  });
  mq::testing::CommandHarness harness;
  // The count runs on across tests, so it is only ever compared with a baseline read just before
  // the step being tested.
  const uint64_t builds = checking_group_builds();
  EXPECT_EQ(harness.outcome("grammar_check", args("Some words.", "American")),
            "ERR \"Failed to get content for span.\"");
  armed = false;
  EXPECT_EQ(harness.outcome("grammar_check", args("Some words.", "American")), "OK []");
  EXPECT_EQ(harness.outcome("grammar_check", args("Some words.", "British")), "OK []");
  EXPECT_EQ(checking_group_builds(), builds + 3);  // failed, rebuilt, the other dialect
  // An empty builder brings the regular rules back. Without this, later checks in the same process
  // would still run the failing rule's group; the last line proves the return by getting the usual
  // single finding.
  set_checking_group_builder({});
  EXPECT_EQ(mq::check_grammar("He was taking advantage a bug.", "American").issues.size(), 1u);
}

// Forgets every cached rule group, remembered segment and annotation: the
// next check is as cold as a new process's (the dictionary aside).
void forget_everything() {
  // Setting the builder, even to an empty one, also drops the groups already built. The tests that
  // expect exactly one more build after this call depend on that.
  set_checking_group_builder({});
  engine_document_memo_clear();
}

// The launch warm-up racing the page's first checks: the group is built once,
// whoever comes first, and every check answers as one in a process that
// never warmed up.
TEST(GrammarCheck, AWarmUpBesideTheFirstChecksBuildsTheGroupOnceAndChangesNoReply) {
  const std::string text = "They took advantage a vulnerability. It was a todo item.";
  forget_everything();
  // The reference comes from a cold check with no warm-up, so the racing checks are held to what
  // an unwarmed process answers.
  const std::string expected = mq::to_json(mq::check_grammar(text, "American").issues);
  for (int round = 0; round < 3; ++round) {
    forget_everything();
    // Read after the caches are dropped and before any thread starts, so that the one build
    // allowed in this round is counted whichever of the four threads makes it.
    const uint64_t builds = parsel::checking_group_builds();
    std::vector<std::string> results(3);
    std::vector<std::thread> threads;
    threads.emplace_back([] { mq::prepare_grammar_check("American"); });
    for (size_t i = 0; i < results.size(); ++i)
      threads.emplace_back([&, i] { results[i] = mq::to_json(mq::check_grammar(text, "American").issues); });
    for (std::thread& t : threads) t.join();
    mq::prepare_grammar_check("American");  // already there: nothing more is built
    EXPECT_EQ(parsel::checking_group_builds(), builds + 1) << round;
    for (const std::string& r : results) EXPECT_EQ(r, expected) << round;
  }
}

// The launch's warm-up is work of the runtime it is given: that runtime's
// shutdown finds it done (queued work runs), and a second call does nothing.
TEST(GrammarWarmUp, RunsOnceOnTheRuntimeItIsGiven) {
  forget_everything();
  const uint64_t builds = parsel::checking_group_builds();
  mq::Runtime runtime;
  mq::start_grammar_warm_up(runtime);
  // Shutdown lets the queued warm-up finish, so the count read next is settled and needs no
  // waiting or polling.
  runtime.shutdown();
  EXPECT_EQ(parsel::checking_group_builds(), builds + 1);
  // With the group dropped, a second warm-up that did run would have to build again and raise the
  // count to builds + 2. The unchanged count shows that the once-only rule holds for the process,
  // not for each runtime. For the same reason, no earlier test in the process may start the
  // warm-up.
  forget_everything();
  mq::Runtime again;
  mq::start_grammar_warm_up(again);
  again.shutdown();
  EXPECT_EQ(parsel::checking_group_builds(), builds + 1);
}

// Replaces the first occurrence only. If `from` is missing, the failure is recorded and the text
// comes back unchanged, so a case that no longer fits the base text is reported and does not pass
// as an edit. ASSERT_NE cannot be used in a function that returns a value.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(GrammarCheck, ACheckAfterAnEditFindsExactlyWhatAColdCheckFinds) {
  // The base mixes paragraphs, a quotation, a list, indented code and a fence, so that the edits
  // below can move the borders between segments as well as change words inside one.
  const std::string base =
      "# Taking stock\n\n"
      "He was taking advantage a bug. The plan was a todo item.\n\n"
      "She said \"we take advantage the discount\" and left, twice.\n\n"
      "- First item takes advantage a loophole.\n"
      "- Second item is fine.\n\n"
      "    code taking advantage a bug\n\n"
      "```\nfenced taking advantage a bug\n\nstill fenced\n```\n\n"
      "The last paragraph takes advantage an opportunity.\n";
  // `reuses` set to false only drops the two extra expectations at the end of the loop; it does
  // not demand that nothing was reused.
  struct Case {
    const char* what;
    std::string edited;
    bool reuses;  // some segment is unchanged and must be served whole
  } cases[] = {
      {"a word in a paragraph", replaced(base, "The plan was", "The plans were"), true},
      {"two paragraphs joined", replaced(base, "todo item.\n\nShe said", "todo item. She said"), true},
      {"one paragraph split", replaced(base, "bug. The plan", "bug.\n\nThe plan"), true},
      {"inside a list item", replaced(base, "is fine.", "takes advantage a gap."), true},
      {"list turned loose", replaced(base, "loophole.\n- Second", "loophole.\n\n- Second"), true},
      {"inside an indented code block", replaced(base, "code taking", "code still taking"), true},
      {"a fence left open", replaced(base, "still fenced\n```\n", "still fenced\n"), true},
      {"a quote opened earlier", replaced(base, "He was", "\"He was"), true},
      {"at the start", "Fresh words take advantage a start.\n\n" + base, true},
      {"an emoji at the start", "\xF0\x9F\x98\x80 " + base, true},
      {"at the end", base + "One more taking advantage a thing.", true},
      {"the last line feed removed", base.substr(0, base.size() - 1), true},
      {"everything replaced", "Nothing of the old text takes advantage a bug.", false},
      {"emptied", "", false},
  };
  for (const Case& c : cases) {
    forget_everything();
    ASSERT_FALSE(mq::check_grammar(base, "American").error);
    // Copied after the base text has filled the caches, so the difference from `after` covers the
    // edited text alone. `after` must be read before the caches are dropped again, because the
    // statistics go with the group.
    const LintGroupStats before = *checking_group_stats(DialectFlags::AMERICAN);
    const mq::GrammarCheckOutcome incremental = mq::check_grammar(c.edited, "American");
    const LintGroupStats after = *checking_group_stats(DialectFlags::AMERICAN);
    forget_everything();
    const mq::GrammarCheckOutcome cold = mq::check_grammar(c.edited, "American");
    ASSERT_FALSE(incremental.error) << c.what;
    EXPECT_EQ(mq::to_json(incremental.issues), mq::to_json(cold.issues)) << c.what;
    if (c.reuses) {
      EXPECT_GT(after.segment_hits, before.segment_hits) << c.what;
      // Two empty lists would agree without proving anything, so a case that reuses segments must
      // also have findings to compare.
      EXPECT_FALSE(cold.issues.empty()) << c.what;
    }
  }
  forget_everything();
}

// Once the app goes quiet it drops the pages of the word data and models it
// reads in place; checks afterwards read them again from the program's file
// and answer as before, in both dialects, while one runs beside the release.
TEST(GrammarCheck, ChecksAfterTheLoadedDataIsReleasedAnswerAsBefore) {
  const struct {
    const char* dialect;
    const char* text;
  } cases[] = {
      {"American", "Their was a colour in the the garden. She have wrote to the councillors."},
      {"British", "The colours of the house had faded. We take advantage an opportunity, and it is a todo item."},
      {"American", "# A heading\n\nHe take advantage a bug. Me and him goes to the store every days.\n"},
  };
  for (const auto& c : cases) {
    forget_everything();
    const std::string before = mq::to_json(mq::check_grammar(c.text, c.dialect).issues);
    // An empty reply would make the comparison at the end of the loop meaningless.
    ASSERT_NE(before, "[]") << c.text;
    // Without this the second check could be answered from remembered segments and never read the
    // released data again.
    forget_everything();
    release_loaded_data();
    // The first release is finished before the check starts; this second one may fall anywhere
    // during it, so data can be dropped while it is in use.
    std::thread beside([] { release_loaded_data(); });
    const std::string after = mq::to_json(mq::check_grammar(c.text, c.dialect).issues);
    beside.join();
    EXPECT_EQ(after, before) << c.text;
  }
  forget_everything();
}

TEST(GrammarCheck, MissingOrMistypedArgumentsAreRefusedByTheCommandLayer) {
  mq::testing::CommandHarness harness;
  // Only the start of the message is fixed, up to the name of the argument at fault: first a
  // missing text, then a dialect that is a number.
  EXPECT_EQ(harness.outcome("grammar_check", R"({"dialect":"American"})").rfind("ERR \"invalid args `text`", 0), 0u);
  EXPECT_EQ(harness.outcome("grammar_check", R"({"text":"x","dialect":1})").rfind("ERR \"invalid args `dialect`", 0),
            0u);
}

// Start and end count characters, not UTF-16 units, and the end is exclusive.
Lint lint_at(uint64_t start, uint64_t end, LintKind kind, std::vector<Suggestion> suggestions = {}) {
  Lint l;
  l.span = Span{start, end};
  l.lint_kind = kind;
  l.message = "m";
  l.suggestions = std::move(suggestions);
  return l;
}

TEST(GrammarIssues, KeepsOnlyReportableLintsAndMapsSuggestions) {
  // The literal is split because c and d are hex digits: written together, they would be read as
  // part of the \x80 escape.
  const std::vector<char32_t> chars = utf8_to_chars(
      "ab\xF0\x9F\x98\x80"
      "cd");  // a b 😀 c d
  const Chars text(chars.data(), chars.size());
  // The first lint covers "cd". Its five suggestions shrink to three: "x", then "" for the
  // removal, with the empty replacement a repeat of it, then "cd!" since an insertion is turned
  // into a replacement of the whole range; the second "x" is dropped.
  const std::vector<Lint> lints = {
      lint_at(3, 5, LintKind::Usage,
              {Suggestion::replace_with_str("x"), Suggestion::remove(), Suggestion::replace_with({}),
               Suggestion::insert_after_str("!"), Suggestion::replace_with_str("x")}),
      lint_at(0, 1, LintKind::Spelling, {Suggestion::replace_with_str("A")}),  // a rule's, reported
      lint_at(2, 2, LintKind::Style),                                          // empty
      lint_at(4, 6, LintKind::Style),                                          // past the end
      lint_at(0, 3, LintKind::Grammar),
      lint_at(0, 3, LintKind::Typo),  // same range: keeps the group's order
  };
  const std::vector<mq::GrammarIssue> issues = mq::collect_grammar_issues(lints, text);
  // Two of the six lints are dropped, the empty one and the one past the end. The rest are sorted
  // by range, so the lint listed first, at 3 to 5, comes out last.
  ASSERT_EQ(issues.size(), 4u);
  EXPECT_EQ(issues[0].kind, "Spelling");
  EXPECT_EQ(issues[0].suggestions, std::vector<std::string>{"A"});
  EXPECT_EQ(issues[1].kind, "Grammar");
  EXPECT_EQ(issues[1].from, 0u);
  EXPECT_EQ(issues[1].to, 4u);  // the emoji counts two
  EXPECT_EQ(issues[2].kind, "Typo");
  EXPECT_EQ(issues[3].from, 4u);
  EXPECT_EQ(issues[3].to, 6u);  // ends at the text's UTF-16 length
  EXPECT_EQ(issues[3].suggestions, (std::vector<std::string>{"x", "", "cd!"}));
  // Entry i is the number of units before character i, with one more entry for the end of the
  // text: character 3 maps to 4 because the emoji before it takes two units.
  EXPECT_EQ(mq::utf16_prefix_table(text), (std::vector<uint64_t>{0, 1, 2, 4, 5, 6}));
}

}  // namespace
