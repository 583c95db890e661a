// The grammar engine reads as a wiki link exactly what the editor opens: the
// brackets of a link are dropped from the tokens, those of anything else
// (an escaped opener, text inside code) are kept or lie in code.
#include <gtest/gtest.h>

#include "data/wiki_link_cases.h"
#include "engine/document/document.h"
#include "engine/parsers/markdown.h"
#include "engine/support/token_dump.h"

using namespace parsel;

TEST(WikiLinkCases, BracketsDroppedOnlyForLinks) {
  const std::vector<wiki_link_cases::Case> cases = wiki_link_cases::load();
  ASSERT_GE(cases.size(), 10u);
  for (const wiki_link_cases::Case& c : cases) {
    const auto chars = chars_of(c.text);
    const std::vector<Token> tokens = markdown_parse({}, chars);
    for (std::size_t at = c.text.find("[["); at != std::string::npos; at = c.text.find("[[", at + 2)) {
      bool in_code = false, bracket_kept = false;
      for (const Token& t : tokens) {
        if (t.kind.is_unlintable() && t.span.contains(at)) in_code = true;
        if (t.kind.is_punctuation_kind(PunctuationKind::OpenSquare) && t.span.start == at) bracket_kept = true;
      }
      if (in_code) continue;
      bool link = false;
      for (const auto& l : c.links) link = link || l.from == at;
      EXPECT_EQ(bracket_kept, !link) << c.name << ": the \"[[\" at " << at;
    }
  }
}
