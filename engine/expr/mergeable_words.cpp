#include "engine/expr/mergeable_words.h"

#include "engine/spell/dictionary.h"

namespace {
SequenceExpr mergeable_inner() { return SequenceExpr().then(any_word_step()).then_whitespace_or_hyphen().then(any_word_step()); }
}  // namespace

MergeableWords::MergeableWords(MergePredicate predicate)
    : MergeableWords(std::move(predicate), curated_dictionary()) {}

MergeableWords::MergeableWords(MergePredicate predicate, std::shared_ptr<const Dictionary> dictionary)
    : inner_(mergeable_inner()), dictionary_(std::move(dictionary)), predicate_(std::move(predicate)) {}

MatchSpan MergeableWords::run(size_t cursor, Tokens tokens, Chars source) const {
  const MatchSpan m = inner_.run(cursor, tokens, source);
  if (!m || match_len(*m) != 3) return std::nullopt;
  const Chars a = token_chars(tokens[m->start], source);
  const Chars b = token_chars(tokens[m->start + 2], source);
  std::vector<char32_t> open(a.begin(), a.end());
  open.push_back(U' ');
  open.insert(open.end(), b.begin(), b.end());
  std::vector<char32_t> closed(a.begin(), a.end());
  closed.insert(closed.end(), b.begin(), b.end());
  const DictWordMetadata* closed_meta = dictionary_->word_metadata(Chars(closed.data(), closed.size()));
  const DictWordMetadata* open_meta = dictionary_->word_metadata(Chars(open.data(), open.size()));
  if (!predicate_(closed_meta, open_meta)) return std::nullopt;
  return m;
}
