// `StartWordIndex`: which expression rules of a pass can match at a token,
// by the token's text. A rule whose pattern can start only at certain words
// (Expr::start_words) is listed under each of their keys; every other rule
// runs at every token. Built once per pass plan; a lookup allocates nothing.
//
//   StartWordIndex index;
//   index.add(0, rule_starts);               // rules in plan order
//   index.finish();
//   for (uint32_t r : index.rules_for(folded_text_hash(word))) ...
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/expr/expr.h"

namespace parsel {

// What a rule's pattern says of where it can start: `anywhere`, or one of
// the keys (sorted, without repeats).
struct RuleStarts {
  bool anywhere = true;
  StartWordKeys keys;
};

RuleStarts rule_starts_of(const Expr& pattern);

class StartWordIndex {
 public:
  // Rules are added in ascending order of their numbers.
  void add(uint32_t rule, const RuleStarts& starts);
  void finish();

  // Ascending rule numbers; empty for a key no rule starts with.
  std::span<const uint32_t> rules_for(uint64_t key) const;
  std::span<const uint32_t> anywhere() const { return anywhere_; }
  size_t rule_count() const { return rule_count_; }

 private:
  struct Slot {
    uint64_t key = 0;
    uint32_t begin = 0;
    uint32_t count = 0;  // 0: empty
  };
  std::vector<std::pair<uint64_t, uint32_t>> pending_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> rules_;
  std::vector<uint32_t> anywhere_;
  uint64_t mask_ = 0;
  size_t rule_count_ = 0;
};

// The folded-text key of each token (0 for a token that is not a word).
void append_start_word_keys(Tokens tokens, Chars source, std::vector<uint64_t>& keys);

}  // namespace parsel
