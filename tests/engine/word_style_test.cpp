// Word-level style rules: swear words, unpaired quotes, quiet and quite, very
// unique, discourse markers, contractions, fav, and have a hard time; and the
// article a word takes.
#include <gtest/gtest.h>

#include <optional>

#include "common/chars.h"
#include "engine/linting/kit/indefinite_article.h"
#include "engine/spell/dictionary.h"
#include "engine/support/engine_document.h"
#include "engine/linting/style/word_style.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"

using namespace parsel;

namespace {

DictWordMetadata swear() {
  DictWordMetadata m = noun_meta();
  m.swear = true;
  return m;
}
DictWordMetadata negative_contraction() {
  DictWordMetadata m = verb_meta(VerbFormFlags::LEMMA);
  m.orth_info = OrthographyFlags::APOSTROPHE;
  return m;
}

Document style_document(const std::string& text) {
  DictWordMetadata preposition;
  preposition.preposition = true;
  return document_with_words(text, {{"of", preposition},
                                    {"shit", swear()},
                                    {"Shit", swear()},
                                    {"fucking", swear()},
                                    {"Fucking", swear()},
                                    {"bullshit", swear()},
                                    {"asshole", swear()},
                                    {"arse", swear()},
                                    {"ass", swear()},
                                    {"asses", swear()},
                                    {"ASS", swear()},
                                    {"wild", adjective_meta()},
                                    {"heck", swear()},
                                    {"very", adverb_meta()},
                                    {"really", adverb_meta()},
                                    {"now", adverb_meta()},
                                    {"always", adverb_meta()},
                                    {"happy", adjective_meta()},
                                    {"loud", adjective_meta()},
                                    {"here", adverb_meta()},
                                    {"ain't", negative_contraction()},
                                    {"big", with_tag(adjective_meta(), UPOS::ADJ)}});
}

TEST(WordStyle, TheExamplesOfEachRule) {
  LintGroup group = group_of_rows(word_style_rows());
  const RuleCase cases[] = {
      // AvoidCurses
      {"shit", {"shit"}, {"****", "sh*t", "crap", "poo", "poop", "feces", "dung", "damn", "hoot"}},
      {"Shit", {"Shit"}, {"****", "Sh*t", "Crap", "Poo", "Poop", "Feces", "Dung", "Damn", "Hoot"}},
      {"fucking", {"fucking"}, {"****ing", "f**king", "screwing"}},
      {"Fucking", {"Fucking"}, {"****Ing", "F**king", "Screwing"}},
      {"bullshit", {"bullshit"}, {"bull****", "bullsh*t", "bullcrap", "bulldust", "lie", "lies"}},
      {"asshole", {"asshole"}, {"***hole", "a**hole", "butthole"}},
      {"arse", {"arse"}, {"****", "bum", "buttocks", "backside", "bottom", "rump", "posterior"}},
      {"heck", {}, {}},
      {"crap shitty", {}, {}},
      // "ass" the beast, beside the curse.
      {"the ass that carried Balaam", {}, {}},
      {"an ass nibbling hay", {}, {}},
      {"he rode a wild ass", {}, {}},
      {"more foxes than asses", {}, {}},
      {"and he asses, and she asses", {}, {}},
      {"ASS, n. A public singer", {}, {}},
      {"a pain in the ass", {"ass"}, {}},
      {"a smart ass", {"ass"}, {}},
      {"get your asses here", {"asses"}, {}},
      {"kick ass", {"ass"}, {}},
      {"ASS", {"ASS"}, {}},
      // UnclosedQuotes
      {"He said \"go", {"\""}, {}},
      {"He said \"go\"", {}, {}},
      // an inch mark after a number, a mark named in single quotes, and a
      // left quotation mark glued to the word before it
      {"Holes for \"tight\" (board < 4\") fits; the symbol '\"'; redo recent\u201Cundo\u201Doperations", {}, {}},
      {"He said \"I have 4 now", {"\""}, {}},
      // an empty string or a space typed in quotes as an argument
      {"Use -h \"\" for a blank line, or -h\"\"; the separator is -S\" \" then.", {}, {}},
      {"Use -h \"\" for a blank line. He said \"go", {"\""}, {}},
      {"It's 'fine'", {}, {}},
      // A quotation over several paragraphs: only the last one closes it.
      {"\"One more thing.\n\n\"And another.\"", {}, {}},
      {"\"One,\n\n\"two,\n\n\"three.\"", {}, {}},
      {"He said \"go\n\nAnd then", {"\""}, {}},
      {"It ended.\"\n\n\"Next", {"\"", "\""}, {}},
      // Only the first paragraphs open it, or only the last closes it.
      {"\"... being there.\n\n\" ... I recall it.\n\nAs I recall, we were off.\n\nAnd core utilities.\"", {}, {}},
      // A quotation inside one written with the same marks closes first.
      {"\"Paint a sign with--\"no smoking;\"--so it goes!\"", {}, {}},
      {"\"Paint a sign with--\"no smoking;\" so it goes. He left \"now", {"\"", "\""}, {}},
      // a straight quote inside a word, before a vowel, marks a diaeresis
      // ("Sta\"el" for Staël); before an s it is an apostrophe's slip
      {"Madame de Sta\"el, aller-m\"umsige; Kuwait\"s oil", {"\""}, {}},
      // a middle dot joins transliterated words, and may open a quotation
      {"STARONE·\"FIELD\"(area measure): Peg", {}, {}},
      {"STARONE·\"FIELD(area measure): Peg", {"\""}, {}},
      // the low opening mark of German and Polish, closed by a high one
      {"- „Ruf der Wildnis“ (von Jack London); „Pan Tadeusz” (by Mickiewicz)", {}, {}},
      {"He wrote „Ruf der Wildnis and left.", {"„"}, {}},
      // a straight quote among symbols, joined to them or in a row of lone
      // symbols, or after a backslash, is a character listed or escaped
      {"The characters !\"#$%&'() and the row 010 ! \" # $ % and S\\\"arkk\\\"a (1993).", {}, {}},
      {"He wrote , \" and left.", {"\""}, {}},
      // a mark named between typographic quotation marks
      {"Single quotes (\u201C'\u201D) and double quotes (\u201C\"\u201D) quote; \u201C\\\u201D escapes, as in "
       "\u201CPreventing the output\u201D, (e.g.\u201C'\u201D, \u201C#\u201D).",
       {},
       {}},
      {"Single quotes (\u201C'\u201D) and \u201Cdouble quotes", {"\u201C"}, {}},
      // a mark named in brackets; a formula's or a call's strings, paired in
      // their run of characters
      {"Enclose it by double quotes (\"). Enter =&+STYLE(IF(CURRENT()>3;\"Red\";\"Green\")) or "
       "=COUNTIF(A1:A10;\"Chi*\"); set onclick to window.open(\"https://a.org\",\"_blank\");",
       {},
       {}},
      {"Enter =COUNTIF(A1:A10;\"Chi*) and he said \"go", {"\"", "\""}, {}},
      // a quote joined to a colon opens a field's value, as after "="; a
      // quote closed after a colon still closes
      {"Search for label:\"feature request\" or the word \"Note:\" in it.", {}, {}},
      {"Search for label:\"feature request and more.", {"\""}, {}},
      // QuiteQuiet
      {"It is quite loud", {}, {}},
      {"It is really quite loud", {}, {}},
      {"It is very quite loud", {"quite"}, {"quiet"}},
      {"It is very quite loud here.", {"quite"}, {"quiet"}},
      {"Keep it very quite.", {"quite"}, {"quiet"}},
      {"I have now quite determined", {}, {}},
      {"his conduct had always quite pleased", {}, {}},
      {"The room was quiet here", {}, {}},
      {"Be quiet happy", {"quiet"}, {"quite"}},
      {"QUIET happy", {"QUIET"}, {"QUITE"}},
      {"It ain't quiet right", {"quiet"}, {"quite"}},
      {"It is not quiet", {}, {}},
      // VeryUnique
      {"Very unique", {"Very unique"}, {"Very special", "Very rare", "Very unusual", "Unique"}},
      // DiscourseMarkers
      {"However we left.", {"However"}, {","}},
      {"However, we left.", {}, {}},
      {"However big it is", {}, {}},
      {"We left. However we came back", {"However"}, {","}},
      {"For example this works", {"For example"}, {","}},
      {"Instead of using it, we left.", {}, {}},
      // AvoidContractions
      {"Don't go", {"Don't"}, {"Do not"}},
      {"DON'T", {"DON'T"}, {"DO NOT"}},
      {"Couldn't've", {"Couldn't've"}, {"Could not have"}},
      {"I'm here", {"I'm"}, {"I am"}},
      {"don\u2019t", {"don\u2019t"}, {"do not"}},
      {"can't", {"can't"}, {"cannot"}},
      {"don\u2018t", {}, {}},
      {"ain't let's it's shouldn't've", {}, {}},
      // ExpandFavourite (American)
      {"my fav song", {"fav"}, {"favorite"}},
      {"FAVES", {"FAVES"}, {"FAVORITES"}},
      {"Fav", {"Fav"}, {"Favorite"}},
      {"fAV", {}, {}},
      // HaveAHardTime
      {"I have hard time", {" "}, {"a "}},
      {"had real hard time", {" "}, {"a "}},
      {"Having extremely hard time", {" "}, {"an "}},
      {"have a hard time", {}, {}},
  };
  expect_rule_cases(group, cases, &style_document);
}

// With the curated words and tagger: a marker that is a preposition before
// its object, or one followed by a phrase with no finite verb, takes no
// comma; before a clause it still does.
TEST(WordStyle, DiscourseMarkersBeforeAPhrase) {
  LintGroup group = group_of_rows(word_style_rows(), RuleInputs{curated_dictionary(), DialectFlags::AMERICAN});
  const RuleCase cases[] = {
      {"Notwithstanding any other provision of this License, you may go.", {}, {}},
      {"Notwithstanding it, you may go. Notwithstanding we have done well, we stop.", {"Notwithstanding"}, {","}},
      // a pronoun of either case before a verb is the clause's subject
      {"Notwithstanding ye have well done, ye did right.", {"Notwithstanding"}, {","}},
      {"Notwithstanding it is late, we stay. Notwithstanding you and me, it went.", {"Notwithstanding"}, {","}},
      {"Hence the advice to prefer braces. Thus producing a copy.", {}, {}},
      {"Hence we stop. Thus the result is clear.", {"Hence", "Thus"}, {","}},
      {"Therefore a statement like this one.", {"Therefore"}, {","}},
      // a word the dictionary lacks is no verb when it ends as nouns do
      {"Thus producing the redeclaration of the variable.", {}, {}},
      {"Thus frobnicates the compiler.", {"Thus"}, {","}},
      // nor when it is written with a capital inside the sentence, as a name
      {"Hence the custom among the Scythians of plucking out eyes.", {}, {}},
      {"Hence the Scythians frobnicate.", {"Hence"}, {","}},
      // a be form or past auxiliary before its subject: an inversion
      {"Thus is the plaster as wide as the wound. Thus was he justified. Therefore did they go.", {}, {}},
      {"Thus the plaster is wide. Thus it is done. Therefore do not go. Therefore is it sound? Therefore hath he mercy.",
       {"Thus", "Thus", "Therefore", "Therefore", "Therefore"},
       {","}},
      // a cleft sentence's set order, and a pause marked after the marker
      {"Thus it was that Rincewind came. Therefore ... in the old days it rained. Thus it was late.", {"Thus"}, {","}},
      // a bracketed aside right after the marker sets it off already
      {"Alternatively (and likely) the stars moved. Alternatively the stars moved.", {"Alternatively"}, {","}},
      // a colon spaced off after the marker sets it off already
      {"- for example : `ZSTD_createCCtx()`\n\nFor example you may want it.", {"For example"}, {","}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

// With the curated words and tagger: after an adverb of frequency, "quite"
// before a describing word or an article is the intensifier; after a degree
// word, or at the end of a clause, it is "quiet".
TEST(WordStyle, QuiteBeforeADescribingWord) {
  LintGroup group = group_of_rows(word_style_rows(), RuleInputs{curated_dictionary(), DialectFlags::AMERICAN});
  const RuleCase cases[] = {
      {"Lock files are usually quite different from the device lock files.", {}, {}},
      {"Lock files are usually quite a mess.", {}, {}},
      {"He was welcomed thither quite as gladly, and usually quite so.", {}, {}},
      // an adjective that is a noun too, read as the adjective
      {"Thus, stocks are typically quite liquid, and it was usually quite dark.", {}, {}},
      {"It is very quite loud here.", {"quite"}, {"quiet"}},
      {"Keep it very quite.", {"quite"}, {"quiet"}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

TEST(WordStyle, TheDialectChoosesTheSpellingOfFavourite) {
  LintGroup group = group_of_rows(word_style_rows(), RuleInputs{{}, DialectFlags::BRITISH});
  const RuleCase cases[] = {{"my fav song", {"fav"}, {"favourite"}}, {"faves", {"faves"}, {"favourites"}}};
  expect_rule_cases(group, cases, &style_document);
  const std::vector<Found> found = findings(group, style_document("my fav song"));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].message, "Use `favourite` instead of `fav`.");
}

TEST(IndefiniteArticle, SpellingDecidesTheSound) {
  using S = InitialSound;
  struct Case {
    const char* word;
    DialectFlags dialect;
    std::optional<S> sound;
  };
  constexpr DialectFlags US = DialectFlags::AMERICAN;
  const Case cases[] = {
      {"", US, std::nullopt},
      {"FBI", US, S::Vowel},
      {"MBA", US, S::Vowel},
      {"NPM", US, S::Vowel},
      {"NASA", US, S::Consonant},
      {"NATO", US, S::Consonant},
      {"FAQ", US, S::Either},
      {"FAQs", US, S::Either},
      {"SELinux", US, S::Vowel},
      {"SQLite", US, S::Either},
      {"DVDs", US, S::Consonant},
      {"NASAs", US, S::Consonant},
      {"HTMLElement", US, S::Vowel},
      {"ssh", US, S::Vowel},
      {"rpm", US, S::Vowel},
      {"Mr", US, S::Consonant},
      {"pdf", US, S::Consonant},
      {"gym", US, S::Consonant},
      {"SOS", US, S::Vowel},
      {"VCR", US, S::Consonant},
      {"AVC", US, S::Vowel},
      {"MP3", US, S::Vowel},
      {"mp3", US, S::Vowel},
      {"USB-C", US, S::Consonant},
      {"iPhone", US, S::Vowel},
      {"eBay", US, S::Vowel},
      {"URL", US, S::Either},
      {"url", US, S::Consonant},
      {"Url", US, S::Consonant},
      {"hour", US, S::Vowel},
      {"heir", US, S::Vowel},
      {"honest", US, S::Vowel},
      {"honor", US, S::Vowel},
      {"honour", US, S::Vowel},
      {"hone", US, S::Consonant},
      {"herb", US, S::Vowel},
      {"herbal", DialectFlags::CANADIAN, S::Vowel},
      {"herb", DialectFlags::BRITISH, S::Consonant},
      {"herb", DialectFlags::AUSTRALIAN, S::Consonant},
      {"herb", DialectFlags::INDIAN, S::Consonant},
      {"unicorn", US, S::Consonant},
      {"user", US, S::Consonant},
      {"usual", US, S::Consonant},
      {"uranium", US, S::Consonant},
      {"utility", US, S::Consonant},
      {"ukulele", US, S::Consonant},
      {"eulogy", US, S::Consonant},
      {"euro", US, S::Consonant},
      {"euphoria", US, S::Consonant},
      {"unanimous", US, S::Consonant},
      {"unary", US, S::Consonant},
      {"xresource", US, S::Vowel},
      {"xterm", US, S::Vowel},
      {"xhosa", US, S::Consonant},
      {"xylophone", US, S::Consonant},
      {"unarmed", US, S::Vowel},
      {"unimportant", US, S::Vowel},
      {"uninformed", US, S::Vowel},
      {"unidentified", US, S::Vowel},
      {"unidiomatic", US, S::Vowel},
      {"unignorable", US, S::Vowel},
      {"unilluminated", US, S::Vowel},
      {"unironic", US, S::Vowel},
      {"unilateral", US, S::Consonant},
      {"unit", US, S::Consonant},
      {"union", US, S::Consonant},
      {"unique", US, S::Consonant},
      {"unusual", US, S::Vowel},
      {"urban", US, S::Vowel},
      {"urgent", US, S::Vowel},
      {"utter", US, S::Vowel},
      {"Euler", US, S::Vowel},
      {"undo", US, S::Vowel},
      {"ubiquitous", US, S::Either},
      {"one", US, S::Consonant},
      {"onerous", US, S::Consonant},
      {"once", US, S::Consonant},
      {"onces", US, S::Vowel},
      {"npm", US, S::Vowel},
      {"npms", US, S::Consonant},
      {"xbox", US, S::Vowel},
      {"xboxes", US, S::Consonant},
      {"x-ray", US, S::Vowel},
      {"xs", US, S::Vowel},
      {"xylophone", US, S::Consonant},
      {"a", US, S::Vowel},
      {"h", US, S::Vowel},
      {"x", US, S::Vowel},
      {"u", US, S::Consonant},
      {"y", US, S::Consonant},
      {"8", US, S::Consonant},
      {"11", US, S::Consonant},
      {"3D", US, S::Consonant},
      {"Hour", US, S::Vowel},
      {"Uber", US, S::Vowel},
      {"Honest", US, S::Vowel},
      {"hard", US, S::Consonant},
      {"extremely", US, S::Vowel},
  };
  for (const Case& c : cases) {
    const std::vector<char32_t> word = utf8_to_chars(c.word);
    EXPECT_EQ(indefinite_article_for(Chars(word.data(), word.size()), c.dialect), c.sound) << c.word;
  }
}

}  // namespace
