#include "engine/wendle/compiler.h"

#include <algorithm>

#include "engine/expr/sequence_expr.h"
#include "engine/expr_linter/case_copy.h"
#include "engine/expr_linter/programming_terms.h"
#include "engine/lexing/char_class.h"
#include "engine/wendle/parser.h"

namespace parsel {

namespace {

ExprList compile_children(const WendleExprNode& node, const CompileTable& table) {
  ExprList out;
  out.reserve(node.children.size());
  for (const WendleExprNode& c : node.children) out.push_back(wendle_expr_to_pattern(c, table));
  return out;
}

// A fault of the whole source (a statement it lacks) has no place; one of a
// statement is placed at the statement.
[[noreturn]] void fail(WendleErrorKind kind, const WendleStatement* at = nullptr) {
  throw WendleError{kind, {}, at ? at->line : 0, at ? at->column : 0};
}

const WendleStatement* variable(const WendleStatements& statements, std::string_view name) {
  for (auto it = statements.rbegin(); it != statements.rend(); ++it)
    if (it->kind == WendleStatement::Kind::Let && it->name == name) return &*it;
  return nullptr;
}

std::string required_text(const WendleStatements& statements, std::string_view name) {
  const WendleStatement* v = variable(statements, name);
  if (!v) fail(WendleErrorKind::ExpectedVariableUndefined);
  if (v->value.is_list) fail(WendleErrorKind::ExpectedDifferentVariableType, v);
  return v->value.text;
}

// The text and its statement, when the source sets the variable.
std::optional<std::pair<std::string, const WendleStatement*>> optional_text(const WendleStatements& statements,
                                                                            std::string_view name) {
  const WendleStatement* v = variable(statements, name);
  if (!v) return std::nullopt;
  if (v->value.is_list) fail(WendleErrorKind::ExpectedDifferentVariableType, v);
  return std::pair{v->value.text, v};
}

bool capitalised_word(const Token& token, Chars source) {
  return token.kind.is_word() && token.span.start < source.size() && is_upper_letter(source[token.span.start]);
}

// "Tao Te Ching": a capitalised word with a capitalised word on either side,
// one space apart, is a part of a name, not a misspelt common word. So is a
// word before one the dictionary does not know, in either letter case, as
// the article of a name or a phrase in another language is ("Te Kapakau",
// "te reo Maori", "te Arawa").
bool inside_capitalised_run(Tokens matched, Chars source, const LintContext& context) {
  if (matched.size() != 1 || !matched.front().kind.is_word()) return false;
  const Tokens before = context.before, after = context.after;
  if (after.size() < 2 || !after.front().kind.is_space() || !after[1].kind.is_word()) return false;
  if (!after[1].kind.word_metadata()) return true;
  if (!capitalised_word(matched.front(), source) || !capitalised_word(after[1], source)) return false;
  return before.size() >= 2 && before.back().kind.is_space() && capitalised_word(before[before.size() - 2], source);
}

// "select Case Sensitive or Whole Words Only": common words, two or more,
// each with a capital and then small letters, after a word in small
// letters, are a label or a title as the interface or the work writes it,
// which no phrase correction touches. A name's words ("Guinea Bissau") are
// corrected as the name is.
bool capitalised_label(Tokens matched, Chars source, const LintContext& context) {
  size_t words = 0;
  for (const Token& t : matched)
    if (t.kind.is_word()) {
      const DictWordMetadata* data = t.kind.word_metadata();
      const Chars w = token_chars(t, source);
      if (!data || (data->noun && flag_true(data->noun->is_proper)) || !capitalised_word(t, source) ||
          std::any_of(w.begin() + 1, w.end(), [](char32_t c) { return is_upper_letter(c); }))
        return false;
      ++words;
    }
  const Tokens before = context.before;
  return words >= 2 && before.size() >= 2 && before.back().kind.is_space() &&
         before[before.size() - 2].kind.is_word() && is_lowercase(source[before[before.size() - 2].span.start]);
}

// "Stage B/C colon cancer", "Class W/O": capital letters joined by a slash
// name letters (grades, stages, classes), not the shorthand "b/c" or "w/o".
bool capital_letters_by_slash(Tokens matched, Chars source) {
  bool slash = false;
  for (const Token& t : matched) {
    if (t.kind.is_word()) {
      const Chars w = token_chars(t, source);
      if (w.size() != 1 || !is_upper_letter(w[0])) return false;
    } else if (t.kind.is_punctuation_kind(PunctuationKind::ForwardSlash)) {
      slash = true;
    } else {
      return false;
    }
  }
  return slash;
}

// "their going to Bath was": a word tagged a verb but capitalised after a
// word in small letters is a name, as no verb is written so mid-sentence.
class TaggedWordStep final : public Expr {
 public:
  explicit TaggedWordStep(std::vector<UPOS> tags) : set_(std::move(tags)) {}
  MatchSpan run(size_t cursor, Tokens tokens, Chars source) const override {
    MatchSpan m = set_.run(cursor, tokens, source);
    if (!m || *tokens[cursor].kind.word_metadata()->pos_tag != UPOS::VERB || !capitalised_word(tokens[cursor], source))
      return m;
    if (cursor >= 2 && tokens[cursor - 1].kind.is_whitespace() && tokens[cursor - 2].kind.is_word() &&
        is_lowercase(source[tokens[cursor - 2].span.start]))
      return std::nullopt;
    return m;
  }
  StepWidth width() const override { return StepWidth::OneToken; }

 private:
  UposSet set_;
};

}  // namespace

ExprBox wendle_expr_to_pattern(const WendleExprNode& node, const CompileTable& table) {
  using K = WendleExprNode::Kind;
  switch (node.kind) {
    case K::Whitespace: return whitespace_step();
    case K::Progressive: return progressive_verb_step();
    case K::PosTags: return box(TaggedWordStep(node.tags));
    case K::Literal: return box(WordExpr(node.text, WordCaseMode::IgnoreAsciiCase));
    case K::DerivedFrom: return box(DerivedFromExpr(word_id_of_char_string(node.text)));
    case K::Punct: return box(PunctuationExpr(node.punct));
    case K::Not: return box(NotExpr(wendle_expr_to_pattern(node.children.at(0), table)));
    case K::Sequence: {
      SequenceExpr seq;
      for (ExprBox& step : compile_children(node, table)) seq = std::move(seq).then(std::move(step));
      return box(std::move(seq));
    }
    case K::LongestOf: return box(LongestOfExpr(compile_children(node, table)));
    case K::Within: return box(WithinExpr(compile_children(node, table)));
    case K::Reference: {
      const std::string name = node.text.to_utf8();
      auto it = table.find(name);
      if (it == table.end()) throw WendleError{WendleErrorKind::UnableToResolveExpr, name};
      return box(SharedExpr<Expr>(it->second));
    }
    case K::AnyToken: return any_token_step();
  }
  return any_token_step();
}

WendleResult<ExprBox> wendle_expr_from_str(std::string_view text) {
  auto parsed = wendle_parse_expr_str(text, true);
  if (const WendleError* e = wendle_error_of(parsed)) return *e;
  try {
    return wendle_expr_to_pattern(std::get<WendleExprNode>(parsed), CompileTable{});
  } catch (const WendleError& e) {
    return e;
  }
}

WendleLinter::WendleLinter(std::string description, std::string message, std::vector<std::string> becomes,
                           std::shared_ptr<const Expr> main, ReplacementStrategy strategy, RuleScope scope,
                           LintKind kind)
    : description_(std::move(description)),
      message_(std::move(message)),
      becomes_(std::move(becomes)),
      main_(std::move(main)),
      strategy_(strategy),
      scope_(scope),
      kind_(kind) {}

std::optional<Lint> WendleLinter::match_to_lint_with_context(Tokens matched, Chars source,
                                                             std::optional<LintContext> context) const {
  if (skip_hyphenated_ && context && context->before.size() >= 2 &&
      context->before.back().kind.is_punctuation_kind(PunctuationKind::Hyphen) &&
      context->before[context->before.size() - 2].kind.is_word())
    return std::nullopt;
  if (skip_capitalised_ && !matched.empty() && capitalised_word(matched.front(), source)) return std::nullopt;
  if (kind_ == LintKind::Typo && context && inside_capitalised_run(matched, source, *context)) return std::nullopt;
  if (capital_letters_by_slash(matched, source) || (context && capitalised_label(matched, source, *context)))
    return std::nullopt;
  if (programming_term_ && (text_has_code(source) || in_capitals(matched, source) ||
                            (context && in_capitalised_title(matched, source, context->before))))
    return std::nullopt;
  if (not_after_ && context) {
    // The words before the match, white space at their end left out; the
    // pattern is tried from each of the last few tokens to end right there.
    Tokens before = context->before;
    while (!before.empty() && before.back().kind.is_whitespace()) before = before.first(before.size() - 1);
    constexpr size_t kReach = 8;
    for (size_t k = before.size() > kReach ? before.size() - kReach : 0; k < before.size(); ++k) {
      const MatchSpan m = not_after_->run(k, before, source);
      if (m && m->end == before.size()) return std::nullopt;
    }
  }
  return match_to_lint(matched, source);
}

std::optional<Lint> WendleLinter::match_to_lint(Tokens matched, Chars source) const {
  // "XDG_CONFIG_HOME", "config_dir": words joined by underscores are one
  // identifier, whose parts no phrase correction touches.
  if (!matched.empty()) {
    const size_t start = matched.front().span.start, end = matched.back().span.end;
    if ((start > 0 && start <= source.size() && source[start - 1] == U'_') ||
        (end < source.size() && source[end] == U'_'))
      return std::nullopt;
  }
  auto lint = replacement_lint(matched, source, becomes_, strategy_ == ReplacementStrategy::MatchCase, message_, kind_);
  if (lint) {
    lint->priority = priority_;
    suggestions_follow_apostrophes(*lint, source);
  }
  return lint;
}

WendleResult<std::shared_ptr<const WendleLinter>> wendle_compile_rule(std::string_view source) {
  auto parsed = wendle_parse_statements(source, true);
  if (const WendleError* e = wendle_error_of(parsed)) return *e;
  SharedStatements statements = std::get<SharedStatements>(parsed);
  const WendleStatement* compiling = nullptr;
  try {
    CompileTable table;
    for (const WendleStatement& st : *statements) {
      if (st.kind != WendleStatement::Kind::DefineExpr) continue;
      compiling = &st;
      table[st.name] = std::shared_ptr<const Expr>(wendle_expr_to_pattern(st.expr, table).release());
    }
    compiling = nullptr;
    auto main = table.find("main");
    if (main == table.end()) fail(WendleErrorKind::ExpectedVariableUndefined);

    std::string description = required_text(*statements, "description");
    std::string message = required_text(*statements, "message");
    const WendleStatement* becomes_value = variable(*statements, "becomes");
    if (!becomes_value) fail(WendleErrorKind::ExpectedVariableUndefined);
    std::vector<std::string> becomes;
    if (becomes_value->value.is_list) {
      for (const WendleValue& item : becomes_value->value.items) {
        if (item.is_list) fail(WendleErrorKind::ExpectedDifferentVariableType, becomes_value);
        becomes.push_back(item.text);
      }
    } else {
      becomes.push_back(becomes_value->value.text);
    }
    ReplacementStrategy strategy = ReplacementStrategy::MatchCase;
    if (auto s = optional_text(*statements, "strategy")) {
      if (s->first == "MatchCase")
        strategy = ReplacementStrategy::MatchCase;
      else if (s->first == "Exact")
        strategy = ReplacementStrategy::Exact;
      else
        fail(WendleErrorKind::InvalidReplacementStrategy, s->second);
    }
    LintKind kind = LintKind::Miscellaneous;
    if (auto k = optional_text(*statements, "kind")) {
      auto parsed_kind = lint_kind_from_name(k->first);
      if (!parsed_kind) fail(WendleErrorKind::InvalidLintKind, k->second);
      kind = *parsed_kind;
    }
    RuleScope scope = RuleScope::Chunk;
    if (auto s = optional_text(*statements, "scope")) {
      if (s->first == "Chunk")
        scope = RuleScope::Chunk;
      else if (s->first == "Sentence")
        scope = RuleScope::Sentence;
      else
        fail(WendleErrorKind::InvalidScope, s->second);
    }
    bool skip_hyphenated = false;
    if (auto h = optional_text(*statements, "hyphenated")) {
      if (h->first == "Skip")
        skip_hyphenated = true;
      else if (h->first != "Match")
        fail(WendleErrorKind::InvalidHyphenation, h->second);
    }
    bool skip_capitalised = false;
    if (auto c = optional_text(*statements, "capitalised")) {
      if (c->first == "Skip")
        skip_capitalised = true;
      else if (c->first != "Match")
        fail(WendleErrorKind::InvalidCapitalised, c->second);
    }
    bool programming_term = false;
    if (auto f = optional_text(*statements, "field")) {
      if (f->first == "programming")
        programming_term = true;
      else
        fail(WendleErrorKind::InvalidField, f->second);
    }
    uint8_t priority = kFirstLintPriority;
    if (auto p = optional_text(*statements, "priority")) {
      if (p->first == "First")
        priority = kFirstLintPriority;
      else if (p->first == "Second")
        priority = kSecondLintPriority;
      else if (p->first == "Default")
        priority = kDefaultLintPriority;
      else
        fail(WendleErrorKind::InvalidPriority, p->second);
    }
    auto rule = std::make_shared<WendleLinter>(std::move(description), std::move(message), std::move(becomes),
                                               main->second, strategy, scope, kind);
    if (skip_hyphenated) rule->skip_hyphenated();
    if (skip_capitalised) rule->skip_capitalised();
    if (programming_term) rule->keep_programming_terms();
    if (auto before = table.find("notafter"); before != table.end()) rule->set_not_after(before->second);
    rule->set_priority(priority);
    return std::shared_ptr<const WendleLinter>(std::move(rule));
  } catch (WendleError& e) {
    // A reference that does not resolve is placed at the statement that holds it.
    if (e.line == 0 && compiling) {
      e.line = compiling->line;
      e.column = compiling->column;
    }
    return e;
  }
}

}  // namespace parsel
