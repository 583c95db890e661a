/*
 * Provides ten rules for words mistaken for a similar one, such as "tail" for "tale" or "safe" for
 * "save". Each rule is a pair of functions: one builds a token pattern and hands it to body_rule
 * together with the other, which turns a match into a lint or declines it. The bodies mostly
 * address tokens by position, counting whitespace tokens, so a change to a pattern has to be
 * carried over to its body. The table at the end ties each factory to its name, settings group,
 * description and examples.
 */
#include "engine/linting/confusions/sound_alikes.h"

#include "engine/expr/metadata_steps.h"
#include "engine/expr/sequence_expr.h"
#include "engine/expr/token_tests.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/linting/kit/modal_verbs.h"
#include "engine/linting/kit/suggestion_builders.h"
#include "engine/linting/kit/token_searches.h"

namespace parsel {

namespace {

// Each of these descriptions is used twice, in the rule's factory and in its table row, so both
// show the same text.
constexpr std::string_view kRogueRouge = "Detects mixing up `rogue` and `rouge`.";
constexpr std::string_view kCautionaryTale =
    "Corrects confusion between `tale` (story) and `tail` (appendage) in common phrases.";
constexpr std::string_view kFirstAidKit =
    "Detects when “kid” after “aid”, “starter”, “travel”, or “tool” should be “kit” (a set of supplies).";
constexpr std::string_view kWinPrize = "Catches the mix-up between `price`/`prise` and `prize` after the verb `win`.";
constexpr std::string_view kWasAloud =
    "Ensures `was aloud` and `were aloud` are corrected to `was allowed` or `were allowed` when referring to "
    "permission.";
constexpr std::string_view kConfident =
    "This linter detects instances where the noun `confidant` is incorrectly used in place of the adjective "
    "`confident`. `Confidant` refers to a trusted person, whereas `confident` describes certainty or "
    "self-assurance. The rule suggests replacing `confidant` with `confident` when used in an adjectival context.";
constexpr std::string_view kGetPassGoPass = "Corrects `pass` to `past` after `get` and `go`.";
constexpr std::string_view kSafeToSave =
    "Detects `safe` (adjective) when `save` (verb) is intended after modal verbs like `could` or `should`.";
constexpr std::string_view kSaveToSafe = "Corrects `save to <verb>` to `safe to <verb>` after a form of `be`.";
constexpr std::string_view kClaimToFame = "Corrects `claim for fame` to the idiom `claim to fame`.";

// The last token replaced by `replacement` with its letter case copied.
std::optional<Lint> last_token_lint(const Match& m, std::string_view replacement, LintKind kind, uint8_t priority,
                                    std::string message) {
  // Needs a match that is not empty, or the subtraction would wrap. The patterns of its callers
  // yield at least a lead word, a space and the wrong word. For "cautionary Tail" the last token
  // is "Tail" and the suggestion becomes "Tale".
  const size_t last = m.size() - 1;
  return lint_of(m[last].span, kind, priority, std::move(message), {case_copied(replacement, m.text(last))});
}

std::optional<Lint> rogue_rouge_body(const Match& m) {
  // The word stands last in "Khmer Rogue" but first in "rogue lipstick", so its position has to be
  // searched for.
  const std::optional<size_t> word = find_only_token_index_matching(m.tokens, m.source, [](Chars text) {
    return text_equals_word(text, "rogue") || text_equals_word(text, "rouge");
  });
  if (!word) return std::nullopt;
  std::vector<char32_t> swapped(m.text(*word).begin(), m.text(*word).end());
  // The two spellings differ only in the order of their third and fourth letters, so one swap
  // corrects either direction: "Rogue" becomes "Rouge" and the reverse. Working on the text as
  // written keeps its letter case, and the search above guarantees the five letters.
  std::swap(swapped[2], swapped[3]);
  return lint_of(m[*word].span, LintKind::WordChoice, kDefaultLintPriority,
                 "Are you confusing `rouge` (color/makeup) with `rogue` (untrustworthy person)?",
                 {Suggestion::replace_with(std::move(swapped))});
}

std::shared_ptr<const ExprLinter> rogue_rouge_new(const RuleInputs&) {
  // Each alternative holds only the wrong spelling for its context: "rogue" near make-up or after
  // "Khmer", "rouge" after a form of "go" or before words like "squadron". That is why the body
  // can swap without knowing the direction. The hyphenated form is separate because a hyphen takes
  // the place of the whitespace.
  ExprList alternatives;
  alternatives.push_back(box(SequenceExpr()
                                 .then_word_set_of({"baton", "cheek", "khmer", "lip", "moulin"})
                                 .then_whitespace()
                                 .then_word("rogue")));
  alternatives.push_back(box(
      SequenceExpr().then_word_set_of({"go", "goes", "going", "gone", "went"}).then_whitespace().then_word("rouge")));
  alternatives.push_back(box(seq_of_spaced_words({"rogue", "lipstick"})));
  alternatives.push_back(box(seq_of_word("rouge").then_whitespace().then_word_set_of(
      {"like", "likes", "nation", "nations", "one", "squadron", "trader", "traders", "wave", "waves", "who"})));
  alternatives.push_back(box(seq_of_word("rouge").then_hyphen().then_word_set_of({"like", "likes"})));
  return body_rule(box(FirstOfExpr(std::move(alternatives))), &rogue_rouge_body, kRogueRouge);
}

std::optional<Lint> cautionary_tale_body(const Match& m) {
  return last_token_lint(m, "tale", LintKind::Miscellaneous, kFirstLintPriority, "Did you mean `tale` (story)?");
}

// "Tail" is a proper word of its own, so it is matched only directly after one of these two
// adjectives.
std::shared_ptr<const ExprLinter> cautionary_tale_new(const RuleInputs&) {
  return body_rule(
      box(SequenceExpr().then_word_set_of({"cautionary", "inspirational"}).then_whitespace().then_word("tail")),
      &cautionary_tale_body, kCautionaryTale);
}

std::optional<Lint> first_aid_kit_body(const Match& m) {
  return last_token_lint(m, "kit", LintKind::WordChoice, kFirstLintPriority,
                         "Did you mean `kit` (a set of items) instead of “kid”?");
}

// Only the word directly before "kid" counts: in "a First Aid Kid" the match begins at "Aid", and
// the last token is replaced by "Kit".
std::shared_ptr<const ExprLinter> first_aid_kit_new(const RuleInputs&) {
  return body_rule(
      box(SequenceExpr().then_word_set_of({"aid", "starter", "travel", "tool"}).then_whitespace().then_word("kid")),
      &first_aid_kit_body, kFirstAidKit);
}

std::optional<Lint> win_prize_body(const Match& m) {
  const size_t last = m.size() - 1;
  // Lowercasing first lets the comparison ignore case. The number is kept: "price" and "prise"
  // give "prize", while "prices" and "prises" give "prizes".
  const CharVec lower = unicode_lowercase_chars(m.text(last));
  std::string replacement;
  if (text_equals_word(lower, "price") || text_equals_word(lower, "prise"))
    replacement = "prize";
  else if (text_equals_word(lower, "prices") || text_equals_word(lower, "prises"))
    replacement = "prizes";
  else
    return std::nullopt;
  return lint_of(m[last].span, LintKind::Miscellaneous, 50,
                 "Perhaps you meant `" + replacement + "`, the word for an award.",
                 {Suggestion::replace_with_str(replacement)});
}

std::shared_ptr<const ExprLinter> win_prize_new(const RuleInputs&) {
  // The word sets are shared by the two forms, one with a determiner ("won the price") and one
  // without ("win prices"). The wrong word is last in both, so the body needs no distinction.
  // Another word in between, as in "won first price", does not match.
  auto wins = std::make_shared<const WordSet>(WordSet{"win", "wins", "won", "winning"});
  auto prices = std::make_shared<const WordSet>(WordSet{"price", "prices", "prise", "prises"});
  std::vector<SequenceExpr> forms;
  forms.push_back(SequenceExpr()
                      .then_shared(SharedExpr<WordSet>(wins))
                      .then_whitespace()
                      .then(determiner_step())
                      .then_whitespace()
                      .then_shared(SharedExpr<WordSet>(prices)));
  forms.push_back(
      SequenceExpr().then_shared(SharedExpr<WordSet>(wins)).then_whitespace().then_shared(SharedExpr<WordSet>(prices)));
  return body_rule(box(SequenceExpr().then_longest_of_seqs(std::move(forms))), &win_prize_body, kWinPrize);
}

std::optional<Lint> was_aloud_body(const Match& m) {
  // The verb, and its "not" when there is one ("was not aloud").
  const Chars verb = m.text_between(0, m.size() - 3);
  // The end index is inclusive. "Was aloud" has 3 tokens, so the text runs from token 0 to token 0
  // and gives "was"; "was not aloud" has 5, so it runs to token 2 and gives "was not". The lint
  // then replaces the whole match.
  const std::string replacement = chars_to_utf8(verb) + " allowed";
  return lint_of(m.whole_span(), LintKind::WordChoice, kFirstLintPriority, "Did you mean `" + replacement + "`?",
                 {case_copied(replacement, verb)});
}

std::shared_ptr<const ExprLinter> was_aloud_new(const RuleInputs&) {
  // Only "aloud" in exactly this lower-case spelling is accepted. The optional "not" brings its
  // own leading whitespace, so the match has 3 or 5 tokens, as the body's arithmetic expects.
  return body_rule(box(SequenceExpr()
                           .then_word_set_of({"was", "were", "be", "been"})
                           .then_optional(SequenceExpr().then_whitespace().then_word("not"))
                           .then_whitespace()
                           .then_word_expr(WordExpr("aloud", WordCaseMode::ExactCase))),
                   &was_aloud_body, kWasAloud);
}

std::optional<Lint> confident_body(const Match& m) {
  const size_t last = m.size() - 1;
  return lint_of(m[last].span, LintKind::WordChoice, kDefaultLintPriority, "Use the adjective.",
                 {Suggestion::replace_with_str("confident")});
}

std::shared_ptr<const ExprLinter> confident_new(const RuleInputs&) {
  ExprList leads;
  // "Very" is neither a verb nor a determiner, so it needs an alternative of its own.
  leads.push_back(predicate_step([](const Token& t, Chars) { return is_verb(t) || is_determiner(t); }));
  leads.push_back(box(WordExpr("very")));
  return body_rule(box(SequenceExpr().then_first_of(std::move(leads)).then_whitespace().then_word("confidant")),
                   &confident_body, kConfident);
}

std::optional<Lint> get_pass_go_pass_body(const Match& m) {
  return last_token_lint(m, "past", LintKind::Grammar, kDefaultLintPriority,
                         "Use the preposition `past` here and not the verb `pass`.");
}

std::shared_ptr<const ExprLinter> get_pass_go_pass_new(const RuleInputs&) {
  // "Pass" has to follow the form of "get" or "go" directly. "Get a pass", where it is a noun, has
  // a word in between and does not match.
  return body_rule(
      box(SequenceExpr()
              .then_word_set_of({"get", "gets", "getting", "got", "gotten", "go", "goes", "going", "gone", "went"})
              .then_whitespace()
              .then_word("pass")),
      &get_pass_go_pass_body, kGetPassGoPass);
}

std::optional<Lint> safe_to_save_body(const Match& m) {
  // The position of "safe" depends on the form that matched: index 2 in "could safe money", index
  // 4 when an adverb precedes it, as in "could easily safe money". The first occurrence is the one
  // corrected.
  for (size_t i = 0; i < m.size(); ++i) {
    if (!text_equals_word(unicode_lowercase_chars(m.text(i)), "safe")) continue;
    return lint_of(m[i].span, LintKind::WordChoice, 57,
                   "The word `safe` is an adjective. Did you mean the verb `save`?",
                   {Suggestion::replace_with_str("save")});
  }
  return std::nullopt;
}

// Completes a lead with "safe" and a following word other than "to", since "safe to" is the usual
// phrase with the adjective. The lead is taken by value and moved on, so callers pass a temporary.
SequenceExpr safe_then_not_to(SequenceExpr lead) {
  return std::move(lead).then_word("safe").then_whitespace().then_not_word_in_set(WordSet{"to"});
}

std::shared_ptr<const ExprLinter> safe_to_save_new(const RuleInputs&) {
  std::vector<SequenceExpr> forms;
  // The first two forms differ only in the adverb between the modal and "safe".
  forms.push_back(safe_then_not_to(SequenceExpr()
                                       .then_static_word_set(modal_verb_set())
                                       .then_whitespace()
                                       .then_upos_set(UposSet{UPOS::ADV})
                                       .then_whitespace()));
  forms.push_back(safe_then_not_to(SequenceExpr().then_static_word_set(modal_verb_set()).then_whitespace()));
  // After the infinitive's "to", an adjective takes no possessive after it:
  // "to safe your work" ("from risky to safe it went" keeps the adjective).
  forms.push_back(SequenceExpr().then_word("to").then_whitespace().then_word("safe").then_whitespace().then_word_set_of(
      {"your", "my", "his", "her", "our", "their"}));
  return body_rule(box(SequenceExpr().then_longest_of_seqs(std::move(forms))), &safe_to_save_body, kSafeToSave);
}

std::optional<Lint> save_to_safe_body(const Match& m) {
  // The pattern yields lead, "save", "to" and verb with whitespace between them, 7 tokens in all.
  // "Save" is therefore at index 2 and the verb is last; the verb is lowercased for the message
  // only.
  if (m.size() < 7) return std::nullopt;
  const std::string verb = chars_to_utf8(unicode_lowercase_chars(m.text(m.size() - 1)));
  return lint_of(m[2].span, LintKind::WordChoice, 57, "Did you mean `safe to " + verb + "`?",
                 {Suggestion::replace_with_str("safe")});
}

std::shared_ptr<const ExprLinter> save_to_safe_new(const RuleInputs&) {
  ExprList leads;
  leads.push_back(box(WordSet{"be", "am", "is", "are", "was", "were", "been", "being"}));
  leads.push_back(box(WordExpr("it")));
  // The verb at the end separates "is save to eat" from the real verb in "it save to the disk",
  // where a determiner follows "to". "It" is accepted as a lead so that "make it save to use" is
  // found too.
  return body_rule(box(SequenceExpr()
                           .then_first_of(std::move(leads))
                           .then_whitespace()
                           .then_spaced_words({"save", "to"})
                           .then_whitespace()
                           .then(verb_step())),
                   &save_to_safe_body, kSaveToSafe);
}

bool reads_make_form(const Token& t, Chars source) {
  return token_reads(t, source, "make") || token_reads(t, source, "made") || token_reads(t, source, "makes") ||
         token_reads(t, source, "making");
}

// "make a claim for fame", "claim for fame and fortune": a claim made for
// the sake of fame, not the idiom.
bool claim_is_literal(Tokens before, Tokens after, Chars source) {
  // The first list ends right before the match and the second begins right after it. So before[n -
  // 1] is the whitespace in front of "claim" and before[n - 2] the word in front of that.
  const size_t n = before.size();
  if (n >= 2 && before[n - 1].kind.is_whitespace() && reads_make_form(before[n - 2], source)) return true;
  // Handles one determiner or adjective between the verb and "claim": in "make a claim" the word
  // "a" is at n - 2 and "make" at n - 4.
  if (n >= 4 && before[n - 1].kind.is_whitespace()) {
    const DictWordMetadata* m = meta_of(before[n - 2]);
    if (m && (m->determiner || m->adjective) && before[n - 3].kind.is_whitespace() && before[n - 4].kind.is_word() &&
        reads_make_form(before[n - 4], source))
      return true;
  }
  // For "claim for fame and fortune" the tokens after the match are whitespace, "and", whitespace,
  // "fortune". The fourth must be a possible noun and no conjunction, so that "and" joins a second
  // aim to "fame" and does not start a new clause.
  if (after.size() >= 4 && after[0].kind.is_whitespace() && after[1].kind.is_word() && after[2].kind.is_whitespace() &&
      after[3].kind.is_word() && token_reads(after[1], source, "and")) {
    const DictWordMetadata* m = meta_of(after[3]);
    if (m && !m->conjunction && m->noun) return true;
  }
  return false;
}

std::optional<Lint> claim_to_fame_body(const Match& m) {
  if (m.size() < 3) return std::nullopt;
  // The neighbours can be examined only when the match comes with its context; without one the
  // phrase is reported as it stands.
  if (m.context && claim_is_literal(m.before(), m.after(), m.source)) return std::nullopt;
  // With "claim" at 0 and whitespace at 1, index 2 is "for", the only word replaced. The case is
  // copied, so "Claim For Fame" gets "To".
  return lint_of(m[2].span, LintKind::Eggcorn, kDefaultLintPriority, "The correct idiom is `claim to fame`.",
                 {case_copied("to", m.text(2))});
}

std::shared_ptr<const ExprLinter> claim_to_fame_new(const RuleInputs&) {
  return body_rule(
      box(SequenceExpr().then_word_set_of({"claim", "claims"}).then_whitespace().then_spaced_words({"for", "fame"})),
      &claim_to_fame_body, kClaimToFame);
}

constexpr RuleExample kRogueRougeExamples[] = {
    {RuleExample::Corrects, "Khmer Rogue", "Khmer Rouge"},
};
constexpr RuleExample kCautionaryTaleExamples[] = {
    {RuleExample::Corrects, "a cautionary Tail", "a cautionary Tale"},
};
constexpr RuleExample kFirstAidKitExamples[] = {
    {RuleExample::Corrects, "a First Aid Kid", "a First Aid Kit"},
};
constexpr RuleExample kWinPrizeExamples[] = {
    {RuleExample::Corrects, "won the price", "won the prize"},
};
constexpr RuleExample kWasAloudExamples[] = {
    {RuleExample::Corrects, "was aloud", "was allowed"},
};
constexpr RuleExample kConfidentExamples[] = {
    {RuleExample::Corrects, "very confidant", "very confident"},
};
constexpr RuleExample kGetPassGoPassExamples[] = {
    {RuleExample::Corrects, "Get Pass", "Get Past"},
};
// The two allowed sentences guard the "to safe" form: neither has a possessive after "safe", so
// the adjective is left alone.
constexpr RuleExample kSafeToSaveExamples[] = {
    {RuleExample::Corrects, "You could safe money.", "You could save money."},
    {RuleExample::Corrects, "Remember to safe your work.", "Remember to save your work."},
    {RuleExample::Allows, "The bridge is close to safe; they keep it so."},
    {RuleExample::Allows, "From risky to safe it went."},
};
constexpr RuleExample kSaveToSafeExamples[] = {
    {RuleExample::Corrects, "it is save to eat", "it is safe to eat"},
};
constexpr RuleExample kClaimToFameExamples[] = {
    {RuleExample::Corrects, "claim for fame", "claim to fame"},
};

// These rules run per chunk and use the second factory slot, leaving the first null. Only rows
// that need a title of their own spell out the state and title; the others leave both to the
// defaults.
constexpr RuleRow kRows[] = {
    {"RogueRouge", RuleMap::Chunk, nullptr, &rogue_rouge_new, kRogueRouge, SettingGroup::WordChoice,
     kRogueRougeExamples, RuleState::On, "Rogue / Rouge"},
    {"CautionaryTale", RuleMap::Chunk, nullptr, &cautionary_tale_new, kCautionaryTale, SettingGroup::WordChoice,
     kCautionaryTaleExamples},
    {"FirstAidKit", RuleMap::Chunk, nullptr, &first_aid_kit_new, kFirstAidKit, SettingGroup::WordChoice,
     kFirstAidKitExamples},
    {"WinPrize", RuleMap::Chunk, nullptr, &win_prize_new, kWinPrize, SettingGroup::WordChoice, kWinPrizeExamples},
    {"WasAloud", RuleMap::Chunk, nullptr, &was_aloud_new, kWasAloud, SettingGroup::WordChoice, kWasAloudExamples},
    {"Confident", RuleMap::Chunk, nullptr, &confident_new, kConfident, SettingGroup::WordChoice, kConfidentExamples},
    {"GetPassGoPass", RuleMap::Chunk, nullptr, &get_pass_go_pass_new, kGetPassGoPass, SettingGroup::Grammar,
     kGetPassGoPassExamples, RuleState::On, "Get Pass, Go Pass"},
    {"SafeToSave", RuleMap::Chunk, nullptr, &safe_to_save_new, kSafeToSave, SettingGroup::WordChoice,
     kSafeToSaveExamples},
    {"SaveToSafe", RuleMap::Chunk, nullptr, &save_to_safe_new, kSaveToSafe, SettingGroup::WordChoice,
     kSaveToSafeExamples},
    {"ClaimToFame", RuleMap::Chunk, nullptr, &claim_to_fame_new, kClaimToFame, SettingGroup::Phrases,
     kClaimToFameExamples, RuleState::On, "Claim for Fame"},
};

}  // namespace

// The span points into the table above, which lives as long as the program, so callers may keep
// it.
std::span<const RuleRow> sound_alikes_rows() { return kRows; }

}  // namespace parsel
