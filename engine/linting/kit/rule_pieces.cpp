/*
 * Supplies one-token predicates, small combinators and checks from which rules assemble their
 * patterns, plus a walk that turns matches into lints. Most builders return a fresh expression
 * that the caller owns and places in a larger pattern. The substantial piece is an indexed set of
 * alternatives: pushing files each one under the hash of its first word, and running tries only
 * those filed under the cursor's word together with the unkeyed ones. All alternatives should be
 * pushed before the set is run, since running only reads the index.
 */
#include "engine/linting/kit/rule_pieces.h"

#include "common/case_mapping.h"
#include "engine/document/document.h"
#include "engine/expr/fixed_phrase.h"
#include "engine/expr/sequence_expr.h"
#include "engine/expr/steps.h"
#include "engine/expr_linter/case_copy.h"

namespace parsel {

// Needs both the PRON tag and pronoun data in the dictionary entry; either one alone is not
// enough.
ExprBox tagged_pronoun_step() {
  return predicate_step([](const Token& t, Chars source) {
    const DictWordMetadata* m = meta_of(t);
    if (!m || !m->pos_tag || *m->pos_tag != UPOS::PRON || !m->pronoun) return false;
    // Words that are also possessive determiners are refused, even though they are tagged as
    // pronouns.
    if (m->determiner && flag_true(m->determiner->is_possessive)) return false;
    const Chars text = token_chars(t, source);
    return !(lower_full_equals(text, "something") || lower_full_equals(text, "nothing") ||
             lower_full_equals(text, "every"));
  });
}

// Tests the spelling and not the value, so a number written "22.0" is refused.
ExprBox number_22_step() {
  return predicate_step([](const Token& t, Chars source) {
    if (!t.kind.is_number()) return false;
    const Chars text = token_chars(t, source);
    return text.size() == 2 && text[0] == U'2' && text[1] == U'2';
  });
}

// The spelling alone is not enough: the entry must have noun data with the proper flag set.
ExprBox proper_noun_text_step(std::string_view word) {
  return predicate_step([w = CharString(word)](const Token& t, Chars source) {
    const DictWordMetadata* m = meta_of(t);
    return m && m->noun && flag_true(m->noun->is_proper) && folded_text_is(token_chars(t, source), w.view());
  });
}

namespace {
// A number counts as ordinal when it carries a suffix, as "3rd" does and "3" does not.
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
    // "Plain" excludes nouns that also have adjective or adverb data, so ambiguous words do not
    // match.
    return m && m->noun && !m->adjective && !m->adverb;
  });
}

// The boxed counterpart of two_step_expr_new(), for places that take an ExprBox. No token is both
// whitespace and a hyphen, so the order of the members does not affect the result.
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
    // Stops at the nearest earlier word-like token. With a quotation mark at 0 and words at 1 and
    // 3, cursor 1 matches and cursor 3 fails on reaching index 1.
    for (size_t i = cursor; i > 0; --i)
      if (tokens[i - 1].kind.is_word_like()) return std::nullopt;
    // The empty span consumes nothing, so the word itself is still there for another expression to
    // match at the same cursor.
    return TokenSpan{cursor, cursor};
  }
};
}  // namespace

ExprBox first_word_like_step() { return std::make_unique<FirstWordLikeStep>(); }

// Only builds the list; the combinator that receives it decides whether both members must match or
// either will do.
ExprList first_word_and_seq_pair(SequenceExpr sequence) {
  return expr_pair(first_word_like_step(), box(std::move(sequence)));
}

ExprList word_set_and_seq_pair(WordSet set, SequenceExpr sequence) {
  return expr_pair(box(std::move(set)), box(std::move(sequence)));
}

// Two keys are filed because the sentence-initial spelling needs its own entry; both clones refer
// to the one sequence built here.
WordExprMap word_expr_map_build() {
  WordExprMap map;
  SharedExpr<SequenceExpr> shared(SequenceExpr().then_spaced_words({"that", "that"}));
  expr_map_insert_shared(map, "that", shared.clone());
  expr_map_insert_shared(map, "That", shared.clone());
  return map;
}

// Appends one sequence per entry, in table order, and keeps what `output` already holds. An entry
// with all three flags set gives "were there " plus the plural tail; one with none set gives
// "there is " plus the singular tail.
void there_be_patterns(std::span<const ThereBeEntry> entries, const SharedExpr<Expr>& singular_tail,
                       const SharedExpr<Expr>& plural_tail, ExprList& output) {
  for (const ThereBeEntry& e : entries) {
    const char* verb = e.plural ? (e.past ? "were" : "are") : (e.past ? "was" : "is");
    const std::string_view first = e.order ? verb : "there";
    const std::string_view second = e.order ? "there" : verb;
    // The sequence already consumes the whitespace after the second word, so a tail must start at
    // its first word.
    SequenceExpr seq = seq_of_word(first).then_whitespace().then_word(second).then_whitespace();
    seq = std::move(seq).then_shared(e.plural ? plural_tail.clone() : singular_tail.clone());
    output.push_back(box(std::move(seq)));
  }
}

// Without context, or with nothing after the match, the answer is false.
bool context_next_is_hyphen(const std::optional<LintContext>& context) {
  if (!context || context->after.empty()) return false;
  return context->after.front().kind.is_punctuation_kind(PunctuationKind::Hyphen);
}

// Each chunk is walked on its own, so a match cannot cross a chunk boundary. Lints come out in
// chunk order, and a match for which `to_lint` returns nothing is dropped.
std::vector<Lint> collect_lints_from_matches(const Expr& pattern, const Document& document,
                                             const MatchToLint& to_lint) {
  std::vector<Lint> lints;
  const Chars source = document.chars();
  for (Tokens chunk : document.chunks()) {
    for_each_match(pattern, chunk, source, [&](const TokenSpan& m) {
      // The match indexes are relative to the chunk, while `source` is the whole document's text.
      if (auto lint = to_lint(span_tokens(m, chunk), source)) lints.push_back(std::move(*lint));
    });
  }
  return lints;
}

namespace {
// Argument order is priority order: the second expression counts only where the first does not
// match.
FirstOfExpr first_of(ExprBox first, ExprBox second) {
  ExprList members;
  members.push_back(std::move(first));
  members.push_back(std::move(second));
  return FirstOfExpr(std::move(members));
}
}  // namespace

FirstOfExpr first_of_two_derived_from(WordId first, WordId second) {
  return first_of(box(DerivedFromExpr(first)), box(DerivedFromExpr(second)));
}

FirstOfExpr two_step_expr_new() { return first_of(whitespace_step(), hyphen_step()); }

FirstOfExpr first_of_upos_set_and_ordinal(UposSet tags) {
  return first_of(box(std::move(tags)), ordinal_number_step());
}

// The tag set is tried first; the step after it adds ordinals and nouns without adjective or
// adverb data.
FirstOfExpr first_of_upos_set_and_ordinal_or_noun(UposSet tags) {
  return first_of(box(std::move(tags)), ordinal_or_plain_noun_step());
}

FirstOfExpr word_list_expr_build(UposSet tags, WordSet words) {
  return first_of(box(std::move(tags)), box(std::move(words)));
}

ExprBox fixed_phrase_box(std::string_view phrase) { return box(fixed_phrase_from_str(phrase)); }

// Files the alternative added last, so it must be called after the push into `alternatives_`. The
// stored number is also the alternative's rank when matches tie.
void FirstWordAlternatives::index(Chars first_word) {
  const uint32_t at = static_cast<uint32_t>(alternatives_.size() - 1);
  if (first_word.empty())
    anywhere_.push_back(at);
  else
    by_first_word_[folded_text_hash(first_word)].push_back(at);
}

// The key must be the only word the alternative can start with, up to case folding; under a wrong
// key it would not be tried where it could match.
void FirstWordAlternatives::push(ExprBox alternative, Chars first_word) {
  // The raw pointer is taken before the box is moved. It stays valid afterwards, because moving
  // the box or growing `owned_` does not move the expression itself.
  alternatives_.push_back(alternative.get());
  owned_.push_back(std::move(alternative));
  index(first_word);
}

// Nothing is added to `owned_`, so that list can be shorter than `alternatives_` and the two must
// not be indexed in parallel.
void FirstWordAlternatives::push_borrowed(const Expr& alternative, Chars first_word) {
  alternatives_.push_back(&alternative);
  index(first_word);
}

// An empty phrase, or one that starts with something other than a word, is filed without a key and
// tried at every cursor. The document must live through the call to push(), which hashes the
// characters of its first token.
void FirstWordAlternatives::push_phrase(ExprBox alternative, std::string_view phrase) {
  const Document doc = document_from_plain_text(phrase);
  const Tokens tokens = doc.token_slice();
  if (tokens.empty() || !tokens.front().kind.is_word())
    push(std::move(alternative), {});
  else
    push(std::move(alternative), token_chars(tokens.front(), doc.chars()));
}

// A single alternative that returns false makes the whole answer false; keys added by earlier
// alternatives are not taken back.
bool FirstWordAlternatives::start_words(StartWordKeys& keys) const {
  for (const Expr* alternative : alternatives_)
    if (!alternative->start_words(keys)) return false;
  return true;
}

// The longest match wins and `tie_` settles equal widths by index. Comparing indexes is necessary
// because alternatives are not visited in the order they were pushed. Say number 0 is keyed,
// number 1 is not, and both match three tokens: 1 is considered first, then 0 replaces it under
// Tie::First but not under Tie::Last.
MatchSpan FirstWordAlternatives::run(size_t cursor, Tokens tokens, Chars source) const {
  MatchSpan best;
  uint32_t best_index = 0;
  const auto consider = [&](uint32_t i) {
    const MatchSpan m = alternatives_[i]->run(cursor, tokens, source);
    if (!m) return;
    const uint64_t width = m->end - m->start;
    const bool wins = !best || width > best->end - best->start ||
                      (width == best->end - best->start && (tie_ == Tie::Last ? i > best_index : i < best_index));
    if (wins) {
      best = m;
      best_index = i;
    }
  };
  for (uint32_t i : anywhere_) consider(i);
  // At the end of the tokens there is no word to look up, so only unkeyed alternatives run.
  if (cursor < tokens.size() && !by_first_word_.empty()) {
    // Words whose hashes collide share a list. That only costs extra runs, since each alternative
    // still tests the tokens itself.
    const auto it = by_first_word_.find(folded_text_hash(token_chars(tokens[cursor], source)));
    if (it != by_first_word_.end())
      for (uint32_t i : it->second) consider(i);
  }
  return best;
}

// Each member is contained in the one before it, going from the word with its marker down to the
// letter alone.
WithinExpr plural_marker_pattern() {
  const auto open = [] { return punctuation_kind_step(PunctuationKind::OpenRound); };
  const auto close = [] { return punctuation_kind_step(PunctuationKind::CloseRound); };
  ExprList members;
  members.push_back(box(SequenceExpr().then(any_word_step()).then(open()).then_word("s").then(close())));
  members.push_back(box(SequenceExpr().then(open()).then_word("s").then(close())));
  members.push_back(box(SequenceExpr().then_word("s")));
  return WithinExpr(std::move(members));
}

std::string currency_format_amount(Currency currency, const Number& number) {
  std::string symbol;
  append_utf8(symbol, currency_symbol(currency));
  const std::string amount = number_display(number);
  // Currencies not listed put the symbol directly before the amount; the listed ones differ in
  // side, spacing or both.
  switch (currency) {
    case Currency::Cent: return amount + symbol;
    case Currency::Ruble:
    case Currency::Lira:
    case Currency::Baht: return amount + " " + symbol;
    case Currency::Yen:
    case Currency::Won: return symbol + " " + amount;
    default: return symbol + amount;
  }
}

// The tokens must be passed in text order, since the span runs from the start of `first` to the
// end of `second`. Text already in the expected form gives no lint.
std::optional<Lint> currency_pair_lint(const Token& first, const Token& second, Chars source) {
  const Punctuation* p = first.kind.punctuation();
  const Number* n = second.kind.number();
  if (!(p && p->kind == PunctuationKind::Currency && n)) {
    p = second.kind.punctuation();
    n = first.kind.number();
    if (!(p && p->kind == PunctuationKind::Currency && n)) return std::nullopt;
  }
  const Span span = span_new(first.span.start, second.span.end);
  // Whitespace between the tokens counts: "$ 5" has three characters against two in "$5", so it is
  // reported with "$5" as the replacement.
  const std::string expected = currency_format_amount(p->currency, *n);
  const std::vector<char32_t> expected_chars = utf8_to_chars(expected);
  const Chars written = span_content(span, source);
  if (written.size() == expected_chars.size() && std::equal(written.begin(), written.end(), expected_chars.begin()))
    return std::nullopt;
  Lint lint;
  lint.span = span;
  lint.suggestions.push_back(Suggestion::replace_with(expected_chars));
  lint.message = "The position of the currency symbol matters.";
  lint.lint_kind = LintKind::Formatting;
  lint.priority = kSecondLintPriority;
  return lint;
}

bool is_naming_participle(const Token& token, Chars source) {
  static const char32_t* const kWords[] = {U"known", U"named", U"called", U"termed", U"titled"};
  const Chars text = span_content(token.span, source);
  for (const char32_t* w : kWords) {
    const std::u32string_view word(w);
    if (word.size() != text.size()) continue;
    bool equal = true;
    // Both sides are folded before comparing, so "Known" matches; the loop stops at the first
    // difference.
    for (size_t i = 0; i < word.size() && equal; ++i) equal = fold_word_char(text[i]) == fold_apostrophe(word[i]);
    if (equal) return true;
  }
  return false;
}

// A single "h" is too short, and a word starting with "a" fails at index 0, so "aha" is not
// laughter here.
bool is_laughter(Chars word) {
  if (word.size() < 2) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    const char32_t c = word[i];
    if (i % 2 == 0 ? (c != U'h' && c != U'H') : (c != U'a' && c != U'A')) return false;
  }
  return true;
}

}  // namespace parsel
