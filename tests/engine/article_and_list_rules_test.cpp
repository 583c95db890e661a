// AnA, OxfordComma, NoOxfordComma and ThrowRubbish over pinned word data.
#include <gtest/gtest.h>

#include "engine/linting/articles/article_and_list_rules.h"
#include "engine/support/engine_document.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"
#include "engine/support/rule_shapes.h"

using namespace parsel;

namespace {

std::span<const RuleRow> rows_named(std::initializer_list<std::string_view> names) {
  static std::vector<RuleRow> kept;
  kept.clear();
  for (const RuleRow& row : article_and_list_rules_rows())
    for (std::string_view n : names)
      if (row.name == n) kept.push_back(row);
  return kept;
}

Document list_document(const std::string& text) {
  const DictWordMetadata n = noun_meta(true);
  DictWordMetadata with;
  with.preposition = true;
  DictWordMetadata the = determiner_meta();
  return document_with_words(text, {{"We", pronoun_meta()},
                                    {"we", pronoun_meta()},
                                    {"bought", verb_meta(VerbFormFlags::PRETERITE)},
                                    {"apples", n},
                                    {"pears", n},
                                    {"plums", n},
                                    {"figs", n},
                                    {"cat", noun_meta()},
                                    {"dog", noun_meta()},
                                    {"bird", noun_meta()},
                                    {"the", the},
                                    {"The", the},
                                    {"and", conjunction_meta()},
                                    {"And", conjunction_meta()},
                                    {"OR", conjunction_meta()},
                                    {"or", conjunction_meta()},
                                    {"With", with},
                                    {"For", with},
                                    {"When", conjunction_meta()},
                                    {"example", noun_meta()},
                                    {"jam", with_tag(noun_meta(), UPOS::NOUN)},
                                    {"pear", noun_meta()},
                                    {"plum", noun_meta()},
                                    {"Authentication", noun_meta()},
                                    {"Reporting", noun_meta()},
                                    {"Conformance", noun_meta()},
                                    {"made", verb_meta(VerbFormFlags::PRETERITE)},
                                    {"red", adjective_meta()},
                                    {"both", determiner_meta()},
                                    {"either", determiner_meta()},
                                    {"two", noun_meta(true)},
                                    {"three", determiner_meta()},
                                    {"dogs", n},
                                    {"birds", n}});
}

TEST(ArticleAndListRules, AnA) {
  LintGroup group = group_of_rows(rows_named({"AnA"}));
  const RuleCase cases[] = {
      {"a apple", {"a"}, {"an"}},
      {"an pear", {"an"}, {"a"}},
      {"A apple", {"A"}, {"An"}},
      {"AN apple and aN apple", {}, {}},
      {"a 5 apples", {}, {}},
      {"a, apple", {}, {}},
      {"an A grade", {}, {}},
      {"grades A-F", {}, {}},
      {"press ^A n to switch", {}, {}},
      {"press Control-A again", {}, {}},
      {"\"A apple\"", {"A"}, {"An"}},
      {"an hour's wait", {}, {}},
      {"a hour's wait", {"a"}, {"an"}},
      // capitals said as a word only where each consonant run is sayable
      {"an SACD, a NASA probe, an FBI agent, a NAND gate, a NAFTA deal", {}, {}},
      {"a SAML token, a XAML file, a LINQ query, an MOTD, an SATB choir", {}, {}},
      {"a SACD and an NASA probe", {"a", "an"}, {"an"}},
      // "and" cut short by an apostrophe; the article quoted is still one
      {"The schemes o' mice an' men, an' a reel. An' Kalamazoo!", {}, {}},
      {"It is an 'pear', a 'apple'.", {"an", "a"}, {"a"}},
      // the old "an" for "if" before a pronoun, the subject of its clause
      {"an ye will not pray, an it please you", {}, {}},
      // the German preposition before its article
      {"It premiered at Theater an der Wien, near Frankfurt an der Oder, an dem Tag.", {}, {}},
      {"an yellow pear", {"an"}, {"a"}},
      // A word that takes either article is passed over; later pairs are
      // still judged.
      {"an URL and a apple", {"a"}, {"an"}},
      {"a URL and an pear", {"an"}, {"a"}},
      // a doubled article is a repeated word, not the letter
      {"They went to a a concert.", {}, {}},
      // no article: a list item's letter, a capital naming a thing inside a
      // sentence, the word after a path's marks, a short word with no vowel
      // read either way; an article that opens a sentence still is one
      {"(a) in connection with it, and a) the rest", {}, {}},
      {"If module A is contained in plan A or a A apple", {}, {}},
      {"a ~/.emacs file, a .apple file", {}, {}},
      {"a src folder and an rpm", {}, {}},
      {"It fell. A apple fell, and \"A apple\" too.", {"A", "A"}, {"An"}},
      {"an (apple) and a *apple*", {"a"}, {"an"}},
      // a bracketed word the lexer reads as a hex number is no gap before "ago"
      {"It began a [decade] ago, a [facade] ago.", {}, {}},
      // a class of a lettered series is said by its first letter's name;
      // a word standing alone is read as a word
      {"An Sa galaxy has a large bulge; an Sb has a smaller one, and Sc less.", {}, {}},
      {"A Sa galaxy has a large bulge; a Sb has a smaller one, and Sc less.", {"A", "a"}, {"An"}},
      {"an Sa galaxy", {"an"}, {"a"}},
      // a series wants two others, each its own letter and a word of its own
      {"an Sa galaxy beside Sb and Sb again", {"an"}, {"a"}},
      {"an Sa galaxy beside xSb, Sc_1 and Sc", {"an"}, {"a"}},
      {"It is a New York firm on the Net.", {}, {}},
      // a word whose first two letters open no English word is read by
      // its letters' names; a word that opens as English words do is read
      // as a word
      {"It inserts an rpath, and an mkdir makes a folder; a fstab entry.", {"a"}, {"an"}},
      {"a rpath", {"a"}, {"an"}},
      {"a llama, a psalm, a gzip file and a schema", {}, {}},
      // a letter quoted alone or joined to a mark of code is a command or an
      // option
      {"The commands 'a' (append) and '(.)a' add text; use -a (all) as well.", {}, {}},
      // a letter joined to the number before it is the version's or item's
      {"GNU sed v3.02a Interim and revision 4a (April 2001), a apple", {"a"}, {"an"}},
  };
  expect_rule_cases(group, cases);
}

// With the word data: before an auxiliary, which opens no noun phrase, or a
// conjunction, the letter is named.
TEST(ArticleAndListRules, AnANamesTheLetterBeforeAnAuxiliary) {
  LintGroup group = group_of_rows(rows_named({"AnA"}));
  const RuleCase cases[] = {
      {"A is for awk, and a is the first letter; a apple.", {"a"}, {"an"}},
      // emphasis marks read out inside one written word leave no article
      {"Hawkeye, M*A*S*H, and a *apple*", {"a"}, {"an"}},
      // nor before a conjunction
      {"It has three values: L, a and b; a or b may be zero; a egg.", {"a"}, {"an"}},
      // a size of capitals joined by "x" is said by the first letter's name
      {"It creates an NxNxN grid, an MxN matrix and a NxN table.", {"a"}, {"an"}},
      // a letter joined by an underscore is a name's part
      {"The arguments a_1, ..., a_n are unbound; a egg.", {"a"}, {"an"}},
      // a common word in capitals, a placeholder, is read as the word; an
      // initialism by its letters
      {"Name a SCRIPT or a FILE; ask an FBI agent, not a FBI agent; an SCRIPT fails.", {"a", "an"}, {"an"}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

// On prose as the grammar check reads it: a common word is said as the
// word beside words of its letters; a code of no word is one of a series.
TEST(ArticleAndListRules, AnAWordBesideWordsOfItsLetters) {
  LintGroup group = group_of_rows(rows_named({"AnA"}));
  const RuleCase cases[] = {
      {"For a day a Fox sat in the Fog by the Fop.", {}, {}},
      // a title's short form is said as the word it shortens
      {"Yes, Sir, a Mr Elliot came, and a Dr Brown; an FBI agent, a FBI man.", {"a"}, {"an"}},
      {"We met an Mr Elliot and an Dr Brown.", {"an", "an"}, {"a"}},
      {"A Sa galaxy has a large bulge; a Sb has a smaller one, and Sc less.", {"A", "a"}, {"An"}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

TEST(ArticleAndListRules, OxfordCommas) {
  LintGroup oxford = group_of_rows(rows_named({"OxfordComma"}));
  const RuleCase with_comma[] = {
      {"We bought apples, pears and plums.", {"pears"}, {","}},
      {"We bought apples, pears, and plums.", {}, {}},
      {"We bought apples and pears.", {}, {}},
      {"the cat, the dog and the bird", {"dog"}, {","}},
      {"With the apples, pears and plums we made jam.", {}, {}},
      {"The apples, pears and plums we made jam.", {"pears"}, {","}},
      {"With the apples and pears we made jam.", {}, {}},
      {"apples, pears And plums. figs, apples OR pears", {"pears", "apples"}, {","}},
      {"apples, pears. And plums", {}, {}},
      // the last two items modify a noun after them; a name's capitalised words
      {"We bought apples, pear and plum jam.", {}, {}},
      {"We read Message Authentication, Reporting and Conformance.", {}, {}},
      // pairs, each with its own conjunction
      {"We bought apples and pears, plums and figs.", {}, {}},
      {"apples or pears, plums and figs, the cat and the dog", {}, {}},
      {"the cat, both apples and pears", {}, {}},
      {"the cat, either apples or pears", {}, {}},
      {"the cat, plums and plums", {}, {}},
      {"the cat, the dog or two", {}, {}},
      {"the cat, two or three dogs", {}, {}},
      {"the cat, the dog and two birds", {"dog"}, {","}},
      // an opening phrase's last word and a number's noun are no items
      {"For example, apples and pears are figs.", {}, {}},
      {"When we bought the cat, apples and pears were cheap.", {}, {}},
      {"When we bought apples, pears and plums, the cat made jam.", {"pears"}, {","}},
      {"And we bought apples, pears and plums.", {"pears"}, {","}},
      {"We bought two dogs, the cat or the bird.", {}, {}},
      {"We bought two dogs, the cat, the bird and apples.", {"bird"}, {","}},
  };
  expect_rule_cases(oxford, with_comma, &list_document);
  LintGroup no_oxford = group_of_rows(rows_named({"NoOxfordComma"}));
  const RuleCase without_comma[] = {
      {"We bought apples, pears, and plums.", {","}, {""}},
      {"apples, pears, plums, and figs", {","}, {""}},
      {"the red apples, pears, and plums", {","}, {""}},
      {"We bought apples, pears and plums.", {}, {}},
      {"apples and pears", {}, {}},
  };
  expect_rule_cases(no_oxford, without_comma, &list_document);
  const LintShapeCase shapes[] = {
      {"apples, pears, plums, and figs", "Remove the Oxford comma here.", LintKind::Style, 31},
  };
  expect_lint_shapes(no_oxford, shapes, &list_document, OtherLints::None);
}

Document rubbish_document(const std::string& text) {
  const DictWordMetadata verb = verb_meta(VerbFormFlags::PRETERITE);
  return document_with_words(text, {{"threw", verb},
                                    {"Threw", verb},
                                    {"throws", verb_meta(VerbFormFlags::THIRD_PERSON_SINGULAR)},
                                    {"Throw", verb_meta(VerbFormFlags::LEMMA)},
                                    {"throw", verb_meta(VerbFormFlags::LEMMA)},
                                    {"bags", noun_meta(true)},
                                    {"bin", noun_meta()},
                                    {"bins", noun_meta(true)},
                                    {"in",
                                     [] {  // as the word list has it: a noun too
                                       DictWordMetadata m = noun_meta();
                                       m.preposition = true;
                                       return m;
                                     }()},
                                    {"the", determiner_meta()}});
}

// On prose as the grammar check reads it: a phrase after a comma, a clause
// or pairs inside a longer list are no list missing its comma; lists of
// nouns or of verbs alike still are.
TEST(ArticleAndListRules, OxfordCommaPhrasesAfterAComma) {
  LintGroup group = group_of_rows(article_and_list_rules_rows());
  const RuleCase cases[] = {
      {"A weirdly shaped demon, pulsing and shifting with energies, moves.", {}, {}},
      {"A member of scaly society, light and swift like a snake, hunts.", {}, {}},
      {"It is fueled by its flesh, which bubbles and melts as it grows.", {}, {}},
      {"They had beds, sauce-pans, knives and forks, shovels and tongs, napkins.", {}, {}},
      {"It will burn anything that ventures too close, friend or foe.", {}, {}},
      {"And down he goes, horse and man, over his horse-tail. The other goes down, horse and man.", {}, {}},
      // a quantifier heads both words the conjunction joins
      {"A strange mechanical contraption, all hisses and pops.", {}, {}},
      {"This is given without limitation, any warranties or conditions of title.", {}, {}},
      {"A strange contraption, the hisses and pops.", {"hisses"}, {}},
      {"They are superior to other mortals, pagans and what not, because of it.", {}, {}},
      {"We bought apples, pears and plums.", {"pears"}, {}},
      // a meal's noun glossed by the pair that made it; a list with it
      {"They ate a simple but delicious dinner, soup and salad from the garden.", {}, {}},
      {"They had a meal, a bed and a bath. We bought a lamp, paper and ink.", {"bed", "paper"}, {}},
      {"We ate a big breakfast, lunch and dinner. It offers a free breakfast, parking and wifi.",
       {"lunch", "parking"},
       {}},
      // a pair of persons closing the clause spells out "we" or "they"
      {"We had a disagreement, Francis and I. They fell out over it, Tom and she.", {}, {}},
      {"Anna, Tom and I went home. We saw the dog, the cat and I.", {"Tom", "cat"}, {}},
      {"The terms for copying, distributing or modifying the Library apply.", {"distributing"}, {}},
      {"Its form keeps shifting, growing and pulsing.", {"growing"}, {}},
      // a comma that joins two clauses: a preposition's object, then the
      // subject of a verb of its own
      {"Ray was one of the founding members of the team, his friendliness and willingness to help fostered a spirit.",
       {},
       {}},
      {"The gifts of gold, silver and bronze shone.", {"silver"}, {}},
      {"He was found sitting with some large books before him, Mr and Mrs Musgrove were sure of it.", {}, {}},
      // a copula's complement closes its clause too
      {"He was to be their constant friend, their pleasures and schemes were many.", {}, {}},
      {"It was a dog, a cat and a bird.", {"cat"}, {}},
      {"It was just that the ears, nose and eyeballs wired themselves to it.", {"nose"}, {}},
      {"It was true that apples, pears and plums ripened early.", {"pears"}, {}},
      // every item with its own determiner but the last: the last two share one
      {"Everything. My situation, my foolishness and awkwardness.", {}, {}},
      {"The tools are the wand, chalice and pentacle; my cup, my bowl and my plate.", {"chalice", "bowl"}, {}},
      // the first item cannot share the later ones' role: a preposition's
      // object or a reflexive pronoun before a subject
      {"What we do in obedience to God, we and our families are likely to share.", {}, {}},
      {"Taking shame to themselves, Adam and Eve excuse the sin.", {}, {}},
      // a participle's opening phrase ends at its comma
      {"According to military practice, the bread or biscuit of the Romans was baked twice.", {}, {}},
      {"According to the cook, the bread, the cake or the biscuit was baked.", {"cake"}, {}},
      // a comma after the main clause's verb is no comma of the opening phrase
      {"When you reopen the document in Writer, the headers and footers are displayed correctly, including any "
       "fields.",
       {},
       {}},
      {"When you reopen the document, the headers, footers and fields are displayed correctly, including any notes.",
       {"footers"},
       {}},
      // a title set in emphasis after the comma; items each in emphasis
      {"Here is the melody to a nursery rhyme, *Girls and boys come out to play*.", {}, {}},
      {"Pick *red*, *green* or *blue* and we bought apples, _pears_ and plums.", {"green", "pears"}, {}},
      {"It tells of the Sun, eclipses and *Hun Tavan Od* in the myths.", {"eclipses"}, {}},
      // a subordinator's clause whose subject is the list: its first comma
      // is the list's; a whole opening without a verb still ends at its comma
      {"If whitespace, comments or semicolons are found, they are kept.", {"comments"}, {}},
      {"If red, green and blue are mixed, you get white. When needed, eggs and milk are mixed, then baked.",
       {"green"},
       {}},
      {"If so, apples and pears are cheap. If needed, the cat and dog eat.", {}, {}},
      // after a label and its colon the opening phrase starts anew
      {"Note: if you give a URL on the command line, the username and password are shown.", {}, {}},
      {"Note: if you give a URL, the username, password and host are shown.", {"password"}, {}},
      {"They praised themselves, Adam and Eve.", {"Adam"}, {}},
      {"It was sent to God, his people and their families.", {"people"}, {}},
      // pairs, each with its determiners, inside a longer run
      {"It is what God makes it, a comfort or a cross, a blessing or a curse.", {}, {}},
      {"We bought an apple, a pear or a plum.", {"pear"}, {}},
      {"Its terms apply for copying, distributing or modifying the Library or works based on it.",
       {"distributing"},
       {}},
      // two verbs of one object after a word that is no verb: no list
      {"Then, increase or decrease the minimum and maximum.", {}, {}},
      {"Values, increase or decrease the minimum and maximum.", {}, {}},
      {"You can set, increase or decrease the minimum and maximum.", {"increase"}, {}},
      // the list closes with its comma and conjunction after a pair in one item
      {"It outlines the powers of these bodies, their composition and appointment, and the procedure.", {}, {}},
      {"It outlines the powers of these bodies, their composition and appointment, but not more.", {"composition"}, {}},
      {"It decides beam configurations, ties and dots in chords, line breaks, and page breaks.", {}, {}},
      {"It decides beam configurations, ties and dots in chords, line breaks and page breaks.", {"ties"}, {}},
      // the last item goes on past the match, then the list's serial comma;
      // a clause after the comma leaves the list without its own
      {"You can start a new game, save and resume a game, and resign.", {}, {}},
      {"You set the controls, the number and density of lines you start with, and the speed.", {}, {}},
      {"We bought apples, pears and plums at the market, and then we went home.", {"pears"}, {}},
      {"We bought apples, pears and plums at the market, and Sam bought figs.", {"pears"}, {}},
      // clauses: a verb's complement, then a subject pronoun with its own verb
      {"Accept and you become whole, Bend and you straighten, Empty and you fill, Decay and you renew.", {}, {}},
      {"Tom, Dick and I went home.", {"Dick"}, {}},
      // an interjection set off by its comma is no item
      {"Being stubborn is he? Well, he and I are old friends.", {}, {}},
      {"Well, apples, pears and plums are ripe.", {"pears"}, {}},
      // adverbs bound as one phrase
      {"I hold that a little rebellion, now and then, is a good thing.", {}, {}},
      {"Black mud, more or less dry, made a path. It would, in the end, more or less, turn out right.", {}, {}},
      // items each joined by a conjunction take no comma before the last
      {"Its eyes glowed, its muzzle and hackles and dewlap were outlined in flame.", {}, {}},
      {"It is beside the fire, the pot, the table and the knife and fork.", {"table"}, {}},
      {"Now, you and I and Dr. Grant will just do. We bought apples, pears and plums and left.", {"pears"}, {}},
      // a verb with its object after the next conjunction goes on the clause
      {"You can navigate among music genres, artists and albums and display tracks.", {"artists"}, {}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

TEST(ArticleAndListRules, ThrowRubbish) {
  LintGroup group = group_of_rows(rows_named({"ThrowRubbish"}));
  const RuleCase cases[] = {
      {"She threw the rubbish.",
       {"threw the rubbish"},
       {"threw away the rubbish", "threw the rubbish away", "threw out the rubbish", "threw the rubbish out"}},
      {"She threw the rubbish away.", {}, {}},
      {"She threw away the rubbish.", {}, {}},
      {"He throws the garbage into the bin", {}, {}},
      {"They threw the trash bags.", {}, {}},
      {"Throw the junk, then sweep", {"Throw the junk"}, {}},
      {"Threw the Rubbish",
       {"Threw the Rubbish"},
       {"Threw away the Rubbish", "Threw the Rubbish away", "Threw out the Rubbish", "Threw the Rubbish out"}},
      {"threw the trash", {"threw the trash"}, {}},
      {"throw it, the rubbish", {}, {}},
      // a particle before a plain noun says where, not "away"
      {"throw the junk in bins",
       {"throw the junk"},
       {"throw away the junk", "throw the junk away", "throw out the junk", "throw the junk out"}},
      {"throw the junk in the bin", {}, {}},
  };
  expect_rule_cases(group, cases, &rubbish_document);
  const LintShapeCase shapes[] = {
      {"threw the trash", "To dispose of rubbish we don't just throw it, we throw it away", LintKind::Miscellaneous,
       63},
  };
  expect_lint_shapes(group, shapes, &rubbish_document, OtherLints::None);
}

TEST(ArticleAndListRules, ThrowRubbishWordSets) {
  EXPECT_EQ(rubbish_words().size(), 4u);
  EXPECT_EQ(throw_forms().size(), 5u);
  EXPECT_EQ(throw_directions().size(), 8u);
  for (std::string_view member : {"rubbish", "trash", "garbage", "junk"}) EXPECT_TRUE(rubbish_words().count(member));
  for (std::string_view other : {"Junk", "trashes", "", "junk.", " in"}) {
    EXPECT_FALSE(rubbish_words().count(other)) << other;
    EXPECT_FALSE(throw_directions().count(other)) << other;
  }
  for (std::string_view other : {"Throw", "THROWN", "throwed"}) EXPECT_FALSE(throw_forms().count(other)) << other;
  for (std::string_view member : {"in", "into", "on", "at"}) EXPECT_TRUE(throw_directions().count(member));
  for (std::string_view other : {"onto", "inside", "outside"}) EXPECT_FALSE(throw_directions().count(other));
}

}  // namespace
