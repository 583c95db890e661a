// Modifiers and their forms: double degrees, two frequency adverbs, stacked
// additive adverbs, could of, numeric ranges, addicting, touristic.
#include <gtest/gtest.h>

#include "engine/linting/word_forms/modifier_forms.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"

using namespace parsel;

namespace {

DictWordMetadata degree(Degree d) {
  DictWordMetadata m = adjective_meta();
  m.adjective->degree = d;
  return m;
}
DictWordMetadata adverb_meta(bool frequency) {
  DictWordMetadata m;
  m.adverb = AdverbData{};
  m.adverb->is_frequency = frequency;
  return m;
}
DictWordMetadata reflexive_pronoun() {
  DictWordMetadata m;
  m.pronoun = PronounData{};
  m.pronoun->is_reflexive = true;
  return m;
}
DictWordMetadata linking_verb() {
  DictWordMetadata m = verb_meta(VerbFormFlags::THIRD_PERSON_SINGULAR);
  m.verb->is_linking = true;
  return m;
}
DictWordMetadata noun_named() { return noun_meta(); }

Document modifier_document(const std::string& text) {
  const DictWordMetadata comparative = degree(Degree::Comparative);
  const DictWordMetadata superlative = degree(Degree::Superlative);
  const DictWordMetadata frequency = adverb_meta(true);
  return document_with_words(text, {{"prettier", comparative},
                                    {"better", comparative},
                                    {"worse", comparative},
                                    {"faster", comparative},
                                    {"best", superlative},
                                    {"worst", superlative},
                                    {"fastest", superlative},
                                    {"usually", frequency},
                                    {"always", frequency},
                                    {"Always", frequency},
                                    {"never", frequency},
                                    {"sometimes", frequency},
                                    {"often", frequency},
                                    {"only", frequency},
                                    {"them", object_pronoun_meta()},
                                    {"themselves", reflexive_pronoun()},
                                    {"is", linking_verb()},
                                    {"very", adverb_meta(false)},
                                    {"quite", adverb_meta(false)},
                                    {"information", noun_named()},
                                    {"services", noun_named()},
                                    {"grand", adjective_meta()},
                                    {"good", adjective_meta()},
                                    {"number",
                                     [] {
                                       DictWordMetadata m = with_tag(degree(Degree::Comparative), UPOS::NOUN);
                                       m.noun = NounData{};
                                       return m;
                                     }()},
                                    {"the", determiner_meta()}});
}

TEST(ModifierForms, TheExamplesOfEachRule) {
  LintGroup group = group_of_rows(modifier_forms_rows());
  const RuleCase cases[] = {
      // AdjectiveDoubleDegree
      {"more prettier", {"more prettier"}, {"prettier"}},
      {"More later. We will talk more later, then more prettier.", {"more prettier"}, {"prettier"}},
      {"most prettier", {"most prettier"}, {"prettier", "prettiest"}},
      {"more best", {"more best"}, {"best", "better"}},
      {"most worse", {"most worse"}, {"worse", "worst"}},
      {"most better", {"most better"}, {"better", "best"}},
      {"more fastest", {"more fastest"}, {"fastest", "faster"}},
      {"most best", {"most best"}, {"best"}},
      {"the most number of people", {}, {}},  // "number" is tagged a noun
      // MultipleFrequencyAdverbs
      {"usually, always", {"usually, always"}, {}},
      // the second opening an aside that a comma closes qualifies the first
      {"They are always, usually automatically, called; they usually, always arrive.", {"usually, always"}, {}},
      {"never sometimes", {"never sometimes"}, {}},
      {"always always", {}, {}},
      {"Always always", {}, {}},
      {"always Always", {"always Always"}, {}},
      {"only always", {}, {}},
      // RedundantAdditiveAdverbs
      {"also too", {}, {}},
      {"too as well", {"too as well"}, {"too", "as well"}},
      {"also as well as", {}, {}},
      {"too also as well as", {"too also"}, {"too", "also"}},
      {"also too as well", {"also too as well"}, {"also", "too", "as well"}},
      // ModalOf
      {"would of", {"would of"}, {"would have"}},
      {"Could of", {"Could of"}, {"Could have"}},
      {"can of worms", {}, {}},
      {"May of 2024", {}, {}},
      {"you may of course", {}, {}},
      {"he might of gone", {"might of"}, {"might have"}},
      {"the might of Rome", {}, {}},
      {"the will of the people", {}, {}},
      {"by the good will of Lucy", {}, {}},
      {"the real good-will of a mind", {}, {}},
      {"she will of course", {}, {}},
      {"he will of gone", {"will of"}, {"will have"}},
      {"he might Of", {}, {}},
      {"may of us came", {}, {}},  // "many of us"
      {"so may of them", {}, {}},
      {"you may of told", {"may of"}, {"may have"}},
      {"he shall of the flesh reap corruption", {}, {}},
      {"and perfect, will of the Lord", {}, {}},
      {"they should of went home", {"should of"}, {"should have"}},
      // NumericRangeEnDash
      {"pages 12-14", {"-"}, {"\u2013"}},
      {"12\u201414", {"\u2014"}, {"\u2013"}},
      {"12-14-16", {}, {}},
      {"555-123-4567", {}, {}},
      {"CVE-2021-1234", {}, {}},
      {"ISO-8859-1", {}, {}},
      {"call 555-0142", {}, {}},
      {"call 1-800-AUDITME", {}, {}},
      // a version running on into a hash's letters; a telephone number
      // after its area code in brackets, unlike a range in brackets
      {"enblend 4.2-1e4d237daabf and tel: (401) 455-4080, fax (401) 331-3842", {}, {}},
      {"for 4.2-10 hours (sic) 455-4080 (or 100-1000)", {"-", "-", "-"}, {"\u2013"}},
      {"a 10-12-inch pipe", {"-"}, {"\u2013"}},
      {"pages 0-9", {"-"}, {"\u2013"}},
      // numbers that do not rise are a code or a score; a shortened end rises
      {"colors 10-1 and 10-10, the years 1990-95", {"-"}, {"\u2013"}},
      {"ISO - 8859-1", {"-"}, {"\u2013"}},
      {"certified to FIPS 151-2, ISO 8859-1 and IEEE Standard 1003.1-1990, in Copyright 1996-2021", {"-"}, {"\u2013"}},
      // a version's number and its revision; versions in the plural range
      {"corrected for MASS version 7.3-30, as in versions 2-4", {"-"}, {"\u2013"}},
      // a label or a name before the pair numbers one item, alone or in a
      // list of them; years, a plural noun or a month before it still make
      // a range, as does a capital that opens the sentence
      {"see Figure 3-2 and Table 4-1, then Example 2-7 in section 12-3", {}, {}},
      {"Figures 3-2 and 3-4, Tables 4-1, 4-2, and 4-3, Listings 5-1 through 5-3", {}, {}},
      {"a Boeing 737-800 jet", {}, {}},
      {"read pages 5-10 of it", {"-"}, {"\u2013"}},
      {"in 1990-1995 we ran 5-10 meters", {"-", "-"}, {"\u2013"}},
      {"the Great War 1914-1918", {"-"}, {"\u2013"}},
      {"Open June 5-10. Pages 3-4 are torn.", {"-", "-"}, {"\u2013"}},
      {"sections 12-14, 15-16", {"-", "-"}, {"\u2013"}},
      {"Figures 3-5 show it", {"-"}, {"\u2013"}},
      // a whole number and a fraction; numbers typed as a list without
      // spaces; a range beside a fraction or in a spaced list stays one
      {"Shares shot up 11-5/8 to 29-3/8, up 4-1/8.", {}, {}},
      {"if you enter the page numbers \"1,3,5-7,9\", then only", {}, {}},
      {"pages 5-7, 9 and 11-12, half of 1/2", {"-", "-"}, {"\u2013"}},
      // a formula's minus; a pair typed after a verb of typing
      {"The cell contains the formula =+50-8. To print them, enter 5-6 here.", {}, {}},
      {"To print pages 5-6, enter them here.", {"-"}, {"\u2013"}},
      // Addicting
      {"an addicting game", {"addicting"}, {"addictive"}},
      {"it is addicting.", {"addicting"}, {"addictive"}},
      {"addicting; fun", {"addicting"}, {"addictive"}},
      {"addicting them", {}, {}},
      {"addicting themselves", {}, {}},
      // Touristic
      {"Touristic", {"Touristic"}, {"Tourist", "Tourism", "Touristy"}},
      {"touristic area", {"touristic"}, {"tourist", "tourism", "touristy"}},
      {"touristic information", {"touristic"}, {"tourist", "tourism"}},
      {"The town is touristic.", {"touristic"}, {"touristy"}},
      {"a very touristic place", {"touristic"}, {"touristy"}},
      {"very touristic.", {"touristic"}, {"tourist", "tourism", "touristy"}},
      {"touristic touristic", {}, {}},
  };
  expect_rule_cases(group, cases, &modifier_document);
  // A lint may carry no suggestion at all.
  const std::vector<Found> found = findings(group, modifier_document("the very touristic information"));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_TRUE(found[0].suggestions.empty());
}

}  // namespace
