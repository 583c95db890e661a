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
// the keys (sorted, without repeats). A pattern that can start anywhere may
// still need one of its anchor words a few steps on (Expr::anchor_words):
// then only the cursors those steps can lead back to from such a word are
// tried. Failing that, it is tried only in units that hold a word of each
// of its required sets (Expr::required_words).
struct RuleStarts {
  bool anywhere = true;
  StartWordKeys keys;
  AnchorWords anchors;     // only when `anywhere`
  RequiredWords required;  // only when `anywhere` without anchors; each sorted
};

// True when the unit whose word keys are `keys` (0 for other tokens) holds a
// word of each required set.
bool holds_required_words(const RuleStarts& starts, std::span<const uint64_t> keys);

RuleStarts rule_starts_of(const Expr& pattern);

class StartWordIndex {
 public:
  // Rules are added in ascending order of their numbers.
  void add(uint32_t rule, const RuleStarts& starts);
  void finish();

  // Entries (rule_of, shape_of) in ascending order; empty for a key no rule
  // starts or is anchored at.
  std::span<const uint32_t> rules_for(uint64_t key) const;
  std::span<const uint32_t> anywhere() const { return anywhere_; }
  size_t rule_count() const { return rule_count_; }
  static uint32_t rule_of(uint32_t entry) { return entry & kRuleMask; }
  // 0 for a rule that starts at the word itself.
  static uint32_t shape_of(uint32_t entry) { return entry >> kShapeShift; }
  // An entry that says the word meets a required set of a rule that runs
  // anywhere; the set is `required_bit(entry)` of rule `required_rule(entry)`.
  static bool is_required(uint32_t entry) { return shape_of(entry) == kRequiredShape; }
  uint32_t required_rule(uint32_t entry) const { return required_[entry & kRuleMask].first; }
  uint64_t required_bit(uint32_t entry) const { return required_[entry & kRuleMask].second; }
  // Every bit of a rule's required sets, 0 for a rule that needs none.
  uint64_t required_mask(uint32_t rule) const { return rule < required_masks_.size() ? required_masks_[rule] : 0; }
  // True for a rule found by anchor words; its cursors may come out of order.
  bool anchored(uint32_t rule) const { return rule < anchored_.size() && anchored_[rule]; }
  // Appends the cursors of `unit` from which the steps of the shape can lead
  // to the anchor word at index `at` (a superset: every white-space run is
  // taken at each of its lengths).
  void append_anchor_cursors(uint32_t shape, Tokens unit, size_t at, std::vector<uint32_t>& cursors) const;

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
  std::vector<std::vector<StepWidth>> shapes_ = {{}};  // 0: the word itself
  std::vector<bool> anchored_;
  std::vector<std::pair<uint32_t, uint64_t>> required_;  // (rule, bit)
  std::vector<uint64_t> required_masks_;
  uint64_t mask_ = 0;
  size_t rule_count_ = 0;
  static constexpr uint32_t kShapeShift = 24;
  static constexpr uint32_t kRuleMask = (1u << kShapeShift) - 1;
  static constexpr uint32_t kRequiredShape = (1u << (32 - kShapeShift)) - 1;
};

// The folded-text key of each token (0 for a token that is not a word).
void append_start_word_keys(Tokens tokens, Chars source, std::vector<uint64_t>& keys);

}  // namespace parsel
