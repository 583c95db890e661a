/*
 * Turns text into a Document: the characters go into a registered shared source, tokens are parsed
 * or lexed over them and condensed, and a Markdown build then annotates them in place, sentence by
 * sentence. The source comes first because token spans index into it, and condensing precedes
 * annotation so that the tagger sees the final tokens. A mutex-guarded registry maps buffer
 * addresses to weak references, so a caller holding just characters can recover their owner. The
 * position lookups use binary search and rely on tokens being ordered by span start.
 */
#include "engine/document/document.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>

#include "engine/document/condense.h"
#include "engine/lexing/lexer.h"

namespace parsel {

namespace {

// Reuses the strings already in `out`, so their buffers carry over from one sentence to the next;
// the final resize drops what a longer sentence left behind.
void fill_sentence_texts(Tokens sentence, Chars source, std::vector<std::string>& out) {
  size_t n = 0;
  for (const Token& t : sentence) {
    if (t.kind.is_whitespace()) continue;
    if (n == out.size()) out.emplace_back();
    std::string& s = out[n++];
    s.clear();
    for (char32_t c : token_chars(t, source)) append_utf8(s, c);
  }
  out.resize(n);
}

// Tags, flags and metadata for one sentence, written into its tokens.
void annotate_sentence(Token* tokens, size_t count, Chars source, const DocumentServices& services,
                       std::vector<std::string>& texts) {
  Tokens sentence(tokens, count);
  fill_sentence_texts(sentence, source, texts);
  const auto tags = tagger_tag_sentence(services.tagger, texts);
  const auto flags = chunker_chunk_sentence(services.chunker, texts, tags);
  // Counts non-whitespace tokens, as the texts were gathered, so `i` indexes tags and flags while
  // `k` indexes tokens: in word, space, word, the second word has k = 2 but i = 1.
  size_t i = 0;
  for (size_t k = 0; k < count; ++k) {
    Token& t = tokens[k];
    if (t.kind.is_whitespace()) continue;
    if (t.kind.is_word()) {
      const DictWordMetadata* found = lookup_word_metadata(services.dictionary, token_chars(t, source));
      if (found) {
        DictWordMetadata copy = *found;
        // The sentence tagger's choice wins; a word it left untagged gets a tag inferred from its
        // metadata, which may also be none.
        copy.pos_tag = tags[i] ? tags[i] : tagger_infer_pos_tag(services.tagger, copy);
        copy.np_member = static_cast<bool>(flags[i]);
        t.kind = TokenKind::word(std::move(copy));
      } else {
        t.kind = TokenKind::word();
      }
    }
    ++i;
  }
}

}  // namespace

namespace {
std::atomic<uint64_t> sources_made{0};

// The sources made, by the address of their characters. An entry whose
// source has died stays until a new source takes its address or a sweep
// drops it, so lookups never see a dead source's text.
struct SourceRegistry {
  std::mutex mutex;
  std::unordered_map<const char32_t*, std::weak_ptr<const std::vector<char32_t>>> by_address;
  size_t swept_at = 64;
};

SourceRegistry& source_registry() {
  static SourceRegistry* registry = new SourceRegistry;  // never destroyed: sources may outlive statics
  return *registry;
}
}  // namespace

SharedSource new_source(std::vector<char32_t> chars) {
  sources_made.fetch_add(1, std::memory_order_relaxed);
  SharedSource source = std::make_shared<const std::vector<char32_t>>(std::move(chars));
  // An empty vector may have a null data pointer, which cannot identify a source, so it stays
  // unregistered; `live_source_of` turns empty input away to match.
  if (source->empty()) return source;
  SourceRegistry& registry = source_registry();
  const std::lock_guard<std::mutex> lock(registry.mutex);
  registry.by_address[source->data()] = source;
  // Sweeping when the map has doubled since the last sweep keeps the cost per new source low: the
  // first sweep comes at 128 entries, and if 100 survive, the next comes at 200.
  if (registry.by_address.size() >= 2 * registry.swept_at) {
    std::erase_if(registry.by_address, [](const auto& entry) { return entry.second.expired(); });
    registry.swept_at = std::max<size_t>(64, registry.by_address.size());
  }
  return source;
}

SharedSource live_source_of(Chars chars) {
  if (chars.empty()) return nullptr;
  SourceRegistry& registry = source_registry();
  const std::lock_guard<std::mutex> lock(registry.mutex);
  const auto found = registry.by_address.find(chars.data());
  if (found == registry.by_address.end()) return nullptr;
  SharedSource source = found->second.lock();
  // A view of just the first part of a source shares its address, so the length has to match too.
  if (!source || source->data() != chars.data() || source->size() != chars.size()) return nullptr;
  return source;
}

uint64_t source_generation() { return sources_made.load(std::memory_order_relaxed); }

Document document_new(std::string_view text, const MarkdownOptions& options, const DocumentServices& services) {
  Document doc;
  doc.source = new_source(utf8_to_chars(text));
  doc.tokens = markdown_parse(options, doc.chars());
  document_condense(doc, services.dictionary.ops ? &services.dictionary : nullptr);
  annotate_sentences(doc.tokens.data(), doc.tokens.size(), doc.chars(), services);
  return doc;
}

void annotate_sentences(Token* tokens, size_t count, Chars source, const DocumentServices& services) {
  if (!services.tagger.ops && !services.chunker.ops && !services.dictionary.ops) return;  // nothing to annotate
  std::vector<std::string> texts;
  size_t start = 0;
  while (start < count) {
    size_t end = start;
    while (end < count && !is_sentence_terminator(tokens[end])) ++end;
    // Takes the terminator into its own sentence; a last sentence without one stops at `count`.
    // Either way `end` has passed `start`, so the loop advances.
    if (end < count) ++end;
    annotate_sentence(tokens + start, end - start, source, services, texts);
    start = end;
  }
}

Document document_from_plain_chars(std::vector<char32_t> chars) {
  Document doc;
  doc.source = new_source(std::move(chars));
  doc.tokens = lex_to_end(doc.chars());
  document_condense(doc);
  return doc;
}

Document document_from_plain_text(std::string_view text) { return document_from_plain_chars(utf8_to_chars(text)); }

Chars document_span_chars(const Document& doc, Span span) { return span_content(span, doc.chars()); }

std::string document_span_string(const Document& doc, Span span) {
  return chars_to_utf8(document_span_chars(doc, span));
}

std::optional<size_t> document_token_index_at(const Document& doc, uint64_t char_index) {
  const auto& t = doc.tokens;
  // Finds the first token starting after the index, so the walk back begins with the last one
  // starting at or before it.
  auto it =
      std::upper_bound(t.begin(), t.end(), char_index, [](uint64_t v, const Token& tok) { return v < tok.span.start; });
  // Tokens starting at or before the index, nearest first: one that contains
  // it wins; a zero-width token at the index counts too.
  std::optional<size_t> zero_width;
  while (it != t.begin()) {
    --it;
    if (it->span.contains(char_index)) return static_cast<size_t>(it - t.begin());
    // An empty token is only remembered, since an earlier one with the same start may contain the
    // index: with spans 5-8 and then 5-5, index 5 gives the first.
    if (it->span.is_empty() && it->span.start == char_index) {
      zero_width = static_cast<size_t>(it - t.begin());
      continue;
    }
    break;
  }
  return zero_width;
}

size_t document_first_token_at_or_after(const Document& doc, uint64_t char_index) {
  const auto& t = doc.tokens;
  auto it =
      std::lower_bound(t.begin(), t.end(), char_index, [](const Token& tok, uint64_t v) { return tok.span.start < v; });
  return static_cast<size_t>(it - t.begin());
}

std::vector<std::string> sentence_token_texts(Tokens sentence, Chars source) {
  std::vector<std::string> out;
  fill_sentence_texts(sentence, source, out);
  return out;
}

std::vector<Chars> sentence_word_chars(Tokens sentence, Chars source) {
  std::vector<Chars> out;
  for (const Token& t : sentence)
    if (t.kind.is_word()) out.push_back(token_chars(t, source));
  return out;
}

}  // namespace parsel
