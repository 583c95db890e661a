// Every rule's examples hold when run through the real engine, one test per
// rule named after it: after applying one of the rule's suggestions a
// `Corrects` input (a rule-language `test`) reads as its expected text, a
// `Flags` input draws a finding over its flagged words, and an `Allows` text
// gets no finding. The examples come from the rule-language sources, from
// the phrase files and from the coded rules' rows; every source compiles,
// every phrase file and every coded row shows what its rule finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <ostream>

#include "engine/lexing/char_class.h"
#include "engine/linting/kit/rule_pieces.h"
#include "engine/linting/phrases/phrase_corrections_table.h"
#include "engine/linting/rule_families.h"
#include "engine/wendle/parser.h"
#include "engine/spell/dictionary.h"
#include "engine/support/engine_document.h"
#include "engine/support/rule_cases.h"
#include "engine/wendle/compiler.h"
#include "engine/wendle/source_table.h"

using namespace parsel;

namespace {

std::vector<Lint> run_rule(const WendleLinter& rule, const Document& doc) {
  std::vector<Lint> lints;
  const Chars source = doc.chars();
  const auto pieces = rule.scope() == RuleScope::Sentence ? doc.sentences() : doc.chunks();
  for (Tokens piece : pieces)
    for_each_match(rule.expr(), piece, source, [&](const TokenSpan& m) {
      // The tokens around the match, as the rule group hands them over.
      const LintContext around{piece.first(m.start), piece.subspan(m.end)};
      if (auto lint = rule.match_to_lint_with_context(span_tokens(m, piece), source, around))
        lints.push_back(std::move(*lint));
    });
  return lints;
}

// The text with the `choice`-th suggestion of every lint applied (lints
// that overlap an applied one are skipped).
std::optional<std::string> apply(const Document& doc, std::vector<Lint> lints, size_t choice) {
  std::sort(lints.begin(), lints.end(), [](const Lint& a, const Lint& b) { return a.span.start > b.span.start; });
  std::vector<char32_t> text(doc.chars().begin(), doc.chars().end());
  uint64_t limit = UINT64_MAX;
  bool applied = false;
  for (const Lint& l : lints) {
    if (l.span.end > limit || choice >= l.suggestions.size()) continue;
    const Suggestion& s = l.suggestions[choice];
    switch (s.tag) {
      case SuggestionTag::ReplaceWith:
        text.erase(text.begin() + l.span.start, text.begin() + l.span.end);
        text.insert(text.begin() + l.span.start, s.text.begin(), s.text.end());
        break;
      case SuggestionTag::InsertAfter: text.insert(text.begin() + l.span.end, s.text.begin(), s.text.end()); break;
      case SuggestionTag::Remove: text.erase(text.begin() + l.span.start, text.begin() + l.span.end); break;
    }
    limit = l.span.start;
    applied = true;
  }
  if (!applied) return std::nullopt;
  return chars_to_utf8(Chars(text.data(), text.size()));
}

std::string full_name(const WendleSource& s) {
  return s.family.empty() ? std::string(s.name) : std::string(s.family) + "/" + std::string(s.name);
}

// One rule's examples: each `Corrects` input reads as its expected text once
// the rule's suggestions are applied, each `Flags` input has a finding whose
// span reads as `expected`, each `Allows` text gets no finding.
struct Example {
  RuleExample::Kind kind;
  std::string input;
  std::string expected;
};

struct RuleExamples {
  std::string name;  // "Rule", or "Family/Member"
  // The rule's findings in a document; unset when the rule could not be
  // built, with `fault` saying why.
  std::function<std::vector<Lint>(const Document&)> lint;
  std::string fault;
  std::vector<Example> examples;
};

std::vector<RuleExamples> rule_source_examples() {
  std::vector<RuleExamples> out;
  for (const WendleSource& source : wendle_sources()) {
    RuleExamples r;
    r.name = full_name(source);
    auto compiled = wendle_compile_rule(source.text);
    if (const WendleError* e = wendle_error_of(compiled)) {
      r.fault = "does not compile: " + wendle_error_place_and_fault(*e);
      out.push_back(std::move(r));
      continue;
    }
    std::shared_ptr<const WendleLinter> rule = std::get<std::shared_ptr<const WendleLinter>>(std::move(compiled));
    // The rule keeps what it compiled, not its source's statements.
    const SharedStatements statements = std::get<SharedStatements>(wendle_parse_statements(source.text, true));
    for (const WendleStatement& st : *statements) {
      if (st.kind == WendleStatement::Kind::Test)
        r.examples.push_back({RuleExample::Corrects, st.text, st.expected});
      else if (st.kind == WendleStatement::Kind::Allows)
        r.examples.push_back({RuleExample::Allows, st.text, {}});
    }
    r.lint = [rule](const Document& doc) { return run_rule(*rule, doc); };
    out.push_back(std::move(r));
  }
  return out;
}

// Each coded row's rule alone in a group, run as the curated set runs it.
std::vector<RuleExamples> coded_row_examples() {
  std::vector<RuleExamples> out;
  const RuleInputs inputs{curated_dictionary(), DialectFlags::AMERICAN};
  for (const RuleFamily& family : rule_families()) {
    for (const RuleRow& row : family.rows()) {
      if (row.examples.empty()) continue;
      RuleExamples r;
      r.name = row.name;
      for (const RuleExample& e : row.examples)
        r.examples.push_back({e.kind, std::string(e.text), std::string(e.expected)});
      auto group = std::make_shared<LintGroup>(group_of_rows({&row, 1}, inputs));
      r.lint = [group](const Document& doc) { return group->lint(doc); };
      out.push_back(std::move(r));
    }
  }
  return out;
}

// Each phrase file's rule alone in a group, as the phrase table adds it.
std::vector<RuleExamples> phrase_file_examples() {
  std::vector<RuleExamples> out;
  for (const PhraseCorrectionRow& row : phrase_correction_rows()) {
    RuleExamples r;
    r.name = row.name;
    for (const RuleExample& e : row.examples)
      r.examples.push_back({e.kind, std::string(e.text), std::string(e.expected)});
    auto group = std::make_shared<LintGroup>(lint_group_new());
    lint_group_add_phrase_rule(*group, row.name, phrase_correction_rule(row));
    lint_group_set_all(*group, RuleState::On);
    r.lint = [group](const Document& doc) { return group->lint(doc); };
    out.push_back(std::move(r));
  }
  return out;
}

// Every rule with examples, from each provider in turn; a rule table adds
// its provider (one RuleExamples per rule, its example rows) here.
std::vector<RuleExamples> all_rule_examples() {
  std::vector<RuleExamples> all;
  for (auto provider : {&rule_source_examples, &phrase_file_examples, &coded_row_examples})
    for (RuleExamples& r : provider()) all.push_back(std::move(r));
  return all;
}

// A failing rule is named, not dumped as bytes.
void PrintTo(const RuleExamples& r, std::ostream* os) { *os << r.name; }

class RuleExamplesTest : public ::testing::TestWithParam<RuleExamples> {};

// One example of a rule, given as `input` and `expected` (the example's own
// texts, or the same typed another way).
void expect_example_holds(const RuleExamples& r, RuleExample::Kind kind, const std::string& input,
                          const std::string& expected) {
  if (kind == RuleExample::Allows) {
    EXPECT_TRUE(r.lint(engine_document(input)).empty()) << r.name << ": allows \"" << input << "\" gets a finding";
    return;
  }
  if (kind == RuleExample::Flags) {
    const Document doc = engine_document(input);
    const std::vector<Lint> lints = r.lint(doc);
    std::string flagged;
    bool found = false;
    for (const Lint& l : lints) {
      const std::string words = chars_to_utf8(doc.chars().subspan(l.span.start, l.span.end - l.span.start));
      found = found || words == expected;
      flagged += " \"" + words + "\"";
    }
    EXPECT_TRUE(found) << r.name << ": flags \"" << input << "\" flagged" << (lints.empty() ? " nothing" : flagged)
                       << ", expected \"" << expected << "\"";
    return;
  }
  // Suggestions are applied and the text checked again until the rule
  // has nothing more to say, as a writer accepting each finding would.
  bool ok = false;
  std::string got = "no finding";
  for (size_t choice = 0; choice < 10 && !ok; ++choice) {
    std::string text = input;
    bool changed = false;
    for (int round = 0; round < 8; ++round) {
      const Document doc = engine_document(text);
      auto result = apply(doc, r.lint(doc), choice);
      if (!result) break;
      text = *result;
      changed = true;
    }
    if (!changed) break;
    if (choice == 0) got = text;
    ok = text == expected;
  }
  EXPECT_TRUE(ok) << r.name << ": test \"" << input << "\" gave \"" << got << "\", expected \"" << expected << "\"";
}

TEST_P(RuleExamplesTest, Hold) {
  const RuleExamples& r = GetParam();
  ASSERT_TRUE(r.lint) << r.name << ": " << r.fault;
  for (const Example& example : r.examples) expect_example_holds(r, example.kind, example.input, example.expected);
}

// The text with its apostrophes typed as \u2019, as the editor's smart
// punctuation types them: every ' between two letters, and (`plurals`) every
// ' after an s that ends a word ("wives' tales"); none when nothing changes.
std::optional<std::string> typographic(const std::string& text, bool plurals) {
  std::vector<char32_t> chars = utf8_to_chars(text);
  bool changed = false;
  for (size_t i = 1; i < chars.size(); ++i) {
    if (chars[i] != U'\'' || !is_alphabetic(chars[i - 1])) continue;
    const bool inside = i + 1 < chars.size() && is_alphabetic(chars[i + 1]);
    if (inside || (plurals && chars[i - 1] == U's' && i + 1 < chars.size() && !is_alphabetic(chars[i + 1]))) {
      chars[i] = U'\u2019';
      changed = true;
    }
  }
  if (!changed) return std::nullopt;
  return chars_to_utf8(Chars(chars.data(), chars.size()));
}

// The same examples typed with ’ in the words hold too: a finding
// drawn with ' is drawn with ’, and a suggestion writes the
// apostrophe the writer typed.
TEST_P(RuleExamplesTest, HoldWithTypographicApostrophes) {
  const RuleExamples& r = GetParam();
  ASSERT_TRUE(r.lint) << r.name << ": " << r.fault;
  for (const Example& example : r.examples) {
    const auto input = typographic(example.input, true);
    if (!input) continue;
    const std::string expected =
        example.kind == RuleExample::Allows ? "" : typographic(example.expected, true).value_or(example.expected);
    expect_example_holds(r, example.kind, *input, expected);
  }
}

std::string test_name(const ::testing::TestParamInfo<RuleExamples>& info) {
  std::string name = info.param.name;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Rules, RuleExamplesTest, ::testing::ValuesIn(all_rule_examples()), test_name);

// A coded row without a `Corrects` or `Flags` example would let its rule
// change unseen: each such row fails, named.
TEST(RuleExamples, EveryCodedRowShowsAFinding) {
  for (const RuleFamily& family : rule_families())
    for (const RuleRow& row : family.rows())
      EXPECT_TRUE(std::any_of(row.examples.begin(), row.examples.end(),
                              [](const RuleExample& e) { return e.kind != RuleExample::Allows; }))
          << row.name << ": the row has no Corrects or Flags example";
}

// A phrase file without a `test` would let its entries change unseen.
TEST(RuleExamples, EveryPhraseFileCorrectsAText) {
  for (const PhraseCorrectionRow& row : phrase_correction_rows())
    EXPECT_TRUE(std::any_of(row.examples.begin(), row.examples.end(),
                            [](const RuleExample& e) { return e.kind == RuleExample::Corrects; }))
        << row.name << ": the file has no test";
}

}  // namespace
