#include "engine/linting/compounds/closed_compounds.h"

#include <string>

#include "engine/lexing/char_class.h"
#include "engine/linting/kit/map_phrase_linter.h"
#include "engine/linting/kit/match_rules.h"
#include "engine/linting/kit/rule_units.h"
#include "engine/linting/kit/token_searches.h"

namespace parsel {

namespace {

constexpr ClosedCompoundRow kRows[] = {
    {"Anybody", {"any body"}},
    {"Anyhow", {"any how"}},
    {"Anywhere", {"any where"}},
    {"Backplane", {"back plane"}},
    {"Bypass", {"by pass"}},
    {"Chalkboard", {"chalk board"}},
    {"Codebase", {"code base"}},
    {"Codebases", {"code bases"}},
    {"Deadlift", {"dead lift"}},
    {"Desktop", {"desk top"}},
    {"Devops", {"dev ops"}},
    {"Everybody", {"every body"}},
    {"Everyone", {"every one"}},
    {"Everywhere", {"every where"}},
    {"Furthermore", {"further more"}},
    {"Henceforth", {"hence forth"}},
    {"However", {"how ever"}},
    {"Insofar", {"in so far"}},
    {"Instead", {"in stead"}},
    {"Intact", {"in tact"}},
    {"Itself", {"it self"}},
    {"Keystroke", {"key stoke", "key stroke"}},
    {"Keystrokes", {"key stokes", "key strokes"}},
    {"Laptop", {"lap top"}},
    {"Middleware", {"middle ware"}},
    {"Meanwhile", {"mean while"}},
    {"Misunderstand", {"miss understand"}},
    {"Misunderstood", {"miss understood"}},
    {"Misuse", {"miss use"}},
    {"Misused", {"miss used"}},
    {"Multicore", {"multi core"}},
    {"Multimedia", {"multi media"}},
    {"Multithreading", {"multi threading"}},
    {"Myself", {"my self"}},
    {"Nonetheless", {"none the less"}},
    {"Nothing", {"no thing"}},
    {"Notwithstanding", {"not with standing"}},
    {"Nowhere", {"no where"}},
    {"Overall", {"over all"}},
    {"Overclocking", {"over clocking"}},
    {"Overload", {"over load"}},
    {"Overnight", {"over night"}},
    {"Postpone", {"post pone"}},
    {"Proofread", {"proof read"}},
    {"Regardless", {"regard less"}},
    {"Shortcoming", {"short coming"}},
    {"Shortcomings", {"short comings"}},
    {"Somebody", {"some body"}},
    {"Somehow", {"some how"}},
    {"Someone", {"some one"}},
    {"Somewhere", {"some where"}},
    {"Straightforward", {"straight forward"}},
    {"Tenfold", {"ten fold"}},
    {"There", {"the re"}},
    {"Therefore", {"there fore"}},
    {"Thereupon", {"there upon"}},
    {"Underclock", {"under clock"}},
    {"Upset", {"up set"}},
    {"Upward", {"up ward"}},
    {"Whereupon", {"where upon"}},
    {"Widespread", {"wide spread"}},
    {"Without", {"with out"}},
    {"Worldwide", {"world wide"}},
    {"Worthwhile", {"worth while", "worth-while"}},
};

}  // namespace

namespace {

// The word after the match across white space, if any.
const Token* next_word(const LintContext& around) {
  if (around.after.size() < 2 || !around.after[0].kind.is_whitespace() || !around.after[1].kind.is_word())
    return nullptr;
  return &around.after[1];
}

// "over all" before a word is the preposition and its object ("loop over all
// given files", "spread over all of the disks") unless a determiner makes it
// the adjective ("the over all cost"); so it is right after a verb.
bool over_all_apart(const LintContext& around, Tokens, Chars source) {
  // "Christ, who is over all, God blessed", "he reigns over all.": right
  // after a verb, "all" is the preposition's object, whatever follows.
  if (!next_word(around)) {
    if (around.before.size() < 2 || !around.before.back().kind.is_whitespace()) return false;
    const DictWordMetadata* verb = around.before[around.before.size() - 2].kind.word_metadata();
    return verb && verb->verb && verb->pos_tag && (*verb->pos_tag == UPOS::VERB || *verb->pos_tag == UPOS::AUX);
  }
  if (around.before.size() >= 2 && around.before.back().kind.is_whitespace()) {
    const Token& before = around.before[around.before.size() - 2];
    const DictWordMetadata* m = before.kind.word_metadata();
    // "the means for like A over all B sub-classes": a capital letter inside
    // a sentence is a letter named, not the article.
    const Chars text = token_chars(before, source);
    const bool letter_named =
        text.size() == 1 && is_upper_letter(text[0]) && !opens_sentence_at(source, before.span.start);
    if (m && m->determiner && !letter_named) return false;
  }
  return true;
}

// "the re module": `re` before a noun names something (a program, a module).
// "the RE of the last search": in capitals it is an initialism.
bool the_re_apart(const LintContext& around, Tokens matched, Chars source) {
  if (!matched.empty()) {
    const Chars re = token_chars(matched.back(), source);
    if (re.size() == 2 && re[0] >= U'A' && re[0] <= U'Z' && re[1] >= U'A' && re[1] <= U'Z') return true;
  }
  // "the re-entrance of her cousin": joined by a hyphen to the word after
  // it, "re" is the prefix of that word.
  if (!around.after.empty() && around.after[0].kind.is_punctuation_kind(PunctuationKind::Hyphen)) return true;
  const Token* next = next_word(around);
  const DictWordMetadata* m = next ? next->kind.word_metadata() : nullptr;
  return m && m->noun;
}

// "for every one dollar", "252p for every one stg", "some one hundred
// times": "one" before a noun, a number word, or a short word the dictionary
// lacks (a unit's or a currency's short form), is a number counting it, not
// the pronoun "everyone" or "someone"; "every one of them", "some one of
// their friends" is one of a group.
bool one_counts_apart(const LintContext& around, Tokens, Chars source) {
  const Token* next = next_word(around);
  if (!next) return false;
  if (word_reads(*next, source, "of")) return true;
  const DictWordMetadata* m = next->kind.word_metadata();
  constexpr size_t kShortForm = 3;
  if (!m) return next->span.len() <= kShortForm;
  // The tagger may read a past form after "one" as a noun ("Some one
  // called."); only a word the data knows as a noun or a number counts.
  if (m->pos_tag == UPOS::NUM) return true;
  return m->pos_tag == UPOS::PROPN || (m->pos_tag == UPOS::NOUN && m->noun);
}

// "move one square straight forward", "go straight forward": after a
// noun or a verb of motion the two words give a direction, not the
// adjective "straightforward", which follows a determiner, an adverb of
// degree or a linking verb ("a straight forward task", "it is straight
// forward").
bool straight_forward_apart(const LintContext& around, Tokens, Chars) {
  if (around.before.size() < 2 || !around.before.back().kind.is_whitespace()) return false;
  const DictWordMetadata* m = around.before[around.before.size() - 2].kind.word_metadata();
  if (!m || !m->pos_tag) return false;
  if (m->verb && (flag_true(m->verb->is_linking) || flag_true(m->verb->is_auxiliary))) return false;
  const UPOS tag = *m->pos_tag;
  return tag == UPOS::NOUN || tag == UPOS::PROPN || tag == UPOS::NUM || tag == UPOS::VERB;
}

}  // namespace

std::span<const ClosedCompoundRow> closed_compound_rows() { return kRows; }

LintGroup closed_compound_rules_new() {
  LintGroup group = lint_group_new();
  // One word index per check for all the table's rules.
  const std::shared_ptr<WordPositions> positions = std::make_shared<WordPositions>();
  for (const ClosedCompoundRow& row : kRows) {
    std::string compound(row.name);
    for (char& c : compound) c = ascii_lower(c);
    const size_t count = row.wrong[1].empty() ? 1 : 2;
    std::unique_ptr<ClosedCompoundLinter> rule = closed_compound_rule_new({row.wrong, count}, compound, positions);
    if (row.name == "Overall") rule->set_meant_apart(&over_all_apart);
    if (row.name == "There") rule->set_meant_apart(&the_re_apart);
    if (row.name == "Someone") rule->set_meant_apart(&one_counts_apart);
    if (row.name == "Everyone") rule->set_meant_apart(&one_counts_apart);
    if (row.name == "Straightforward") rule->set_meant_apart(&straight_forward_apart);
    lint_group_add_closed_compound_rule(group, row.name, std::move(rule));
  }
  lint_group_set_all(group, RuleState::On);
  return group;
}

}  // namespace parsel
