#include <gtest/gtest.h>

#include "engine/linting/punctuation_spacing/notation_dialect.h"
#include "engine/support/engine_document.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"
#include "engine/support/rule_shapes.h"

using namespace parsel;

namespace {

RuleInputs in_dialect(DialectFlags dialect) {
  RuleInputs inputs;
  inputs.dialect = dialect;
  return inputs;
}

TEST(NotationDialect, Cases) {
  LintGroup group = group_of_rows(parsel::notation_dialect_rows());
  const RuleCase cases[] = {
      {"at 5 am in the morning", {" am in the morning"}, {" am", " in the morning"}},
      {"am at night", {"am at night"}, {"am", " at night"}},
      {"9 pm in the evening", {" pm in the evening"}, {" pm", " in the evening"}},
      {"I am in the morning group", {" am in the morning"}, {" am", " in the morning"}},
      {"am in the garden", {}, {}},
      {"pages 4--7", {"--"}, {"\u2013"}},
      {"wait---no", {"---"}, {"\u2014"}},
      // three hyphens that open a line against a name mark a list's entry
      {"---amsclass.dtx 2.06 2000/06/02\n---upref.dtx 2.01; wait--no", {"--"}, {"\u2014"}},
      {"a----b", {}, {}},
      {"type it --version first", {}, {}},
      {"export X='--color=auto' now", {}, {}},
      // against a word, two hyphens are a typed em dash; spaced or between
      // numbers, an en dash
      {"sure?--is it", {"--"}, {"\u2014"}},
      {"his meaning?\"--and she", {"--"}, {"\u2014"}},
      {"with Yojo--the name of his god--and", {"--", "--"}, {"\u2014"}},
      {"I think that--\"", {"--"}, {"\u2014"}},
      {"--version prints it", {}, {}},
      // an option quoted with a grave accent and a straight quote
      {"The option `--blend-colorspace' sets it, as `--' ends them; it--not", {"--"}, {"\u2014"}},
      {"tar {--diff|--compare} [--file ARCHIVE]", {}, {}},
      // an operator or an option quoted as code
      {"The \u2018--\u2019 option ends them; '-- VAR' and 'VAR --' decrement it.", {}, {}},
      {"\u201CI was going to--\u201D he said -- and stopped.", {"--", "--"}, {"\u2014"}},
      // arrows drawn with hyphens
      {"from stable --> testing <-- unstable, a <---> b", {}, {}},
      {"it--version", {"--"}, {"\u2014"}},
      {"it -- version", {"--"}, {"\u2013"}},
      // an option's long form after a slash; a sign-off, a note or the option
      // itself opening a line before a capital; a line that goes on in small
      // letters opens with a dash
      {"the \"-r/--root-command\" option", {}, {}},
      {"Thanks.\n\n-- Agustin Martin <am@debian.org>, Tue, 1 Mar 2011", {}, {}},
      {"Options:\n\n-- The double minus sign ends the options.", {}, {}},
      {"-- NOTE - this part is a proof of concept", {}, {}},
      {"Move them all.\n\n-- and your stock is empty.", {"--"}, {"\u2013"}},
      {"It ends. -- The rest waits.", {"--"}, {"\u2013"}},
      // a label framed by two hyphens each side is display text as the
      // program shows it; an aside between dashes, or a speech broken off
      // inside its quotation, is prose
      {"The column will display -- Split Transaction --. The pager shows \"--More--\" and (-- None --).", {}, {}},
      {"this gesture -- the shrug -- among them; he met -- Captain Ahab -- there.",
       {"--", "--", "--", "--"},
       {"\u2013"}},
      {"\"Wait -- Mara --\" he said, and wrote -- Split transaction --.", {"--", "--", "--"}, {"\u2013"}},
      {"The split shows the text --Split Transaction-- and a button; he came--Captain Ahab--and went.",
       {"--", "--"},
       {"\u2014"}},
      // three hyphens frame a label as two do, alone on its line too; a
      // spaced aside of three is still a dash
      {"--- Begin Text Message ---\n\n-- Split Transaction --\n\nIt says --- Begin Text Message ---.", {}, {}},
      {"The answer --- if there is one --- is here.", {"---", "---"}, {"\u2014"}},
      {"a-b", {}, {}},
      {"5' 10\"", {"' 10\""}, {"\u2032 10\u2033"}},
      {"5\u2032 10\u2033", {}, {}},
      {"5\u2032 10\"", {"\u2032 10\""}, {"\u2032 10\u2033"}},
      {"40\u00B0 30'", {"\u00B0 30'"}, {"\u00B0 30\u2032"}},
      {"40\u00B0 30\u2032", {}, {}},
      {"In American English we take a look and had a look", {"had"}, {"took", "taken"}},
      {"Had a look", {"Had"}, {"Took", "Taken"}},
      {"having a look", {"having"}, {"taking"}},
      {"take a look", {}, {}},
      {"thrown out of the window", {" of"}, {""}},
      {"thrown out the window", {}, {}},
      // Regionalisms
      {"an eggplant", {}, {}},
      {"an aubergine", {"aubergine"}, {"eggplant"}},
      {"Aubergine soup", {"Aubergine"}, {"Eggplant"}},
      // a common word's spelling with a capital inside a sentence is a name
      {"those from around Tyre and Sidon", {}, {}},
      {"a flat tyre near Tyre", {"tyre"}, {"tire"}},
      {"\"Tyre is flat,\" he said.", {"Tyre"}, {"Tire"}},
      {"out of petrol", {"petrol"}, {"gas", "gasoline"}},
      {"the petrol station", {"petrol"}, {"gas", "gasoline"}},
      {"prepone it", {"prepone"}, {}},
      {"Bharat", {"Bharat"}, {"India"}},
      {"a Britisher", {"Britisher"}, {"Brit"}},
      {"a fanny pack", {}, {}},
      {"a bum\nbag", {"bum\nbag"}, {"fanny pack"}},
      {"an RV", {}, {}},
      {"the Xerox", {}, {}},
  };
  expect_rule_cases(group, cases);
  // On prose as the grammar check reads it: after a preposition, or before
  // "but", "else" or "of", "nought" is nothing, not the digit.
  const RuleCase nothing[] = {
      {"why dost thou set at nought thy brother? It came to nought.", {}, {}},
      {"The dial read nought point five.", {"nought"}, {"zero"}},
      {"His garments, nought but many ragged clouts; he knew nought else, nought of it.", {}, {}},
  };
  expect_rule_cases(group, nothing, [](const std::string& text) { return engine_document(text); });
}

// Two hyphens between an adjective and a participle may be a compound's one
// hyphen as well as an em dash; elsewhere against words they are the dash.
TEST(NotationDialect, DashesInWordContext) {
  LintGroup group = group_of_rows(parsel::notation_dialect_rows());
  const RuleCase cases[] = {
      {"If new--created unto the image.", {"--"}, {"-", "\u2014"}},
      {"An old--fashioned man.", {"--"}, {"-", "\u2014"}},
      {"He was old--and tired.", {"--"}, {"\u2014"}},
      {"The man--created by them--left.", {"--", "--"}, {"\u2014"}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

// The idiom goes with verbs of going and throwing, or a copula; after
// another verb the window is one to look or drag something out of.
TEST(NotationDialect, OutOfTheWindowAfterItsVerb) {
  LintGroup group = group_of_rows(parsel::notation_dialect_rows());
  const RuleCase cases[] = {
      {"Our plans went out of the window. It's all out of the window.", {" of", " of"}, {""}},
      {"Just drag its right-hand border out of the window. She looked out of the window.", {}, {}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

TEST(NotationDialect, BritishCases) {
  LintGroup group = group_of_rows(parsel::notation_dialect_rows(), in_dialect(DialectFlags::BRITISH));
  const RuleCase cases[] = {
      {"took a look", {"took"}, {"had"}},
      {"have a look", {}, {}},
      {"thrown out the window", {"out"}, {" of"}},
      {"thrown out of the window", {}, {}},
      // Regionalisms
      {"an eggplant", {"eggplant"}, {"aubergine"}},
      {"more gasoline", {"gasoline"}, {"petrol"}},
      {"on the sidewalk", {"sidewalk"}, {"pavement"}},
      {"our rv", {"rv"}, {"campervan"}},
      {"a cheque", {}, {}},
      {"the soccer match", {"soccer"}, {"football"}},
  };
  expect_rule_cases(group, cases);
}

TEST(NotationDialect, IndianCases) {
  LintGroup group = group_of_rows(parsel::notation_dialect_rows(), in_dialect(DialectFlags::INDIAN));
  const RuleCase cases[] = {
      {"thrown out the window", {}, {}},
      {"thrown out of the window", {}, {}},
      {"had a look", {"had"}, {"took", "taken"}},
  };
  expect_rule_cases(group, cases);
}

TEST(NotationDialect, LintShapes) {
  LintGroup american = group_of_rows(parsel::notation_dialect_rows());
  const LintShapeCase cases[] = {
      {"at 5 am in the morning",
       "The time period is redundant because it repeats what's already specified by the AM/PM indicator.",
       LintKind::Redundancy, 50},
      {"4--7", "Replace these two hyphens with an en dash (\u2013).", LintKind::Formatting, 63},
      {"so--then", "Replace these two hyphens with an em dash (\u2014).", LintKind::Formatting, 63},
      {"4---7", "Replace these three hyphens with an em dash (\u2014).", LintKind::Formatting, 63},
      {"5' 10\"",
       "For feet and inches or minutes and seconds, use the correct prime and double prime symbols (\u2032 and "
       "\u2033) rather than apostrophes or quotes.",
       LintKind::Formatting, 127},
      {"40\u00B0 30'", "For minutes, use the correct prime symbol (\u2032) rather than an apostrophe or single quote.",
       LintKind::Formatting, 127},
      {"out of the window",
       "If this is the idiom about abandoning a plan, it's more usual to leave out `of` in American English",
       LintKind::Regionalism, 127},
      {"Had a look", "American English prefers `took a look` or `taken a look` over `had a look`.",
       LintKind::Regionalism, 63},
      {"aubergine", "`aubergine` isn't used in American English. Use `eggplant` instead.", LintKind::Regionalism, 64},
      {"petrol", "`petrol` isn't used in American English.", LintKind::Regionalism, 64},
      {"prepone", "`prepone` isn't used in American English.", LintKind::Regionalism, 64},
      {"Bharat", "`bharat` isn't used in American English. Use `India` instead.", LintKind::Regionalism, 64},
  };
  expect_lint_shapes(american, cases);
  LintGroup british = group_of_rows(parsel::notation_dialect_rows(), in_dialect(DialectFlags::BRITISH));
  const LintShapeCase british_cases[] = {
      {"out the window", "If this is the idiom about abandoning a plan, consider using `of` in British English",
       LintKind::Regionalism, 127},
      {"took a look", "British English prefers `had a look` over `took a look`.", LintKind::Regionalism, 63},
      {"eggplant", "`eggplant` isn't used in British English. Use `aubergine` instead.", LintKind::Regionalism, 64},
      {"gasoline", "`gasoline` isn't used in British English. Use `petrol` instead.", LintKind::Regionalism, 64},
  };
  expect_lint_shapes(british, british_cases);
}

}  // namespace
