/*
 * Flattens a BrillTagger into bytes and rebuilds one from them. The bytes hold a magic string, the
 * source digest, the lexicon as WordTagMap packs it, a patch count, then for each patch its two
 * tags and its criteria tree, parent before children. No field is labelled, so the put and get
 * functions must walk the same fields in the same order and widths. Unpacking stops at the first
 * failed check and returns nullopt, not a partly filled tagger.
 */
#include "tagger/packed_model.h"

#include <algorithm>
#include <vector>

#include "engine/base/packed_bytes.h"

extern "C" const unsigned char parsel_tagger_packed[];
extern "C" const unsigned long long parsel_tagger_packed_size;

namespace parsel {

namespace {

constexpr std::string_view kMagic = "parsel-tagger-2\n";

// Writes the full set of fields whatever the kind, so get_criteria reads one fixed run and looks
// at the kind only to learn whether two children follow.
void put_criteria(PackWriter& w, const PatchCriteria& c) {
  w.u8(static_cast<std::uint8_t>(c.kind));
  w.u64(static_cast<std::uint64_t>(c.relative));
  w.u8(static_cast<std::uint8_t>(c.is_tagged));
  w.u8(static_cast<std::uint8_t>(c.prev_word_tagged));
  w.u8(static_cast<std::uint8_t>(c.post_word_tagged));
  w.text(c.word);
  w.u8(c.is_np);
  if (c.kind == CriteriaKind::Combined) {
    put_criteria(w, *c.a);
    put_criteria(w, *c.b);
  }
}

bool get_tag(PackReader& r, UPOS& tag) {
  const std::uint8_t b = r.u8();
  tag = static_cast<UPOS>(b);
  return b < kUposCount;
}

bool get_criteria(PackReader& r, PatchCriteria& c, int depth) {
  const std::uint8_t kind = r.u8();
  // Checked before the cast, so no value outside the enum is stored. The depth limit bounds the
  // recursion on nested Combined criteria: the root is depth 0, so depth 64 is the deepest
  // accepted.
  if (kind > static_cast<std::uint8_t>(CriteriaKind::Combined) || depth > 64) return false;
  c.kind = static_cast<CriteriaKind>(kind);
  c.relative = static_cast<std::int64_t>(r.u64());
  if (!get_tag(r, c.is_tagged) || !get_tag(r, c.prev_word_tagged) || !get_tag(r, c.post_word_tagged)) return false;
  c.word = std::string(r.text());
  c.is_np = r.u8();
  if (c.kind == CriteriaKind::Combined) {
    c.a = std::make_unique<PatchCriteria>();
    c.b = std::make_unique<PatchCriteria>();
    if (!get_criteria(r, *c.a, depth + 1) || !get_criteria(r, *c.b, depth + 1)) return false;
  }
  return r.ok();
}

}  // namespace

std::string pack_tagger_model(const BrillTagger& tagger, std::uint64_t source_digest) {
  PackWriter w;
  w.bytes(kMagic);
  w.u64(source_digest);
  // In byte order, so the same model always packs to the same bytes.
  std::vector<std::pair<std::string_view, UPOS>> words;
  words.reserve(tagger.base.mapping.size());
  tagger.base.mapping.for_each([&](std::string_view word, UPOS tag) { words.emplace_back(word, tag); });
  // The map holds each word once, so the spelling alone settles the order and the tag never has
  // to.
  std::sort(words.begin(), words.end());
  // The lexicon is read in place, so it is written as a map holds it.
  WordTagMap lexicon;
  lexicon.reserve(words.size());
  for (const auto& [word, tag] : words) lexicon.insert_or_assign(word, tag);
  lexicon.pack(w);
  w.u32(static_cast<std::uint32_t>(tagger.patches.size()));
  for (const Patch& p : tagger.patches) {
    w.u8(static_cast<std::uint8_t>(p.from));
    w.u8(static_cast<std::uint8_t>(p.to));
    put_criteria(w, p.criteria);
  }
  return w.data();
}

std::optional<BrillTagger> unpack_tagger_model(std::string_view packed, std::uint64_t source_digest) {
  PackReader r(packed);
  if (r.bytes(kMagic.size()) != kMagic || r.u64() != source_digest) return std::nullopt;
  BrillTagger tagger;
  if (!tagger.base.mapping.read_in_place(r)) return std::nullopt;
  const std::uint32_t patches = r.u32();
  // Caps the resize below before a false count can ask for a huge allocation: 1,600 packed bytes
  // may claim at most 100 patches.
  if (!r.ok() || patches > packed.size() / 16) return std::nullopt;
  tagger.patches.resize(patches);
  for (Patch& p : tagger.patches)
    if (!get_tag(r, p.from) || !get_tag(r, p.to) || !get_criteria(r, p.criteria, 0)) return std::nullopt;
  if (!r.at_end()) return std::nullopt;
  return tagger;
}

std::string_view embedded_packed_tagger_model() {
  return {reinterpret_cast<const char*>(parsel_tagger_packed), static_cast<std::size_t>(parsel_tagger_packed_size)};
}

}  // namespace parsel
