/*
 * Names token tags and gives typed access to the payload in a token's variant. The pointer
 * accessors point into the token itself, or return null when it holds another kind, so callers
 * test and read in one step. Such a pointer is valid only while the token lives and keeps that
 * payload.
 */
#include "engine/token_kind.h"

namespace {
// Indexed by the tag's numeric value, so the order must follow TokenKindTag, from Word at 0 to
// HeadingStart at 12.
constexpr std::string_view kTagNames[] = {"Word",         "Punctuation", "Decade",         "Number",
                                          "Space",        "Newline",     "EmailAddress",   "Url",
                                          "Hostname",     "Unlintable",  "ParagraphBreak", "CharacterClass",
                                          "HeadingStart"};
}

std::string_view token_kind_tag_name(TokenKindTag t) { return kTagNames[static_cast<unsigned>(t)]; }

bool TokenKind::is_word_like() const {
  switch (tag()) {
    case TokenKindTag::Word:
    case TokenKindTag::Decade:
    case TokenKindTag::Number:
    case TokenKindTag::EmailAddress:
    case TokenKindTag::Hostname: return true;
    default: return false;
  }
}

const DictWordMetadata* TokenKind::word_metadata() const {
  const auto* w = std::get_if<WordKind>(&v_);
  // Null has two causes here: the token is no Word, or its metadata is absent.
  return w && w->metadata ? &*w->metadata : nullptr;
}
DictWordMetadata* TokenKind::word_metadata() {
  auto* w = std::get_if<WordKind>(&v_);
  return w && w->metadata ? &*w->metadata : nullptr;
}
// Non-null for every Word, even one without metadata, which tells an unknown word from another
// kind.
const std::optional<DictWordMetadata>* TokenKind::word_payload() const {
  const auto* w = std::get_if<WordKind>(&v_);
  return w ? &w->metadata : nullptr;
}
// Through this overload a caller can also set or clear a word's metadata.
std::optional<DictWordMetadata>* TokenKind::word_payload() {
  auto* w = std::get_if<WordKind>(&v_);
  return w ? &w->metadata : nullptr;
}
const Punctuation* TokenKind::punctuation() const {
  const auto* p = std::get_if<PunctuationTokenKind>(&v_);
  return p ? &p->value : nullptr;
}
Punctuation* TokenKind::punctuation() {
  auto* p = std::get_if<PunctuationTokenKind>(&v_);
  return p ? &p->value : nullptr;
}
const Number* TokenKind::number() const {
  const auto* n = std::get_if<NumberKind>(&v_);
  return n ? &n->value : nullptr;
}
Number* TokenKind::number() {
  auto* n = std::get_if<NumberKind>(&v_);
  return n ? &n->value : nullptr;
}
uint64_t TokenKind::count() const {
  if (const auto* s = std::get_if<SpaceKind>(&v_)) return s->count;
  if (const auto* n = std::get_if<NewlineKind>(&v_)) return n->count;
  return 0;
}
// Kinds without a count are left unchanged.
void TokenKind::set_count(uint64_t c) {
  if (auto* s = std::get_if<SpaceKind>(&v_)) s->count = c;
  if (auto* n = std::get_if<NewlineKind>(&v_)) n->count = c;
}
