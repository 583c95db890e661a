/*
 * Runs the rules from redundant_verbs_rows as one group over short texts and pins what they flag.
 * Both tests build the group from the same rows and pass with_word_data to a shared helper, which
 * uses it to turn each text into a document. The word classes a rule sees for the listed words are
 * therefore set by hand here, and a new case with a new word may need an entry there first. One
 * table pins flagged words and replacements, the other the message, kind and number of a finding.
 */
#include <gtest/gtest.h>

#include "engine/linting/verbs/redundant_verbs.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"
#include "engine/support/rule_shapes.h"

using namespace parsel;

namespace {

// Words left out of the table matter as much as those in it: "bob" has no entry, so "could have
// never bob" draws nothing, while "seen" and "known" carry the participle flag and are flagged in
// the same place.
Document with_word_data(const std::string& text) {
  const DictWordMetadata present = verb_meta(VerbFormFlags::LEMMA);
  const DictWordMetadata past = verb_meta(VerbFormFlags::PRETERITE | VerbFormFlags::PAST);
  DictWordMetadata he = pronoun_meta();
  DictWordMetadata anne = noun_meta();
  // The flag is set through the noun part, so noun_meta() must have filled it. "Anne's is" relies
  // on this entry to stay without a finding.
  anne.noun->is_proper = true;
  DictWordMetadata aux = verb_meta(VerbFormFlags::LEMMA);
  // "will" is a lemma and an auxiliary at once. "it looks like that will" must stay unflagged,
  // although "that we" in the same place is flagged.
  aux.verb->is_auxiliary = true;
  DictWordMetadata adjective = adjective_meta();
  DictWordMetadata adverb;
  // Filling the empty optional is what makes the word an adverb; AdverbData needs no content for
  // that. "often" gets its class this way for "Increasingly less often".
  adverb.adverb = AdverbData{};
  // "car's" and "king's" are entered whole, apostrophe included, beside plain "car".
  return document_with_words(text, {{"is", verb_meta(VerbFormFlags::THIRD_PERSON_SINGULAR)},
                                    {"are", present},
                                    {"am", present},
                                    {"was", past},
                                    {"being", verb_meta(VerbFormFlags::PROGRESSIVE)},
                                    {"been", verb_meta(VerbFormFlags::PAST_PARTICIPLE)},
                                    {"seen", verb_meta(VerbFormFlags::PAST_PARTICIPLE)},
                                    {"known", verb_meta(VerbFormFlags::PAST_PARTICIPLE)},
                                    {"he", he},
                                    {"we", he},
                                    {"Anne", anne},
                                    {"difficult", adjective},
                                    {"often", adverb},
                                    {"car", noun_meta()},
                                    {"car's", noun_meta()},
                                    {"king's", noun_meta()},
                                    {"will", aux},
                                    {"true", adjective}});
}

TEST(RedundantVerbs, Cases) {
  LintGroup group = group_of_rows(parsel::redundant_verbs_rows());
  // A row holds the text, the words flagged and their replacements; two empty lists mean that no
  // finding may appear. The flagged words include one neighbouring space, " is" or "that ", so
  // dropping them from "it is is" leaves "it is" with no stray space.
  const RuleCase cases[] = {
      {"it is is", {" is"}, {""}},
      {"they are are", {" are"}, {""}},
      {"They're are", {" are"}, {""}},
      {"I'm am", {" am"}, {""}},
      {"It's is", {" is"}, {""}},
      {"Let's be", {}, {}},
      {"is being", {}, {}},
      {"has been being", {}, {}},
      {"what it was was", {}, {}},
      // the first form closes a subject: an infinitive, a clause opened by "what"
      {"To be is to do.", {}, {}},
      {"The truth is what is; what should be is a lie. What we are is a gift.", {}, {}},
      {"What I mean is is that", {" is"}, {""}},
      {"Who I was is gone; anyone who was is dead, and where it was is unknown.", {}, {}},
      {"Who is is here", {" is"}, {""}},
      {"it will be is", {" is"}, {""}},
      // the old bare "be" ends a relative clause before the main verb
      {"the powers that be are ordained", {}, {}},
      {"whoever it be is welcome", {}, {}},
      {"the one which is is here", {" is"}, {""}},
      // a noun's apostrophe before a plural verb: a plural or a possessive
      {"The car's are on sale.", {}, {}},
      {"How can these grants of the king's be avoided?", {}, {}},
      {"Anne's is", {}, {}},
      {"could have never seen", {"could have never"}, {"never could have"}},
      {"would have never known", {"would have never"}, {"never would have"}},
      {"would never have known", {}, {}},
      {"I could never have made it", {}, {}},
      {"couldve never seen", {"couldve never"}, {"never could've"}},
      {"Could have never seen", {"Could have never"}, {"Never could have"}},
      {"could have never bob", {}, {}},
      {"increasingly more difficult", {"increasingly more"}, {"more and more"}},
      {"Increasingly less often", {"Increasingly less"}, {"Less and less"}},
      {"increasingly more", {}, {}},
      {"it looks like that we will win", {"that "}, {""}},
      {"it looks like that car", {}, {}},
      {"it looks like that is true", {}, {}},
      {"it looks like that bob", {}, {}},
      {"it looks like that will", {}, {}},
  };
  expect_rule_cases(group, cases, with_word_data);
}

TEST(RedundantVerbs, LintShapes) {
  LintGroup group = group_of_rows(parsel::redundant_verbs_rows());
  // One text for each message a reader can meet, with the suggested words already filled in:
  // "couldve never" must name `never could've` in its message.
  const LintShapeCase cases[] = {
      {"it is is", "Drop the repeated verb form so only one instance of `be` remains.", LintKind::Grammar, 31},
      {"couldve never seen", "For a more standard style, consider using `never could've`.", LintKind::Style, 127},
      {"increasingly less often", "This phrasing is redundant; use a direct comparative like `less and less`.",
       LintKind::Redundancy, 31},
      {"it looks like that we", "`that` is redundant and ungrammatical here", LintKind::Redundancy, 31},
  };
  expect_lint_shapes(group, cases, with_word_data);
}

}  // namespace
