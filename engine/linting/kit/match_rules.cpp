/*
 * Turns plain functions into rules and supplies the text and token tests such functions share. A
 * match body is paired with an expression and a state holding the dictionary; for a match it gets
 * the tokens, source, context and state in one Match, and returns a lint or nothing. A document
 * body gets the whole document instead and returns its lints itself. The other helpers compare
 * text with case folded, join and recase words, read dictionary metadata, and look at the words
 * around a match to tell foreign text or the name of a typed thing.
 */
#include "engine/linting/kit/match_rules.h"

#include <algorithm>

#include "common/case_mapping.h"
#include "engine/expr/steps.h"
#include "engine/expr/token_tests.h"
#include "engine/lexing/char_class.h"
#include "engine/expr_linter/case_copy.h"
#include "engine/linting/kit/rule_rows.h"

namespace parsel {

// A rule built without a dictionary of its own falls back on the curated one.
BodyRuleState with_dictionary(const RuleInputs& inputs) {
  BodyRuleState state;
  state.dictionary = inputs.dictionary ? inputs.dictionary : curated_dictionary();
  return state;
}

Chars Match::text_between(size_t first, size_t last) const { return span_content(span_between(first, last), source); }

// An empty match stops here, so a body called this way can count on at least one token.
std::optional<Lint> BodyRule::match_to_lint_with_context(Tokens matched, Chars source,
                                                         std::optional<LintContext> context) const {
  if (matched.empty()) return std::nullopt;
  return body_(Match{matched, source, context, state_});
}

std::shared_ptr<const ExprLinter> body_rule(ExprBox expr, MatchBody body, std::string_view description,
                                            BodyRuleState state) {
  return std::make_shared<const BodyRule>(std::move(expr), body, description, std::move(state));
}

std::unique_ptr<Linter> body_unit_rule(ExprBox expr, MatchBody body, std::string_view description, RuleUnit unit,
                                       BodyRuleState state) {
  return std::make_unique<ExprRuleLinter>(body_rule(std::move(expr), body, description, std::move(state)), unit);
}

namespace {
class DocumentRule final : public Linter {
 public:
  DocumentRule(DocumentBody body, std::string_view description, bool paragraph_local)
      : body_(body), description_(description), paragraph_local_(paragraph_local) {}
  std::vector<Lint> lint(const Document& document) override { return body_(document); }
  std::string_view description() const override { return description_; }
  bool paragraph_local() const override { return paragraph_local_; }

 private:
  DocumentBody body_;
  // Only a view is kept, so the description's characters must outlive the rule; a string literal
  // does.
  std::string_view description_;
  bool paragraph_local_;
};
}  // namespace

std::unique_ptr<Linter> document_rule(DocumentBody body, std::string_view description) {
  return std::make_unique<DocumentRule>(body, description, false);
}

// Differs from document_rule() only in what paragraph_local() answers. The body still receives the
// whole document.
std::unique_ptr<Linter> paragraph_rule(DocumentBody body, std::string_view description) {
  return std::make_unique<DocumentRule>(body, description, true);
}

Lint lint_of(Span span, LintKind kind, uint8_t priority, std::string message, std::vector<Suggestion> suggestions) {
  Lint lint;
  lint.span = span;
  lint.lint_kind = kind;
  lint.priority = priority;
  lint.message = std::move(message);
  lint.suggestions = std::move(suggestions);
  return lint;
}

namespace {
// The caller makes sure that text holds at + lower.size() characters. Each byte of lower is
// compared with one character, so lower must be ASCII and already in small letters: an accented
// letter takes two bytes in UTF-8 and would not match. The cast keeps a byte above 127 from
// turning negative first.
bool folded_equal(Chars text, size_t at, std::string_view lower) {
  for (size_t i = 0; i < lower.size(); ++i)
    if (fold_word_char(text[at + i]) != char32_t(static_cast<unsigned char>(lower[i]))) return false;
  return true;
}
}  // namespace

// Looks at up to six words on each side of the match, within its line, and counts how many the
// dictionary does not know. Without a dictionary or tokens the answer is false.
bool in_foreign_passage(const Match& m) {
  if (!m.state.dictionary || m.tokens.empty()) return false;
  constexpr size_t kWordsEachSide = 6;
  const Chars source = m.source;
  const Span own = m.whole_span();
  size_t words = 0, unknown = 0;
  const auto count = [&](size_t start, size_t end) {
    const Chars w = source.subspan(start, end - start);
    // Names and initialisms say nothing of the language around them.
    if (w.size() < 2 || !is_lowercase(w[0])) return;
    ++words;
    if (!m.state.dictionary->contains_word(w)) ++unknown;
  };
  // This counts the words passed, including those that count() leaves out, so a row of names
  // cannot stretch the search beyond six. An apostrophe splits a word: "don't" uses up two of the
  // six, and its "t" is too short to be counted.
  size_t seen = 0;
  // Walks backwards with i as an exclusive end, so the character under test is source[i - 1] and
  // the loop stops before i can pass zero.
  for (size_t i = own.start; i > 0 && seen < kWordsEachSide && source[i - 1] != U'\n';) {
    if (!is_alphabetic(source[i - 1])) {
      --i;
      continue;
    }
    const size_t end = i;
    while (i > 0 && is_alphabetic(source[i - 1])) --i;
    count(i, end);
    ++seen;
  }
  seen = 0;
  for (size_t i = own.end; i < source.size() && seen < kWordsEachSide && source[i] != U'\n';) {
    if (!is_alphabetic(source[i])) {
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < source.size() && is_alphabetic(source[i])) ++i;
    count(start, i);
    ++seen;
  }
  // Three unknown words are the least that counts, and they must be at least half of those
  // counted: 3 of 6 is enough, 3 of 7 is not, and 2 of 2 is too few to tell.
  return unknown >= 3 && unknown * 2 >= words;
}

// Equal length is tested first, so the whole token has to read as lower and folded_equal() stays
// in range. The token may be of any kind; word_reads() also asks that it be a word.
bool token_reads(const Token& token, Chars source, std::string_view lower) {
  const Chars text = token_chars(token, source);
  return text.size() == lower.size() && folded_equal(text, 0, lower);
}

bool word_reads(const Token& token, Chars source, std::string_view lower) {
  return token.kind.is_word() && token_reads(token, source, lower);
}

bool text_starts_with_folded(Chars text, std::string_view lower) {
  return text.size() >= lower.size() && folded_equal(text, 0, lower);
}

// The size test comes before the subtraction, which would wrap round for a text shorter than the
// ending. For "Walking" and "ing" the comparison starts at 7 - 3 = 4.
bool text_ends_with_folded(Chars text, std::string_view lower) {
  return text.size() >= lower.size() && folded_equal(text, text.size() - lower.size(), lower);
}

bool text_ends_with_exact(Chars text, std::u32string_view ending) {
  return text.size() >= ending.size() &&
         std::u32string_view(text.data() + text.size() - ending.size(), ending.size()) == ending;
}

CharVec chars_of(Chars text) { return CharVec(text.begin(), text.end()); }
CharVec chars_of(std::string_view utf8) { return utf8_to_chars(utf8); }

CharVec joined(std::initializer_list<Chars> parts) {
  CharVec out;
  for (Chars part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Joins the parts and, where the second one has only its opening capital to lose, writes it small:
// "any" and "Body" give "anybody". The capital stays if the dictionary has the joined word in
// exactly that spelling, or if no small letter follows it, as in "BODY" or a lone "B".
CharVec joined_as_one_word(Chars first, Chars between, Chars second, const Dictionary& dictionary) {
  CharVec out = joined({first, between, second});
  const bool opening_capital =
      !second.empty() && is_upper_letter(second[0]) &&
      std::any_of(second.begin() + 1, second.end(), [](char32_t c) { return is_lowercase(c); });
  if (!opening_capital || dictionary.contains_exact_word(Chars(out.data(), out.size()))) return out;
  const CaseMapped lower = char_to_lower_full(second[0]);
  // The index of the second word's first letter in the joined text: 3 for "any" + "Body", 4 with a
  // hyphen between. The letter is erased and inserted rather than overwritten because its small
  // form can be more than one character.
  const size_t at = first.size() + between.size();
  out.erase(out.begin() + static_cast<std::ptrdiff_t>(at));
  out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), lower.chars, lower.chars + lower.size);
  return out;
}

Suggestion case_copied(std::string_view replacement, Chars template_chars) {
  const CharVec chars = utf8_to_chars(replacement);
  return Suggestion::replace_with(copy_letter_case(Chars(chars.data(), chars.size()), template_chars));
}

Suggestion case_copied(Chars replacement, Chars template_chars) {
  return Suggestion::replace_with(copy_letter_case(replacement, template_chars));
}

const DictWordMetadata* meta(const Token& token) { return token.kind.word_metadata(); }

bool has_verb_form_flag(const Token& token, VerbFormFlags flag) {
  const DictWordMetadata* m = meta(token);
  return m && has_verb_form(*m, flag);
}

bool is_progressive_verb(const Token& token) { return has_verb_form_flag(token, VerbFormFlags::PROGRESSIVE); }

// A token without metadata answers false here, as in the other token tests built on meta().
bool is_base_form_verb(const Token& token) {
  const DictWordMetadata* m = meta(token);
  return m && verb_form_is_lemma_like(*m);
}

bool is_possessive_determiner_token(const Token& token) {
  const DictWordMetadata* m = meta(token);
  return m && m->determiner && flag_true(m->determiner->is_possessive);
}

std::string_view dialect_display_name(DialectFlags dialect) {
  const auto bits = flag_bits(dialect);
  // Keeps only the lowest set bit, so a set of several dialects is named after one of them: 12 is
  // 8 + 4, which leaves 4, "Australian". No bits at all leave 0 and fall to the default.
  const auto lowest = bits & -bits;
  switch (lowest) {
    case 2: return "Canadian";
    case 4: return "Australian";
    case 8: return "British";
    case 16: return "Indian";
    default: return "American";
  }
}

bool is_plural_noun_token(const Token& token) {
  const DictWordMetadata* m = meta(token);
  return m && m->noun && flag_true(m->noun->is_plural);
}

bool typed_thing_head(Chars word) {
  // The settings and parts a program names as they are typed ("the ids
  // parameter", "the cpu controller") are such things too, and so is a
  // system's package ("the gnupg package").
  static const WordList heads{"argument", "arguments", "command",   "commands",   "controller", "controllers",
                              "database", "databases", "extension", "extensions", "flag",       "flags",
                              "keyword",  "keywords",  "method",    "methods",    "module",     "modules",
                              "option",   "options",   "package",   "packages",   "parameter",  "parameters",
                              "program",  "programs",  "scheme",    "schemes",    "setting",    "settings",
                              "utility",  "value",     "values",    "variable",   "variables"};
  return heads.has_folded(word);
}

namespace {

bool typed_thing_head_at(const Token& t, Chars source) {
  return t.kind.is_word() && typed_thing_head(token_chars(t, source));
}

bool determiner_at(const Token& t) {
  const DictWordMetadata* d = t.kind.is_word() ? t.kind.word_metadata() : nullptr;
  return d && d->determiner;
}

}  // namespace

// Reads backwards from the match: a space, a head such as "command", a space, then a word. "the
// command " gives AfterDeterminer and "the Unix command " gives AfterName, while "the unix command
// " gives None because the name must open on a capital. The determiner is tested first, so a
// capitalised "The" at the start of a sentence is not taken for a name.
HeadBefore named_by_head_before(Tokens before, Chars source) {
  const size_t n = before.size();
  if (n < 4 || !before[n - 1].kind.is_whitespace() || !typed_thing_head_at(before[n - 2], source) ||
      !before[n - 3].kind.is_whitespace() || !before[n - 4].kind.is_word())
    return HeadBefore::None;
  if (determiner_at(before[n - 4])) return HeadBefore::AfterDeterminer;
  const Chars name = token_chars(before[n - 4], source);
  return !name.empty() && is_upper_letter(name[0]) && n >= 6 && before[n - 5].kind.is_whitespace() &&
                 determiner_at(before[n - 6])
             ? HeadBefore::AfterName
             : HeadBefore::None;
}

// Needs no determiner, unlike the test on the words before: " command" right after the match is
// enough.
bool named_by_head_after(Tokens after, Chars source) {
  return after.size() >= 2 && after[0].kind.is_whitespace() && typed_thing_head_at(after[1], source);
}

bool named_by_typed_thing(Tokens before, Tokens after, Chars source) {
  return named_by_head_before(before, source) != HeadBefore::None || named_by_head_after(after, source);
}

}  // namespace parsel
