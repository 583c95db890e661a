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
#include <optional>
#include <string_view>
#include <variant>

#include "engine/number.h"
#include "engine/punctuation.h"
#include "engine/spell/word_metadata.h"


enum class TokenKindTag : uint8_t {
  Word, Punctuation, Decade, Number, Space, Newline, EmailAddress, Url, Hostname, Unlintable,
  ParagraphBreak, CharacterClass, HeadingStart,
};

std::string_view token_kind_tag_name(TokenKindTag t);  // "Word", "Punctuation", ...

struct WordKind {
  std::optional<DictWordMetadata> metadata;
};
struct PunctuationTokenKind {
  Punctuation value;
};
struct NumberKind {
  Number value;
};
struct SpaceKind {
  uint64_t count = 0;
};
struct NewlineKind {
  uint64_t count = 0;
};
template <TokenKindTag T>
struct MarkerKind {};

class TokenKind {
 public:
  TokenKind() : v_(WordKind{}) {}

  static TokenKind word(std::optional<DictWordMetadata> m = std::nullopt) { return TokenKind(WordKind{std::move(m)}); }
  static TokenKind punctuation(Punctuation p) { return TokenKind(PunctuationTokenKind{p}); }
  static TokenKind punctuation(PunctuationKind k) { return TokenKind(PunctuationTokenKind{Punctuation::of(k)}); }
  static TokenKind decade() { return TokenKind(MarkerKind<TokenKindTag::Decade>{}); }
  static TokenKind number(Number n) { return TokenKind(NumberKind{n}); }
  static TokenKind space(uint64_t count) { return TokenKind(SpaceKind{count}); }
  static TokenKind newline(uint64_t count) { return TokenKind(NewlineKind{count}); }
  static TokenKind email_address() { return TokenKind(MarkerKind<TokenKindTag::EmailAddress>{}); }
  static TokenKind url() { return TokenKind(MarkerKind<TokenKindTag::Url>{}); }
  static TokenKind hostname() { return TokenKind(MarkerKind<TokenKindTag::Hostname>{}); }
  static TokenKind unlintable() { return TokenKind(MarkerKind<TokenKindTag::Unlintable>{}); }
  static TokenKind paragraph_break() { return TokenKind(MarkerKind<TokenKindTag::ParagraphBreak>{}); }
  static TokenKind character_class() { return TokenKind(MarkerKind<TokenKindTag::CharacterClass>{}); }
  static TokenKind heading_start() { return TokenKind(MarkerKind<TokenKindTag::HeadingStart>{}); }

  TokenKindTag tag() const { return static_cast<TokenKindTag>(v_.index()); }
  bool is(TokenKindTag t) const { return tag() == t; }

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
  bool is_word_like() const;

  // Payload accessors: nullptr when the kind differs. For Word, the metadata
  // pointer is also nullptr for a word the dictionary does not know.
  const DictWordMetadata* word_metadata() const;
  DictWordMetadata* word_metadata();
  const std::optional<DictWordMetadata>* word_payload() const;
  std::optional<DictWordMetadata>* word_payload();
  const Punctuation* punctuation() const;
  Punctuation* punctuation();
  const Number* number() const;
  Number* number();
  // Space width or Newline count; 0 for other kinds.
  uint64_t count() const;
  void set_count(uint64_t n);

  // True for a Punctuation token of that kind (payload ignored).
  bool is_punctuation_kind(PunctuationKind k) const {
    const Punctuation* p = punctuation();
    return p && p->kind == k;
  }

 private:
  using Variant = std::variant<WordKind, PunctuationTokenKind, MarkerKind<TokenKindTag::Decade>, NumberKind, SpaceKind,
                               NewlineKind, MarkerKind<TokenKindTag::EmailAddress>, MarkerKind<TokenKindTag::Url>,
                               MarkerKind<TokenKindTag::Hostname>, MarkerKind<TokenKindTag::Unlintable>,
                               MarkerKind<TokenKindTag::ParagraphBreak>, MarkerKind<TokenKindTag::CharacterClass>,
                               MarkerKind<TokenKindTag::HeadingStart>>;
  template <class P>
  explicit TokenKind(P p) : v_(std::move(p)) {}
  Variant v_;
};

inline bool is_word_like(const TokenKind& k) { return k.is_word_like(); }

