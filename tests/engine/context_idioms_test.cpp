/*
 * Checks the context idiom rules, from verb agreement after a pronoun to "aspire for", on short
 * phrases and then on whole sentences. The phrase tests build their documents through a small
 * fixed vocabulary, so a new row may need its words added there first. The sentence test reads its
 * text through the engine's document instead. Each test makes its own group from the same rows, so
 * the tests can run in any order.
 */
#include <gtest/gtest.h>

#include "engine/linting/idioms/context_idioms.h"
#include "engine/support/engine_document.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"
#include "engine/support/rule_shapes.h"

using namespace parsel;

namespace {

// Sets exactly one of the two number flags and marks every pronoun as a subject, even "them". The
// silence expected on "them wants" therefore can't come from a missing subject flag.
DictWordMetadata pronoun(Person person, bool plural) {
  DictWordMetadata m = with_tag(pronoun_meta(), UPOS::PRON);
  m.pronoun->person = person;
  m.pronoun->is_subject = true;
  if (plural)
    m.pronoun->is_plural = true;
  else
    m.pronoun->is_singular = true;
  return m;
}

// An adjective that also counts as part of a noun phrase. "dirty" gets this and "little" the plain
// adjective, so "oldest dirty little trick" puts both kinds of modifier before the noun.
DictWordMetadata np_member() {
  DictWordMetadata m = adjective_meta();
  m.np_member = true;
  return m;
}

Document with_words(const std::string& text) {
  const DictWordMetadata third = pronoun(Person::Third, false);
  // "HE" has its own entry beside "he" for the row written in capitals.
  return document_with_words(text, {{"she", third},
                                    {"he", third},
                                    {"HE", third},
                                    {"it", third},
                                    {"them", pronoun(Person::Third, true)},
                                    {"they", pronoun(Person::Third, true)},
                                    {"we", pronoun(Person::First, true)},
                                    {"I", pronoun(Person::First, false)},
                                    {"trick", noun_meta()},
                                    {"joke", noun_meta()},
                                    {"excuse", noun_meta()},
                                    {"dirty", np_member()},
                                    {"little", adjective_meta()},
                                    {"with", preposition_meta()}});
}

TEST(ContextIdioms, Cases) {
  LintGroup group = group_of_rows(parsel::context_idioms_rows());
  // Person matters as well as number: "she" is singular and takes "wants", while "I" is singular
  // too and takes "want". Moving the pronoun copies the words as written, so "No longer I" becomes
  // "I No longer" with its capital kept. A comma or full stop after "store" cuts it off from
  // "near", and "Aspire" is flagged when it opens the text but not as a name in mid-sentence.
  const RuleCase cases[] = {
      {"she want", {"want"}, {"wants"}},
      {"they wants", {"wants"}, {"want"}},
      {"I wants", {"wants"}, {"want"}},
      {"he wants", {}, {}},
      {"he wont", {"wont"}, {"wants"}},
      {"it want and them wants", {}, {}},
      {"HE WANT", {"WANT"}, {"WANTS"}},
      {"no longer we are", {"no longer we are"}, {"we are no longer"}},
      {"no longer he", {"no longer he"}, {"he no longer"}},
      {"No longer I", {"No longer I"}, {"I No longer"}},
      {"no longer they who ruled", {}, {}},
      {"the oldest trick in the books", {"books"}, {"book"}},
      {"the oldest dirty little trick in the books", {"books"}, {"book"}},
      {"the oldest joke in the books", {"books"}, {"book"}},
      {"oldest in the books", {}, {}},
      {"oldest trick in the Books", {"Books"}, {"Book"}},
      {"the convenient store near my house sells beer", {"convenient"}, {"convenience"}},
      {"a convenient store for cached values", {}, {}},
      {"a convenient store, near the server", {}, {}},
      {"a convenient store. Near the shop.", {}, {}},
      {"aspire for greatness", {"for"}, {"to"}},
      {"Aspire for greatness", {"for"}, {"to"}},
      {"we use Aspire for dashboards", {}, {}},
      {"built with .NET Aspire for tracing", {}, {}},
      {"built with aspire for tracing", {}, {}},
      {"aspire for AWS", {}, {}},
  };
  expect_rule_cases(group, cases, with_words);
}

TEST(ContextIdioms, LintShapes) {
  LintGroup group = group_of_rows(parsel::context_idioms_rows());
  // These rows fix the message and kind, which the cases above leave unchecked. "trick" and "joke"
  // lead to the same correction, but "joke" gets the message that allows for a play on the idiom.
  const LintShapeCase cases[] = {
      {"she want", "Did you mean `wants`?", LintKind::Miscellaneous, 63},
      {"no longer he", "Consider moving the pronoun to before `no longer`.", LintKind::WordOrder, 127},
      {"the oldest trick in the books", "This idiom should use singular `book` instead of plural `books`.",
       LintKind::Usage, 127},
      {"the oldest joke in the books",
       "If this is a play on the idiom `oldest trick in the book`, it should use singular `book` instead of plural "
       "`books`.",
       LintKind::Usage, 127},
      {"a convenient store near", "Did you mean `convenience store`?", LintKind::Eggcorn, 127},
      {"aspire for greatness", "Use `aspire to` instead of `aspire for`.", LintKind::Usage, 127},
  };
  expect_lint_shapes(group, cases, with_words);
}

// On prose as the grammar check reads it: after a form of "do" or a modal,
// or a pronoun carrying its modal, the verb keeps its base form.
TEST(ContextIdioms, NominalWantsAfterDo) {
  LintGroup group = group_of_rows(parsel::context_idioms_rows());
  // The last two rows are the control: "if she want" is flagged where "if she'll want" is not, so
  // the silence comes from the modal and not from the clause around it.
  const RuleCase cases[] = {
      {"\"What lay does he want?\" groaned Bildad.", {}, {}},
      {"Why did she want it?", {}, {}},
      {"What the heck could she want from me?", {}, {}},
      {"You wonder if she'll want to be found.", {}, {}},
      {"He want a new car.", {"want"}, {"wants"}},
      {"I wonder if she want to be found.", {"want"}, {"wants"}},
  };
  // The pinned vocabulary has no entry for "does", "did" or "could", the words these rows turn on.
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

}  // namespace
