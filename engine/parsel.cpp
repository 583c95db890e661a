#include "engine/parsel_testing.h"

#include <memory>
#include <mutex>

#include "common/embedded_pages.h"
#include "engine/document/engine_services.h"
#include "engine/document/tagging_services.h"
#include "engine/lint_group/segment_reuse.h"
#include "engine/linting/curated_rule_set.h"
#include "engine/spell/curated_word_map.h"
#include "engine/spell/dictionary.h"
#include "engine/spell/packed_dictionary.h"
#include "tagger/embedded_models.h"
#include "tagger/packed_model.h"

namespace parsel {
namespace {

// A dialect's rule group and, beside it, the findings of the paragraph
// segments of its recent checks.
struct KeptGroup {
  DialectFlags dialect;
  std::unique_ptr<LintGroup> group;
  std::unique_ptr<SegmentLintCache> segments;
};

// One lock over both dialects' groups: rule runs never overlap, and a group's
// caches are only touched under it.
struct KeptGroups {
  std::mutex lock;
  std::vector<KeptGroup> entries;
  std::uint64_t builds = 0;
  std::function<LintGroup(DialectFlags)> builder;
};

// Never destroyed: a check still running on another thread while the
// process exits must not find its lock gone.
KeptGroups& kept_groups() {
  static KeptGroups* const kept = new KeptGroups;
  return *kept;
}

void drop_entry(KeptGroups& kept, DialectFlags dialect) {
  std::erase_if(kept.entries, [&](const KeptGroup& e) { return e.dialect == dialect; });
}

// The dialect's kept group, built when there is none; under `kept.lock`.
KeptGroup& kept_group(KeptGroups& kept, DialectFlags dialect) {
  for (KeptGroup& entry : kept.entries)
    if (entry.dialect == dialect) return entry;
  LintGroup built = kept.builder ? kept.builder(dialect) : checking_group_new(dialect);
  ++kept.builds;
  kept.entries.push_back(
      {dialect, std::make_unique<LintGroup>(std::move(built)), std::make_unique<SegmentLintCache>()});
  return kept.entries.back();
}

}  // namespace

std::optional<DialectFlags> dialect_named(std::string_view name) {
  if (name == "American") return DialectFlags::AMERICAN;
  if (name == "British") return DialectFlags::BRITISH;
  return std::nullopt;
}

LintGroup checking_group_new(DialectFlags dialect) {
  LintGroup group = curated_rule_set_new(curated_dictionary(), dialect);
  lint_config_set(group.config(), "SpellCheck", RuleState::Off);
  return group;
}

TextCheck check_text(std::string_view text, DialectFlags dialect) {
  TextCheck out{engine_document(text), {}};
  KeptGroups& kept = kept_groups();
  std::lock_guard guard(kept.lock);
  try {
    KeptGroup& found = kept_group(kept, dialect);
    out.lints = found.group->lint_reusing(out.document, *found.segments);
  } catch (...) {
    // A group whose run failed may hold half-updated caches.
    drop_entry(kept, dialect);
    throw;
  }
  return out;
}

RuleByRuleCheck check_text_by_rule(std::string_view text, DialectFlags dialect) {
  RuleByRuleCheck out{engine_document(text), {}};
  KeptGroups& kept = kept_groups();
  std::lock_guard guard(kept.lock);
  try {
    out.by_rule = kept_group(kept, dialect).group->lint_by_rule(out.document);
  } catch (...) {
    drop_entry(kept, dialect);
    throw;
  }
  return out;
}

void release_loaded_data() {
  // The texts are read only for the digests the packed forms are checked
  // against, the packed tagger model once into the tagger; the packed word
  // map's spellings, identity index and automaton are read in place, so
  // their pages come back, from the program's file, as checks read them.
  for (std::string_view loaded : {curated_packed_dictionary(), curated_word_list_text(), curated_annotations_text(),
                                  embedded_packed_tagger_model(), embedded_tagger_model()})
    release_embedded_pages(loaded);
}

void prepare_check(DialectFlags dialect) {
  (void)curated_dictionary();
  (void)engine_tagging_services();
  release_loaded_data();
  KeptGroups& kept = kept_groups();
  std::lock_guard guard(kept.lock);
  (void)kept_group(kept, dialect);
}

std::vector<RuleListing> list_rules(DialectFlags dialect) {
  const LintGroup group = curated_rule_set_new(curated_dictionary(), dialect);
  const auto families = curated_rule_families();
  std::vector<RuleListing> out;
  const auto add = [&](const auto& rules, std::string_view map) {
    for (const auto& entry : rules) {
      const auto family = families.find(entry.first);
      out.push_back({entry.first, map, group.config().is_enabled(entry.first),
                     family == families.end() ? std::string_view("-") : family->second});
    }
  };
  add(group.plain_rules(), "plain");
  add(group.chunk_rules(), "chunk");
  add(group.sentence_rules(), "sentence");
  return out;
}

std::uint64_t checking_group_builds() {
  KeptGroups& kept = kept_groups();
  std::lock_guard guard(kept.lock);
  return kept.builds;
}

std::optional<LintGroupStats> checking_group_stats(DialectFlags dialect) {
  KeptGroups& kept = kept_groups();
  std::lock_guard guard(kept.lock);
  for (const KeptGroup& entry : kept.entries)
    if (entry.dialect == dialect) return entry.group->stats();
  return std::nullopt;
}

void set_checking_group_builder(std::function<LintGroup(DialectFlags)> builder) {
  KeptGroups& kept = kept_groups();
  std::lock_guard guard(kept.lock);
  kept.builder = std::move(builder);
  kept.entries.clear();
}

}  // namespace parsel
