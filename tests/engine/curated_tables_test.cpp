// The curated rule tables through the real pipeline: text -> document (word
// data pinned by the fixture builder) -> the table's rule group -> lints.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/base/fatal_error.h"
#include "engine/linting/word_forms/adjective_for_noun.h"
#include "engine/linting/compounds/closed_compounds.h"
#include "engine/linting/style/initialism_linter.h"
#include "engine/linting/kit/map_phrase_linter.h"
#include "engine/linting/phrases/phrase_corrections_table.h"
#include "engine/linting/capitalization/proper_noun_capitalization_linters.h"
#include "engine/linting/capitalization/wordpress_capitalization.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"
#include "engine/support/rule_shapes.h"

using namespace parsel;

namespace {

// Every data file becomes one switched-on rule under its own name, and every
// file holds entries: a file left out of the packing, a row dropped or renamed
// on the way into the group, or a rule left off shows here.
TEST(PhraseCorrections, EveryDataFileIsOneRuleSwitchedOn) {
  // Rule names are taken from the file names without their extension. Files with other extensions
  // are passed over, and folders below this one are not entered.
  std::set<std::string> files;
  // The path is joined from the macro and the literal when compiling, but the folder is read when
  // the test runs, so the source tree has to be there.
  for (const auto& entry : std::filesystem::directory_iterator(MQ_SOURCE_DIR "/data/phrase_corrections"))
    if (entry.path().extension() == ".phrases") files.insert(entry.path().stem().string());
  std::set<std::string> packed;
  for (const PhraseCorrectionRow& row : phrase_correction_rows()) packed.insert(std::string(row.name));
  // Comparing whole sets catches both a file that was not packed and a packed row that has no
  // file.
  EXPECT_EQ(packed, files);

  const LintGroup group = phrase_corrections_table();
  // No plain rules, no duplicates, equal sizes and a successful lookup for each row together mean
  // that each row became exactly one chunk rule.
  EXPECT_TRUE(group.plain_rules().empty());
  EXPECT_TRUE(group.duplicate_names().empty());
  EXPECT_EQ(group.chunk_rules().size(), phrase_correction_rows().size());
  for (const PhraseCorrectionRow& row : phrase_correction_rows()) {
    EXPECT_TRUE(group.chunk_rules().count(row.name)) << row.name;
    EXPECT_TRUE(group.config().is_enabled(row.name)) << row.name;
    // The form of a row decides where its phrases are kept: in entries for many-to-many, in pairs
    // otherwise. Only the list that belongs to the form has to be filled.
    EXPECT_FALSE(row.many_to_many ? row.entries.empty() : row.pairs.empty()) << row.name;
  }
}

// Matching ignores letter case but not spacing: "further adieu" is found, with two spaces or a
// line break it is not. The replacement follows the capitals of the text, so "FURTHER ADIEU" gives
// "FURTHER ADO". A longer phrase can take in the article, as "an escape goat" becomes "a
// scapegoat", while after "that" only the two words are flagged.
TEST(PhraseCorrections, MatchesAndSuggestions) {
  LintGroup group = phrase_corrections_table();
  // The third list is not paired with the second. "Pass the arg and the args." has two findings
  // and one listed suggestion, while "Await for it" has one finding with two suggestions.
  const RuleCase cases[] = {
      {"We left without further adieu.", {"further adieu"}, {"further ado"}},
      {"Pass the arg and the args.", {"arg", "args"}, {"argument"}},
      {"The argument and argparse.", {}, {}},
      {"Use arg-parse.", {"arg"}, {"argument"}},
      {"further  adieu", {}, {}},
      {"further\nadieu", {}, {}},
      {"the client's side", {"client's side"}, {"client-side"}},
      {"the client\u2019s side", {"client\u2019s side"}, {"client-side"}},
      {"Further adieu", {"Further adieu"}, {"Further ado"}},
      {"FURTHER ADIEU", {"FURTHER ADIEU"}, {"FURTHER ADO"}},
      {"I seam tired.", {"I seam"}, {"I seem"}},
      {"If only I was taller.", {"If only I was"}, {"If only I were"}},
      // the understatement kept first; none where "not" follows "if" or "or"
      {"Not Unusual", {"Not Unusual"}, {"Fairly common", "Common"}},
      {"not unusual", {"not unusual"}, {"fairly common", "common"}},
      {"It is hard, if not impossible; whether or not unusual, it is not unlikely.",
       {"not unlikely"},
       {"fairly likely", "likely"}},
      {"he dose not", {"he dose"}, {"he does"}},
      {"an escape goat", {"an escape goat"}, {"a scapegoat"}},
      {"that escape goat", {"escape goat"}, {"scapegoat"}},
      {"That is bullocks!", {"is bullocks"}, {"is bollocks"}},
      {"Bullocks!", {"Bullocks!"}, {"Bollocks!"}},
      {"bullocks", {}, {}},
      {"wrote memorisation and wrote memorization",
       {"wrote memorisation", "wrote memorization"},
       {"rote memorisation"}},
      {"Argument to be said", {"Argument to be said"}, {"Argument to be made"}},
      {"Await for it", {"Await for"}, {"Await", "Wait for"}},
      {"AWAIT FOR IT", {"AWAIT FOR"}, {"AWAIT", "WAIT FOR"}},
      {"Now a days", {"Now a days"}, {"Nowadays"}},
      {"The GOVT said", {"GOVT"}, {"GOVERNMENT"}},
      {"Bane maries", {"Bane maries"}, {"Bains marie", "Bain maries"}},
      {"They hi jacked it.", {"hi jacked"}, {"hijacked"}},
      // A command word hyphenated to the one before it is a name.
      {"Run apt-get build-dep first.", {}, {}},
      {"Check the deps - and build.", {"deps"}, {"dependencies"}},
      // nor is one joined by a slash to a name: a path's part
      {"Updates go under deps/llhttp and node/deps; the deps are vendored.", {"deps"}, {"dependencies"}},
      {"BIN-DIR is where the files go; the dir is BIN-DIR.", {"dir"}, {"directory"}},
  };
  expect_rule_cases(group, cases);
}

// A programming shorthand is the field's settled term in a text with code in
// it, and a name when in capitals; elsewhere, and for other shorthands, the
// full word is still offered.
TEST(PhraseCorrections, ProgrammingShorthandsInTextsWithCode) {
  // The first two cases differ only in the code at the end: "deref" is flagged in plain text and
  // left alone beside `*p`. Fenced blocks, with backquotes or tildes, have the same effect. "govt"
  // is still expanded next to `x`, so code does not silence every shorthand. Capitals count only
  // when the whole word has them: "DIR" stays, "Args" becomes "Arguments".
  LintGroup group = phrase_corrections_table();
  const RuleCase cases[] = {
      {"You deref the pointer to read it.", {"deref"}, {"dereference"}},
      {"You deref the pointer, as in `*p`.", {}, {}},
      {"```\nint *p;\n```\n\nYou deref the pointer and read stdin.", {}, {}},
      {"~~~\nls\n~~~\n\nList the dir and pass the args.", {}, {}},
      {"The govt said so; see `x`.", {"govt"}, {"government"}},
      // in capitals, a code or a constant's name
      {"Add basic amino acids (ARG, LYS and HIS); set DIR first.", {}, {}},
      {"Pass the Args to it.", {"Args"}, {"Arguments"}},
  };
  expect_rule_cases(group, cases);
}

// The messages differ from row to row and so do the kinds, which shows that they are taken from
// the row. Priority 31 is also what the proper nouns and closed compounds below expect, while the
// initialisms and the adjective rules expect 127.
TEST(PhraseCorrections, LintCarriesTheRowsMessageKindAndPriority) {
  LintGroup group = phrase_corrections_table();
  const LintShapeCase cases[] = {
      {"without further adieu",
       "Don't confuse the French/German `adieu`, meaning `farewell`, with the English `ado`, meaning `fuss`.",
       LintKind::Eggcorn, 31},
      {"we make due with it", "Use `do` instead of `due` when referring to a resource scarcity.",
       LintKind::Miscellaneous, 31},
      {"it seams to be", "Did you mean `seem`? `Seam` refers to a line where two pieces of material are sewn together.",
       LintKind::Spelling, 31},
  };
  expect_lint_shapes(group, cases, plain_document, OtherLints::None);
}

// Calls the two lookup functions directly on tiny tables, with no document or group in between, so
// that letter case and order can be checked by themselves.
TEST(PhraseCorrections, SuggestionsComeFromTheTablesInOrder) {
  static constexpr PhrasePair pairs[] = {{"argument to be said", "argument to be made"}};
  // The stored phrase is in small letters and the text starts with a capital. It is found all the
  // same, and the capital is carried over to "Argument to be made".
  const std::vector<char32_t> capital = utf8_to_chars("Argument to be said");
  std::vector<Suggestion> s = phrase_pair_suggestions(pairs, capital);
  // The size is asserted first, since the next line indexes the list.
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(chars_to_utf8(s[0].text), "Argument to be made");
  // Apart from letter case the text has to equal the stored phrase, so a second space is enough to
  // find nothing.
  EXPECT_TRUE(phrase_pair_suggestions(pairs, utf8_to_chars("argument  to be said")).empty());
  // Stored phrases have to be in small letters. The text is folded before the comparison and the
  // table is not, so this entry is not found even though the text is spelled exactly like it.
  static constexpr PhrasePair stored_capital[] = {{"Argument to be said", "x"}};
  EXPECT_TRUE(phrase_pair_suggestions(stored_capital, capital).empty());
  static constexpr std::string_view wrong[] = {"a b"};
  static constexpr std::string_view right[] = {"c", "d"};
  static constexpr PhraseSetEntry entries[] = {{wrong, right}};
  // "A B" matches the stored "a b". The entry has two right phrases, so two suggestions come back
  // in table order, each with the capital of the text: "c" as "C", "d" as "D".
  s = phrase_group_suggestions(entries, utf8_to_chars("A B"));
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(chars_to_utf8(s[0].text), "C");
  EXPECT_EQ(chars_to_utf8(s[1].text), "D");
}

// Each text departs from a valid file in a single point, so a throw can be put down to that point.
// The accepted form is shown in the two tests that follow. When the format gains a line, add its
// malformed variant here.
TEST(PhraseCorrections, MalformedFilesAreFatal) {
  const char* bad[] = {
      "form one-to-one\nkind Eggcorn\nmessage m\ndescription d\ngroup G\n",                   // no entries
      "form one-to-one\nkind Eggcorn\nmessage m\ndescription d\ngroup G\nhyphenated skip\n",  // no entries
      "form sideways\nkind Eggcorn\nmessage m\ndescription d\ngroup G\na -> b\n",             // unknown form
      "form one-to-one\nkind Nonsense\nmessage m\ndescription d\ngroup G\na -> b\n",          // unknown kind
      "form one-to-one\nkind Eggcorn\nmessage m\ndescription d\ngroup G\na b\n",              // no arrow
      "form one-to-one\nkind Eggcorn\nmessage m\ndescription d\ngroup G\na | c -> b\n",       // several
      "form many-to-many\nkind Eggcorn\nmessage m\ndescription d\ngroup G\na |  -> b\n",      // empty phrase
      "form one-to-one\nkind Eggcorn\nmessage m\ndescription d\na -> b\n",                    // no group
      "form one-to-one\nkind Eggcorn\nmessage m\ndescription d\ngroup G\ndefault maybe\na -> b\n",
      "form one-to-one\nkind Eggcorn\nmessage m\ndescription d\ngroup G\nhyphenated keep\na -> b\n",
      "form one-to-one\nkind Eggcorn\nmessage m\ndescription d\ngroup G\nfield cooking\na -> b\n",
      // the optional lines out of their order
      "form one-to-one\nkind Eggcorn\nmessage m\ndescription d\ngroup G\ndefault off\nlabel L\na -> b\n",
      // examples not written as the rule language writes them
      "form one-to-one\nkind Eggcorn\nmessage m\ndescription d\ngroup G\ntest a b\na -> b\n",
      "form one-to-one\nkind Eggcorn\nmessage m\ndescription d\ngroup G\ntest \"a\"\na -> b\n",
      "form one-to-one\nkind Eggcorn\nmessage m\ndescription d\ngroup G\ntest \"a\" \"b\" \"c\"\na -> b\n",
      "form one-to-one\nkind Eggcorn\nmessage m\ndescription d\ngroup G\ntest \"a\" \"b\na -> b\n",
      "form one-to-one\nkind Eggcorn\nmessage m\ndescription d\ngroup G\nallows \"a\" \"b\"\na -> b\n",
      "form one-to-one\nkind Eggcorn\nmessage m\ndescription d\ngroup G\ntest \"a\" \"b\"\n",  // no entries
  };
  // The loop goes on after a text that parses, so one run lists each malformed text that was
  // accepted, printed in full.
  for (const char* text : bad) EXPECT_THROW(parse_phrase_correction("Bad", text), FatalError) << text;
}

TEST(PhraseCorrections, FilesDeclareTheirSettingsEntry) {
  // The smallest valid file: five header lines and one entry. It fixes what a file gets when it
  // leaves the optional lines out: an empty label, switched on, and both flags false.
  const PhraseCorrectionRow plain =
      parse_phrase_correction("A", "form one-to-one\nkind Eggcorn\nmessage m\ndescription d\ngroup G\na -> b\n");
  EXPECT_EQ(plain.group, "G");
  EXPECT_EQ(plain.label, "");
  EXPECT_TRUE(plain.on);
  EXPECT_FALSE(plain.skip_hyphenated);
  EXPECT_FALSE(plain.programming_term);
  // The optional lines together, in an accepted order: label, default, hyphenated, field. "G H"
  // and "B / b" come back whole, so a value may contain spaces and a slash.
  const PhraseCorrectionRow all = parse_phrase_correction(
      "B",
      "form one-to-one\nkind Eggcorn\nmessage m\ndescription d\ngroup G H\nlabel B / b\ndefault off\nhyphenated "
      "skip\nfield programming\na -> b\n");
  EXPECT_EQ(all.group, "G H");
  EXPECT_EQ(all.label, "B / b");
  EXPECT_FALSE(all.on);
  EXPECT_TRUE(all.skip_hyphenated);
  EXPECT_TRUE(all.programming_term);
  // The entry after the optional lines is still read as an entry, so none of them has swallowed
  // it.
  ASSERT_EQ(all.pairs.size(), 1u);
}

// A test line holds a text and its corrected form and becomes a Corrects example, while an allows
// line holds one text and becomes an Allows example. The two kinds may be mixed, and they keep the
// order of the file.
TEST(PhraseCorrections, FilesCarryTheirExamples) {
  const PhraseCorrectionRow row =
      parse_phrase_correction("A",
                              "form one-to-one\nkind Eggcorn\nmessage m\ndescription d\ngroup G\ndefault off\n"
                              "test \"an a here\" \"a b here\"\nallows \"a b\"\ntest \"a\" \"b\"\na -> b\n");
  // The count has to be asserted before the examples are indexed below.
  ASSERT_EQ(row.examples.size(), 3u);
  EXPECT_EQ(row.examples[0].kind, RuleExample::Corrects);
  EXPECT_EQ(row.examples[0].text, "an a here");
  EXPECT_EQ(row.examples[0].expected, "a b here");
  EXPECT_EQ(row.examples[1].kind, RuleExample::Allows);
  EXPECT_EQ(row.examples[1].text, "a b");
  EXPECT_EQ(row.examples[2].kind, RuleExample::Corrects);
  // The default line stands before the examples and still takes effect.
  EXPECT_FALSE(row.on);
  // The examples are not entries.
  ASSERT_EQ(row.pairs.size(), 1u);
  EXPECT_EQ(row.pairs[0].wrong, "a");
}

// One rule per group of the data file, under the group's name.
TEST(ProperNouns, TableHoldsARulePerGroup) {
  const LintGroup group = proper_noun_rules_new();
  std::set<std::string> groups, rules;
  for (const ProperNounGroup& g : proper_noun_groups()) {
    groups.insert(g.name);
    // A group without names would give a rule with nothing to look for, which comparing the names
    // below could not show.
    EXPECT_FALSE(g.canonical.empty()) << g.name;
  }
  for (const auto& entry : group.chunk_rules()) rules.insert(entry.first);
  // The sets are compared whole, so a group without a rule and a rule without a group both fail.
  EXPECT_EQ(rules, groups);
}

// Unlike the phrase corrections, these rules match across two spaces or a line break and put a
// single space in the replacement. A full stop or comma between the words prevents the match. Two
// findings can cover the same words, as "george town" shows.
TEST(ProperNouns, MatchesAndSuggestions) {
  LintGroup group = proper_noun_rules_new();
  // The canonical spelling replaces the capitals of the text, so "NORTH AMERICA" becomes "North
  // America" and not the other way round. Small words inside a name count too: "Andorra La Vella"
  // is flagged for its "La". Only a leading article follows the text, with "the bahamas" giving
  // "the Bahamas" and "THE BAHAMAS" giving "The Bahamas".
  const RuleCase cases[] = {
      {"north america", {"north america"}, {"North America"}},
      {"North America", {}, {}},
      {"NORTH AMERICA", {"NORTH AMERICA"}, {"North America"}},
      {"North america", {"North america"}, {"North America"}},
      {"North  America", {"North  America"}, {"North America"}},
      {"North\nAmerica", {"North\nAmerica"}, {"North America"}},
      {"South  America", {"South  America"}, {"South America"}},
      // The longest listed name wins where several match.
      {"new york city", {"new york city"}, {"New York City"}},
      {"new york", {"new york"}, {"New York"}},
      {"apple airpods pro", {"apple airpods pro"}, {"Apple AirPods Pro"}},
      {"apple iphone", {"apple iphone"}, {"Apple iPhone"}},
      {"george town", {"george town", "george town"}, {"George Town"}},
      {"andorra la vella", {"andorra la vella"}, {"Andorra la Vella"}},
      {"Andorra La Vella", {"Andorra La Vella"}, {"Andorra la Vella"}},
      {"sao tome", {}, {}},
      {"halloween", {"halloween"}, {"Halloween"}},
      {"South. America", {}, {}},
      {"north, america", {}, {}},
      // a name's leading article is small inside a sentence; its other words are not
      {"It was somewhere in the Bahamas that he landed.", {}, {}},
      {"They met in the Hague.", {}, {}},
      {"They sailed to the bahamas.", {"the bahamas"}, {"the Bahamas"}},
      {"They sailed to THE BAHAMAS.", {"THE BAHAMAS"}, {"The Bahamas"}},
  };
  expect_rule_cases(group, cases);
  const LintShapeCase shapes[] = {
      {"north america",
       "When referring to North, Central, and South America, make sure to treat them as a proper noun.",
       LintKind::Capitalization, 31},
  };
  expect_lint_shapes(group, shapes, plain_document, OtherLints::None);
}

TEST(ProperNouns, MalformedTableIsFatal) {
  // In turn: a list where an object is needed, a group without a description, names given as a
  // string instead of a list, and JSON that breaks off.
  for (const char* text : {"[]", "{\"A\": {\"canonical\": [\"x\"]}}",
                           "{\"A\": {\"canonical\": \"x\", \"description\": \"d\"}}", "{\"A\": "})
    EXPECT_THROW(parse_proper_noun_groups(text), FatalError) << text;
  // The accepted form, close to the rejected ones, shows that those fail for their defects: a
  // group name leading to a list of names and a description.
  const std::vector<ProperNounGroup> ok =
      parse_proper_noun_groups(R"({"A": {"canonical": ["B C"], "description": "d"}})");
  ASSERT_EQ(ok.size(), 1u);
  EXPECT_EQ(ok[0].canonical, std::vector<std::string>{"B C"});
}

// These rules go into the plain map, unlike the phrase corrections and proper nouns, which are
// chunk rules. A row moved to the other map would be missing from the set compared here.
TEST(ClosedCompounds, TableHoldsAPlainRulePerRow) {
  const LintGroup group = closed_compound_rules_new();
  std::set<std::string> rows, rules;
  for (const ClosedCompoundRow& row : closed_compound_rows()) rows.emplace(row.name);
  for (const auto& entry : group.plain_rules()) rules.insert(entry.first);
  EXPECT_EQ(rules, rows);
  EXPECT_EQ(group.plain_rules().at("Instead")->description(),
            "Looks for incorrect spacing inside the closed compound `instead`.");
}

TEST(ClosedCompounds, MatchesAndSuggestions) {
  LintGroup group = closed_compound_rules_new();
  // The parts may be separated by a space, a hyphen or a line break, but not by a comma. The
  // result takes its capitals from the text: "Every One" gives "Everyone" and "EVERY ONE" gives
  // "EVERYONE". A wrong form may hold a misspelling as well, as "key stoke" gives "keystroke". A
  // following "of" keeps "every one" apart.
  const RuleCase cases[] = {
      {"any body", {"any body"}, {"anybody"}},
      {"Any body", {"Any body"}, {"Anybody"}},
      {"Every One", {"Every One"}, {"Everyone"}},
      {"EVERY ONE", {"EVERY ONE"}, {"EVERYONE"}},
      {"every one of them", {}, {}},
      {"Every one of the keys works.", {}, {}},
      {"Every one came to the party.", {"Every one"}, {"Everyone"}},
      // capitalised words before another capitalised one are a name's
      {"The World Wide Fund (WWF) and the World Wide Web began.", {}, {}},
      {"It grew World Wide in a year.", {"World Wide"}, {"Worldwide"}},
      {"worth-while", {"worth-while"}, {"worthwhile"}},
      {"worth while", {"worth while"}, {"worthwhile"}},
      {"key stoke", {"key stoke"}, {"keystroke"}},
      {"key stroke", {"key stroke"}, {"keystroke"}},
      {"in so far", {"in so far"}, {"insofar"}},
      {"instead", {}, {}},
      {"any\nbody", {"any\nbody"}, {"anybody"}},
      {"any, body", {}, {}},
      {"any body and some body. any body", {"any body", "any body", "some body"}, {"anybody"}},
  };
  expect_rule_cases(group, cases);
  // Words around the phrase that show it is meant apart.
  const RuleCase apart[] = {
      {"loop over all given files", {}, {}},
      {"spread over all of the disks", {}, {}},
      {"the over all cost", {"over all"}, {"overall"}},
      // a capital letter inside a sentence is named, not the article
      {"the means for like A over all B classes", {}, {}},
      {"Take the means of A over all B classes, then the over all cost.", {"over all"}, {"overall"}},
      {"It went well over all.", {"over all"}, {"overall"}},
      {"Christ, who is over all, God blessed; he reigns over all.", {}, {}},
      {"Import the re module.", {}, {}},
      {"Look the re is", {"the re"}, {"there"}},
      {"longing for the re-entrance of her cousin", {}, {}},
      {"The suffix causes the RE of the last search to be used.", {}, {}},
      {"that some one of their friends", {}, {}},
      {"the admirer of some one else", {"some one"}, {"someone"}},
      // "one" counting the noun after it
      {"paid for every one dollar", {}, {}},
      {"252p for every one stg nominal", {}, {}},
      {"every one gets 2 kg", {"every one"}, {"everyone"}},
      {"every one wants it", {"every one"}, {"everyone"}},
      {"some sixty times, and some one hundred times", {}, {}},
      {"some one wants it", {"some one"}, {"someone"}},
      // a past form the tagger may read as a noun is the pronoun's verb
      {"Some one called.", {"Some one"}, {"Someone"}},
      // a direction after a noun or a verb; the adjective after a determiner
      // or a linking verb
      {"A pawn moves one square straight forward, and reigns straight forward.", {}, {}},
      {"It is straight forward; the straight forward way.",
       {"straight forward", "straight forward"},
       {"straightforward"}},
  };
  // These cases turn on parts of speech, so the words that decide them get fixed word data.
  // "dollar" as a noun makes the "one" before it a number and nothing is flagged; "wants" as a
  // verb leaves "every one" to be joined.
  expect_rule_cases(group, apart, [](const std::string& text) {
    // "A" is given as a determiner although the cases use it as a name. "Take the means of A over
    // all B classes" is left alone only if the capital inside the sentence outweighs that word
    // data.
    return document_with_words(text,
                               {{"the", determiner_meta()},
                                {"A", determiner_meta()},
                                {"module", noun_meta()},
                                {"dollar", with_tag(noun_meta(), UPOS::NOUN)},
                                {"hundred", with_tag(noun_meta(), UPOS::NUM)},
                                {"square", with_tag(noun_meta(), UPOS::NOUN)},
                                {"wants", with_tag(verb_meta(VerbFormFlags::THIRD_PERSON_SINGULAR), UPOS::VERB)},
                                {"is", with_tag(verb_meta(VerbFormFlags::THIRD_PERSON_SINGULAR), UPOS::AUX)},
                                {"reigns", with_tag(verb_meta(VerbFormFlags::THIRD_PERSON_SINGULAR), UPOS::VERB)}});
  });
  const LintShapeCase shapes[] = {
      {"in stead", "Did you mean the closed compound `instead`?", LintKind::Miscellaneous, 31},
  };
  expect_lint_shapes(group, shapes, plain_document, OtherLints::None);
}

// Runs one group on two documents by turns. Both have two words, so their length does not tell
// them apart, and an index left over from the other document would give the wrong compound or
// none.
TEST(ClosedCompounds, TheSharedWordIndexFollowsTheDocument) {
  LintGroup group = closed_compound_rules_new();
  const Document a = document_with_words("any body", {});
  const Document b = document_with_words("some one", {});
  // The second round returns to the first document after the second has been seen. Within a round
  // each document is also run twice in a row, so a repeated run has to give the same result.
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(findings(group, a).size(), 1u);
    EXPECT_EQ(findings(group, a)[0].suggestions, std::vector<std::string>{"anybody"});
    ASSERT_EQ(findings(group, b).size(), 1u);
    EXPECT_EQ(findings(group, b)[0].suggestions, std::vector<std::string>{"someone"});
  }
}

// The names of rows and rules are compared as sets, and the rules are looked for in the chunk map
// only, so a row registered elsewhere would fail here.
TEST(Initialisms, TableHoldsARulePerRow) {
  const LintGroup group = initialism_rules_new();
  std::set<std::string> rows, rules;
  for (const InitialismRow& row : initialism_rows()) rows.emplace(row.name);
  for (const auto& entry : group.chunk_rules()) rules.insert(entry.first);
  EXPECT_EQ(rules, rows);
  EXPECT_EQ(group.chunk_rules().at("ByTheWay")->description(), "Expands an initialism.");
}

TEST(Initialisms, MatchesAndSuggestions) {
  LintGroup group = initialism_rules_new();
  // Only the first letter of the text sets the first letter of the expansion: "IMo" gives "In my
  // opinion", "iMO" gives "in my opinion", and full capitals do not carry over. In "idk" the
  // pronoun is itself the first letter and becomes small; in "afaict" it stands inside and keeps
  // its capital. Whole words alone match, so "btws" is left, and so is "i.m.o." with its full
  // stops.
  const RuleCase cases[] = {
      {"IMO", {"IMO"}, {"In my opinion"}},
      {"imo", {"imo"}, {"in my opinion"}},
      {"Imo", {"Imo"}, {"In my opinion"}},
      {"IMo", {"IMo"}, {"In my opinion"}},
      {"iMO", {"iMO"}, {"in my opinion"}},
      {"idk", {"idk"}, {"i don't know"}},
      {"IDK", {"IDK"}, {"I don't know"}},
      {"Idk", {"Idk"}, {"I don't know"}},
      {"IMHO", {"IMHO"}, {"In my humble opinion", "In my honest opinion"}},
      {"eli5", {"eli5"}, {"explain like I'm five"}},
      {"ELI5", {"ELI5"}, {"Explain like I'm five"}},
      {"iykyk", {"iykyk"}, {"if you know, you know"}},
      // The stored capital of the pronoun stays.
      {"AFAICT", {"AFAICT"}, {"As far as I can tell"}},
      {"afaict", {"afaict"}, {"as far as I can tell"}},
      {"btws imos fyis", {}, {}},
      {"imo, yes", {"imo"}, {"in my opinion"}},
      {"(imo)", {"imo"}, {"in my opinion"}},
      {"i.m.o.", {}, {}},
  };
  expect_rule_cases(group, cases);
  const LintShapeCase shapes[] = {
      {"tbh", "Try expanding this initialism.", LintKind::Miscellaneous, 127},
  };
  expect_lint_shapes(group, shapes, plain_document, OtherLints::None);
}

TEST(BeAdjective, TableHoldsAPlainRulePerRow) {
  const LintGroup group = adjective_for_noun_rules_new();
  std::set<std::string> rows, rules;
  for (const AdjectiveForNounRow& row : adjective_for_noun_rows()) rows.emplace(row.name);
  for (const auto& entry : group.plain_rules()) rules.insert(entry.first);
  EXPECT_EQ(rules, rows);
  // The rules share one description, which therefore names no particular word. The message of a
  // finding does name both words, as the last case of the next test shows.
  for (const auto& [name, rule] : group.plain_rules())
    EXPECT_EQ(rule->description(), "Detects incorrect use of 'be + verb' instead of `be + adjective`.");
}

// A finding needs a fitting subject, a form of "be" and the noun, but only the noun is flagged and
// replaced. "It is shock" passes because of its subject. Contractions count with either apostrophe
// or with none, as in "theyre bias". A line break between the words is allowed; a comma or a blank
// line ends the match.
TEST(BeAdjective, MatchesAndSuggestions) {
  LintGroup group = adjective_for_noun_rules_new();
  // What follows the noun can clear it, and this depends on the noun: "worry free" passes while
  // "concern free" is flagged. The following word has to match whole, so "worry wart" passes and
  // "worry warty" does not. "there we were shock" passes too, but a comma after "There" brings the
  // finding back.
  const RuleCase cases[] = {
      {"I am worry about it.", {"worry"}, {"worried"}},
      {"They're Concern", {"Concern"}, {"Concerned"}},
      {"THEY'RE SHOCK", {"SHOCK"}, {"SHOCKED"}},
      {"im worry", {"worry"}, {"worried"}},
      {"theyre bias", {"bias"}, {"biased"}},
      {"I'm worry", {"worry"}, {"worried"}},
      {"they're bias", {"bias"}, {"biased"}},
      {"I\u2019m worry", {"worry"}, {"worried"}},
      {"they\u2019re bias", {"bias"}, {"biased"}},
      {"It is shock", {}, {}},
      {"It was bias", {}, {}},
      {"It's worry", {}, {}},
      {"He is worried", {}, {}},
      {"I am worries", {}, {}},
      {"I am worry-free", {}, {}},
      {"I am worry free", {}, {}},
      {"I am worry wart", {}, {}},
      {"they're shock resistant", {}, {}},
      {"they're bias corrected", {}, {}},
      {"I am BIAS FREE", {}, {}},
      {"I am worry warty", {"worry"}, {"worried"}},
      {"I am concern free", {"concern"}, {"concerned"}},
      {"there we were shock", {}, {}},
      {"There, we were shock", {"shock"}, {"shocked"}},
      {"I was, shock", {}, {}},
      {"I am\nworry", {"worry"}, {"worried"}},
      {"I am\n\nworry", {}, {}},
      {"I am worry", {"worry"}, {"worried"}},
      {"I am worry and they are worry.", {"worry", "worry"}, {"worried"}},
      {"I am bias against it.", {"bias"}, {"biased"}},
      {"I am bias-free", {}, {}},
      {"They're worry free", {}, {}},
      {"She was Shock about it", {"Shock"}, {"Shocked"}},
      {"she was shock absorbers", {}, {}},
      {"We were prejudice against", {"prejudice"}, {"prejudiced"}},
      {"there we were prejudice", {}, {}},
  };
  expect_rule_cases(group, cases, with_subject_pronouns);
  // The message is filled in from the row, with the adjective first and the flagged word second.
  const LintShapeCase shapes[] = {
      {"I am worry about it.", "Use the adjective 'worried' instead of the verb 'worry'.", LintKind::Usage, 127},
  };
  expect_lint_shapes(group, shapes, with_subject_pronouns, OtherLints::None);
}

TEST(WordPressCapitalization, FlagsOtherLetterCases) {
  // This rule comes from no table, so the test makes an empty group, adds the rule under its name
  // and then switches on what the group holds.
  LintGroup group = lint_group_new();
  group.add_plain_rule("WordPressCapitalization", wordpress_capitalization_new({}));
  lint_group_set_all(group, RuleState::On);
  // The replacement is fixed and does not follow the text: both "Wordpress" and "WORDPRESS" become
  // "WordPress". The exact spelling gives no finding, and a longer word such as "wordpresses" is
  // not matched.
  const RuleCase cases[] = {
      {"I blog on wordpress.", {"wordpress"}, {"WordPress"}},
      {"Wordpress and WORDPRESS", {"Wordpress", "WORDPRESS"}, {"WordPress"}},
      {"WordPress is fine.", {}, {}},
      {"wordpresses", {}, {}},
  };
  expect_rule_cases(group, cases);
}

}  // namespace
