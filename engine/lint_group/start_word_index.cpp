/*
 * Uses word hashes to narrow down which rules are worth trying at a token. `rule_starts_of`
 * reduces a pattern to words it can start with, else words a few steps past its start, else sets
 * of words it needs somewhere. `add` queues these as pairs of key and packed number, `finish`
 * turns the queue into a hash table and `rules_for` reads it, so `finish` must follow the last
 * `add`. `holds_required_words` tests the sets directly against keys from
 * `append_start_word_keys`.
 */
#include "engine/lint_group/start_word_index.h"

#include <algorithm>

namespace parsel {

RuleStarts rule_starts_of(const Expr& pattern) {
  RuleStarts starts;
  if (!pattern.start_words(starts.keys)) {
    // A fresh object, so that whatever the failed `start_words` call left in `starts.keys` is not
    // carried into the result.
    RuleStarts anchored;
    if (pattern.anchor_words(anchored.anchors)) {
      std::sort(anchored.anchors.begin(), anchored.anchors.end(), [](const AnchorWord& a, const AnchorWord& b) {
        return a.key != b.key ? a.key < b.key : a.before < b.before;
      });
      anchored.anchors.erase(std::unique(anchored.anchors.begin(), anchored.anchors.end()), anchored.anchors.end());
      return anchored;
    }
    RuleStarts anywhere;
    pattern.required_words(anywhere.required);
    for (StartWordKeys& set : anywhere.required) {
      std::sort(set.begin(), set.end());
      set.erase(std::unique(set.begin(), set.end()), set.end());
    }
    // An empty set would say the pattern never matches; keep to what is sure.
    std::erase_if(anywhere.required, [](const StartWordKeys& set) { return set.empty(); });
    return anywhere;
  }
  std::sort(starts.keys.begin(), starts.keys.end());
  starts.keys.erase(std::unique(starts.keys.begin(), starts.keys.end()), starts.keys.end());
  starts.anywhere = false;
  return starts;
}

void StartWordIndex::add(uint32_t rule, const RuleStarts& starts) {
  ++rule_count_;
  if (starts.anywhere) {
    std::vector<uint32_t> shapes;
    for (const AnchorWord& a : starts.anchors) {
      auto it = std::find(shapes_.begin(), shapes_.end(), a.before);
      // A shape's place in `shapes_` is its number, shared by all rules with equal steps, so
      // entries must not be reordered or removed.
      if (it == shapes_.end()) it = shapes_.insert(shapes_.end(), a.before);
      shapes.push_back(static_cast<uint32_t>(it - shapes_.begin()));
    }
    // Too many rules or shapes to pack: tried at every token.
    if (starts.anchors.empty() || rule > kRuleMask || shapes_.size() >= kRequiredShape) {
      anywhere_.push_back(rule);
      // Only the first 64 sets are looked up; the rest are not needed to be sure.
      const size_t sets = std::min<size_t>(starts.required.size(), 64);
      if (sets == 0 || required_.size() + sets > kRuleMask) return;
      if (required_masks_.size() <= rule) required_masks_.resize(rule + 1, 0);
      for (size_t b = 0; b < sets; ++b) {
        const uint64_t bit = uint64_t{1} << b;
        required_masks_[rule] |= bit;
        const uint32_t at = static_cast<uint32_t>(required_.size());
        required_.emplace_back(rule, bit);
        // Here the low bits hold a place in `required_`, not a rule number; the shape
        // `kRequiredShape` tells the two apart.
        for (const uint64_t key : starts.required[b]) pending_.emplace_back(key, at | (kRequiredShape << kShapeShift));
      }
      return;
    }
    if (anchored_.size() <= rule) anchored_.resize(rule + 1, false);
    anchored_[rule] = true;
    for (size_t k = 0; k < shapes.size(); ++k)
      pending_.emplace_back(starts.anchors[k].key, rule | (shapes[k] << kShapeShift));
    return;
  }
  for (const uint64_t key : starts.keys) pending_.emplace_back(key, rule);
}

// Steps back from the anchor at `at` to each token where the pattern could have started. With
// `before` = {OneToken, whitespace}, `at` = 5 and only tokens 3 and 4 blank, the last step gives 4
// and 3, then OneToken gives 3 and 2. A whitespace step needs at least one blank token, and a
// start reached in two ways is appended twice.
void StartWordIndex::append_anchor_cursors(uint32_t shape, Tokens unit, size_t at,
                                           std::vector<uint32_t>& cursors) const {
  const std::vector<StepWidth>& before = shapes_[shape];
  std::vector<uint32_t> now{static_cast<uint32_t>(at)}, next;
  for (size_t k = before.size(); k-- > 0 && !now.empty();) {
    next.clear();
    for (const uint32_t p : now) {
      if (before[k] == StepWidth::OneToken) {
        if (p > 0) next.push_back(p - 1);
        continue;
      }
      for (uint32_t q = p; q > 0 && unit[q - 1].kind.is_whitespace(); --q) next.push_back(q - 1);
    }
    std::swap(now, next);
  }
  cursors.insert(cursors.end(), now.begin(), now.end());
}

void StartWordIndex::finish() {
  std::sort(pending_.begin(), pending_.end());
  pending_.erase(std::unique(pending_.begin(), pending_.end()), pending_.end());
  size_t distinct = 0;
  for (size_t i = 0; i < pending_.size(); ++i) distinct += i == 0 || pending_[i].first != pending_[i - 1].first;
  // A power of two lets `mask_` replace a modulo, and at least half the slots stay empty, which
  // ends every probe: 20 distinct keys give 64 slots.
  size_t size = 16;
  while (size < distinct * 2) size *= 2;
  slots_.assign(size, Slot{});
  mask_ = size - 1;
  rules_.clear();
  rules_.reserve(pending_.size());
  for (size_t i = 0; i < pending_.size();) {
    const uint64_t key = pending_[i].first;
    const uint32_t begin = static_cast<uint32_t>(rules_.size());
    for (; i < pending_.size() && pending_[i].first == key; ++i) rules_.push_back(pending_[i].second);
    uint64_t at = key & mask_;
    while (slots_[at].count != 0) at = (at + 1) & mask_;
    slots_[at] = Slot{key, begin, static_cast<uint32_t>(rules_.size() - begin)};
  }
  pending_.clear();
  pending_.shrink_to_fit();
}

// The span points into `rules_`, so it is valid only until the next `finish`.
std::span<const uint32_t> StartWordIndex::rules_for(uint64_t key) const {
  if (slots_.empty()) return {};
  for (uint64_t at = key & mask_;; at = (at + 1) & mask_) {
    const Slot& slot = slots_[at];
    if (slot.count == 0) return {};
    if (slot.key == key) return std::span<const uint32_t>(rules_).subspan(slot.begin, slot.count);
  }
}

// Every set needs one of its words among `keys`; no sets means true. The sets must be sorted for
// the binary search.
bool holds_required_words(const RuleStarts& starts, std::span<const uint64_t> keys) {
  for (const StartWordKeys& set : starts.required) {
    bool found = false;
    for (const uint64_t key : keys)
      if (key != 0 && std::binary_search(set.begin(), set.end(), key)) {
        found = true;
        break;
      }
    if (!found) return false;
  }
  return true;
}

void append_start_word_keys(Tokens tokens, Chars source, std::vector<uint64_t>& keys) {
  // Other tokens get 0 to keep one key per token.
  for (const Token& t : tokens) keys.push_back(t.kind.is_word() ? folded_text_hash(token_chars(t, source)) : 0);
}

}  // namespace parsel
