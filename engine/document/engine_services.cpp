#include "engine/document/engine_services.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/document/condense.h"
#include "engine/document/dictionary_lookup.h"
#include "engine/document/paragraph_segments.h"
#include "engine/parsers/markdown.h"
#include "common/share_out.h"
#include "engine/document/tagging_services.h"

namespace parsel {

namespace {

// About three full checks' worth of text; a 200,000-unit text fits whole.
constexpr uint64_t kMemoCharBudget = 600000;

// What the annotation of one segment read and what it wrote: the exact
// encoding of its tokens (kind tag and span relative to the segment) and of
// its characters, and the payload every Word token received, in order.
struct SegmentNotes {
  std::vector<uint64_t> key;
  uint64_t hash = 0;
  // Held by value in one array, not one allocation per word.
  std::vector<std::optional<DictWordMetadata>> words;
  uint64_t chars = 0;
};

struct MemoSlot {
  std::shared_ptr<const SegmentNotes> notes;
  uint64_t used = 0;  // generation of the build that used it last
};

struct AnnotationMemo {
  std::mutex lock;
  DictionaryHandle dictionary;  // held, so its address cannot be reused by another
  std::unordered_multimap<uint64_t, MemoSlot> slots;
  uint64_t generation = 0;
  uint64_t held_chars = 0;
  uint64_t hits = 0;
  uint64_t misses = 0;
};

// Never destroyed: a build still running while the process exits must not
// find its lock gone.
AnnotationMemo& annotation_memo() {
  static AnnotationMemo* const memo = new AnnotationMemo;
  return *memo;
}

uint64_t hash_key(const std::vector<uint64_t>& key) {
  uint64_t h = 0x243F6A8885A308D3ull;
  for (const uint64_t v : key) h = hash_mix(h, v);
  return hash_mix(h, key.size());
}

// Tokens [first, last) of the document; `last` ends a segment.
void encode_segment(const std::vector<Token>& tokens, size_t first, size_t last, Chars source,
                    std::vector<uint64_t>& key, uint64_t& char_count) {
  key.clear();
  uint64_t start = tokens[first].span.start, end = tokens[first].span.end;
  for (size_t i = first; i < last; ++i) {
    start = std::min(start, tokens[i].span.start);
    end = std::max(end, tokens[i].span.end);
  }
  key.push_back(last - first);
  for (size_t i = first; i < last; ++i) {
    const Token& t = tokens[i];
    key.push_back(static_cast<uint64_t>(t.kind.tag()));
    key.push_back(t.span.start - start);
    key.push_back(t.span.end - start);
  }
  const Chars chars = span_content(Span{start, end}, source);
  char_count = chars.size();
  key.push_back(chars.size());
  size_t i = 0;
  for (; i + 1 < chars.size(); i += 2) key.push_back(uint64_t(chars[i]) | (uint64_t(chars[i + 1]) << 32));
  if (i < chars.size()) key.push_back(uint64_t(chars[i]) | (uint64_t(0xFFFFFFFFu) << 32));
}

struct Segment {
  size_t first = 0;
  size_t last = 0;
  uint64_t hash = 0;
  uint64_t chars = 0;
  std::vector<uint64_t> key;
  std::shared_ptr<const SegmentNotes> found;
};

MemoSlot* find_slot(AnnotationMemo& memo, uint64_t hash, const std::vector<uint64_t>& key) {
  const auto [from, to] = memo.slots.equal_range(hash);
  for (auto it = from; it != to; ++it)
    if (it->second.notes->key == key) return &it->second;
  return nullptr;
}

void apply_notes(std::vector<Token>& tokens, const Segment& s, const SegmentNotes& notes) {
  size_t w = 0;
  for (size_t i = s.first; i < s.last; ++i) {
    Token& t = tokens[i];
    if (!t.kind.is_word()) continue;
    const std::optional<DictWordMetadata>& metadata = notes.words[w++];
    t.kind = metadata ? TokenKind::word(DictWordMetadata(*metadata)) : TokenKind::word();
  }
}

std::shared_ptr<const SegmentNotes> take_notes(const std::vector<Token>& tokens, Segment& s) {
  auto notes = std::make_shared<SegmentNotes>();
  notes->key = std::move(s.key);
  notes->hash = s.hash;
  notes->chars = s.chars;
  size_t words = 0;
  for (size_t i = s.first; i < s.last; ++i) words += tokens[i].kind.is_word();
  notes->words.reserve(words);
  for (size_t i = s.first; i < s.last; ++i)
    if (const WordMetadataBox* box = tokens[i].kind.word_payload()) notes->words.push_back(box->to_optional());
  return notes;
}

// Annotates each segment of `todo` and takes its notes into `fresh`. With
// enough text the segments are shared out among several threads: each
// segment's tokens are its own, the tagger is shared and read only, the
// dictionary is read only, and every thread has its own chunker, so each
// segment gets the annotations it would get on one thread.
void annotate_segments(std::vector<Token>& tokens, const std::vector<Segment*>& todo,
                       std::vector<std::shared_ptr<const SegmentNotes>>& fresh, uint64_t todo_chars, Chars source,
                       const Dictionary& dictionary) {
  share_out(todo.size(), helper_threads_for(todo.size(), todo_chars), [&](size_t) {
    const TaggingServices tagging = engine_tagging_services();
    DocumentServices services;
    services.tagger = tagging.tagger_seam();
    services.chunker = tagging.chunker_seam();
    services.dictionary = word_lookup_of(dictionary);
    // `tagging` keeps the tagger and this thread's chunker alive for the seams.
    return [&tokens, &todo, &fresh, source, tagging, services](size_t k) {
      Segment& s = *todo[k];
      annotate_sentences(tokens.data() + s.first, s.last - s.first, source, services);
      fresh[k] = take_notes(tokens, s);
    };
  });
}

MarkdownOptions grammar_markdown_options() {
  MarkdownOptions options;
  options.link_text_unlintable = false;
  return options;
}

}  // namespace

Document engine_document_fresh(std::string_view text, const Dictionary& dictionary) {
  const TaggingServices tagging = engine_tagging_services();
  DocumentServices services;
  services.tagger = tagging.tagger_seam();
  services.chunker = tagging.chunker_seam();
  services.dictionary = word_lookup_of(dictionary);
  return document_new(text, grammar_markdown_options(), services);
}

Document engine_document_memoised(std::string_view text, const DictionaryHandle& dictionary) {
  Document doc;
  doc.source = new_source(utf8_to_chars(text));
  doc.tokens = markdown_parse(grammar_markdown_options(), doc.chars());
  const WordLookup words = word_lookup_of(*dictionary);
  document_condense(doc, &words);
  const Chars source = doc.chars();

  std::vector<Segment> segments;
  for (size_t first = 0; first < doc.tokens.size();) {
    const size_t last = paragraph_segment_end(doc.tokens, first);
    Segment s;
    s.first = first;
    s.last = last;
    encode_segment(doc.tokens, first, last, source, s.key, s.chars);
    s.hash = hash_key(s.key);
    segments.push_back(std::move(s));
    first = last;
  }

  AnnotationMemo& memo = annotation_memo();
  uint64_t generation = 0;
  {
    std::lock_guard guard(memo.lock);
    if (memo.dictionary != dictionary) {
      memo.slots.clear();
      memo.held_chars = 0;
      memo.dictionary = dictionary;
    }
    generation = ++memo.generation;
    for (Segment& s : segments) {
      if (MemoSlot* slot = find_slot(memo, s.hash, s.key)) {
        slot->used = generation;
        s.found = slot->notes;
        ++memo.hits;
      } else {
        ++memo.misses;
      }
    }
  }

  // The annotation itself runs without the lock, so concurrent builds overlap.
  std::vector<Segment*> todo;
  uint64_t todo_chars = 0;
  for (Segment& s : segments) {
    if (s.found) {
      apply_notes(doc.tokens, s, *s.found);
      continue;
    }
    todo.push_back(&s);
    todo_chars += s.chars;
  }
  std::vector<std::shared_ptr<const SegmentNotes>> fresh(todo.size());
  annotate_segments(doc.tokens, todo, fresh, todo_chars, source, *dictionary);

  std::lock_guard guard(memo.lock);
  if (memo.dictionary != dictionary) return doc;  // another dictionary took the memo meanwhile
  for (std::shared_ptr<const SegmentNotes>& notes : fresh) {
    if (MemoSlot* slot = find_slot(memo, notes->hash, notes->key)) {  // a concurrent build stored it
      slot->used = std::max(slot->used, generation);
      continue;
    }
    memo.held_chars += notes->chars;
    const uint64_t hash = notes->hash;
    memo.slots.emplace(hash, MemoSlot{std::move(notes), generation});
  }
  evict_least_recent(
      memo.slots, memo.held_chars, kMemoCharBudget, generation, [](const MemoSlot& slot) { return slot.used; },
      [](const MemoSlot& slot) { return slot.notes->chars; });
  return doc;
}

Document engine_document(std::string_view text) { return engine_document_memoised(text, curated_dictionary()); }

EngineDocumentMemoStats engine_document_memo_stats() {
  AnnotationMemo& memo = annotation_memo();
  std::lock_guard guard(memo.lock);
  return EngineDocumentMemoStats{memo.hits, memo.misses, memo.held_chars};
}

void engine_document_memo_clear() {
  AnnotationMemo& memo = annotation_memo();
  std::lock_guard guard(memo.lock);
  memo.slots.clear();
  memo.held_chars = 0;
}

}  // namespace parsel
