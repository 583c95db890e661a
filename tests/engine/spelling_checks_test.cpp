// The spelling rule and its suggestion order, run-together words, a wrong
// negative prefix, and the capital a sentence opens with.
#include <gtest/gtest.h>

#include "engine/linting/spelling/spelling_checks.h"
#include "engine/support/engine_document.h"
#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_cases.h"
#include "engine/support/rule_shapes.h"

using namespace parsel;

namespace {

const DictWordMetadata& curated(std::string_view word) {
  const DictWordMetadata* m = curated_dictionary()->word_metadata_str(word);
  EXPECT_NE(m, nullptr) << word;
  static const DictWordMetadata none;
  return m ? *m : none;
}

Document known_words(const std::string& text) {
  return document_with_words(text, {{"Hello", curated("hello")},
                                    {"item", curated("item")},
                                    {"colour", curated("colour")},
                                    {"the", curated("the")},
                                    {"cat", curated("cat")},
                                    {"Paris", curated("Paris")},
                                    {"paris", curated("Paris")},
                                    {"unhappy", curated("unhappy")}});
}

LintGroup only_rule(std::string_view name) {
  for (const RuleRow& r : spelling_checks_rows())
    if (r.name == name) return group_of_rows({&r, 1});
  ADD_FAILURE() << name;
  return group_of_rows({});
}

LintGroup group_in(DialectFlags dialect) {
  RuleInputs inputs;
  inputs.dialect = dialect;
  return group_of_rows(spelling_checks_rows(), inputs);
}

TEST(SpellingChecks, SpellingAndWordRules) {
  LintGroup group = group_in(DialectFlags::AMERICAN);
  const RuleCase cases[] = {
      // SpellCheck
      {"hahaha HaHa hah", {}, {}},
      {"Hello", {}, {}},
      {"paris", {"paris"}, {}},
      {"Paris", {}, {}},
      {"colour", {"colour"}, {}},
      {"item(s)", {}, {}},
      // SplitWords (the words' own spelling is flagged too)
      {"the cat", {}, {}},
      // WrongNegative
      {"unhappy", {}, {}},
  };
  expect_rule_cases(group, cases, &known_words);
  LintGroup british = group_in(DialectFlags::BRITISH);
  const RuleCase british_cases[] = {{"colour", {}, {}}};
  expect_rule_cases(british, british_cases, &known_words);
}

// The rules one at a time: each case names the rule whose findings it checks.
TEST(SpellingChecks, OneRuleAtATime) {
  struct Row {
    const char* rule;
    RuleCase rule_case;
  };
  const Row rows[] = {
      {"SpellCheck", {"recieve", {"recieve"}, {"receive", "relieve", "recipe"}}},
      {"SpellCheck", {"itme(s)", {"itme"}, {}}},
      {"SpellCheck", {"Teh", {"Teh"}, {}}},
      {"SplitWords", {"thecat", {"thecat"}, {"the cat"}}},
      {"SplitWords", {"haha", {}, {}}},
      // a handle among people's names, their words a space apart that may
      // not break; a slip in a list of things is still one
      {"SplitWords",
       {"Thanks to Dominique Martinet, drosdeck, Edson\u00A0Drosdeck, Eduard Tolosa, eggfly, Einsler Lee, Eli Schwartz.",
        {},
        {}}},
      {"SplitWords", {"Buy apples, pears, thecat, Plums and Figs.", {"thecat"}, {"the cat"}}},
      {"WrongNegative", {"unpossible", {"unpossible"}, {"impossible"}}},
      {"WrongNegative", {"Unpossible", {"Unpossible"}, {"Impossible"}}},
      {"WrongNegative", {"defo", {}, {}}},
      {"WrongNegative", {"dep", {}, {}}},
      {"WrongNegative", {"unmounting", {}, {}}},
      {"WrongNegative", {"unpatched", {}, {}}},
      {"WrongNegative", {"disinstall", {"disinstall"}, {"uninstall"}}},
      // "de" undoing a verb; the possessive of a known word
      {"WrongNegative", {"Use Desaturate or deinstall it.", {}, {}}},
      {"WrongNegative", {"systemd-dissect's logic", {}, {}}},
      {"WrongNegative", {"Run it and disinstall it.", {"disinstall"}, {"uninstall"}}},
      // a word that only begins with a prefix's letters has no prefix to swap
      {"WrongNegative", {"constructors, destructors and data members", {}, {}}},
      {"WrongNegative", {"McLean Industries Inc's subsidiary said", {}, {}}},
      // nor one whose stem is only a name
      {"WrongNegative", {"the goddess Inanna, called Ishtar", {}, {}}},
      // "in" before a verb is no negative; before an adjective it is
      {"WrongNegative", {"The old law is still inforce.", {}, {}}},
      {"WrongNegative", {"Climbing it was inpossible.", {"inpossible"}, {"impossible"}}},
      // "non" before a noun is the noun's negative, and before an adjective
      // of what can be done; before another adjective it may still stand
      // for another prefix, one making the usual negative
      {"WrongNegative", {"Logarithm of nonlabor income.", {}, {}}},
      {"WrongNegative", {"The answer was noncorrect.", {"noncorrect"}, {"incorrect"}}},
      {"WrongNegative", {"A nonrepeatable read of a nonwritable file.", {}, {}}},
      {"WrongNegative", {"It was a nonpossible task.", {"nonpossible"}, {"impossible"}}},
      {"WrongNegative", {"It works with nonfree tools.", {}, {}}},
      // and before a verb's -ing form, the doing's negative
      {"WrongNegative", {"Nonprinting areas have a gray background; nonvoting members sit.", {}, {}}},
      {"WrongNegative", {"The nonprinting area was noncorrect.", {"noncorrect"}, {"incorrect"}}},
      // a known word made a verb of has no prefix to swap; a slip beside it
      // still does
      {"WrongNegative", {"All inlined functions; inlining them. It was unpossible.", {"unpossible"}, {"impossible"}}},
      // "un" before an adjective stands for no "de" or rare "non" word, but
      // for a Latin or "dis" negative
      {"WrongNegative", {"Requests that are unconstructive may be dismissed.", {}, {}}},
      {"WrongNegative", {"It was undestructible.", {"undestructible"}, {"indestructible"}}},
      {"WrongNegative", {"He was unhonest.", {"unhonest"}, {"dishonest"}}},
  };
  for (const Row& row : rows) {
    LintGroup group = only_rule(row.rule);
    expect_rule_cases(group, {&row.rule_case, 1}, &known_words);
  }
}

// Run-together words against the curated word data: compounds of technical
// prose and words that begin with a prefix or end with a suffix are no two
// words; the slips of a missing space still are.
TEST(SpellingChecks, SplitWordsOnTheCuratedWords) {
  LintGroup group = only_rule("SplitWords");
  const RuleCase cases[] = {
      {"The filesystem is mounted by init.", {}, {}},
      {"Install the backports on the subnet of localhost.", {}, {}},
      {"A reimplementation may resynchronize the hostnames.", {}, {}},
      {"The lifecycle of the bootloader and its subdirectories.", {}, {}},
      {"He was so gentlemanlike.", {}, {}},
      {"Read the changelog of the namespace.", {}, {}},
      {"I've never seen readings like this, except from an empath.", {}, {}},
      {"Greylisting delays mail from a greylisted host, not from the smarthost.", {}, {}},
      {"Set the keysize in the logfile of the nameserver behind netfilter.", {}, {}},
      {"Check IMAP first.", {}, {}},
      // a name in camel case
      {"Start IBus, then GitLab and OpenSSH.", {}, {}},
      {"It is unbindable and sourceless.", {}, {}},
      {"She went thecat way.", {"thecat"}, {"the cat"}},
      // a known word with its 's, either apostrophe; a run-together one still
      {"A country where anything’s possible, where anything's allowed.", {}, {}},
      {"A place where thecat’s bowl is.", {"thecat’s"}, {"the cat’s"}},
      // after a capitalised word the dictionary lacks: a name's or another
      // language's word
      {"Published by Imprimerie orientale; Porkelong toute, a star.", {}, {}},
      {"Published by Imprimerie, thecat and Harold thecat.", {"thecat", "thecat"}, {"the cat"}},
      // after or before an article of a Romance language that a small word follows
      {"Batalla de Salta, al mando de Manuel Belgrano; Pedro del Castillo funda la ciudad de Mendoza; Mariano "
       "Moreno funda la Biblioteca.",
       {},
       {}},
      {"He met Pedro de Mendoza and thecat.", {"thecat"}, {"the cat"}},
      // a word named as a value or a keyword by the noun beside it
      {"The value brightdefault is valid; use the lightgray and brown keywords.", {}, {}},
      {"Use the lightgray paint; the value thecat is set.", {"lightgray", "thecat"}, {"light gray"}},
      // after a program's name and the noun, even a function word's join;
      // not after the noun alone
      {"Load the Scid database mybase and the Scid option lightgray.", {}, {}},
      {"Load the database, mybase first; options thecat are set; I have alot.", {"mybase", "thecat", "alot"}, {}},
      // a handle before its owner's e-mail address; not a slip after one
      {"Creator: majorwoo josh@example.net\nBy majorwoo (josh@example.net) or majorwoo <josh@example.net>.", {}, {}},
      {"Mail josh@example.net alot, majorwoo.", {"alot", "majorwoo"}, {"a lot"}},
      // between two words the data lacks, or emphasised among them
      {"The azminah thecat al-amkinah; in *Les thecat lunaires chez Arabes* too.", {}, {}},
      {"In *The thecat Book*, the thecat al-amkinah.", {"thecat", "thecat"}, {"the cat"}},
      // a term in a short item of a glossary's line; a slip of a function
      // word there, or one in a sentence after a colon, is still split
      {"- Gänsekiel {m}: goosequill\n- Weetkurrk: Singing bushlark: Star in Bootes\n"
       "- Marktbedeutung {f}: market mindshare [Am.]; bribemoney",
       {},
       {}},
      {"- Katze {f}: thecat\n- Note: they sat by the horsepond at noon.", {"thecat", "horsepond"}, {"the cat"}},
      {"I like it aswell.", {"aswell"}, {"as well", "a swell"}},
      // a slip one letter from a word, with an adjective as its half, is the
      // speller's to mend
      {"The powerfull way, a powerfull tool.", {}, {}},
      {"I said thankyou.", {"thankyou"}, {"thank you"}},
      // after a noun, "full" is a measure's suffix spelt long; after a
      // function word it is the adjective
      {"More than one screenfull or cachefull of data, and the box isfull.", {"isfull"}, {"is full"}},
      // after an adjective, "most" is the suffix of the farthest place
      {"- southwesternmost part of Argo\n- themost remote part", {"themost"}, {"the most"}},
      // a unit's multiple is one word
      {"It ran a kilobaud line.\n\nIknew it.", {"Iknew"}, {"I knew"}},
      {"It was asuccessful run with alot of work.", {"asuccessful", "alot"}, {"a successful"}},
      // the article chosen again for the noun half; a fitting one kept
      {"It was aelephant in the room.", {"aelephant"}, {"an elephant"}},
      {"He read anbook, anhour late.", {"anbook", "anhour"}, {"a book"}},
      // the article before a plural noun; a word alone in quotes, straight or
      // curly, names a symbol or a word; quotes around more words do not
      {"It writes alists of pairs with 'thecat', not thecat.", {"thecat"}, {"the cat"}},
      {"Use \"lessecho\", the verbs \u2018linkear\u2019 and \u201Cdebugear\u201D, and \"run thecat\".",
       {"thecat"},
       {"the cat"}},
      // no half that is a letter other than "a" and "I", nor a prefix
      {"It was a mis and he sent reguards.", {}, {}},
      {"Iknew it was acat.", {"Iknew", "acat"}, {"I knew"}},
      // a part of a hyphenated name or compound, joined on purpose
      {"Install spamass-milter and clamav-freshclam.", {}, {}},
      {"Use x-terminal-emulator, not thecat.", {"thecat"}, {"the cat"}},
      // or joined to an underscore on one side: a handle or an identifier;
      // underscores around it are emphasis
      {"Signed theservant_, in the mybase_hq room.", {}, {}},
      {"It was _thecat day_ again.", {"thecat"}, {"the cat"}},
      // a name the text writes as code elsewhere, or a part of a path
      {"Create the branch `mywork` first, then rebase mywork on the new base.", {}, {}},
      {"```\ngit switch -c mywork\n```\n\nYou have made no merges into mywork.", {}, {}},
      {"I finished mywork today.\n\n```\ngit switch -c myworks\n```", {"mywork"}, {"my work"}},
      // a part of a command quoted with a mark of code; a quotation of prose
      {"Toggle it with \"set termoption [no]enhanced\" or \"set label `x_2` noenhanced\".", {}, {}},
      {"He said \"thecat sat there\" twice.", {"thecat"}, {"the cat"}},
      // a numbered kind's name before its number, a command before an
      // option's name in capitals; a function word's join is still split
      {"It is a comment character (catcode 14), turned off with unsetopt RESTRICTED.", {}, {}},
      {"He bought alot 14 times, and thecat RESTRICTED it.", {"alot", "thecat"}, {"a lot"}},
      // the entry a bracketed reference points to
      {"The sequence is yours to set (see colorsequence), or (See also newhistogram).", {}, {}},
      {"The sequence is yours to set (see thecat first).", {"thecat"}, {"the cat"}},
      // the name of a keyword the text writes as code in capitals
      {"Define a savepoint with `SAVEPOINT`, then roll back to the savepoint; savepoints nest.", {}, {}},
      {"Define a savepoint with `SAVEPOINTS`, then run `ROLLBACK`.", {"savepoint"}, {"save point"}},
      {"Store the contents of somedirectory/myfile in a blob.", {}, {}},
      {"Mail packagename`@packages.example.org` about it.", {}, {}},
      // a known word with a derivational ending
      {"She took over maintainership; installability tests pass.", {}, {}},
      {"Photoplotters support a large plottable area; skippable steps follow.", {}, {}},
      // a joined noun of two content words that the text writes again, or
      // in the plural; an agent noun of a known verb. Not a function word
      // joined, even twice, nor a single joined noun.
      {"The default bootlevel is 2; each bootlevel runs its scripts.", {}, {}},
      {"It ships with fontmaps for each printer and a redirector service.", {}, {}},
      {"We ate icecream and had alot, and alot more.", {"icecream", "alot", "alot"}, {"ice cream"}},
      // a known word in another dialect's spelling; a slip beside it still
      {"The image is greyscale; the colourblind man set the centrepiece.", {}, {}},
      {"The greyscale image was asuccessful one.", {"asuccessful"}, {"a successful"}},
      // a phrasal verb closed into its noun, in the plural ("add on"); its
      // "-s" form after a subject pronoun is the verb's slip
      {"Components are used to craft addons; a limited number of addons.", {}, {}},
      {"Then he addons it.", {"addons"}, {"ad dons"}},
      // a phrasal verb's words closed before a noun are its modifier
      {"All are in the Reports pulldown menu, and the greyscale image was asuccessful one.",
       {"asuccessful"},
       {"a successful"}},
      // the old verb endings
      {"Thou wantest a ship; he knoweth it and thou lovest her.", {}, {}},
      // the singular of a plural the word list holds ("firstfruits")
      {"If the firstfruit be holy, so is the lump; but not thecat.", {"thecat"}, {"the cat"}},
      // a word cut short by an apostrophe; an apostrophe's s is no cut
      {"There's nothin' to it, makin' free with thecat's food.", {"thecat's"}, {}},
      // or by its g, with no apostrophe: dialect of an "-ing" word; a true
      // join ending in "in" is still split
      {"Now she'll be gabbin at me, lookin for it; it's alot in thecabin.", {"alot", "thecabin"}, {"a lot"}},
      // a word the affix rules make of a known one, though its entry lacks
      // the rule; a noun joined to a participle or an agent noun; a
      // capitalised name inside a sentence. Not a phrase of an adjective
      // and a noun, nor a join at the sentence's start.
      {"The namespacing of snowcapped peaks was a stormcaller's work.", {}, {}},
      // in a paragraph of old prose, a noun closed onto an agent noun is the
      // old spelling of an open compound
      {"Ye are covenantbreakers, and stormcallers.", {"covenantbreakers", "stormcallers"}, {"covenant breakers"}},
      // so is one of a verb ending in a silent e ("ride", "rider")
      {"A windrider and two dragonriders came; thecat fled.", {"thecat"}, {"the cat"}},
      {"The deathbringer and the deathwalker; thecat.", {"thecat"}, {"the cat"}},
      // a cut that keeps the first noun whole, not one that leaves a plural
      // before a noun ("reds tone")
      {"They built a redstone wall.", {"redstone"}, {"red stone"}},
      {"Ye are covenantbreakers, and windriders.", {"covenantbreakers", "windriders"}, {"covenant breakers"}},
      {"I intreat thee, help my fellowlabourers.\n\nThe stormcaller's work.",
       {"fellowlabourers"},
       {"fellow labourers"}},
      {"They rode from Stormhaven to Dragonspire.", {}, {}},
      // the closed words of video games; a join with an article is a slip
      {"Load the savegame, skip the cutscene; the gameplay on the minimap.", {}, {}},
      {"Load thegame and its tileset.", {"thegame"}, {"the game"}},
      {"Entering lockdown mode; thelock is shut.", {"thelock"}, {"the lock"}},
      {"He is my bestfriend. Iknew it.", {"bestfriend", "Iknew"}, {"best friend"}},
      // a noun before a head the dictionary closes many compounds with; a
      // particle prefixed to a content word, "be" to a participle; a doubled
      // stem before an old verb ending
      {"He held them at wandpoint, used the spacebar and his knifework.", {}, {}},
      // nor another cut when one makes such a compound ("dragon" + "skin")
      {"A dragonskin cloak and a tremorstone's blast; alot of them.", {"alot"}, {"a lot"}},
      {"They fled the overworld, bespelling all; when thou gettest to sea.", {}, {}},
      {"Please becareful, it is overthere; the classname.", {"becareful", "overthere", "classname"}, {"be careful"}},
      // the name of an option after its dash
      {"Use -noleaf or [-nowarn], or --gunzip, and *-loggeometry* too.", {}, {}},
      {"Be careful of the noleaf.", {"noleaf"}, {"no leaf"}},
      // a TeX command's name after its backslash; a function's before its call
      {"Use \\providecommand and \\@citebegin, and call fileselect() first.", {}, {}},
      {"It reads the searchpath.", {"searchpath"}, {"search path"}},
      // an agent noun whose verb doubles its last consonant
      {"Run the bootstrapper, a shopper's wrapper.", {}, {}},
      // a split whose open spelling cannot stand among the words around it
      {"It is like a naga. A naga that sings; nagas and men.", {}, {}},
      {"We sold it, the copany said.", {}, {}},
      // inside a noun phrase the first half goes on with it, and no article
      // follows it; a word's own half still may
      {"A fearsome naga warrior, the proud sherife and a real randart.", {}, {}},
      {"It was a goodidea; I havea car.", {"goodidea", "havea"}, {"good idea"}},
      // "a" before a plural, an article before an adverb that modifies
      // nothing after it; "am" after a word that is not "I"
      {"Come to my perth amboy, with lotsa cars; I gotta git outa here.", {}, {}},
      {"I amgoing home; it isa very big one.", {"amgoing", "isa"}, {"am going"}},
      // a verb closed onto its particle is the noun of the phrasal verb in a
      // noun phrase, or where the text writes it again; after "to" or an
      // auxiliary it is the verb run together
      {"Start a full rollout and wait.", {}, {}},
      {"It ships bearoff databases and Bearoff tools.", {}, {}},
      {"You need to rollout the change.", {"rollout"}, {"roll out"}},
      {"It is doing a rollout. We will rollout the change.", {"rollout"}, {"roll out"}},
      // the old conjunctions of time closed onto "as"
      {"It was dropped, whileas the other came; whenas he left, soas to rest.", {"soas"}, {"so as"}},
      {"Bad sneakers and a pina colada, my friend.", {}, {}},
      // halves that cannot meet in a sentence: an object pronoun after a
      // noun; after a verb it still can
      {"A nibble at his glutoeus maximus.", {}, {}},
      {"Please letus know and helpus.", {"letus", "helpus"}, {"let us"}},
      // a subject pronoun before a half that is no verb: a name
      {"Ibun, son of Mim; Ibun is a tricky being. Iknew it.", {"Iknew"}, {"I knew"}},
      // an adjective in -y after a doubled consonant is the stem's own
      {"It is a smallish, slimy, icky, blobby creature.", {}, {}},
      // nor a past form after a verb that is nothing else
      {"Soluble in solicitate of gold.", {}, {}},
      {"I shouldgo now.", {"shouldgo"}, {"should go"}},
      // a verb's last consonant doubled before "-ed" is a slip no space mends
      {"He took the paper his clerk profferred. The thecat sat.", {"thecat"}, {"the cat"}},
      // a modal before a half that is no verb, a determiner before a subject
      // pronoun: an old or a made-up spelling, no two words
      {"\"Specialitay de lar mayson,\" he said; there by nowe. I mayjump, so thatwe go.", {"mayjump", "thatwe"}, {}},
      // a quoted phrase of another language
      {"Nemo me impune lacessit.", {}, {}},
      {"The thecat sat on a frobz.", {"thecat"}, {"the cat"}},
      // or glosses in other languages, a chunk each; a slip among English
      // words beside two unknown ones is still one
      {"ES: notas de adorno, I: abbellimenti, F: ornement, fioriture.", {}, {}},
      {"In short, thecat, frobz and quux went home.", {"thecat"}, {"the cat"}},
      // an adjective, an adverb or a number joined to a participle: one
      // modifier, hyphenated when open; a function word before it still
      // wants its space
      {"Be not highminded, but likeminded, with fourfooted beasts.",
       {"highminded", "likeminded", "fourfooted"},
       {"high-minded"}},
      {"A sacrifice wellpleasing to God, a sweetsmelling savour.",
       {"wellpleasing", "sweetsmelling"},
       {"well-pleasing"}},
      {"Hungry sabretoothed tigers.", {"sabretoothed"}, {"sabre-toothed"}},
      {"They were likeminded.", {"likeminded"}, {"like-minded"}},
      // after a project's name in capitals, its program
      {"He wrote GNU gettext and the thecat tool.", {"thecat"}, {"the cat"}},
      {"It was sotired.", {"sotired"}, {"so tired"}},
      // a mention: alone in brackets, in emphasis, or as a list item
      {"- sw (shiftwidth)\n- textwidth\n\nIt is the *frametitle*.", {}, {}},
      // or a part of a name in code, joined by an underscore
      {"Unless the $crypt_confirmhook option or sotired_x is unset, sotired.", {"sotired"}, {"so tired"}},
      // names in a list of file names, or the term of a list item
      {"Such files include: airport, birthtoken, eqnchar, getopt, gprof.callg, style.", {}, {}},
      {"It holds gprof.flat, mail.help, lastlog, birthtoken.", {}, {}},
      {"- lastlog: record of last login of each user", {}, {}},
      {"We ate apples, sotired, pears and plums.", {"sotired"}, {"so tired"}},
      {"- sotired and then: it was late", {"sotired"}, {"so tired"}},
      // a term alone on its line, a heading's or an option's
      {"## 1.178 lilypond\n\nnofail\n\nDo not report errors.", {}, {}},
      {"## 1.178 lilypond\n\nIt was sotired.", {"sotired"}, {"so tired"}},
      // an adverb alone before a bare noun makes no phrase of the halves
      {"He works everday at the mill.", {}, {}},
      {"It was sotired and notime was left.", {"sotired", "notime"}, {"so tired"}},
      // the old prefix be- before a verb or a noun
      {"I wish all good befortune you, lest a blush bepaint my cheek.", {}, {}},
      {"Please beready, behere by noon, and bring aman.", {"beready", "behere", "aman"}, {"be ready"}},
  };
  expect_rule_cases(group, cases, [](const std::string& text) { return engine_document(text); });
}

TEST(SpellingChecks, LintShapes) {
  LintGroup group = group_in(DialectFlags::AMERICAN);
  const LintShapeCase cases[] = {
      {"recieve", "Did you mean to spell `recieve` this way?", LintKind::Spelling, 63},
  };
  expect_lint_shapes(group, cases, &known_words);
}

TEST(SpellingChecks, SuggestionScores) {
  struct Row {
    const char32_t* word;
    const char32_t* candidate;
    uint8_t distance;
    bool apostrophe_flag;
    int32_t score;
  };
  const Row rows[] = {
      {U"recieve", U"receive", 2, false, -1},
      {U"color", U"colour", 1, false, -6},
      {U"theatre", U"theater", 2, false, -11},
      {U"dont", U"don't", 1, true, -13},
      {U"dont", U"don\u2019t", 1, true, -8},
      {U"dont", U"don't", 1, false, -5},
      {U"travelling", U"traveling", 1, false, -6},
      {U"grey", U"gray", 1, false, -6},
      {U"realise", U"realize", 1, false, -6},
      {U"tink", U"think", 1, false, -12},
      {U"", U"a", 1, false, INT32_MAX},
      {U"xyz", U"xyy", 1, false, 10},
  };
  for (const Row& row : rows) {
    const std::u32string word = row.word, candidate = row.candidate;
    DictWordMetadata data;
    if (row.apostrophe_flag) data.orth_info = OrthographyFlags::APOSTROPHE;
    const FuzzyMatchResult result{Chars(candidate.data(), candidate.size()), row.distance, &data};
    EXPECT_EQ(suggestion_score(Chars(word.data(), word.size()), result), row.score)
        << std::string(word.begin(), word.end());
  }
}

Document sentence_document(const std::string& text) {
  DictWordMetadata proper = noun_meta();
  proper.noun->is_proper = true;
  const DictWordMetadata verb = verb_meta(VerbFormFlags::THIRD_PERSON_SINGULAR);
  return document_with_words(text, {{"he", pronoun_meta()},
                                    {"she", pronoun_meta()},
                                    {"runs", verb},
                                    {"sat", verb},
                                    {"is", verb},
                                    {"cat", noun_meta()},
                                    {"notes", noun_meta(true)},
                                    {"sky", noun_meta()},
                                    {"élan", noun_meta()},
                                    {"paris", proper},
                                    {"it", pronoun_meta()},
                                    {"needs", verb},
                                    {"the", determiner_meta()},
                                    {"apt", adjective_meta()},
                                    {"get", verb_meta(VerbFormFlags::LEMMA)}});
}

TEST(SpellingChecks, SentenceCapitalization) {
  LintGroup group = only_rule("SentenceCapitalization");
  const RuleCase cases[] = {
      {"he runs.", {"he"}, {"He"}},
      {"blue sky.", {}, {}},
      {"my notes for today", {}, {}},
      {"he runs", {}, {}},
      {"my notes for today. he runs.", {"he"}, {"He"}},
      {"the cat sat on the mat today", {"the"}, {"The"}},
      {"the cat sat, on the mat today", {}, {}},
      {"\"he runs.\"", {}, {}},
      {"5 cat runs.", {}, {}},
      {"élan is what it needs.", {"élan"}, {"élan"}},
      {"paris is big.", {}, {}},
      {"he runs. she runs.", {"he", "she"}, {"He"}},
      // an abbreviation whose inner points are left out, not a word's full stop
      {"He runs, eg. she runs. He runs, xq. he runs.", {"he"}, {"He"}},
      {"He runs.", {}, {}},
      // a mark that closes a name in capitals or a title inside the
      // sentence; lines of a list without sentence ends
      {"See the Debian What Does Free Mean? page. Thanks for bringing FOO! comics to us.", {}, {}},
      {"Packages included:\n\nGIMP 2.8.14\n\nan updated version of the GNOME desktop environment 3.14\n\nGNU tools",
       {},
       {}},
      {"Intro.\n\nthe cat sat on the mat today\n\nthe dog sat on the mat today", {"the"}, {"The"}},
      // A file name's period ends no sentence.
      {"it needs setup.exe, he runs.", {"it"}, {"It"}},
      // A paragraph left open (a list and the text after it) goes on with the next.
      {"He runs:\n\nhe runs,\n\nshe runs\n\nhe runs.", {}, {}},
      {"He runs.\n\nhe runs.", {"he"}, {"He"}},
      // An equation set apart stands inside the sentence that goes on after it.
      // Program names keep their small letters: by their manual page, by hyphens
      // joining them into no dictionary word, or being no dictionary word at all.
      {"apt(8) is what he runs.", {}, {}},
      {"apt-get is what he runs.", {}, {}},
      {"systemd is what he runs.", {}, {}},
      {"apt is what he runs.", {"apt"}, {"Apt"}},
      // A glossary's headword names its part of speech before the colon.
      {"cat, n.: He runs.", {}, {}},
      {"the cat, v: He runs.", {}, {}},
      {"cat, n: 1. A small animal.", {}, {}},
      {"cat, v: [as in \"to cat\"] To run.", {}, {}},
      {"the cat, he runs.", {"the"}, {"The"}},
      {"the cat, he runs: He runs.", {"the"}, {"The"}},
  };
  expect_rule_cases(group, cases, &sentence_document);
  // Code blocks in Markdown, with the dictionary's own words.
  const RuleCase code_cases[] = {
      // A code block stands inside the sentence that introduces it.
      {"To list the files, run:\n\n```\nls -l\n```\n\nwhich prints one line for each file.", {}, {}},
      {"He lists the files.\n\n```\nls -l\n```\n\nthe list has one line for each file.", {"the"}, {"The"}},
      // After a code block, a finite verb has the command as its subject.
      {"Compare the two branches.\n\n```\ngit diff a..b\n```\n\nshows what changed between them.", {}, {}},
      {"Compare the two branches.\n\n```\ngit diff a..b\n```\n\nwill show what changed between them.", {}, {}},
      {"Compare the two branches.\n\nshows what changed between them.", {"shows"}, {"Shows"}},
      // A spelling known only as an abbreviation, without its full stop, is a name.
      {"approx, on the other hand, acts like a server.", {}, {}},
      {"the proxy, on the other hand, acts like a server.", {"the"}, {"The"}},
      // A list item without a sentence end is a fragment; one with a full stop is a sentence.
      {"Edit the script as follows.\n\n- disable the offending line by preceding it with a hash\n- force the line "
       "to return success\n\n1. remove the offending line from the script",
       {},
       {}},
      {"Edit the script as follows.\n\n- disable the offending line with a hash.", {"disable"}, {"Disable"}},
      // Items of one list that each open in small letters follow its style.
      {"It works so.\n\n- at 2 a long array is defined to hold the paths.\n\n- at 3 a new path is stored in "
       "the member. Only that member is used.",
       {},
       {}},
      {"It works so.\n\n- Disable the line with a hash.\n- remove the line from the script.", {"remove"}, {"Remove"}},
      {"It works so.\n\n- at 2 a long array is defined to hold the paths. the member is used.", {"at", "the"}, {"At"}},
      {"Edit the script as follows.\n\n  the offending line is disabled with a hash", {"the"}, {"The"}},
      // A term defined after it, before a colon and a capital or a spaced dash.
      {"dynamic: With many volunteers, the code changes daily.\n\ninstall - the user wants the package installed.",
       {},
       {}},
      {"the options are: a list of files.", {"the"}, {"The"}},
      // A word joined to the mark before it opens no sentence.
      {"Do not edit the rc?.d links. Packages have a '.deb' file extension.", {}, {}},
      // A word the text writes as a code span of its own is a name.
      {"Aside from `buster`, there is more.\n\nbuster was the dog of the boy.", {}, {}},
      {"He had a dog.\n\nbuster was the dog of the boy.", {"buster"}, {"Buster"}},
      // or as the term of a list item, before its colon
      {"It is used by look(1). words may use either spelling.\n\n- words: List of English words", {}, {}},
      {"It is used by look(1). words may use either spelling.\n\n- words of English", {"words"}, {"Words"}},
      // Inline code alone names a command or an option; a verb after it, in
      // any form, says what it does. Later sentences and a noun phrase after
      // the term still open with a capital.
      {"Branches:\n\n- `git branch -d <branch>`\n\ndelete the branch `<branch>`.", {}, {}},
      {"`compdb`\n\ngiven a list of rules, prints a database.", {}, {}},
      {"- `make`\n\nbuilds the program. the tests run after it.", {"the"}, {"The"}},
      {"- `builddir`\n\nthe directory for the output files.", {"the"}, {"The"}},
      // A noun the text says bare after a preposition or a verb, twice, and
      // never capitalises inside a sentence is a name kept in small letters;
      // a common word ("in use") or a name the text capitalises is not.
      {"Bugs in pip are mended in pip itself.\n\npip is a command line application.", {}, {}},
      {"Bugs in Pip are mended in pip itself.\n\npip is a command line application.", {"pip"}, {"Pip"}},
      {"Keep the tool in use, of use to all.\n\nuse is what it is for.", {"use"}, {"Use"}},
      // One capitalised word after a determiner keeps its exclamation mark;
      // an exclamation after a name alone ends the sentence.
      {"When you have picked the dice, press the Roll! button.", {}, {}},
      {"I say, Queequeg! why don't you speak?", {"why"}, {"Why"}},
      // Small numbers and their points inside a sentence number its cases; a
      // number alone ends the sentence.
      {"It is done only 1. when a script has finished, or 2. when it starts.", {}, {}},
      {"The Delegates: 1. have powers given to them; 2. may make decisions; 3. vote on them.", {}, {}},
      {"The score was 2. then he left the game.", {"then"}, {"Then"}},
      {"The tally: 7. then he left the game.", {"then"}, {"Then"}},
      // A function named with its brackets keeps its small letters.
      {"The stream is packed. deflate() also defers the selection of matches.", {}, {}},
      {"The stream is packed. deflate also defers the selection of matches.", {"deflate"}, {"Deflate"}},
      // After a code block, a preposition goes on with the sentence before it.
      {"Divert the file.\n\n```\ndpkg-divert /bin/login\n```\n\nin order to keep the old one.", {}, {}},
      // A letter alone is a list's marker or a name for a number; "a" is a word.
      {"The terms are these.\n\nb) The work must carry prominent notices.\n\nc) You must license it.", {}, {}},
      {"Pick a size.\n\n*n* is a multiple of 4.", {}, {}},
      {"He left. a cat came in.", {"a"}, {"A"}},
      // An interjection or a wh-word exclaimed alone is part of the sentence
      // after it; a name or a noun phrase exclaimed is not.
      {"\"What! the captain of our ship, the Pequod?\"", {}, {}},
      {"Oh! the sail-needles are in the green locker!", {}, {}},
      {"Hark! the numbers soft and clear steal upon the ear. Well! breathe awhile.", {}, {}},
      {"It went well! the crowd cheered.", {"the"}, {"The"}},
      // a conjunction before the cry sets it off inside the clause
      {"I waited, and alas! he never came. Out and alas! but with break of day I went.", {}, {}},
      {"They ran and won! the crowd cheered.", {"the"}, {"The"}},
      // a mark inside square brackets, an editor's aside, ends no sentence
      {"\"Rek was your [designated contact? cultural guide? species companion?], yes?\" he asks.", {}, {}},
      {"It was [sic]. the crowd cheered.", {"the"}, {"The"}},
      {"\"I say, Queequeg! why don't you speak?\"", {"why"}, {"Why"}},
      {"Think of Death then? No! no time to think about Death then.", {"no"}, {"No"}},
      // A title's own mark, its small words kept small; two names joined
      // by "and" are no title.
      {"The days differ if you open the What's up Tonight? tool for each date.", {}, {}},
      {"Did you see the Tate and Paris? he came home late.", {"he"}, {"He"}},
      {"Did you see Paris? he came home late.", {"he"}, {"He"}},
      // An equation set apart stands inside the sentence that goes on after it.
      {"The day is found so:\n\nJD = D - 32075 + 1461 / 4\n\nwhere D is the day of the month.", {}, {}},
      {"The day is found so.\n\nJD = D - 32075.\n\nwhere D is the day of the month.", {"where"}, {"Where"}},
      // symbols explained after a formula the text does not carry (a
      // picture between the paragraphs)
      {"It grows with the temperature T.\n\nwhere A is the surface area.", {}, {}},
      {"It ends here.\n\nwhere the river bends, we stop.", {"where"}, {"Where"}},
      {"Elijah! thought I, and we walked away, both talking.", {}, {}},
      {"And that is Fate? said the priest. Where? cried Ahab.", {}, {}},
      {"Is it Fate? said words are cheap.", {"said"}, {"Said"}},
      {"What then? shall we sin, because we are free? Is he the God of the Jews only? is he not also ours?",
       {"shall", "is"},
       {"Shall"}},
      {"The ship left the harbour at dawn! the crew cheered as it went.", {"the"}, {"The"}},
      // An exclamation inside a clause that opened with a conjunction and
      // has not reached its verb is an aside; with its verb, it ends.
      {"He looked up; and there, good heavens! there sat the captain.", {}, {}},
      {"Those ships are old. But flukes! man, what makes you want to go?", {}, {}},
      {"And then the ship left the harbour! the crew cheered as it went.", {"the"}, {"The"}},
      {"He lived alone. Till lo! one night he tracked a bear. When the ship left! the crew cheered.", {"the"}, {"The"}},
      {"Fiery pit! fiery pit! you insult me, man.", {"fiery", "you"}, {"Fiery"}},
      // a cry of one word said again, and a call with "O", go on after them;
      // cries that differ end their own
      {"Flash! flash! bang! bang! and we blazed away. Great! the team won.", {"the"}, {"The"}},
      {"La! la, ma'am! Mistress! murder!", {"murder"}, {"Murder"}},
      {"Ho! Ho! Ho! to the bottle I go. O head! thou hast dived the deepest.", {}, {}},
      // An oath of two words is an interjection; another pair ends its own.
      {"\"Great Scott! what is that?\" he cried. Dear me! how late it is.", {}, {}},
      {"Good job! you did it.", {"you"}, {"You"}},
      // a cry opening a quotation or an aside stands alone there
      {"\"It is true,\" he said, and \"Oh! certainly,\" said she. I rode it (oh! how I trembled) daily.", {}, {}},
      {"Good heaven! what could I do? Bless me! what was his name?", {}, {}},
      {"\"There! you see!\" cried Mary. It is over there! the crowd cheered.", {"the"}, {"The"}},
      {"He said, \"It rained! the crowd left.\" Bless them! they left.", {"the", "they"}, {"The"}},
      {"Ah Love! could you and I with Him conspire? Ah well! come in.", {}, {}},
      {"Good night, good night! parting is such sweet sorrow. Good luck! you did it.", {"you"}, {"You"}},
      // an action set apart in emphasis; an emphasised word opening a sentence
      {"*grumble* Why'd I get this shaft? What do you want? *sigh*", {}, {}},
      {"He left. *the* crowd cheered. *sigh* they left.", {"the", "sigh"}, {"The"}},
      {"Ah the job! you did it.", {"you"}, {"You"}},
      // An abbreviation's full stop before a small letter ends no sentence.
      {"It holds plain old data (POD, cf. section 9.10) and nothing more.", {}, {}},
      {"Director Clifford L. Alexander Jr. has resigned from the board.", {}, {}},
      {"He resigned from the board. the company gave no reason.", {"the"}, {"The"}},
      {"Add 4 tsp. vanilla and 2 tbsp. milk.", {}, {}},
      {"He opened the app. then he left.", {"then"}, {"Then"}},
      // a placeholder of the text's code block opens a sentence as typed; a
      // function word there is still a slip
      {"Usage:\n\n```\nscore pattern value\n```\n\nIt scores. *pattern* is a string. value is a number.", {}, {}},
      {"Usage:\n\n```\nthe cat sat\n```\n\nHe left. the cat sat down.", {"the"}, {"The"}},
      // so does a word the text sets alone in emphasis inside a sentence;
      // one emphasised only where it opens a sentence is still a slip
      {"It searches for each *keyword*. *keyword* is a regular expression.", {}, {}},
      // after a list, "and" or "or" adds its last item; elsewhere it opens
      // a sentence in small letters
      {"It takes:\n\n- `%b`: an argument.\n- `%q`: a quoted one.\n\nand all C formats. It ends. and then it stops.",
       {"and"},
       {"And"}},
      {"He was tired. *very* few came. It was *very late* then.", {"very"}, {"Very"}},
      {"Japan Stationery Co. sells pens; Tandy Corp. acquires Radio Shack, and Acme Ltd. follows.", {}, {}},
      {"He sold it to Acme. then he left.", {"then"}, {"Then"}},
      // a short capitalised word inside a name before a verb that agrees
      // with it, a unit's abbreviation after a number
      {"Justice Dept. drops IBM suit. Georgia Tech. beats them.", {}, {}},
      {"Stores carry new 12 and 22 oz. bottles.", {}, {}},
      {"He met the Dept. he drops in.", {"he"}, {"He"}},
      // an abbreviation the word list holds without its stop goes on into
      // the word after it
      {"It will prob. rain tomorrow. The Dept. budget grew.", {}, {}},
      {"He bought 12 cats. bottles broke.", {"bottles"}, {"Bottles"}},
      {"He met Robertson. drops fell.", {"drops"}, {"Drops"}},
      // letters the word list holds only as an initialism, with a stop
      {"It is a serious game, ie. in tournament conditions. Open the Abs. filter graph.", {}, {}},
      {"They told us. then they left.", {"then"}, {"Then"}},
      {"It checks these.\n\n- intersecting boundaries, ie. overlapping areas,\n\n- lines. they end",
       {"they"},
       {"They"}},
      // A mark standing between spaces names a key.
      {"Press B or . to show a black screen.", {}, {}},
      // A paragraph of terms with no verb in use lists cross-references; a
      // field's label keeps its small letter. A sentence alone with its
      // verb, or after the label's field, still opens with a capital.
      {"## See also\n\nnote value, church mode.\n\nchord, dominant seventh chord.", {}, {}},
      {"## See also\n\nthe chord sounds.", {"the"}, {"The"}},
      {"London, 1934. subject: history of music printing.", {}, {}},
      {"London, 1934. then he printed it.", {"then"}, {"Then"}},
      // a term in code and quotes, then the paragraph that describes it
      {"It takes these options.\n\n- \u2018`INFOLIBDIR`\u2019\n\nmust be set to the directory of your info files.\n\n- "
       "\u2018`PCBLIBDIR`\u2019\n\nis the path of a directory where the font files will be installed.\n\n- "
       "\u2018`DEFAULTFONT`\u2019\n\nthe name of the default font file.",
       {"the"},
       {"The"}},
      // an example set apart in an item without a stop, or after a
      // bracketed command, inside the sentence that goes on after it
      {"For example:\n\n- scid mybase games.pgn.gz\n\nwill load the database mybase.\n\nThe format is:\n\n"
       "- [%draw marker,square,color]\n\nwhere square is a square's name. It is weak. [%draw circle,b5,red]\n\n"
       "will color b5 red.",
       {},
       {}},
      {"For example:\n\n- scid mybase games.pgn.gz\n\nthe database opens.\n\n#### Marking fields\n\ncolored "
       "squares can be entered.",
       {"the", "colored"},
       {"The"}},
      // lines of an option list, each option in quoted code
      {"It takes options.\n\n- \u2018`--mc-list`\u2019\n\nlist names of patterns\n\n- \u2018`--mc-load`\u2019\n\nload "
       "patterns from file\n\n- \u2018`--mc-off`\u2019\n\nturn it off",
       {},
       {}},
  };
  expect_rule_cases(group, code_cases, [](const std::string& text) { return engine_document(text); });
  const LintShapeCase shapes[] = {
      {"he runs.", "This sentence does not start with a capital letter", LintKind::Capitalization, 31},
  };
  expect_lint_shapes(group, shapes, &sentence_document);
}

}  // namespace
