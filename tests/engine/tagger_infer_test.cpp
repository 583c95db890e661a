// Tags inferred from dictionary metadata for words the tagger left untagged.
#include <gtest/gtest.h>

#include "engine/document/infer_pos_tag.h"

using namespace parsel;

namespace {

TEST(InferPosTag, OneKindOfDataGivesItsTagSeveralOrNoneGiveNone) {
  struct Case {
    const char* what;
    DictWordMetadata m;
    std::optional<UPOS> tag;
  };
  // Starts from default metadata and lets the callback fill in fields, so a row holds just the
  // data it names. The parameter is `auto` because each lambda passed in has its own type.
  auto with = [](auto set) {
    DictWordMetadata m;
    set(m);
    return m;
  };
  const Case cases[] = {
      {"pos_tag kept", with([](auto& m) {
         // Noun data alone would give NOUN, so getting INTJ shows that a tag already present wins
         // over inference.
         m.pos_tag = UPOS::INTJ;
         m.noun = NounData{};
       }),
       UPOS::INTJ},
      {"auxiliary verb", with([](auto& m) {
         // The verb data must exist before its flag can be set through `->`.
         m.verb = VerbData{};
         m.verb->is_auxiliary = true;
       }),
       UPOS::AUX},
      {"verb", with([](auto& m) { m.verb = VerbData{}; }), UPOS::VERB},
      {"verb not auxiliary", with([](auto& m) {
         m.verb = VerbData{};
         // The row before leaves the flag at its default; set to false outright, it still gives
         // VERB.
         m.verb->is_auxiliary = false;
       }),
       UPOS::VERB},
      {"noun", with([](auto& m) { m.noun = NounData{}; }), UPOS::NOUN},
      {"proper noun", with([](auto& m) {
         m.noun = NounData{};
         // Proper noun data yields no tag at all, neither NOUN nor PROPN.
         m.noun->is_proper = true;
       }),
       std::nullopt},
      {"noun and verb", with([](auto& m) {
         // Two kinds of data leave the choice open, and no order of preference settles it.
         m.noun = NounData{};
         m.verb = VerbData{};
       }),
       std::nullopt},
      {"pronoun", with([](auto& m) { m.pronoun = PronounData{}; }), UPOS::PRON},
      {"adjective", with([](auto& m) { m.adjective = AdjectiveData{}; }), UPOS::ADJ},
      {"adverb", with([](auto& m) { m.adverb = AdverbData{}; }), UPOS::ADV},
      {"conjunction", with([](auto& m) { m.conjunction = ConjunctionData{}; }), UPOS::CCONJ},
      {"determiner", with([](auto& m) { m.determiner = DeterminerData{}; }), UPOS::DET},
      {"preposition", with([](auto& m) { m.preposition = true; }), UPOS::ADP},
      {"preposition and adverb", with([](auto& m) {
         // The preposition is a plain flag rather than a data record, yet it counts as a kind:
         // beside adverb data it makes two, so the answer is none.
         m.preposition = true;
         m.adverb = AdverbData{};
       }),
       std::nullopt},
      {"affix only", with([](auto& m) { m.affix = AffixData{}; }), std::nullopt},
      {"nothing", DictWordMetadata{}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(infer_pos_tag(c.m), c.tag) << c.what;
}

}  // namespace
