/*
 * Supplies the shared parts from which rules are put together: steps that test a token, small
 * lists and maps of expressions, and two linters that turn matches into replacement suggestions.
 * The steps look at dictionary metadata or at the token's own characters and are combined into
 * longer sequences by the callers. Matches become lints through a callback in
 * `collect_lints_from_matches`, or through the `match_to_lint` methods. The phrase linter matches
 * first and then looks the matched text up again in its tables to find the corrections.
 */
#include "engine/linting/rule_pieces.h"

#include "engine/case_mapping.h"
#include "engine/document/document.h"
#include "engine/expr_linter/case_copy.h"

// Accepts a token only when it is tagged as a pronoun and its dictionary entry also has pronoun
// data. Words whose determiner data marks them as possessive are turned away despite the tag, and
// so are "something", "nothing" and "every" in any letter case.
ExprBox tagged_pronoun_step() {
  return predicate_step([](const Token& t, Chars source) {
    const DictWordMetadata* m = meta_of(t);
    // The order matters: the metadata pointer and the optional tag are both checked before they
    // are read.
    if (!m || !m->pos_tag || *m->pos_tag != UPOS::PRON || !m->pronoun) return false;
    if (m->determiner && flag_true(m->determiner->is_possessive)) return false;
    const Chars text = token_chars(t, source);
    return !(lower_full_equals(text, "something") || lower_full_equals(text, "nothing") ||
             lower_full_equals(text, "every"));
  });
}

// Compares the characters, not the numeric value, so a number written "022" or "22.0" does not
// match although it equals 22.
ExprBox number_22_step() {
  return predicate_step([](const Token& t, Chars source) {
    if (!t.kind.is_number()) return false;
    const Chars text = token_chars(t, source);
    return text.size() == 2 && text[0] == U'2' && text[1] == U'2';
  });
}

// The word must be marked as a proper noun in its metadata as well as match the text, so the same
// letters without that mark fail. The step keeps its own `CharString` built from `word`, because
// it runs after this call has returned.
ExprBox proper_noun_text_step(std::string_view word) {
  return predicate_step([w = CharString(word)](const Token& t, Chars source) {
    const DictWordMetadata* m = meta_of(t);
    return m && m->noun && flag_true(m->noun->is_proper) && folded_text_is(token_chars(t, source), w.view());
  });
}

namespace {
// A number counts as ordinal when it carries a suffix; a token that is not a number gives a null
// pointer and so false.
bool is_ordinal(const Token& t) {
  const Number* n = t.kind.number();
  return n && n->suffix.has_value();
}
}  // namespace

ExprBox ordinal_number_step() {
  return predicate_step([](const Token& t, Chars) { return is_ordinal(t); });
}

// The ordinal test comes first because the noun test needs word metadata. A word that can also be
// an adjective or an adverb is refused, even if it is a noun here.
ExprBox ordinal_or_plain_noun_step() {
  return predicate_step([](const Token& t, Chars) {
    if (is_ordinal(t)) return true;
    const DictWordMetadata* m = meta_of(t);
    return m && m->noun && !m->adjective && !m->adverb;
  });
}

// The two are alternatives, not a sequence: a single separator of either sort is enough.
ExprBox whitespace_or_hyphen_step() {
  ExprList members;
  members.push_back(whitespace_step());
  members.push_back(hyphen_step());
  return box(FirstOfExpr(std::move(members)));
}

namespace {
// Matches only when the cursor stands on the first word-like token of the slice, and returns an
// empty span there, so it tests the position without consuming the word. With a quotation mark, a
// word, a space and a word, cursor 1 gives the span 1 to 1, while cursors 0 and 3 give no match.
class FirstWordLikeStep final : public Expr {
 public:
  MatchSpan run(size_t cursor, Tokens tokens, Chars) const override {
    // The scan starts at the slice's beginning rather than at the cursor, since an earlier word
    // must rule the cursor out.
    for (size_t i = 0; i < tokens.size(); ++i)
      if (tokens[i].kind.is_word_like()) {
        if (i == cursor) return TokenSpan{cursor, cursor};
        return std::nullopt;
      }
    return std::nullopt;
  }
};
}  // namespace

ExprBox first_word_like_step() { return std::make_unique<FirstWordLikeStep>(); }

// The position test goes first in the list and the sequence second; how the two are combined is up
// to the caller.
ExprList first_word_and_seq_pair(SequenceExpr sequence) {
  return expr_pair(first_word_like_step(), box(std::move(sequence)));
}

ExprList word_set_and_seq_pair(WordSet set, SequenceExpr sequence) {
  return expr_pair(box(std::move(set)), box(std::move(sequence)));
}

// Files one shared "that that" sequence under both the small and the capitalised first word. An
// all-capitals "THAT" gets no key of its own.
WordExprMap word_expr_map_build() {
  WordExprMap map;
  SharedExpr<SequenceExpr> shared(SequenceExpr().then_spaced_words({"that", "that"}));
  expr_map_insert_shared(map, "that", shared.clone());
  expr_map_insert_shared(map, "That", shared.clone());
  return map;
}

// Appends one sequence per entry to `output`, in the entries' order, and leaves what is already
// there. A plural past entry with `order` false gives "there were" and the plural tail; a singular
// present one with `order` true gives "is there" and the singular tail.
void there_be_patterns(std::span<const ThereBeEntry> entries, const SharedExpr<Expr>& singular_tail,
                       const SharedExpr<Expr>& plural_tail, ExprList& output) {
  for (const ThereBeEntry& e : entries) {
    const char* verb = e.plural ? (e.past ? "were" : "are") : (e.past ? "was" : "is");
    const std::string_view first = e.order ? verb : "there";
    const std::string_view second = e.order ? "there" : verb;
    SequenceExpr seq = seq_of_word(first).then_whitespace().then_word(second).then_whitespace();
    // The tails are cloned because several entries may use the same one.
    seq = std::move(seq).then_shared(e.plural ? plural_tail.clone() : singular_tail.clone());
    output.push_back(box(std::move(seq)));
  }
}

// True only if the very next token is a hyphen; a space before the hyphen makes it false. A
// missing context or nothing after the match also gives false, and that check must precede
// `front()`.
bool context_next_is_hyphen(const std::optional<LintContext>& context) {
  if (!context || context->after.empty()) return false;
  return context->after.front().kind.is_punctuation_kind(PunctuationKind::Hyphen);
}

// Searches each chunk separately, so no match can run across a chunk boundary. The callback may
// return nothing to drop a match.
std::vector<Lint> collect_lints_from_matches(const Expr& pattern, const Document& document, const MatchToLint& to_lint) {
  std::vector<Lint> lints;
  const Chars source = document.chars();
  for (Tokens chunk : document.chunks()) {
    for_each_match(pattern, chunk, source, [&](const TokenSpan& m) {
      // The match's indices count from the start of the chunk, so they must be applied to `chunk`
      // and not to the document's full token list.
      if (auto lint = to_lint(span_tokens(m, chunk), source)) lints.push_back(std::move(*lint));
    });
  }
  return lints;
}

ReplacePatternLinter::ReplacePatternLinter(ExprBox pattern, std::string correct, std::string message,
                                           std::string description, std::optional<LintKind> kind)
    : description_(std::move(description)),
      replacements_{std::move(correct)},
      message_(std::move(message)),
      pattern_(std::move(pattern)),
      lint_kind_(kind.value_or(LintKind::Miscellaneous)) {}

// The single correction is kept as a one-item list, the form handed to `replacement_lint`; an
// empty result from there passes through as no lint.
std::optional<Lint> ReplacePatternLinter::match_to_lint(Tokens matched, Chars source) const {
  return replacement_lint(matched, source, replacements_, true, message_, lint_kind_);
}

ReplacePatternLinter replace_pattern_linter_new(ExprBox pattern, std::string_view correct, std::string message,
                                                std::string description, std::optional<LintKind> kind) {
  return ReplacePatternLinter(std::move(pattern), std::string(correct), std::move(message), std::move(description),
                              kind);
}

// Only the wrong phrases become patterns; the corrections stay in the tables and are read at each
// match. The spans do not own their elements, so the caller's tables must outlive the linter.
MapPhraseLinter::MapPhraseLinter(std::span<const PhrasePair> pairs, std::span<const PhraseGroup> groups,
                                 std::string message, std::string description, std::optional<LintKind> kind)
    : description_(std::move(description)),
      message_(std::move(message)),
      pairs_(pairs),
      groups_(groups),
      lint_kind_(kind.value_or(LintKind::Miscellaneous)) {
  for (const PhrasePair& p : pairs_) patterns_.push(box(fixed_phrase_from_str(p.wrong)));
  for (const PhraseGroup& g : groups_)
    for (std::string_view w : g.wrong) patterns_.push(box(fixed_phrase_from_str(w)));
}

// The match does not say which phrase was found, so the matched text is compared with every wrong
// phrase again. Each equal pair adds its correction, so two pairs with the same wrong phrase yield
// two suggestions, in table order, with those from groups after them.
std::optional<Lint> MapPhraseLinter::match_to_lint(Tokens matched, Chars source) const {
  const auto span = token_span_bounds(matched);
  if (!span) return std::nullopt;
  const Chars text = span_content(*span, source);
  const auto equals_folded = [&](std::string_view phrase) {
    // Decoding first makes both lengths count characters: "café" is five bytes in UTF-8 but four
    // characters. Only ASCII letters are folded, so "É" and "é" stay different.
    const std::vector<char32_t> chars = utf8_to_chars(phrase);
    if (chars.size() != text.size()) return false;
    for (size_t i = 0; i < chars.size(); ++i)
      if (ascii_lower(chars[i]) != ascii_lower(text[i])) return false;
    return true;
  };
  Lint lint;
  for (const PhrasePair& p : pairs_)
    if (equals_folded(p.wrong)) lint.suggestions.push_back(Suggestion::replace_with_str(p.correct));
  for (const PhraseGroup& g : groups_) {
    // The flag makes a group add its corrections once, even if two of its wrong phrases differ
    // only in case and both equal the text.
    bool hit = false;
    for (std::string_view w : g.wrong) hit = hit || equals_folded(w);
    if (hit)
      for (std::string_view c : g.correct) lint.suggestions.push_back(Suggestion::replace_with_str(c));
  }
  // No equal phrase, or a group without corrections, means no lint rather than one with nothing to
  // offer.
  if (lint.suggestions.empty()) return std::nullopt;
  lint.span = *span;
  lint.message = message_;
  lint.lint_kind = lint_kind_;
  lint.priority = 31;
  return lint;
}

// The message and description are copied, so they may be temporary, but the pairs are passed on as
// a view.
MapPhraseLinter map_phrase_linter_from_pairs(std::span<const PhrasePair> pairs, std::string_view message,
                                             std::string_view description, std::optional<LintKind> kind) {
  return MapPhraseLinter(pairs, {}, std::string(message), std::string(description), kind);
}

MapPhraseLinter map_phrase_linter_from_groups(std::span<const PhraseGroup> groups, std::string_view message,
                                              std::string_view description, std::optional<LintKind> kind) {
  return MapPhraseLinter({}, groups, std::string(message), std::string(description), kind);
}

// The result of `add_chunk_rule` is returned unchanged, and the caller's pointer is moved into the
// call.
bool lint_group_add_phrase_rule(LintGroup& group, std::string_view name, std::shared_ptr<const MapPhraseLinter> rule) {
  return group.add_chunk_rule(name, std::move(rule));
}
