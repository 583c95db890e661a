/*
 * Tests the Word export from Markdown to finished package. Conversion tests read the body XML
 * straight from a converter; package tests build the whole document, unzip it and search its parts
 * as strings. Small helpers cut the XML into paragraphs and their text, so many expectations name
 * a paragraph by its place. One converter carries footnotes and the word count from document to
 * document, so tests that need fresh counts make their own. Limits, refused input and error
 * messages are checked as well, along with the pass that completes the footnotes part.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "docx_export/converter.h"
#include "docx_export/images.h"
#include "docx_export/word_document.h"
#include "docx_export/xml_text.h"
#include "docx_export/zip_package.h"
#include "native/support/docx_reading.h"
#include "native/support/storage_fixture.h"

namespace {

using docx_test::count_of;
using docx_test::entry;
using mq::docx::DocxMetadata;
using mq::docx::ImageBudget;
using storage_test::error_of;
using storage_test::ScratchFolder;
using storage_test::write_text;
namespace fs = std::filesystem;

docx_test::Entries build(const std::vector<std::string_view>& docs, const DocxMetadata& meta = {},
                         const fs::path& workspace = {}, std::string_view title = "The Road") {
  return docx_test::read_package(mq::docx::build_word_document(title, "Folder", docs, meta, ImageBudget{workspace}));
}

std::string body_of(const std::string& markdown) {
  mq::docx::DocxConverter converter(ImageBudget{});
  std::string xml;
  for (const auto& b : converter.convert_document(markdown, true)) xml += b.xml;
  return xml;
}

// The paragraphs of a body, one string each.
std::vector<std::string> paragraphs(const std::string& xml) {
  std::vector<std::string> out;
  // The search includes the closing angle bracket, so paragraph properties do not match; the 6 is
  // the length of the closing tag, which is kept.
  for (std::size_t at = xml.find("<w:p>"); at != std::string::npos; at = xml.find("<w:p>", at + 1))
    out.push_back(xml.substr(at, xml.find("</w:p>", at) + 6 - at));
  return out;
}

// Joins the text of all runs. Escapes stay as they are in the XML, so tests expect &amp; where the
// reader sees an ampersand, and what is not in a text element, such as a tab, leaves no trace.
std::string texts(const std::string& xml) {
  std::string out;
  static const std::regex t("<w:t[^>]*>([^<]*)</w:t>");
  for (std::sregex_iterator it(xml.begin(), xml.end(), t), end; it != end; ++it) out += (*it)[1];
  return out;
}

// Indents are in twentieths of a point, so 720 is half an inch; line spacing is in 240ths of a
// line, so 480 is double. The paragraph after a heading or a break starts flush, and the next one
// is indented.
TEST(DocxConversion, HeadingsAndBreaksSetTheNextIndent) {
  const auto ps = paragraphs(body_of("# Title\n\nFirst.\n\nSecond.\n\n***\n\nAfter.\n\n#### Four"));
  ASSERT_EQ(ps.size(), 6u);
  EXPECT_NE(ps[0].find("<w:keepNext/>"), std::string::npos);
  EXPECT_NE(ps[0].find("<w:jc w:val=\"center\"/><w:outlineLvl w:val=\"0\"/>"), std::string::npos);
  EXPECT_NE(ps[0].find("<w:b/><w:bCs/>"), std::string::npos);
  EXPECT_NE(ps[1].find("w:firstLine=\"0\""), std::string::npos);
  EXPECT_NE(ps[2].find("w:firstLine=\"720\""), std::string::npos);
  EXPECT_NE(ps[2].find("w:line=\"480\""), std::string::npos);
  EXPECT_EQ(texts(ps[3]), "#");
  EXPECT_NE(ps[3].find("center"), std::string::npos);
  EXPECT_NE(ps[4].find("w:firstLine=\"0\""), std::string::npos);
  EXPECT_NE(ps[5].find("<w:outlineLvl w:val=\"3\"/>"), std::string::npos);
}

// Lists are registered in the order they open and get number ids from 2 up. Four are made: the one
// starting at 1, the bullets inside it, the one starting at 7 and the tasks.
TEST(DocxConversion, ListsQuotesAndTasks) {
  mq::docx::DocxConverter converter(ImageBudget{});
  std::string xml;
  for (const auto& b : converter.convert_document("1. one\n   - inner\n2. two\n\n   more\n\nBreak.\n\n7. seven\n\n"
                                                  "> > deep\n\n- [x] done\n- [ ] open\n",
                                                  true))
    xml += b.xml;
  const auto& lists = converter.list_registry();
  ASSERT_EQ(lists.size(), 4u);
  EXPECT_EQ(lists[0].start, 1u);
  EXPECT_EQ(lists[0].num_id, 2);
  EXPECT_EQ(lists[0].level, 0);
  EXPECT_FALSE(lists[1].start.has_value());
  EXPECT_EQ(lists[1].num_id, 3);
  EXPECT_EQ(lists[1].level, 1);
  EXPECT_EQ(lists[2].start, 7u);
  const auto ps = paragraphs(xml);
  EXPECT_NE(ps[0].find("<w:ilvl w:val=\"0\"/><w:numId w:val=\"2\"/>"), std::string::npos);
  EXPECT_NE(ps[1].find("<w:ilvl w:val=\"1\"/><w:numId w:val=\"3\"/>"), std::string::npos);
  EXPECT_NE(ps[2].find("<w:numId w:val=\"2\"/>"), std::string::npos);
  EXPECT_EQ(ps[3].find("<w:numPr>"), std::string::npos);  // a second paragraph of an item
  EXPECT_NE(ps[3].find("w:left=\"720\""), std::string::npos);
  EXPECT_NE(ps[5].find("<w:ilvl w:val=\"0\"/><w:numId w:val=\"4\"/>"), std::string::npos);
  EXPECT_NE(ps[6].find("w:left=\"1440\" w:right=\"720\""), std::string::npos);
  EXPECT_EQ(texts(ps[7]), "[x] done");
  EXPECT_EQ(texts(ps[8]), "[ ] open");
}

TEST(DocxConversion, DeepListsStopAtTheLastLevel) {
  std::string md;
  // Each level is indented two more spaces, down to the tenth. Word has nine list levels, 0 to 8,
  // so l9 shares level 8 with l8.
  for (int i = 0; i < 10; ++i) md += std::string(i * 2, ' ') + "- l" + std::to_string(i) + "\n";
  const auto ps = paragraphs(body_of(md));
  ASSERT_EQ(ps.size(), 10u);
  EXPECT_NE(ps[8].find("<w:ilvl w:val=\"8\"/>"), std::string::npos);
  EXPECT_NE(ps[9].find("<w:ilvl w:val=\"8\"/>"), std::string::npos);
}

TEST(DocxConversion, CodeBlocksAreSingleSpacedLinesAndNotCounted) {
  mq::docx::DocxConverter converter(ImageBudget{});
  std::string xml;
  for (const auto& b : converter.convert_document("```\r\na\r\n\r\nb\r\n```\n", true)) xml += b.xml;
  const auto ps = paragraphs(xml);
  ASSERT_EQ(ps.size(), 3u);
  EXPECT_EQ(texts(ps[0]), "a");
  EXPECT_EQ(texts(ps[1]), "");
  EXPECT_EQ(texts(ps[2]), "b");
  EXPECT_NE(ps[0].find("Courier New"), std::string::npos);
  EXPECT_NE(ps[0].find("w:line=\"240\""), std::string::npos);
  EXPECT_EQ(converter.word_count(), 0u);
}

// Tags and comments go first and references are decoded after. In the other order the escaped b
// would turn into a tag and be lost; as it is, it comes out as text and is escaped again for the
// XML.
TEST(DocxConversion, HtmlBlocksLoseTheirTagsBeforeReferencesAreDecoded) {
  // A removed comment leaves the spaces on both sides, and one that is never closed runs to the
  // end. The last literal is split because a hex escape would take the A as another digit.
  const std::pair<const char*, const char*> cases[] = {
      {"<div>one <!-- note --> two</div>\n", "one  two"},
      {"<div>word <!-- never closed\n", "word"},
      {"<div>&lt;b&gt;bold&lt;/b&gt; &amp; &#233;&#x41;</div>\n",
       "&lt;b&gt;bold&lt;/b&gt; &amp; \xC3\xA9"
       "A"},
  };
  for (const auto& [md, want] : cases) EXPECT_EQ(texts(body_of(md)), want) << md;
}

TEST(DocxConversion, TablesSpanTheTextBlock) {
  const std::string xml = body_of("| a | b |\n|---|---|\n| c | d |\n| e | f | g |\n\nAfter\n");
  // The parser keeps the header's column count; a row with fewer cells is padded.
  EXPECT_EQ(count_of(xml, "<w:gridCol w:w=\"4680\"/>"), 2u);
  // The 9360 units of text width are 6.5 inches, which two columns share as 4680 each. Three rows
  // of two cells make the 6, so the extra g is dropped.
  EXPECT_EQ(count_of(xml, "<w:tcW w:w=\"4680\" w:type=\"dxa\"/>"), 6u);
  EXPECT_NE(xml.find("<w:tblW w:w=\"9360\" w:type=\"dxa\"/>"), std::string::npos);
  EXPECT_NE(xml.find("<w:b/><w:bCs/></w:rPr><w:t xml:space=\"preserve\">a</w:t>"), std::string::npos);
}

TEST(DocxConversion, FootnotesAreMadeOncePerReference) {
  mq::docx::DocxConverter converter(ImageBudget{});
  // Two references to n and one to t make three footnotes; labels are case-sensitive, so the
  // capital N makes none. The second document's n is the fourth.
  converter.convert_document(
      "One[^n] two[^n] three[^N] four[^t].\n\n[^n]: The note[^n].\n\n"
      "[^t]: | x |\n    |---|\n    | y |\n",
      true);
  converter.convert_document("Again[^n].\n\n[^n]: Second document's note.\n", false);
  EXPECT_EQ(converter.footnote_count(), 4u);
  const std::string& notes = converter.footnotes_xml();
  EXPECT_EQ(count_of(notes, "<w:footnote w:id="), 4u);
  // A reference inside a note stays as text, which also keeps a note that names itself from going
  // round for ever.
  EXPECT_EQ(count_of(texts(notes), "The note[^n]."), 2u);
  EXPECT_NE(notes.find("[Table]"), std::string::npos);
  // Ids run on into the next document, but definitions do not: the fourth note has the second
  // document's text.
  EXPECT_NE(notes.find("<w:footnote w:id=\"4\"><w:p><w:pPr><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"240\""),
            std::string::npos);
  EXPECT_NE(notes.find("Second document's note."), std::string::npos);
  // Footnote text is not counted.
  EXPECT_EQ(converter.word_count(), 5u);
}

TEST(DocxConversion, WordsRunAcrossEmphasisAndStopAtBreaks) {
  // Words are runs between white space, whatever the emphasis: the first case has two, and the
  // empty task box alone makes two, a bracket on each side of the space. Inline code counts, while
  // alt text does not, and a reference without a definition adds no word.
  const std::pair<const char*, std::uint64_t> cases[] = {
      {"word**strong** third", 2}, {"- [ ] task", 3},  {"line  \nbreak", 2},
      {"a[^missing]", 1},          {"`code` here", 2}, {"![alt text](x.png) w", 1},
  };
  for (const auto& [md, words] : cases) {
    mq::docx::DocxConverter converter(ImageBudget{});
    converter.convert_document(md, true);
    EXPECT_EQ(converter.word_count(), words) << md;
  }
}

TEST(DocxConversion, LaterDocumentsStartOnANewPage) {
  mq::docx::DocxConverter converter(ImageBudget{});
  converter.convert_document("First.", true);
  // A document without any text still gives one paragraph to hold the page break.
  const auto empty = converter.convert_document("[^a]: only a note\n", false);
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_NE(empty[0].xml.find("<w:pageBreakBefore/>"), std::string::npos);
  EXPECT_NE(empty[0].xml.find("w:hanging=\"0\""), std::string::npos);
  // The break is a paragraph property that a table cannot carry, so a paragraph comes before it.
  const auto table = converter.convert_document("| a |\n|---|\n| b |\n", false);
  ASSERT_EQ(table.size(), 2u);
  EXPECT_FALSE(table[0].table);
  EXPECT_NE(table[0].xml.find("<w:pageBreakBefore/>"), std::string::npos);
  EXPECT_TRUE(table[1].table);
}

TEST(DocxConversion, TextKeepsOnlyXmlCharacters) {
  EXPECT_EQ(mq::docx::xml_safe_text(std::string("a\x01\tb\x1F\n") + "\xEF\xBF\xBE" + "c\xF0\x9F\x98\x80"),
            "a\tb\nc\xF0\x9F\x98\x80");
  EXPECT_EQ(texts(body_of("x\x02y & <z>")), "xy &amp; ");
}

TEST(DocxMetadataCheck, LengthBeforeLinesAndFieldsInOrder) {
  const std::string long201(201, 'a');
  // The author of 201 letters and a line break fails both rules, and the length is reported. In
  // the next case author and byline are both at fault and the author comes first. The contact may
  // have line breaks, and exactly 200 or 1000 characters are still allowed.
  const std::pair<DocxMetadata, std::optional<std::string>> cases[] = {
      {{}, std::nullopt},
      {{long201 + "\n", "", "", ""}, "Author must be at most 200 characters"},
      {{"a\rb", long201, "", ""}, "Author must be a single line"},
      {{"", "x\ny", "", ""}, "Byline must be a single line"},
      {{"", "", "", long201}, "Header surname must be at most 200 characters"},
      {{"", "", std::string(1000, 'c') + "", ""}, std::nullopt},
      {{"", "", "line\nline", ""}, std::nullopt},
      {{"", "", std::string(1001, 'c'), ""}, "Contact must be at most 1000 characters"},
      {{std::string(200, 'a'), "", "", ""}, std::nullopt},
  };
  for (const auto& [meta, message] : cases) EXPECT_EQ(mq::docx::validate_docx_metadata(meta), message);
}

TEST(DocxTitlePage, RoundsTheWordCount) {
  // Below 1,000 the count goes to the nearest ten, above it to the nearest hundred, with halves
  // going up: 5 gives 10, and 1050 gives 1,100.
  const std::pair<std::uint64_t, const char*> cases[] = {
      {0, "0"},       {4, "0"},        {5, "10"},       {994, "990"},
      {995, "1,000"}, {1049, "1,000"}, {1050, "1,100"}, {1234567, "1,234,600"}};
  for (const auto& [w, text] : cases) EXPECT_EQ(mq::docx::rounded_word_count(w), text) << w;
}

struct TitleCase {
  const char* name;
  DocxMetadata meta;
  std::string title;
  std::vector<std::string> page;  // title-page paragraph texts
  std::string header;
};

void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }

class DocxTitlePageCases : public ::testing::TestWithParam<TitleCase> {};

TEST_P(DocxTitlePageCases, ShowsTheDetails) {
  const auto& c = GetParam();
  const auto entries = build({"Some more words right here."}, c.meta, {}, c.title);
  const std::string doc = entry(entries, "word/document.xml");
  // The title page is a section of its own, whose properties sit in its last paragraph; the cut is
  // made at the end of that paragraph.
  const std::string page = doc.substr(0, doc.find("</w:p>", doc.find("</w:sectPr>")) + 6);
  std::vector<std::string> got;
  for (const auto& p : paragraphs(page)) got.push_back(texts(p));
  EXPECT_EQ(got, c.page);
  EXPECT_EQ(texts(entry(entries, "word/header1.xml")), c.header);
}

// Author and word count stand in one paragraph with no text element between them, so they read as
// joined here. Without an author the contact is left out. The byline falls back to the author, and
// the header's surname is the given one or else the last word of the name. One title is split into
// two literals because a hex escape would take in the e; its sharp s becomes SS in capitals.
const TitleCase kTitleCases[] = {
    {"NoAuthorByline",
     {"", "Jo March", "1 Road\nTown", ""},
     "Book",
     {"about 10 words", "Book", "by Jo March"},
     "March / BOOK / 1"},
    {"AuthorTrimmed",
     {"  Ann Mary Lee  ", "", "", ""},
     "Book",
     {"Ann Mary Leeabout 10 words", "Book", "by Ann Mary Lee"},
     "Lee / BOOK / 1"},
    {"SurnameGiven",
     {"Ann Lee", "", "", "  Smythe "},
     "Stra\xC3\x9F"
     "e",
     {"Ann Leeabout 10 words",
      "Stra\xC3\x9F"
      "e",
      "by Ann Lee"},
     "Smythe / STRASSE / 1"},
    {"NoNames", {}, "Book", {"about 10 words", "Book"}, "BOOK / 1"},
    {"ContactLines",
     {"A B", "", "  first  \r\n\r\nsecond\n", ""},
     "Book",
     {"A Babout 10 words", "first", "second", "Book", "by A B"},
     "B / BOOK / 1"},
    {"BlankTitleUsesFolder", {}, "   ", {"about 10 words", "Folder"}, "FOLDER / 1"},
};

INSTANTIATE_TEST_SUITE_P(Table, DocxTitlePageCases, ::testing::ValuesIn(kTitleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DocxPackage, HoldsTheManuscriptSetup) {
  const auto entries = build({"Text[^a] and a list:\n\n1. x\n\n[^a]: Note.\n"});
  const std::string doc = entry(entries, "word/document.xml");
  EXPECT_EQ(count_of(doc, "<w:pgSz w:w=\"12240\" w:h=\"15840\"/>"), 2u);
  EXPECT_EQ(count_of(doc, "<w:pgNumType w:start=\"1\"/>"), 1u);
  EXPECT_NE(doc.find("<w:headerReference w:type=\"default\" r:id=\"rIdHeader\"/>"), std::string::npos);
  EXPECT_NE(doc.find("w:before=\"4320\""), std::string::npos);
  const std::string styles = entry(entries, "word/styles.xml");
  EXPECT_NE(styles.find("w:eastAsia=\"Times New Roman\" w:cs=\"Times New Roman\"/><w:sz w:val=\"24\"/>"),
            std::string::npos);
  EXPECT_NE(styles.find("w:styleId=\"FootnoteReference\""), std::string::npos);
  const std::string numbering = entry(entries, "word/numbering.xml");
  EXPECT_LT(numbering.find("w:abstractNumId=\"2\""), numbering.find("w:abstractNumId=\"3\""));
  EXPECT_NE(numbering.find("<w:lvlText w:val=\"%9.\"/>"), std::string::npos);
  EXPECT_NE(numbering.find("<w:num w:numId=\"2\"><w:abstractNumId w:val=\"3\"/><w:lvlOverride w:ilvl=\"0\">"
                           "<w:startOverride w:val=\"1\"/>"),
            std::string::npos);
  const std::string notes = entry(entries, "word/footnotes.xml");
  // Two entries with ids -1 and 0 come before the real notes, which start at 1; only a real note
  // has the mark, hence the single one below.
  EXPECT_LT(notes.find("w:id=\"-1\""), notes.find("w:id=\"0\""));
  EXPECT_LT(notes.find("w:id=\"0\""), notes.find("w:id=\"1\""));
  EXPECT_EQ(count_of(notes, "<w:footnoteRef />"), 1u);
  EXPECT_NE(entry(entries, "[Content_Types].xml").find("/word/footnotes.xml"), std::string::npos);
}

TEST(DocxPackage, WithoutListsOrFootnotesThereAreNoSuchParts) {
  const auto entries = build({"Plain."});
  EXPECT_FALSE(docx_test::has_entry(entries, "word/numbering.xml"));
  EXPECT_FALSE(docx_test::has_entry(entries, "word/footnotes.xml"));
}

TEST(DocxPackage, RefusesOverLongTextAndTitles) {
  const std::string big(67108864 / 2 + 1, 'a');
  EXPECT_EQ(error_of([&] { build({big, big}); }), "Compiled manuscript exceeds the 67108864 byte limit");
  EXPECT_EQ(error_of([&] { build({"x"}, {}, {}, std::string(201, 't')); }),
            "Manuscript title must contain between 1 and 200 characters");
  // The title is trimmed before it is counted, so 202 characters with a space at each end pass. An
  // empty message means nothing was thrown.
  EXPECT_EQ(error_of([&] { build({"x"}, {}, {}, " " + std::string(200, 't') + " "); }), "");
}

TEST(DocxPackage, AFootnoteReferencedOverAndOverStopsAtThePackageLimit) {
  // 1 MiB of note referenced 200 times would make 200 MiB of footnotes.
  std::string md;
  // Repeated letters would compress to very little, so it is the size of the notes before
  // compression that is refused here, unlike the body in the next test.
  for (int i = 0; i < 200; ++i) md += "[^big] ";
  md += "\n\n[^big]: " + std::string(1 << 20, 'n') + "\n";
  EXPECT_EQ(error_of([&] { build({md}); }), "The Word document exceeds the 128 MiB export limit");
}

TEST(DocxPackage, TheLimitIsOnThePackageNotOnItsXml) {
  // 24 MB of plain prose makes far more than 128 MiB of XML, but a much
  // smaller package.
  std::string md;
  md.reserve(24u << 20);
  for (unsigned n = 0; md.size() < (24u << 20); ++n)
    md += "Paragraph " + std::to_string(n) + " has *some* words, a **strong** one and `code`, as prose does.\n\n";
  const std::string package = mq::docx::build_word_document("Long", "", {md}, {"A B", "", "", ""}, ImageBudget{});
  EXPECT_LT(package.size(), mq::docx::kPackageByteLimit);
  const auto entries = docx_test::read_package(package);
  const std::string doc = entry(entries, "word/document.xml");
  EXPECT_GT(doc.size(), mq::docx::kPackageByteLimit);
  EXPECT_EQ(doc.rfind("<?xml", 0), 0u);
  EXPECT_LT(doc.find("about "), doc.find("Paragraph 0 "));
  EXPECT_NE(doc.find("Paragraph 250000 has"), std::string::npos);
  const std::string end = "</w:sectPr></w:body></w:document>";
  EXPECT_EQ(doc.substr(doc.size() - end.size()), end);
}

TEST(DocxPackage, ImagesAndCompressedTextOverTheLimitAreRefused) {
  // Pictures within their own budget and text that does not compress make a
  // package over 128 MiB.
  ScratchFolder folder;
  std::uint64_t state = 1;
  const auto next = [&] { return state = state * 6364136223846793005u + 1442695040888963407u; };
  std::vector<unsigned char> rgba(512 * 512 * 4);
  for (unsigned char& b : rgba) b = static_cast<unsigned char>(next() >> 56);
  const std::string png = mq::docx::encode_png_rgba(rgba.data(), 512, 512);
  write_text(folder / "noise.png", png);
  // Leaves 2 MiB of the image budget unused, so that the refusal does not come from the image
  // limit. Each reference to the same file counts.
  const std::size_t pictures = (mq::docx::kImageByteLimit - (2u << 20)) / png.size();
  std::string md;
  for (std::size_t i = 0; i < pictures; ++i) md += "![n](noise.png)\n\n";
  while (md.size() < (12u << 20)) {
    for (int w = 0; w < 12; ++w) md += static_cast<char>('a' + (next() >> 40) % 26), md += (next() >> 61) ? "" : " ";
    if ((next() >> 58) == 0) md += "\n\n";
  }
  EXPECT_EQ(error_of([&] { mq::docx::build_word_document("T", "", {md}, {}, ImageBudget{folder.path()}); }),
            "The Word document exceeds the 128 MiB export limit");
  // The pictures stand first and survive the cut; with an eighth of the text the package fits.
  md.resize(md.size() / 8);
  EXPECT_EQ(error_of([&] { mq::docx::build_word_document("T", "", {md}, {}, ImageBudget{folder.path()}); }), "");
}

TEST(DocxImages, SizesFitTheTextBlock) {
  // Sizes are in EMU, 914400 to the inch and 9525 to a pixel, within 6.5 by 9 inches. 1248 pixels
  // would be 11887200 wide, so both sides are halved; 100 by 50 fits and keeps its size. Fractions
  // are cut off: 5943.6 becomes 5943.
  const std::tuple<std::uint64_t, std::uint64_t, std::uint64_t, std::uint64_t> cases[] = {
      {1248, 600, 5943600, 2857500}, {600, 1728, 2857500, 8229600}, {624, 864, 5943600, 8229600},
      {1000, 1, 5943600, 5943},      {100, 50, 952500, 476250},     {1, 100000, 82, 8229600},
  };
  for (const auto& [w, h, cx, cy] : cases) {
    const auto e = mq::docx::fit_extent(w, h);
    EXPECT_EQ(e.cx, cx) << w << "x" << h;
    EXPECT_EQ(e.cy, cy) << w << "x" << h;
  }
}

TEST(DocxImages, UnusableReferencesBecomePlaceholders) {
  ScratchFolder folder;
  write_text(folder / "fake.png", "not an image");
  write_text(folder / "sub/my pic.png", storage_test::make_png(10, 20));
  write_text(folder / "sub/a:b.png", storage_test::make_png(3, 3));
  ImageBudget budget{folder.path()};
  // A drive letter or a scheme at the start rules a reference out, but a colon after a slash is
  // part of the name. Query and fragment are cut and %20 is decoded to find the file.
  const std::pair<std::string, bool> cases[] = {
      {"https://example.invalid/x.png", false},
      {"data:image/png;base64,AAAA", false},
      {"C:/x.png", false},
      {"/abs.png", false},
      {"\\x.png", false},
      {"word:my pic.png", false},
      {"missing.png", false},
      {"fake.png", false},
      {"sub/my%20pic.png?x=1#frag", true},
      {"sub/a:b.png", true},
  };
  for (const auto& [dest, embedded] : cases)
    EXPECT_EQ(mq::docx::load_image(false, &budget, dest).has_value(), embedded) << dest;
  // With true as the first argument even a picture that has just loaded is refused.
  EXPECT_FALSE(mq::docx::load_image(true, &budget, "sub/a:b.png").has_value());
  EXPECT_EQ(mq::docx::image_placeholder_text("  alt  "), "[Image: alt]");
  EXPECT_EQ(mq::docx::image_placeholder_text(" "), "[Image]");
}

TEST(DocxImages, JpegAndGifAreEmbeddedAsPng) {
  ScratchFolder folder;
  write_text(folder / "a.jpg", storage_test::make_jpeg(40, 30));
  write_text(folder / "b.gif", storage_test::make_gif(8, 6, 2));
  ImageBudget budget{folder.path()};
  for (const char* name : {"a.jpg", "b.gif"}) {
    const auto image = mq::docx::load_image(false, &budget, name);
    ASSERT_TRUE(image) << name;
    EXPECT_EQ(image->png.substr(1, 3), "PNG");
  }
  EXPECT_GT(budget.used, 0u);
}

TEST(DocxImages, PicturesInThePackageAndTheBudget) {
  ScratchFolder folder;
  write_text(folder / "p.png", storage_test::make_png(1248, 600));
  const auto entries = build({"![a](p.png) ![b](p.png)\n\n[^n]\n\n[^n]: ![c](p.png)\n"}, {}, folder.path());
  const std::string doc = entry(entries, "word/document.xml");
  // The picture in the footnote becomes a placeholder, so there are two extents, not three. The
  // same file used twice is stored twice, with ids of its own.
  EXPECT_EQ(count_of(doc, "<wp:extent cx=\"5943600\" cy=\"2857500\"/>"), 2u);
  EXPECT_NE(doc.find("<wp:docPr id=\"1\""), std::string::npos);
  EXPECT_NE(doc.find("<wp:docPr id=\"2\""), std::string::npos);
  EXPECT_TRUE(docx_test::has_entry(entries, "word/media/image2.png"));
  EXPECT_NE(entry(entries, "word/footnotes.xml").find("[Image: c]"), std::string::npos);

  ImageBudget small{folder.path(), 0, 10};
  EXPECT_FALSE(mq::docx::load_image(false, &small, "p.png").has_value());
  // Over the limit the loader just returns nothing, but a whole build fails with the total.
  const std::string over = error_of([&] {
    mq::docx::build_word_document("T", "", {"![a](p.png)"}, {}, ImageBudget{folder.path(), 0, 100});
  });
  EXPECT_EQ(over.substr(0, 31), "The manuscript's images total 0");
  EXPECT_NE(over.find(", over the 0.0 MiB export limit"), std::string::npos);
}

TEST(FootnotesPass, RewritesOnlyTheFootnotesPart) {
  const std::string plain = mq::docx::write_zip({{"a.xml", "<a/>"}});
  EXPECT_EQ(mq::docx::add_footnotes_part(plain), plain);

  // An empty root has no notes to complete, so it stays as it is, and the entries around it keep
  // their places.
  const std::string empty_root = "<?xml version=\"1.0\"?>\n<w:footnotes xmlns:w=\"x\"/>";
  auto e = docx_test::read_package(mq::docx::add_footnotes_part(
      mq::docx::write_zip({{"first", "1"}, {"word/footnotes.xml", empty_root}, {"last", "2"}})));
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[1].first, "word/footnotes.xml");
  EXPECT_EQ(e[1].second, empty_root);
  EXPECT_EQ(e[2].second, "2");

  // The first note has two paragraphs with properties and only the first gets a mark, so a note is
  // marked once.
  const std::string three =
      "<?xml version=\"1.0\"?><w:footnotes a=\"b\"><w:footnote w:id=\"1\"><w:p><w:pPr></w:pPr>x</w:p>"
      "<w:p><w:pPr></w:pPr>y</w:p></w:footnote><w:footnote w:id=\"2\"><w:p>z</w:p></w:footnote>"
      "<w:footnote w:id=\"3\"><w:p><w:pPr></w:pPr>w</w:p></w:footnote></w:footnotes>";
  e = docx_test::read_package(mq::docx::add_footnotes_part(mq::docx::write_zip({{"word/footnotes.xml", three}})));
  const std::string& got = e[0].second;
  EXPECT_EQ(got.rfind("<?xml version=\"1.0\"?><w:footnotes a=\"b\"><w:footnote w:type=\"separator\" w:id=\"-1\">", 0),
            0u);
  EXPECT_EQ(count_of(got, "<w:footnoteRef />"), 2u);
  EXPECT_LT(got.find("w:id=\"-1\""), got.find("w:id=\"1\""));
  // The second footnote has no properties; its mark goes after the next ones, in the third.
  EXPECT_NE(got.find("<w:p><w:pPr></w:pPr><w:r><w:rPr><w:rStyle w:val=\"FootnoteReference\" /></w:rPr><w:footnoteRef />"
                     "</w:r><w:r><w:t xml:space=\"preserve\"> </w:t></w:r>x</w:p><w:p><w:pPr></w:pPr>y"),
            std::string::npos);

  // With no paragraph properties anywhere there is no place for a mark, and the pass fails rather
  // than leave the note without one.
  const std::string broken = "<w:footnotes><w:footnote w:id=\"1\"><w:p>x</w:p></w:footnote></w:footnotes>";
  EXPECT_EQ(error_of([&] {
              mq::docx::add_footnotes_part(mq::docx::write_zip({{"word/footnotes.xml", broken}}));
            }),
            "Could not build the Word document: unexpected footnotes part");
  EXPECT_EQ(error_of([&] { mq::docx::add_footnotes_part("not a zip"); }).substr(0, 35),
            "Could not build the Word document: ");
}

}  // namespace
