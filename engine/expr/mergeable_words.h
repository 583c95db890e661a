// `MergeableWords`: two words written apart (by whitespace or a hyphen) that
// the dictionary may know as one. The rule's predicate gets the closed form's
// metadata ("notebook") and the open form's ("note book"), either absent.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "engine/base/char_string.h"
#include "engine/expr/sequence_expr.h"
#include "engine/text/word_metadata.h"

namespace parsel {

class Dictionary;

using MergePredicate = std::function<bool(const DictWordMetadata* closed, const DictWordMetadata* open)>;

// True when the closed form is a dictionary noun, not marked a proper noun,
// and the open form is no dictionary entry at all.
bool merge_predicate(const DictWordMetadata* closed, const DictWordMetadata* open);

class MergeableWords final : public Expr {
 public:
  // The curated dictionary and merge_predicate.
  MergeableWords();
  // Uses the curated dictionary.
  explicit MergeableWords(MergePredicate predicate);
  MergeableWords(MergePredicate predicate, std::shared_ptr<const Dictionary> dictionary);
  MatchSpan run(size_t cursor, Tokens tokens, Chars source) const override;
  // The two words joined as written when the predicate accepts them: the
  // open form is looked up with one space between them, whatever separates
  // them in the text.
  std::optional<CharString> check(const Token& first, const Token& second, Chars source) const;

 private:
  SequenceExpr inner_;
  std::shared_ptr<const Dictionary> dictionary_;
  MergePredicate predicate_;
};

inline std::optional<CharString> mergeable_words_check(const MergeableWords& words, const Token& first,
                                                       const Token& second, Chars source) {
  return words.check(first, second, source);
}

}  // namespace parsel
