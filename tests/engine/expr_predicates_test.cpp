// One-token predicate steps and the sequence builder.
#include <gtest/gtest.h>

#include "engine/expr/expr_map.h"
#include "engine/expr/fixed_phrase.h"
#include "engine/expr/sequence_expr.h"
#include "engine/support/pattern_fixture.h"

using namespace parsel;

namespace {

// The cursor is a token index, and spaces and punctuation are tokens too, so in single-spaced text
// word n sits at index 2n. The span is dropped and only its presence is reported, so a match that
// consumes no tokens would count as well.
bool matches_at(const ExprBox& e, const Document& d, size_t cursor) {
  return e->run(cursor, d.token_slice(), d.chars()).has_value();
}
// Takes the expression itself rather than a box, so a SequenceExpr or FixedPhrase on the stack can
// be run directly. It keeps the span, for tests that must see how far a match reached.
MatchSpan run_at(const Expr& e, const Document& d, size_t cursor) { return e.run(cursor, d.token_slice(), d.chars()); }

// Clears the noun data explicitly so that the word is a pronoun and nothing else in the object
// case; a leftover noun reading could let a step match for the wrong reason.
DictWordMetadata object_pronoun() {
  DictWordMetadata m;
  m.pronoun = PronounData{};
  m.pronoun->is_object = true;
  m.noun = std::nullopt;
  return m;
}

// The token's text is lowercased before the lookup but the list entries are not. "It" and "IT"
// both become "it" and are excluded by the entry "it", while "Its" becomes "its" and passes.
// Callers must therefore write their lists in lowercase.
TEST(Predicates, ListsCompareWithTheFoldedText) {
  DictWordMetadata it = pronoun_meta();
  const Document doc = document_with_words("It IT Its", {{"It", it}, {"IT", it}, {"Its", it}});
  const ExprBox except_it = nominal_except_step(WordList{"it"});
  EXPECT_FALSE(matches_at(except_it, doc, 0));
  EXPECT_FALSE(matches_at(except_it, doc, 2));
  EXPECT_TRUE(matches_at(except_it, doc, 4));
  // A capitalised list entry never excludes anything.
  EXPECT_TRUE(matches_at(nominal_except_step(WordList{"It"}), doc, 0));

  // Tokens are the(0) space(1) comma(2) space(3) a(4) space(5) The(6). The step takes whatever is
  // not a listed word, so punctuation and whitespace match too; a caller that wants a word has to
  // ask for that separately.
  const Document mixed = document_from_plain_text("the , a The");
  const ExprBox but_the = any_but_words_step(WordList{"the"});
  EXPECT_FALSE(matches_at(but_the, mixed, 0));
  EXPECT_TRUE(matches_at(but_the, mixed, 2));  // comma
  EXPECT_TRUE(matches_at(but_the, mixed, 3));  // space
  EXPECT_TRUE(matches_at(but_the, mixed, 4));  // bare "a"
  EXPECT_FALSE(matches_at(but_the, mixed, 6));
}

// A noun marked plural and nothing else is refused, while one marked both ways ("sheep") or
// carrying default noun data ("thing") is accepted. Likewise a verb with no form flags ("go")
// still counts as a lemma.
TEST(Predicates, NounAndVerbFlags) {
  DictWordMetadata plural_only = noun_meta(true);
  DictWordMetadata both = noun_meta(true);
  both.noun->is_singular = true;
  DictWordMetadata neither;
  neither.noun = NounData{};
  DictWordMetadata formless;
  formless.verb = VerbData{};
  const Document doc = document_with_words(
      "dogs sheep thing go", {{"dogs", plural_only}, {"sheep", both}, {"thing", neither}, {"go", formless}});
  const ExprBox flagged = noun_flagged_step();
  EXPECT_FALSE(matches_at(flagged, doc, 0));
  EXPECT_TRUE(matches_at(flagged, doc, 2));
  EXPECT_TRUE(matches_at(flagged, doc, 4));
  EXPECT_TRUE(matches_at(verb_lemma_step(), doc, 6));

  const Document comma_doc = document_from_plain_text(", word");
  EXPECT_TRUE(matches_at(not_noun_step(), comma_doc, 0));
  EXPECT_FALSE(matches_at(not_noun_step(), comma_doc, 2));  // unknown word counts as a noun
  EXPECT_TRUE(matches_at(comparative_step(), document_from_plain_text("MORE"), 0));
}

// With true the step wants a plural, so "day" fails and "Days" passes whatever its case. With
// false it also takes the possessive "day's", which is one token and so leaves "ms" at index 6.
TEST(Predicates, TimeUnitsAndReflexives) {
  const Document doc = document_from_plain_text("day Days day's ms");
  const ExprBox plural = time_unit_step(true);
  const ExprBox any = time_unit_step(false);
  EXPECT_FALSE(matches_at(plural, doc, 0));
  EXPECT_TRUE(matches_at(plural, doc, 2));
  EXPECT_TRUE(matches_at(any, doc, 4));
  EXPECT_TRUE(matches_at(any, doc, 6));
  // The nonstandard "hisself" is accepted only when the flag is true.
  const Document reflexive = document_from_plain_text("hisself");
  EXPECT_TRUE(matches_at(reflexive_pronoun_step(true), reflexive, 0));
  EXPECT_FALSE(matches_at(reflexive_pronoun_step(false), reflexive, 0));
}

// Starting at the cursor, the step looks past determiners and adjectives for a noun. "the red car"
// reaches "car" and fails; "the red" runs out of text and "red," meets punctuation, so both match.
TEST(Predicates, NoNominalHead) {
  DictWordMetadata red = adjective_meta();
  const Document walk =
      document_with_words("the red car", {{"the", determiner_meta()}, {"red", red}, {"car", noun_meta()}});
  EXPECT_FALSE(matches_at(no_nominal_head_step(), walk, 0));
  const Document last = document_with_words("the red", {{"the", determiner_meta()}, {"red", red}});
  EXPECT_TRUE(matches_at(no_nominal_head_step(), last, 0));
  const Document comma = document_with_words("red,", {{"red", red}});
  EXPECT_TRUE(matches_at(no_nominal_head_step(), comma, 0));
}

// Two inclusive ranges, 1 to 31 and 1500 to 2500, with each bound tested beside its nearest
// outside neighbour. The value need not be whole: 12.7 lies between 1 and 31 and matches.
TEST(Predicates, DayOrYearNumbers) {
  struct Case {
    const char* text;
    bool matches;
  } cases[] = {{"1", true},  {"31", true},  {"1500", true},  {"2500", true}, {"12.7", true},
               {"0", false}, {"32", false}, {"1499", false}, {"2501", false}};
  for (const Case& c : cases)
    EXPECT_EQ(matches_at(day_or_year_number_step(), document_from_plain_text(c.text), 0), c.matches) << c.text;
}

// Neither flag may change these two results: a preterite tagged VERB matches and an auxiliary
// tagged AUX does not, in all four combinations. The flags are streamed into the message because
// the failing line is the same for each.
TEST(Predicates, ModalAndTake) {
  DictWordMetadata took = with_tag(verb_meta(VerbFormFlags::PRETERITE), UPOS::VERB);
  DictWordMetadata doesnt = with_tag(verb_meta(VerbFormFlags::THIRD_PERSON_SINGULAR), UPOS::AUX);
  doesnt.verb->is_auxiliary = true;
  const Document doc = document_with_words("took Doesn't", {{"took", took}, {"Doesn't", doesnt}});
  for (bool relaxed : {false, true})
    for (bool lenient : {false, true}) {
      EXPECT_TRUE(matches_at(modal_and_take_step(relaxed, lenient), doc, 0)) << relaxed << lenient;
      EXPECT_FALSE(matches_at(modal_and_take_step(relaxed, lenient), doc, 2)) << relaxed << lenient;
    }
}

TEST(Builder, SpacedWordsAndRepetition) {
  // Three words get a whitespace step between neighbours, 3 + 2 = 5 steps, with none at either
  // end.
  SequenceExpr spaced = SequenceExpr().then_spaced_words({"in", "the", "end"});
  EXPECT_EQ(spaced.size(), 5u);
  EXPECT_EQ(SequenceExpr().then_steps_of(SequenceExpr()).size(), 0u);

  // Repetition continues only across whitespace and ends on a word. Three words with two spaces
  // give five tokens, whereas in "very, very" the comma stops it after the first token.
  const SequenceExpr very = SequenceExpr().then_one_or_more_spaced(seq_of_word("very"));
  EXPECT_EQ(run_at(very, document_from_plain_text("very"), 0), (TokenSpan{0, 1}));
  EXPECT_EQ(run_at(very, document_from_plain_text("very very very"), 0), (TokenSpan{0, 5}));
  EXPECT_EQ(run_at(very, document_from_plain_text("very, very"), 0), (TokenSpan{0, 1}));

  // One whitespace step covers a double space, but it needs at least some space: "abit" is a
  // single word and fails.
  const SequenceExpr a_bit = SequenceExpr().then_word("a").then_whitespace().then_word("bit");
  EXPECT_TRUE(run_at(a_bit, document_from_plain_text("A bit"), 0));
  EXPECT_TRUE(run_at(a_bit, document_from_plain_text("a  bit"), 0));
  EXPECT_FALSE(run_at(a_bit, document_from_plain_text("abit"), 0));
}

TEST(Builder, FixedPhrasesAndMaps) {
  const FixedPhrase phrase = fixed_phrase_from_str("as well as");
  EXPECT_EQ(run_at(phrase, document_from_plain_text("As Well as"), 0), (TokenSpan{0, 5}));
  EXPECT_TRUE(fixed_phrases_from_list({}).empty());

  // Inserting under an existing key adds an alternative instead of replacing the first. Keys keep
  // their case, so three inserts leave two keys, with two expressions under "that" and one under
  // "That".
  WordExprMap map;
  expr_map_insert(map, "that", seq_of_word("that"));
  expr_map_insert(map, "that", seq_of_word("this"));
  expr_map_insert(map, "That", seq_of_word("that"));
  EXPECT_EQ(map.size(), 2u);
  EXPECT_EQ(map.at(CharString(std::string_view("that"))).size(), 2u);

  // Clones share one expression: the original handle plus one in each map entry makes 3. The inner
  // scope destroys the map, which must release both clones and bring the count back to 1.
  SharedExpr<SequenceExpr> shared(seq_of_word("x"));
  {
    WordExprMap shared_map;
    expr_map_insert_shared(shared_map, "a", shared.clone());
    expr_map_insert_shared(shared_map, "b", shared.clone());
    EXPECT_EQ(shared.use_count(), 3);
  }
  EXPECT_EQ(shared.use_count(), 1);
}

// Both words carry identical metadata, so only the exception list can explain why "him" matches
// and "them" does not.
TEST(Builder, PronounExceptAndWordText) {
  const Document doc = document_with_words("him them", {{"him", object_pronoun()}, {"them", object_pronoun()}});
  const ExprBox step = pronoun_except_step(WordList{"them"});
  EXPECT_TRUE(matches_at(step, doc, 0));
  EXPECT_FALSE(matches_at(step, doc, 2));
  EXPECT_TRUE(matches_at(word_text_step("them"), doc, 2));
}

}  // namespace

#include "engine/expr/metadata_steps.h"

namespace {

// Runs each step over the same seven words, so a row shows what a step refuses as well as what it
// accepts. "running" is both verb and noun: it fails the single-class step yet is the one hit for
// the progressive noun step.
TEST(MetadataSteps, ClassAndCombinedTests) {
  DictWordMetadata the = determiner_meta();
  DictWordMetadata running = verb_meta(VerbFormFlags::PROGRESSIVE);
  running.noun = NounData{};
  DictWordMetadata we = pronoun_meta();
  we.pronoun->person = Person::First;
  we.pronoun->is_plural = true;
  DictWordMetadata dog = noun_meta();
  // "go" is given adjective data on purpose. It would pass a test on word class alone, so its
  // false in the determiner-or-adjective row comes from the excluded word itself. "x" has no entry
  // and stands for a word without data.
  const Document doc =
      document_with_words("the running we dog go , x",
                          {{"the", the}, {"running", running}, {"we", we}, {"dog", dog}, {"go", adjective_meta()}});
  struct Case {
    const char* name;
    ExprBox step;
    std::vector<bool> at;  // the, running, we, dog, go, comma, bare x
  };
  std::vector<Case> cases;
  cases.push_back(
      {"single-class nominal", single_class_nominal_step(), {false, false, true, true, false, false, false}});
  cases.push_back({"progressive noun", progressive_noun_step(), {false, true, false, false, false, false, false}});
  cases.push_back(
      {"first plural pronoun", first_plural_pronoun_step(), {false, false, true, false, false, false, false}});
  cases.push_back({"determiner or adjective not go",
                   determiner_or_adjective_not_go_step(),
                   {true, false, false, false, false, false, false}});
  cases.push_back({"not noun, progressive or bare",
                   not_noun_progressive_or_bare_step(),
                   {true, false, true, false, true, true, false}});
  cases.push_back({"comma or period",
                   punctuation_kinds_step({PunctuationKind::Period, PunctuationKind::Comma}),
                   {false, false, false, false, false, true, false}});
  // The texts are separated by single spaces, the comma included, so column w is token w * 2; the
  // comma, w = 5, is token 10. Changing the spacing of the text would shift every later column.
  for (const Case& c : cases)
    for (size_t w = 0; w < c.at.size(); ++w)
      EXPECT_EQ(matches_at(c.step, doc, w * 2), c.at[w]) << c.name << " at word " << w;
}

}  // namespace
