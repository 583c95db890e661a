// Reuse of a rule group's findings per paragraph segment from one check to
// the next (`LintGroup::lint_reusing`).
//
// A segment is a run of a document's tokens up to and including a
// ParagraphBreak (or the last token). Chunks and sentences both end at a
// ParagraphBreak, so every unit of every expression rule lies inside one
// segment, and an expression rule sees nothing of its unit but the unit's
// tokens and their characters. A segment whose tokens (kinds with their
// annotations, spans relative to the segment) and characters equal those of a
// segment checked before therefore has exactly the findings it had then,
// relative to its start, for every expression rule of the group and of its
// nested groups, for the plain rules that only walk expression matches over
// units, and for the plain rules that read one paragraph at a time (run on
// the segment as a document of its own). Other plain rules that are not
// groups see the whole document and run on every call; so do rules that
// read beyond their unit, on every unit.
//
//   SegmentLintCache cache;                        // kept beside the group
//   std::vector<Lint> lints = group.lint_reusing(document, cache);
//
// The result is the list `group.lint(document)` gives. The cache is bounded
// by the characters it holds and keeps the segments used most recently; it
// forgets everything when the group's enabled rules change. It belongs to one
// group and is used under the same exclusive access as the group.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/document/document.h"
#include "engine/expr_linter/lint.h"

namespace parsel {

class LintGroup;
struct LintGroupStats;

// One finding position of the flattened output: a plain rule that sees the
// whole document, a plain rule that reads one paragraph at a time
// (Linter::paragraph_local, run on each segment's own document), a plain rule
// that walks units (LintGroup::UnitWalk, `group` its group), or one
// expression rule of one group in one pass.
struct LintSlot {
  enum class Kind : uint8_t { WholeDocument, ParagraphLocal, UnitWalk, Chunk, Sentence };
  Kind kind = Kind::WholeDocument;
  Linter* whole = nullptr;
  LintGroup* group = nullptr;
  const ExprLinter* rule = nullptr;
  std::string name;
  friend bool operator==(const LintSlot&, const LintSlot&) = default;
};

// The slots of a group in the order of `lint`'s output: names in byte order;
// for each name the plain rule (a nested group contributes its own slots),
// then the chunk rule, then the sentence rule; only rules switched on.
std::vector<LintSlot> lint_group_slots(LintGroup& group);

// What a remembered segment keeps of a token: what deciding that a segment
// is the same compares, and no more (24 bytes).
struct RememberedToken {
  uint32_t start = 0;  // relative to the segment start
  uint32_t length = 0;
  TokenKindTag tag = TokenKindTag::Word;
  uint8_t punctuation = 0;  // a punctuation's kind
  uint8_t currency = 0;     // and its currency
  bool twin = false;        // a quote with a twin
  uint32_t number = 0;      // a number's place in `numbers`
  // A word's metadata (the cache's shared copy; 0 for none), a quote's twin
  // relative to the segment's first token, or the count of other tokens.
  uint64_t value = 0;
};

// A remembered segment.
struct SegmentFindings {
  std::vector<RememberedToken> tokens;
  std::vector<Number> numbers;                                // the numbers among the tokens
  std::vector<char32_t> text;                                 // the characters the segment's tokens span
  std::vector<std::pair<uint32_t, std::vector<Lint>>> lints;  // by slot, spans relative to the start
  uint64_t chunk_units = 0;
  uint64_t sentence_units = 0;
  uint64_t used = 0;
};

// A paragraph segment (`piece`, its first token being the document's token
// number `first`) as a document of its own, what a paragraph-local rule is
// run on: the characters from its tokens' least start to their greatest end,
// token spans relative to that start, quote twins renumbered from its first
// token and dropped when they lie outside it.
struct SegmentDocument {
  Document document;
  uint64_t start = 0;  // the first character's index in the whole document
};
SegmentDocument paragraph_segment_document(Tokens piece, size_t first, Chars source);

class SegmentLintCache {
 public:
  static constexpr uint64_t kCharBudget = 600000;  // about three full checks

  size_t size() const { return entries_.size(); }
  uint64_t held_chars() const { return held_chars_; }
  // The copies of words' metadata the remembered segments share.
  size_t metadata_copies() const { return metadata_.size(); }
  void clear();

 private:
  friend std::vector<Lint> lint_segments_reusing(LintGroup&, LintGroupStats&, const Document&, SegmentLintCache&);
  std::vector<LintSlot> slots_;
  // The words' metadata the remembered tokens point at, one copy of each
  // (a document repeats a few thousand of them over and over), by a hash.
  // Declared before the segments, so that it outlives them.
  std::unordered_multimap<uint64_t, std::unique_ptr<const DictWordMetadata>> metadata_;
  size_t metadata_after_sweep_ = 0;
  std::unordered_multimap<uint64_t, std::unique_ptr<SegmentFindings>> entries_;
  uint64_t generation_ = 0;
  uint64_t held_chars_ = 0;
};

// The work of `group.lint_reusing(document, cache)`, counted in `stats`
// (the group's own).
std::vector<Lint> lint_segments_reusing(LintGroup& group, LintGroupStats& stats, const Document& document,
                                        SegmentLintCache& cache);

}  // namespace parsel
