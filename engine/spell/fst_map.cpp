/*
 * Looks up a key by following one transition per byte and adding up the skips on the way; the sum
 * is the position of its value. The Builder produces that layout: insert keeps the path of the
 * newest key open and merges finished tails into equal nodes, then finish closes the rest,
 * renumbers the nodes from the root and works out the skips. All inserts must come before the
 * single finish. The root has number 0 in the builder and in the finished map.
 */
#include "engine/spell/fst_map.h"

#include <algorithm>
#include <functional>

namespace parsel {

// With the keys "a", "ab" and "b", the root's transitions skip 0 for "a" and 2 for "b", and the
// state after "a" skips 1 for its own key. So "ab" gives 0 + 1 = 1 and "b" gives 2.
std::optional<std::uint64_t> FstMap::get(std::string_view key) const {
  // A default-constructed map has no states, not even a root to start from.
  if (states_.empty()) return std::nullopt;
  std::uint32_t s = 0;
  std::uint32_t ordinal = 0;
  for (unsigned char byte : key) {
    const State& st = states_[s];
    const Transition* t = transitions(st);
    const Transition* end = t + st.count;
    const Transition* hit =
        std::lower_bound(t, end, byte, [](const Transition& x, std::uint8_t b) { return x.label < b; });
    if (hit == end || hit->label != byte) return std::nullopt;
    ordinal += hit->skip;
    s = hit->target;
  }
  // A damaged automaton read in place may count past its values.
  if (!states_[s].final || ordinal >= values_.size()) return std::nullopt;
  return values_[ordinal];
}

bool FstMap::from_parts(std::vector<State> states, std::vector<Transition> transitions,
                        std::vector<std::uint64_t> values, std::size_t max_key_bytes, FstMap& out) {
  return from_parts_in_place(HeldArray<State>(std::move(states)), HeldArray<Transition>(std::move(transitions)),
                             HeldArray<std::uint64_t>(std::move(values)), max_key_bytes, out);
}

bool FstMap::from_parts_in_place(HeldArray<State> states, HeldArray<Transition> transitions,
                                 HeldArray<std::uint64_t> values, std::size_t max_key_bytes, FstMap& out) {
  // Each state's transitions must start where those of the state before end: counts 2, 0, 1 need
  // firsts 0, 2, 2 and three transitions in all. The sum has 64 bits so that it cannot wrap round
  // to a matching 32-bit first.
  std::uint64_t next = 0;
  for (const State& s : states) {
    if (s.first != next) return false;
    next += s.count;
  }
  if (next != transitions.size()) return false;
  for (const Transition& t : transitions)
    if (t.target >= states.size() || t.skip > values.size()) return false;
  // `out` is touched only once all checks have passed, so a refusal leaves it as it was.
  out.states_ = std::move(states);
  out.transitions_ = std::move(transitions);
  out.values_ = std::move(values);
  out.max_key_bytes_ = max_key_bytes;
  return true;
}

std::size_t FstMap::memory_bytes() const {
  return states_.heap_bytes() + transitions_.heap_bytes() + values_.heap_bytes();
}

std::size_t FstMap::Builder::SignatureHash::operator()(std::uint32_t id) const {
  const Node& n = (*nodes)[id];
  std::uint64_t h = n.final ? 0x9E3779B97F4A7C15ULL : 0;
  for (auto [label, target] : n.edges) {
    // The shift keeps the 8-bit label clear of the target, and mixing in the earlier h makes the
    // order of edges count.
    h ^= (static_cast<std::uint64_t>(target) << 8 | label) + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
  }
  return static_cast<std::size_t>(h);
}

// Comparing targets by number is enough because children are replaced by their registered equals
// before the parent is looked up.
bool FstMap::Builder::SignatureEqual::operator()(std::uint32_t a, std::uint32_t b) const {
  const Node& x = (*nodes)[a];
  const Node& y = (*nodes)[b];
  return x.final == y.final && x.edges == y.edges;
}

// The functors point at the vector object, not at its elements, so they stay valid when nodes_
// grows.
FstMap::Builder::Builder() : register_(1024, SignatureHash{&nodes_}, SignatureEqual{&nodes_}) {
  path_.push_back(new_node());
}

// Adding a node can move the others in memory, so no reference into nodes_ may be held across this
// call.
std::uint32_t FstMap::Builder::new_node() {
  if (!free_.empty()) {
    std::uint32_t id = free_.back();
    free_.pop_back();
    nodes_[id].final = false;
    nodes_[id].edges.clear();
    return id;
  }
  nodes_.emplace_back();
  return static_cast<std::uint32_t>(nodes_.size() - 1);
}

// Replaces the nodes of the previous key below `depth` by equivalent
// registered ones, deepest first, so only minimal suffixes remain.
void FstMap::Builder::minimize_down_to(std::size_t depth) {
  // Keeps the root and `depth` nodes after it. For "cart" followed by "cat", depth is 2: the nodes
  // reached by "cart" and "car" are closed, and three stay open.
  while (path_.size() > depth + 1) {
    std::uint32_t child = path_.back();
    path_.pop_back();
    auto [it, added] = register_.insert(child);
    // The child is the target of its parent's last edge, since keys arrive sorted. The parent is
    // not registered yet, so changing that edge cannot upset its hash, and the child's number is
    // free for reuse.
    if (!added) {
      nodes_[path_.back()].edges.back().second = *it;
      free_.push_back(child);
    }
  }
}

bool FstMap::Builder::insert(std::string_view key, std::uint64_t value) {
  // Equal keys are refused too, before anything is changed. any_ allows the empty string as first
  // key, which would otherwise fail against the empty previous_.
  if (any_ && !(previous_ < key)) return false;
  std::size_t common = 0;
  if (any_) {
    std::size_t limit = std::min(previous_.size(), key.size());
    while (common < limit && previous_[common] == key[common]) ++common;
  }
  // Later keys are greater, so none can add to the nodes below the common prefix; they are final
  // in shape and can be merged.
  minimize_down_to(common);
  for (std::size_t i = common; i < key.size(); ++i) {
    std::uint32_t node = new_node();
    nodes_[path_.back()].edges.emplace_back(static_cast<std::uint8_t>(key[i]), node);
    path_.push_back(node);
  }
  nodes_[path_.back()].final = true;
  previous_.assign(key);
  any_ = true;
  // Keys arrive sorted, so the position here is the same number that the skips add up to.
  values_.push_back(value);
  max_key_bytes_ = std::max(max_key_bytes_, key.size());
  return true;
}

FstMap FstMap::Builder::finish() {
  minimize_down_to(0);
  FstMap fst;
  // Renumber the reachable nodes breadth-first from the root and count the
  // keys below each one.
  std::vector<std::uint32_t> id(nodes_.size(), UINT32_MAX);
  std::vector<std::uint32_t> order;
  id[0] = 0;
  order.push_back(0);
  // `order` is also the queue and grows while it is read, hence the index. Freed nodes have no
  // edge leading to them and get no state.
  for (std::size_t i = 0; i < order.size(); ++i)
    for (auto [label, target] : nodes_[order[i]].edges)
      if (id[target] == UINT32_MAX) {
        id[target] = static_cast<std::uint32_t>(order.size());
        order.push_back(target);
      }
  std::vector<std::uint32_t> below(nodes_.size(), UINT32_MAX);  // keys below each node
  // Results are remembered because shared nodes are reached by several paths; without that, each
  // path would count them anew.
  std::function<std::uint32_t(std::uint32_t)> count = [&](std::uint32_t n) -> std::uint32_t {
    if (below[n] != UINT32_MAX) return below[n];
    std::uint32_t c = nodes_[n].final ? 1 : 0;
    for (auto [label, target] : nodes_[n].edges) c += count(target);
    return below[n] = c;
  };
  std::vector<State> states;
  std::vector<Transition> transitions;
  states.reserve(order.size());
  for (std::uint32_t n : order) {
    const Node& node = nodes_[n];
    // The count needs 16 bits, since a state may have 256 transitions, one for each byte value.
    State s{static_cast<std::uint32_t>(transitions.size()), static_cast<std::uint16_t>(node.edges.size()), node.final};
    std::uint32_t skip = node.final ? 1 : 0;
    for (auto [label, target] : node.edges) {
      transitions.push_back({label, id[target], skip});
      skip += count(target);
    }
    states.push_back(s);
  }
  fst.states_ = HeldArray<State>(std::move(states));
  fst.transitions_ = HeldArray<Transition>(std::move(transitions));
  fst.values_ = HeldArray<std::uint64_t>(std::move(values_));
  values_.clear();
  fst.max_key_bytes_ = max_key_bytes_;
  register_.clear();
  // The root goes too while path_ still names it, so a new set of keys needs a new Builder.
  nodes_.clear();
  free_.clear();
  return fst;
}

}  // namespace parsel
