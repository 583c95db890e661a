// `TokenKind`: what a token is, 13 variants in a fixed order, with payloads.
//
//   Word            optional DictWordMetadata (absent until the document build
//                   finds the word in the dictionary; carries pos_tag and
//                   np_member of this occurrence)
//   Punctuation     Punctuation
//   Decade          "1990s"
//   Number          Number
//   Space           width (a space counts 1, a tab 2)
//   Newline         number of line feeds
//   EmailAddress, Url, Hostname
//   Unlintable      code, math, HTML, characters no lexer accepts, lone file
//                   extensions and top-level domains
//   ParagraphBreak  zero-width end of a block, or a run of 2+ line feeds
//   CharacterClass  a bracketed run such as "[a-z]"
//   HeadingStart    zero-width start of a Markdown heading
//
// Read it with `tag()` and the typed accessors, which return nullptr when the
// token is of another kind:
//   if (const Punctuation* p = kind.punctuation()) ...
//   if (kind.is_word() && kind.word_metadata()) ...
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>

#include "engine/text/number.h"
#include "engine/text/punctuation.h"
#include "engine/text/word_metadata.h"

namespace parsel {

enum class TokenKindTag : uint8_t {
  Word,
  Punctuation,
  Decade,
  Number,
  Space,
  Newline,
  EmailAddress,
  Url,
  Hostname,
  Unlintable,
  ParagraphBreak,
  CharacterClass,
  HeadingStart,
};

std::string_view token_kind_tag_name(TokenKindTag t);  // "Word", "Punctuation", ...

// The optional metadata of a Word token, kept out of line so tokens stay
// small (a document holds one token per word, space and mark). It behaves as
// a std::optional<DictWordMetadata> with value semantics: copying a token
// copies its metadata.
class WordMetadataBox {
 public:
  WordMetadataBox() = default;
  WordMetadataBox(std::nullopt_t) {}
  WordMetadataBox(const DictWordMetadata& m) : p_(std::make_unique<DictWordMetadata>(m)) {}
  WordMetadataBox(DictWordMetadata&& m) : p_(std::make_unique<DictWordMetadata>(std::move(m))) {}
  WordMetadataBox(const std::optional<DictWordMetadata>& m) {
    if (m) p_ = std::make_unique<DictWordMetadata>(*m);
  }
  WordMetadataBox(const WordMetadataBox& o) : p_(o.p_ ? std::make_unique<DictWordMetadata>(*o.p_) : nullptr) {}
  WordMetadataBox(WordMetadataBox&&) noexcept = default;
  WordMetadataBox& operator=(const WordMetadataBox& o) {
    if (this != &o) p_ = o.p_ ? std::make_unique<DictWordMetadata>(*o.p_) : nullptr;
    return *this;
  }
  WordMetadataBox& operator=(WordMetadataBox&&) noexcept = default;
  WordMetadataBox& operator=(std::nullopt_t) {
    p_.reset();
    return *this;
  }
  WordMetadataBox& operator=(const DictWordMetadata& m) {
    if (p_)
      *p_ = m;
    else
      p_ = std::make_unique<DictWordMetadata>(m);
    return *this;
  }
  WordMetadataBox& operator=(const std::optional<DictWordMetadata>& m) {
    if (m)
      *this = *m;
    else
      p_.reset();
    return *this;
  }

  bool has_value() const { return p_ != nullptr; }
  explicit operator bool() const { return p_ != nullptr; }
  const DictWordMetadata& operator*() const { return *p_; }
  DictWordMetadata& operator*() { return *p_; }
  const DictWordMetadata* operator->() const { return p_.get(); }
  DictWordMetadata* operator->() { return p_.get(); }
  const DictWordMetadata* get() const { return p_.get(); }
  DictWordMetadata* get() { return p_.get(); }
  void reset() { p_.reset(); }
  std::optional<DictWordMetadata> to_optional() const {
    return p_ ? std::optional<DictWordMetadata>(*p_) : std::nullopt;
  }

 private:
  std::unique_ptr<DictWordMetadata> p_;
};

class TokenKind {
 public:
  TokenKind() = default;

  static TokenKind word() { return TokenKind(TokenKindTag::Word); }
  static TokenKind word(const std::optional<DictWordMetadata>& m) {
    TokenKind k(TokenKindTag::Word);
    k.meta_ = m;
    return k;
  }
  static TokenKind word(DictWordMetadata&& m) {
    TokenKind k(TokenKindTag::Word);
    k.meta_ = WordMetadataBox(std::move(m));
    return k;
  }
  static TokenKind punctuation(Punctuation p) {
    TokenKind k(TokenKindTag::Punctuation);
    k.u_.punctuation = p;
    return k;
  }
  static TokenKind punctuation(PunctuationKind p) { return punctuation(Punctuation::of(p)); }
  static TokenKind decade() { return TokenKind(TokenKindTag::Decade); }
  static TokenKind number(Number n) {
    TokenKind k(TokenKindTag::Number);
    k.u_.number = n;
    return k;
  }
  static TokenKind space(uint64_t count) {
    TokenKind k(TokenKindTag::Space);
    k.u_.count = count;
    return k;
  }
  static TokenKind newline(uint64_t count) {
    TokenKind k(TokenKindTag::Newline);
    k.u_.count = count;
    return k;
  }
  static TokenKind email_address() { return TokenKind(TokenKindTag::EmailAddress); }
  static TokenKind url() { return TokenKind(TokenKindTag::Url); }
  static TokenKind hostname() { return TokenKind(TokenKindTag::Hostname); }
  static TokenKind unlintable() { return TokenKind(TokenKindTag::Unlintable); }
  static TokenKind paragraph_break() { return TokenKind(TokenKindTag::ParagraphBreak); }
  static TokenKind character_class() { return TokenKind(TokenKindTag::CharacterClass); }
  static TokenKind heading_start() { return TokenKind(TokenKindTag::HeadingStart); }

  TokenKindTag tag() const { return tag_; }
  bool is(TokenKindTag t) const { return tag_ == t; }

  bool is_word() const { return is(TokenKindTag::Word); }
  bool is_punctuation() const { return is(TokenKindTag::Punctuation); }
  bool is_decade() const { return is(TokenKindTag::Decade); }
  bool is_number() const { return is(TokenKindTag::Number); }
  bool is_space() const { return is(TokenKindTag::Space); }
  bool is_newline() const { return is(TokenKindTag::Newline); }
  bool is_whitespace() const { return is_space() || is_newline(); }
  bool is_email_address() const { return is(TokenKindTag::EmailAddress); }
  bool is_url() const { return is(TokenKindTag::Url); }
  bool is_hostname() const { return is(TokenKindTag::Hostname); }
  bool is_unlintable() const { return is(TokenKindTag::Unlintable); }
  bool is_paragraph_break() const { return is(TokenKindTag::ParagraphBreak); }
  bool is_character_class() const { return is(TokenKindTag::CharacterClass); }
  bool is_heading_start() const { return is(TokenKindTag::HeadingStart); }
  // Word, Decade, Number, EmailAddress, Hostname (not Url).
  bool is_word_like() const {
    return tag_ == TokenKindTag::Word || tag_ == TokenKindTag::Decade || tag_ == TokenKindTag::Number ||
           tag_ == TokenKindTag::EmailAddress || tag_ == TokenKindTag::Hostname;
  }

  // Payload accessors: nullptr when the kind differs. For Word, the metadata
  // pointer is also nullptr for a word the dictionary does not know.
  const DictWordMetadata* word_metadata() const { return is_word() ? meta_.get() : nullptr; }
  DictWordMetadata* word_metadata() { return is_word() ? meta_.get() : nullptr; }
  // The Word payload itself (assign a DictWordMetadata or std::nullopt to
  // it); nullptr for other kinds.
  const WordMetadataBox* word_payload() const { return is_word() ? &meta_ : nullptr; }
  WordMetadataBox* word_payload() { return is_word() ? &meta_ : nullptr; }
  const Punctuation* punctuation() const { return is_punctuation() ? &u_.punctuation : nullptr; }
  Punctuation* punctuation() { return is_punctuation() ? &u_.punctuation : nullptr; }
  const Number* number() const { return is_number() ? &u_.number : nullptr; }
  Number* number() { return is_number() ? &u_.number : nullptr; }
  // Space width or Newline count; 0 for other kinds.
  uint64_t count() const { return is_whitespace() ? u_.count : 0; }
  void set_count(uint64_t n) {
    if (is_whitespace()) u_.count = n;
  }

  // True for a Punctuation token of that kind (payload ignored).
  bool is_punctuation_kind(PunctuationKind k) const { return is_punctuation() && u_.punctuation.kind == k; }

 private:
  explicit TokenKind(TokenKindTag t) : tag_(t) {}

  // Plain values only, so tokens copy as bytes; the one owning member, the
  // word metadata, sits beside the union.
  union Payload {
    Payload() : count(0) {}
    uint64_t count;
    Punctuation punctuation;
    Number number;
  };
  static_assert(std::is_trivially_copyable_v<Punctuation> && std::is_trivially_copyable_v<Number>);
  TokenKindTag tag_ = TokenKindTag::Word;
  Payload u_;
  WordMetadataBox meta_;
};

inline bool is_word_like(const TokenKind& k) { return k.is_word_like(); }

}  // namespace parsel
