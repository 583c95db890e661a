#include "engine/linting/kit/rule_pieces.h"

#include "engine/case_mapping.h"
#include "engine/document/document.h"
#include "engine/expr_linter/case_copy.h"

namespace parsel {

ExprBox tagged_pronoun_step() {
  return predicate_step([](const Token& t, Chars source) {
    const DictWordMetadata* m = meta_of(t);
    if (!m || !m->pos_tag || *m->pos_tag != UPOS::PRON || !m->pronoun) return false;
    if (m->determiner && flag_true(m->determiner->is_possessive)) return false;
    const Chars text = token_chars(t, source);
    return !(lower_full_equals(text, "something") || lower_full_equals(text, "nothing") ||
             lower_full_equals(text, "every"));
  });
}

ExprBox number_22_step() {
  return predicate_step([](const Token& t, Chars source) {
    if (!t.kind.is_number()) return false;
    const Chars text = token_chars(t, source);
    return text.size() == 2 && text[0] == U'2' && text[1] == U'2';
  });
}

ExprBox proper_noun_text_step(std::string_view word) {
  return predicate_step([w = CharString(word)](const Token& t, Chars source) {
    const DictWordMetadata* m = meta_of(t);
    return m && m->noun && flag_true(m->noun->is_proper) && folded_text_is(token_chars(t, source), w.view());
  });
}

namespace {
bool is_ordinal(const Token& t) {
  const Number* n = t.kind.number();
  return n && n->suffix.has_value();
}
}  // namespace

ExprBox ordinal_number_step() {
  return predicate_step([](const Token& t, Chars) { return is_ordinal(t); });
}

ExprBox ordinal_or_plain_noun_step() {
  return predicate_step([](const Token& t, Chars) {
    if (is_ordinal(t)) return true;
    const DictWordMetadata* m = meta_of(t);
    return m && m->noun && !m->adjective && !m->adverb;
  });
}

ExprBox whitespace_or_hyphen_step() {
  ExprList members;
  members.push_back(whitespace_step());
  members.push_back(hyphen_step());
  return box(FirstOfExpr(std::move(members)));
}

namespace {
class FirstWordLikeStep final : public Expr {
 public:
  // Looks back from the cursor, and only from a word-like token: a scan from
  // the start at every cursor would be quadratic in a long chunk of
  // punctuation.
  MatchSpan run(size_t cursor, Tokens tokens, Chars) const override {
    if (cursor >= tokens.size() || !tokens[cursor].kind.is_word_like()) return std::nullopt;
    for (size_t i = cursor; i > 0; --i)
      if (tokens[i - 1].kind.is_word_like()) return std::nullopt;
    return TokenSpan{cursor, cursor};
  }
};
}  // namespace

ExprBox first_word_like_step() { return std::make_unique<FirstWordLikeStep>(); }

ExprList first_word_and_seq_pair(SequenceExpr sequence) {
  return expr_pair(first_word_like_step(), box(std::move(sequence)));
}

ExprList word_set_and_seq_pair(WordSet set, SequenceExpr sequence) {
  return expr_pair(box(std::move(set)), box(std::move(sequence)));
}

WordExprMap word_expr_map_build() {
  WordExprMap map;
  SharedExpr<SequenceExpr> shared(SequenceExpr().then_spaced_words({"that", "that"}));
  expr_map_insert_shared(map, "that", shared.clone());
  expr_map_insert_shared(map, "That", shared.clone());
  return map;
}

void there_be_patterns(std::span<const ThereBeEntry> entries, const SharedExpr<Expr>& singular_tail,
                       const SharedExpr<Expr>& plural_tail, ExprList& output) {
  for (const ThereBeEntry& e : entries) {
    const char* verb = e.plural ? (e.past ? "were" : "are") : (e.past ? "was" : "is");
    const std::string_view first = e.order ? verb : "there";
    const std::string_view second = e.order ? "there" : verb;
    SequenceExpr seq = seq_of_word(first).then_whitespace().then_word(second).then_whitespace();
    seq = std::move(seq).then_shared(e.plural ? plural_tail.clone() : singular_tail.clone());
    output.push_back(box(std::move(seq)));
  }
}

bool context_next_is_hyphen(const std::optional<LintContext>& context) {
  if (!context || context->after.empty()) return false;
  return context->after.front().kind.is_punctuation_kind(PunctuationKind::Hyphen);
}

std::vector<Lint> collect_lints_from_matches(const Expr& pattern, const Document& document,
                                             const MatchToLint& to_lint) {
  std::vector<Lint> lints;
  const Chars source = document.chars();
  for (Tokens chunk : document.chunks()) {
    for_each_match(pattern, chunk, source, [&](const TokenSpan& m) {
      if (auto lint = to_lint(span_tokens(m, chunk), source)) lints.push_back(std::move(*lint));
    });
  }
  return lints;
}

}  // namespace parsel
