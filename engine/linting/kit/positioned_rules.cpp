/*
 * Turns a match into a lint by looking up which alternative accounts for the matched tokens and
 * handing its stored position to a plain function. A separate step consumes a whole noun phrase in
 * one go.
 */
#include "engine/linting/kit/positioned_rules.h"

#include "engine/expr/token_tests.h"

namespace parsel {

std::optional<Lint> PositionedRule::match_to_lint_with_context(Tokens matched, Chars source,
                                                               std::optional<LintContext> context) const {
  if (matched.empty()) return std::nullopt;
  const size_t* at = alternatives_.payload_for(matched, source);
  // The position indexes the matched slice, so a position of 2 needs at least three tokens.
  if (at == nullptr || *at >= matched.size()) return std::nullopt;
  return body_(Match{matched, source, context, state_}, *at);
}

std::shared_ptr<const ExprLinter> positioned_rule(PositionAlternatives alternatives, PositionedBody body,
                                                  std::string_view description) {
  return std::make_shared<const PositionedRule>(std::move(alternatives), body, description);
}

namespace {

class NounPhraseStep final : public Expr {
 public:
  MatchSpan run(size_t cursor, Tokens tokens, Chars) const override {
    // A modifier and its whitespace take two tokens: with "the old house" i goes 0, 2, 4 and the
    // match ends at 5.
    for (size_t i = cursor; i < tokens.size(); i += 2) {
      const DictWordMetadata* m = meta_of(tokens[i]);
      if (m == nullptr) return std::nullopt;
      const bool modifier = m->adjective || m->determiner || has_verb_form(*m, VerbFormFlags::PROGRESSIVE);
      const bool spaced = i + 1 < tokens.size() && tokens[i + 1].kind.is_whitespace() &&
                          !(i + 2 < tokens.size() && tokens[i + 2].kind.is_whitespace());
      // Tested before the head, so a word with both adjective and noun data counts as a modifier
      // when a single whitespace follows. There is no backtracking to it if the next word fails.
      if (modifier && spaced) continue;
      if (m->noun || m->pronoun) return TokenSpan{cursor, i + 1};
      return std::nullopt;
    }
    return std::nullopt;
  }
};

}  // namespace

ExprBox noun_phrase_step() { return std::make_unique<NounPhraseStep>(); }

}  // namespace parsel
