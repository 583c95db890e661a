// Token walks over the whole document: comma spacing, ellipses, currency
// symbols, long sentences, repeated words and words split in two.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/linting/punctuation_spacing/document_scans.h"
#include "engine/support/engine_document.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"
#include "engine/support/small_dictionary.h"

using namespace parsel;

namespace {

std::string words(int count) {
  std::string text;
  // Distinct words, so that no two in a row repeat.
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += ' ';
    text += {'w', char('a' + i / 26), char('a' + i % 26)};
  }
  return text + ".";
}

DictWordMetadata noun_and_verb() {
  DictWordMetadata m = noun_meta();
  m.verb = VerbData{};
  return m;
}
DictWordMetadata conjunction_and_noun() {
  DictWordMetadata m = noun_meta();
  m.verb = VerbData{};
  m.conjunction = ConjunctionData{};
  return m;
}

Document scans_document(const std::string& text) {
  return document_with_words(
      text,
      {{"run", noun_and_verb()}, {"so", conjunction_and_noun()}, {"this", noun_and_verb()}, {"cat", noun_meta()}});
}

TEST(DocumentScans, CommasEllipsesCurrencyAndLongSentences) {
  LintGroup group = group_of_rows(document_scans_rows());
  const std::string forty = words(40);
  const std::string forty_one = words(41);
  const RuleCase cases[] = {
      // CommaFixes
      {"word ,word", {" ,"}, {", "}},
      {"word , word", {" "}, {""}},
      {"word,word", {","}, {" "}},
      {"word, word", {}, {}},
      {"word\uFF0Cword", {"\uFF0C"}, {", "}},
      {"word\uFF0C word", {"\uFF0C"}, {","}},
      {"word \uFF0C word", {" \uFF0C"}, {","}},
      {"word \u3001word", {" \u3001"}, {", "}},
      {"\uFF0C", {"\uFF0C"}, {","}},
      {", word", {}, {}},
      {"use the same *.orig.tar.{gz,bz2,xz} files", {}, {}},
      // the syntax of a piece quoted whole
      {"Its line numbers look like 'START,END'; '5,7d3' means that, and \u20188a12,15\u2019 too.", {}, {}},
      {"It said 'yes,no' then, and yes,no too.", {","}, {}},
      {"the File was named AIWORD.RF[UP,DOC] there, not [up,down]", {","}, {}},
      // the arguments of a function or a pair's members in parentheses
      {"V(A,B) is more than V(B,A) when a defeat (A,X) or (1,2) stands", {}, {}},
      {"fruit (apples,pears) and (word, word,word)", {",", ","}, {" "}},
      // the values of an option, or a command's list of short names
      {"Use arch=amd64,armel or defaults,auto_da_alloc, then add ca,c,n,o and phe,tyr,trp.", {}, {}},
      {"Add the tiny ones (GLY,ALA and SER), or apples,pears,plums.", {",", ",", ","}, {" "}},
      // names of letters and digits, as an axis's or a variable's
      {"It uses the x2,y2 axes and ARG1,ARG2, but x2,the axis.", {","}, {" "}},
      // a series of short names that an ellipsis closes goes on past its
      // last; two words a comma joins before the ellipsis stay a slip
      {"Units are KB,MB,... or KB,MB,\u2026 for powers of 1000, not apples,pears...", {",", "...", "..."}, {" "}},
      // a command embedded in square brackets that open with a mark of code
      {"Now d6 [%draw full,d6,red] is weak; write [%draw marker,square,color] then [pears,plums].", {","}, {" "}},
      // EllipsisLength and UseEllipsisCharacter
      {"Wait..", {".."}, {"..."}},
      // two dots of a name's pattern the text also writes joined to a name
      {"Name it \"LCK..\" and the device: \"LCK..ttyS0\".", {}, {}},
      {"Wait.. and wait..no.", {".."}, {"..."}},
      {"The range HEAD..FETCH_HEAD and 1..10", {}, {}},
      {"Wait....", {"...."}, {"..."}},
      // a placeholder's dots of repetition and the full stop of its sentence
      {"It takes any arguments ARG.... When it finishes, it stops.", {}, {}},
      // or after a series' comma, at the sentence's end
      {"It reads each symbol a, b, c, .... If one is bound, it stops.\n\nEach of a, b, c, ....", {}, {}},
      {"It reads a, b, c, .... and stops.", {"...."}, {"..."}},
      {"Wait.... and then stop.", {"...."}, {"..."}},
      // leaders from a label to its value; dots joined to a word are still
      // an ellipsis
      {"ping gate ....... FAILURE\n\nChapter 1 ........ 5", {}, {}},
      {"Please wait a while..... then go.", {"....."}, {"..."}},
      {"I waited ..... and then I left.", {"....."}, {"..."}},
      {"Not as expected.... Did it pass?", {"...."}, {"..."}},
      // a menu item's own three dots, chosen at the sentence's end, and its full stop
      {"Use File \u2192 Save As.... It copies the file. Then select Actions > New Account....", {}, {}},
      {"Use File \u2192 save as.... It copies. Open File \u2192 Save As.... and wait.", {"....", "...."}, {"..."}},
      {"Click the menu Actions+New Account.... It opens. Wait, 1 + 2.... Then go.", {"...."}, {"..."}},
      {"Go to ../ or /.. and the \"..\" directory; cd ..", {}, {}},
      {"Wait.. \"No..\"", {"..", ".."}, {"..."}},
      {"Wait...", {"..."}, {"\u2026"}},
      // dots of a pattern or a synopsis, joined to its marks
      {"Use \u2018[\u2019...\u2018]\u2019 and '/^...$/d' as in bc [ FILE ... ]; wait... then go.", {"..."}, {"\u2026"}},
      {"As they wrote, \"the method [...] is shown\".", {"..."}, {"\u2026"}},
      // the parts of code left out: a call's arguments, between two pieces
      // of code, a command's name; a move's number in a game's record
      {"Use PIN(...) in it, then `!utf8` ... `!endutf8` and \\cite... commands.", {}, {}},
      {"Use codecs.open(..., encoding=...) for files.", {}, {}},
      // an argument a synopsis repeats, set apart as one word; the part of a
      // pipeline joined to its code; words in emphasis before dots are prose
      {"Give *argument* ... or [*expression*] ..., as in ...`|zless`; he said *not now* ... and left.",
       {"..."},
       {"\u2026"}},
      // the options of a command line left out before one that is written
      {"Run *v.clean ... tool=break,rmdupl* first; it reads SQLite, MySQL, ... = many.", {"..."}, {"\u2026"}},
      // a path's hops left out before a bang, an option's value, the
      // arguments before an option
      {"Mail ...!bigsite!me; use find -perm +... or find ... -perm /MODE; wait... -- then go.", {"..."}, {"\u2026"}},
      {"After 14... P3e and 18...Nx4e he won; he counted 1, 2, 3... and (...) then.", {"...", "..."}, {"\u2026"}},
      // before the next sentence's capital: a full stop doubled
      {"It is run by SPI, Inc.. Originally it was small.", {".."}, {".", "..."}},
      {"Wait\u2026", {}, {}},
      // CurrencyPlacement
      {"It costs 5$.", {"5$"}, {"$5"}},
      {"The pattern '^(ab*)*\\1$' matches, and it costs 5$.", {"5$"}, {"$5"}},
      {"It costs 5 $.", {"5 $"}, {"$5"}},
      {"It costs $5.", {}, {}},
      {"It costs \u00A55.", {"\u00A55"}, {"\u00A5 5"}},
      {"It costs 5 \u20AC.", {"5 \u20AC"}, {"\u20AC5"}},
      {"5 $", {}, {}},
      // LongSentences
      {forty.c_str(), {}, {}},
      {forty_one.c_str(), {forty_one}, {}},
  };
  expect_rule_cases(group, cases, &scans_document);
}

TEST(DocumentScans, LongSentenceMessageCountsOnlyWords) {
  LintGroup group = group_of_rows(document_scans_rows());
  const std::string text = words(41) + " 12 34, " + words(3);
  const std::vector<Found> found = findings(group, scans_document(text));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].message, "This sentence is 41 words long.");
  EXPECT_EQ(found[0].kind, LintKind::Readability);
}

TEST(DocumentScans, CommaMessagesJoinInOneOrder) {
  LintGroup group = group_of_rows(document_scans_rows());
  const std::vector<Found> found = findings(group, scans_document("word \uFF0Cword"));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].message,
            "Don't use a space before a comma. Avoid East Asian commas in English contexts. Use a space after a "
            "comma.");
}

TEST(DocumentScans, RepeatedWords) {
  LintGroup group = group_of_rows(document_scans_rows());
  const RuleCase cases[] = {
      {"the the cat", {"the the"}, {"the"}},
      {"The the cat", {"The the"}, {"The"}},
      {"the, the", {}, {}},
      {"the (the", {}, {}},
      {"ha ha", {}, {}},
      {"Haha haha", {}, {}},
      {"hah hah", {}, {}},
      {"h h", {"h h"}, {"h"}},
      {"re-the the", {}, {}},
      {"the the-re", {}, {}},
      {"run run", {}, {}},
      {"so so", {"so so"}, {"so"}},
      {"cat cat", {"cat cat"}, {"cat"}},
      {"this this", {"this this"}, {"this"}},
      {"the\nthe", {"the\nthe"}, {"the"}},
      {"she had had enough", {}, {}},
      {"If he Had had any", {}, {}},
      {"I know that that is true", {}, {}},
      {"to to", {"to to"}, {"to"}},
      // the second word joined to "=" or a drive's colon is a command's argument
      {"export MANPATH MANPATH=x, mount a a:\\ -t floppy, to to", {"to to"}, {"to"}},
      {"the the: cat", {"the the"}, {"the"}},
  };
  expect_rule_cases(group, cases, &scans_document);
}

// On prose as the grammar check reads it: doubles that English makes, a
// phrasal verb's particle before the same preposition and a label's name
// before the noun of its kind, stay; slips are still found.
TEST(DocumentScans, RepeatedWordsEnglishMakes) {
  LintGroup group = group_of_rows(document_scans_rows());
  const RuleCase cases[] = {
      {"Make sure it is turned on on the device.", {}, {}},
      {"Log in in the top corner.", {}, {}},
      {"Open the Menu menu and pick Save.", {}, {}},
      {"Choose Print from the File file list.", {}, {}},
      {"She had had enough of it.", {}, {}},
      {"He said that that was fine.", {}, {}},
      // the "do" of stress before the verb "do", after its subject
      {"If you do do experiments, we do do them too.", {}, {}},
      {"They want to do do the work.", {"do do"}, {"do"}},
      {"Did you do do your homework? What can we do do now?", {"do do", "do do"}, {"do"}},
      // a term in small letters before the name it stands for in capitals
      {"One of: gnu GNU tar format; posix POSIX format (see SEE ALSO).", {}, {}},
      {"the THE cat", {"the THE"}, {"the"}},
      {"Read up to BYTES bytes at a time; THE the cat.", {"THE the"}, {"THE"}},
      {"I sat on on the chair.", {"on on"}, {"on"}},
      {"We went to to the shop.", {"to to"}, {"to"}},
      {"The the cat slept.", {"The the"}, {"The"}},
      {"Open the menu Menu now.", {"menu Menu"}, {"menu"}},
      // a name's initials; a foreign phrase repeated in italics
      {"The Hobbit, by J. R. R. Tolkien.", {}, {}},
      {"Improve it thus: _Cogito cogito ergo cogito sum_.", {}, {}},
      {"_Cogito cogito ergo sum_ he said.", {}, {}},
      {"It was _the the_ best.", {"the the"}, {"the"}},
      {"The frobz frobz was here.", {"frobz frobz"}, {"frobz"}},
      // a sentence's opening conjunction, then the same word as a preposition
      {"Pay your dues. For for this cause they labour.", {}, {}},
      // a refrain of three or more, and a name or a call capitalised twice;
      // a function word so written, or a pair, is a slip
      {"Fa la la la la, ho ho ho! Then the the cat.", {"the the"}, {"the"}},
      {"From Walla Walla came Antonio Antonio. The The cat.", {"The The"}, {"The"}},
      {"It was for for the best.", {"for for"}, {"for"}},
      // a word of degree said twice, and a cry said twice and set off
      {"Oh, many many thanks! It was very very good. Now now, don't guess. No no!", {}, {}},
      {"Heh heh, just messing with you. Mmm mmm! The frobz frobz was here.", {"frobz frobz"}, {"frobz"}},
      {"We went to to the shop and then then left.", {"to to", "then then"}, {"to"}},
      // or as the whole of its sentence or line of speech
      {"Karol: Bye bye.\n\nWell well. \"There there.\"", {}, {}},
      {"We went there there. Then then he left.", {"there there", "Then then"}, {"there"}},
      // an adjective said twice before its noun is stressed; "you" the
      // object, then "you" the subject of the clause the verb reports
      {"They want my sweet sweet knowledge of mold. It was a long long time ago.", {}, {}},
      {"Some even tell you you did a fine job.", {}, {}},
      {"The knowledge is sweet sweet.", {"sweet sweet"}, {"sweet"}},
      {"I gave it to you you know.", {"you you"}, {"you"}},
      {"I told you you were right, and I bet you you can't.", {}, {}},
      {"I know you you did it. I think you you should go.", {"you you", "you you"}, {"you"}},
      // a word named as a word: a logical operator listed beside another,
      // or a word after a noun that names words; in prose a slip
      {"Use boolean and and or to join terms; the or or not keywords too.", {}, {}},
      {"The and and not operators bind first, and after the keyword in in a loop comes a list.", {}, {}},
      {"He came and and went, red and and not blue, cats or or dogs.", {"and and", "and and", "or or"}, {"and"}},
      {"Bread and and butter or jam.", {"and and"}, {"and"}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

TEST(DocumentScans, MergeWords) {
  auto dictionary = std::make_shared<SmallDictionary>();
  for (const char* word : {"tomorrow", "row", "isn't", "isnt", "note", "book", "notebook", "lot", "alot", "sunnis",
                           "posrow", "NoteBook", "A.M.", "the", "here", "ten", "or", "tensor"})
    dictionary->add(word, noun_meta());
  LintGroup group = group_of_rows(document_scans_rows(), RuleInputs{dictionary, DialectFlags::AMERICAN});
  const RuleCase cases[] = {
      {"tomor row", {"tomor row"}, {"tomorrow"}},
      // a known word with a plural's "s" is a word too
      {"it cost tens or more, tomor row", {"tomor row"}, {"tomorrow"}},
      {"Tomor row", {"Tomor row"}, {"Tomorrow"}},
      {"TOMOR ROW", {"TOMOR ROW"}, {"TOMORROW"}},
      {"tomor\nrow", {"tomor\nrow"}, {"tomorrow"}},
      {"tomor-row", {}, {}},
      // the end of a hyphenated compound is no half of a split word
      {"the Debian-tomor row", {}, {}},
      {"the Debian - tomor row", {"tomor row"}, {"tomorrow"}},
      // nor the opening of one
      {"the tomor row-based build", {}, {}},
      {"the tomor row - based build", {"tomor row"}, {"tomorrow"}},
      {"note book", {}, {}},
      {"a lot", {}, {}},
      {"isn t", {"isn t", "isn t"}, {"isnt"}},
      // A name in capitals after a word in small letters joins to no word.
      {"not Sun NIS+ itself", {}, {}},
      {"the sun nis here", {"sun nis"}, {"sunnis"}},
      {"SUN NIS", {"SUN NIS"}, {"SUNNIS"}},
      // a name's initials; the time after a number
      {"A. M. Readyhough", {}, {}},
      {"at 10 A. M. sharp", {"A. M."}, {"A.M."}},
  };
  expect_rule_cases(group, cases, &scans_document);
  // Halves in other letter cases join to no word's form but one stored so.
  LintGroup curated = group_of_rows(document_scans_rows(), RuleInputs{curated_dictionary(), DialectFlags::AMERICAN});
  const RuleCase letter_cases[] = {
      {"POS sets the origin; Jehan de Murs added notes.", {}, {}},
      {"It was tomor row.", {"tomor row"}, {"tomorrow"}},
      // the plural of a noun spelt as a closed-class word ("mine") is a
      // word, so that no half of a split word is unknown
      {"Marble and gold mines need wine.", {}, {}},
      {"The gold mi nes need wine.", {"mi nes"}, {"mines"}},
      // between two words of another language, a pair of that language
      {"Geist: Ich bin der Geist, der stets verneint.", {}, {}},
      {"She said the bin der was full.", {"bin der"}, {"binder"}},
      // among the letters of speech broken up
      {"Ri ard sa e c nn cti n, bad.", {}, {}},
      {"I c ould not see.", {"c ould"}, {"could"}},
      // a capital inside a sentence before a word: a name's or another
      // language's word, unless the join is a name itself
      {"Returns of Deutsche mark against the dollar.", {}, {}},
      {"It was Tomor row again.", {}, {}},
      {"We flew to Chi cago. Tomor row we fly back.", {"Chi cago", "Tomor row"}, {"Chicago"}},
      // an unknown name before a verb's -s form is its subject
      {"Perf uses a timer. It was tomor row.", {"tomor row"}, {"tomorrow"}},
  };
  expect_rule_cases(curated, letter_cases, [](const std::string& text) { return engine_document(text); });
}

}  // namespace
