// The candidate and suggestion builders shared by many rules.
#include <gtest/gtest.h>

#include <map>

#include "engine/linting/kit/suggestion_builders.h"
#include "engine/support/small_dictionary.h"

using namespace parsel;

namespace {

// Returns an owning vector. Tests keep it in a named variable when they need a Chars view of it,
// because Chars here is built from a pointer and a length.
CharVec cv(std::string_view s) { return utf8_to_chars(s); }
std::string text(const Suggestion& s) { return chars_to_utf8(Chars(s.text.data(), s.text.size())); }
// Besides converting, this checks that each suggestion is a plain replacement. The check is an
// EXPECT, so a wrong tag fails the test but the texts are still collected and compared.
std::vector<std::string> texts(const std::vector<Suggestion>& v) {
  std::vector<std::string> out;
  for (const Suggestion& s : v) {
    EXPECT_EQ(s.tag, SuggestionTag::ReplaceWith);
    out.push_back(text(s));
  }
  return out;
}
std::vector<std::string> texts(const std::vector<CharVec>& v) {
  std::vector<std::string> out;
  for (const CharVec& c : v) out.push_back(chars_to_utf8(Chars(c.data(), c.size())));
  return out;
}

// Keeps two states apart: a verb whose form is unknown (nullopt) and a verb with a form value that
// has no flag set. The lemma filter test uses both.
DictWordMetadata verb(std::optional<VerbFormFlags> form) {
  DictWordMetadata m;
  m.verb = VerbData{};
  m.verb->verb_form = form;
  return m;
}
DictWordMetadata dialect(DialectFlags d) {
  DictWordMetadata m;
  m.dialects = d;
  return m;
}

TEST(SuggestionBuilders, CandidatesFollowTheTemplatesLetterCase) {
  struct Case {
    const char* templ;
    std::vector<std::string> expected;
  } cases[] = {
      {"Helped", {"Help", "Helps"}},
      {"HELPED", {"HELP", "HELPS"}},
      {"123", {"help", "helps"}},
  };
  for (const Case& c : cases) {
    const CharVec t = cv(c.templ);
    EXPECT_EQ(texts(candidate_suggestions_match_case(std::vector<CharVec>{cv("help"), cv("helps")},
                                                     Chars(t.data(), t.size()))),
              c.expected)
        << c.templ;
  }
  // Characters 3 to 9 of this text are "Unable", so the template is a slice from the middle of a
  // longer source. Its capital U turns "disable" into "Disable".
  const CharVec source = cv("We Unable it");
  const Chars flagged = span_content(Span{3, 9}, Chars(source.data(), source.size()));
  EXPECT_EQ(texts(candidate_suggestions_match_case(std::vector<CharVec>{cv("disable")}, flagged)),
            std::vector<std::string>{"Disable"});
  EXPECT_TRUE(candidate_suggestions_match_case(std::vector<CharVec>{}, flagged).empty());
}

TEST(SuggestionBuilders, VerbFormFiltersKeepOnlyKnownVerbsOfTheForm) {
  SmallDictionary dict;
  dict.add("runs", verb(VerbFormFlags::LEMMA | VerbFormFlags::THIRD_PERSON_SINGULAR));
  dict.add("walk", verb(std::nullopt));
  dict.add("go", verb(VerbFormFlags{}));
  dict.add("went", verb(VerbFormFlags::PAST));
  dict.add("table", DictWordMetadata{});
  // The last two words are the negative cases: "table" is in the dictionary without verb data, and
  // "zzz" is not in it.
  const std::vector<CharVec> all = {cv("runs"), cv("walk"), cv("go"), cv("went"), cv("table"), cv("zzz")};
  EXPECT_EQ(texts(filter_verb_forms_third_person(all, dict)), std::vector<std::string>{"runs"});
  // A verb with no recorded form ("walk") or with an empty flag set ("go") counts as a lemma.
  // "went" is dropped because it carries PAST alone.
  EXPECT_EQ(texts(filter_verb_forms_lemma(all, dict)), (std::vector<std::string>{"runs", "walk", "go"}));
}

TEST(SuggestionBuilders, SpellingCandidatesAreLimitedAndFilteredByDialect) {
  SmallDictionary dict;
  dict.add("color", dialect(DialectFlags::AMERICAN));
  dict.add("colour", dialect(DialectFlags::BRITISH));
  dict.add("collar", dialect(DialectFlags{}));
  dict.add("cooler", dialect(DialectFlags::AMERICAN | DialectFlags::BRITISH));
  dict.add("colder", dialect(DialectFlags{}));
  const std::vector<CharVec> ranked = {cv("color"), cv("colour"), cv("collar"), cv("cooler"), cv("colder")};
  // The limit applies after the dialect filter. "colour" is British only and is passed over,
  // "collar" has no dialect flag and fits any dialect, and "cooler" is the third accepted word, so
  // "colder" is not reached. Cutting to three first would have left just "color" and "collar".
  const auto picked = spelling_candidates_for_dialect(ranked, dict, DialectFlags::AMERICAN, 3);
  const std::vector<Suggestion> suggestions = spelling_suggestions_from_candidates(picked);
  EXPECT_EQ(texts(suggestions), (std::vector<std::string>{"color", "collar", "cooler"}));
}

TEST(SuggestionBuilders, ArticlePairsAndThePhrasesBuiltFromThem) {
  // The returned number picks the article: 0 gives "an" and 1 gives "a", as the phrases below
  // show. An empty word gets 1, and the emptiness test comes first so that w[0] is not read from
  // an empty word.
  const IndefiniteArticleFor vowel = [](Chars w, bool) -> uint8_t {
    return !w.empty() && std::u32string_view(U"aeiou").find(w[0]) != std::u32string_view::npos ? 0 : 1;
  };
  const std::vector<ArticlePair> pairs = pair_with_indefinite_article({cv("apple"), cv("dog")}, vowel);
  const CharVec there_is = cv("there is"), is = cv("is");
  const Chars p1(there_is.data(), there_is.size()), p2(is.data(), is.size());
  EXPECT_EQ(texts(phrase_variants_joined(pairs, p1)),
            (std::vector<std::string>{"there is an apple", "there is a dog"}));
  EXPECT_EQ(texts(phrase_variants_three(pairs, p1, false)),
            (std::vector<std::string>{"there is an apple", "there is a dog"}));
  // With the flag set, the article is left out and the phrase is followed directly by the noun.
  EXPECT_EQ(texts(phrase_variants_three(pairs, p1, true)),
            (std::vector<std::string>{"there is apple", "there is dog"}));
  // The builder itself supplies "there" between the given phrase and the article, so "is" becomes
  // "is there an apple".
  EXPECT_EQ(texts(phrase_variants_optional_space(pairs, p2, false)),
            (std::vector<std::string>{"is there an apple", "is there a dog"}));
  EXPECT_EQ(texts(phrase_variants_optional_space(pairs, p2, true)),
            (std::vector<std::string>{"is there apple", "is there dog"}));
  EXPECT_TRUE(phrase_variants_joined({}, p1).empty());
}

TEST(SuggestionBuilders, WrongNegativeOffersOtherPrefixesTheDictionaryHolds) {
  SmallDictionary dict;
  dict.add("disable", DictWordMetadata{});
  struct Case {
    const char* word;
    std::vector<std::string> expected;
  } cases[] = {
      {"Unable", {"disable"}},
      {"UNABLE", {"disABLE"}},
      {"able", {}},
      {"un", {}},
  };
  for (const Case& c : cases) {
    const CharVec w = cv(c.word);
    // The new prefix is written in lower case before the untouched rest of the word, so "UNABLE"
    // gives "disABLE", and the dictionary still finds it under "disable". A word without a
    // negative prefix, or a bare prefix such as "un", gives nothing.
    EXPECT_EQ(texts(wrong_negative_check(Chars(w.data(), w.size()), dict)), c.expected) << c.word;
  }
}

}  // namespace
