/*
 * Finds two words set apart by whitespace or a hyphen whose joined spelling a predicate accepts. A
 * fixed sequence first matches the shape, then check looks up the spaced and the joined form and
 * lets the predicate decide on both results.
 */
#include "engine/expr/mergeable_words.h"

#include "engine/spell/dictionary.h"

namespace parsel {

namespace {
SequenceExpr mergeable_inner() {
  return SequenceExpr().then(any_word_step()).then_whitespace_or_hyphen().then(any_word_step());
}
}  // namespace

bool merge_predicate(const DictWordMetadata* closed, const DictWordMetadata* open) {
  // A noun with no proper-noun mark counts as common; only an explicit true rejects it.
  return closed && closed->noun && !closed->noun->is_proper.value_or(false) && !open;
}

MergeableWords::MergeableWords() : MergeableWords(&merge_predicate) {}

MergeableWords::MergeableWords(MergePredicate predicate) : MergeableWords(std::move(predicate), curated_dictionary()) {}

MergeableWords::MergeableWords(MergePredicate predicate, std::shared_ptr<const Dictionary> dictionary)
    : inner_(mergeable_inner()), dictionary_(std::move(dictionary)), predicate_(std::move(predicate)) {}

MatchSpan MergeableWords::run(size_t cursor, Tokens tokens, Chars source) const {
  const MatchSpan m = inner_.run(cursor, tokens, source);
  // Word, separator and word must be three tokens, since the words are read at start and start +
  // 2: a match [4, 7) has them at 4 and 6. A longer separator would put the second word elsewhere.
  if (!m || match_len(*m) != 3) return std::nullopt;
  if (!check(tokens[m->start], tokens[m->start + 2], source)) return std::nullopt;
  return m;
}

std::optional<CharString> MergeableWords::check(const Token& first, const Token& second, Chars source) const {
  const Chars a = token_chars(first, source);
  const Chars b = token_chars(second, source);
  std::vector<char32_t> open(a.begin(), a.end());
  open.push_back(U' ');
  open.insert(open.end(), b.begin(), b.end());
  std::vector<char32_t> closed(a.begin(), a.end());
  closed.insert(closed.end(), b.begin(), b.end());
  const DictWordMetadata* open_meta = dictionary_->word_metadata(Chars(open.data(), open.size()));
  const DictWordMetadata* closed_meta = dictionary_->word_metadata(Chars(closed.data(), closed.size()));
  if (!predicate_(closed_meta, open_meta)) return std::nullopt;
  return CharString(Chars(closed.data(), closed.size()));
}

}  // namespace parsel
