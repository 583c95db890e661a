/*
 * Runs a set of named lint rules over a document and gathers their findings by rule name. Plain
 * rules are handled one by one, either through their own lint call or by a walk over the units
 * their words occur in. Chunk and sentence rules are first gathered into a plan of the enabled
 * ones, and run_pass then takes the text unit by unit, reusing remembered findings when a unit's
 * text and shape return under the same configuration hash. Which rules run over a unit is decided
 * by word keys, one per token, so keys and tokens must stay aligned throughout. The passes share
 * scratch buffers that expect to be handed back in their resting state, and a plan has to be made
 * anew after rules or configuration change.
 */
#include "engine/lint_group/lint_group.h"

#include <algorithm>

#include "engine/document/document.h"
#include "engine/lint_group/segment_reuse.h"

namespace parsel {

// ---- configuration ----

bool LintGroupConfig::is_enabled(std::string_view name) const {
  // A name without an entry counts as disabled, just like one stored as Off or Unset, so a newly
  // added rule stays silent until the configuration turns it on.
  const auto it = entries_.find(name);
  return it != entries_.end() && it->second == RuleState::On;
}

// Tells a missing entry (nullopt) from a stored state, which is_enabled folds into one answer.
std::optional<RuleState> LintGroupConfig::state_of(std::string_view name) const {
  const auto it = entries_.find(name);
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

void LintGroupConfig::set(std::string_view name, RuleState state) {
  // Looking up first means a std::string is built only for a name that is new to the map.
  const auto it = entries_.find(name);
  if (it != entries_.end()) {
    it->second = state;
    return;
  }
  entries_.emplace(std::string(name), state);
}

void LintGroupConfig::remove(std::string_view name) {
  const auto it = entries_.find(name);
  if (it != entries_.end()) entries_.erase(it);
}

bool lint_config_is_enabled(const LintGroupConfig& config, std::string_view name) { return config.is_enabled(name); }

void lint_config_set(LintGroupConfig& config, std::string_view name, RuleState state) { config.set(name, state); }

// States set in the source win over the target's; an Unset entry leaves the target's state as it
// was.
void lint_config_merge(LintGroupConfig& target, const LintGroupConfig& source) {
  for (const auto& [name, state] : source.entries())
    if (state != RuleState::Unset) target.set(name, state);
}

// Stands for the whole configuration in the unit cache's key, so findings remembered under one set
// of rule states are not found under another. An explicit Off and a missing entry disable a rule
// alike but are hashed as different input, which costs at most some cache misses.
uint64_t lint_config_hash(const LintGroupConfig& config, uint64_t group_seed) {
  // The map's own walk order depends on its history; sorting makes equal
  // configurations hash alike however they were built.
  std::vector<const LintGroupConfig::Map::value_type*> entries;
  entries.reserve(config.size());
  // Pointers avoid copying the names; they hold because the configuration is not changed before
  // the hash is finished.
  for (const auto& entry : config.entries()) entries.push_back(&entry);
  std::sort(entries.begin(), entries.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
  KeyedHasher hasher(group_seed, lint_cache_process_seed());
  hasher.write_u64(entries.size());
  for (const auto* entry : entries) {
    hasher.write_bytes(entry->first);
    hasher.write_u64(static_cast<uint64_t>(entry->second));
  }
  return hasher.finish();
}

// ---- the group ----

LintGroup::LintGroup()
    : chunk_cache_(std::make_unique<UnitCache>(kCacheCapacity)),
      sentence_cache_(std::make_unique<UnitCache>(kCacheCapacity)),
      seed_(lint_cache_random_seed()) {}

// Moving leaves the source's two cache pointers null, so a moved-from group must not lint or
// report cache sizes. The rules themselves stay where they are on the heap, which keeps the raw
// pointers in unit_walks_ valid.
LintGroup::LintGroup(LintGroup&&) noexcept = default;
LintGroup& LintGroup::operator=(LintGroup&&) noexcept = default;
LintGroup::~LintGroup() = default;

// Folds in counts gathered elsewhere, such as those lint_expr_passes_unremembered writes to its
// caller's object. A counter added to LintGroupStats needs a line here too, or its share is lost.
void LintGroup::add_to_stats(const LintGroupStats& more) {
  stats_.chunk_hits += more.chunk_hits;
  stats_.chunk_misses += more.chunk_misses;
  stats_.sentence_hits += more.sentence_hits;
  stats_.sentence_misses += more.sentence_misses;
  stats_.expr_rule_runs += more.expr_rule_runs;
  stats_.dropped_lints += more.dropped_lints;
  stats_.segment_hits += more.segment_hits;
  stats_.segment_misses += more.segment_misses;
}

size_t LintGroup::chunk_cache_size() const { return chunk_cache_->size(); }
size_t LintGroup::sentence_cache_size() const { return sentence_cache_->size(); }

// Looks through all three kinds of rules, so the add functions refuse a name even if it is taken
// by a rule of another kind.
bool LintGroup::holds(std::string_view name) const {
  return plain_.find(name) != plain_.end() || chunk_.find(name) != chunk_.end() ||
         sentence_.find(name) != sentence_.end();
}

bool LintGroup::contains(std::string_view name) const { return holds(name); }

namespace {

// Picks out the plain rules that can be run unit by unit from their start words. A rule that looks
// past its unit is left to its own lint call. The walk keeps a bare pointer into the rule, so it
// must go when the rule goes.
std::optional<LintGroup::UnitWalk> unit_walk_of(const Linter& rule) {
  const auto* walker = dynamic_cast<const ExprRuleLinter*>(&rule);
  if (!walker || walker->rule().sees_beyond_unit()) return std::nullopt;
  return LintGroup::UnitWalk{walker, rule_starts_of(walker->rule().expr())};
}

}  // namespace

const LintGroup::UnitWalk* LintGroup::unit_walk(std::string_view name) const {
  const auto it = unit_walks_.find(name);
  return it == unit_walks_.end() ? nullptr : &it->second;
}

// Does the work of one walker rule without calling its lint method. It needs one key per token of
// the whole run, not per unit.
void LintGroup::unit_walk_lints(const UnitWalk& walk, Tokens tokens, Chars source, std::span<const uint64_t> keys,
                                std::vector<Lint>& out) {
  const ExprLinter& rule = walk.walker->rule();
  const PieceRange units = walk.walker->unit() == RuleUnit::Sentence ? sentences_of(tokens) : chunks_of(tokens);
  std::vector<uint32_t> cursors;
  for (Tokens piece : units) {
    if (walk.starts.anywhere) {
      const size_t first = static_cast<size_t>(piece.data() - tokens.data());
      // Such a rule has no start words to jump to, so the whole unit is searched, unless the words
      // it requires are missing and no match is possible.
      if (!holds_required_words(walk.starts, keys.subspan(first, piece.size()))) continue;
      ExprMatches matches(rule.expr(), piece, source);
      expr_rule_collect_lints(out, matches, rule, piece, source);
      continue;
    }
    // Cursors count from the unit's start and keys from the run's start. In a unit that begins at
    // token 10, the word at i = 2 is looked up as keys[12] and stored as cursor 2. The binary
    // search relies on the start keys being sorted.
    const size_t first = static_cast<size_t>(piece.data() - tokens.data());
    cursors.clear();
    for (size_t i = 0; i < piece.size(); ++i)
      if (piece[i].kind.is_word() &&
          std::binary_search(walk.starts.keys.begin(), walk.starts.keys.end(), keys[first + i]))
        cursors.push_back(static_cast<uint32_t>(i));
    if (!cursors.empty()) expr_rule_collect_lints_at(out, rule, piece, source, cursors);
  }
}

// A taken name is noted in duplicates_ and the new rule is dropped; the rule already there stays.
bool LintGroup::add_plain_rule(std::string_view name, std::unique_ptr<Linter> rule) {
  if (holds(name)) {
    duplicates_.emplace_back(name);
    return false;
  }
  // The walk has to be made before the rule is moved into plain_, as afterwards the local pointer
  // is null. The rule's address does not change with the move.
  if (std::optional<UnitWalk> walk = unit_walk_of(*rule))
    unit_walks_.insert_or_assign(std::string(name), std::move(*walk));
  plain_.emplace(std::string(name), std::move(rule));
  return true;
}

bool LintGroup::add_chunk_rule(std::string_view name, std::shared_ptr<const ExprLinter> rule) {
  if (holds(name)) {
    duplicates_.emplace_back(name);
    return false;
  }
  // The start words are read from the rule before the next line moves it away. plan_pass later
  // finds them under the same name.
  chunk_starts_.insert_or_assign(std::string(name), rule_starts_of(rule->expr()));
  chunk_.emplace(std::string(name), std::move(rule));
  return true;
}

bool LintGroup::add_sentence_rule(std::string_view name, std::shared_ptr<const ExprLinter> rule) {
  if (holds(name)) {
    duplicates_.emplace_back(name);
    return false;
  }
  sentence_starts_.insert_or_assign(std::string(name), rule_starts_of(rule->expr()));
  sentence_.emplace(std::string(name), std::move(rule));
  return true;
}

// Unlike the add functions, a merge lets the incoming rule replace one of the same kind and name,
// and records no duplicate. The other group's set states override this group's, while its
// duplicates and statistics are not taken over.
void LintGroup::merge(LintGroup&& other) {
  lint_config_merge(config_, other.config_);
  for (auto& [name, rule] : other.plain_) {
    // The incoming rule replaces the old one, walker or not.
    unit_walks_.erase(name);
    // The copied walk still points at the right rule, because moving the owning pointer into
    // plain_ leaves the rule in place. Erasing first matters when the old rule was a walker and
    // the new one is not: its walk would point at a destroyed rule.
    if (auto it = other.unit_walks_.find(name); it != other.unit_walks_.end())
      unit_walks_.insert_or_assign(name, it->second);
    plain_.insert_or_assign(name, std::move(rule));
  }
  other.unit_walks_.clear();
  for (auto& [name, rule] : other.chunk_) chunk_.insert_or_assign(name, std::move(rule));
  for (auto& [name, rule] : other.sentence_) sentence_.insert_or_assign(name, std::move(rule));
  // Start words must follow their rules, or a replaced rule would be tried at the words of the
  // pattern it replaced.
  for (auto& [name, starts] : other.chunk_starts_) chunk_starts_.insert_or_assign(name, std::move(starts));
  for (auto& [name, starts] : other.sentence_starts_) sentence_starts_.insert_or_assign(name, std::move(starts));
  // After the moves the other maps still hold the names with emptied pointers, so they are cleared
  // before anyone can call through them.
  other.plain_.clear();
  other.chunk_.clear();
  other.sentence_.clear();
  other.chunk_starts_.clear();
  other.sentence_starts_.clear();
}

// Touches just the names of rules in this group; configuration entries for other names keep their
// state. Unset removes the entry, so state_of then answers nullopt.
void LintGroup::set_all(RuleState state) {
  auto apply = [&](const std::string& name) {
    if (state == RuleState::Unset)
      config_.remove(name);
    else
      config_.set(name, state);
  };
  for (const auto& entry : plain_) apply(entry.first);
  for (const auto& entry : chunk_) apply(entry.first);
  for (const auto& entry : sentence_) apply(entry.first);
}

namespace {

// Numbers the enabled rules by their place in the list, and both indexes use those same numbers.
// With A and C on and B off, A is 0 and C is 1; if only C looks beyond its unit, the beyond index
// holds just number 1. The list must come out in name order, since run_pass searches it by name.
void plan_pass(const LintGroup::ExprRules& rules, const std::map<std::string, RuleStarts, std::less<>>& starts,
               const LintGroupConfig& config, std::vector<ExprPassRule>& list, StartWordIndex& index,
               StartWordIndex& beyond_index) {
  static const RuleStarts kAnywhere;
  for (const auto& [name, rule] : rules) {
    if (!config.is_enabled(name)) continue;
    const auto it = starts.find(name);
    const RuleStarts& where = it == starts.end() ? kAnywhere : it->second;
    const uint32_t number = static_cast<uint32_t>(list.size());
    const bool beyond = rule->sees_beyond_unit();
    index.add(number, where);
    if (beyond) beyond_index.add(number, where);
    // The entry points at the map's own name and rule, so a plan must not outlive these map
    // entries.
    list.push_back(ExprPassRule{&name, rule.get(), beyond});
  }
  // The indexes are finished only after the last rule is added, and before a pass reads them.
  index.finish();
  beyond_index.finish();
}

}  // namespace

// A snapshot of the configuration: rules switched on or off later have no effect on a plan already
// made.
ExprPassPlan LintGroup::expr_pass_plan() const {
  ExprPassPlan plan;
  plan_pass(chunk_, chunk_starts_, config_, plan.chunk, plan.chunk_starts, plan.chunk_beyond_starts);
  plan_pass(sentence_, sentence_starts_, config_, plan.sentence, plan.sentence_starts, plan.sentence_beyond_starts);
  plan.config_hash = lint_config_hash(config_, seed_);
  return plan;
}

// Takes the caller's keys if there is one for each token, and otherwise computes them into the
// scratch. The returned span may point into scratch.keys, so it holds only until that scratch is
// used for keys again.
std::span<const uint64_t> LintGroup::keys_for(Tokens tokens, Chars source, std::span<const uint64_t> given,
                                              PassScratch& scratch) {
  if (given.size() == tokens.size() && !tokens.empty()) return given;
  scratch.keys.clear();
  append_start_word_keys(tokens, source, scratch.keys);
  return scratch.keys;
}

// Finds in one walk over the unit's words which rules have a chance there, then runs just those.
// On entry every cursor list must be empty and every required_met value 0; both are restored
// before returning. What was found is left in scratch.unit_found for the rules named in
// scratch.ran.
void LintGroup::run_rules_over_unit(Tokens piece, Chars source, const std::vector<ExprPassRule>& enabled,
                                    const StartWordIndex& starts, std::span<const uint64_t> piece_keys,
                                    PassScratch& scratch) {
  std::vector<std::vector<uint32_t>>& cursors = scratch.cursors;
  std::vector<uint32_t>& touched = scratch.touched;
  // The buffers grow and never shrink, so their memory serves the following units and passes.
  if (cursors.size() < enabled.size()) cursors.resize(enabled.size());
  if (scratch.unit_found.size() < enabled.size()) scratch.unit_found.resize(enabled.size());
  touched.clear();
  // The required sets each rule that runs anywhere finds words of here.
  std::vector<uint64_t>& required_met = scratch.required_met;
  std::vector<uint32_t>& required_touched = scratch.required_touched;
  if (required_met.size() < enabled.size()) required_met.resize(enabled.size(), 0);
  required_touched.clear();
  for (size_t i = 0; i < piece.size(); ++i) {
    if (!piece[i].kind.is_word()) continue;
    for (const uint32_t entry : starts.rules_for(piece_keys[i])) {
      if (StartWordIndex::is_required(entry)) {
        const uint32_t r = starts.required_rule(entry);
        if (required_met[r] == 0) required_touched.push_back(r);
        // Each required set has its own bit. With a mask of 0b11, words from both sets give 0b11
        // and the rule runs; a word from one set alone gives 0b01 and the rule is skipped below.
        required_met[r] |= starts.required_bit(entry);
        continue;
      }
      const uint32_t r = StartWordIndex::rule_of(entry);
      // An anchor shape may add no cursor at all, so a rule is listed as touched only when its
      // list goes from empty to filled. That also lists it just once, however many of its words
      // follow.
      const bool first = cursors[r].empty();
      if (const uint32_t shape = StartWordIndex::shape_of(entry); shape == 0)
        cursors[r].push_back(static_cast<uint32_t>(i));
      else
        starts.append_anchor_cursors(shape, piece, i, cursors[r]);
      if (first && !cursors[r].empty()) touched.push_back(r);
    }
  }
  // An anchored rule's cursors come from several words and shapes.
  for (const uint32_t r : touched)
    if (starts.anchored(r)) {
      // Cursors 5, 3, 5 become 3, 5, so the rule is tried in reading order and once per place.
      // Cursors pushed straight from the word loop already rise.
      std::sort(cursors[r].begin(), cursors[r].end());
      cursors[r].erase(std::unique(cursors[r].begin(), cursors[r].end()), cursors[r].end());
    }
  std::sort(touched.begin(), touched.end());
  // The rules that run anywhere and those whose words stand in the unit, in
  // plan order, so each rule's findings come out as a walk over every index
  // would give them.
  const std::span<const uint32_t> anywhere = starts.anywhere();
  size_t a = 0, t = 0;
  scratch.ran.clear();
  // Merges two rising lists: with anywhere = {1, 4} and touched = {2}, the rules run as 1, 2, 4.
  while (a < anywhere.size() || t < touched.size()) {
    const bool take_anywhere = t == touched.size() || (a < anywhere.size() && anywhere[a] < touched[t]);
    const uint32_t r = take_anywhere ? anywhere[a++] : touched[t++];
    const ExprLinter& rule = *enabled[r].rule;
    std::vector<Lint>& found = scratch.unit_found[r];
    // The slot may still hold what an earlier unit left, so it is emptied before the rule can be
    // skipped or run.
    found.clear();
    if (take_anywhere) {
      // Without a word of each required set the pattern cannot match here.
      if (const uint64_t mask = starts.required_mask(r); mask != 0 && (required_met[r] & mask) != mask) continue;
      ExprMatches matches(rule.expr(), piece, source);
      expr_rule_collect_lints(found, matches, rule, piece, source);
    } else {
      expr_rule_collect_lints_at(found, rule, piece, source, cursors[r]);
      // Emptied here for the next unit, which takes an empty list to mean that the rule has not
      // been touched.
      cursors[r].clear();
    }
    // Only rules listed here have findings of this unit; the slots of other rules may be stale and
    // must not be read.
    if (!found.empty()) scratch.ran.push_back(r);
  }
  // Resets just the values this unit changed rather than the whole array.
  for (const uint32_t r : required_touched) required_met[r] = 0;
}

// Runs one kind of rule over its units and appends to per_rule, indexed like the enabled list.
// Cached mode looks up and stores findings, Afresh runs every rule without a cache, and BeyondOnly
// runs just the rules that look past their unit. The cache is touched in Cached mode alone, so the
// others may pass null. Returns false if no rule is enabled or no unit has bounds.
bool LintGroup::run_pass(Tokens tokens, Chars source, size_t first_index, RuleUnit unit,
                         const std::vector<ExprPassRule>& enabled, const StartWordIndex& starts,
                         const StartWordIndex& beyond_starts, std::span<const uint64_t> word_keys, PassMode mode,
                         UnitCache* cache, uint64_t config_hash, std::vector<std::vector<Lint>>& per_rule,
                         PassScratch& scratch, LintGroupStats& stats) const {
  // Lists already in per_rule are kept and added to, so a caller that wants this pass alone clears
  // them first.
  per_rule.resize(enabled.size());
  // A pass without rules has nothing to find or to remember.
  if (enabled.empty()) return false;
  uint64_t& hits = unit == RuleUnit::Chunk ? stats.chunk_hits : stats.sentence_hits;
  uint64_t& misses = unit == RuleUnit::Chunk ? stats.chunk_misses : stats.sentence_misses;
  const bool any_beyond = beyond_starts.rule_count() != 0;
  bool any_unit = false;
  std::vector<uint64_t>& shape = scratch.shape;
  const PieceRange units = unit == RuleUnit::Sentence ? sentences_of(tokens) : chunks_of(tokens);
  // The findings of the rules that ran over the unit last, into per_rule.
  auto take_found = [&](Span bounds, CachedUnit* fresh) {
    for (const uint32_t r : scratch.ran) {
      std::vector<Lint>& found = scratch.unit_found[r];
      // A finding outside its own unit cannot be stored relative to it.
      std::vector<Lint> relative;
      relative.reserve(found.size());
      append_shifted_lints(relative, std::move(found), bounds, LintShift::IntoUnit, stats.dropped_lints);
      if (relative.empty()) continue;
      append_shifted_lints(per_rule[r], relative, bounds, LintShift::OutOfUnit, stats.dropped_lints);
      // Findings that depend on the surroundings are not remembered; a later hit runs those rules
      // again. The relative list is moved only now, after the line above has read it.
      if (fresh && !enabled[r].beyond_unit) fresh->lints.emplace_back(*enabled[r].name, std::move(relative));
    }
  };
  for (Tokens piece : units) {
    const std::optional<Span> bounds = token_span_bounds(piece);
    if (!bounds) continue;
    any_unit = true;
    const size_t piece_first = static_cast<size_t>(piece.data() - tokens.data());
    const std::span<const uint64_t> piece_keys = word_keys.subspan(piece_first, piece.size());
    // Leaves the hit, miss and run counters alone, as these units are not looked up or fully
    // checked.
    if (mode == PassMode::BeyondOnly) {
      if (!any_beyond) continue;
      run_rules_over_unit(piece, source, enabled, beyond_starts, piece_keys, scratch);
      take_found(*bounds, nullptr);
      continue;
    }
    if (mode == PassMode::Afresh) {
      ++misses;
      // Counts all enabled rules, even those the start words rule out: with 200 enabled and 3
      // tried, it adds 200.
      stats.expr_rule_runs += enabled.size();
      run_rules_over_unit(piece, source, enabled, starts, piece_keys, scratch);
      take_found(*bounds, nullptr);
      continue;
    }
    const Chars text = span_content(*bounds, source);
    shape.clear();
    // The position passed is first_index plus the unit's place in this run, so a run starting at
    // token 100 gives 112 for a unit at its token 12.
    unit_shape_append(piece, bounds->start, first_index + piece_first, shape);
    KeyedHasher content(seed_, lint_cache_process_seed());
    content.write_u64(text.size());
    content.write_chars(text);
    // The shape is compared on a hit, not hashed: units of equal text and
    // another shape are rare, and then one entry replaces the other.
    const UnitCacheKey key{content.finish(), config_hash};

    // The text and shape go along with the key because a hash alone does not prove that two units
    // are equal; each new entry stores both for this.
    if (const CachedUnit* cached = cache->find(key, text, shape)) {
      ++hits;
      for (const auto& [name, lints] : cached->lints) {
        // Entries are stored in rule-name order, like the enabled list.
        const auto it = std::lower_bound(enabled.begin(), enabled.end(), name,
                                         [](const ExprPassRule& r, const std::string& n) { return *r.name < n; });
        if (it == enabled.end() || *it->name != name) {
          stats.dropped_lints += lints.size();
          continue;
        }
        // The remembered findings are copied, not moved, since the entry must serve later hits
        // too.
        append_shifted_lints(per_rule[static_cast<size_t>(it - enabled.begin())], lints, *bounds, LintShift::OutOfUnit,
                             stats.dropped_lints);
      }
      // What lies around the unit may differ from where the entry came from.
      if (any_beyond) {
        run_rules_over_unit(piece, source, enabled, beyond_starts, piece_keys, scratch);
        take_found(*bounds, nullptr);
      }
      continue;
    }
    ++misses;
    stats.expr_rule_runs += enabled.size();
    run_rules_over_unit(piece, source, enabled, starts, piece_keys, scratch);
    // The entry is stored even if nothing is found, so a unit without findings is also a hit next
    // time. The reference is used up before the loop can insert another entry.
    CachedUnit& fresh = cache->insert_empty(key);
    // A copy, because text is only a view of the source, which the cache may outlive.
    fresh.text.assign(text.begin(), text.end());
    fresh.shape.assign(shape.begin(), shape.end());
    take_found(*bounds, &fresh);
  }
  return any_unit;
}

// Both passes share one set of keys; run_pass leaves scratch.keys untouched, so the span stays
// valid for the second one.
void LintGroup::lint_expr_passes(const ExprPassPlan& plan, Tokens tokens, Chars source, size_t first_index,
                                 std::vector<std::vector<Lint>>& chunk_result,
                                 std::vector<std::vector<Lint>>& sentence_result, std::span<const uint64_t> word_keys) {
  const std::span<const uint64_t> keys = keys_for(tokens, source, word_keys, scratch_);
  run_pass(tokens, source, first_index, RuleUnit::Chunk, plan.chunk, plan.chunk_starts, plan.chunk_beyond_starts, keys,
           PassMode::Cached, chunk_cache_.get(), plan.config_hash, chunk_result, scratch_, stats_);
  run_pass(tokens, source, first_index, RuleUnit::Sentence, plan.sentence, plan.sentence_starts,
           plan.sentence_beyond_starts, keys, PassMode::Cached, sentence_cache_.get(), plan.config_hash,
           sentence_result, scratch_, stats_);
}

// Supplies what remembered findings leave out: the rules whose answer depends on the text around a
// unit. No shape is computed in this mode, so first_index is simply 0.
void LintGroup::lint_beyond_unit_passes(const ExprPassPlan& plan, Tokens tokens, Chars source,
                                        std::vector<std::vector<Lint>>& chunk_result,
                                        std::vector<std::vector<Lint>>& sentence_result,
                                        std::span<const uint64_t> word_keys) {
  const std::span<const uint64_t> keys = keys_for(tokens, source, word_keys, scratch_);
  run_pass(tokens, source, 0, RuleUnit::Chunk, plan.chunk, plan.chunk_starts, plan.chunk_beyond_starts, keys,
           PassMode::BeyondOnly, nullptr, plan.config_hash, chunk_result, scratch_, stats_);
  run_pass(tokens, source, 0, RuleUnit::Sentence, plan.sentence, plan.sentence_starts, plan.sentence_beyond_starts,
           keys, PassMode::BeyondOnly, nullptr, plan.config_hash, sentence_result, scratch_, stats_);
}

// Changes nothing in the group: the buffers and counters are the caller's, and neither cache is
// read or filled.
void LintGroup::lint_expr_passes_unremembered(const ExprPassPlan& plan, Tokens tokens, Chars source,
                                              std::vector<std::vector<Lint>>& chunk_result,
                                              std::vector<std::vector<Lint>>& sentence_result,
                                              std::span<const uint64_t> word_keys, PassScratch& scratch,
                                              LintGroupStats& stats) const {
  const std::span<const uint64_t> keys = keys_for(tokens, source, word_keys, scratch);
  run_pass(tokens, source, 0, RuleUnit::Chunk, plan.chunk, plan.chunk_starts, plan.chunk_beyond_starts, keys,
           PassMode::Afresh, nullptr, plan.config_hash, chunk_result, scratch, stats);
  run_pass(tokens, source, 0, RuleUnit::Sentence, plan.sentence, plan.sentence_starts, plan.sentence_beyond_starts,
           keys, PassMode::Afresh, nullptr, plan.config_hash, sentence_result, scratch, stats);
}

// Gives every enabled plain rule an entry, with or without findings. Chunk and sentence rules get
// theirs only if their pass met at least one unit with bounds.
PerRuleLints LintGroup::lint_by_rule(const Document& document) {
  PerRuleLints result;
  const Tokens tokens = document.token_slice();
  std::vector<uint64_t> keys;
  bool keyed = false;
  auto word_keys = [&]() -> std::span<const uint64_t> {
    // The keys are computed at first need and then shared by the walker rules and both passes. A
    // flag is used because an empty list is also the right answer for a document without tokens.
    if (!keyed) append_start_word_keys(tokens, document.chars(), keys);
    keyed = true;
    return keys;
  };
  for (const auto& [name, rule] : plain_) {
    if (!config_.is_enabled(name)) continue;
    std::vector<Lint>& slot = result[name];
    if (const UnitWalk* walk = unit_walk(name)) {
      unit_walk_lints(*walk, tokens, document.chars(), word_keys(), slot);
      continue;
    }
    std::vector<Lint> lints = rule->lint(document);
    slot.insert(slot.end(), std::make_move_iterator(lints.begin()), std::make_move_iterator(lints.end()));
  }
  // Suggestions write apostrophes as the writer did, whatever a rule wrote.
  const auto finish = [&] {
    // Has to run last, on both ways out, so that it reaches the suggestions of all rules.
    for (auto& entry : result) suggestions_follow_apostrophes(entry.second, document.chars());
  };
  if (chunk_.empty() && sentence_.empty()) {
    finish();
    return result;
  }
  const ExprPassPlan plan = expr_pass_plan();
  std::vector<std::vector<Lint>> found;
  for (const RuleUnit unit : {RuleUnit::Chunk, RuleUnit::Sentence}) {
    const bool chunks = unit == RuleUnit::Chunk;
    const std::vector<ExprPassRule>& enabled = chunks ? plan.chunk : plan.sentence;
    // run_pass appends, so the chunk findings must be gone before the sentence pass fills the same
    // lists under other rule numbers.
    found.clear();
    if (!run_pass(tokens, document.chars(), 0, unit, enabled, chunks ? plan.chunk_starts : plan.sentence_starts,
                  chunks ? plan.chunk_beyond_starts : plan.sentence_beyond_starts, word_keys(), PassMode::Cached,
                  chunks ? chunk_cache_.get() : sentence_cache_.get(), plan.config_hash, found, scratch_, stats_))
      continue;
    // Every rule that ran has its list, empty or not.
    for (size_t r = 0; r < enabled.size(); ++r) {
      std::vector<Lint>& slot = result[*enabled[r].name];
      slot.insert(slot.end(), std::make_move_iterator(found[r].begin()), std::make_move_iterator(found[r].end()));
    }
  }
  finish();
  return result;
}

// Flattens the lists in the map's order, so findings are grouped by rule and not sorted by their
// place in the text.
std::vector<Lint> LintGroup::lint(const Document& document) {
  PerRuleLints by_rule = lint_by_rule(document);
  std::vector<Lint> out;
  size_t total = 0;
  for (const auto& entry : by_rule) total += entry.second.size();
  out.reserve(total);
  for (auto& entry : by_rule)
    out.insert(out.end(), std::make_move_iterator(entry.second.begin()), std::make_move_iterator(entry.second.end()));
  return out;
}

// The paragraph segments' reuse is segment_reuse.cpp's.
std::vector<Lint> LintGroup::lint_reusing(const Document& document, SegmentLintCache& cache) {
  return lint_segments_reusing(*this, stats_, document, cache);
}

// ---- the operations by their names ----

LintGroup lint_group_new() { return LintGroup(); }

bool lint_group_add_group(LintGroup& group, std::string_view name, LintGroup nested) {
  // The nested group becomes a single plain rule: its findings all appear under this one name,
  // while its own configuration decides which of its rules run. If the name is taken, the nested
  // group is discarded and false returned.
  return group.add_plain_rule(name, std::make_unique<LintGroup>(std::move(nested)));
}

void lint_group_merge(LintGroup& group, LintGroup other) { group.merge(std::move(other)); }

void lint_group_set_all(LintGroup& group, RuleState state) { group.set_all(state); }

LintGroup lint_group_with_config(LintGroup group, LintGroupConfig config) {
  // Replaces the configuration as a whole; states set before are lost, unlike with
  // lint_config_merge.
  group.replace_config(std::move(config));
  return group;
}

PerRuleLints lint_group_lint(LintGroup& group, const Document& document) { return group.lint_by_rule(document); }

}  // namespace parsel
