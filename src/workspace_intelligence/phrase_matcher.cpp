#include "workspace_intelligence/phrase_matcher.h"

#include <deque>

namespace mq::intelligence {

namespace {

// Far above what 2,000 phrases of 200 characters can need in ordinary text,
// low enough that a hostile folder cannot make the scan build gigabytes.
constexpr std::size_t kMaxCells = std::size_t{64} << 20;

}  // namespace

PhraseMatcher PhraseMatcher::build(const std::vector<std::string>& patterns, std::string& error, bool& ok) {
  PhraseMatcher m;
  ok = false;
  // Byte classes: one per byte value that occurs in a pattern, plus one for
  // every other byte; ASCII capitals share the class of their small letter.
  bool used[256] = {};
  std::size_t total = 0;
  for (const std::string& p : patterns) {
    if (p.empty()) {
      error = "An entity phrase is empty";
      return m;
    }
    total += p.size();
    for (unsigned char c : p) used[c] = true;
  }
  std::uint16_t classes = 1;  // class 0: bytes of no pattern
  for (int b = 0; b < 256; ++b)
    if (used[b]) m.class_of_[b] = classes++;
  for (int b = 'A'; b <= 'Z'; ++b) m.class_of_[b] = m.class_of_[b + 32];
  m.classes_ = classes;
  if ((total + 1) * classes > kMaxCells) {
    error = "The entity phrases are too long for the mention matcher";
    return m;
  }

  // The trie, with 0 as "no edge" (state 0 is the root and never a target).
  std::vector<std::uint32_t>& next = m.next_;
  next.assign(std::size_t{classes}, 0);
  m.output_.assign(1, -1);
  for (std::uint32_t id = 0; id < patterns.size(); ++id) {
    std::uint32_t state = 0;
    for (unsigned char c : patterns[id]) {
      const std::size_t cell = std::size_t{state} * classes + m.class_of_[c];
      if (next[cell] == 0) {
        next[cell] = static_cast<std::uint32_t>(m.output_.size());
        m.output_.push_back(-1);
        next.resize(next.size() + classes, 0);
      }
      state = next[std::size_t{state} * classes + m.class_of_[c]];
    }
    if (m.output_[state] < 0) m.output_[state] = static_cast<std::int32_t>(id);
    m.lengths_.push_back(static_cast<std::uint32_t>(patterns[id].size()));
  }

  // Breadth-first: failure links, output links, and the completed
  // transitions of a deterministic automaton.
  const std::size_t states = m.output_.size();
  std::vector<std::uint32_t> fail(states, 0);
  m.output_link_.assign(states, -1);
  std::deque<std::uint32_t> queue;
  for (std::uint16_t c = 0; c < classes; ++c) {
    const std::uint32_t child = next[c];
    if (child != 0) queue.push_back(child);
  }
  while (!queue.empty()) {
    const std::uint32_t state = queue.front();
    queue.pop_front();
    const std::uint32_t f = fail[state];
    m.output_link_[state] = m.output_[f] >= 0 ? static_cast<std::int32_t>(f) : m.output_link_[f];
    for (std::uint16_t c = 0; c < classes; ++c) {
      std::uint32_t& cell = next[std::size_t{state} * classes + c];
      const std::uint32_t via_fail = next[std::size_t{f} * classes + c];
      if (cell != 0) {
        fail[cell] = via_fail;
        queue.push_back(cell);
      } else {
        cell = via_fail;
      }
    }
  }
  ok = true;
  return m;
}

void PhraseMatcher::find_all(std::string_view text, std::vector<Hit>& hits) const {
  std::uint32_t state = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    // A capital in the folded text is not a small letter: only the
    // pattern bytes themselves may match, exactly.
    const std::uint16_t c = (b >= 'A' && b <= 'Z') ? 0 : class_of_[b];
    state = next_[std::size_t{state} * classes_ + c];
    std::int32_t s = output_[state] >= 0 ? static_cast<std::int32_t>(state) : output_link_[state];
    while (s >= 0) {
      const auto id = static_cast<std::uint32_t>(output_[static_cast<std::size_t>(s)]);
      hits.push_back(Hit{id, i + 1 - lengths_[id], i + 1});
      s = output_link_[static_cast<std::size_t>(s)];
    }
  }
}

bool PhraseMatcher::any_in_ascii_folded(std::string_view text) const {
  std::uint32_t state = 0;
  for (unsigned char b : text) {
    state = next_[std::size_t{state} * classes_ + class_of_[b]];
    if (output_[state] >= 0 || output_link_[state] >= 0) return true;
  }
  return false;
}

}  // namespace mq::intelligence
