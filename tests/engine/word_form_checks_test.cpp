// Word forms checked against the dictionary: did/helped + past form, to +
// inflected verb, regular inflections of irregular words, barely un-, a
// misplaced space, title case in headings, the stored letter case of a word.
#include <gtest/gtest.h>

#include "engine/document/engine_services.h"
#include "engine/linting/word_forms/word_form_checks.h"
#include "engine/support/engine_document.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"
#include "engine/support/rule_shapes.h"
#include "engine/support/small_dictionary.h"

using namespace parsel;

namespace {

DictWordMetadata positive_adjective() {
  DictWordMetadata m = adjective_meta();
  m.adjective->degree = Degree::Positive;
  return m;
}

std::shared_ptr<const Dictionary> small_dictionary() {
  auto d = std::make_shared<SmallDictionary>();
  for (const char* lemma : {"go", "try", "stop", "use", "clean", "decide", "teach", "jump"})
    d->add(lemma, verb_meta(VerbFormFlags::LEMMA));
  d->add("run", [] {
    DictWordMetadata m = verb_meta(VerbFormFlags::LEMMA);
    return m;
  }());
  d->add("walk", [] {
    DictWordMetadata m = verb_meta(VerbFormFlags::LEMMA);
    m.noun = NounData{};
    return m;
  }());
  d->add("talk", [] {
    DictWordMetadata m = verb_meta(VerbFormFlags::LEMMA);
    m.noun = NounData{};
    return m;
  }());
  d->add("child", noun_meta());
  d->add("usable", positive_adjective());
  d->add("able", adjective_meta());
  d->add("want", verb_meta(VerbFormFlags::LEMMA));
  d->add("road", noun_meta());
  d->add("another", determiner_meta());
  d->add("word", noun_meta());
  d->add("thes", noun_meta());
  d->add("pace", noun_meta());
  return d;
}

DictWordMetadata past(bool also_lemma = false) {
  return verb_meta(also_lemma ? VerbFormFlags::PAST | VerbFormFlags::LEMMA : VerbFormFlags::PAST);
}

Document forms_document(const std::string& text) {
  DictWordMetadata preposition;
  preposition.preposition = true;
  return document_with_words(text, {{"went", past()},
                                    {"tried", past()},
                                    {"stopped", past()},
                                    {"used", past()},
                                    {"cleaned", past()},
                                    {"got", past()},
                                    {"did", past()},
                                    {"read", past(true)},
                                    {"put", past(true)},
                                    {"you", pronoun_meta()},
                                    {"to", preposition},
                                    {"To", preposition},
                                    {"unusable", positive_adjective()},
                                    {"Unusable", positive_adjective()},
                                    {"understood", positive_adjective()},
                                    {"pace", noun_meta()},
                                    {"talks", with_tag(noun_meta(true), UPOS::VERB)}});
}

TEST(WordFormChecks, TheExamplesOfEachRule) {
  LintGroup group = group_of_rows(word_form_checks_rows(), RuleInputs{small_dictionary(), DialectFlags::AMERICAN});
  const RuleCase cases[] = {
      // DidPast
      {"did went", {"went"}, {"go"}},
      {"didn't tried", {"tried"}, {"try"}},
      {"did you stopped", {"stopped"}, {"stop"}},
      {"did not used", {"used"}, {"use"}},
      {"did read and did put", {}, {}},
      // HelpedPast
      {"helped cleaned", {"cleaned"}, {"clean"}},
      {"helped got", {}, {}},
      {"helped did", {}, {}},
      // InflectedVerbAfterTo
      {"to decided", {"to decided"}, {"to decide"}},
      {"to walked", {}, {}},
      {"To teaches", {"To teaches"}, {"To teach"}},
      {"agreed to talks", {}, {}},  // a noun after "to", though tagged a verb
      {"able to jumped", {"to jumped"}, {"to jump"}},
      {"I want to jumped", {"to jumped"}, {"to jump"}},
      {"the road to jumped", {}, {}},
      {"to run", {}, {}},
      // RegularIrregulars
      {"childs", {"childs"}, {"children"}},
      {"runned", {"runned"}, {"ran", "run"}},
      {"gooder", {"gooder"}, {"better"}},
      {"goodest", {"goodest"}, {"best"}},
      // BarelyUn
      {"barely unusable", {"unusable"}, {"usable"}},
      {"Barely Unusable", {"Unusable"}, {"Usable"}},
      {"barely understood", {}, {}},
      // TransposedSpace
      {"anotherw ord", {"anotherw ord"}, {"another word"}},
      {"anothe rword", {"anothe rword"}, {"another word"}},
      {"thes pace", {}, {}},
  };
  expect_rule_cases(group, cases, &forms_document);
}

// "to" before a participle that describes a noun is the preposition; the
// verb after an infinitive's "to" is still put in its base form.
TEST(WordFormChecks, ParticipleAfterPrepositionTo) {
  LintGroup group = group_of_rows(word_form_checks_rows(), RuleInputs{curated_dictionary(), DialectFlags::AMERICAN});
  const RuleCase cases[] = {
      {"This section will refer you to related topics.", {}, {}},
      {"You can send it to connected devices.", {}, {}},
      // a noun of its own in -s, read as a noun, is the preposition's object
      {"Follow me to headquarters and we can do some paperwork.", {}, {}},
      {"He wants to teaches us. She wants to goes home.", {"to teaches", "to goes"}, {"to teach"}},
      {"Files are sent to connected external drives.", {}, {}},
      {"The change applies to related settings and to connected accounts.", {}, {}},
      {"It will bring earnings to Consolidated TVX, the company said.", {}, {}},
      {"She has borne a husband to outstretched, longing arms.", {}, {}},
      {"I want to decided, now.", {"to decided"}, {"to decide"}},
      // after a noun, "to" closing a span "from" opened, or the value a
      // setting verb gives
      {"Change from unrealized gain to realized gain. Set the Key Subtotal to enabled, then go.", {}, {}},
      {"From time to time I want to decided.", {"to decided"}, {"to decide"}},
      // a verb's plain form that ends as an inflection would
      {"It lets you use the tool to seed the cache and to speed it up.", {}, {}},
      {"I want to decided now.", {"to decided"}, {"to decide"}},
      {"We plan to decided it today.", {"to decided"}, {"to decide"}},
      {"They chose to related the story.", {"to related"}, {"to relate"}},
      // a stem that is another verb's past form, no plain form
      {"It splits memory blocks to ranges; she wants to goes home.", {"to goes"}, {"to go"}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

// With the curated words: "-d" after a noun that is no verb makes an
// adjective of having it; after a verb it is still a wrong past.
TEST(WordFormChecks, RegularIrregularsAfterANoun) {
  LintGroup group = group_of_rows(word_form_checks_rows(), RuleInputs{curated_dictionary(), DialectFlags::AMERICAN});
  const RuleCase cases[] = {
      {"The believer shall pass through the runed wall.", {}, {}},
      {"The dog bited him and runned off.", {"bited", "runned"}, {}},
      // a capital inside a sentence is a family's name, whose plural keeps
      // its y; opening a sentence the word is still the common one
      {"If the Parrys had come, the Kennedys would have left.", {}, {}},
      {"Childs played with the Parrys.", {"Childs"}, {"Children"}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

// Title case and the stored letter case come from the curated dictionary.
// An apostrophe standing for a dropped "h" makes the speaker's word ("'ave"
// for "have"), no abbreviation to capitalise; one before no such word
// leaves the finding.
TEST(WordFormChecks, OrthographicConsistencyAfterADroppedH) {
  LintGroup group = group_of_rows(word_form_checks_rows(), RuleInputs{curated_dictionary(), DialectFlags::AMERICAN});
  const RuleCase cases[] = {
      {"NPC: Wha', nevah been ta Boston 'ave ya? Hope you're not 'avin a hahd time keepin' up.", {}, {}},
      {"Been ta Boston 'ave ya? I use nasa data.", {"nasa"}, {"NASA"}},
      // an abbreviation in small letters before a small word; a cry said again
      {"It is very heavy (sp. gr., 19.3). 'Mary, mary!' he cried. I saw mary there.", {"mary"}, {"Mary"}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

TEST(WordFormChecks, HeadingsAndStoredLetterCase) {
  LintGroup group = group_of_rows(word_form_checks_rows(), RuleInputs{curated_dictionary(), DialectFlags::AMERICAN});
  const RuleCase cases[] = {
      {"# the art of war", {"# the art of war"}, {"# The Art of War"}},
      {"# The Art of War", {}, {}},
      // Heading attributes are no words of the title: the anchor stays.
      {"# The Story {#intro}", {}, {}},
      {"# the story {#intro}", {"# the story"}, {"# The Story"}},
      {"# the art of war\n\n# a tale of two cities", {"# the art of war", "# a tale of two cities"}, {}},
      // headings in sentence case are the text's house style, unless most
      // of its headings are in title case
      {"## Ambiguity resolution\n\nText.\n\n## Existing types\n\n## Introduction", {}, {}},
      {"## The art of war\n\nText.\n\n## Data member initializers", {}, {}},
      {"# 10-page booklet\n\n# Print a booklet\n\n## Zooming in and out", {}, {}},
      {"# n-page booklet\n\n# Print a booklet", {}, {}},
      // a name in small letters opens the heading; a sentence inside it opens
      // with a capital
      {"## gedit plugins\n\n## gedit\n\n## \\n", {}, {}},
      // so does a host's name, among siblings in sentence case; one among
      // siblings in title case is still raised, the name kept
      {"### 1. Jenkins release access\n\n### 2. <nodejs.org> access\n\n### 3. A publicly-listed key", {}, {}},
      {"### 1. Jenkins Release Access\n\n### 2. <nodejs.org> access\n\n### 3. A Publicly-Listed Key",
       {"### 2. <nodejs.org> access"},
       {"### 2. <nodejs.org> Access"}},
      {"## Chapter 16. The Ship.", {}, {}},
      {"## Chapter 16. The Ship Of Fools.", {"## Chapter 16. The Ship Of Fools."}, {}},
      {"## The Art of War\n\n## A Tale of Two Cities\n\n## The art of peace",
       {"## The art of peace"},
       {"## The Art of Peace"}},
      // Siblings set the style: sections in sentence case under chapters
      // in title case, and title case among siblings whatever the rest.
      {"# Chapter One\n\n## The First Part\n\n### Joel Klecker died\n\n### Fire burnt the server\n\n"
       "### Implementation of Pools\n\n## The Second Part\n\n## The Third Part",
       {},
       {}},
      {"# Book\n\n## The First Part\n\n## The Second Part\n\n## The third part\n\n### Some notes here\n\n"
       "### More notes here\n\n### Even more notes\n\n### Last notes here",
       {"## The third part"},
       {"## The Third Part"}},
      // A heading alone among its siblings follows its parent, then the
      // headings under its top-level heading: a text joined from several
      // keeps each one's style.
      {"# Alpha\n\n## The First Part\n\n## The Second Part\n\n## The Third Part\n\n# Beta\n\n"
       "## Introduction\n\n## External links",
       {},
       {}},
      {"# Alpha\n\n## The First Part\n\n## The Second Part\n\n## The Fourth Part\n\n## The third stations\n\n"
       "### The super lion of star lore",
       {"## The third stations"},
       {"## The Third Stations"}},
      {"# Alpha\n\n## Introduction\n\n## External links\n\n# Beta\n\n## The Art of War\n\n### The art of peace",
       {"### The art of peace"},
       {"### The Art of Peace"}},
      // A heading alone at its level follows the headings under it before
      // its parent; under children in title case it is still raised.
      {"# Security Model Strategy\n\n## High-level approach\n\n### Document the security model\n\n"
       "### Document threat models\n\n### Support experimentation",
       {},
       {}},
      {"# Security Model Strategy\n\n## High-level approach\n\n### Document the Security Model\n\n"
       "### Document Threat Models",
       {"## High-level approach"},
       {"## High-Level Approach"}},
      // A parent in title case over one heading is a name where the text's
      // other headings are nearly all in sentence case.
      {"# Disk Usage Analyzer\n\n## Common problems and questions\n\n# Different chart views\n\n"
       "# Error when scanning\n\n# Scanning is slow\n\n# Scan a remote folder",
       {},
       {}},
      {"# Disk Usage Analyzer\n\n## Common problems and questions\n\n# Different chart views\n\n"
       "# Error When Scanning\n\n# Scanning Is Slow",
       {"## Common problems and questions", "# Different chart views"},
       {}},
      // The other headings of its level across the text show the house
      // style, over a few siblings in title case.
      {"# Chapter One\n\n## 1.1. /var/lock : Lock files\n\n## 1.2. /var/log : Log files\n\n"
       "## 1.3. /var/run : Run-time data\n\n# Appendix\n\n"
       "## 2.1. The mailing list\n\n## 2.2. General Guidelines\n\n## 2.3. Background of the Work",
       {},
       {}},
      {"# Chapter One\n\n## 1.1. Lock Files\n\n## 1.2. Log Files\n\n# Appendix\n\n"
       "## 2.1. The mailing list\n\n## 2.2. General Guidelines\n\n## 2.3. Background of the Work",
       {"## 2.1. The mailing list"},
       {"## 2.1. The Mailing List"}},
      // a word in small letters among siblings named so, as typed
      {"## Methods\n\n#### dbscan\n\nText.\n\n#### dbscan2\n\nText.\n\n#### density\n\nText.\n\n#### optics", {}, {}},
      {"## Methods\n\n#### dbscan\n\n#### Single Stars\n\n#### density", {"#### density"}, {"#### Density"}},
      // headwords opening small, in a group with no more headings in title
      // case, are terms as written, as are those in sentence case among
      // them; one or two opening small are slips
      {"## Language Of Temporal Ordering Semantics\n\n## Lambda Calculus Notes\n\n## label edge router\n\n"
       "## lambda lifting\n\n## Batman factor\n\n## bells and whistles",
       {"## Language Of Temporal Ordering Semantics"},
       {"## Language of Temporal Ordering Semantics"}},
      {"## Language of Temporal Ordering Semantics\n\n## Lambda Calculus Notes\n\n## label edge router\n\n"
       "## lambda lifting\n\n## Batman Factor",
       {"## label edge router", "## lambda lifting"},
       {}},
      // a heading that opens with an option labels it; a dash set apart
      // opens no option
      {"## The Art of War\n\n## A Tale of Two Cities\n\n### --terse is equivalent to this\n\n### -x usage", {}, {}},
      {"## The Art of War\n\n## A Tale of Two Cities\n\n## - the art of peace",
       {"## - the art of peace"},
       {"## - The Art of Peace"}},
      // a small letter alone names a flag as typed; a word alone is raised
      {"## Flags\n\n## p\n\nPrivate.\n\n## r\n\nReadable.", {}, {}},
      {"## The Art of War\n\n## A Tale of Two Cities\n\n## Flags: the p and r letters",
       {"## Flags: the p and r letters"},
       {"## Flags: The P and R Letters"}},
      // a preposition of four letters with its capital, a verb's particle
      // with its, follow a guide; a short preposition is still lowered
      {"## The Art of War\n\n## Inserting Graphics From a File\n\n## Turning Off AutoCorrect", {}, {}},
      {"## The Art of War\n\n## Inserting Graphics From a File\n\n## Adding a Background To Text",
       {"## Adding a Background To Text"},
       {"## Adding a Background to Text"}},
      // a name's particle written small before the name, and "et al.", keep
      // their small letters
      {"## The Art of War\n\n## A Tale of Two Cities\n\n## The Painter's Data of de Piles\n\n"
       "## Rossi et al.'s Recidivism data",
       {"## Rossi et al.'s Recidivism data"},
       {"## Rossi et al.'s Recidivism Data"}},
      // a section's number labels a heading of one word, which shows no style
      {"# Viewer\n\n## 1. Introduction to GerbView\n\n## 2. Interface\n\n## 3. Commands in menu bar", {}, {}},
      {"# Viewer\n\n## 1. Introduction to GerbView\n\n## 2. Interface Basics\n\n## 3. Commands in menu bar",
       {"## 3. Commands in menu bar"},
       {"## 3. Commands in Menu Bar"}},
      // a name the lexer keeps whole opens the heading as its capital does
      {"# Top\n\n### Single Stars\n\n### MUL.APIN constellations re-worked\n\n### Further Reading\n\n"
       "### Thanks and notes",
       {},
       {}},
      {"# Top\n\n### Single Stars\n\n### Further Reading\n\n### mul.apin constellations re-worked",
       {"### mul.apin constellations re-worked"},
       {"### mul.apin Constellations Re-worked"}},
      // a last word title case keeps small elsewhere is the guides' choice
      {"## Single Stars\n\n## Further Reading\n\n## Fair Use\n\n## Thanks to", {}, {}},
      {"## Single Stars\n\n## Further Reading\n\n## Fair Use\n\n## Thanks to all",
       {"## Thanks to all"},
       {"## Thanks to All"}},
      {"## Single Stars\n\n## Further Reading\n\n## Fair Use\n\n## Thanks To all", {"## Thanks To all"}, {}},
      {"I use nasa data.", {"nasa"}, {"NASA"}},
      // a package's name before the noun, as the system types it
      {"The gnupg package now provides GnuPG; I use nasa data.", {"nasa"}, {"NASA"}},
      // a unit's symbol in small letters is the unit's spelling
      {"Set the grid to 0.5 px, the px unit; the rulers use mm and 0.05 pt lines, 5 ms apart.", {}, {}},
      {"Set the grid to 0.5 px for nasa data.", {"nasa"}, {"NASA"}},
      // a word cut short by an apostrophe ("with"), not the initialism
      {"He jigged oot the room wi' a spool; I use nasa data.", {"nasa"}, {"NASA"}},
      // a setting's value as the program lists it; the Latin word after
      // "per", "ad" or "pro" in a borrowed phrase
      {"The default selection is xml, and the format defaults to sqlite; it pays 300 credits per diem.", {}, {}},
      {"The default selection is xml files per nasa data.", {"nasa"}, {"NASA"}},
      {"The meeting is set to monday; our first choice was paris.", {"monday", "paris"}, {}},
      {"As per john, it moved. I saw a new ad microsoft made.", {"john", "microsoft"}, {}},
      {"I use NASA data.", {}, {}},
      // a name among people's names is written as its owner writes it
      {"By Khem Raj, Lance, Lan Tian, Laura Barcziova, lincoln auster, Lubomir Rintel and Luca Boccassi.", {}, {}},
      {"We use apt, nasa data, and Bob.", {"nasa"}, {"NASA"}},
      // a capital letter after a noun labels it; after a verb it is the article
      {"# Appendix A GNU Free Documentation License", {}, {}},
      {"# Finding A Good Job", {"# Finding A Good Job"}, {"# Finding a Good Job"}},
      // "The" after a comma opens a name that owns it, when written so
      {"### LSB Workgroup, The Linux Foundation", {}, {}},
      // letters in brackets joined to a word are its optional ending
      {"## The Art of War\n\n## A Tale of Two Cities\n\n## Source(s) of the light",
       {"## Source(s) of the light"},
       {"## Source(s) of the Light"}},
      {"### Fish, The Cats And Birds", {"### Fish, The Cats And Birds"}, {"### Fish, The Cats and Birds"}},
      {"### Fish And The Cats", {"### Fish And The Cats"}, {"### Fish and the Cats"}},
      // a word quoted alone keeps its letters
      {"## The Art of War\n\n## A Tale of Two Cities\n\n## The Old Man and the Sea\n\n"
       "## Running the 'time' Command\n\n"
       "## The \u2018grep\u2019 Programs",
       {},
       {}},
      {"## The Art of War\n\n## A Tale of Two Cities\n\n## Running the time command",
       {"## Running the time command"},
       {"## Running the Time Command"}},
      // code is a word of the heading: the first, the last, or one with a
      // possessive ending
      {"## `aptitude`, `apt-get`, and `apt` Commands\n\n## Manipulating Packages with `dpkg`\n\n"
       "### Querying `dpkg`'s Database and Inspecting `.deb` Files\n\n### `dpkg`'s Log File",
       {},
       {}},
      // a word in capitals keeps them, whatever name the list spells alike
      {"# COL, color\n\n# BLU, BLUR\n\n# The Art of War", {"# COL, color"}, {"# COL, Color"}},
      {"### 4.9.1. Purpose\n\n### 4.9.2. Requirements\n\n### 4.9.3. /usr/local/share : Local shared data", {}, {}},
      {"## `apt` and the Commands\n\n## The Art of War\n\n## Packages with `dpkg` for you",
       {"## Packages with `dpkg` for you"},
       {"## Packages with `dpkg` for You"}},
      {"on my Iphone", {"Iphone"}, {"iPhone"}},
      {"every monday", {"monday"}, {"Monday"}},
      // a name's particle, written small before the name
      {"They spell it da Vinci. Andrea del Sarto painted it.", {}, {}},
      {"I met the da there.", {"da"}, {"DA"}},
      // a "son of" between two parts of a name, not alone
      {"It was founded by Usuman dan Fodio in 1809.", {}, {}},
      {"I told dan Fodio was here.", {"dan"}, {"Dan"}},
      // a quoted phrase of another language
      {"Alea iacta est. C'est magnifique, mais ce n'est pas la guerre!", {}, {}},
      // or a list of glosses in other languages, each its own chunk
      {"ES: menor, I: minore, D: Moll, NL: mineur, DK: mol, S: moll, FI: molli.", {}, {}},
      {"ES: menor, I: minore, F: mineur, D: moll.\n\nWe read the nasa data, frobz and all.", {"nasa"}, {"NASA"}},
      {"a non-nasa site", {}, {}},
      // Letters, particles and words stored in the case they are written in.
      {"Search the keyword(s) of 7.x with the key g.", {}, {}},
      {"Delete the spam at 10 Mb/s or 2 Gb/s.", {}, {}},
      {"The user IDs are listed.", {}, {}},
      {"Miss de Bourgh and her ladyship came on the morrow.", {}, {}},
      {"It was the late 90's.", {}, {}},
      {"The downs were green and he wore a spencer.", {}, {}},
      {"The twain met; a crick in his neck; the leviathan rose.", {}, {}},
      // the pronoun is another rule's
      {"Then i went home.", {}, {}},
      {"Each of the PEs is a physical extent, and CDs hold the ISOs.", {}, {}},
      {"The gain per se is small; cd into the folder first.", {}, {}},
      // "commit" is a noun too: no verb after "to".
      {"Tags are references to commits, and you can refer to commits by name.", {}, {}},
      // A part of a path; an initialism read as a word; capitals inside a
      // brand name.
      {"See debian/changelog and the debian/rules file.", {}, {}},
      {"Avoid Telnet, and read the Nasa data.", {}, {}},
      {"It evolved from SourceForge.", {}, {}},
      // A name kept in small letters throughout the text, never capitalised.
      {"Ask britney. Then britney runs, and britney decides. Britney is a program.", {}, {}},
      {"Ask britney. Then britney runs, and Britney decides.", {"britney", "britney"}, {"Britney"}},
      {"every monday and monday", {"monday", "monday"}, {"Monday"}},
      // Small letters twice and no capitalised use, or a form the text also
      // writes as code: the writer's own. Once among capitalised uses: a slip.
      {"Ask britney, and britney decides.", {}, {}},
      {"Build it with `gcc`; gcc is free. The commit id and its id are listed.", {"id", "id"}, {"ID"}},
      {"Packages reach sid first, since `sid` is always unstable. Sid is its name.", {}, {}},
      {"It was lenny, then `lenny` and `bo`; bo was named after Bo Peep.", {}, {}},
      {"Ask on IRC, not on irc.", {"irc"}, {"IRC"}},
      // A handle or a short name in brackets after what it names, an
      // abbreviation's point, letters joined to a version's digits, a name
      // the text writes beside another capitalised word.
      {"Spell points grow with one's power (Pow) and level; the pow is low.", {"pow"}, {"POW"}},
      {"A vessel (Pow) sank.", {"Pow"}, {"POW"}},
      // and so written again anywhere in the text; not in another case
      {"Some rings grant Pow bonuses, and a pow one; power (Pow) is the stat.", {"pow"}, {"POW"}},
      {"The new-maintainer (nm) and quality assurance (qa) databases; Jens Schmalzing (jensen) died.", {}, {}},
      {"The Dictionary, by Eric Raymond (ed.), MIT Press; Iceweasel 31.6.0esr is unbranded.", {}, {}},
      {"Debian 1.3 *Bo* was named for Bo Peep.", {}, {}},
      {"We watch Tv at night.", {"Tv"}, {"TV"}},
      // between names the dictionary does not know, in a list
      {"Programs such as Firefox, ripgrep, fd, exa, and more.", {}, {}},
      {"Send an sos, please, now.", {"sos"}, {"SOS"}},
      // or among small words, one of them a program's name it does not know
      {"After an editor (e.g., elvis, jove, nvi) ends, as lastcomm and sa show.", {}, {}},
      {"Ask nasa and irc, or nasa or the fbi.", {"nasa", "irc", "nasa", "fbi"}, {"NASA"}},
      // or one named as a command or a scheme, as it is typed
      {"The http scheme needs the find and dd commands; ask the nasa team.", {"nasa"}, {"NASA"}},
      // or named by such a noun before it, after a determiner or a name; a
      // bare "options" before a word names nothing
      {"It gets the extension html (e.g. mygame.html); the Scid database html is read; save as html now.",
       {"html"},
       {"HTML"}},
      // a word with one capital and its stop before small letters is the
      // writer's abbreviation; at a sentence's end it is the initialism
      {"- Abs. filter graph: Generates an absolute filter graph. It has Abs. Then more.", {"Abs"}, {"ABS"}},
      {"It is consistent with the \"ip route\" command; use the ip network.", {"ip"}, {"IP"}},
      {"The ids parameter lists feature IDs; the cpu controller is on; give the cpu time.", {"cpu"}, {"CPU"}},
      // a Latin abbreviation without its inner points is no initialism
      {"Run it as root, ie. by hand; cf. the eg. below, not the ie browser.", {"ie"}, {"IE"}},
      {"He saw \"Poisson's spot\" cf June 21, viz the first.", {}, {}},
      // "circa" before a date; "ie" opening an aside before a comma
      // a word in capitals among words in capitals
      {"-- THE ABC'S OF UNIX\n\nI met a PhD. The ABC'S of it.", {"ABC'S"}, {"ABC's"}},
      {"It dates from ca. 4000 BC. (2) ie, the one that lost; I use ie, not this.", {"ie"}, {"IE"}},
      // A short form spelled out in brackets after it is the text's own.
      {"Set these:\n\n- et (expandtab)\n- sw (shiftwidth)", {}, {}},
      {"I use nasa (the space agency) data.", {"nasa"}, {"NASA"}},
      {"Ask Britney, then ask britney.", {"britney"}, {"Britney"}},
      {"It happened in november, not in `november`.", {"november"}, {"November"}},
      // Capitals inside a word the dictionary writes small: a chosen name.
      {"View it as PostScript, or typeset it in LaTeX on PReP machines, with Lyx.", {"Lyx"}, {"LyX"}},
      // A mention in quotes, a setting's key, an optional part of a word, a
      // dotted name, a term before its colon.
      {"Set it to 'italian' with id=2, and post no (un)subscription to comp.os.linux or linux.*.", {}, {}},
      {"mips: the big-endian MIPS port\n\n- powerpc: the PowerPC port", {}, {}},
      {"The port for mips: the big-endian MIPS port", {"mips"}, {"MIPS"}},
      // in emphasis too; emphasis alone, or before a colon mid-line, is no label
      {"- *mips*: SGI's big-endian MIPS systems\n- **powerpc**: the PowerPC port", {}, {}},
      {"The port for *mips*: the big-endian MIPS port", {"mips"}, {"MIPS"}},
      // one of a series whose items follow the same word, two or more of
      // them names the dictionary lacks; among known words, or apart from
      // the series, still the slip
      {"Some like mawk, others like gawk; some like vim, others like elvis; some like trn, others like tin.", {}, {}},
      {"Some like vim, others like elvis.", {"elvis"}, {"Elvis"}},
      {"I like mawk and I like trn, but not elvis.", {"elvis"}, {"Elvis"}},
      // A name's letters as a common noun after a determiner or a
      // possessive, in a text that never capitalises them inside a
      // sentence; before a noun, or beside the capitalised name, the name.
      {"We saw the drake on the pond. Yes, my liege. The old drake slept.", {}, {}},
      {"A malevolent and dangerous little sprite; some nameless arctic god in the minotaur's lair.", {}, {}},
      {"I like the london office.", {"london"}, {"London"}},
      {"Of the titans, he envied the titan queen.", {}, {}},
      {"Colonel Bullock sailed, and the bullock swam.", {"bullock"}, {"Bullock"}},
      // a text that capitalises it only as a common noun ("a wayward Titan")
      // writes the common noun either way; "the Thames" alone is a name's
      {"A wayward Titan took the Titan's crown; depose this titan now.", {}, {}},
      {"We rowed the Thames; the thames was high.", {"thames"}, {"Thames"}},
      // A name whose letters prose also writes small as a word, written
      // small where the text never capitalises it inside a sentence: the
      // word. Beside a capitalised word it is a part of a name, and a name
      // whose letters prose does not write small is still a slip.
      {"The squall's gone off to leeward. Pray with thanksgiving, and a cyclops shepherd sleeps.", {}, {}},
      {"The jasper stone shone under the carmine sky of the dale.", {}, {}},
      {"She smiled at Jasper, and then jasper left the room.", {"jasper"}, {"Jasper"}},
      {"Then the reverend Father Jape smiles.", {"reverend"}, {"Reverend"}},
      // where the text capitalises the name too, the word after "a" or a
      // possessive; right before a noun, a word that is only a noun is the
      // name's, and so is one without a determiner
      {"We passed the Leeward Islands on a leeward course. The city is a mecca for artists, as Mecca is for "
       "pilgrims; his java at the Java Cafe.",
       {},
       {}},
      {"Install a java compiler and the Java runtime; we flew to mecca, then to Mecca.", {"java", "mecca"}, {"Java"}},
      // after a sentence's first word, capitalised as such, still the word
      {"They shanghai sailors. Just google it.", {}, {}},
      {"John bullock sailed.", {"bullock"}, {"Bullock"}},
      {"i went to paris with john, spoke english in oxford on monday, then flew to japan.",
       {"paris", "john", "english", "oxford", "monday", "japan"},
       {"Paris"}},
      // A common noun the dictionary knows in small letters stays, beside
      // the name too.
      {"Sir Francis Drake sailed, and the drake swam.", {}, {}},
      // Everyday words beside an initialism of the same letters are words;
      // an initialism WordNet writes only in capitals stays one.
      {"Fore and aft, under a tarp, with hearing aids and a cola.", {}, {}},
      {"They sent an sos and went awol.", {"sos", "awol"}, {"SOS"}},
      // A unit's symbol after a number, a lettered series of classes, an
      // abbreviation the text keeps small with its point: not initialisms.
      {"A 500 mm objective and a 25 mm eyepiece; red light at 700 nm, violet at 400 nm.", {}, {}},
      {"An Sa galaxy, then Sb, Sc and Sd; types SBa and SBb; mB and mV.", {}, {}},
      {"We watch Tv at night, and the tv is on.", {"Tv", "tv"}, {"TV"}},
      {"We sent 3 nasa probes.", {"nasa"}, {"NASA"}},
      // a name the text writes small many times, as often as in capitals
      {"Run pcb. The pcb team made pcb 4; in pcb, a PCB file is a pcb file, and pcb runs; pcb and pcb.", {}, {}},
      {"Ask nasa, then nasa, nasa and nasa; NASA, NASA, NASA and NASA, NASA, NASA, NASA, NASA, NASA said.",
       {"nasa", "nasa", "nasa", "nasa"},
       {"NASA"}},
      // an initialism in capitals beside a unit written small then capital
      {"The whole DB is designed for it; a 3 dB loss, not a 3 Db loss or a 3 DB one.", {"Db", "DB"}, {"dB"}},
      // pieces of a word that soft hyphens break
      {"See --show-soft\u00ADware-com\u00ADpo\u00ADnents and the ne\u00ADar\u00ADest seam; ask nasa.",
       {"nasa"},
       {"NASA"}},
      // a unit's prefix in small letters before its symbol's capital
      {"The value in nanofarads (nF) of a 4700 pF part, 2 nF or 1 mA, as nasa says.", {"nasa"}, {"NASA"}},
      // the same before a name the dictionary writes with one capital ("Kb")
      {"Suffixes: b 512, kB 1000, K 1024, as nasa says.", {"nasa"}, {"NASA"}},
      // Latin's "and" before the word of its phrase
      {"It shows the date, time et cetera, as Smith et al. found and nasa said.", {"nasa"}, {"NASA"}},
      // a row's one-word value after its label's colon; in a sentence a slip
      {"- Irix: mips\n- IBM AIX: powerpc\n- Note: it runs on mips", {"mips"}, {"MIPS"}},
      {"- Capital: paris\n- Day: monday", {"paris", "monday"}, {}},
      // a command before its option, as typed; before a spaced dash a slip
      {"Same as id -un, or id `--user`; the nasa - the agency.", {"nasa"}, {"NASA"}},
      {"It closes at 1630 EST/2130 gmt, on March 30.", {"gmt"}, {"GMT"}},
      {"AFFIANCED, pp. Fitted. ARRAYED, pp. Drawn up.", {}, {}},
      {"I called nasa. Then NASA called, pp. 3 and pp. 4.", {"nasa"}, {"NASA"}},
      // a page's abbreviation before its number, with or without its point
      {"Item XX, pp 1-7; Kitab, pp 6,7; On The Stars, pg 57.", {}, {}},
      {"We met the pp group, pp 4.", {"pp"}, {"PP"}},
      // a word between two words the dictionary lacks is of their language
      {"Al-Azminah wa al-amkinah (Times and Places); Al-Anwa wa al-azminah.", {}, {}},
      {"Al-Azminah wa and then it went on.", {"wa"}, {"WA"}},
      // or emphasised among them, as a title in another language is; outside
      // it, or in a title of English words, still reported
      {"In his book *Les mansions lunaires chez les Arabes*, and les.", {"les"}, {"Les"}},
      {"In *The wa Book* of old.", {"wa"}, {"WA"}},
      // a glossary's label in brackets, an abbreviation defined by the
      // words before it; out of brackets, or spelling other words, reported
      {"a pig in muck [vulg.]; the Department of Defense (DoD) [Am.]", {}, {}},
      // a short word before a name's particle hyphened to its capitalised
      // word starts the name; before a small word it is still the initialism
      {"the Dar al-Islam, where Muslims are many", {}, {}},
      {"the Dar al-islam, where Muslims are many", {"Dar"}, {"DAR"}},
      {"the Office of Defense (DoD); a pig in muck, vulg.]", {"DoD", "vulg"}, {"DOD"}},
      // Letters joined to a mark of code are a piece of an expression or a
      // name in code; emphasis stars around a word are not.
      {"So 'a\\+' is 'aa*'; '(a|bc|)' is not portable; set it to 'pt_BR.UTF-8'; use '(.+1)zN' or "
       "'min(x, y)'.",
       {},
       {}},
      {"Give it jpeg[:LEVEL] or tiff; the jpeg image.", {"jpeg"}, {"JPEG"}},
      {"I use *nasa* data.", {"nasa"}, {"NASA"}},
      // A book's or a chapter's short name before chapter and verse.
      {"Man was made upright, Ec 7:29; he was perfect, ch. 6:9.", {}, {}},
      {"I use nasa 7 times; nasa. 6 left at 3:10.", {"nasa", "nasa"}, {"NASA"}},
      // the older reference: the chapter in small roman numerals, its verse after
      {"The sacrifices of God are a broken spirit. (Ps. li. 17) Not so, Luke ii. 49.", {}, {}},
      {"I called nasa, as in li. 17.", {"nasa", "li"}, {"NASA"}},
      // a contraction's ending set apart by old printing
      {"If this but answer to my just belief, I 'll remember you; we 've done.", {}, {}},
      {"The time as hh:mm:ss, the size as %lu blocks; mips: the port.", {"mips"}, {"MIPS"}},
      // A brand's name written small as a port is typed; elsewhere a slip.
      {"Support for the powerpc architecture was dropped; the powerpc port stays.", {}, {}},
      {"I bought the powerpc chip.", {"powerpc"}, {"PowerPC"}},
      // A word listed among things the list calls programs or commands.
      {"The kernel, a shell, update, getty, various other programs and support files.", {}, {}},
      {"Use commands such as ls, getty and cat.", {}, {}},
      {"We met getty and other friends.", {"getty"}, {"Getty"}},
      // Small roman numerals; after a name, a ruler's number.
      {"Use /var/preserve for vi or its clones; see page xiv and item iv.", {}, {}},
      {"Henry vi was king.", {"vi"}, {"VI"}},
      // A short capitalised word glossed in brackets by another name or an
      // address is a name; other brackets leave the initialism's slip.
      {"The Aba (more popularly known as Guarani) lived there. Written by Wa (logicplace.com).", {}, {}},
      {"We watch Tv (the news) at night.", {"Tv"}, {"TV"}},
      // An old participle after "be" or "have"; elsewhere the name's slip.
      {"Yea, he shall be holden up, as it was holden before.", {}, {}},
      {"We met holden there.", {"holden"}, {"Holden"}},
      // two unknown words among others the word data lacks: another language
      {"- Primera Transfusión de Sangre realizada por el argentino Dr. Luis Agote, 1914", {}, {}},
      {"It was anotherw ord here.", {"anotherw ord"}, {"another word"}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
  const LintShapeCase shapes[] = {
      {"on my Iphone", "The canonical dictionary spelling is `iPhone`.", LintKind::Capitalization, 31},
  };
  expect_lint_shapes(
      group, shapes, [](const std::string& text) { return engine_document(text); }, OtherLints::None);
}

}  // namespace
