// "to" written for "too" and the reverse.
#include <gtest/gtest.h>

#include "engine/linting/confusions/to_two_too.h"
#include "engine/support/engine_document.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"
#include "engine/support/rule_shapes.h"

using namespace parsel;

namespace {

Document to_too_document(const std::string& text) {
  DictWordMetadata tired = with_tag(adjective_meta(), UPOS::ADJ);
  tired.verb = verb_meta(VerbFormFlags::PAST_PARTICIPLE).verb;
  const DictWordMetadata big = with_tag(adjective_meta(), UPOS::ADJ);
  DictWordMetadata bigger = big;
  bigger.adjective->degree = Degree::Comparative;
  return document_with_words(text, {{"tired", tired},
                                    {"big", big},
                                    {"bigger", bigger},
                                    {"me", pronoun_meta()},
                                    {"him", pronoun_meta()},
                                    {"yourself",
                                     [] {
                                       DictWordMetadata m = pronoun_meta();
                                       m.pronoun->is_reflexive = true;
                                       return m;
                                     }()},
                                    {"Me", pronoun_meta()},
                                    {"much", adverb_meta()},
                                    {"again", adverb_meta()},
                                    {"before", adverb_meta()},
                                    {"I", with_tag(pronoun_meta(), UPOS::PRON)},
                                    {"unassailed", with_tag(verb_meta(VerbFormFlags{}), UPOS::VERB)},
                                    {"succeed", with_tag(verb_meta(VerbFormFlags::LEMMA), UPOS::VERB)},
                                    {"go", with_tag(verb_meta(VerbFormFlags::LEMMA), UPOS::VERB)},
                                    {"leave",
                                     [] {
                                       DictWordMetadata m = with_tag(verb_meta(VerbFormFlags::LEMMA), UPOS::VERB);
                                       m.adjective = AdjectiveData{};  // as "go" ("all systems go")
                                       return m;
                                     }()},
                                    {"obliging",
                                     [] {
                                       DictWordMetadata m = with_tag(verb_meta(VerbFormFlags::PROGRESSIVE), UPOS::VERB);
                                       m.adjective = AdjectiveData{};
                                       return m;
                                     }()},
                                    {"gone", with_tag(verb_meta(VerbFormFlags::PAST_PARTICIPLE), UPOS::VERB)},
                                    {"the", with_tag(determiner_meta(), UPOS::DET)},
                                    {"house", noun_meta()},
                                    {"used", verb_meta(VerbFormFlags::PRETERITE)},
                                    {"kind", with_tag(adjective_meta(), UPOS::NOUN)},
                                    {"please", [] {
                                       DictWordMetadata m = adverb_meta();
                                       m.verb = verb_meta(VerbFormFlags::LEMMA).verb;
                                       return m;
                                     }()}});
}

TEST(ToTwoToo, TheExamplesOfTheRule) {
  LintGroup group = group_of_rows(to_two_too_rows());
  const RuleCase cases[] = {
      // "to" before an adjective closing the clause or the sentence
      {"it is to big, sadly", {"to"}, {"too"}},
      {"it is to big.", {"to"}, {"too"}},
      {"It is To big", {"To"}, {"Too"}},
      {"a to big house", {}, {}},
      {"it is to bigger.", {}, {}},
      {"used to big.", {}, {}},
      {"plan to upgrade to big.", {}, {}},  // the state moved to, after a verb of change
      {"it is switching to big, then", {}, {}},
      {"a release called \"big\" exists; send the house to big, then", {}, {}},  // a name the text quotes
      {"it is to big\u201D", {}, {}},
      // before an adverb or "much" closing the sentence
      {"that is to much.", {"to"}, {"too"}},
      // opening the sentence before a comma, "to many" says for whom
      {"To many, this is the last straw. \"To few, it was news.\"", {}, {}},
      {"There are to many, sadly. It costs to much, and more.", {"to", "to"}, {"too"}},
      {"anxious to please,", {}, {}},
      {"it was listened to again.", {}, {}},  // no "too again"
      {"the commit that it pointed to before.", {}, {}},
      // before an -ed participle ending the sentence
      {"I was to tired.", {"to"}, {"too"}},
      // opening a chunk before a comma
      {"TO, be fair", {"TO"}, {"TOO"}},
      {"To, be fair", {"To"}, {"Too"}},
      // after a pronoun
      {"me to.", {"to"}, {"too"}},
      // the infinitive left out after a verb that takes an object and one
      {"what I want me to. as I told him to. I love him to.", {"to"}, {"too"}},
      // before a colon that introduces the object
      {"change him to: the house. I love him to:", {}, {}},
      {"not limiting yourself to, the license", {}, {}},
      // a preposition shared by two verbs, the second clause ending on its own
      {"the work God calls me to, and employs me in. He sent me to, and kept me from, the place.", {}, {}},
      {"She loves me to, and so does he.", {"to"}, {"too"}},
      {"it should be set to big.", {}, {}},
      {"see me to-morrow", {}, {}},
      {"tempt me to--", {}, {}},
      // after a comma at the end of a sentence
      {"Me, to.", {"to"}, {"too"}},
      {"Me, TO!", {"TO"}, {"TOO"}},
      {"Me, to\n\nNext", {"to"}, {"too"}},
      {"Me,to.", {}, {}},
      {"Me, to the shop.", {}, {}},
      {"I want to go, to.", {"to"}, {"too"}},
      // "too" for the infinitive marker
      {"I want too go", {"too"}, {"to"}},
      {"too gone", {}, {}},
      {"too kind", {}, {}},
      {"I want too leave.", {"too"}, {"to"}},  // a verb with adjective data too
      {"too obliging", {}, {}},
      {"too leave a time", {}, {}},  // "too short a time", the adjective read as a verb
      {"too the house", {"too"}, {"to"}},
      // a closing "too" before the next clause's subject, a participle the dictionary lacks
      {"and so does he too I am sure", {}, {}},
      {"a judgement too unassailed by", {}, {}},
      {"I want too succeed", {"too"}, {"to"}},
      // "too" after a subject pronoun is "also"; after an object it is still a slip
      {"for they too have a sense of humor, and we too go", {}, {}},
      {"I want you too go", {"too"}, {"to"}},
      // only the word itself
      {"to top.", {}, {}},
  };
  expect_rule_cases(group, cases, &to_too_document);
}

// On prose as the grammar check reads it: "to" between a span's ends, in a
// label's name or after a verb that sets a value is the preposition; "to"
// for "too" is still found.
TEST(ToTwoToo, SpansLabelsAndValuesInProse) {
  LintGroup group = group_of_rows(to_two_too_rows());
  const RuleCase cases[] = {
      {"In the Page ordering menu, select Right to left.", {}, {}},
      {"The text runs from right to left.", {}, {}},
      {"When the gsetting is set to false, links are blocked.", {}, {}},
      {"Prices went from bad to good.", {}, {}},
      {"He joined the meeting, and never came to good.", {}, {}},
      {"Deep color refers to expensive $3 color.", {}, {}},
      // no degree before a place or "anymore"; the infinitive left out after "wish"
      {"It was 40 miles to everywhere, uphill both ways.", {}, {}},
      {"I can't call everybody I want to anymore.", {}, {}},
      {"It comes true, whether or not one wishes it to.", {}, {}},
      {"He loved it to.", {"to"}, {"too"}},
      // after a verb of pressing someone to act, the infinitive left out
      {"They refused when the Dvaereds pressured you to. I dare you to.", {}, {}},
      {"They pressured you, to.", {"to"}, {"too"}},
      // a clause with no "which" after its noun leaves its preposition last
      {"That is the sort of project I can put them to. It is the house we sold it to.", {}, {}},
      {"The kids love them to.", {"to"}, {"too"}},
      // "one" standing for a noun; "you" is the subject before a verb
      {"I'm not the one you need to say that to. He is the person you should give it to.", {}, {}},
      {"You love them to.", {"to"}, {"too"}},
      {"The soup is to hot.", {"to"}, {"too"}},
      // a capitalised adjective inside the sentence is a name
      {"The same obviously applies to Unstable.", {}, {}},
      {"That is to much.", {"to"}, {"too"}},
      // an adjective before "to" pairs with the one after as a range's ends
      {"It is possible to see a body moving west to east, such as a satellite.", {}, {}},
      {"The list is sorted young to old.", {}, {}},
      {"The soup was far to hot.", {"to"}, {"too"}},
      {"The soup was much to hot.", {"to"}, {"too"}},
      // an adjective going on to a number or, past an aside, to a noun
      {"In the late 70's to late 80's; pieces promote to different (usually stronger) pieces.", {}, {}},
      {"The file is to big (really). It was to late, then.", {"to", "to"}, {"too"}},
      // after a verb's particle closing the sentence, unless the sentence
      // holds the object the "to" is stranded from
      {"I would like to come along to.", {"to"}, {"too"}},
      {"Can we come over to?", {"to"}, {"too"}},
      {"It is the party I came along to.", {}, {}},
      {"What did you come over to?", {}, {}},
      {"They had nothing to come back to. We went round to.", {"to"}, {"too"}},
      {"She passed it along to.", {}, {}},
      // an infinitive left out after a verb that takes one; a preposition
      // left at the clause's end after "what"; "too" before a compound
      // modifier. The slips beside them are still found.
      {"I can't call everybody I want to anymore. He spoke to quickly.", {"to"}, {"too"}},
      {"See what ridicule has brought him to. I love you to.", {"to"}, {"too"}},
      {"Too season-wise am I, too well-known. I want too go.", {"too"}, {"to"}},
      // two adjectives joined by a comma before the noun or name they modify
      {"No time to listen to old, wise Sigmund, nor to long, dull tales.", {}, {}},
      {"It was to hot, sadly.", {"to"}, {"too"}},
      // after "more" or "less" the adjective that takes "to" is left out
      {"You become more resistant to fire but less to cold, and more to hot.", {}, {}},
      {"You become less cold, and much to hot.", {"to"}, {"too"}},
      // a capitalised adverb inside the sentence is a setting's name
      {"Set Ambiguous-width characters to Wide.", {}, {}},
      {"Set the characters, then move to far.", {"to"}, {"too"}},
      // after a verb that sets a value and its object
      {"## Notes on setting a root CA key to trusted\n\nChange the mode to visible.", {}, {}},
      {"Set the key and it is to big. We set it to trusted. I was to tired.", {"to", "to"}, {"too"}},
      // "too" answering a "too" before it across "or" is the degree adverb
      {"If your scans come out too dark or too light, adjust these settings.", {}, {}},
      // a preposition after an adjective makes "too" its degree adverb
      {"She must know herself too secure of the regard of all.", {}, {}},
      {"They want too secure the door.", {"too"}, {"to"}},
      {"If your scans come out dark, try too light the lamp.", {"too"}, {"to"}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

TEST(ToTwoToo, LintShapes) {
  LintGroup group = group_of_rows(to_two_too_rows());
  const LintShapeCase cases[] = {
      {"I was to tired.", "Use `too` here to mean \u2018also\u2019 or an excessive degree.", LintKind::WordChoice, 127},
      {"Me, to.", "Use `too` when expressing similarity.", LintKind::WordChoice, 63},
      {"I want too go",
       "Use the infinitive marker `to` here instead of the adverb `too`, which indicates excess degree.",
       LintKind::WordChoice, 31},
  };
  expect_lint_shapes(group, cases, &to_too_document);
}

}  // namespace
