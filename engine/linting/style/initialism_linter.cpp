/*
 * Turns a table of chat initialisms into lint rules that propose the words they stand for. A row's
 * phrases are split into words once, when its linter is built, and each match then builds its
 * suggestions from those stored words and the writer's own token. The group is filled from the
 * same table that the row accessor exposes, so a new row reaches both without further code.
 */
#include "engine/linting/style/initialism_linter.h"

#include "engine/linting/kit/suggestion_builders.h"
#include "engine/linting/kit/word_lists.h"

namespace parsel {

namespace {

// Most rows leave the second phrase empty; "imho" fills both and so offers two expansions. A
// phrase must go in the first slot, since the group builder tests only the second for emptiness.
constexpr InitialismRow kRows[] = {
    {"AsFarAsICanTell", "afaict", {"as far as I can tell"}},
    {"AsFarAsIKnow", "afaik", {"as far as I know"}},
    {"AsSoonAsPossible", "asap", {"as soon as possible"}},
    {"BeRightBack", "brb", {"be right back"}},
    {"ByTheWay", "btw", {"by the way"}},
    {"ExplainLikeImFive", "eli5", {"explain like I'm five"}},
    {"ForWhatItsWorth", "fwiw", {"for what it's worth"}},
    {"ForYourInformation", "fyi", {"for your information"}},
    {"IDontKnow", "idk", {"I don't know"}},
    {"IfIRecallCorrectly", "iirc", {"if I recall correctly"}},
    {"IfIUnderstandCorrectly", "iiuc", {"if I understand correctly"}},
    {"IfYouKnowYouKnow", "iykyk", {"if you know, you know"}},
    {"InCaseYouMissedIt", "icymi", {"in case you missed it"}},
    {"InMyHumbleOpinion", "imho", {"in my humble opinion", "in my honest opinion"}},
    {"InMyOpinion", "imo", {"in my opinion"}},
    {"InRealLife", "irl", {"in real life"}},
    {"LetMeKnow", "lmk", {"let me know"}},
    {"NeverMind", "nvm", {"never mind"}},
    {"OhMyGod", "omg", {"oh my god"}},
    {"OnTheOtherHand", "otoh", {"on the other hand"}, "On the Other Hand"},
    {"OutOfTheBox", "ootb", {"out of the box"}, "Out of the Box"},
    {"PleaseTakeALook", "ptal", {"please take a look"}},
    {"Really", "rly", {"really"}},
    {"TalkToYouLater", "ttyl", {"talk to you later"}},
    {"ToBeHonest", "tbh", {"to be honest"}},
};

}  // namespace

std::span<const InitialismRow> initialism_rows() { return kRows; }

InitialismLinter::InitialismLinter(std::string_view initialism, std::span<const std::string_view> expansions)
    : expansions_(split_phrases_into_words(expansions)), pattern_(initialism, WordCaseMode::IgnoreAsciiCase) {}

// The pattern is a single word, so the first token is the whole finding. The empty check must come
// first, because front() on an empty span is undefined.
std::optional<Lint> InitialismLinter::match_to_lint(Tokens matched, Chars source) const {
  if (matched.empty()) return std::nullopt;
  Lint lint;
  lint.span = matched.front().span;
  lint.suggestions = initialism_suggestions(expansions_, token_chars(matched.front(), source));
  lint.message = "Try expanding this initialism.";
  lint.lint_kind = LintKind::Miscellaneous;
  lint.priority = kDefaultLintPriority;
  return lint;
}

std::shared_ptr<const InitialismLinter> initialism_rule_new(std::string_view initialism,
                                                            std::span<const std::string_view> expansions) {
  return std::make_shared<const InitialismLinter>(initialism, expansions);
}

LintGroup initialism_rules_new() {
  LintGroup group = lint_group_new();
  for (const InitialismRow& row : kRows) {
    // The array has two slots whatever the row fills, so the span is cut to the filled ones: "imo"
    // passes 1 phrase, "imho" passes 2. Without the cut, an empty phrase would be handed on as an
    // expansion.
    const size_t count = row.expansions[1].empty() ? 1 : 2;
    group.add_chunk_rule(row.name, initialism_rule_new(row.initialism, {row.expansions, count}));
  }
  lint_group_set_all(group, RuleState::On);
  return group;
}

}  // namespace parsel
