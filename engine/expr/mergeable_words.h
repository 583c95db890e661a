// `MergeableWords`: two words written apart (by whitespace or a hyphen) that
// the dictionary may know as one. The rule's predicate gets the closed form's
// metadata ("notebook") and the open form's ("note book"), either absent.
#pragma once

#include <functional>
#include <memory>

#include "engine/expr/sequence_expr.h"
#include "engine/word_metadata.h"

class Dictionary;

using MergePredicate = std::function<bool(const DictWordMetadata* closed, const DictWordMetadata* open)>;

class MergeableWords final : public Expr {
 public:
  // Uses the curated dictionary.
  explicit MergeableWords(MergePredicate predicate);
  MergeableWords(MergePredicate predicate, std::shared_ptr<const Dictionary> dictionary);
  MatchSpan run(size_t cursor, Tokens tokens, Chars source) const override;

 private:
  SequenceExpr inner_;
  std::shared_ptr<const Dictionary> dictionary_;
  MergePredicate predicate_;
};
