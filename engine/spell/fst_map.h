#pragma once
// A minimal acyclic finite-state transducer from byte strings (UTF-8
// spellings) to 64-bit values. Keys are added in strictly increasing byte
// order; equal suffixes share states, so the automaton is minimal. Every
// state knows how many keys lie below it, which numbers the keys by their
// sorted position; the value of a key is stored under that number.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/base/packed_bytes.h"

namespace parsel {

class FstMap {
 public:
  struct Transition {
    std::uint8_t label;
    std::uint32_t target;
    // Keys that sort before this transition's keys among those below the
    // source state (its own final key, then earlier siblings).
    std::uint32_t skip;
  };
  struct State {
    std::uint32_t first;  // index of the first transition
    std::uint16_t count;  // number of transitions, sorted by label
    bool final;
  };

  std::optional<std::uint64_t> get(std::string_view key) const;
  std::size_t size() const { return values_.size(); }
  std::uint32_t root() const { return 0; }
  const State& state(std::uint32_t id) const { return states_[id]; }
  const Transition* transitions(const State& s) const { return transitions_.data() + s.first; }
  std::uint64_t value_at(std::uint32_t ordinal) const { return values_[ordinal]; }
  std::size_t state_count() const { return states_.size(); }
  std::size_t memory_bytes() const;
  // The longest key, in bytes.
  std::size_t max_key_bytes() const { return max_key_bytes_; }
  std::size_t transition_count() const { return transitions_.size(); }
  const Transition& transition(std::size_t i) const { return transitions_[i]; }

  // An automaton as a Builder made it, from its parts: states with their
  // transitions laid out in state order, and the values by key number.
  // False when the parts do not fit together (a transition out of range).
  static bool from_parts(std::vector<State> states, std::vector<Transition> transitions,
                         std::vector<std::uint64_t> values, std::size_t max_key_bytes, FstMap& out);
  // The same parts read in place from bytes that outlive the automaton.
  static bool from_parts_in_place(HeldArray<State> states, HeldArray<Transition> transitions,
                                  HeldArray<std::uint64_t> values, std::size_t max_key_bytes, FstMap& out);
  // Whether the parts are read in place (no heap copy).
  bool in_place() const { return states_.in_place(); }

  class Builder;

 private:
  friend class Builder;
  HeldArray<State> states_;
  HeldArray<Transition> transitions_;
  HeldArray<std::uint64_t> values_;
  std::size_t max_key_bytes_ = 0;
};

class FstMap::Builder {
 public:
  Builder();
  // False when the key is not greater than the previous one.
  bool insert(std::string_view key, std::uint64_t value);
  FstMap finish();

 private:
  struct Node {
    bool final = false;
    std::vector<std::pair<std::uint8_t, std::uint32_t>> edges;
  };
  struct SignatureHash {
    const std::vector<Node>* nodes;
    std::size_t operator()(std::uint32_t id) const;
  };
  struct SignatureEqual {
    const std::vector<Node>* nodes;
    bool operator()(std::uint32_t a, std::uint32_t b) const;
  };

  std::uint32_t new_node();
  void minimize_down_to(std::size_t depth);

  std::vector<Node> nodes_;
  std::vector<std::uint32_t> free_;  // nodes replaced by equivalent ones, for reuse
  // Registered nodes, found by their finality and transitions.
  std::unordered_set<std::uint32_t, SignatureHash, SignatureEqual> register_;
  std::vector<std::uint32_t> path_;  // nodes along the previous key, path_[0] is the root
  std::string previous_;
  bool any_ = false;
  std::vector<std::uint64_t> values_;
  std::size_t max_key_bytes_ = 0;
};

}  // namespace parsel
