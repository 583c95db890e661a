/*
 * Turns a built dictionary into one byte string and reads it back in two steps, first the word
 * map, then the index over it. The bytes hold a header, the distinct metadata records, and then
 * aligned arrays for spellings, entries, derivations, identity slots and the automaton. No table
 * of offsets exists, so both readers walk the sections from the start, and every write must be
 * matched by a read of the same width in the same order. The word map has to be unpacked first,
 * because the index is checked against its size.
 */
#include "engine/spell/packed_dictionary.h"

#include <cstddef>
#include <map>
#include <span>
#include <vector>

#include "engine/base/fatal_error.h"
#include "engine/base/packed_bytes.h"
#include "engine/spell/curated_word_map.h"

extern "C" const unsigned char mq_dictionary_packed[];
extern "C" const unsigned long long mq_dictionary_packed_size;

namespace parsel {

namespace {

// A change to the field order or the array layouts needs another string here: the digest covers
// only the source texts and would not notice it.
constexpr std::string_view kMagic = "parsel-dictionary-4\n";

// The arrays read in place are written field by field in the host's own
// layout of these structs (padding as zeros), which these pin down.
static_assert(sizeof(WordMapEntry) == 16 && offsetof(WordMapEntry, record) == 8 &&
              offsetof(WordMapEntry, spelling) == 12);
static_assert(sizeof(WordDerivation) == 16 && offsetof(WordDerivation, record) == 8);
static_assert(sizeof(MutableDictionary::Slot) == 8 && offsetof(MutableDictionary::Slot, entry) == 4);
static_assert(sizeof(FstMap::State) == 8 && offsetof(FstMap::State, count) == 4 && offsetof(FstMap::State, final) == 6);
static_assert(sizeof(FstMap::Transition) == 12 && offsetof(FstMap::Transition, target) == 4 &&
              offsetof(FstMap::Transition, skip) == 8);

// Optional values as one byte: 0 for none, else the value plus one.
void put(PackWriter& w, const std::optional<bool>& v) { w.u8(v ? 1 + *v : 0); }
template <class E>
void put_enum(PackWriter& w, const std::optional<E>& v) {
  // The value plus one has to fit in the byte, so an enumerator must stay below 255.
  w.u8(v ? 1 + static_cast<std::uint8_t>(*v) : 0);
}

bool get(PackReader& r, std::optional<bool>& v) {
  const std::uint8_t b = r.u8();
  // Only 0, 1 and 2 are ever written, so a larger byte means damaged data or a reader that has
  // lost its place.
  if (b > 2) return false;
  v = b ? std::optional<bool>(b == 2) : std::nullopt;
  return true;
}
template <class E>
void get_enum(PackReader& r, std::optional<E>& v) {
  // Undoes put_enum: byte 3 gives the enumerator whose value is 2.
  const std::uint8_t b = r.u8();
  v = b ? std::optional<E>(static_cast<E>(b - 1)) : std::nullopt;
}

// Every field but derived_from, which is kept per entry.
void put_metadata(PackWriter& w, const DictWordMetadata& m) {
  // Each optional part is a presence byte, followed by its fields only when it is present, so
  // records differ in length. get_metadata must follow any change made here.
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
    // Written as 0 even when there is no form, so that the flag and the form together always take
    // five bytes.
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
  w.u8(m.also_lowercase);
  put(w, m.np_member);
  put_enum(w, m.pos_tag);
}

// Mirrors put_metadata field for field. Once a byte is refused, ok stops the later parts from
// being read, and the record is given up as a whole; m may then be partly filled.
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
    // Both values are read before the flag is tested, since the form's four bytes are there even
    // when the flag is 0.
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
  m.also_lowercase = r.u8();
  ok = ok && get(r, m.np_member);
  get_enum(r, m.pos_tag);
  // Running out of bytes is caught here, by the reader's own state, rather than after each field.
  return ok && r.ok();
}

// Reads the header; the reader is left at the metadata records.
bool read_header(PackReader& r, std::uint64_t source_digest, std::uint32_t& records, std::uint32_t& entries,
                 std::uint32_t& derivations) {
  if (r.bytes(kMagic.size()) != kMagic) return false;
  // Bytes made from another word list or other annotations are refused before any count is
  // believed.
  if (r.u64() != source_digest) return false;
  records = r.u32();
  entries = r.u32();
  derivations = r.u32();
  return r.ok();
}

// After the records: every spelling end to end in scalar values, read in
// place; false when the bytes hold too few.
bool read_spellings(PackReader& r, const char32_t*& chars, std::uint64_t& count) {
  count = r.u64();
  chars = r.ok() ? r.array<char32_t>(count) : nullptr;
  // A null pointer is accepted only for a count of zero, where there is nothing to point at.
  return chars != nullptr || (r.ok() && count == 0);
}

// After the spellings: the entries and the derivations they name, read in
// place; false when the bytes hold too few.
bool read_entries(PackReader& r, std::uint32_t entry_count, std::uint32_t derivation_count,
                  std::span<const WordMapEntry>& entries, std::span<const WordDerivation>& derivations) {
  const WordMapEntry* e = r.array<WordMapEntry>(entry_count);
  const WordDerivation* d = r.array<WordDerivation>(derivation_count);
  if (!r.ok() || (entry_count && !e) || (derivation_count && !d)) return false;
  entries = {e, entry_count};
  derivations = {d, derivation_count};
  return true;
}

// After the derivations: the identity index, read in place.
const MutableDictionary::Slot* read_slots(PackReader& r, std::uint32_t& count) {
  // This count is stored next to its array because the header does not carry it. Both callers take
  // a null result as failure.
  count = r.u32();
  return r.ok() ? r.array<MutableDictionary::Slot>(count) : nullptr;
}

}  // namespace

std::uint64_t packed_dictionary_source_digest(std::string_view word_list, std::string_view annotations) {
  // The factor makes the order of the texts count: digests 2 and 5 give 67, while 5 and 2 give
  // 157. Overflow simply wraps, as the arithmetic is unsigned.
  return packed_source_digest(word_list) * 31 + packed_source_digest(annotations);
}

// Works in two stages: the loop over the entries numbers the distinct records and derivations and
// builds the packed entries, then everything is written in the order the readers expect. Counts
// and references must be final before the header goes out. A dictionary that exceeds a packed
// field's range ends in a fatal error.
std::string pack_dictionary(const FstDictionary& dictionary, std::uint64_t source_digest) {
  const std::span<const WordMapEntry> entries = dictionary.word_map().entries();
  const MutableDictionary& words = dictionary.word_map();
  // Distinct records once: most words share their metadata with many others;
  // a derived word names its record and derivation, one per distinct pair.
  std::map<std::string, std::uint32_t> record_index;
  std::map<std::pair<std::uint32_t, std::uint64_t>, std::uint32_t> derivation_index;
  std::vector<WordDerivation> derivations;
  std::vector<WordMapEntry> packed;
  packed.reserve(entries.size());
  std::uint64_t chars = 0;
  for (const WordMapEntry& e : entries) {
    PackWriter one;
    // The serialized bytes serve as the key for sharing. Because put_metadata leaves out
    // derived_from, words that differ only in their origin still share one record.
    put_metadata(one, words.record_of(e));
    // The map's size before insertion is the next free number, so the third distinct record gets
    // 2; a repeated one keeps the number it already has.
    const std::uint32_t record =
        record_index.emplace(one.data(), static_cast<std::uint32_t>(record_index.size())).first->second;
    std::uint32_t ref = record;
    if (const std::optional<WordId>& from = words.metadata_of(e)->derived_from) {
      const auto [at, added] =
          derivation_index.try_emplace(std::pair(record, from->hash), static_cast<std::uint32_t>(derivations.size()));
      if (added) derivations.push_back(WordDerivation{from->hash, record, 0});
      // The flag tells a reader that the remaining bits number a derivation, which in turn names
      // the record.
      ref = at->second | WordMapEntry::kDerived;
    }
    // A spelling's place in 24 bits and its length in 8.
    const std::size_t length = words.spelling_of(e).size();
    // Only the start has to fit in 24 bits, so the last spelling may run past 0xFFFFFF. A length
    // above 0xFF would spill out of its byte.
    if (length > 0xFF || chars > 0xFFFFFF) fatal("The dictionary has a spelling too long, or too many, to pack.");
    // A spelling of 5 characters starting at 1000 packs as 5 * 16777216 + 1000 = 83887080.
    packed.push_back(WordMapEntry{e.id, ref, static_cast<std::uint32_t>(chars | (length << 24))});
    chars += length;
  }
  // Every number must stay below kDerived, or a plain record number could be mistaken for a
  // flagged derivation.
  if (record_index.size() >= WordMapEntry::kDerived || derivations.size() >= WordMapEntry::kDerived)
    fatal("The dictionary has too many records to pack.");
  std::vector<const std::string*> records(record_index.size());
  // The map iterates in byte order, while entries refer to records by number, so the records are
  // put back in numbering order before they are written.
  for (const auto& [bytes, index] : record_index) records[index] = &bytes;

  PackWriter w;
  w.bytes(kMagic);
  w.u64(source_digest);
  w.u32(static_cast<std::uint32_t>(records.size()));
  w.u32(static_cast<std::uint32_t>(entries.size()));
  w.u32(static_cast<std::uint32_t>(derivations.size()));
  // Records carry no length; a reader finds where one ends only by parsing it.
  for (const std::string* r : records) w.bytes(*r);
  // The spellings, the entries, the derivations, the identity index and the
  // automaton are arrays a process reads in place, so that loading copies
  // none of them.
  w.u64(chars);
  // The padding comes after the count and before the first element. Each later array is likewise
  // aligned for its own element type, as it is read in place.
  w.align(alignof(char32_t));
  for (const WordMapEntry& e : entries)
    for (char32_t c : words.spelling_of(e)) w.u32(static_cast<std::uint32_t>(c));
  w.align(alignof(WordMapEntry));
  // Eight, four and four bytes make up the 16 of a WordMapEntry, in the member order asserted
  // above.
  for (const WordMapEntry& e : packed) w.u64(e.id.hash), w.u32(e.record), w.u32(e.spelling);
  w.align(alignof(WordDerivation));
  // The closing zero fills the struct's tail padding, bringing 12 bytes of fields to 16.
  for (const WordDerivation& d : derivations) w.u64(d.from), w.u32(d.record), w.u32(0);
  // Built while packing so that a loading process can use the slots directly. They number entries
  // by position, so they must come from the same sequence that was just written.
  const std::vector<MutableDictionary::Slot> slots = MutableDictionary::index_slots(entries);
  w.u32(static_cast<std::uint32_t>(slots.size()));
  w.align(alignof(MutableDictionary::Slot));
  for (const MutableDictionary::Slot& s : slots) w.u32(s.tag), w.u32(s.entry);

  const FstMap& index = dictionary.index();
  // All four automaton counts precede its three arrays; unpack_dictionary_index reads them in this
  // order.
  w.u32(static_cast<std::uint32_t>(index.state_count()));
  w.u32(static_cast<std::uint32_t>(index.transition_count()));
  w.u32(static_cast<std::uint32_t>(index.size()));
  w.u32(static_cast<std::uint32_t>(index.max_key_bytes()));
  w.align(alignof(FstMap::State));
  for (std::uint32_t s = 0; s < index.state_count(); ++s) {
    const FstMap::State& x = index.state(s);
    // The fields take 4 + 2 + 1 bytes, and a zero completes the eight of a State.
    w.u32(x.first), w.u16(x.count), w.u8(x.final), w.u8(0);
  }
  w.align(alignof(FstMap::Transition));
  for (std::size_t t = 0; t < index.transition_count(); ++t) {
    const FstMap::Transition& x = index.transition(t);
    // Three zero bytes after the label put target at offset 4 and skip at offset 8.
    w.u8(x.label), w.u8(0), w.u16(0), w.u32(x.target), w.u32(x.skip);
  }
  w.align(alignof(std::uint64_t));
  for (std::uint32_t k = 0; k < index.size(); ++k) w.u64(index.value_at(k));
  return w.data();
}

// Reads only as far as the identity index; the automaton behind it is left to
// unpack_dictionary_index. Any refusal returns null and drops the partly built map.
std::shared_ptr<const MutableDictionary> unpack_word_map(std::string_view packed, std::uint64_t source_digest) {
  PackReader r(packed);
  std::uint32_t record_count = 0, entry_count = 0, derivation_count = 0;
  if (!read_header(r, source_digest, record_count, entry_count, derivation_count)) return nullptr;
  // Every record takes at least 17 bytes, every entry 16, every derivation 16.
  if (record_count > packed.size() / 17 || entry_count > packed.size() / 16 || derivation_count > packed.size() / 16)
    return nullptr;
  // The packed records, shared; everything else is read in place, and the
  // map makes a derived word's own record when it is first asked for.
  auto words = std::make_shared<MutableDictionary>();
  // Records are kept in file order, because entries and derivations refer to them by that
  // position.
  for (std::uint32_t i = 0; i < record_count; ++i) {
    DictWordMetadata m;
    if (!get_metadata(r, m)) return nullptr;
    (void)words->keep_record(std::move(m));
  }
  const char32_t* chars = nullptr;
  std::uint64_t char_count = 0;
  if (!read_spellings(r, chars, char_count)) return nullptr;
  std::span<const WordMapEntry> entries;
  std::span<const WordDerivation> derivations;
  if (!read_entries(r, entry_count, derivation_count, entries, derivations)) return nullptr;
  std::uint32_t slot_count = 0;
  const MutableDictionary::Slot* slots = read_slots(r, slot_count);
  if (!slots) return nullptr;
  // These are views into the packed bytes, not copies.
  const MutableDictionary::PackedParts parts{
      entries, {chars, static_cast<std::size_t>(char_count)}, derivations, {slots, slot_count}};
  if (!words->assign_packed(parts)) return nullptr;
  return words;
}

bool unpack_dictionary_index(std::string_view packed, std::uint64_t source_digest, const MutableDictionary& words,
                             FstMap& index) {
  PackReader r(packed);
  std::uint32_t record_count = 0, entry_count = 0, derivation_count = 0;
  // The automaton's values belong to one particular word map, so a map with another number of
  // words is refused at once.
  if (!read_header(r, source_digest, record_count, entry_count, derivation_count) || entry_count != words.size())
    return false;
  for (std::uint32_t i = 0; i < record_count; ++i) {
    // The records are parsed again and discarded, as their varying lengths leave no other way to
    // reach the arrays behind them.
    DictWordMetadata skipped;
    if (!get_metadata(r, skipped)) return false;
  }
  const char32_t* chars = nullptr;
  std::uint64_t char_count = 0;
  if (!read_spellings(r, chars, char_count)) return false;
  std::span<const WordMapEntry> entries;
  std::span<const WordDerivation> derivations;
  if (!read_entries(r, entry_count, derivation_count, entries, derivations)) return false;
  std::uint32_t slot_count = 0;
  if (!read_slots(r, slot_count)) return false;
  const std::uint32_t state_count = r.u32(), transition_count = r.u32(), value_count = r.u32(), max_key_bytes = r.u32();
  // The index holds one value for each word, so the two counts must agree.
  if (!r.ok() || value_count != words.size()) return false;
  const FstMap::State* states = r.array<FstMap::State>(state_count);
  const FstMap::Transition* transitions = r.array<FstMap::Transition>(transition_count);
  const std::uint64_t* values = r.array<std::uint64_t>(value_count);
  // The values are the last section, so bytes left over mean that the layout was not read as it
  // was written.
  if (!r.at_end()) return false;
  // The first use of index: every refusal above leaves the caller's object untouched.
  return FstMap::from_parts_in_place(HeldArray<FstMap::State>::in_place(states, state_count),
                                     HeldArray<FstMap::Transition>::in_place(transitions, transition_count),
                                     HeldArray<std::uint64_t>::in_place(values, value_count), max_key_bytes, index);
}

std::string_view curated_packed_dictionary() {
  return {reinterpret_cast<const char*>(mq_dictionary_packed), static_cast<std::size_t>(mq_dictionary_packed_size)};
}

std::uint64_t curated_dictionary_source_digest() {
  // Computed on the first call and kept, so the two texts are digested once per process.
  static const std::uint64_t digest =
      packed_dictionary_source_digest(curated_word_list_text(), curated_annotations_text());
  return digest;
}

}  // namespace parsel
