// Correct modern prose of our own (tests/engine/corpus) checked with the whole
// curated rule set, the real dictionary and tagger, as the writer's check
// runs it: a change to word data or to a rule that brings back wrong findings
// on ordinary text fails here, naming the rule and the words it flagged.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/linting/curated_rule_set.h"
#include "engine/support/engine_document.h"

using namespace parsel;

namespace {

std::string corpus_file(const char* name) {
  const std::filesystem::path path = std::filesystem::path(MQ_SOURCE_DIR) / "tests" / "engine" / "corpus" / name;
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Rules whose findings are advice on style, not errors: a correct text may
// draw them.
const std::set<std::string, std::less<>>& style_advice() {
  static const std::set<std::string, std::less<>> rules = {
      "LongSentences",    // a long sentence may be right
      "CondenseAllThe",   // "all of the" is correct English
      "OxfordComma",      // a choice of house style
      "ArriveOnWeekday",  // "arrive on Monday" and "arrive Monday" are both right
      "CompoundNouns",    // "file name" and "filename" are both in use
  };
  return rules;
}

struct Finding {
  std::string rule;
  std::string text;
};

// Every finding of the writer's check (the page's own spell checker reports
// unknown words, so the unknown-word rule is off).
std::vector<Finding> findings(LintGroup& group, const std::string& text) {
  const Document doc = engine_document_with(text, curated_dictionary());
  std::vector<Finding> out;
  for (const auto& [rule, lints] : group.lint_by_rule(doc))
    for (const Lint& lint : lints) out.push_back({rule, chars_to_utf8(span_content(lint.span, doc.chars()))});
  return out;
}

LintGroup writers_group() {
  LintGroup group = curated_rule_set_new(curated_dictionary(), DialectFlags::AMERICAN);
  lint_config_set(group.config(), "SpellCheck", RuleState::Off);
  return group;
}

std::string listed(const std::vector<Finding>& found) {
  std::string out;
  for (const Finding& f : found) out += "\n  " + f.rule + ": \"" + f.text + "\"";
  return out;
}

TEST(RegressionCorpus, ModernProseDrawsOnlyStyleAdvice) {
  LintGroup group = writers_group();
  const std::string text = corpus_file("modern_prose.txt");
  std::vector<Finding> wrong;
  size_t advice = 0;
  for (const Finding& f : findings(group, text)) {
    if (style_advice().count(f.rule))
      ++advice;
    else
      wrong.push_back(f);
  }
  EXPECT_TRUE(wrong.empty()) << "findings on correct prose:" << listed(wrong);
  // The check did run over the text: its long sentences are reported.
  EXPECT_GT(advice, 0u);
}

TEST(RegressionCorpus, AtMostTwoOfAHundredCorrectSentencesDrawAFinding) {
  LintGroup group = writers_group();
  std::istringstream lines(corpus_file("correct_sentences.txt"));
  std::vector<std::string> sentences;
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) sentences.push_back(line);
  // Each hundred is a set written on its own: dialogue, technical, lists,
  // names, numbers, mail and news.
  ASSERT_EQ(sentences.size(), 200u);
  for (size_t first = 0; first < sentences.size(); first += 100) {
    std::vector<std::string> flagged, wrong;
    for (size_t i = first; i < first + 100; ++i) {
      const std::vector<Finding> found = findings(group, sentences[i]);
      if (!found.empty()) flagged.push_back(sentences[i] + listed(found));
      if (std::any_of(found.begin(), found.end(), [](const Finding& f) { return !style_advice().count(f.rule); }))
        wrong.push_back(sentences[i] + listed(found));
    }
    std::string all;
    for (const std::string& f : wrong) all += "\n" + f;
    // Known today: "a lorry", which Regionalisms offers as "a truck" to
    // American English, in the second hundred.
    EXPECT_LE(wrong.size(), 2u) << "sentences " << first + 1 << " to " << first + 100
                                << " with findings beyond style advice:" << all;
    // The first hundred draws no more than two findings of any rule. Known
    // today: "arrive on Monday" (ArriveOnWeekday, advice) and "short, clear
    // and well argued" (OxfordComma, advice).
    if (first == 0) {
      all.clear();
      for (const std::string& f : flagged) all += "\n" + f;
      EXPECT_LE(flagged.size(), 2u) << "sentences with findings:" << all;
    }
  }
}

}  // namespace
