// Every embedded rule-language source is in the packed table, in its order;
// their examples run in rule_examples_test.cpp.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/support/pattern_fixture.h"
#include "engine/support/rule_shapes.h"
#include "engine/wendle/compiler.h"
#include "engine/wendle/rule_list.h"
#include "engine/wendle/source_table.h"

using namespace parsel;

namespace {

std::string full_name(const WendleSource& s) {
  return s.family.empty() ? std::string(s.name) : std::string(s.family) + "/" + std::string(s.name);
}

// The packed table holds exactly the source files, families as folders.
TEST(WendleSources, TheTableHoldsEverySourceFileOnce) {
  const std::filesystem::path root = std::filesystem::path(MQ_SOURCE_DIR) / "data" / "wendle";
  std::multiset<std::string> files, folders;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::filesystem::path relative = std::filesystem::relative(entry.path(), root);
    if (entry.is_directory()) folders.insert(relative.string());
    if (entry.is_regular_file() && entry.path().extension() == ".wendle")
      files.insert((relative.parent_path() / relative.stem()).string());
  }
  std::multiset<std::string> table, families;
  for (const WendleSource& s : wendle_sources()) {
    table.insert(full_name(s));
    if (!s.family.empty()) families.insert(std::string(s.family));
  }
  EXPECT_EQ(table, files);
  EXPECT_EQ(std::set<std::string>(families.begin(), families.end()),
            std::set<std::string>(folders.begin(), folders.end()));
}

TEST(WendleSources, TableOrderAndFamilies) {
  const auto sources = wendle_sources();
  std::vector<std::string> families;
  std::string previous_top;
  for (const WendleSource& s : sources) {
    if (s.family.empty()) {
      EXPECT_TRUE(families.empty()) << "top-level rules come before the families";
      EXPECT_LT(previous_top, std::string(s.name));
      previous_top = s.name;
    } else if (families.empty() || families.back() != s.family) {
      families.emplace_back(s.family);
    }
  }
  // Each family's members lie together.
  EXPECT_EQ(std::set<std::string>(families.begin(), families.end()).size(), families.size());
  auto todo =
      std::find_if(sources.begin(), sources.end(), [](const WendleSource& s) { return s.name == "ToDoHyphen"; });
  ASSERT_NE(todo, sources.end());
  auto compiled = wendle_compile_rule(todo->text);
  ASSERT_FALSE(wendle_error_of(compiled));
  const auto& rule = *std::get<std::shared_ptr<const WendleLinter>>(compiled);
  EXPECT_EQ(rule.kind(), LintKind::Miscellaneous);
  EXPECT_EQ(rule.strategy(), ReplacementStrategy::MatchCase);
  EXPECT_EQ(rule.scope(), RuleScope::Chunk);
}

// The sources named, each a rule of a group of their own, every rule on.
LintGroup sources_named(std::initializer_list<std::string_view> names) {
  LintGroup group = lint_group_new();
  for (const WendleSource& s : wendle_sources())
    if (s.family.empty() && std::find(names.begin(), names.end(), s.name) != names.end())
      add_wendle_rule(group, s.name, s.text);
  lint_group_set_all(group, RuleState::On);
  return group;
}

// Rules that flag one word of their phrase: each flags that word alone, with
// its message, kind and priority tier.
TEST(WendleSources, NarrowedRulesFlagTheirWord) {
  LintGroup group =
      sources_named({"AllHellBreakLoose", "AnotherThingComing", "ByAccident", "CodeInWriteIn", "JumpTheGun",
                     "OnesOwnAccord", "SomewhatSomething", "TakeCareOf", "ThriveOn", "Whereas", "WidelyAccepted"});
  const RuleCase cases[] = {
      {"On accident", {"On"}, {"By"}},
      {"on sheer accident", {"on"}, {"by"}},
      {"on an accident", {}, {}},
      {"Took care about", {"about"}, {"of"}},
      {"Somewhat of a hero", {"Somewhat"}, {"Something"}},
      {"ON one's own accord", {"ON"}, {"OF"}},
      {"on their own accords", {"on"}, {"of"}},
      {"wide used", {"wide"}, {"widely"}},
      {"Wide Accepted", {"Wide"}, {"Widely"}},
      {"Where as he left", {"Where as"}, {"Whereas"}},
      {"WHERE AS", {"WHERE AS"}, {"WHEREAS"}},
      {"They thrive off of praise", {"off of"}, {"on"}},
      {"Thrive OFF", {"OFF"}, {"ON"}},
      {"wrote on Python", {"on"}, {"in"}},
      {"code on python", {}, {}},
      {"You have another think coming", {"another think coming"}, {"another thing coming"}},
      {"Had another think coming", {"another think coming"}, {"another thing coming"}},
      {"jumped a gun", {"a gun"}, {"the gun"}},
      {"all hell broke out", {"out"}, {"loose"}},
      {"all hell broke loose", {}, {}},
      {"jumps the guns", {"the guns"}, {"the gun"}},
      {"jumped the gun", {}, {}},
      {"had ANOTHER THINK COMING", {"ANOTHER THINK COMING"}, {"ANOTHER THING COMING"}},
  };
  expect_rule_cases(group, cases);
  const LintShapeCase shapes[] = {
      {"on accident", "Did you mean `by accident`?", LintKind::Usage, kDefaultLintPriority},
      {"took care about", "Are you confusing `care about` with `take care of`?", LintKind::Usage, kDefaultLintPriority},
      {"somewhat of a", "Consider using `something of a` in more formal writing.", LintKind::Style,
       kSecondLintPriority},
      {"on my own accord", "The correct preposition is `of`.", LintKind::Usage, kDefaultLintPriority},
      {"wide used",
       "Use the adverb `widely` in this context. For example, `widely accepted` or `widely used` is standard usage.",
       LintKind::Miscellaneous, kFirstLintPriority},
      {"where as", "`Whereas` is commonly mistaken for `where as`.", LintKind::WordChoice, kDefaultLintPriority},
      {"thrive off", "Consider using `thrive on` instead of `thrive off` or `thrive off of`.", LintKind::Style,
       kDefaultLintPriority},
      {"wrote on Python", "For writing code, the preposition should be `in` rather than `on`.", LintKind::Usage,
       kDefaultLintPriority},
      {"jumped a gun", "The correct idiom is `jump the gun`", LintKind::Usage, kDefaultLintPriority},
      {"all hell broke out", "The correct idiom is `all hell breaks loose`.", LintKind::Eggcorn, kDefaultLintPriority},
      {"had another think coming", "Corrects `another think coming` to `another thing coming`", LintKind::WordChoice,
       kSecondLintPriority},
  };
  expect_lint_shapes(group, shapes, plain_document, OtherLints::None);
}

// A phrase inside an identifier joined by underscores is the identifier's.
TEST(WendleSources, IdentifiersKeepTheirParts) {
  LintGroup group = lint_group_new();
  for (const WendleSource& s : wendle_sources())
    if (s.family == "ExpandConfiguration") add_wendle_rule(group, s.name, s.text);
  lint_group_set_all(group, RuleState::On);
  const RuleCase cases[] = {
      {"Set XDG_CONFIG_HOME or config_dir and _conf, then edit the config.", {"config"}, {"configuration"}},
  };
  expect_rule_cases(group, cases);
}

// Capital letters joined by a slash name letters, not a shorthand.
TEST(WendleSources, ShorthandsLeaveLettersBySlash) {
  LintGroup group = sources_named({"ExpandBecause", "ExpandWithout"});
  const RuleCase cases[] = {
      {"Chemotherapy for Stage B/C colon cancer; Class W/O cabins.", {}, {}},
      {"It broke b/c of the heat, w/o a doubt.", {"b/c", "w/o"}, {"because"}},
  };
  expect_rule_cases(group, cases);
}

// "config" is programming's settled term in a text with code, and a command's
// or a constant's name in capitals; in other prose it is written out.
TEST(WendleSources, ProgrammingShorthandsInTextsWithCode) {
  LintGroup group = lint_group_new();
  for (const WendleSource& s : wendle_sources())
    if (s.family == "ExpandConfiguration") add_wendle_rule(group, s.name, s.text);
  lint_group_set_all(group, RuleState::On);
  const RuleCase cases[] = {
      {"The package stays in config-failed; run `dpkg --configure -a`.", {}, {}},
      {"```\nconfig -set \"cpu cycles=10000\"\n```\n\nThe config is saved.", {}, {}},
      {"CONFIG can change the settings, and CONFIGS list them.", {}, {}},
      {"Edit the config before starting.", {"config"}, {"configuration"}},
      {"Keep the Configs of both hosts.", {"Configs"}, {"Configurations"}},
  };
  expect_rule_cases(group, cases);
}

// A capitalised word between two capitalised ones, or before one the
// dictionary does not know, is a name's part, which a misspelling's
// correction leaves alone.
TEST(WendleSources, TyposLeaveNamesParts) {
  LintGroup group = sources_named({"The", "OkToOkay"});
  const RuleCase cases[] = {
      {"Lao Tse wrote \"Tao Te Ching\".", {}, {}},
      {"A song by Jim Okie Jones.", {}, {}},
      {"Te end is near.", {"Te"}, {"The"}},
      {"I read Te Book.", {"Te"}, {"The"}},
      {"Put it on te Table.", {"te"}, {"the"}},
      {"Okie, Joe.", {"Okie"}, {"Okay"}},
      {"Te Kapakau Tonga: the East Wing.", {}, {}},
      {"Antares is Te Kau, the stem.", {}, {}},
      {"Te Book is near.", {"Te"}, {"The"}},
      // in small letters before a word the dictionary lacks, too
      {"They spoke te reo Maori on te Arawa.", {}, {}},
      {"Put it on te table.", {"te"}, {"the"}},
  };
  // "Book", "end" and "table" are words the dictionary knows; "Kapakau",
  // "Kau", "reo" and "Arawa" are not.
  expect_rule_cases(group, cases, [](const std::string& text) {
    return document_with_words(
        text, {{"Book", noun_meta()}, {"Table", noun_meta()}, {"end", noun_meta()}, {"table", noun_meta()}});
  });
}

}  // namespace
