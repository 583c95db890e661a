// Mentions: every name and alias of every entity sought at once, ignoring
// letter case, as whole words, in the body lines of the other documents.
#include <algorithm>
#include <map>

#include "replace/word_chars.h"
#include "lib/storage/text_match.h"
#include "workspace_intelligence/intelligence.h"
#include "workspace_intelligence/phrase_matcher.h"

namespace mq::intelligence {

namespace {

bool is_ascii(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

bool whole_word(std::string_view line, std::size_t start, std::size_t end) {
  if (start > 0 && mq::replace::is_word_character(mq::replace::scalar_before(line, start))) return false;
  if (end < line.size() && mq::replace::is_word_character(mq::replace::scalar_at(line, end))) return false;
  return true;
}

}  // namespace

std::vector<EntityMention> collect_mentions(const std::vector<ScannedFile>& files,
                                            const std::vector<EntityRecord>& entities, Diagnostics& diagnostics) {
  std::vector<EntityMention> mentions;
  // A key is its phrase lower-cased as a whole string (a final capital
  // sigma becomes the final small one), as the phrase is written in running
  // text; the searched lines are folded character by character.
  std::map<std::string, std::vector<std::size_t>> phrase_map;
  for (std::size_t e = 0; e < entities.size(); ++e) {
    auto add = [&](const std::string& phrase) {
      std::vector<std::size_t>& owners = phrase_map[lower_string(phrase)];
      if (std::find(owners.begin(), owners.end(), e) == owners.end()) owners.push_back(e);
    };
    add(entities[e].name);
    for (const std::string& alias : entities[e].aliases) add(alias);
  }

  std::vector<std::string> patterns;
  std::vector<std::size_t> owner_of;
  for (const auto& [phrase, owners] : phrase_map) {
    if (owners.size() > 1) {
      push_diagnostic(diagnostics,
                      make_diagnostic(std::nullopt, std::nullopt, "ambiguousEntityPhrase",
                                      "Entity name or alias '" + phrase + "' belongs to multiple entities"));
      continue;
    }
    if (patterns.size() >= kMaxPhrases) {
      push_diagnostic(diagnostics, make_diagnostic(std::nullopt, std::nullopt, "entityPhraseLimit",
                                                   "Entity mention scanning was limited to 2000 unique phrases"));
      break;
    }
    patterns.push_back(phrase);
    owner_of.push_back(owners.front());
  }
  if (patterns.empty()) return mentions;

  std::string error;
  bool built = false;
  const PhraseMatcher matcher = PhraseMatcher::build(patterns, error, built);
  if (!built) {
    push_diagnostic(diagnostics, make_diagnostic(std::nullopt, std::nullopt, "entityMatcherError", error));
    return mentions;
  }

  struct Seen {
    std::size_t entity, start, end;
    bool operator==(const Seen&) const = default;
  };
  std::vector<PhraseMatcher::Hit> hits;
  std::vector<Seen> seen;
  std::string folded_only;
  bool full = false;
  for (const ScannedFile& file : files) {
    if (full) break;
    for_each_scan_line(file, [&](const ScanLine& line) {
      if (full) return;
      // Most lines mention nothing: a pass over the plain folded text
      // decides before the offset maps are built.
      if (is_ascii(line.blanked)) {
        if (!matcher.any_in_ascii_folded(line.blanked)) return;
      } else {
        mq::storage::fold_case_into(line.blanked, folded_only);
        if (!matcher.any_in_ascii_folded(folded_only)) return;
      }
      const mq::storage::FoldedText folded = mq::storage::fold_case_with_offsets(line.blanked);
      hits.clear();
      seen.clear();
      matcher.find_all(folded.folded, hits);
      for (const PhraseMatcher::Hit& hit : hits) {
        const std::size_t e = owner_of[hit.pattern];
        const EntityRecord& entity = entities[e];
        if (entity.file == file.path) continue;
        const std::uint32_t start = folded.byte_start[hit.start];
        const std::uint32_t end = folded.byte_end[hit.end];
        if (start == mq::storage::kNoBoundary || end == mq::storage::kNoBoundary) continue;
        if (!whole_word(line.blanked, start, end)) continue;
        const Seen here{e, start, end};
        if (std::find(seen.begin(), seen.end(), here) != seen.end()) continue;
        seen.push_back(here);
        mentions.push_back(EntityMention{file.path, entity.file, std::string(line.text.substr(start, end - start)),
                                         line.number, mq::storage::cut_snippet(line.text, start, end)});
        if (mentions.size() >= kMaxMentions) {
          push_diagnostic(diagnostics, make_diagnostic(std::nullopt, std::nullopt, "entityMentionLimit",
                                                       "Entity mention results were limited to 10000"));
          full = true;
          return;
        }
      }
    });
  }
  std::stable_sort(mentions.begin(), mentions.end(), [](const EntityMention& a, const EntityMention& b) {
    if (a.source != b.source) return a.source < b.source;
    if (a.line != b.line) return a.line < b.line;
    if (a.entityFile != b.entityFile) return a.entityFile < b.entityFile;
    return a.matched < b.matched;
  });
  return mentions;
}

}  // namespace mq::intelligence
