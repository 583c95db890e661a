// The curated dictionary built from the embedded word list and annotations.

#include <gtest/gtest.h>
#include <cctype>

#include <string>

#include "common/chars.h"
#include "engine/spell/attribute_list.h"
#include "engine/spell/curated_word_map.h"
#include "engine/spell/word_list.h"
#include "engine/spell/dictionary.h"
#include "engine/spell/flag_text.h"
#include "engine/spell/fst_dictionary.h"
#include "engine/spell/irregular_forms.h"

using namespace parsel;

namespace {

const DictWordMetadata& meta(const DictionaryHandle& d, std::string_view word) {
  const DictWordMetadata* m = d->word_metadata_str(word);
  if (!m) throw std::runtime_error("missing word: " + std::string(word));
  return *m;
}

TEST(CuratedDictionary, SizeIsWithinTheExpectedRange) {
  DictionaryHandle d = curated_dictionary();
  EXPECT_GE(d->word_count(), 100000u);
  EXPECT_LE(d->word_count(), 250000u);
  EXPECT_EQ(curated_dictionary().get(), d.get());
}

TEST(CuratedDictionary, ClosedClassWords) {
  DictionaryHandle d = curated_dictionary();
  EXPECT_TRUE(meta(d, "the").determiner.has_value());
  const DictWordMetadata& he = meta(d, "he");
  ASSERT_TRUE(he.pronoun.has_value());
  EXPECT_EQ(he.pronoun->is_personal, true);
  EXPECT_EQ(he.pronoun->is_subject, true);
  EXPECT_EQ(he.pronoun->is_singular, true);
  EXPECT_EQ(he.pronoun->person, Person::Third);
  EXPECT_TRUE(meta(d, "of").preposition);
  EXPECT_TRUE(meta(d, "and").conjunction.has_value());
  ASSERT_TRUE(meta(d, "is").verb.has_value());
  EXPECT_EQ(meta(d, "is").verb->is_auxiliary, true);
}

TEST(CuratedDictionary, InflectedAndProperNouns) {
  DictionaryHandle d = curated_dictionary();
  const DictWordMetadata& children = meta(d, "children");
  ASSERT_TRUE(children.noun.has_value());
  EXPECT_EQ(children.noun->is_plural, true);
  const DictWordMetadata& went = meta(d, "went");
  ASSERT_TRUE(went.verb && went.verb->verb_form);
  EXPECT_TRUE(has_flags(*went.verb->verb_form, VerbFormFlags::PRETERITE));
  // Past forms spelt as the base: "she cast her eye" agrees.
  for (const char* past : {"cast", "put", "broadcast", "forecast", "thrust", "upset"}) {
    const DictWordMetadata& form = meta(d, past);
    ASSERT_TRUE(form.verb && form.verb->verb_form) << past;
    EXPECT_TRUE(has_flags(*form.verb->verb_form, VerbFormFlags::PRETERITE)) << past;
  }
  const DictWordMetadata& john = meta(d, "John");
  ASSERT_TRUE(john.noun.has_value());
  EXPECT_EQ(john.noun->is_proper, true);
  ASSERT_TRUE(meta(d, "cities").noun.has_value());
  EXPECT_EQ(meta(d, "cities").noun->is_plural, true);
  // The plural of a gerund's noun: "There are children's drawings".
  for (const char* plural : {"drawings", "buildings", "meetings", "paintings"}) {
    const DictWordMetadata& form = meta(d, plural);
    ASSERT_TRUE(form.noun.has_value()) << plural;
    EXPECT_EQ(form.noun->is_plural, true) << plural;
  }
}

// The word data a writer meets in modern and older prose.
TEST(CuratedDictionary, WordsOfModernAndOlderProse) {
  DictionaryHandle d = curated_dictionary();
  for (const char* word :
       {"filesystem", "filesystems", "bootloader", "subnet", "subdirectories", "resynchronize", "changelog",
        "namespace", "localhost", "hostnames", "lifecycle", "init", "backports", "gentlemanlike", "useable", "nobody's",
        // mail, networking and system administration
        "greylisting", "greylisted", "smarthosts", "netfilter", "keysize", "nameservers", "logfiles", "mountpoint",
        "webserver", "keyserver", "blocklist", "failover", "homebrew", "homebrews"})
    EXPECT_NE(d->word_metadata_str(word), nullptr) << word;
  // Stored in the case they are written in.
  // Inflections of lower-case words stay lower case beside a name ("Downs"),
  // and so do the listed words ("spencer") and everyday words beside an
  // abbreviation or a symbol ("Er", "Prof"), or beside a rarer name
  // ("Monsieur", "Stoicism"); a name at least as common as the word keeps
  // its capital ("John" beside "john"), and so does its plural.
  for (const char* word : {"g",         "s",        "x",     "de",        "ladyship", "spam",   "morrow", "downs",
                           "spencer",   "twain",    "crick", "leviathan", "er",       "prof",   "mac",    "monsieur",
                           "messieurs", "stoicism", "rove",  "John",      "Johns",    "Oxford", "Japan",  "SOS"}) {
    const std::string lower = [&] {
      std::string s(word);
      for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return s;
    }();
    const std::u32string chars(lower.begin(), lower.end());
    const std::optional<Chars> stored = d->correct_capitalization_of(Chars(chars.data(), chars.size()));
    ASSERT_TRUE(stored.has_value()) << word;
    EXPECT_EQ(chars_to_utf8(*stored), word);
  }
  EXPECT_EQ(meta(d, "John").noun->is_proper, true);
  // Mass nouns are the listed ones, not every "-ing" form, and a letter
  // makes no "-ing" form ("k" + "ing").
  for (const char* word : {"meeting", "building", "warning", "ring", "king", "morning", "encoding", "knowledge"}) {
    const DictWordMetadata& m = meta(d, word);
    ASSERT_TRUE(m.noun.has_value()) << word;
    EXPECT_FALSE(m.noun->is_mass.value_or(false) && !m.noun->is_countable.value_or(false)) << word;
  }
  EXPECT_EQ(meta(d, "advice").noun->is_mass, true);
  EXPECT_FALSE(meta(d, "king").verb.has_value());
  for (const char* word : {"too", "very"}) {
    ASSERT_TRUE(meta(d, word).adverb.has_value()) << word;
    EXPECT_EQ(meta(d, word).adverb->is_degree, true) << word;
  }
  // Word beginnings are no common words of their own.
  for (const char* word : {"re", "sub", "auto"}) EXPECT_FALSE(meta(d, word).common) << word;
}

// A rare closed compound is listed with its open spelling beside it, so
// that neither is taken for a slip of the other; a rare word that is a
// derivation or no compound at all is listed without one, so that the cut
// phrase is not known in its place.
TEST(CuratedDictionary, OpenSpellingsOfRareCompounds) {
  DictionaryHandle d = curated_dictionary();
  for (const char* word : {"container ships", "data types", "file systems", "post office", "car park", "containerships",
                           "datatypes", "abandonable", "checkable", "misseat", "abortuses"})
    EXPECT_NE(d->word_metadata_str(word), nullptr) << word;
  for (const char* phrase : {"abandon able", "check able", "miss eat", "abort uses", "slip less", "delay age",
                             "boot able", "key let", "run proof", "party ship", "chat table"})
    EXPECT_EQ(d->word_metadata_str(phrase), nullptr) << phrase;
  // A word of these lists that WordNet lacks is an adjective by its ending.
  for (const char* word : {"checkable", "abandonable", "taskless", "bloodlike"}) {
    EXPECT_TRUE(meta(d, word).adjective.has_value()) << word;
    EXPECT_FALSE(meta(d, word).noun.has_value()) << word;
  }
}

// A name whose letters running text also writes small as a word is marked
// so ("to leeward", "with thanksgiving", "my liege"); a name that prose
// capitalises ("Japan", "John", "Oxford", "Reverend"), or whose letters
// are no word of their own ("Paris", "Monday", "English"), is not.
TEST(CuratedDictionary, NamesAlsoWrittenSmallAsWords) {
  DictionaryHandle d = curated_dictionary();
  const struct {
    const char* word;
    bool also_lowercase;
  } rows[] = {
      {"Leeward", true},
      {"Thanksgiving", true},
      {"Liege", true},
      {"Cyclops", true},
      {"Windward", true},
      {"Japan", false},
      {"John", false},
      {"Oxford", false},
      {"Paris", false},
      {"Monday", false},
      {"English", false},
      {"Reverend", false},
      {"Christian", false},
      // a person's name whose letters WordNet writes small in every sense
      {"Jasper", true},
      {"Carmine", true},
      {"Dale", true},
  };
  for (const auto& row : rows) {
    const DictWordMetadata& m = meta(d, row.word);
    ASSERT_TRUE(m.noun.has_value()) << row.word;
    EXPECT_EQ(m.noun->is_proper, true) << row.word;
    EXPECT_EQ(m.also_lowercase, row.also_lowercase) << row.word;
  }
  // Its inflections carry it too.
  EXPECT_TRUE(meta(d, "Thanksgivings").also_lowercase);
  // It keeps the parts of speech of the word written small ("a leeward
  // course"); a name that is not one gains none ("japan" the verb).
  EXPECT_TRUE(meta(d, "Leeward").adjective.has_value());
  EXPECT_TRUE(meta(d, "Leeward").adverb.has_value());
  EXPECT_FALSE(meta(d, "Japan").verb.has_value());
}

// Parts of speech as writers use the words: inflections the word lists give
// as bare stems take their base's, a word is no comparative where WordNet
// only blocks reading it as one ("number" of "numb"), a rare sense of a
// very common word or a name's noun does not count, and a function word
// takes no noun through the possessive ending.
TEST(CuratedDictionary, PartsOfSpeechOfCommonWords) {
  DictionaryHandle d = curated_dictionary();
  enum Want { PluralNoun, NoNoun, NoAdjective, NoComparative, PossessiveNoun, NoVerbPast };
  const struct {
    const char* word;
    Want want;
  } rows[] = {
      {"definitions", PluralNoun},
      {"activities", PluralNoun},
      {"clergymen", PluralNoun},
      {"breakpoints", PluralNoun},
      // plural agent nouns made from a verb
      {"prayers", PluralNoun},
      {"singers", PluralNoun},
      {"abuse's", PossessiveNoun},
      {"number", NoComparative},
      {"after", NoComparative},
      {"customer", NoComparative},
      {"offer", NoComparative},
      {"go", NoAdjective},
      // a noun's "-ly" form is an adjective of its own, which makes the noun none
      {"death", NoAdjective},
      {"brother", NoAdjective},
      // the plural of a noun spelt as a closed-class word
      {"mines", PluralNoun},
      {"teach", NoNoun},
      {"say", NoNoun},
      {"in", NoNoun},
      {"by", NoNoun},
      {"if", NoNoun},
      {"are", NoNoun},
      {"are", NoVerbPast},
      {"red", NoVerbPast},
  };
  for (const auto& row : rows) {
    const DictWordMetadata& m = meta(d, row.word);
    switch (row.want) {
      case PluralNoun:
        ASSERT_TRUE(m.noun.has_value()) << row.word;
        EXPECT_EQ(m.noun->is_plural, true) << row.word;
        break;
      case PossessiveNoun:
        ASSERT_TRUE(m.noun.has_value()) << row.word;
        EXPECT_EQ(m.noun->is_possessive, true) << row.word;
        break;
      case NoNoun: EXPECT_FALSE(m.noun.has_value()) << row.word; break;
      case NoAdjective: EXPECT_FALSE(m.adjective.has_value()) << row.word; break;
      case NoComparative: EXPECT_FALSE(m.adjective && m.adjective->degree == Degree::Comparative) << row.word; break;
      case NoVerbPast:
        EXPECT_FALSE(m.verb && m.verb->verb_form && has_flags(*m.verb->verb_form, VerbFormFlags::PAST)) << row.word;
        break;
    }
  }
  // What stays: the verb of "teach" and "go", the noun of "best" and "number".
  EXPECT_TRUE(meta(d, "teach").verb.has_value());
  EXPECT_TRUE(meta(d, "go").verb.has_value());
  EXPECT_TRUE(meta(d, "best").noun.has_value());
  EXPECT_TRUE(meta(d, "number").noun.has_value());
  // "-ly" still makes the adverb of an adjective.
  EXPECT_TRUE(meta(d, "deathly").adjective.has_value());
  EXPECT_TRUE(meta(d, "brotherly").adjective.has_value());
  EXPECT_TRUE(meta(d, "quickly").adverb.has_value());
}

// Word data of classes the sources hold: an initialism that gives its
// letters to a small word keeps its noun ("a CD" beside "cd into"); an
// abbreviation no other entry spells is one ("prob.", "dept."); the public
// list's irregular verbs join the table ("grind", "ground").
TEST(CuratedDictionary, InitialismsAbbreviationsAndIrregularPasts) {
  DictionaryHandle d = curated_dictionary();
  const DictWordMetadata& cd = meta(d, "CD");
  EXPECT_TRUE(cd.noun.has_value());
  EXPECT_TRUE(cd.verb.has_value());
  ASSERT_TRUE(d->word_metadata_str("CDs"));
  EXPECT_TRUE(d->word_metadata_str("CDs")->noun.has_value());
  for (const char* word : {"prob", "dept", "conj"}) {
    const DictWordMetadata& m = meta(d, word);
    EXPECT_EQ(m.abbreviation, true) << word;
    EXPECT_FALSE(m.noun || m.verb || m.adjective) << word;
  }
  // a short one stays unknown, as a slip for an everyday word
  EXPECT_EQ(d->word_metadata_str("ans"), nullptr);
  const struct {
    const char* lemma;
    const char* preterite;
    const char* participle;
  } verbs[] = {{"grind", "ground", "ground"},
               {"seek", "sought", "sought"},
               {"withdraw", "withdrew", "withdrawn"},
               {"say", "said", "said"}};
  for (const auto& v : verbs) {
    const IrregularVerb* entry = irregular_verb_of_lemma(*irregular_verbs(), v.lemma);
    ASSERT_NE(entry, nullptr) << v.lemma;
    EXPECT_EQ(entry->preterite, v.preterite);
    EXPECT_EQ(entry->past_participle, v.participle);
  }
  // a verb whose regular past is right too stays out ("hanged", "burned")
  for (const char* lemma : {"hang", "burn", "relay"})
    EXPECT_EQ(irregular_verb_of_lemma(*irregular_verbs(), lemma), nullptr) << lemma;
}

TEST(CuratedDictionary, DialectSpellings) {
  DictionaryHandle d = curated_dictionary();
  DialectFlags colour = meta(d, "colour").dialects;
  EXPECT_TRUE(has_flags(colour, DialectFlags::BRITISH | DialectFlags::CANADIAN | DialectFlags::AUSTRALIAN));
  EXPECT_TRUE(has_flags(colour, DialectFlags::INDIAN));
  EXPECT_FALSE(intersects(colour, DialectFlags::AMERICAN));
  EXPECT_EQ(meta(d, "color").dialects, DialectFlags::AMERICAN);
  EXPECT_EQ(meta(d, "table").dialects, DialectFlags{});
}

TEST(CuratedDictionary, CondensedTokensAndTypography) {
  DictionaryHandle d = curated_dictionary();
  for (const char* token : {"etc.", "U.S.", "R&D", "Q&A", "e.g.", "et al."})
    EXPECT_TRUE(d->contains_exact_word_str(token)) << token;
  // Both spellings share one identity; the word map keeps one of them.
  EXPECT_TRUE(d->contains_word_str("tl;dr"));
  EXPECT_TRUE(d->contains_word_str("TL;DR"));
  EXPECT_TRUE(d->contains_word_str("don\u2019t"));
  EXPECT_TRUE(d->contains_exact_word_str("don\u2019t"));
  // One spelling per identity: the usual one is kept.
  for (const char* w : {"I", "he", "a", "it", "bill", "John"}) EXPECT_TRUE(d->contains_exact_word_str(w)) << w;
  auto apple = d->correct_capitalization_of(std::vector<char32_t>{U'A', U'P', U'P', U'L', U'E'});
  ASSERT_TRUE(apple.has_value());
  EXPECT_EQ(chars_to_utf8(*apple), "apple");
}

TEST(CuratedDictionary, FuzzyFindsTheNearestWord) {
  DictionaryHandle d = curated_dictionary();
  auto results = d->fuzzy_match_str("teh", 1, 200);
  bool found = false;
  for (const FuzzyMatchResult& r : results)
    if (chars_to_utf8(r.word) == "the") {
      found = true;
      EXPECT_EQ(r.edit_distance, 1);
    }
  EXPECT_TRUE(found);
}

TEST(CuratedDictionary, IterationFollowsSpellingOrder) {
  DictionaryHandle d = curated_dictionary();
  auto it = d->words_iter();
  EXPECT_EQ(it->remaining(), d->word_count());
  std::optional<Chars> previous;
  std::size_t n = 0;
  while (auto w = it->next()) {
    if (previous) EXPECT_TRUE(chars_less(*previous, *w));
    previous = w;
    ++n;
  }
  EXPECT_EQ(n, d->word_count());
}

TEST(CuratedDictionary, EveryFlagOfTheWordListIsDefined) {
  auto entries = parse_word_list(curated_word_list_text());
  auto attributes = attribute_list_from_json(curated_annotations_text());
  ASSERT_TRUE(std::holds_alternative<AttributeList>(attributes));
  const AttributeList& list = std::get<AttributeList>(attributes);
  EXPECT_EQ(list.affixes.size(), 25u);
  EXPECT_EQ(list.properties.size(), 56u);
  for (const WordListEntry& e : std::get<std::vector<WordListEntry>>(entries))
    for (char32_t f : e.flags) EXPECT_TRUE(list.affix(f) || list.property(f)) << e.word.to_utf8();
}

}  // namespace
