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

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Moves `at` one character forward or back in valid UTF-8.
std::size_t next_char(std::string_view text, std::size_t at) {
  ++at;
  while (at < text.size() && is_continuation(text[at])) ++at;
  return at;
}
std::size_t previous_char(std::string_view text, std::size_t at) {
  --at;
  while (at > 0 && is_continuation(text[at])) --at;
  return at;
}

bool word_at(std::string_view text, std::size_t at) {
  return at < text.size() && mq::replace::is_word_character(mq::replace::scalar_at(text, at));
}

}  // namespace

std::string snippet_at_words(std::string_view line, std::size_t start, std::size_t end) {
  // The window of cut_snippet: up to 80 characters before the hit, up to 400
  // from there (longer when the hit reaches further).
  std::size_t hit = std::min(start, line.size());
  while (hit > 0 && hit < line.size() && is_continuation(line[hit])) --hit;
  std::size_t hit_end = std::max(hit, std::min(end, line.size()));
  while (hit_end < line.size() && is_continuation(line[hit_end])) ++hit_end;
  std::size_t begin = hit;
  for (int back = 0; begin > 0 && back < 80; ++back) begin = previous_char(line, begin);
  std::size_t stop = begin;
  for (int ahead = 0; stop < line.size() && ahead < 400; ++ahead) stop = next_char(line, stop);
  stop = stop < line.size() ? std::max(stop, hit_end) : line.size();
  // A cut inside a word moves to that word's edge: forward past it at the
  // start, back before it at the end; never into the hit, at most 30
  // characters, and not for a "word" longer than that.
  if (begin > 0 && word_at(line, begin) && word_at(line, previous_char(line, begin))) {
    std::size_t at = begin;
    for (int steps = 0; at < hit && word_at(line, at) && steps < 30; ++steps) at = next_char(line, at);
    if (!word_at(line, at)) {
      while (at < hit && (line[at] == ' ' || line[at] == '\t')) ++at;
      begin = at;
    }
  }
  if (stop < line.size() && word_at(line, stop) && word_at(line, previous_char(line, stop))) {
    std::size_t at = stop;
    for (int steps = 0; at > hit_end && word_at(line, previous_char(line, at)) && steps < 30; ++steps)
      at = previous_char(line, at);
    if (!word_at(line, previous_char(line, at))) {
      while (at > hit_end && (line[at - 1] == ' ' || line[at - 1] == '\t')) --at;
      stop = at;
    }
  }
  return mq::storage::framed_snippet(line, begin, stop);
}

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
      // A wiki link is a link, already listed as one, not a mention.
      const auto links = wiki_link_spans(line.blanked);
      for (const PhraseMatcher::Hit& hit : hits) {
        const std::size_t e = owner_of[hit.pattern];
        const EntityRecord& entity = entities[e];
        if (entity.file == file.path) continue;
        const std::uint32_t start = folded.byte_start[hit.start];
        const std::uint32_t end = folded.byte_end[hit.end];
        if (start == mq::storage::kNoBoundary || end == mq::storage::kNoBoundary) continue;
        if (!whole_word(line.blanked, start, end)) continue;
        if (std::any_of(links.begin(), links.end(), [&](const auto& l) { return start < l.second && l.first < end; }))
          continue;
        const Seen here{e, start, end};
        if (std::find(seen.begin(), seen.end(), here) != seen.end()) continue;
        seen.push_back(here);
      }
      // One occurrence of an entity is one mention: "Miss Eliza Bennet" is
      // not also a mention of the same entity's alias "Eliza" inside it.
      for (const Seen& here : seen) {
        const bool inside = std::any_of(seen.begin(), seen.end(), [&](const Seen& other) {
          return other.entity == here.entity && !(other == here) && other.start <= here.start && here.end <= other.end;
        });
        if (inside) continue;
        const EntityRecord& entity = entities[here.entity];
        const std::size_t start = here.start;
        const std::size_t end = here.end;
        mentions.push_back(EntityMention{file.path, entity.file, std::string(line.text.substr(start, end - start)),
                                         line.number, snippet_at_words(line.text, start, end)});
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
