// A rule as its pattern and one body function, and the small reads those
// bodies share: a match's token texts, spans over some of its tokens, the
// tokens around it, and the lint and suggestion builders they end in.
//
//   std::optional<Lint> apart_from_body(const Match& m) { ... }
//   body_rule(box(seq_of_spaced_words({"apart", "form"})), &apart_from_body, kDescription);
//
// A body never fails on a match of an unexpected shape: it reports nothing.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/expr/expr.h"
#include "engine/expr_linter/expr_linter.h"
#include "engine/expr_linter/lint.h"
#include "engine/spell/dictionary.h"
#include "engine/text/word_metadata.h"

namespace parsel {

using CharVec = std::vector<char32_t>;

// What a rule holds besides its pattern; most rules hold nothing.
struct BodyRuleState {
  DictionaryHandle dictionary;
  DialectFlags dialect = DialectFlags::AMERICAN;
  bool flag = false;
};

struct RuleInputs;
// A state holding the set's dictionary, or the curated one when the set has none.
BodyRuleState with_dictionary(const RuleInputs& inputs);

// One match as a body sees it. `context` is absent when the rule is asked
// without the tokens around the match.
struct Match {
  Tokens tokens;
  Chars source;
  const std::optional<LintContext>& context;
  const BodyRuleState& state;

  size_t size() const { return tokens.size(); }
  const Token& operator[](size_t i) const { return tokens[i]; }
  Chars text(size_t i) const { return token_chars(tokens[i], source); }
  // Source characters from token `first` to token `last` (inclusive).
  Chars text_between(size_t first, size_t last) const;
  Chars whole_text() const { return text_between(0, tokens.size() - 1); }
  Span span_between(size_t first, size_t last) const { return {tokens[first].span.start, tokens[last].span.end}; }
  Span whole_span() const { return span_between(0, tokens.size() - 1); }
  // Tokens of the unit before and after the match (empty without a context).
  Tokens before() const { return context ? context->before : Tokens{}; }
  Tokens after() const { return context ? context->after : Tokens{}; }
};

using MatchBody = std::optional<Lint> (*)(const Match& match);

class BodyRule final : public ExprLinter {
 public:
  BodyRule(ExprBox expr, MatchBody body, std::string_view description, BodyRuleState state)
      : expr_(std::move(expr)), body_(body), description_(description), state_(std::move(state)) {}
  const Expr& expr() const override { return *expr_; }
  std::optional<Lint> match_to_lint_with_context(Tokens matched, Chars source,
                                                 std::optional<LintContext> context) const override;
  std::string_view description() const override { return description_; }

 private:
  ExprBox expr_;
  MatchBody body_;
  std::string_view description_;
  BodyRuleState state_;
};

std::shared_ptr<const ExprLinter> body_rule(ExprBox expr, MatchBody body, std::string_view description,
                                            BodyRuleState state = {});
// The same rule registered as a plain rule that runs its pattern over each
// chunk or sentence of the document itself.
std::unique_ptr<Linter> body_unit_rule(ExprBox expr, MatchBody body, std::string_view description, RuleUnit unit,
                                       BodyRuleState state = {});

// A plain rule that is one function over the whole document.
using DocumentBody = std::vector<Lint> (*)(const Document& document);
std::unique_ptr<Linter> document_rule(DocumentBody body, std::string_view description);
// The same for a body that reads nothing across a paragraph break
// (Linter::paragraph_local).
std::unique_ptr<Linter> paragraph_rule(DocumentBody body, std::string_view description);

Lint lint_of(Span span, LintKind kind, uint8_t priority, std::string message, std::vector<Suggestion> suggestions = {});

// The token is a word whose text, A-Z lowered, is `lower`.
bool word_reads(const Token& token, Chars source, std::string_view lower);
// The token's text, whatever its kind, A-Z lowered, is `lower`.
bool token_reads(const Token& token, Chars source, std::string_view lower);
bool text_starts_with_folded(Chars text, std::string_view lower);
bool text_ends_with_folded(Chars text, std::string_view lower);
bool text_ends_with_exact(Chars text, std::u32string_view ending);

CharVec chars_of(Chars text);
CharVec chars_of(std::string_view utf8);
CharVec joined(std::initializer_list<Chars> parts);
// Two words written apart joined into one as a writer spells it: the parts'
// letters as written, `between` (none or a hyphen) between them, but a
// capital that only opened the second part is lowered ("Re Elect" gives
// "Reelect", "RE ELECT" "REELECT") unless the dictionary holds the joined
// word with that capital ("Mac Book" gives "MacBook").
CharVec joined_as_one_word(Chars first, Chars between, Chars second, const Dictionary& dictionary);

// ReplaceWith the replacement with the template's letter case copied on.
Suggestion case_copied(std::string_view replacement, Chars template_chars);
Suggestion case_copied(Chars replacement, Chars template_chars);

// The metadata tests bodies make on one token (false for a token without data).
const DictWordMetadata* meta(const Token& token);
bool has_verb_form_flag(const Token& token, VerbFormFlags flag);
bool is_progressive_verb(const Token& token);
// Verb data whose form is unset, empty or includes the lemma.
bool is_base_form_verb(const Token& token);
bool is_possessive_determiner_token(const Token& token);

// "ES: notas de adorno, I: abbellimenti, F: ornement": a word among words
// in small letters of which half or more, three at least, are unknown to the
// state's dictionary is in a passage of another language. Reads up to six
// words either side in the word's line of the source, as a list of glosses
// ends a chunk at each comma; the match's own words are left out.
bool in_foreign_passage(const Match& m);

// The name of the dialect's lowest set flag: "Canadian", "Australian",
// "British", "Indian", otherwise "American".
std::string_view dialect_display_name(DialectFlags dialect);

// Noun data with is_plural set.
bool is_plural_noun_token(const Token& token);

// A noun that names a thing a program types or stores as it is written: a
// command, a scheme, an option, a database, a file's extension.
bool typed_thing_head(Chars word);

// "the extension html", "the Scid database mybase": the word comes right
// after such a noun, which follows a determiner, or a name after one: it is
// the thing the noun names. A bare "options X" may as well be a sentence
// going on.
enum class HeadBefore { None, AfterDeterminer, AfterName };
HeadBefore named_by_head_before(Tokens before, Chars source);

// "the http scheme", "the cpu controller": the word comes right before such
// a noun.
bool named_by_head_after(Tokens after, Chars source);

// Either of the two: the word so named is written as it is typed, whatever
// its letters spell otherwise.
bool named_by_typed_thing(Tokens before, Tokens after, Chars source);

}  // namespace parsel
