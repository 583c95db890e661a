// The Markdown front end: which text becomes tokens, with exact spans.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "engine/document/document.h"
#include "engine/parsers/markdown.h"
#include "engine/support/token_dump.h"

using namespace parsel;

namespace {

// Parses the text, checks the spans, then turns each token into a summary string so that a whole
// result compares as a list. Spaces and single newlines are dropped only after the span check has
// seen them. Newlines with a count of 2, as from a hard break or the start of a list, stay in the
// result.
std::vector<std::string> parse(const std::string& text, MarkdownOptions options = {}) {
  auto chars = chars_of(text);
  auto tokens = markdown_parse(options, chars);
  // This check is not fatal: a span fault is recorded together with the text, and the summaries
  // still go back to the caller for comparison.
  EXPECT_EQ(span_invariant_fault(tokens, chars.size()), "") << text;
  std::vector<std::string> out;
  for (const Token& t : tokens)
    if (!t.kind.is_space() && !(t.kind.is_newline() && t.kind.count() == 1)) out.push_back(token_summary(t, chars));
  return out;
}

// One row holds a label printed on failure, the Markdown, and the full list that parse must
// return. The text is a C string and ends at its first NUL, so a test of what follows a NUL has to
// build a std::string with a length, as NulBytesKeepPositions does.
struct Case {
  const char* name;
  const char* text;
  std::vector<std::string> tokens;  // without Space and soft-break Newline(1) tokens
};

TEST(MarkdownFrontEnd, Table) {
  // The number after @ is where the token starts, counted in characters. In "# Title\n" the text
  // fills 0 to 6, so the paragraph break is at 7, on the line feed. In the non-ascii row the break
  // is at 12, although the UTF-8 text before it takes 16 bytes. Skipped text still counts: the
  // front matter row's first four lines take 27 characters, so the break after Body is at 31.
  const std::vector<Case> cases = {
      {"heading", "# Title\n", {"HeadingStart@0", "Word:Title", "ParagraphBreak@7"}},
      {"setext heading", "Title\n=====\n", {"HeadingStart@0", "Word:Title", "ParagraphBreak@5"}},
      {"two paragraphs",
       "One.\n\nTwo.\n",
       {"Word:One", "Punctuation.Period:.", "ParagraphBreak@4", "Word:Two", "Punctuation.Period:.",
        "ParagraphBreak@10"}},
      {"no final line feed", "Hello", {"Word:Hello"}},
      {"final line feed", "Hello\n", {"Word:Hello", "ParagraphBreak@5"}},
      {"fenced code", "```\nlet x;\ny\n```\n", {"Unlintable:let x;\n", "Unlintable:y\n", "ParagraphBreak@13"}},
      {"inline code", "`x = 1`", {"Unlintable:`x = 1`"}},
      {"double backtick code", "a ``b ` c`` d", {"Word:a", "Unlintable:``b ` c``", "Word:d"}},
      // A lazy line under a nested item: the code's column drifts onto the
      // closing backtick; the code and the words after it stay as typed.
      {"code on a lazy line of a nested item",
       "8. See:\n    * If not\n    you supply the `-g` flag\n",
       {"Newline(2)@0", "Word:See", "Punctuation.Colon::", "Newline(2)@12", "Word:If", "Word:not", "Word:you",
        "Word:supply", "Word:the", "Unlintable:`-g`", "Word:flag", "ParagraphBreak@49", "ParagraphBreak@49"}},
      // letters joined to code's closing backtick are its ending; a word
      // after a space, or an apostrophe's ending, stays prose
      {"code with an ending",
       "`assert`ed and `#ifdef`s, `dpkg`'s log",
       {"Unlintable:`assert`ed", "Word:and", "Unlintable:`#ifdef`s", "Punctuation.Comma:,", "Unlintable:`dpkg`",
        "Punctuation.Apostrophe:'", "Word:s", "Word:log"}},
      {"code across quoted lines",
       "> a `b\n> c` d\n",
       {"Word:a", "Unlintable:`b\n> c`", "Word:d", "ParagraphBreak@13"}},
      {"link text is prose", "[see this](http://x.com/a) ok", {"Word:see", "Word:this", "Word:ok"}},
      {"list", "- a\n- b\n", {"Newline(2)@0", "Word:a", "ParagraphBreak@3", "Word:b", "ParagraphBreak@7"}},
      {"front matter", "---\ntitle: X\ntags: [a]\n---\nBody\n", {"Word:Body", "ParagraphBreak@31"}},
      {"toml front matter", "+++\ntitle = 'X'\n+++\nBody\n", {"Word:Body", "ParagraphBreak@24"}},
      {"unclosed front matter is a rule", "---\nBody\n", {"Word:Body", "ParagraphBreak@8"}},
      {"wiki link with label", "[[Target|Label]]", {"Word:Label"}},
      {"wiki link", "See [[Target]].", {"Word:See", "Word:Target", "Punctuation.Period:."}},
      {"wiki link across a line feed",
       "[[Tar\nget]]",
       {"Punctuation.OpenSquare:[", "Punctuation.OpenSquare:[", "Word:Tar", "Word:get", "Punctuation.CloseSquare:]",
        "Punctuation.CloseSquare:]"}},
      {"closed wiki link is not crossed",
       "[[a]] b|c]]",
       {"Word:a", "Word:b", "Punctuation.Pipe:|", "Word:c", "Punctuation.CloseSquare:]", "Punctuation.CloseSquare:]"}},
      {"inline math", "Let $x^2$ be.", {"Word:Let", "Unlintable:$x^2$", "Word:be", "Punctuation.Period:."}},
      {"math with emphasis marks", "so $a*b*c$ ok", {"Word:so", "Unlintable:$a*b*c$", "Word:ok"}},
      {"display math", "$$\na_1 + b_2\n$$\n", {"Unlintable:$$\na_1 + b_2\n$$", "ParagraphBreak@15"}},
      {"money is not math",
       "$5 or $10",
       {"Punctuation.Currency:$", "Number=5/r10/p0:5", "Word:or", "Punctuation.Currency:$", "Number=10/r10/p0:10"}},
      {"dollars in code are code", "`$x$` and $y$", {"Unlintable:`$x$`", "Word:and", "Unlintable:$y$"}},
      {"escape lexed as typed", "a \\* b", {"Word:a", "Punctuation.Backslash:\\", "Punctuation.Asterisk:*", "Word:b"}},
      {"entity lexed as typed",
       "R &amp; D",
       {"Word:R", "Punctuation.Ampersand:&", "Word:amp", "Punctuation.Semicolon:;", "Word:D"}},
      {"block quote", "> quoted words\n> more\n", {"Word:quoted", "Word:words", "Word:more", "ParagraphBreak@21"}},
      {"table",
       "| a | b |\n|---|---|\n| c | d |\n",
       {"Word:a", "ParagraphBreak@3", "Word:b", "ParagraphBreak@7", "Word:c", "ParagraphBreak@23", "Word:d",
        "ParagraphBreak@27"}},
      {"footnote definition in source order",
       "Text[^1] more.\n\n[^1]: Note.\n\nAfter.\n",
       {"Word:Text", "Word:more", "Punctuation.Period:.", "ParagraphBreak@14", "Word:Note", "Punctuation.Period:.",
        "ParagraphBreak@27", "Word:After", "Punctuation.Period:.", "ParagraphBreak@35"}},
      {"inline html", "a <b>x</b> c", {"Word:a", "Unlintable:<b>", "Word:x", "Unlintable:</b>", "Word:c"}},
      {"html block", "<div>\nhi\n</div>\n\nok\n", {"Unlintable:<div>\nhi\n</div>", "Word:ok", "ParagraphBreak@19"}},
      {"image description dropped", "![alt text](x.png) after", {"Word:after"}},
      {"emphasis", "*very* __good__ ~~bad~~", {"Word:very", "Word:good", "Word:bad"}},
      {"autolink", "visit www.example.com now", {"Word:visit", "Hostname:www.example.com", "Word:now"}},
      {"angle autolink", "<https://x.org/a>", {"Url:https://x.org/a"}},
      // One token with its period, as the lexer makes it: the parser's own
      // address recognition would split the period off.
      {"e-mail at a sentence end",
       "Write to bob@example.com.",
       {"Word:Write", "Word:to", "EmailAddress:bob@example.com."}},
      {"hard break", "a  \nb\n", {"Word:a", "Newline(2)", "Word:b", "ParagraphBreak@5"}},
      {"backslash hard break", "a\\\nb", {"Word:a", "Newline(2)", "Word:b"}},
      {"task list", "- [ ] task\n", {"Newline(2)@0", "Word:task", "ParagraphBreak@10"}},
      {"loose list item",
       "- a\n\n- b\n",
       {"Newline(2)@0", "Word:a", "ParagraphBreak@3", "ParagraphBreak@3", "Word:b", "ParagraphBreak@8",
        "ParagraphBreak@8"}},
      {"non-ascii positions",
       "Caf\u00e9 \u2014 na\u00efve\n",
       {"Word:Caf\u00e9", "Punctuation.EmDash:\u2014", "Word:na\u00efve", "ParagraphBreak@12"}},
      // The parser hands the brackets over as text of their own; the pieces
      // are lexed as one run.
      {"character class in prose", "pick [a-z] now", {"Word:pick", "CharacterClass:[a-z]", "Word:now"}},
      {"character class in emphasis", "*[x1]*", {"CharacterClass:[x1]"}},
      {"spaced brackets are punctuation",
       "pick [ a ] now",
       {"Word:pick", "Punctuation.OpenSquare:[", "Word:a", "Punctuation.CloseSquare:]", "Word:now"}},
      {"wiki link to a class-like target", "[[a-z]]", {"Word:a", "Punctuation.Hyphen:-", "Word:z"}},
      {"class beside a wiki link", "[[Target]] [abc]", {"Word:Target", "CharacterClass:[abc]"}},
      {"thematic break", "a\n\n---\n\nb", {"Word:a", "ParagraphBreak@1", "Word:b"}},
      {"crlf", "One\r\ntwo\r\n", {"Word:One", "Word:two", "ParagraphBreak@8"}},
      {"nul byte", "a\0b", {"Word:a"}},  // (a C string: only "a")
  };
  // Whole lists are compared, so a surplus or missing token fails a row just as a wrong one does.
  // A failing row does not stop the later ones.
  for (const Case& c : cases) EXPECT_EQ(parse(c.text), c.tokens) << c.name;
}

// Heading attributes, superscript and subscript, definition lists and
// block-quote kind tags: what cmark-gfm cannot read is read by our own pass,
// with every span still in the writer's characters.
TEST(MarkdownFrontEnd, Extensions) {
  // A paragraph break stands at the end of the text that is kept, not at the end of the line: "#
  // The Story" is 11 characters long, so the break is at 11, before the attribute list. Markup
  // that is dropped still takes up positions: in the superscript row the final O is at 17 and the
  // break at 18, though ^st^ and ~2~ give no tokens. An empty list means that the whole text
  // yields nothing but spaces or single newlines, if anything.
  const std::vector<Case> cases = {
      {"heading attributes",
       "# The Story {#intro .lead data-x=\"a b\" k=v}\n",
       {"HeadingStart@0", "Word:The", "Word:Story", "ParagraphBreak@11"}},
      {"attributes after a closing sequence", "## Part ## {#p}\n", {"HeadingStart@0", "Word:Part", "ParagraphBreak@7"}},
      {"setext heading attributes",
       "The Story {#intro}\n=====\n",
       {"HeadingStart@0", "Word:The", "Word:Story", "ParagraphBreak@9"}},
      {"braces that are no attribute list",
       "# Sets {a, b}\n",
       {"HeadingStart@0", "Word:Sets", "Punctuation.OpenCurly:{", "Word:a", "Punctuation.Comma:,", "Word:b",
        "Punctuation.CloseCurly:}", "ParagraphBreak@13"}},
      {"attributes only at a heading",
       "Text {#id}\n",
       {"Word:Text", "Punctuation.OpenCurly:{", "Punctuation.Hash:#", "Word:id", "Punctuation.CloseCurly:}",
        "ParagraphBreak@10"}},
      {"attributes in fenced code stay code", "```\n# a {#b}\n```\n", {"Unlintable:# a {#b}\n", "ParagraphBreak@13"}},
      {"superscript and subscript",
       "the 1^st^ of H~2~O\n",
       {"Word:the", "Number=1/r10/p0:1", "Word:of", "Word:H", "Word:O", "ParagraphBreak@18"}},
      {"double tildes stay strikethrough", "a ~~gone~~ b\n", {"Word:a", "Word:gone", "Word:b", "ParagraphBreak@12"}},
      {"a spaced tilde is no subscript",
       "about ~5 or ~6 m\n",
       {"Word:about", "Punctuation.Tilde:~", "Number=5/r10/p0:5", "Word:or", "Punctuation.Tilde:~", "Number=6/r10/p0:6",
        "Word:m", "ParagraphBreak@16"}},
      {"carets in code are code", "`x^2^` y^2^\n", {"Unlintable:`x^2^`", "Word:y", "ParagraphBreak@8"}},
      {"footnote reference is no superscript",
       "Text[^1] and[^2].\n\n[^1]: A.\n[^2]: B.\n",
       {"Word:Text", "Word:and", "Punctuation.Period:.", "ParagraphBreak@17", "Word:A", "Punctuation.Period:.",
        "ParagraphBreak@27", "Word:B", "Punctuation.Period:.", "ParagraphBreak@36"}},
      // The term and a tight definition hold their text directly: dropped.
      {"tight definition list",
       "Term\n: Its definition.\n\nAfter.\n",
       {"Word:After", "Punctuation.Period:.", "ParagraphBreak@30"}},
      // Text under emphasis or a link is lexed wherever it stands.
      {"emphasis and links in a term and a definition",
       "*Big* term\n: A *very* plain [link text](x) here.\n",
       {"Word:Big", "Word:very", "Word:link", "Word:text"}},
      {"two definitions and two terms", "Cat\n: A pet.\n: A tool.\n\nDog\n: Loyal.\n", {}},
      // Paragraphs inside a definition are paragraphs.
      {"loose definition",
       "Term\n\n: First words.\n\n  Second words.\n",
       {"Word:First", "Word:words", "Punctuation.Period:.", "ParagraphBreak@20", "Word:Second", "Word:words",
        "Punctuation.Period:.", "ParagraphBreak@37"}},
      {"loose by blank lines between definitions",
       "Term\n: One.\n\n: Two.\n",
       {"Word:One", "Punctuation.Period:.", "ParagraphBreak@11", "Word:Two", "Punctuation.Period:.",
        "ParagraphBreak@19"}},
      {"a colon line inside a paragraph is text",
       "One line\ntwo line\n: not a definition\n",
       {"Word:One", "Word:line", "Word:two", "Word:line", "Punctuation.Colon::", "Word:not", "Word:a",
        "Word:definition", "ParagraphBreak@36"}},
      {"definition list beside a real list",
       "Term\n: Def.\n- item\n",
       {"Newline(2)@12", "Word:item", "ParagraphBreak@18"}},
      {"kind tag",
       "> [!NOTE]\n> Useful words.\n",
       {"Word:Useful", "Word:words", "Punctuation.Period:.", "ParagraphBreak@25"}},
      {"kind tag in any case", "> [!warning]\n> Hot.\n", {"Word:Hot", "Punctuation.Period:.", "ParagraphBreak@19"}},
      {"unknown kind is text",
       "> [!MAYBE]\n> Hot.\n",
       {"Punctuation.OpenSquare:[", "Punctuation.Exclamation:!", "Word:MAYBE", "Punctuation.CloseSquare:]", "Word:Hot",
        "Punctuation.Period:.", "ParagraphBreak@17"}},
      {"kind tag only on a quote's first line",
       "> Hot.\n> [!NOTE]\n",
       {"Word:Hot", "Punctuation.Period:.", "Punctuation.OpenSquare:[", "Punctuation.Exclamation:!", "Word:NOTE",
        "Punctuation.CloseSquare:]", "ParagraphBreak@16"}},
  };
  // No options are passed, so these extensions are expected to work with the default
  // MarkdownOptions, just like the rows of the first table.
  for (const Case& c : cases) EXPECT_EQ(parse(c.text), c.tokens) << c.name;
}

// A table far wider than any a writer reads is read row by row in bands of
// cells; every cell must read as in a narrow table: its text, a break after
// it, empty cells for a short row, no cells past the header's.
TEST(MarkdownFrontEnd, WideTableReadsLikeANarrowOne) {
  // Has to stay above 520, the highest column that gets special content below, or the empty cell
  // would fall outside the header and go untested. It must also exceed the 10 cells of the short
  // row.
  constexpr int kColumns = 700;
  // The same table is read at top level and inside a block quote. The marker is put before every
  // line of the table, so it shifts each expected offset. The blank line after Before. is written
  // as ">" in the quoted form, which ends the paragraph but keeps the quote open.
  for (const std::string quote : {"", "> "}) {
    std::string text = quote + "Before.\n" + (quote.empty() ? "\n" : ">\n");
    // "Before." is 7 characters long, so its break is at 7 without the marker and at 9 with the
    // two characters of "> ".
    std::vector<std::string> expected = {"Word:Before", "Punctuation.Period:.",
                                         "ParagraphBreak@" + std::to_string(quote.size() + 7)};
    // End of the last cell content written so far. It outlives a single cell because a cell
    // without content has no end of its own, and its break is expected at the end of the content
    // before it.
    size_t last_end = quote.size() + 7;
    // Appends a row of `cells` cells; those within the header's columns
    // give tokens.
    const auto row = [&](int r, int cells, bool edges) {
      // Without edges the row has neither a leading nor a closing pipe, so both ways of writing a
      // row are covered.
      text += quote + (edges ? "|" : "");
      for (int k = 0; k < cells; ++k) {
        if (k) text += "|";
        // The byte length of the text serves as a character offset here. That holds only while
        // everything appended is ASCII; a wider character would put every later expected offset
        // out.
        const size_t start = text.size();
        std::string token;
        // The emphasis marks are not part of the word, so the break comes before the closing
        // asterisk: the word em runs from start + 1 to start + 3.
        if (k == 300) {
          text += "*em*";
          token = "Word:em";
          last_end = start + 3;
        } else if (k == 301) {
          // Code keeps its backticks inside the token, unlike the emphasis above, so its end is
          // start + 6, after the closing backtick.
          text += "`code`";
          token = "Unlintable:`code`";
          last_end = start + 6;
        } else if (k == 520) {
          // Leaves both token and last_end unchanged, so only a break is expected, at the end of
          // the cell in column 519.
          text += " ";  // an empty cell
        } else {
          // The row and column in the word make the content of each such cell unique, so a cell
          // that is lost, repeated or moved to another band shows up in the comparison. For r1c7
          // the word starts after one space, and its end is start + 1 + 4.
          const std::string w = "r" + std::to_string(r) + "c" + std::to_string(k);
          text += " " + w + " ";
          token = "Word:" + w;
          last_end = start + 1 + w.size();
        }
        // Cells past the header have already been written to the text, since the parser must meet
        // them in order to drop them; they only add nothing to the expected list.
        if (k >= kColumns) continue;
        if (!token.empty()) expected.push_back(token);
        expected.push_back("ParagraphBreak@" + std::to_string(last_end));
      }
      // A short row is filled up to the header's width with breaks alone. The row of 10 cells is
      // followed by 690 of them, all at the end of r2c9.
      for (int k = cells; k < kColumns; ++k) expected.push_back("ParagraphBreak@" + std::to_string(last_end));
      text += edges ? "|\n" : "\n";
    };
    row(0, kColumns, true);
    // The delimiter row makes the line above it a header and needs as many cells as that line has.
    // It yields no tokens, so nothing is added to the expected list, but its length counts in the
    // offsets that follow.
    text += quote + "|";
    for (int k = 0; k < kColumns; ++k) text += "---|";
    text += "\n";
    row(1, kColumns, false);
    row(2, 10, true);
    row(3, kColumns + 50, true);
    // The table is ended by an empty line, without a marker even in the quoted form, so After.
    // stands outside the quote. The one added here is that line feed, and after + 6 is the end of
    // "After.".
    const size_t after = text.size() + 1;
    text += "\nAfter.\n";
    expected.insert(expected.end(),
                    {"Word:After", "Punctuation.Period:.", "ParagraphBreak@" + std::to_string(after + 6)});
    EXPECT_EQ(parse(text), expected) << "quote: " << quote;
  }
}

// Looks at the newline tokens that parse leaves out when their count is 1. Each is written as
// count@start-end.
TEST(MarkdownFrontEnd, SoftAndHardBreakSpans) {
  auto chars = chars_of("one\ntwo  \nthree\r\nfour");
  auto tokens = markdown_parse({}, chars);
  std::vector<std::string> breaks;
  for (const Token& t : tokens)
    if (t.kind.is_newline())
      breaks.push_back(std::to_string(t.kind.count()) + "@" + std::to_string(t.span.start) + "-" +
                       std::to_string(t.span.end));
  // Each break covers a single character, even where the source has more. The hard break after
  // "two" spans 7 to 8, the first of its two trailing spaces, and not the second space or the line
  // feed. The CRLF after "three" spans 15 to 16, the carriage return alone.
  EXPECT_EQ(breaks, (std::vector<std::string>{"1@3-4", "2@7-8", "1@15-16"}));
}

// With the option set, the link text becomes one unlintable token instead of the separate words
// that the "link text is prose" row expects. The address gives no token either way.
TEST(MarkdownFrontEnd, LinkTextCanBeUnlintable) {
  MarkdownOptions opt;
  opt.link_text_unlintable = true;
  EXPECT_EQ(parse("[see this](http://x.com) ok", opt), (std::vector<std::string>{"Unlintable:see this", "Word:ok"}));
}

TEST(MarkdownFrontEnd, NulBytesKeepPositions) {
  // The length is passed because the constructor without it would stop at the NUL and leave only
  // "a".
  std::string text("a\0b c", 5);
  auto chars = chars_of(text);
  auto tokens = markdown_parse({}, chars);
  EXPECT_EQ(span_invariant_fault(tokens, chars.size()), "");
  // Fatal, because calling back() on an empty vector below would be undefined behavior.
  ASSERT_FALSE(tokens.empty());
  EXPECT_EQ(token_text(tokens.back(), chars), "c");
  // The c is the fifth character, at index 4, only if the NUL before it counts as one position.
  // Were it dropped, c would start at 3.
  EXPECT_EQ(tokens.back().span.start, 4u);
}

// The table has one entry for each byte and one more for the end of the text. In the first text é
// takes two bytes, and both map to character 1; z maps to 2 and the end to 3. The empty text still
// has its end entry, so the result is never an empty vector.
TEST(MarkdownFrontEnd, ByteToCharOffsets) {
  EXPECT_EQ(byte_to_char_offsets("a\xC3\xA9z"), (std::vector<uint64_t>{0, 1, 1, 2, 3}));
  EXPECT_EQ(byte_to_char_offsets(""), (std::vector<uint64_t>{0}));
}

// A long text is parsed piece by piece; blocks that run past the places where
// a piece may end, and definitions used far from where they stand, must read
// as in one parse of the whole text.
TEST(MarkdownFrontEnd, LongTextReadsAsOneParse) {
  // Each repetition is 19 characters with three words and two line feeds, 22,800 characters in
  // all. The blank lines matter: they put paragraph boundaries inside the fenced code and the pre
  // block, where a cut would change how the rest is read.
  std::string prose;
  for (int i = 0; i < 1200; ++i) prose += "Plain words here.\n\n";  // well past one piece
  // These texts are too long for written-out token lists, so a case states how many unlintable
  // tokens and how many words it must give.
  struct LongCase {
    const char* name;
    std::string text;
    size_t unlintable, words;
  };
  // Fenced code gives one unlintable token per line, blank lines included, so 1200 repetitions of
  // two lines make 2400, and After is the only word. The pre block is a single token, since blank
  // lines do not end it. In the last case the three words of "See the note" join 3 * 1200 from the
  // prose; the definition line adds none.
  const std::vector<LongCase> cases = {
      {"fenced code across pieces", "```\n" + prose + "```\n\nAfter.\n", 2400, 1},
      {"html block across pieces", "<pre>\n" + prose + "</pre>\n\nAfter.\n", 1, 1},
      {"reference defined far below its use", "See [the note][n].\n\n" + prose + "[n]: http://x.org\n", 0,
       3 + 3 * 1200},
  };
  for (const LongCase& c : cases) {
    auto chars = chars_of(c.text);
    auto tokens = markdown_parse({}, chars);
    EXPECT_EQ(span_invariant_fault(tokens, chars.size()), "") << c.name;
    size_t unlintable = 0, words = 0, brackets = 0;
    for (const Token& t : tokens) {
      unlintable += t.kind.is_unlintable();
      words += t.kind.is_word();
      brackets += t.kind.is_punctuation_kind(PunctuationKind::OpenSquare);
    }
    EXPECT_EQ(unlintable, c.unlintable) << c.name;
    EXPECT_EQ(words, c.words) << c.name;
    // None of the texts should leave an opening bracket as punctuation. In the reference case one
    // would mean that the link was not matched with its definition at the far end and was read as
    // plain text.
    EXPECT_EQ(brackets, 0u) << c.name;
  }
}

// Code spans on lazy lines of a block quote get columns that drift by the
// quote marker; the document must still build with ordered spans.
TEST(MarkdownFrontEnd, CodeOnLazyQuoteLinesBuilds) {
  // Each text goes through both the parser alone and document_new, which builds the whole
  // document. A throw from the parser ends the test, as there would be no tokens to check; a throw
  // from document_new is recorded and the next text is still tried.
  for (const char* text : {"> s\n`b`\n`e`\n", "> s\n``b``\n`e`\n", "> d\n``a`b``*``b``\n*"}) {
    auto chars = chars_of(text);
    std::vector<Token> tokens;
    ASSERT_NO_THROW(tokens = markdown_parse({}, chars)) << text;
    EXPECT_EQ(span_invariant_fault(tokens, chars.size()), "") << text;
    EXPECT_NO_THROW(document_new(text, {}, DocumentServices{})) << text;
  }
}

// Random Markdown built from fragments that exercise every path of the front
// end; every span must lie inside the source, in order, never overlapping,
// before and after condensing.
TEST(MarkdownFrontEnd, RandomMarkdownKeepsSpansExact) {
  // Many pieces are only half of a construct, such as "[[" or "```\n", so that random joins give
  // unclosed and wrongly nested markup as well as complete forms. The NUL piece is built with a
  // count, because a string literal holding only a NUL would convert to an empty string.
  const std::vector<std::string> pieces = {"word",
                                           " ",
                                           "  ",
                                           "\t",
                                           "\n",
                                           "\n\n",
                                           "# ",
                                           "## ",
                                           "> ",
                                           "- ",
                                           "1. ",
                                           "* ",
                                           "**",
                                           "_",
                                           "`",
                                           "``",
                                           "```\n",
                                           "~~",
                                           "[",
                                           "]",
                                           "[[",
                                           "]]",
                                           "|",
                                           "(",
                                           ")",
                                           "](http://x.org/p)",
                                           "![",
                                           "<b>",
                                           "</b>",
                                           "<div>\n",
                                           "&amp;",
                                           "&#x41;",
                                           "&bogus;",
                                           "\\",
                                           "\\*",
                                           "$",
                                           "$$",
                                           "x^2",
                                           "---\n",
                                           "+++\n",
                                           "| a | b |\n|---|---|\n",
                                           "[^1]",
                                           "[^1]: ",
                                           "- [ ] ",
                                           "www.example.com",
                                           "http://a.b/c?d#e",
                                           "me@x.org",
                                           "1990s",
                                           "3.14",
                                           "2nd",
                                           "U.S.A.",
                                           "...",
                                           "\u2026",
                                           "\u201c",
                                           "\u201d",
                                           "\"",
                                           "'",
                                           "caf\u00e9",
                                           "\u65e5",
                                           "\U0001F600",
                                           "e\u0301",
                                           "\r\n",
                                           std::string(1, '\0'),
                                           "    code\n",
                                           ":",
                                           "etc.",
                                           "R&D",
                                           "n/a",
                                           "TL;DR",
                                           ".com",
                                           "(.md)",
                                           "=====\n",
                                           " {#id .c k=v}",
                                           "^",
                                           "~",
                                           "H~2~O",
                                           "1^st^",
                                           ": ",
                                           "\n: ",
                                           "> [!NOTE]\n"};
  // With a fixed seed the standard fixes the engine's sequence, and the plain remainders below
  // keep the choice of pieces independent of the library. A failing text therefore comes up again
  // on the next run, as long as the list of pieces keeps its order and length; changing either
  // gives different texts.
  std::mt19937 rng(12345);
  const char* env = std::getenv("MQ_FUZZ_ROUNDS");  // longer runs by hand
  // Without the variable there are 1500 rounds. A value that does not start with a number becomes
  // 0, and then no round runs.
  const int rounds = env ? std::atoi(env) : 1500;
  for (int round = 0; round < rounds; ++round) {
    std::string text;
    // Gives 1 to 40 pieces, so the text is never built from none, though a short one may still be
    // only white space.
    int n = 1 + static_cast<int>(rng() % 40);
    for (int k = 0; k < n; ++k) text += pieces[rng() % pieces.size()];
    auto chars = chars_of(text);
    std::vector<Token> tokens;
    ASSERT_NO_THROW(tokens = markdown_parse({}, chars)) << text;
    // PrintToString escapes control characters, so a NUL or a carriage return in the failing text
    // stays visible and the text can be copied into a case of its own.
    ASSERT_EQ(span_invariant_fault(tokens, chars.size()), "") << "text: " << testing::PrintToString(text);
    Document doc;
    ASSERT_NO_THROW(doc = document_new(text, {}, DocumentServices{})) << text;
    // The tokens are checked a second time because building the document condenses them, and a
    // merged token gets a new span. The bound here is the size of the document's own source, not
    // of chars.
    ASSERT_EQ(span_invariant_fault(doc.tokens, doc.source->size()), "") << "text: " << testing::PrintToString(text);
    // Reads the text of each condensed token, so a span that cannot be turned back into text fails
    // here even if the order check has passed.
    for (const Token& t : doc.tokens) ASSERT_NO_THROW(token_text(t, doc.chars()));
  }
}

}  // namespace
