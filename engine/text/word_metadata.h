#pragma once
// Everything the engine knows about a word beyond its spelling. Records are
// small plain values of fixed size, copied into every word token.

#include <cstdint>
#include <optional>
#include <type_traits>

#include "engine/text/word_id.h"
#include "engine/base/upos.h"

namespace parsel {

enum class Person : std::uint8_t { First, Second, Third };
enum class Degree : std::uint8_t { Positive, Comparative, Superlative };

// Flag sets are plain bit sets; unnamed bits are kept as read.
enum class DialectFlags : std::uint8_t {
  AMERICAN = 1,
  CANADIAN = 2,
  AUSTRALIAN = 4,
  BRITISH = 8,
  INDIAN = 16,
};

enum class VerbFormFlags : std::uint32_t {
  LEMMA = 1,
  PAST = 2,
  PRETERITE = 4,
  PAST_PARTICIPLE = 8,
  PROGRESSIVE = 16,
  THIRD_PERSON_SINGULAR = 32,
};

enum class OrthographyFlags : std::uint16_t {
  LOWERCASE = 1,
  TITLECASE = 2,
  ALLCAPS = 4,
  LOWER_CAMEL = 8,
  UPPER_CAMEL = 16,
  MULTIWORD = 32,
  HYPHENATED = 64,
  APOSTROPHE = 128,
  ROMAN_NUMERALS = 256,
};

template <class F>
concept WordFlagSet =
    std::is_same_v<F, DialectFlags> || std::is_same_v<F, VerbFormFlags> || std::is_same_v<F, OrthographyFlags>;

template <WordFlagSet F>
constexpr F operator|(F a, F b) {
  using U = std::underlying_type_t<F>;
  return static_cast<F>(static_cast<U>(static_cast<U>(a) | static_cast<U>(b)));
}
template <WordFlagSet F>
constexpr F operator&(F a, F b) {
  using U = std::underlying_type_t<F>;
  return static_cast<F>(static_cast<U>(static_cast<U>(a) & static_cast<U>(b)));
}
template <WordFlagSet F>
constexpr F& operator|=(F& a, F b) {
  return a = a | b;
}
// True when every bit of `flags` is in `set`.
template <WordFlagSet F>
constexpr bool has_flags(F set, F flags) {
  return (set & flags) == flags;
}
// True when the two sets share a bit.
template <WordFlagSet F>
constexpr bool intersects(F a, F b) {
  return std::underlying_type_t<F>(a & b) != 0;
}
template <WordFlagSet F>
constexpr bool is_empty(F set) {
  return std::underlying_type_t<F>(set) == 0;
}
template <WordFlagSet F>
constexpr auto flag_bits(F set) {
  return static_cast<std::underlying_type_t<F>>(set);
}

struct NounData {
  std::optional<bool> is_proper;
  std::optional<bool> is_singular;
  std::optional<bool> is_plural;
  std::optional<bool> is_countable;
  std::optional<bool> is_mass;
  std::optional<bool> is_possessive;
  friend bool operator==(const NounData&, const NounData&) = default;
};

struct PronounData {
  std::optional<bool> is_personal;
  std::optional<bool> is_singular;
  std::optional<bool> is_plural;
  std::optional<bool> is_possessive;
  std::optional<bool> is_reflexive;
  std::optional<Person> person;
  std::optional<bool> is_subject;
  std::optional<bool> is_object;
  friend bool operator==(const PronounData&, const PronounData&) = default;
};

struct VerbData {
  std::optional<bool> is_linking;
  std::optional<bool> is_auxiliary;
  std::optional<VerbFormFlags> verb_form;
  friend bool operator==(const VerbData&, const VerbData&) = default;
};

struct AdjectiveData {
  std::optional<Degree> degree;
  friend bool operator==(const AdjectiveData&, const AdjectiveData&) = default;
};

struct AdverbData {
  std::optional<bool> is_manner;
  std::optional<bool> is_frequency;
  std::optional<bool> is_degree;
  friend bool operator==(const AdverbData&, const AdverbData&) = default;
};

// Its presence alone marks a conjunction.
struct ConjunctionData {
  friend bool operator==(const ConjunctionData&, const ConjunctionData&) = default;
};

struct DeterminerData {
  std::optional<bool> is_demonstrative;
  std::optional<bool> is_possessive;
  std::optional<bool> is_quantifier;
  friend bool operator==(const DeterminerData&, const DeterminerData&) = default;
};

struct AffixData {
  std::optional<bool> is_prefix;
  std::optional<bool> is_suffix;
  friend bool operator==(const AffixData&, const AffixData&) = default;
};

// Field order is the declared order of the JSON array form.
struct DictWordMetadata {
  std::optional<NounData> noun;
  std::optional<PronounData> pronoun;
  std::optional<VerbData> verb;
  std::optional<AdjectiveData> adjective;
  std::optional<AdverbData> adverb;
  std::optional<ConjunctionData> conjunction;
  std::optional<DeterminerData> determiner;
  std::optional<AffixData> affix;
  bool preposition = false;
  std::optional<bool> swear;
  std::optional<bool> abbreviation;
  DialectFlags dialects{};
  OrthographyFlags orth_info{};
  bool common = false;
  // A name whose letters prose also writes small as a word ("leeward"
  // beside "Leeward").
  bool also_lowercase = false;
  std::optional<WordId> derived_from;
  // Per occurrence; filled only on a token's copy.
  std::optional<bool> np_member;
  std::optional<UPOS> pos_tag;
};

// Field-by-field equality over all 18 fields (flag sets as whole integers).
bool dict_word_metadata_eq(const DictWordMetadata& a, const DictWordMetadata& b);
inline bool operator==(const DictWordMetadata& a, const DictWordMetadata& b) { return dict_word_metadata_eq(a, b); }

// Combines `source` into `target`: the target keeps every value it states,
// the source fills what it leaves open, marks and flag sets are united.
DictWordMetadata& affix_metadata_merge(DictWordMetadata& target, const DictWordMetadata& source);

}  // namespace parsel
