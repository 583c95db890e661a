// engine/lint_group: the rule group, its caches and the reuse of findings
// from one check to the next.
//
// `LintGroup`: the rule registry and runner. It owns named rules in three
// maps (plain rules that see the whole document, expression rules run on each
// chunk, expression rules run on each sentence), a configuration that lets a
// rule run only when its name is explicitly on, and two result caches.
//
//   LintGroup group = lint_group_new();
//   lint_group_add_wendle_chunk_rule(group, "ToDoHyphen", rule);
//   lint_group_set_all(group, RuleState::On);
//   std::vector<Lint> lints = group.lint(document);   // rules in name order
//
// Names are compared byte for byte and walked in byte order. The caches key a
// chunk's or sentence's findings by its text, the shape of its tokens (kinds,
// tags, noun-phrase flags, spans relative to the unit) and the configuration,
// not by its position, so an unchanged paragraph costs a lookup on the next
// check and a hit gives exactly what the rules would find afresh. A rule
// that reads characters beyond its unit (ExprLinter::sees_beyond_unit) is
// never served from a cache: it runs on every unit of every check.
// A group is not synchronised; the caller gives it exclusive access.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/expr_linter/expr_linter.h"
#include "engine/expr_linter/lint.h"
#include "engine/lint_group/lint_group_cache.h"
#include "engine/lint_group/start_word_index.h"
#include "common/string_hash.h"

namespace parsel {

enum class RuleState : uint8_t { Unset = 0, On = 1, Off = 2 };

// Rule name -> state. Only an entry that is On lets its rule run.
class LintGroupConfig {
 public:
  using Map = std::unordered_map<std::string, RuleState, TransparentStringHash, std::equal_to<>>;

  bool is_enabled(std::string_view name) const;
  std::optional<RuleState> state_of(std::string_view name) const;
  void set(std::string_view name, RuleState state);
  void remove(std::string_view name);
  size_t size() const { return entries_.size(); }
  const Map& entries() const { return entries_; }
  friend bool operator==(const LintGroupConfig&, const LintGroupConfig&) = default;

 private:
  Map entries_;
};

bool lint_config_is_enabled(const LintGroupConfig& config, std::string_view name);
void lint_config_set(LintGroupConfig& config, std::string_view name, RuleState state);
// Copies every On or Off entry of the source, replacing same-named entries.
void lint_config_merge(LintGroupConfig& target, const LintGroupConfig& source);

// Findings per rule name, names in byte order.
using PerRuleLints = std::map<std::string, std::vector<Lint>, std::less<>>;

// Counters of the cache passes, for tests and benchmarks.
struct LintGroupStats {
  uint64_t chunk_hits = 0;
  uint64_t chunk_misses = 0;
  uint64_t sentence_hits = 0;
  uint64_t sentence_misses = 0;
  uint64_t expr_rule_runs = 0;  // one rule over one unit
  uint64_t dropped_lints = 0;   // findings that lay outside their unit
  // `lint_reusing` only: paragraph segments served whole from its cache
  // (their units count as chunk and sentence hits too) or computed.
  uint64_t segment_hits = 0;
  uint64_t segment_misses = 0;
};

class SegmentLintCache;

// The switched-on expression rules of a group's two passes, in rule-name
// order, which of them can start at which words, and the configuration
// hash: taken once per call.
// Rules that see beyond their unit are also indexed on their own: their
// findings are never cached, so they run on every unit of every check.
struct ExprPassRule {
  const std::string* name = nullptr;
  const ExprLinter* rule = nullptr;
  bool beyond_unit = false;
};
struct ExprPassPlan {
  std::vector<ExprPassRule> chunk;
  std::vector<ExprPassRule> sentence;
  StartWordIndex chunk_starts;
  StartWordIndex sentence_starts;
  StartWordIndex chunk_beyond_starts;
  StartWordIndex sentence_beyond_starts;
  uint64_t config_hash = 0;
};

// What one run of passes needs for itself, so a pass over one segment
// allocates no buffers. The group keeps one; a thread that runs passes
// beside another brings its own.
struct PassScratch {
  std::vector<uint64_t> shape;
  std::vector<uint64_t> keys;
  std::vector<std::vector<uint32_t>> cursors;  // per rule of the pass
  std::vector<uint32_t> touched;
  std::vector<uint64_t> required_met;  // per rule of the pass
  std::vector<uint32_t> required_touched;
  std::vector<uint32_t> ran;                  // the rules of the last unit with findings, in plan order
  std::vector<std::vector<Lint>> unit_found;  // per rule of the pass
};

class LintGroup final : public Linter {
 public:
  using PlainRules = std::map<std::string, std::unique_ptr<Linter>, std::less<>>;
  using ExprRules = std::map<std::string, std::shared_ptr<const ExprLinter>, std::less<>>;
  static constexpr size_t kCacheCapacity = 1000;

  LintGroup();
  LintGroup(LintGroup&&) noexcept;
  LintGroup& operator=(LintGroup&&) noexcept;
  ~LintGroup() override;

  // Flattened: the lists of `lint_by_rule`, in rule-name order.
  std::vector<Lint> lint(const Document& document) override;
  std::string_view description() const override { return "A collection of linters that can be run as one."; }
  PerRuleLints lint_by_rule(const Document& document);
  // The same list as `lint`, reusing the findings of every paragraph segment
  // that the cache holds from an earlier call (segment_reuse.h). When many
  // segments are new, their expression rules run on several threads.
  std::vector<Lint> lint_reusing(const Document& document, SegmentLintCache& cache);
  ExprPassPlan expr_pass_plan() const;
  // The chunk and sentence passes over a run of whole paragraph segments,
  // tokens[0] being the document's token number `first_index`: this group's
  // own expression rules only, with its caches and counters. Appends each
  // rule's findings (document spans) at its position in the plan's lists.
  // `word_keys`: the tokens' keys (append_start_word_keys), or empty to have
  // them computed here.
  void lint_expr_passes(const ExprPassPlan& plan, Tokens tokens, Chars source, size_t first_index,
                        std::vector<std::vector<Lint>>& chunk_result, std::vector<std::vector<Lint>>& sentence_result,
                        std::span<const uint64_t> word_keys = {});
  // The same for the rules that see beyond their unit only, without the
  // caches: what a run of segments served from a cache still needs.
  void lint_beyond_unit_passes(const ExprPassPlan& plan, Tokens tokens, Chars source,
                               std::vector<std::vector<Lint>>& chunk_result,
                               std::vector<std::vector<Lint>>& sentence_result, std::span<const uint64_t> word_keys);
  // Every rule of both passes without the caches, with the caller's scratch
  // and counters: what several threads may run at once over different
  // segments while nothing else uses the group. The findings are those of
  // `lint_expr_passes`; nothing is remembered for the next check.
  void lint_expr_passes_unremembered(const ExprPassPlan& plan, Tokens tokens, Chars source,
                                     std::vector<std::vector<Lint>>& chunk_result,
                                     std::vector<std::vector<Lint>>& sentence_result,
                                     std::span<const uint64_t> word_keys, PassScratch& scratch,
                                     LintGroupStats& stats) const;

  // False (rule dropped, name recorded as a duplicate) when any of the three
  // maps already holds the name.
  bool add_plain_rule(std::string_view name, std::unique_ptr<Linter> rule);
  bool add_chunk_rule(std::string_view name, std::shared_ptr<const ExprLinter> rule);
  bool add_sentence_rule(std::string_view name, std::shared_ptr<const ExprLinter> rule);
  bool contains(std::string_view name) const;

  // Moves the other group's configuration (On/Off entries) and rules in; a
  // rule replaces one of the same name in the map of its own kind only.
  void merge(LintGroup&& other);
  void set_all(RuleState state);
  void replace_config(LintGroupConfig config) { config_ = std::move(config); }

  LintGroupConfig& config() { return config_; }
  const LintGroupConfig& config() const { return config_; }
  const PlainRules& plain_rules() const { return plain_; }
  const ExprRules& chunk_rules() const { return chunk_; }
  const ExprRules& sentence_rules() const { return sentence_; }
  const std::vector<std::string>& duplicate_names() const { return duplicates_; }
  const LintGroupStats& stats() const { return stats_; }
  // Counters of passes run with other scratch (lint_expr_passes_unremembered).
  void add_to_stats(const LintGroupStats& more);
  size_t chunk_cache_size() const;
  size_t sentence_cache_size() const;

 private:
  bool holds(std::string_view name) const;
  // Which rules a pass runs on each unit: all of them, served from `cache`
  // where it holds the unit; all of them afresh; or only those that see
  // beyond their unit.
  enum class PassMode { Cached, Afresh, BeyondOnly };
  // False when the tokens hold no unit.
  bool run_pass(Tokens tokens, Chars source, size_t first_index, RuleUnit unit,
                const std::vector<ExprPassRule>& enabled, const StartWordIndex& starts,
                const StartWordIndex& beyond_starts, std::span<const uint64_t> word_keys, PassMode mode,
                UnitCache* cache, uint64_t config_hash, std::vector<std::vector<Lint>>& per_rule, PassScratch& scratch,
                LintGroupStats& stats) const;
  // Every enabled rule over one unit, each only at the tokens where it can
  // start; rule r's findings go to scratch.unit_found[r].
  static void run_rules_over_unit(Tokens piece, Chars source, const std::vector<ExprPassRule>& enabled,
                                  const StartWordIndex& starts, std::span<const uint64_t> piece_keys,
                                  PassScratch& scratch);
  static std::span<const uint64_t> keys_for(Tokens tokens, Chars source, std::span<const uint64_t> given,
                                            PassScratch& scratch);

 public:
  // A plain rule that is an expression rule walked over the chunks or
  // sentences (ExprRuleLinter) and sees nothing beyond its unit: its findings
  // over any run of whole units are those units' findings, so the group runs
  // it only at its start words and remembers it per paragraph segment.
  // Null for every other plain rule.
  struct UnitWalk {
    const ExprRuleLinter* walker = nullptr;
    RuleStarts starts;
  };
  const UnitWalk* unit_walk(std::string_view name) const;
  // The walker's findings over the units of `tokens` (keys: the tokens'
  // append_start_word_keys), in document spans.
  static void unit_walk_lints(const UnitWalk& walk, Tokens tokens, Chars source, std::span<const uint64_t> keys,
                              std::vector<Lint>& out);

 private:
  LintGroupConfig config_;
  std::unique_ptr<UnitCache> chunk_cache_;
  std::unique_ptr<UnitCache> sentence_cache_;
  PlainRules plain_;
  ExprRules chunk_;
  ExprRules sentence_;
  // Where each expression rule's pattern can start, worked out when it is added.
  std::map<std::string, RuleStarts, std::less<>> chunk_starts_;
  std::map<std::string, RuleStarts, std::less<>> sentence_starts_;
  std::map<std::string, UnitWalk, std::less<>> unit_walks_;
  std::vector<std::string> duplicates_;
  uint64_t seed_ = 0;
  LintGroupStats stats_;
  PassScratch scratch_;  // for the passes this group runs itself
};

LintGroup lint_group_new();
bool lint_group_add_group(LintGroup& group, std::string_view name, LintGroup nested);
void lint_group_merge(LintGroup& group, LintGroup other);
void lint_group_set_all(LintGroup& group, RuleState state);
LintGroup lint_group_with_config(LintGroup group, LintGroupConfig config);
PerRuleLints lint_group_lint(LintGroup& group, const Document& document);

// The key half that depends on the configuration: entries in name order, each
// name and state, through the group's keyed hasher.
uint64_t lint_config_hash(const LintGroupConfig& config, uint64_t group_seed);

}  // namespace parsel
