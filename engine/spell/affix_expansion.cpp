/*
 * Expands a word and its flags into records of a word map. For each affix flag the replacements
 * are tried on the word, and the words they give are collected with their metadata before they
 * reach the map. Words of a cross-product affix are expanded again with a reduced set of flags,
 * the others are stored directly. The word itself goes in after its derived words, and grants that
 * depend on its metadata are settled last, once that metadata is complete.
 */
#include "engine/spell/affix_expansion.h"

#include <algorithm>

#include "engine/spell/orthography.h"

namespace parsel {

namespace {

// A grant that waits for the base word's final metadata. Both pointers refer into the attribute
// list, which must stay unchanged during the expansion.
struct DeferredGrant {
  const DictWordMetadata* grant;
  CharString word;
  const DictWordMetadata* if_base;
};

// The derived words of one affix, in the order they were first reached.
using DerivedWords = std::vector<std::pair<CharString, DictWordMetadata>>;

// Several replacements of one affix can give the same spelling, and they then share a record. The
// reference holds only until the next call, since emplace_back may move the elements.
DictWordMetadata& derived_record(DerivedWords& derived, CharString word) {
  for (auto& [w, m] : derived)
    if (w == word) return m;
  derived.emplace_back(std::move(word), DictWordMetadata{});
  return derived.back().second;
}

}  // namespace

// The expansion of one word with its flags; cross-product words recurse.
static void expand_word(const AttributeList& attributes, Chars flags, CharString spelling, MutableDictionary& words) {
  words.reserve(words.size() + flags.size() + 1);
  // A view into spelling, which is why spelling is moved away only at the final insert, after the
  // last use of word.
  const Chars word = spelling.view();
  const WordId word_id = word_id_of_chars(word);

  DictWordMetadata base;
  base.orth_info = orthography_flags_of(word);
  for (char32_t flag : flags)
    if (const Property* p = attributes.property(flag)) affix_metadata_merge(base, p->metadata);

  std::vector<DeferredGrant> deferred;
  for (char32_t flag : flags) {
    const Expansion* affix = attributes.affix(flag);
    if (!affix) continue;
    affix_metadata_merge(base, affix->base_metadata);

    DerivedWords derived;
    for (const AffixReplacement& r : affix->replacements) {
      std::optional<CharString> w = affix_replacement_apply(r, affix->kind, word);
      if (!w) continue;
      DictWordMetadata& m = derived_record(derived, *w);
      for (const MetadataExpansion& t : affix->target) {
        if (!t.if_base)
          affix_metadata_merge(m, t.metadata);
        else
          deferred.push_back({&t.metadata, *w, &*t.if_base});
      }
    }

    // Without cross product the derived word is not expanded itself: it brings only the target
    // metadata, with no orthography flags or property metadata of its own.
    if (!affix->cross_product) {
      for (auto& [w, m] : derived) {
        m.derived_from = word_id;
        const WordId id = word_id_of_chars(w.view());
        if (WordMapEntry* existing = words.find(id))
          affix_metadata_merge(words.metadata_for_update(*existing), m);
        else
          words.insert(std::move(m), std::move(w), id);
      }
      continue;
    }

    // At most one hand-on flag per flag of the entry.
    char32_t inline_flags[32];
    std::vector<char32_t> heap_flags;
    char32_t* hand_on = inline_flags;
    if (flags.size() > std::size(inline_flags)) {
      heap_flags.resize(flags.size());
      hand_on = heap_flags.data();
    }
    std::size_t handed = 0;
    // Prefixed words inherit all property flags of the word, suffixed words only those marked
    // propagate.
    for (char32_t f : flags)
      if (const Property* p = attributes.property(f))
        if (affix->kind == AffixKind::Prefix || p->propagate) hand_on[handed++] = f;
    // This loop hands on affixes of the opposite kind, so a suffixed word can still take the
    // entry's prefixes.
    for (char32_t f : flags)
      if (const Expansion* other = attributes.affix(f))
        if (other->kind != affix->kind) hand_on[handed++] = f;
    for (auto& [w, m] : derived) {
      WordId id = word_id_of_chars(w.view());
      expand_word(attributes, Chars(hand_on, handed), w, words);
      // The recursive call has inserted w, so the lookup finds it. The affix's own metadata is
      // merged afterwards, on top of what the handed-on flags gave.
      DictWordMetadata& e = words.metadata_for_update(*words.find(id));
      affix_metadata_merge(e, m);
      e.derived_from = word_id;
    }
  }

  // What an earlier entry or derivation stored under this id is merged in first, so the inserted
  // record carries both.
  DictWordMetadata final_metadata = base;
  if (const WordMapEntry* existing = words.find(word_id))
    affix_metadata_merge(final_metadata, *words.metadata_of(*existing));
  words.insert(final_metadata, std::move(spelling), word_id);

  for (const DeferredGrant& g : deferred) {
    // The condition holds when merging if_base into a copy changes nothing, that is, when the word
    // already has everything if_base asks for. The derived word is in the map by now, through
    // either branch above.
    DictWordMetadata t = final_metadata;
    affix_metadata_merge(t, *g.if_base);
    if (dict_word_metadata_eq(t, final_metadata))
      affix_metadata_merge(words.metadata_for_update(*words.find(word_id_of_chars(g.word.view()))), *g.grant);
  }
}

// Only the word is moved out of the entry; the flags are read throughout the expansion.
void affix_attribute_expand(const AttributeList& attributes, WordListEntry entry, MutableDictionary& words) {
  expand_word(attributes, entry.flags, std::move(entry.word), words);
}

void expand_dictionary_entries(const AttributeList& attributes, std::vector<WordListEntry> entries,
                               MutableDictionary& words) {
  for (WordListEntry& entry : entries) affix_attribute_expand(attributes, std::move(entry), words);
}

}  // namespace parsel
