// Fuzzy lookup: every stored spelling within an edit distance of a word,
// counting insertions, deletions, substitutions and adjacent transpositions
// of Unicode scalar values (optimal string alignment).
//
// The index is walked depth first while one row of the alignment table is
// kept per key character; a branch is left as soon as every cell of its row
// exceeds the distance (no longer key can come back under it), which makes
// the walk the Levenshtein automaton's exact equivalent with no tables to
// build per distance.

#include <algorithm>

#include "engine/base/fatal_error.h"
#include "engine/spell/fst_dictionary.h"

namespace parsel {

namespace {

struct Candidate {
  std::uint64_t hash;
  std::uint8_t distance;
};

class Walker {
 public:
  Walker(const FstMap& index, Chars query, std::uint8_t max_distance, std::vector<Candidate>& out)
      : index_(index), query_(query), d_(max_distance), width_(query.size() + 1), out_(out) {
    std::size_t depth = index.max_key_bytes() + 2;
    thread_local std::vector<std::uint8_t> rows;
    thread_local std::vector<char32_t> keys;
    if (rows.size() < depth * width_) rows.resize(depth * width_);
    if (keys.size() < depth) keys.resize(depth);
    rows_ = rows.data();
    key_ = keys.data();
    std::uint8_t cap = static_cast<std::uint8_t>(d_ + 1);
    for (std::size_t j = 0; j < width_; ++j) rows_[j] = static_cast<std::uint8_t>(std::min<std::size_t>(j, cap));
  }

  void run() {
    if (index_.size() == 0) return;
    walk(index_.root(), 0, 0, 0, 0);
  }

 private:
  const FstMap& index_;
  Chars query_;
  std::uint8_t d_;
  std::size_t width_;
  std::vector<Candidate>& out_;
  std::uint8_t* rows_;
  char32_t* key_;

  std::uint8_t* row(std::size_t depth) { return rows_ + depth * width_; }

  // Fills the row for key character `depth` (1-based); true when some cell
  // is still within the distance. Only the band of cells with
  // |depth - j| <= distance can be within it; the cells bordering the band
  // are set to the cap so the next row reads no stale value.
  bool step(std::size_t depth, char32_t c) {
    key_[depth] = c;
    const std::uint8_t cap = static_cast<std::uint8_t>(d_ + 1);
    const std::uint8_t* prev = row(depth - 1);
    const std::uint8_t* prev2 = depth >= 2 ? row(depth - 2) : nullptr;
    std::uint8_t* cur = row(depth);
    const std::size_t n = width_ - 1;
    const std::size_t lo = depth > d_ ? depth - d_ : 1;
    const std::size_t hi = std::min(n, depth + d_);
    std::uint8_t best = cap;
    if (lo == 1) {
      cur[0] = static_cast<std::uint8_t>(std::min<std::size_t>(depth, cap));
      best = cur[0];
    } else if (lo - 1 <= n) {
      cur[lo - 1] = cap;
    }
    for (std::size_t j = lo; j <= hi; ++j) {
      unsigned v = std::min<unsigned>(prev[j] + 1u, cur[j - 1] + 1u);
      v = std::min<unsigned>(v, prev[j - 1] + (query_[j - 1] != c ? 1u : 0u));
      if (prev2 && j >= 2 && c == query_[j - 2] && key_[depth - 1] == query_[j - 1])
        v = std::min<unsigned>(v, prev2[j - 2] + 1u);
      cur[j] = static_cast<std::uint8_t>(std::min<unsigned>(v, cap));
      best = std::min(best, cur[j]);
    }
    if (hi + 1 <= n) cur[hi + 1] = cap;
    return best <= d_;
  }

  void walk(std::uint32_t s, std::uint32_t ordinal, std::size_t depth, char32_t partial, int need) {
    const FstMap::State& st = index_.state(s);
    const std::size_t n = width_ - 1;
    if (need == 0 && st.final && (depth > n ? depth - n : n - depth) <= d_) {
      std::uint8_t distance = row(depth)[n];
      if (distance <= d_) out_.push_back({index_.value_at(ordinal), distance});
    }
    const FstMap::Transition* t = index_.transitions(st);
    for (std::uint16_t i = 0; i < st.count; ++i) {
      std::uint8_t b = t[i].label;
      std::uint32_t next_ordinal = ordinal + t[i].skip;
      if (need == 0) {
        if (b < 0x80) {
          if (step(depth + 1, b)) walk(t[i].target, next_ordinal, depth + 1, 0, 0);
        } else if (b >= 0xF0) {
          walk(t[i].target, next_ordinal, depth, b & 0x07, 3);
        } else if (b >= 0xE0) {
          walk(t[i].target, next_ordinal, depth, b & 0x0F, 2);
        } else {
          walk(t[i].target, next_ordinal, depth, b & 0x1F, 1);
        }
      } else {
        char32_t c = (partial << 6) | (b & 0x3F);
        if (need == 1) {
          if (step(depth + 1, c)) walk(t[i].target, next_ordinal, depth + 1, 0, 0);
        } else {
          walk(t[i].target, next_ordinal, depth, c, need - 1);
        }
      }
    }
  }
};

}  // namespace

std::vector<FuzzyMatchResult> FstDictionary::fuzzy_match(Chars word, std::uint8_t max_distance,
                                                         std::size_t max_results) const {
  std::vector<FuzzyMatchResult> results;
  if (max_distance == 0 || max_results == 0) return results;
  std::vector<char32_t> normalized;
  if (chars_need_normalizing(word)) {
    normalized = normalize_chars_copy(word);
    word = normalized;
  }
  std::vector<Candidate> candidates;
  Walker(index_, word, max_distance, candidates).run();
  std::vector<char32_t> lower = lowercase_chars_copy(word);
  if (!std::equal(lower.begin(), lower.end(), word.begin(), word.end()))
    Walker(index_, lower, max_distance, candidates).run();

  std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    return a.hash != b.hash ? a.hash < b.hash : a.distance < b.distance;
  });
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (i > 0 && candidates[i].hash == candidates[i - 1].hash) continue;  // keep the smaller distance
    const WordMapEntry* e = words_->find(WordId{candidates[i].hash});
    if (!e) fatal("A fuzzy match named a word that the dictionary does not hold.");
    if (candidates[i].distance == 0) continue;
    results.push_back({words_->spelling_of(*e).view(), candidates[i].distance, words_->metadata_of(*e)});
  }
  std::stable_sort(results.begin(), results.end(), [](const FuzzyMatchResult& a, const FuzzyMatchResult& b) {
    if (a.edit_distance != b.edit_distance) return a.edit_distance < b.edit_distance;
    return chars_less(a.word, b.word);
  });
  if (results.size() > max_results) results.resize(max_results);
  return results;
}

std::vector<FuzzyMatchResult> FstDictionary::fuzzy_match_str(std::string_view word, std::uint8_t max_distance,
                                                             std::size_t max_results) const {
  std::vector<char32_t> chars = utf8_to_chars(word);
  return fuzzy_match(chars, max_distance, max_results);
}

}  // namespace parsel
