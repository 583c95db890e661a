#include <gtest/gtest.h>

#include "engine/linting/verbs/missing_to.h"
#include "engine/linting/verbs/modal_seem_units.h"
#include "engine/spell/dictionary.h"
#include "engine/support/engine_document.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"
#include "engine/support/rule_shapes.h"

using namespace parsel;

namespace {

DictWordMetadata verb(UPOS tag, VerbFormFlags forms = VerbFormFlags::LEMMA) { return with_tag(verb_meta(forms), tag); }

// `water` is a verb in the dictionary; `tag` is what the tagger made of it.
Document with_word_data_tagging_water(const std::string& text, UPOS water_tag) {
  DictWordMetadata adverb;
  adverb.adverb = AdverbData{};
  return document_with_words(text, {{"need", verb(UPOS::VERB)},
                                    {"NEED", verb(UPOS::VERB)},
                                    {"needed", verb(UPOS::VERB, VerbFormFlags::PAST)},
                                    {"needs", verb(UPOS::VERB)},
                                    {"want", verb(UPOS::VERB)},
                                    {"means", verb(UPOS::VERB)},
                                    {"wish", verb(UPOS::VERB)},
                                    {"intended", verb(UPOS::VERB, VerbFormFlags::PAST)},
                                    {"expected", verb(UPOS::VERB, VerbFormFlags::PAST)},
                                    {"visit", verb(UPOS::VERB)},
                                    {"gaze", verb(UPOS::VERB)},
                                    {"prepare", verb(UPOS::VERB)},
                                    {"Prepare", verb(UPOS::VERB)},
                                    {"talk", verb(UPOS::VERB)},
                                    {"TALK", verb(UPOS::VERB)},
                                    {"go", verb(UPOS::VERB)},
                                    {"help", verb(UPOS::VERB)},
                                    {"try", verb(UPOS::VERB)},
                                    {"Section", verb(UPOS::VERB)},
                                    {"leave", verb(UPOS::VERB)},
                                    {"going", verb(UPOS::VERB, VerbFormFlags::PROGRESSIVE)},
                                    {"water", verb(water_tag)},
                                    {"learn", verb(UPOS::VERB)},
                                    {"are", verb(UPOS::AUX)},
                                    {"have", verb(UPOS::AUX)},
                                    {"storage", noun_meta()},
                                    {"He", pronoun_meta()},
                                    {"strange", adjective_meta()},
                                    {"STRANGE", adjective_meta()},
                                    {"tired", adjective_meta()},
                                    {"odd", adjective_meta()},
                                    {"right", adjective_meta()},
                                    {"very", adverb},
                                    {"a", determiner_meta()},
                                    {"many", determiner_meta()}});
}

Document with_word_data(const std::string& text) { return with_word_data_tagging_water(text, UPOS::NOUN); }

TEST(MissingTo, Cases) {
  LintGroup group = group_of_rows(parsel::missing_to_rows());
  const RuleCase cases[] = {
      {"I need talk to him", {"need"}, {" to"}},
      {"I need to talk", {}, {}},
      {"I need help him", {}, {}},
      {"I need go-kart", {}, {}},
      {"They want water", {}, {}},
      {"She is ready leave", {"ready"}, {" to"}},
      {"a ready leave", {}, {}},
      {"the rest of needed go", {}, {}},
      {"Prepare go now", {}, {}},
      {"Stop. prepare go", {}, {}},
      {"NEED TALK", {"NEED"}, {" to"}},
      {"For details, try Section 9.1.4 first.", {}, {}},
      {"try go", {"try"}, {" to"}},
      {"It grows when needs go up.", {}, {}},
      {"He needs go now.", {"needs"}, {" to"}},
      // a clause's verb after the trigger: "are", or an auxiliary after the
      // plural noun "needs"
      {"the willingness to learn are needed", {}, {}},
      {"storage needs have changed", {}, {}},
      {"He needs have patience.", {"needs"}, {" to"}},
      {"ready going", {}, {}},
      {"need going", {}, {}},
      {"must needs go", {}, {}},
      {"wish go", {}, {}},
      {"need, go", {}, {}},
      {"need\ngo", {"need"}, {" to"}},
      {"he could by no means wish for it", {}, {}},
      {"but by all means go", {}, {}},
      {"He means go now.", {"means"}, {" to"}},
      {"on the morning of our intended visit", {}, {}},
      {"the long-expected visit", {}, {}},
      {"she looked up in eager gaze", {}, {}},
      {"They intended visit him.", {"intended"}, {" to"}},
      {"She is eager visit him.", {"eager"}, {" to"}},
      // after a subordinator the adjective is a clause with its "be" left out
      {"Change the size. When ready click Select.", {}, {}},
      {"When ready click Select; she is ready leave.", {"ready"}, {" to"}},
  };
  expect_rule_cases(group, cases, with_word_data);
  // The group keeps a chunk's lints by its text, and this chunk's text is
  // the one above after the full stop: a group of its own.
  LintGroup fresh = group_of_rows(parsel::missing_to_rows());
  const RuleCase after_comma[] = {{"Well, prepare go", {"prepare"}, {" to"}}};
  expect_rule_cases(fresh, after_comma, with_word_data);
  const RuleCase water_as_verb[] = {{"They want water", {"want"}, {" to"}}};
  expect_rule_cases(fresh, water_as_verb,
                    [](const std::string& text) { return with_word_data_tagging_water(text, UPOS::VERB); });
  const LintShapeCase shapes[] = {
      {"I need talk", "Insert `to` to complete the infinitive (e.g., `need to talk`).", LintKind::WordChoice, 63},
  };
  expect_lint_shapes(group, shapes, with_word_data);
}

// With the curated words and tagger: a modal after the trigger has no
// infinitive, so the trigger is a noun or a name before its clause's verb.
TEST(MissingTo, ModalAfterTheTrigger) {
  LintGroup group = group_of_rows(parsel::missing_to_rows(), RuleInputs{curated_dictionary(), DialectFlags::AMERICAN});
  const RuleCase cases[] = {
      {"Interpreters for Perl, Python, Tcl and expect may be installed in various places.", {}, {}},
      {"They expect go home soon.", {"expect"}, {" to"}},
      // the modal "need" before the bare infinitive of what is to be done
      {"All you need do is ask.", {}, {}},
      {"What we need do was wait.", {}, {}},
      {"You need do it now.", {"need"}, {" to"}},
      {"We need look no further than this. You need fear nothing.", {}, {}},
      {"We need look further than this.", {"need"}, {" to"}},
      // a noun before a noun is the trigger's object; a gerund after a
      // preposition takes one
      {"It issues a prompt when it expects input commands.", {}, {}},
      {"This manual focuses on preparing print for publication.", {}, {}},
      {"They are preparing go home now.", {"preparing"}, {" to"}},
      {"They were ridiculed for even trying run counter to it. Stop trying run.", {"trying"}, {" to"}},
      // after a determiner that counts or picks out, or right after a noun,
      // the trigger modifies a noun; after "be" or "get" it wants its "to"
      {"It will result in another failed build. I failed pass the test.", {"failed"}, {" to"}},
      {"Author ready pull requests", {}, {}},
      {"We met students eager learn more; many people ready help you.", {"eager", "ready"}, {" to"}},
      {"He is ready go home. Get ready go now.", {"ready", "ready"}, {" to"}},
      // "needs" with no subject is a status label
      {"* Fixed, but needs backport.\n\n**needs rebase or merge**", {}, {}},
      {"It is fixed, but he needs go home.", {"needs"}, {" to"}},
      {"The car is old, but needs go to the garage.", {"needs"}, {" to"}},
      // a past form that is no lemma is a clause's verb; a noun after a verb
      // that takes one is its object
      {"The people you manage had better know. Learn to apologize when you forgot rule (1).", {}, {}},
      {"They manage get by. You forgot lock the door.", {"manage", "forgot"}, {" to"}},
      // "you mean" says what was meant; an intention still wants its "to"
      {"Unless you mean leave the planet, stay. Do you mean go home?", {}, {}},
      {"I didn't mean hurt you.", {"mean"}, {" to"}},
      // "all" opening a noun phrase is its determiner; after its pronoun it
      // floats
      {"All hope abandon ye who enter here. Catherine was all eager delight.", {}, {}},
      {"We all hope go home soon.", {"hope"}, {" to"}},
      // a noun wanted, before a preposition or the question's end; an
      // infinitive with its own object still wants its "to"
      {"Want help with something else? I want advice on this. Need help?", {}, {}},
      {"You want help him now.", {"want"}, {" to"}},
      // only a noun that names a mass stands bare as what is wanted
      {"I want play with you.", {"want"}, {" to"}},
      {"We need work on the roof.", {}, {}},
      // "like" as the verb of a subject or of "would"; the preposition and
      // a noun liked stay
      {"I like swim in the sea. We would like go home.", {"like", "like"}, {" to"}},
      {"It looks like rain. People like me come here. I'd like coffee. I like fish.", {}, {}},
      {"The things I like do not change. The people you like make it fun. What we like is tea.", {}, {}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

TEST(ModalSeemUnits, Cases) {
  LintGroup group = group_of_rows(parsel::modal_seem_units_rows());
  const RuleCase cases[] = {
      {"It may seen strange", {"seen"}, {"seem", "be"}},
      {"IT MAY SEEN STRANGE", {"SEEN"}, {"SEEM", "BE"}},
      {"You could seen very tired", {"seen"}, {"seem", "be"}},
      {"you could seen him", {}, {}},
      {"Mightn't seen odd", {"seen"}, {"seem", "be"}},
      {"cannot seen right", {"seen"}, {"seem", "be"}},
      {"seen strange", {}, {}},
      // A symbol after a numeral is the standard technical style.
      {"5GB", {}, {}},
      {"5 GB", {}, {}},
      {"5-GB", {}, {}},
      {"a disk of 300 GB, 2 TiB or 10 MB", {}, {}},
      {"a KiB", {"KiB"}, {"kibibyte"}},
      {"a GB", {"GB"}, {"gigabyte"}},
      {"many MB", {"MB"}, {"megabytes"}},
      {"10 gb", {}, {}},
      {"5 KB", {}, {}},
      {"many QiB", {"QiB"}, {"quebibytes"}},
      {"a B+", {}, {}},
      {"a B, then", {"B"}, {"byte"}},
      // a letter alone before a word labels it; a longer symbol stays a unit
      {"through the B filter", {}, {}},
      {"a B movie", {}, {}},
      {"a GB drive", {"GB"}, {"gigabyte"}},
      {"comparing the files 'A', 'B', and 'C'", {}, {}},
      {"mb", {}, {}},
  };
  expect_rule_cases(group, cases, with_word_data);
  const LintShapeCase shapes[] = {
      {"It may seen strange", "Swap `seen` for a linking verb when it follows a modal before an adjective.",
       LintKind::Grammar, 63},
      {"many GB", "Did you mean `gigabytes`?", LintKind::WordChoice, 31},
      {"a GB", "Did you mean `gigabyte`?", LintKind::WordChoice, 31},
  };
  expect_lint_shapes(group, shapes, with_word_data);
}

}  // namespace
