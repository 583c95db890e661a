/*
 * Backs the three test doubles with free functions that take the double as an untyped `self`
 * pointer and cast it back to its own type. Each `seam()` pairs the address of a constant
 * operations table with `this`, so a seam borrows the double and does not own it. Dictionary
 * lookups meet `add` through one shared rule: both lower-case the ASCII letters of the key.
 */
#include "engine/support/fake_annotators.h"

#include "common/chars.h"

using namespace parsel;

namespace {

// Changes only the bytes A to Z, so the bytes of a multi-byte UTF-8 character pass through: "É"
// and "é" stay different keys.
std::string lower_ascii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

// Gives one slot per word in the same order, with nullopt for a word not in the map. The count can
// rise through a const `self` because `calls` is mutable.
std::vector<std::optional<UPOS>> fake_tag(const void* self, const std::vector<std::string>& words) {
  const auto* t = static_cast<const FakeTagger*>(self);
  ++t->calls;
  std::vector<std::optional<UPOS>> out;
  for (const auto& w : words) {
    auto it = t->tags.find(w);
    out.push_back(it == t->tags.end() ? std::nullopt : std::optional<UPOS>(it->second));
  }
  return out;
}

// An explicit tag wins. Without one, metadata with both noun and verb data stays untagged, as the
// class is ambiguous.
std::optional<UPOS> fake_infer(const void*, const DictWordMetadata& m) {
  if (m.pos_tag) return m.pos_tag;
  if (m.noun && !m.verb) return UPOS::NOUN;
  return std::nullopt;
}

std::vector<bool> fake_chunk(void* self, const std::vector<std::string>& words,
                             const std::vector<std::optional<UPOS>>&) {
  auto* c = static_cast<FakeChunker*>(self);
  c->seen.push_back(words);
  std::vector<bool> out;
  for (const auto& w : words) out.push_back(c->np_words.count(w) > 0);
  return out;
}

const FakeDictionary::Entry* find(const void* self, Chars word) {
  const auto* d = static_cast<const FakeDictionary*>(self);
  auto it = d->words.find(lower_ascii(chars_to_utf8(word)));
  return it == d->words.end() ? nullptr : &it->second;
}

const DictWordMetadata* fake_metadata(const void* self, Chars word) {
  const auto* e = find(self, word);
  return e ? &e->metadata : nullptr;
}

// The result views the entry's own `stored` buffer, so adding the same word again invalidates it.
std::optional<Chars> fake_capitalization(const void* self, Chars word) {
  const auto* e = find(self, word);
  if (!e || e->stored.empty()) return std::nullopt;
  return Chars(e->stored.data(), e->stored.size());
}

const SentenceTaggerOps kTaggerOps{fake_tag, fake_infer};
const SentenceChunkerOps kChunkerOps{fake_chunk};
const WordLookupOps kLookupOps{fake_metadata, fake_capitalization};

}  // namespace

SentenceTagger FakeTagger::seam() const { return SentenceTagger{&kTaggerOps, this}; }
SentenceChunker FakeChunker::seam() { return SentenceChunker{&kChunkerOps, this}; }
WordLookup FakeDictionary::seam() const { return WordLookup{&kLookupOps, this}; }

void FakeDictionary::add(const std::string& word, DictWordMetadata m) {
  Entry e;
  e.metadata = m;
  std::vector<char32_t> chars = utf8_to_chars(word);
  // A spelling is stored only when it differs from its key: "Paris" goes under "paris" with its
  // capital kept, while "paris" stores none. Adding a word again replaces the whole entry,
  // spelling included.
  if (lower_ascii(word) != word) e.stored = chars;
  words[lower_ascii(word)] = std::move(e);
}
