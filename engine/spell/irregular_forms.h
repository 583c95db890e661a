#pragma once
// Irregular noun plurals (child, children) and verb forms (go, went, gone),
// embedded as JSON arrays of string pairs and triples, parsed on first use.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace parsel {

struct IrregularNoun {
  std::string singular;
  std::string plural;
};
struct IrregularVerb {
  std::string lemma;
  std::string preterite;
  std::string past_participle;
};

using IrregularNounTable = std::vector<IrregularNoun>;
using IrregularVerbTable = std::vector<IrregularVerb>;

// Entries of the wrong shape are skipped; text that is not a JSON array is
// fatal ("Failed to parse irregular nouns JSON" / "... verbs JSON").
IrregularNounTable parse_irregular_nouns(std::string_view json);
IrregularVerbTable parse_irregular_verbs(std::string_view json);

std::shared_ptr<const IrregularNounTable> irregular_nouns();
std::shared_ptr<const IrregularVerbTable> irregular_verbs();

// Lookups scan in file order and return the first match, ignoring the case of
// ASCII letters only.
std::optional<std::string_view> irregular_verb_lemma_of_preterite(const IrregularVerbTable& verbs,
                                                                  std::string_view word);
std::optional<std::string_view> irregular_verb_lemma_of_past_participle(const IrregularVerbTable& verbs,
                                                                        std::string_view word);
const IrregularVerb* irregular_verb_of_lemma(const IrregularVerbTable& verbs, std::string_view lemma);
std::optional<std::string_view> irregular_plural_of(const IrregularNounTable& nouns, std::string_view singular);
std::optional<std::string_view> irregular_singular_of(const IrregularNounTable& nouns, std::string_view plural);

bool ascii_case_insensitive_equal(std::string_view a, std::string_view b);

}  // namespace parsel
