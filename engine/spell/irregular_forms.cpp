/*
 * Reads two JSON lists embedded in the program into tables of irregular nouns and verbs, and finds
 * one form of a word from another. The table getters parse the embedded bytes through a static
 * slot, and both parsers share read_entries, which checks the shape of the rows. The lookups work
 * on a table passed in by the caller, scan it from the start and return the first match, ignoring
 * ASCII case. JSON that cannot be read, or whose root is not an array, goes to fatal.
 */
#include "engine/spell/irregular_forms.h"

#include "common/chars.h"
#include "engine/base/fatal_error.h"
#include "engine/base/once_value.h"
#include "common/json_reader.h"

// The size is a separate symbol because sizeof cannot be applied to an array declared without a
// bound.
extern "C" const unsigned char mq_irregular_nouns[];
extern "C" const unsigned long long mq_irregular_nouns_size;
extern "C" const unsigned char mq_irregular_verbs[];
extern "C" const unsigned long long mq_irregular_verbs_size;

namespace parsel {

namespace {

// Elements that are arrays of exactly `n` strings; everything else is skipped.
template <class Emit>
void read_entries(std::string_view json, std::size_t n, const char* failure, Emit emit) {
  JsonValue root;
  try {
    root = json_parse(json);
  } catch (const JsonError& e) {
    fatal(std::string(failure) + ": " + e.message);
  }
  if (!root.is(JsonValue::Kind::Array))
    fatal(std::string(failure) + ": invalid type: " + std::string(json_kind_name(root.kind)) + ", expected a sequence");
  for (const JsonValue& item : root.items) {
    // The exact size lets the callbacks index their strings without checks of their own.
    if (!item.is(JsonValue::Kind::Array) || item.items.size() != n) continue;
    bool strings = true;
    for (const JsonValue& s : item.items) strings = strings && s.is(JsonValue::Kind::String);
    if (strings) emit(item.items);
  }
}

// Views the bytes without copying; the size is given, so no terminating zero is needed.
std::string_view embedded(const unsigned char* data, unsigned long long size) {
  return {reinterpret_cast<const char*>(data), static_cast<std::size_t>(size)};
}

}  // namespace

// Folds ASCII letters only, byte by byte, so an accented capital in UTF-8 does not match its small
// letter. The length test keeps b[i] in range.
bool ascii_case_insensitive_equal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

IrregularNounTable parse_irregular_nouns(std::string_view json) {
  IrregularNounTable table;
  // The strings fill the fields by position, so their order in the JSON must be the field order of
  // IrregularNoun. The same holds for the three strings of a verb.
  read_entries(json, 2, "Failed to parse irregular nouns JSON", [&](const std::vector<JsonValue>& s) {
    table.push_back({s[0].text, s[1].text});
  });
  return table;
}

IrregularVerbTable parse_irregular_verbs(std::string_view json) {
  IrregularVerbTable table;
  read_entries(json, 3, "Failed to parse irregular verbs JSON", [&](const std::vector<JsonValue>& s) {
    table.push_back({s[0].text, s[1].text, s[2].text});
  });
  return table;
}

// The lookups return views or pointers into the table, so a caller must hold this pointer for as
// long as it uses their results.
std::shared_ptr<const IrregularNounTable> irregular_nouns() {
  static OnceValue<IrregularNounTable> slot;
  return slot.get([] { return parse_irregular_nouns(embedded(mq_irregular_nouns, mq_irregular_nouns_size)); });
}

std::shared_ptr<const IrregularVerbTable> irregular_verbs() {
  static OnceValue<IrregularVerbTable> slot;
  return slot.get([] { return parse_irregular_verbs(embedded(mq_irregular_verbs, mq_irregular_verbs_size)); });
}

// If several verbs share a preterite, the one listed first wins.
std::optional<std::string_view> irregular_verb_lemma_of_preterite(const IrregularVerbTable& verbs,
                                                                  std::string_view word) {
  for (const IrregularVerb& v : verbs)
    if (ascii_case_insensitive_equal(v.preterite, word)) return std::string_view(v.lemma);
  return std::nullopt;
}

// Looks at the participle alone: with a row go, went, gone, "gone" gives "go" here and "went"
// gives nothing.
std::optional<std::string_view> irregular_verb_lemma_of_past_participle(const IrregularVerbTable& verbs,
                                                                        std::string_view word) {
  for (const IrregularVerb& v : verbs)
    if (ascii_case_insensitive_equal(v.past_participle, word)) return std::string_view(v.lemma);
  return std::nullopt;
}

// Returns the whole row, so that a caller can take either past form from it, or nullptr if the
// lemma is not listed.
const IrregularVerb* irregular_verb_of_lemma(const IrregularVerbTable& verbs, std::string_view lemma) {
  for (const IrregularVerb& v : verbs)
    if (ascii_case_insensitive_equal(v.lemma, lemma)) return &v;
  return nullptr;
}

// A regular noun gives nullopt, as does a plural, unless it is also listed as a singular.
std::optional<std::string_view> irregular_plural_of(const IrregularNounTable& nouns, std::string_view singular) {
  for (const IrregularNoun& n : nouns)
    if (ascii_case_insensitive_equal(n.singular, singular)) return std::string_view(n.plural);
  return std::nullopt;
}

// If rows for "axis" and "axe" both had the plural "axes", the earlier row would decide the
// answer.
std::optional<std::string_view> irregular_singular_of(const IrregularNounTable& nouns, std::string_view plural) {
  for (const IrregularNoun& n : nouns)
    if (ascii_case_insensitive_equal(n.plural, plural)) return std::string_view(n.singular);
  return std::nullopt;
}

}  // namespace parsel
