// engine/document: the document build (tokens, condense passes, the
// annotators and the engine services that tag, chunk and look words up).
//
// `Document`: the text under check as characters plus its tokens.
//
// Built once per check, then only read:
//   - `document_new` (Markdown text): the Markdown front end, the lexer, the
//     thirteen condense passes, then per sentence the tagger, the chunker and
//     the dictionary through the seams of engine/document/annotators.h;
//   - `document_from_plain_text`: no Markdown, no tagging or dictionary.
// The source is shared (reference-counted) with every copy; every token's
// span lies inside it. Failures inside are `FatalError` (engine/fatal_error.h).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/chars.h"
#include "engine/document/annotators.h"
#include "engine/parsers/markdown.h"
#include "engine/text/span.h"
#include "engine/text/token.h"

namespace parsel {

using SharedSource = std::shared_ptr<const std::vector<char32_t>>;

// A new document source. Every source is made here, so `source_generation`
// tells a cache keyed by a source's address whether that address may now hold
// another text: a freed source's buffer is often reused by the next one.
SharedSource new_source(std::vector<char32_t> chars = {});
// How many sources have been made so far, on any thread.
uint64_t source_generation();
// The live source whose characters are exactly `chars` (the same buffer and
// length), or null. A rule given only a document's characters finds the
// source itself this way, to key what it works out once per text: while the
// source lives, no other text can hold its address.
SharedSource live_source_of(Chars chars);

struct Document {
  std::vector<Token> tokens;
  SharedSource source = new_source();

  Chars chars() const { return Chars(source->data(), source->size()); }
  Tokens token_slice() const { return Tokens(tokens.data(), tokens.size()); }
  PieceRange sentences() const { return sentences_of(token_slice()); }
  PieceRange chunks() const { return chunks_of(token_slice()); }
};

// Builds the annotated document of a Markdown text (UTF-8; ill-formed bytes
// read as U+FFFD). Words the dictionary knows carry a copy of their metadata
// with this occurrence's pos_tag and np_member.
Document document_new(std::string_view text, const MarkdownOptions& options, const DocumentServices& services);

// Tags, noun-phrase flags and metadata for tokens[0, count) of a document
// whose characters are `source`, sentence by sentence as `document_new` does
// it. A sentence never reaches past a ParagraphBreak, so a run of tokens that
// ends with one (or at the document's end) is annotated as it would be in
// the whole document.
void annotate_sentences(Token* tokens, size_t count, Chars source, const DocumentServices& services);

// A document of a text without Markdown: lexed whole with `lex_to_end` and
// condensed; nothing is tagged or looked up, so no word carries metadata.
Document document_from_plain_text(std::string_view text);
Document document_from_plain_chars(std::vector<char32_t> chars);

// The characters / UTF-8 text of a span of the source (span_content rules).
Chars document_span_chars(const Document& doc, Span span);
std::string document_span_string(const Document& doc, Span span);
inline Chars document_token_chars(const Document& doc, const Token& t) { return token_chars(t, doc.chars()); }
inline std::string document_token_text(const Document& doc, const Token& t) { return token_text(t, doc.chars()); }

// Lookups. The index of the token whose span contains the character index, or
// of the zero-width token at it; none when the index lies in a gap.
std::optional<size_t> document_token_index_at(const Document& doc, uint64_t char_index);
// The index of the first token whose span starts at or after the character
// index (tokens.size() when none).
size_t document_first_token_at_or_after(const Document& doc, uint64_t char_index);

// Texts of every token of the sentence except Space and Newline (zero-width
// tokens give empty strings): what the tagger and the chunker see.
std::vector<std::string> sentence_token_texts(Tokens sentence, Chars source);
// Characters of every Word token of the sentence, in order.
std::vector<Chars> sentence_word_chars(Tokens sentence, Chars source);

}  // namespace parsel
