#include "engine/linting/verbs/redundant_verbs.h"

#include "engine/expr/fixed_phrase.h"
#include "engine/expr/metadata_steps.h"
#include "engine/expr/token_tests.h"
#include "engine/lexing/char_class.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/linting/kit/suggestion_builders.h"
#include "engine/linting/kit/token_searches.h"
#include "engine/text/word_id.h"

namespace parsel {

namespace {

constexpr std::string_view kSingleBe =
    "Removes adjacent duplicate inflections of `be`, including contracted forms followed by another `be` verb.";
constexpr std::string_view kWouldNeverHave = "Corrects `would/could have never` to `never would/could have`.";
constexpr std::string_view kRedundantProgressiveComparative =
    "Detects redundant comparatives like `increasingly more` and `increasingly less`.";
constexpr std::string_view kItLooksLikeThat = "Corrects `it looks like that` to just `it looks like`.";

ExprBox be_forms_expr() {
  ExprList forms;
  forms.push_back(box(WordSet{"be", "am", "is", "are", "was", "were", "been", "being"}));
  forms.push_back(box(DerivedFromExpr(word_id_of_str("be"))));
  return box(SequenceExpr().then_first_of(std::move(forms)));
}

bool is_possessive(const DictWordMetadata& m) {
  return (m.noun && flag_true(m.noun->is_possessive)) || (m.determiner && flag_true(m.determiner->is_possessive));
}
bool is_proper(const DictWordMetadata& m) { return m.noun && flag_true(m.noun->is_proper); }

// The position of the last apostrophe, or the text's size.
size_t last_apostrophe(Chars text) {
  for (size_t i = text.size(); i > 0; --i)
    if (is_typed_apostrophe(text[i - 1])) return i - 1;
  return text.size();
}

// "they're", "it's", "I'm": a contraction whose suffix is a form of be.
bool is_be_contraction(const Token& t, Chars source) {
  if (!t.kind.is_word()) return false;
  const DictWordMetadata* m = meta_of(t);
  if (m && is_proper(*m) && is_possessive(*m)) return false;
  const Chars text = token_chars(t, source);
  const size_t at = last_apostrophe(text);
  if (at == text.size() || at == 0) return false;
  const Chars stem = text.first(at);
  const Chars suffix = text.subspan(at + 1);
  if (text_equals_word(stem, "let")) return false;
  if (!text_equals_word(suffix, "re") && !text_equals_word(suffix, "s") && !text_equals_word(suffix, "m")) return false;
  if (is_uppercase(stem[0]) && m && m->noun && !m->pronoun) return false;
  return true;
}

bool has_form(const Token& t, VerbFormFlags f) {
  const DictWordMetadata* m = meta_of(t);
  return m && has_verb_form(*m, f);
}
bool participle_or_progressive(const Token& t) {
  return has_form(t, VerbFormFlags::PAST_PARTICIPLE) || has_form(t, VerbFormFlags::PROGRESSIVE);
}
bool past_or_preterite(const Token& t) {
  return has_form(t, VerbFormFlags::PAST) || has_form(t, VerbFormFlags::PRETERITE);
}

// A capitalised contraction whose stem is no pronoun ("Anne's is") is a name.
bool is_name_contraction(const Token& t, Chars text) {
  const size_t at = last_apostrophe(text);
  if (at == text.size() || at == 0 || !is_uppercase(text[0])) return false;
  static constexpr std::string_view kStems[] = {"i", "he", "it", "we", "she", "you", "that", "they", "there"};
  const Chars stem = text.first(at);
  for (std::string_view s : kStems)
    if (text_equals_word(stem, s)) return false;
  const DictWordMetadata* m = meta_of(t);
  return !(m && m->pronoun);
}

// "To be is to do", "what should be is a lie", "What we are is a gift":
// the first form ends a subject, an infinitive or a clause opened by
// "what", and the second is the sentence's own verb. The same form twice
// after "what" ("What I mean is is") stays a slip.
bool be_closes_a_subject(const Match& m) {
  static const WordSet kFinite{"is", "was", "are", "were"};
  // "What we are is a gift", "Who I was is gone", "where it was is unknown":
  // a clause opened by a wh-word is the subject of the verb after it.
  static const WordSet kOpeners{"what", "whatever", "who", "whoever", "where", "how", "why"};
  if (!word_set_matches(kFinite, m[m.size() - 1], m.source)) return false;
  const Tokens before = m.before();
  if (before.size() >= 2 && before.back().kind.is_whitespace() && word_reads(before[before.size() - 2], m.source, "to"))
    return true;
  // "the powers that be are ordained", "whoever it be is welcome": the bare
  // "be" of old prose ends a relative clause, and the finite form after it
  // is the main clause's verb.
  static const WordSet kRelatives{"that", "which", "who", "whoever", "whatever", "whether"};
  if (word_reads(m[0], m.source, "be") && before.size() >= 2 && before.back().kind.is_whitespace()) {
    size_t k = before.size() - 1;
    // The relative word itself, or the subject between it and "be".
    for (int words = 0; k > 0 && words < 2; --k) {
      const Token& t = before[k - 1];
      if (t.kind.is_whitespace()) continue;
      if (!t.kind.is_word()) break;
      if (word_set_matches(kRelatives, t, m.source)) return true;
      ++words;
    }
  }
  const LowercaseChars first = lowercase_chars(m.text(0));
  const LowercaseChars last = lowercase_chars(m.text(m.size() - 1));
  if (std::equal(first.chars.begin(), first.chars.end(), last.chars.begin(), last.chars.end())) return false;
  for (const Token& t : before)
    if (t.kind.is_word() && word_set_matches(kOpeners, t, m.source)) return true;
  return false;
}

std::optional<Lint> single_be_body(const Match& m) {
  if (m.size() < 2) return std::nullopt;
  if (be_closes_a_subject(m)) return std::nullopt;
  const Token& first = m[0];
  const Token& last = m[m.size() - 1];
  if (const DictWordMetadata* fm = meta_of(first)) {
    if (is_possessive(*fm) && (is_proper(*fm) || is_uppercase(m.text(0)[0]))) return std::nullopt;
  }
  if (participle_or_progressive(first) || participle_or_progressive(last)) return std::nullopt;
  if (is_name_contraction(first, m.text(0))) return std::nullopt;
  if (past_or_preterite(first) && past_or_preterite(last)) return std::nullopt;
  // "The apple's are on sale", "my brother's are blue": a noun's "'s" before
  // a plural verb is a plural or a possessive written with an apostrophe, not
  // "is"; removing the verb would leave a worse text. Before a bare "be"
  // ("grants of the king's be avoided") it is a possessive too.
  if (const DictWordMetadata* fm = meta_of(first);
      fm && fm->noun && !fm->pronoun && text_ends_with_folded(m.text(0), "'s") &&
      (word_reads(last, m.source, "are") || word_reads(last, m.source, "were") || word_reads(last, m.source, "be")))
    return std::nullopt;
  return lint_of(m.span_between(1, m.size() - 1), LintKind::Grammar, kFirstLintPriority,
                 "Drop the repeated verb form so only one instance of `be` remains.", {Suggestion::remove()});
}

std::shared_ptr<const ExprLinter> single_be_new(const RuleInputs&) {
  ExprList firsts;
  firsts.push_back(be_forms_expr());
  firsts.push_back(predicate_step(&is_be_contraction));
  return body_rule(box(SequenceExpr().then_first_of(std::move(firsts)).then_whitespace().then(be_forms_expr())),
                   &single_be_body, kSingleBe);
}

std::optional<Lint> would_never_have_body(const Match& m) {
  if (m.size() < 3) return std::nullopt;
  const std::string first = chars_to_utf8(unicode_lowercase_chars(m.text(0)));
  std::string modal;
  if (first.starts_with("could"))
    modal = "could";
  else if (first.starts_with("would"))
    modal = "would";
  else
    return std::nullopt;
  const std::string replacement = "never " + modal + (first.ends_with("ve") ? "'ve" : " have");
  const size_t phrase_end = m.size() - 3;
  return lint_of(m.span_between(0, phrase_end), LintKind::Style, kDefaultLintPriority,
                 "For a more standard style, consider using `" + replacement + "`.",
                 {case_copied(replacement, m.text(0))});
}

std::shared_ptr<const ExprLinter> would_never_have_new(const RuleInputs&) {
  return body_rule(box(SequenceExpr()
                           .then_first_of(fixed_phrases_from_list(
                               // "would never have" is the usual order, not a slip.
                               {"could have never", "could've never", "couldve never", "would have never",
                                "would've never", "wouldve never"}))
                           .then_whitespace()
                           .then(verb_step())),
                   &would_never_have_body, kWouldNeverHave);
}

std::optional<Lint> redundant_progressive_comparative_body(const Match& m) {
  if (m.size() < 3) return std::nullopt;
  std::string_view replacement;
  std::string message;
  if (token_reads(m[2], m.source, "more")) {
    replacement = "more and more";
    message = "This phrasing is redundant; use a direct comparative like `more and more`.";
  } else if (token_reads(m[2], m.source, "less")) {
    replacement = "less and less";
    message = "This phrasing is redundant; use a direct comparative like `less and less`.";
  } else {
    return std::nullopt;
  }
  return lint_of(m.span_between(0, 2), LintKind::Redundancy, kFirstLintPriority, std::move(message),
                 {case_copied(replacement, m.text_between(0, 2))});
}

std::shared_ptr<const ExprLinter> redundant_progressive_comparative_new(const RuleInputs&) {
  return body_rule(box(seq_of_word("increasingly")
                           .then_whitespace()
                           .then_word_set_of({"more", "less"})
                           .then_whitespace()
                           .then(adjective_or_adverb_step())),
                   &redundant_progressive_comparative_body, kRedundantProgressiveComparative);
}

// A token that can open the clause after "it looks like that".
bool is_clause_start(const Token& t, Chars) {
  if (!t.kind.is_word()) return true;
  const DictWordMetadata* m = meta_of(t);
  if (m == nullptr) return false;
  if ((m->pronoun && flag_true(m->pronoun->is_subject)) || has_verb_form(*m, VerbFormFlags::PROGRESSIVE)) return true;
  if (m->noun) return false;
  if (has_verb_form(*m, VerbFormFlags::THIRD_PERSON_SINGULAR) || has_verb_form(*m, VerbFormFlags::PRETERITE))
    return false;
  return !(m->verb && flag_true(m->verb->is_auxiliary));
}

std::optional<Lint> it_looks_like_that_body(const Match& m) {
  if (m.size() < 9) return std::nullopt;
  return lint_of(m.span_between(6, 7), LintKind::Redundancy, kFirstLintPriority,
                 "`that` is redundant and ungrammatical here", {Suggestion::remove()});
}

std::shared_ptr<const ExprLinter> it_looks_like_that_new(const RuleInputs&) {
  return body_rule(
      box(seq_of_spaced_words({"it", "looks", "like", "that"}).then_whitespace().then_token_fn(&is_clause_start)),
      &it_looks_like_that_body, kItLooksLikeThat);
}

constexpr RuleExample kSingleBeExamples[] = {
    {RuleExample::Corrects, "it is is", "it is"},
};
constexpr RuleExample kWouldNeverHaveExamples[] = {
    {RuleExample::Corrects, "could have never seen", "never could have seen"},
};
constexpr RuleExample kRedundantProgressiveComparativeExamples[] = {
    {RuleExample::Corrects, "increasingly more difficult", "more and more difficult"},
};
constexpr RuleExample kItLooksLikeThatExamples[] = {
    {RuleExample::Corrects, "it looks like that we will win", "it looks like we will win"},
};

constexpr RuleRow kRows[] = {
    {"SingleBe", RuleMap::Chunk, nullptr, &single_be_new, kSingleBe, SettingGroup::Grammar, kSingleBeExamples},
    {"WouldNeverHave", RuleMap::Chunk, nullptr, &would_never_have_new, kWouldNeverHave, SettingGroup::Grammar,
     kWouldNeverHaveExamples},
    {"RedundantProgressiveComparative", RuleMap::Chunk, nullptr, &redundant_progressive_comparative_new,
     kRedundantProgressiveComparative, SettingGroup::Style, kRedundantProgressiveComparativeExamples},
    {"ItLooksLikeThat", RuleMap::Chunk, nullptr, &it_looks_like_that_new, kItLooksLikeThat, SettingGroup::WordChoice,
     kItLooksLikeThatExamples},
};

}  // namespace

std::span<const RuleRow> redundant_verbs_rows() { return kRows; }

}  // namespace parsel
