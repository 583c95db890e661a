/*
 * Turns the embedded JSON table of proper nouns into lint rules, one for each group. The groups
 * are parsed on first use, and each linter lexes its names into documents and phrases, which one
 * expression then searches for together. A match comes back as a token slice, from which
 * match_to_lint finds the entry that gave it and compares the two token by token. The entries must
 * be complete before the expression is built, because it keeps references into them.
 */
#include "engine/linting/capitalization/proper_noun_capitalization_linters.h"

#include <algorithm>
#include <string_view>

#include "engine/base/fatal_error.h"
#include "common/json_reader.h"

// C linkage keeps these two names unmangled for the object that defines the embedded bytes.
extern "C" const unsigned char mq_proper_nouns[];
extern "C" const unsigned long long mq_proper_nouns_size;

namespace parsel {

// Files each phrase under the first word of its canonical name. A name that is empty or opens with
// something other than a word gets an empty key.
ProperNounEntriesExpr::ProperNounEntriesExpr(const std::vector<ProperNounEntry>& entries) : entries_(entries) {
  for (const ProperNounEntry& entry : entries_) {
    const Tokens tokens = entry.canonical.token_slice();
    const bool keyed = !tokens.empty() && tokens.front().kind.is_word();
    index_.push_borrowed(entry.phrase, keyed ? token_chars(tokens.front(), entry.canonical.chars()) : Chars{});
  }
}

// Runs the phrases again in listed order, since the index tells where a match ends but not which
// entry gave it. The end must agree: with "New York" and "New York City" both listed, a match of
// five tokens (three words, two spaces) passes over "New York", which ends at 3.
const ProperNounEntry* ProperNounEntriesExpr::entry_for(size_t cursor, size_t end, Tokens tokens, Chars source) const {
  for (const ProperNounEntry& entry : entries_) {
    const MatchSpan m = entry.phrase.run(cursor, tokens, source);
    if (m && m->end == end) return &entry;
  }
  return nullptr;
}

ProperNounCapitalizationLinter::ProperNounCapitalizationLinter(const std::vector<std::string>& canonical,
                                                               std::string description)
    : description_(std::move(description)) {
  entries_.reserve(canonical.size());
  for (const std::string& name : canonical) {
    Document doc = document_from_plain_text(name);
    // The phrase is made while doc still holds its tokens, before it is moved into the entry.
    FixedPhrase phrase = fixed_phrase_from_tokens(doc);
    entries_.push_back({std::move(doc), std::move(phrase)});
  }
  expr_ = std::make_unique<ProperNounEntriesExpr>(entries_);
}

std::optional<Lint> ProperNounCapitalizationLinter::match_to_lint(Tokens matched, Chars source) const {
  if (matched.empty()) return std::nullopt;
  // The slice holds the match alone, so the phrase has to cover it from 0 to its full length.
  const ProperNounEntry* entry = expr_->entry_for(0, matched.size(), matched, source);
  if (!entry) return std::nullopt;
  const Tokens canonical = entry->canonical.token_slice();
  const Chars canonical_chars = entry->canonical.chars();
  // "somewhere in the Bahamas": the name's leading article is written small
  // inside a sentence, as any article is; the words after it are compared.
  static constexpr std::u32string_view kArticle = U"The";
  static constexpr std::u32string_view kSmallArticle = U"the";
  const auto reads = [](Chars text, std::u32string_view word) {
    return std::equal(text.begin(), text.end(), word.begin(), word.end());
  };
  // With "The Bahamas" listed, "the Bahamas" is left alone and "the bahamas" becomes "the
  // Bahamas". Only an exact "the" counts, so "THE Bahamas" is still corrected to "The Bahamas".
  const bool small_article = !canonical.empty() && !matched.empty() &&
                             reads(token_chars(canonical[0], canonical_chars), kArticle) &&
                             reads(token_chars(matched[0], source), kSmallArticle);
  bool same = true;
  // Whitespace tokens are compared like words, so a doubled space inside a name is a difference
  // too.
  for (size_t i = small_article ? 1 : 0; i < std::min(canonical.size(), matched.size()) && same; ++i) {
    const Chars written = token_chars(matched[i], source);
    const Chars wanted = token_chars(canonical[i], canonical_chars);
    same = std::equal(written.begin(), written.end(), wanted.begin(), wanted.end());
  }
  if (same) return std::nullopt;
  Lint lint;
  lint.span = *token_span_bounds(matched);
  std::vector<char32_t> fixed(canonical_chars.begin(), canonical_chars.end());
  // Both articles have three letters, so the small one overwrites the other in place.
  if (small_article) std::copy(kSmallArticle.begin(), kSmallArticle.end(), fixed.begin());
  lint.suggestions.push_back(Suggestion::replace_with(std::move(fixed)));
  lint.message = description_;
  lint.lint_kind = LintKind::Capitalization;
  lint.priority = kFirstLintPriority;
  return lint;
}

std::vector<ProperNounGroup> parse_proper_noun_groups(std::string_view json_text) {
  std::vector<ProperNounGroup> groups;
  try {
    const JsonValue root = json_parse(json_text);
    if (!root.is(JsonValue::Kind::Object)) json_fail(root, "the proper-noun table must be an object");
    for (const JsonMember& member : root.members) {
      ProperNounGroup group;
      group.name = member.first;
      static constexpr std::string_view kFields[] = {"canonical", "description"};
      static constexpr size_t kRequired[] = {0, 1};
      json_read_record(
          member.second, "RuleEntry", kFields,
          [&](size_t field, const JsonValue& v) {
            // The field number is the position in kFields: 0 is canonical, 1 is description.
            if (field == 1) {
              group.description = json_read_string(v);
              return;
            }
            if (!v.is(JsonValue::Kind::Array)) json_fail(v, "canonical must be an array");
            for (const JsonValue& name : v.items) group.canonical.push_back(json_read_string(name));
          },
          kRequired);
      groups.push_back(std::move(group));
    }
  } catch (const JsonError& e) {
    fatal("The proper-noun table does not read: " + e.message);
  }
  return groups;
}

const std::vector<ProperNounGroup>& proper_noun_groups() {
  // The size is passed along, so the embedded bytes need no closing zero.
  static const std::vector<ProperNounGroup> groups =
      parse_proper_noun_groups(std::string_view(reinterpret_cast<const char*>(mq_proper_nouns), mq_proper_nouns_size));
  return groups;
}

LintGroup proper_noun_rules_new() {
  LintGroup group = lint_group_new();
  // The JSON key becomes the rule's name, so renaming a key renames the rule.
  for (const ProperNounGroup& g : proper_noun_groups())
    group.add_chunk_rule(g.name, std::make_shared<const ProperNounCapitalizationLinter>(g.canonical, g.description));
  lint_group_set_all(group, RuleState::On);
  return group;
}

}  // namespace parsel
