#include "engine/spell/packed_dictionary.h"

#include <map>
#include <vector>

#include "engine/base/packed_bytes.h"
#include "engine/spell/curated_word_map.h"

extern "C" const unsigned char mq_dictionary_packed[];
extern "C" const unsigned long long mq_dictionary_packed_size;

namespace parsel {

namespace {

constexpr std::string_view kMagic = "parsel-dictionary-1\n";

// Optional values as one byte: 0 for none, else the value plus one.
void put(PackWriter& w, const std::optional<bool>& v) { w.u8(v ? 1 + *v : 0); }
template <class E>
void put_enum(PackWriter& w, const std::optional<E>& v) {
  w.u8(v ? 1 + static_cast<std::uint8_t>(*v) : 0);
}

bool get(PackReader& r, std::optional<bool>& v) {
  const std::uint8_t b = r.u8();
  if (b > 2) return false;
  v = b ? std::optional<bool>(b == 2) : std::nullopt;
  return true;
}
template <class E>
void get_enum(PackReader& r, std::optional<E>& v) {
  const std::uint8_t b = r.u8();
  v = b ? std::optional<E>(static_cast<E>(b - 1)) : std::nullopt;
}

// Every field but derived_from, which is kept per entry.
void put_metadata(PackWriter& w, const DictWordMetadata& m) {
  w.u8(m.noun.has_value());
  if (m.noun) {
    put(w, m.noun->is_proper), put(w, m.noun->is_singular), put(w, m.noun->is_plural);
    put(w, m.noun->is_countable), put(w, m.noun->is_mass), put(w, m.noun->is_possessive);
  }
  w.u8(m.pronoun.has_value());
  if (m.pronoun) {
    const PronounData& p = *m.pronoun;
    put(w, p.is_personal), put(w, p.is_singular), put(w, p.is_plural), put(w, p.is_possessive);
    put(w, p.is_reflexive), put_enum(w, p.person), put(w, p.is_subject), put(w, p.is_object);
  }
  w.u8(m.verb.has_value());
  if (m.verb) {
    put(w, m.verb->is_linking), put(w, m.verb->is_auxiliary);
    w.u8(m.verb->verb_form.has_value());
    w.u32(m.verb->verb_form ? flag_bits(*m.verb->verb_form) : 0);
  }
  w.u8(m.adjective.has_value());
  if (m.adjective) put_enum(w, m.adjective->degree);
  w.u8(m.adverb.has_value());
  if (m.adverb) put(w, m.adverb->is_manner), put(w, m.adverb->is_frequency), put(w, m.adverb->is_degree);
  w.u8(m.conjunction.has_value());
  w.u8(m.determiner.has_value());
  if (m.determiner)
    put(w, m.determiner->is_demonstrative), put(w, m.determiner->is_possessive), put(w, m.determiner->is_quantifier);
  w.u8(m.affix.has_value());
  if (m.affix) put(w, m.affix->is_prefix), put(w, m.affix->is_suffix);
  w.u8(m.preposition);
  put(w, m.swear);
  put(w, m.abbreviation);
  w.u8(flag_bits(m.dialects));
  w.u16(flag_bits(m.orth_info));
  w.u8(m.common);
  put(w, m.np_member);
  put_enum(w, m.pos_tag);
}

bool get_metadata(PackReader& r, DictWordMetadata& m) {
  bool ok = true;
  if (r.u8()) {
    NounData& n = m.noun.emplace();
    ok = get(r, n.is_proper) && get(r, n.is_singular) && get(r, n.is_plural) && get(r, n.is_countable) &&
         get(r, n.is_mass) && get(r, n.is_possessive);
  }
  if (ok && r.u8()) {
    PronounData& p = m.pronoun.emplace();
    ok = get(r, p.is_personal) && get(r, p.is_singular) && get(r, p.is_plural) && get(r, p.is_possessive) &&
         get(r, p.is_reflexive);
    get_enum(r, p.person);
    ok = ok && get(r, p.is_subject) && get(r, p.is_object);
  }
  if (ok && r.u8()) {
    VerbData& v = m.verb.emplace();
    ok = get(r, v.is_linking) && get(r, v.is_auxiliary);
    const bool has_form = r.u8();
    const std::uint32_t form = r.u32();
    if (has_form) v.verb_form = static_cast<VerbFormFlags>(form);
  }
  if (ok && r.u8()) get_enum(r, m.adjective.emplace().degree);
  if (ok && r.u8()) {
    AdverbData& a = m.adverb.emplace();
    ok = get(r, a.is_manner) && get(r, a.is_frequency) && get(r, a.is_degree);
  }
  if (ok && r.u8()) m.conjunction.emplace();
  if (ok && r.u8()) {
    DeterminerData& d = m.determiner.emplace();
    ok = get(r, d.is_demonstrative) && get(r, d.is_possessive) && get(r, d.is_quantifier);
  }
  if (ok && r.u8()) {
    AffixData& a = m.affix.emplace();
    ok = get(r, a.is_prefix) && get(r, a.is_suffix);
  }
  if (!ok) return false;
  m.preposition = r.u8();
  ok = get(r, m.swear) && get(r, m.abbreviation);
  m.dialects = static_cast<DialectFlags>(r.u8());
  m.orth_info = static_cast<OrthographyFlags>(r.u16());
  m.common = r.u8();
  ok = ok && get(r, m.np_member);
  get_enum(r, m.pos_tag);
  return ok && r.ok();
}

// Reads the header; the reader is left at the metadata records.
bool read_header(PackReader& r, std::uint64_t source_digest, std::uint32_t& records, std::uint32_t& entries) {
  if (r.bytes(kMagic.size()) != kMagic) return false;
  if (r.u64() != source_digest) return false;
  records = r.u32();
  entries = r.u32();
  return r.ok();
}

CharString spelling_of(std::string_view utf8) {
  char32_t wide[64];
  if (utf8.size() <= std::size(wide)) {
    bool ascii = true;
    for (std::size_t i = 0; i < utf8.size() && ascii; ++i) {
      const auto c = static_cast<unsigned char>(utf8[i]);
      ascii = c < 0x80;
      wide[i] = c;
    }
    if (ascii) return CharString(Chars(wide, utf8.size()));
  }
  return CharString(utf8);
}

}  // namespace

std::uint64_t packed_dictionary_source_digest(std::string_view word_list, std::string_view annotations) {
  return packed_source_digest(word_list) * 31 + packed_source_digest(annotations);
}

std::string pack_dictionary(const FstDictionary& dictionary, std::uint64_t source_digest) {
  const std::vector<WordMapEntry>& entries = dictionary.word_map().entries();
  // Distinct records once: most words share their metadata with many others.
  std::map<std::string, std::uint32_t> record_index;
  std::vector<std::uint32_t> entry_record;
  entry_record.reserve(entries.size());
  const MutableDictionary& words = dictionary.word_map();
  for (const WordMapEntry& e : entries) {
    PackWriter one;
    put_metadata(one, words.record_of(e));
    auto [it, added] = record_index.emplace(one.data(), static_cast<std::uint32_t>(record_index.size()));
    entry_record.push_back(it->second);
  }
  std::vector<const std::string*> records(record_index.size());
  for (const auto& [bytes, index] : record_index) records[index] = &bytes;

  PackWriter w;
  w.bytes(kMagic);
  w.u64(source_digest);
  w.u32(static_cast<std::uint32_t>(records.size()));
  w.u32(static_cast<std::uint32_t>(entries.size()));
  for (const std::string* r : records) w.bytes(*r);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const WordMapEntry& e = entries[i];
    w.u32(entry_record[i]);
    w.u64(e.id.hash);
    const std::optional<WordId>& from = words.metadata_of(e)->derived_from;
    w.u8(from.has_value());
    if (from) w.u64(from->hash);
    w.text(e.spelling.to_utf8());
  }
  const FstMap& index = dictionary.index();
  w.u32(static_cast<std::uint32_t>(index.state_count()));
  w.u32(static_cast<std::uint32_t>(index.transition_count()));
  w.u32(static_cast<std::uint32_t>(index.max_key_bytes()));
  for (std::uint32_t s = 0; s < index.state_count(); ++s) {
    w.u16(index.state(s).count);
    w.u8(index.state(s).final);
  }
  for (std::size_t t = 0; t < index.transition_count(); ++t) {
    const FstMap::Transition& x = index.transition(t);
    w.u8(x.label);
    w.u32(x.target);
    w.u32(x.skip);
  }
  return w.data();
}

std::shared_ptr<const MutableDictionary> unpack_word_map(std::string_view packed, std::uint64_t source_digest) {
  PackReader r(packed);
  std::uint32_t record_count = 0, entry_count = 0;
  if (!read_header(r, source_digest, record_count, entry_count)) return nullptr;
  // Every record takes at least 17 bytes, every entry at least 17.
  if (record_count > packed.size() / 17 || entry_count > packed.size() / 17) return nullptr;
  // The packed records, shared; a derived word's entry names its derivation,
  // and the map makes the word's own record when it is first asked for.
  auto words = std::make_shared<MutableDictionary>();
  std::vector<const DictWordMetadata*> records(record_count);
  for (const DictWordMetadata*& kept : records) {
    DictWordMetadata m;
    if (!get_metadata(r, m)) return nullptr;
    kept = words->keep_record(std::move(m));
  }
  std::vector<WordMapEntry> entries;
  entries.reserve(entry_count);
  for (std::uint32_t i = 0; i < entry_count; ++i) {
    const std::uint32_t record = r.u32();
    const WordId id{r.u64()};
    const bool derived = r.u8();
    const std::uint64_t from = derived ? r.u64() : 0;
    const std::string_view spelling = r.text();
    if (!r.ok() || record >= record_count) return nullptr;
    const DictWordMetadata* metadata = records[record];
    if (derived && from == 0) {
      // 0 means "none pending" in an entry, so this one gets its record now.
      DictWordMetadata m = *metadata;
      m.derived_from = WordId{from};
      metadata = words->keep_record(std::move(m));
    }
    entries.push_back(WordMapEntry{metadata, words->keep_spelling(spelling_of(spelling).view()), id, from});
  }
  if (!words->assign_entries(std::move(entries))) return nullptr;
  return words;
}

bool unpack_dictionary_index(std::string_view packed, std::uint64_t source_digest, const MutableDictionary& words,
                             FstMap& index) {
  PackReader r(packed);
  std::uint32_t record_count = 0, entry_count = 0;
  if (!read_header(r, source_digest, record_count, entry_count) || entry_count != words.size()) return false;
  for (std::uint32_t i = 0; i < record_count; ++i) {
    DictWordMetadata skipped;
    if (!get_metadata(r, skipped)) return false;
  }
  for (std::uint32_t i = 0; i < entry_count; ++i) {
    r.skip(4 + 8);
    if (r.u8()) r.skip(8);
    r.text();
  }
  const std::uint32_t state_count = r.u32(), transition_count = r.u32(), max_key_bytes = r.u32();
  if (!r.ok() || state_count > packed.size() / 3 || transition_count > packed.size() / 9) return false;
  std::vector<FstMap::State> states(state_count);
  std::uint32_t first = 0;
  for (FstMap::State& s : states) {
    s.first = first;
    s.count = r.u16();
    s.final = r.u8();
    first += s.count;
  }
  std::vector<FstMap::Transition> transitions(transition_count);
  for (FstMap::Transition& t : transitions) {
    t.label = r.u8();
    t.target = r.u32();
    t.skip = r.u32();
  }
  if (!r.at_end()) return false;
  // The values are the entries' identities in key order.
  std::vector<std::uint64_t> values;
  values.reserve(words.size());
  for (const WordMapEntry& e : words.entries()) values.push_back(e.id.hash);
  return FstMap::from_parts(std::move(states), std::move(transitions), std::move(values), max_key_bytes, index);
}

std::string_view curated_packed_dictionary() {
  return {reinterpret_cast<const char*>(mq_dictionary_packed), static_cast<std::size_t>(mq_dictionary_packed_size)};
}

std::uint64_t curated_dictionary_source_digest() {
  static const std::uint64_t digest =
      packed_dictionary_source_digest(curated_word_list_text(), curated_annotations_text());
  return digest;
}

}  // namespace parsel
