// A word written for its look-alike in a short phrase: their's no, bigger
// that, the some, no body (where as is a rule-language source,
// data/wendle/Whereas.wendle).
#include <gtest/gtest.h>

#include "engine/linting/phrases/look_alike_words.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"

using namespace parsel;

namespace {

// The degree is written through m.adjective, so adjective_meta() has to supply adjective data
// first. No tag is set here; the two words that need one get it from with_tag below.
DictWordMetadata comparative() {
  DictWordMetadata m = adjective_meta();
  m.adjective->degree = Degree::Comparative;
  return m;
}

// The entries for river and taller hold the same comparative data and differ only in their tag,
// NOUN against ADJ, so the cases on them show that the tag decides whether the word that is
// reported. KNOWS has an entry beside knows because one case writes it in capitals.
Document short_document(const std::string& text) {
  const DictWordMetadata verb = verb_meta(VerbFormFlags::THIRD_PERSON_SINGULAR);
  return document_with_words(text, {{"a", determiner_meta()},
                                    {"cat", noun_meta()},
                                    {"bigger", comparative()},
                                    {"better", comparative()},
                                    {"later", comparative()},
                                    {"faster", comparative()},
                                    {"river", with_tag(comparative(), UPOS::NOUN)},
                                    {"taller", with_tag(comparative(), UPOS::ADJ)},
                                    {"me", pronoun_meta()},
                                    {"knows", verb},
                                    {"KNOWS", verb},
                                    {"is", verb},
                                    {"was", verb}});
}

TEST(LookAlikeWords, TheExamplesOfEachRule) {
  LintGroup group = group_of_rows(look_alike_words_rows());
  // Each row gives the text, the stretches reported and the replacements offered; two empty lists
  // mean no report at all. One report can carry several replacements: "The SOME" offers both SOME
  // and The SAME, each word keeping its own capitals.
  const RuleCase cases[] = {
      // Theres
      {"their's a cat", {"their's"}, {"there's"}},
      {"Their's no way", {"Their's"}, {"There's"}},
      {"their's cat", {}, {}},
      // ThatThan
      {"bigger that me", {"that"}, {"than"}},
      {"better that way", {}, {}},
      {"later that day", {}, {}},
      {"faster that way", {}, {}},
      // an -er word read as a noun where it stands makes no comparison
      {"the only river that produces", {}, {}},
      {"taller that me", {"that"}, {"than"}},
      // SomeWithoutArticle
      {"the some people", {"the some"}, {"some", "the same"}},
      {"such as the Some AI Koans in the appendix", {}, {}},
      {"The SOME", {"The SOME"}, {"SOME", "The SAME"}},
      // Nobody
      {"no body knows", {"no body"}, {"nobody"}},
      {"NO BODY KNOWS", {"NO BODY"}, {"NOBODY"}},
      {"No body is found", {}, {}},
      {"no body was seen", {}, {}},
  };
  expect_rule_cases(group, cases, &short_document);
}

}  // namespace
