/*
 * Reports each word token that spells "wordpress" in a letter case other than "WordPress", and
 * offers the right form as the one suggestion. The table row at the end ties the rule's name to
 * its factory, description and example.
 */
#include "engine/linting/capitalization/wordpress_capitalization.h"

#include "engine/document/document.h"
#include "engine/linting/kit/token_searches.h"

namespace parsel {

std::vector<Lint> WordPressCapitalization::lint(const Document& document) {
  static constexpr std::u32string_view kName = U"WordPress";
  std::vector<Lint> lints;
  const Chars source = document.chars();
  for (const Token& token : document.token_slice()) {
    if (!token.kind.is_word()) continue;
    const Chars text = token_chars(token, source);
    // The first test ignores letter case and the second does not, so "Wordpress" is reported and
    // "WordPress" is skipped.
    if (!text_equals_word(text, "wordpress") || std::u32string_view(text.data(), text.size()) == kName) continue;
    Lint lint;
    lint.span = token.span;
    lint.suggestions.push_back(Suggestion::replace_with(std::vector<char32_t>(kName.begin(), kName.end())));
    lint.message = "The blogging platform is written `WordPress`.";
    lint.lint_kind = LintKind::Capitalization;
    lint.priority = kFirstLintPriority;
    lints.push_back(std::move(lint));
  }
  return lints;
}

namespace {
// Shared by description() and the table row, so the two texts cannot differ.
constexpr std::string_view kDescription = "Corrects the capitalization of `WordPress`, the blogging platform.";
}  // namespace

std::string_view WordPressCapitalization::description() const { return kDescription; }

// The inputs go unused; the parameter is there to fit the factory pointer in the row.
std::unique_ptr<Linter> wordpress_capitalization_new(const RuleInputs&) {
  return std::make_unique<WordPressCapitalization>();
}

namespace {
constexpr RuleExample kWordPressCapitalizationExamples[] = {
    {RuleExample::Corrects, "I blog on wordpress.", "I blog on WordPress."},
};

constexpr RuleRow kRows[] = {
    {"WordPressCapitalization", RuleMap::Plain, &wordpress_capitalization_new, nullptr, kDescription,
     SettingGroup::Capitalization, kWordPressCapitalizationExamples},
};
}  // namespace

std::span<const RuleRow> wordpress_capitalization_rows() { return kRows; }

}  // namespace parsel
