// The packed word map and tagger model made at build time: read back, they
// equal what the texts build the long way, word for word, and bytes that are
// damaged or made from other texts are refused (the texts are used instead).

#include <gtest/gtest.h>

#include <cstring>

#include "common/embedded_pages.h"
#include "engine/base/packed_bytes.h"
#include "engine/spell/curated_word_map.h"
#include "engine/spell/fst_dictionary.h"
#include "engine/spell/packed_dictionary.h"
#include "tagger/brill_tagger.h"
#include "tagger/embedded_models.h"
#include "tagger/packed_model.h"

using namespace parsel;

namespace {

void expect_same_index(const FstMap& a, const FstMap& b) {
  ASSERT_EQ(a.state_count(), b.state_count());
  ASSERT_EQ(a.transition_count(), b.transition_count());
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(a.max_key_bytes(), b.max_key_bytes());
  for (std::uint32_t s = 0; s < a.state_count(); ++s) {
    ASSERT_EQ(a.state(s).first, b.state(s).first) << "state " << s;
    ASSERT_EQ(a.state(s).count, b.state(s).count) << "state " << s;
    ASSERT_EQ(a.state(s).final, b.state(s).final) << "state " << s;
  }
  for (std::size_t t = 0; t < a.transition_count(); ++t) {
    ASSERT_EQ(a.transition(t).label, b.transition(t).label) << "transition " << t;
    ASSERT_EQ(a.transition(t).target, b.transition(t).target) << "transition " << t;
    ASSERT_EQ(a.transition(t).skip, b.transition(t).skip) << "transition " << t;
  }
  for (std::uint32_t k = 0; k < a.size(); ++k) ASSERT_EQ(a.value_at(k), b.value_at(k)) << "key " << k;
}

TEST(PackedDictionary, EqualsTheTextBuildOnEveryWord) {
  const std::uint64_t digest = curated_dictionary_source_digest();
  // The engine really loads the packed form: a refused one would fall back
  // to the texts and hide a packing that never works.
  std::shared_ptr<const MutableDictionary> packed = unpack_word_map(curated_packed_dictionary(), digest);
  ASSERT_NE(packed, nullptr);
  FstMap packed_index;
  ASSERT_TRUE(unpack_dictionary_index(curated_packed_dictionary(), digest, *packed, packed_index));
  // Its spellings, identity index and automaton are read in place from the
  // embedded bytes, not copied into the heap.
  EXPECT_EQ(packed->spelling_bytes(), 0u);
  EXPECT_TRUE(packed->entries_in_place());
  EXPECT_TRUE(packed->index_in_place());
  EXPECT_TRUE(packed_index.in_place());

  const std::shared_ptr<const FstDictionary> built = fst_dictionary_over(dictionary_text_load());
  const MutableDictionary& text_built = built->word_map();
  const std::span<const WordMapEntry> want = text_built.entries();
  ASSERT_EQ(packed->size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    const WordMapEntry& got = packed->entries()[i];
    const std::string word = text_built.spelling_of(want[i]).to_utf8();
    ASSERT_TRUE(packed->spelling_of(got) == text_built.spelling_of(want[i])) << i << ": " << word;
    ASSERT_EQ(got.id, want[i].id) << word;
    ASSERT_TRUE(*packed->metadata_of(got) == *text_built.metadata_of(want[i])) << word;
    // Found by identity as the text build finds it.
    const WordMapEntry* found = packed->find(want[i].id);
    ASSERT_EQ(found, &got) << word;
  }
  expect_same_index(packed_index, built->index());
  // The process-wide dictionary is this one.
  EXPECT_EQ(curated_dictionary()->word_count(), want.size());
}

// What the rules ask of the dictionary, asked of the one the engine loads
// (read in place) and of one built from the texts: the same answers, derived
// words' records (made on first use) included.
TEST(PackedDictionary, AnswersLookupsAsTheTextBuild) {
  const DictionaryHandle packed = curated_dictionary();
  const std::shared_ptr<const FstDictionary> built = fst_dictionary_over(dictionary_text_load());
  const auto same_metadata = [](const DictWordMetadata* a, const DictWordMetadata* b) {
    return (!a && !b) || (a && b && *a == *b);
  };
  const auto text = [](std::optional<Chars> c) { return c ? chars_to_utf8(*c) : std::string("(none)"); };
  // Plain, derived, inflected, proper, capitalised, accented, hyphenated,
  // misspelt and absent words.
  for (const char* word :
       {"the", "walked", "walking", "happiness", "unhappily",  "cats",       "geese", "London", "london",
        "THE", "Walked", "café",    "cafe",      "well-known", "recieve",    "teh",   "zzzzqx", "a",
        "I",   "i",      "colour",  "color",     "don't",      "xylophones", ""}) {
    const std::vector<char32_t> chars = utf8_to_chars(word);
    EXPECT_TRUE(same_metadata(packed->word_metadata(chars), built->word_metadata(chars))) << word;
    EXPECT_EQ(packed->contains_word(chars), built->contains_word(chars)) << word;
    EXPECT_EQ(packed->contains_exact_word(chars), built->contains_exact_word(chars)) << word;
    EXPECT_EQ(text(packed->correct_capitalization_of(chars)), text(built->correct_capitalization_of(chars))) << word;
    EXPECT_EQ(text(packed->word_from_id(word_id_of_chars(chars))), text(built->word_from_id(word_id_of_chars(chars))))
        << word;
    const std::vector<FuzzyMatchResult> got = packed->fuzzy_match(chars, 2, 50);
    const std::vector<FuzzyMatchResult> want = built->fuzzy_match(chars, 2, 50);
    ASSERT_EQ(got.size(), want.size()) << word;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(chars_to_utf8(got[i].word), chars_to_utf8(want[i].word)) << word;
      EXPECT_EQ(got[i].edit_distance, want[i].edit_distance) << word;
      EXPECT_TRUE(same_metadata(got[i].metadata, want[i].metadata)) << word << " ~ " << chars_to_utf8(got[i].word);
    }
  }
}

// The app releases the embedded bytes' pages once they are loaded; read
// again, they come back from the program's file as they were.
TEST(PackedDictionary, ReadsTheSameAfterItsPagesAreReleased) {
  const std::string_view packed = curated_packed_dictionary();
  const std::uint64_t before = packed_source_digest(packed);
  release_embedded_pages(packed);
  EXPECT_EQ(packed_source_digest(packed), before);
  EXPECT_NE(unpack_word_map(packed, curated_dictionary_source_digest()), nullptr);
}

TEST(PackedDictionary, RefusesDamagedOrForeignBytes) {
  std::vector<std::pair<CharString, DictWordMetadata>> words;
  DictWordMetadata noun;
  noun.noun = NounData{.is_proper = false, .is_singular = true};
  noun.derived_from = word_id_of_str("cat");
  DictWordMetadata verb;
  verb.verb = VerbData{.is_linking = std::nullopt, .is_auxiliary = false, .verb_form = VerbFormFlags::PAST};
  verb.dialects = DialectFlags::BRITISH | DialectFlags::CANADIAN;
  words.emplace_back(CharString("cats"), noun);
  words.emplace_back(CharString("caf\u00e9s"), noun);
  words.emplace_back(CharString("walked"), verb);
  words.emplace_back(CharString("an-extraordinarily-long-spelling"), DictWordMetadata{});
  const auto dictionary = fst_dictionary_build(std::move(words));
  const std::string bytes = pack_dictionary(*dictionary, 42);

  // Read back whole, it is the same map and index.
  const auto back = unpack_word_map(bytes, 42);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->size(), 4u);
  // The three packed records; the derived words' own records are not made yet.
  EXPECT_EQ(back->record_count(), 3u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(back->spelling_of(back->entries()[i]) ==
                dictionary->word_map().spelling_of(dictionary->word_map().entries()[i]));
    EXPECT_TRUE(*back->metadata_of(back->entries()[i]) ==
                *dictionary->word_map().metadata_of(dictionary->word_map().entries()[i]));
  }
  // Words of the same metadata, derivation included, share one record: one
  // more for the two words derived from "cat".
  EXPECT_EQ(back->word_metadata_str("cats"), back->word_metadata_str("caf\u00e9s"));
  EXPECT_EQ(back->record_count(), 4u);
  FstMap index;
  ASSERT_TRUE(unpack_dictionary_index(bytes, 42, *back, index));
  expect_same_index(index, dictionary->index());

  std::string flipped_magic = bytes;
  flipped_magic[0] ^= 1;
  // An entry read in place naming a record, or a spelling, that is not
  // there: found by its identity, which the packed entry begins with.
  const std::uint64_t walked = word_id_of_str("walked").hash;
  const std::size_t entry_at = bytes.find(std::string(reinterpret_cast<const char*>(&walked), sizeof walked));
  ASSERT_NE(entry_at, std::string::npos);
  const auto with_u32 = [&](std::size_t at, std::uint32_t value) {
    std::string changed = bytes;
    std::memcpy(changed.data() + at, &value, sizeof value);
    return changed;
  };
  const struct {
    const char* what;
    std::string bytes;
    std::uint64_t digest;
  } refused[] = {
      {"nothing", "", 42},
      {"other source texts", bytes, 43},
      {"another magic", flipped_magic, 42},
      {"cut short in the words", bytes.substr(0, bytes.size() / 2), 42},
      {"cut short in the index", bytes.substr(0, bytes.size() - 1), 42},
      {"trailing bytes", bytes + "x", 42},
      {"an entry naming no record", with_u32(entry_at + 8, 7), 42},
      {"an entry naming no derivation", with_u32(entry_at + 8, WordMapEntry::kDerived | 5), 42},
      {"an entry's spelling past the spellings", with_u32(entry_at + 12, 200u << 24), 42},
  };
  for (const auto& c : refused) {
    const auto words_back = unpack_word_map(c.bytes, c.digest);
    FstMap refused_index;
    const bool index_read = words_back && unpack_dictionary_index(c.bytes, c.digest, *words_back, refused_index);
    EXPECT_FALSE(index_read) << c.what;
  }
}

bool same_criteria(const PatchCriteria& a, const PatchCriteria& b) {
  if (a.kind != b.kind || a.relative != b.relative || a.is_tagged != b.is_tagged ||
      a.prev_word_tagged != b.prev_word_tagged || a.post_word_tagged != b.post_word_tagged || a.word != b.word ||
      a.is_np != b.is_np || bool(a.a) != bool(b.a) || bool(a.b) != bool(b.b))
    return false;
  return (!a.a || same_criteria(*a.a, *b.a)) && (!a.b || same_criteria(*a.b, *b.b));
}

TEST(PackedTaggerModel, EqualsTheModelDocument) {
  const std::string_view document = embedded_tagger_model();
  const std::optional<BrillTagger> packed =
      unpack_tagger_model(embedded_packed_tagger_model(), packed_source_digest(document));
  ASSERT_TRUE(packed.has_value());
  // Its lexicon is read in place from the embedded bytes.
  EXPECT_TRUE(packed->base.mapping.in_place());
  EXPECT_EQ(packed->base.mapping.heap_bytes(), 0u);
  const BrillTagger read = read_tagger_model(document);
  EXPECT_TRUE(packed->base.mapping == read.base.mapping);
  ASSERT_EQ(packed->patches.size(), read.patches.size());
  for (std::size_t i = 0; i < read.patches.size(); ++i) {
    EXPECT_EQ(packed->patches[i].from, read.patches[i].from) << "patch " << i;
    EXPECT_EQ(packed->patches[i].to, read.patches[i].to) << "patch " << i;
    EXPECT_TRUE(same_criteria(packed->patches[i].criteria, read.patches[i].criteria)) << "patch " << i;
  }
  const std::string bytes = pack_tagger_model(read, 7);
  EXPECT_FALSE(unpack_tagger_model(bytes, 8).has_value());
  EXPECT_FALSE(unpack_tagger_model(bytes.substr(0, bytes.size() - 1), 7).has_value());
  EXPECT_FALSE(unpack_tagger_model(bytes + "x", 7).has_value());
  EXPECT_FALSE(unpack_tagger_model("", 7).has_value());
  EXPECT_TRUE(unpack_tagger_model(bytes, 7).has_value());
}

}  // namespace
