#include "engine/lint_group/segment_reuse.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <system_error>
#include <thread>
#include <unordered_set>

#include "engine/document/document.h"
#include "engine/document/paragraph_segments.h"
#include "engine/base/fatal_error.h"
#include "engine/lint_group/lint_group.h"
#include "engine/lint_group/lint_group_cache.h"
#include "common/share_out.h"

namespace parsel {

namespace {

void append_slots(LintGroup& group, std::vector<LintSlot>& out) {
  std::vector<std::string_view> names;
  for (const auto& entry : group.plain_rules()) names.push_back(entry.first);
  for (const auto& entry : group.chunk_rules()) names.push_back(entry.first);
  for (const auto& entry : group.sentence_rules()) names.push_back(entry.first);
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  for (const std::string_view name : names) {
    if (!group.config().is_enabled(name)) continue;
    if (const auto it = group.plain_rules().find(name); it != group.plain_rules().end()) {
      if (auto* nested = dynamic_cast<LintGroup*>(it->second.get()))
        append_slots(*nested, out);
      else if (it->second->paragraph_local())
        out.push_back(LintSlot{LintSlot::Kind::ParagraphLocal, it->second.get(), nullptr, nullptr, std::string(name)});
      else if (group.unit_walk(name))
        out.push_back(LintSlot{LintSlot::Kind::UnitWalk, nullptr, &group, nullptr, std::string(name)});
      else
        out.push_back(LintSlot{LintSlot::Kind::WholeDocument, it->second.get(), nullptr, nullptr, std::string(name)});
    }
    if (const auto it = group.chunk_rules().find(name); it != group.chunk_rules().end())
      out.push_back(LintSlot{LintSlot::Kind::Chunk, nullptr, &group, it->second.get(), std::string(name)});
    if (const auto it = group.sentence_rules().find(name); it != group.sentence_rules().end())
      out.push_back(LintSlot{LintSlot::Kind::Sentence, nullptr, &group, it->second.get(), std::string(name)});
  }
}

struct Segment {
  size_t first = 0;  // token indices [first, last)
  size_t last = 0;
  Span span;  // from the least start to the greatest end of its tokens
  uint64_t hash = 0;
  SegmentFindings* found = nullptr;
};

// Keyed by what the unit caches compare of each token (unit_shape_append) and
// by the characters; equality is still decided by `same_segment`.
uint64_t segment_hash(Tokens tokens, Span span, Chars source, size_t first, std::vector<uint64_t>& shape) {
  shape.clear();
  unit_shape_append(tokens, span.start, first, shape);
  uint64_t h = 0x452821E638D01377ull;
  for (const uint64_t v : shape) h = hash_mix(h, v);
  const Chars text = span_content(span, source);
  size_t i = 0;
  for (; i + 1 < text.size(); i += 2) h = hash_mix(h, uint64_t(text[i]) | (uint64_t(text[i + 1]) << 32));
  if (i < text.size()) h = hash_mix(h, uint64_t(text[i]) | (uint64_t(0xFFFFFFFFu) << 32));
  return hash_mix(h, tokens.size() ^ (text.size() << 32));
}

// A quote's twin is a token index of the document; kept relative to the
// segment's first token so a segment that moved still compares equal.
std::optional<uint64_t> relative_twin(const Token& t, size_t first) {
  const Punctuation* p = t.kind.punctuation();
  if (!p || p->kind != PunctuationKind::Quote || !p->quote.twin) return std::nullopt;
  return *p->quote.twin - first;  // wraps for a twin before the segment; equal offsets stay equal
}

const DictWordMetadata* remembered_metadata(const RememberedToken& t) {
  return reinterpret_cast<const DictWordMetadata*>(static_cast<uintptr_t>(t.value));
}

bool same_token(const SegmentFindings& segment, const RememberedToken& stored, const Token& t, uint64_t start,
                size_t first) {
  if (stored.start != t.span.start - start || stored.length != t.span.end - t.span.start) return false;
  if (stored.tag != t.kind.tag()) return false;
  if (t.kind.is_word()) {
    const DictWordMetadata* a = remembered_metadata(stored);
    const DictWordMetadata* b = t.kind.word_metadata();
    return (!a && !b) || (a && b && dict_word_metadata_eq(*a, *b));
  }
  if (const Punctuation* b = t.kind.punctuation()) {
    if (stored.punctuation != static_cast<uint8_t>(b->kind) || stored.currency != static_cast<uint8_t>(b->currency))
      return false;
    const std::optional<uint64_t> twin = stored.twin ? std::optional<uint64_t>(stored.value) : std::nullopt;
    return twin == relative_twin(t, first);
  }
  if (const Number* b = t.kind.number()) return segment.numbers[stored.number] == *b;
  return stored.value == t.kind.count();
}

bool same_segment(const SegmentFindings& stored, Tokens tokens, Span span, Chars source, size_t first) {
  if (stored.tokens.size() != tokens.size()) return false;
  const Chars text = span_content(span, source);
  if (stored.text.size() != text.size() || !std::equal(text.begin(), text.end(), stored.text.begin())) return false;
  for (size_t i = 0; i < tokens.size(); ++i)
    if (!same_token(stored, stored.tokens[i], tokens[i], span.start, first)) return false;
  return true;
}

uint64_t count_units(Tokens tokens, bool (*terminator)(const Token&)) {
  uint64_t units = 0;
  for (const Token& t : tokens) units += terminator(t) ? 1 : 0;
  if (!tokens.empty() && !terminator(tokens.back())) ++units;
  return units;
}

using SegmentEntries = std::unordered_multimap<uint64_t, std::unique_ptr<SegmentFindings>>;

// The document cut into paragraph segments, each with what the cache
// remembers of it, if anything.
std::vector<Segment> find_segments(Tokens tokens, Chars source, const SegmentEntries& entries) {
  std::vector<Segment> segments;
  std::vector<uint64_t> shape;
  for (size_t first = 0; first < tokens.size();) {
    const size_t last = paragraph_segment_end(tokens, first);
    const Tokens piece = tokens.subspan(first, last - first);
    Segment s;
    s.first = first;
    s.last = last;
    s.span = *token_span_bounds(piece);
    s.hash = segment_hash(piece, s.span, source, first, shape);
    const auto [from, to] = entries.equal_range(s.hash);
    for (auto it = from; it != to; ++it)
      if (same_segment(*it->second, piece, s.span, source, first)) s.found = it->second.get();
    segments.push_back(s);
    first = last;
  }
  return segments;
}

bool is_pass_slot(const LintSlot& slot) {
  return slot.kind == LintSlot::Kind::Chunk || slot.kind == LintSlot::Kind::Sentence;
}

using SlotLints = std::vector<std::pair<uint32_t, std::vector<Lint>>>;

// One thread's buffers for the expression passes of a segment.
struct PassWork {
  struct Group {
    std::vector<std::vector<Lint>> chunk, sentence;
    PassScratch scratch;  // unused when the group runs its passes itself
    LintGroupStats stats;
  };
  std::vector<uint64_t> keys;  // one per token, shared by every group's passes
  std::vector<Lint> walked;
  std::vector<Group> groups;  // one per group of the passes
};

// What the expression rules and unit walks found in one computed segment.
struct SegmentExprFindings {
  SlotLints found;   // by slot, relative to the segment
  SlotLints beyond;  // rules that see beyond their unit, by slot, in document spans: never remembered
  uint64_t dropped = 0;
};

// The expression passes of every group that has slots. The groups' pass
// plans are taken once, at the first segment that has to be computed.
class SegmentPasses {
 public:
  explicit SegmentPasses(const std::vector<LintSlot>& slots)
      : slots_(slots), slot_group_(slots.size(), 0), slot_rule_(slots.size(), 0), slot_beyond_(slots.size(), false) {
    for (size_t k = 0; k < slots.size(); ++k) {
      if (!is_pass_slot(slots[k])) continue;
      size_t g = 0;
      while (g < groups_.size() && groups_[g].group != slots[k].group) ++g;
      if (g == groups_.size()) groups_.push_back(GroupRun{slots[k].group, {}, false});
      slot_group_[k] = static_cast<uint32_t>(g);
    }
    serial_.groups.resize(groups_.size());
  }

  void plan_once() {
    if (!planned_) plan();
  }

  // A buffer set for a thread of its own (after plan_once).
  PassWork work_for_a_thread() const {
    PassWork work;
    work.groups.resize(groups_.size());
    return work;
  }

  // The expression passes and unit walks over one segment, findings
  // relative to its start (but those of rules that see beyond their unit).
  // `afresh`: without the groups' caches and with the work's own scratch and
  // counters, so threads with a work each may run it at once over different
  // segments; otherwise through the groups' caches, on the caller's thread.
  SegmentExprFindings run_expr(const Segment& s, Tokens piece, Chars source, PassWork& work, bool afresh) const {
    SegmentExprFindings out;
    work.keys.clear();
    append_start_word_keys(piece, source, work.keys);
    for (size_t g = 0; g < groups_.size(); ++g) {
      PassWork::Group& lists = work.groups[g];
      for (auto& list : lists.chunk) list.clear();
      for (auto& list : lists.sentence) list.clear();
      if (afresh)
        groups_[g].group->lint_expr_passes_unremembered(groups_[g].plan, piece, source, lists.chunk, lists.sentence,
                                                        work.keys, lists.scratch, lists.stats);
      else
        groups_[g].group->lint_expr_passes(groups_[g].plan, piece, source, s.first, lists.chunk, lists.sentence,
                                           work.keys);
    }
    for (size_t k = 0; k < slots_.size(); ++k) {
      if (slots_[k].kind == LintSlot::Kind::UnitWalk) {
        work.walked.clear();
        LintGroup::unit_walk_lints(*slots_[k].group->unit_walk(slots_[k].name), piece, source, work.keys, work.walked);
        std::vector<Lint> relative;
        append_shifted_lints(relative, work.walked, s.span, LintShift::IntoUnit, out.dropped);
        if (!relative.empty()) out.found.emplace_back(static_cast<uint32_t>(k), std::move(relative));
        continue;
      }
      if (!is_pass_slot(slots_[k])) continue;
      std::vector<Lint>& lints = slot_lints(work, k);
      if (lints.empty()) continue;
      if (slot_beyond_[k]) {
        out.beyond.emplace_back(static_cast<uint32_t>(k), std::move(lints));
        lints.clear();
        continue;
      }
      std::vector<Lint> relative;
      relative.reserve(lints.size());
      append_shifted_lints(relative, lints, s.span, LintShift::IntoUnit, out.dropped);
      if (!relative.empty()) out.found.emplace_back(static_cast<uint32_t>(k), std::move(relative));
    }
    return out;
  }

  // The paragraph-local rules' slots, in slot order.
  std::vector<uint32_t> paragraph_slots() const {
    std::vector<uint32_t> out;
    for (size_t k = 0; k < slots_.size(); ++k)
      if (slots_[k].kind == LintSlot::Kind::ParagraphLocal) out.push_back(static_cast<uint32_t>(k));
    return out;
  }

  // One paragraph-local rule over a segment taken as a document of its own.
  std::vector<Lint> paragraph_rule_lints(uint32_t k, const SegmentDocument& own, uint64_t& dropped) const {
    std::vector<Lint> lints = slots_[k].whole->lint(own.document);
    // Its spans are relative to the segment already; one past its end could
    // not be placed again.
    const uint64_t length = own.document.source->size();
    const auto outside = std::remove_if(
        lints.begin(), lints.end(), [&](const Lint& l) { return l.span.start > l.span.end || l.span.end > length; });
    dropped += static_cast<uint64_t>(lints.end() - outside);
    lints.erase(outside, lints.end());
    return lints;
  }

  // The segment's findings on the caller's thread, through the caches; the
  // findings of rules that see beyond their unit go straight to `by_slot`.
  SlotLints run(const Segment& s, Tokens piece, Chars source, std::vector<std::vector<Lint>>& by_slot,
                uint64_t& dropped) {
    plan_once();
    SegmentExprFindings expr = run_expr(s, piece, source, serial_, false);
    SlotLints plain;
    std::optional<SegmentDocument> own;  // made for the first paragraph-local rule
    for (const uint32_t k : paragraph_slots()) {
      if (!own) own = paragraph_segment_document(piece, s.first, source);
      std::vector<Lint> lints = paragraph_rule_lints(k, *own, dropped);
      if (!lints.empty()) plain.emplace_back(k, std::move(lints));
    }
    return take(std::move(expr), std::move(plain), by_slot, dropped);
  }

  // What `run` returns, from the expression findings of the segment and
  // those of its paragraph-local rules.
  static SlotLints take(SegmentExprFindings expr, SlotLints plain, std::vector<std::vector<Lint>>& by_slot,
                        uint64_t& dropped) {
    for (auto& [k, lints] : expr.beyond)
      by_slot[k].insert(by_slot[k].end(), std::make_move_iterator(lints.begin()), std::make_move_iterator(lints.end()));
    dropped += expr.dropped;
    if (plain.empty()) return std::move(expr.found);
    SlotLints merged;
    merged.reserve(plain.size() + expr.found.size());
    std::merge(std::make_move_iterator(plain.begin()), std::make_move_iterator(plain.end()),
               std::make_move_iterator(expr.found.begin()), std::make_move_iterator(expr.found.end()),
               std::back_inserter(merged), [](const auto& x, const auto& y) { return x.first < y.first; });
    return merged;
  }

  // The counters of a thread's passes, into their groups.
  void count(const PassWork& work) {
    for (size_t g = 0; g < groups_.size(); ++g) groups_[g].group->add_to_stats(work.groups[g].stats);
  }

  // For a segment served from the cache: the rules that see beyond their
  // unit, whose findings may differ from where it was remembered.
  void run_beyond_unit(Tokens piece, Chars source, std::vector<std::vector<Lint>>& by_slot) {
    plan_once();
    if (!any_beyond_) return;
    serial_.keys.clear();
    append_start_word_keys(piece, source, serial_.keys);
    for (size_t g = 0; g < groups_.size(); ++g) {
      if (!groups_[g].beyond) continue;
      PassWork::Group& lists = serial_.groups[g];
      for (auto& list : lists.chunk) list.clear();
      for (auto& list : lists.sentence) list.clear();
      groups_[g].group->lint_beyond_unit_passes(groups_[g].plan, piece, source, lists.chunk, lists.sentence,
                                                serial_.keys);
    }
    for (size_t k = 0; k < slots_.size(); ++k) {
      if (!slot_beyond_[k]) continue;
      std::vector<Lint>& lints = slot_lints(serial_, k);
      by_slot[k].insert(by_slot[k].end(), std::make_move_iterator(lints.begin()), std::make_move_iterator(lints.end()));
    }
  }

 private:
  struct GroupRun {
    LintGroup* group;
    ExprPassPlan plan;
    bool beyond = false;  // has a rule that sees beyond its unit
  };

  std::vector<Lint>& slot_lints(PassWork& work, size_t k) const {
    PassWork::Group& lists = work.groups[slot_group_[k]];
    return (slots_[k].kind == LintSlot::Kind::Chunk ? lists.chunk : lists.sentence)[slot_rule_[k]];
  }

  void plan() {
    for (GroupRun& group : groups_) group.plan = group.group->expr_pass_plan();
    for (size_t k = 0; k < slots_.size(); ++k) {
      if (!is_pass_slot(slots_[k])) continue;
      const ExprPassPlan& p = groups_[slot_group_[k]].plan;
      const std::vector<ExprPassRule>& rules = slots_[k].kind == LintSlot::Kind::Chunk ? p.chunk : p.sentence;
      const auto it = std::lower_bound(rules.begin(), rules.end(), slots_[k].name,
                                       [](const ExprPassRule& r, const std::string& n) { return *r.name < n; });
      if (it == rules.end() || *it->name != slots_[k].name) fatal("A rule group's pass plan lacks one of its rules.");
      slot_rule_[k] = static_cast<uint32_t>(it - rules.begin());
      if (it->beyond_unit) {
        slot_beyond_[k] = true;
        groups_[slot_group_[k]].beyond = true;
        any_beyond_ = true;
      }
    }
    planned_ = true;
  }

  const std::vector<LintSlot>& slots_;
  std::vector<GroupRun> groups_;
  std::vector<uint32_t> slot_group_;
  std::vector<uint32_t> slot_rule_;
  std::vector<bool> slot_beyond_;
  PassWork serial_;
  bool planned_ = false;
  bool any_beyond_ = false;
};

// What the cache keeps of a computed segment besides its findings: tokens
// and characters to compare the next time, and its unit counts; none when
// its spans do not fit the tokens' 32 bits. A word's metadata is the
// document's until share_metadata replaces it with the cache's copy. The
// findings are added once they are known.
std::unique_ptr<SegmentFindings> remembered_segment(const Segment& s, Tokens piece, Chars source) {
  if (s.span.end - s.span.start > UINT32_MAX) return nullptr;
  auto fresh = std::make_unique<SegmentFindings>();
  fresh->tokens.reserve(piece.size());
  for (const Token& t : piece) {
    RememberedToken r;
    r.start = static_cast<uint32_t>(t.span.start - s.span.start);
    r.length = static_cast<uint32_t>(t.span.end - t.span.start);
    r.tag = t.kind.tag();
    if (t.kind.is_word()) {
      r.value = reinterpret_cast<uintptr_t>(t.kind.word_metadata());
    } else if (const Punctuation* p = t.kind.punctuation()) {
      r.punctuation = static_cast<uint8_t>(p->kind);
      r.currency = static_cast<uint8_t>(p->currency);
      const std::optional<uint64_t> twin = relative_twin(t, s.first);
      r.twin = twin.has_value();
      r.value = twin.value_or(0);
    } else if (const Number* n = t.kind.number()) {
      r.number = static_cast<uint32_t>(fresh->numbers.size());
      fresh->numbers.push_back(*n);
    } else {
      r.value = t.kind.count();
    }
    fresh->tokens.push_back(r);
  }
  const Chars text = span_content(s.span, source);
  fresh->text.assign(text.begin(), text.end());
  fresh->chunk_units = count_units(piece, is_chunk_terminator);
  fresh->sentence_units = count_units(piece, is_sentence_terminator);
  return fresh;
}

// Bucket of a word's metadata among the cache's copies; equality is decided
// by dict_word_metadata_eq.
uint64_t metadata_hash(const DictWordMetadata& m) {
  uint64_t presence = uint64_t(m.noun.has_value()) | uint64_t(m.pronoun.has_value()) << 1 |
                      uint64_t(m.verb.has_value()) << 2 | uint64_t(m.adjective.has_value()) << 3 |
                      uint64_t(m.adverb.has_value()) << 4 | uint64_t(m.conjunction.has_value()) << 5 |
                      uint64_t(m.determiner.has_value()) << 6 | uint64_t(m.affix.has_value()) << 7 |
                      uint64_t(m.preposition) << 8 | uint64_t(m.common) << 9 |
                      uint64_t(m.np_member ? 1 + *m.np_member : 0) << 10 |
                      uint64_t(m.pos_tag ? 1 + static_cast<uint64_t>(*m.pos_tag) : 0) << 12 |
                      uint64_t(flag_bits(m.dialects)) << 24 | uint64_t(flag_bits(m.orth_info)) << 32;
  return hash_mix(hash_mix(0x9E3779B97F4A7C15ull, presence), m.derived_from ? m.derived_from->hash : 0);
}

// Points the segment's words at the cache's copy of their metadata, made
// for what it has no copy of yet.
void share_metadata(std::unordered_multimap<uint64_t, std::unique_ptr<const DictWordMetadata>>& copies,
                    SegmentFindings& segment) {
  for (RememberedToken& t : segment.tokens) {
    if (t.tag != TokenKindTag::Word || !t.value) continue;
    const DictWordMetadata& m = *remembered_metadata(t);
    const uint64_t hash = metadata_hash(m);
    const DictWordMetadata* shared = nullptr;
    const auto [from, to] = copies.equal_range(hash);
    for (auto it = from; it != to && !shared; ++it)
      if (dict_word_metadata_eq(*it->second, m)) shared = it->second.get();
    if (!shared) shared = copies.emplace(hash, std::make_unique<const DictWordMetadata>(m))->second.get();
    t.value = reinterpret_cast<uintptr_t>(shared);
  }
}

std::vector<Lint> flatten(std::vector<std::vector<Lint>>& by_slot) {
  std::vector<Lint> out;
  size_t total = 0;
  for (const auto& list : by_slot) total += list.size();
  out.reserve(total);
  for (auto& list : by_slot)
    out.insert(out.end(), std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
  return out;
}

}  // namespace

SegmentDocument paragraph_segment_document(Tokens piece, size_t first, Chars source) {
  SegmentDocument out;
  const std::optional<Span> span = token_span_bounds(piece);
  if (!span) return out;
  out.start = span->start;
  out.document.tokens.reserve(piece.size());
  const size_t last = first + piece.size();
  for (const Token& t : piece) {
    Token copy = t;
    copy.span = Span{t.span.start - span->start, t.span.end - span->start};
    Punctuation* p = copy.kind.punctuation();
    if (p && p->kind == PunctuationKind::Quote && p->quote.twin) {
      const uint64_t twin = *p->quote.twin;
      p->quote.twin = twin >= first && twin < last ? std::optional<uint64_t>(twin - first) : std::nullopt;
    }
    out.document.tokens.push_back(std::move(copy));
  }
  const Chars text = span_content(*span, source);
  out.document.source = new_source(std::vector<char32_t>(text.begin(), text.end()));
  return out;
}

std::vector<LintSlot> lint_group_slots(LintGroup& group) {
  std::vector<LintSlot> out;
  append_slots(group, out);
  return out;
}

void SegmentLintCache::clear() {
  entries_.clear();
  metadata_.clear();
  metadata_after_sweep_ = 0;
  held_chars_ = 0;
}

std::vector<Lint> lint_segments_reusing(LintGroup& group, LintGroupStats& stats, const Document& document,
                                        SegmentLintCache& cache) {
  std::vector<LintSlot> slots = lint_group_slots(group);
  if (slots != cache.slots_) {
    // Other rules on or off: nothing remembered applies.
    cache.clear();
    cache.slots_ = std::move(slots);
  }
  const std::vector<LintSlot>& plan = cache.slots_;
  const uint64_t generation = ++cache.generation_;
  const Tokens tokens = document.token_slice();
  const Chars source = document.chars();
  std::vector<Segment> segments = find_segments(tokens, source, cache.entries_);
  SegmentPasses passes(plan);
  const bool counts_units = !group.chunk_rules().empty() || !group.sentence_rules().empty();

  std::vector<std::vector<Lint>> by_slot(plan.size());
  // The whole-document rules read the document and state of their own
  // only: one thread runs them all, in order, beside the segments' work.
  // Each writes its own slot of `by_slot`, which no segment touches.
  std::exception_ptr whole_failure;
  auto run_whole_rules = [&] {
    try {
      for (size_t k = 0; k < plan.size(); ++k)
        if (plan[k].kind == LintSlot::Kind::WholeDocument) by_slot[k] = plan[k].whole->lint(document);
    } catch (...) {
      whole_failure = std::current_exception();
    }
  };
  std::jthread whole_rules;
  bool whole_pending =
      std::any_of(plan.begin(), plan.end(), [](const LintSlot& s) { return s.kind == LintSlot::Kind::WholeDocument; });
  if (whole_pending) {
    try {
      whole_rules = std::jthread(run_whole_rules);
      whole_pending = false;
    } catch (const std::system_error&) {
      // No thread to be had: they run here after the segments.
    }
  }

  // With much to compute, the expression passes of the segments that miss
  // the cache are shared out among threads first, without the unit caches;
  // everything else, in document order, on this thread.
  std::vector<size_t> todo;
  uint64_t todo_chars = 0;
  for (size_t k = 0; k < segments.size(); ++k)
    if (!segments[k].found) {
      todo.push_back(k);
      todo_chars += segments[k].span.end - segments[k].span.start;
    }
  const size_t helpers = helper_threads_for(todo.size(), todo_chars);
  std::vector<SegmentExprFindings> computed;
  std::vector<SlotLints> paragraph_found;  // per segment of `todo`, in slot order
  std::vector<std::unique_ptr<SegmentFindings>> remembered;
  if (helpers > 0) {
    passes.plan_once();
    const std::vector<uint32_t> paragraph_slots = passes.paragraph_slots();
    computed.resize(todo.size());
    remembered.resize(todo.size());
    std::vector<SegmentDocument> own(paragraph_slots.empty() ? 0 : todo.size());
    std::vector<PassWork> works;
    for (size_t w = 0; w <= helpers; ++w) works.push_back(passes.work_for_a_thread());
    share_out(todo.size(), helpers, [&](size_t w) {
      return [&, &work = works[w]](size_t i) {
        const Segment& s = segments[todo[i]];
        const Tokens piece = tokens.subspan(s.first, s.last - s.first);
        computed[i] = passes.run_expr(s, piece, source, work, true);
        remembered[i] = remembered_segment(s, piece, source);
        if (!own.empty()) own[i] = paragraph_segment_document(piece, s.first, source);
      };
    });
    for (const PassWork& work : works) passes.count(work);

    // Then the paragraph-local rules, a rule to a thread at a time: a rule
    // may keep buffers of its own, so each walks every segment in turn.
    std::vector<std::vector<std::vector<Lint>>> by_rule(paragraph_slots.size());
    std::vector<uint64_t> rule_dropped(paragraph_slots.size(), 0);
    const size_t rule_helpers = std::min(helpers, paragraph_slots.empty() ? 0 : paragraph_slots.size() - 1);
    share_out(paragraph_slots.size(), rule_helpers, [&](size_t) {
      return [&](size_t j) {
        by_rule[j].resize(todo.size());
        for (size_t i = 0; i < todo.size(); ++i)
          by_rule[j][i] = passes.paragraph_rule_lints(paragraph_slots[j], own[i], rule_dropped[j]);
      };
    });
    paragraph_found.resize(todo.size());
    for (size_t i = 0; i < todo.size(); ++i)
      for (size_t j = 0; j < paragraph_slots.size(); ++j)
        if (!by_rule[j][i].empty()) paragraph_found[i].emplace_back(paragraph_slots[j], std::move(by_rule[j][i]));
    for (const uint64_t n : rule_dropped) stats.dropped_lints += n;
  }

  size_t next_computed = 0;
  std::vector<std::unique_ptr<SegmentFindings>> unremembered;
  for (Segment& s : segments) {
    const Tokens piece = tokens.subspan(s.first, s.last - s.first);
    if (s.found) {
      passes.run_beyond_unit(piece, source, by_slot);
      ++stats.segment_hits;
      if (counts_units) {
        stats.chunk_hits += s.found->chunk_units;
        stats.sentence_hits += s.found->sentence_units;
      }
    } else {
      ++stats.segment_misses;
      std::unique_ptr<SegmentFindings> fresh;
      SlotLints lints;
      if (helpers > 0) {
        fresh = std::move(remembered[next_computed]);
        lints = SegmentPasses::take(std::move(computed[next_computed]), std::move(paragraph_found[next_computed]),
                                    by_slot, stats.dropped_lints);
        ++next_computed;
      } else {
        fresh = remembered_segment(s, piece, source);
        lints = passes.run(s, piece, source, by_slot, stats.dropped_lints);
      }
      if (fresh) {
        fresh->lints = std::move(lints);
        share_metadata(cache.metadata_, *fresh);
        cache.held_chars_ += fresh->text.size();
        s.found = fresh.get();
        cache.entries_.emplace(s.hash, std::move(fresh));
      } else {
        // Too long to remember: its findings serve this call alone.
        unremembered.push_back(std::make_unique<SegmentFindings>());
        unremembered.back()->lints = std::move(lints);
        s.found = unremembered.back().get();
      }
    }
    s.found->used = generation;
    for (const auto& [k, lints] : s.found->lints)
      append_shifted_lints(by_slot[k], lints, s.span, LintShift::OutOfUnit, stats.dropped_lints);
  }

  if (whole_rules.joinable()) whole_rules.join();
  if (whole_pending) run_whole_rules();
  if (whole_failure) std::rethrow_exception(whole_failure);

  // Forget the segments used longest ago; this call's stay.
  evict_least_recent(
      cache.entries_, cache.held_chars_, SegmentLintCache::kCharBudget, generation,
      [](const std::unique_ptr<SegmentFindings>& f) { return f->used; },
      [](const std::unique_ptr<SegmentFindings>& f) { return uint64_t(f->text.size()); });
  // The metadata no remembered segment points at any more goes once it is
  // as many again as what was kept at the last sweep.
  if (cache.metadata_.size() > 2 * cache.metadata_after_sweep_ + 1024) {
    std::unordered_set<uintptr_t> in_use;
    for (const auto& [hash, found] : cache.entries_)
      for (const RememberedToken& t : found->tokens)
        if (t.tag == TokenKindTag::Word && t.value) in_use.insert(static_cast<uintptr_t>(t.value));
    std::erase_if(cache.metadata_,
                  [&](const auto& entry) { return !in_use.count(reinterpret_cast<uintptr_t>(entry.second.get())); });
    cache.metadata_after_sweep_ = cache.metadata_.size();
  }
  std::vector<Lint> out = flatten(by_slot);
  suggestions_follow_apostrophes(out, source);
  return out;
}

}  // namespace parsel
