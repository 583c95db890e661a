/*
 * Checks the scan that turns a folder of Markdown files into entities, wiki backlinks, entity
 * mentions and diagnostics. Most tests write a few files to a scratch folder, run the scan and
 * flatten the report's lists into strings, so that one comparison covers both content and order.
 * Front matter reading, link resolution and snippet cutting are also called directly. The limit
 * tests sit on both sides of a bound where they can, so a changed limit in the scan must be
 * changed here too, in the counts and in the message texts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "data/wiki_link_cases.h"
#include "native/support/command_harness.h"
#include "native/support/storage_fixture.h"
#include "lib/storage/text_match.h"
#include "workspace_intelligence/intelligence.h"

using namespace mq::intelligence;
using storage_test::ScratchFolder;
using storage_test::write_text;

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// Files are written in the order given, but the report has an order of its own, and the expected
// lists follow the report: Zeta.md may be written first and still come after alpha.md.
IntelligenceReport scan(const Files& files) {
  ScratchFolder folder;
  for (const auto& [name, content] : files) write_text(folder / name, content);
  return scan_intelligence_task(folder.str());
}

// Gives file|kind|name|aliases, with the aliases joined by commas. The last bar stays when there
// are no aliases, as in "a.md|location|a|".
std::vector<std::string> entity_lines(const IntelligenceReport& r) {
  std::vector<std::string> out;
  for (const auto& e : r.entities) {
    std::string line = e.file + "|" + e.kind + "|" + e.name + "|";
    for (std::size_t i = 0; i < e.aliases.size(); ++i) line += (i ? "," : "") + e.aliases[i];
    out.push_back(line);
  }
  return out;
}

// A diagnostic may lack a file, a line or both, and a dash stands in for each. A notice about the
// whole workspace therefore starts with "-:-:", and a file that could not be read with
// "bad.md:-:".
std::string diag_line(const IntelligenceDiagnostic& d) {
  return (d.file ? *d.file : "-") + ":" + (d.line ? std::to_string(*d.line) : "-") + ":" + d.kind + ":" + d.message;
}

std::vector<std::string> diag_lines(const IntelligenceReport& r) {
  std::vector<std::string> out;
  for (const auto& d : r.diagnostics) out.push_back(diag_line(d));
  return out;
}

// The target is the file the link resolved to, not the text between the brackets, so [[anna]]
// shows as Characters/Anna.md.
std::vector<std::string> link_lines(const IntelligenceReport& r) {
  std::vector<std::string> out;
  for (const auto& l : r.wikiBacklinks) out.push_back(l.source + ":" + std::to_string(l.line) + "->" + l.target);
  return out;
}

// The matched text keeps the letter case of the document, so ANNA and anna stay apart here
// although both lead to Anna.md.
std::vector<std::string> mention_lines(const IntelligenceReport& r) {
  std::vector<std::string> out;
  for (const auto& m : r.entityMentions)
    out.push_back(m.source + ":" + std::to_string(m.line) + ":" + m.matched + "->" + m.entityFile);
  return out;
}

// The YAML must end with a newline of its own; without it the closing dashes would join the last
// YAML line and the block would never close.
std::string entity_note(const std::string& yaml_inside, const std::string& body = "") {
  return "---\n" + yaml_inside + "---\n" + body;
}

// Entity notes: front matter and the entity phase.
struct EntityCase {
  const char* what;
  Files files;
  std::vector<std::string> entities;
  std::vector<std::string> diagnostics;
};

class EntityNotes : public ::testing::TestWithParam<EntityCase> {};

TEST_P(EntityNotes, Table) {
  const EntityCase& c = GetParam();
  const IntelligenceReport r = scan(c.files);
  EXPECT_EQ(entity_lines(r), c.entities) << c.what;
  // Both kinds end in "Frontmatter:", so the cut below keeps everything up to that colon:
  // "a.md:1:invalidFrontmatter:" and no message. The mapping message is left whole, because the
  // rows expect its exact text.
  std::vector<std::string> diags = diag_lines(r);
  // YAML reader texts are its own: compare their kind and place only.
  for (std::string& d : diags)
    if (d.find(":invalidFrontmatter:") != std::string::npos ||
        d.find(":invalidEntityFrontmatter:") != std::string::npos)
      if (d.find("Frontmatter must be a YAML mapping") == std::string::npos)
        d = d.substr(0, d.find("Frontmatter:") + std::string("Frontmatter:").size());
  EXPECT_EQ(diags, c.diagnostics) << c.what;
}

// Entries from index 20 on are empty strings. An empty alias that is looked at gives an
// invalidAlias diagnostic, so for n = 25 a result with only the limit notice proves that the last
// five were never examined.
std::string aliases(int n) {
  std::string out = "  aliases:\n";
  for (int i = 0; i < n; ++i) out += "    - " + (i >= 20 ? std::string("''") : "A" + std::to_string(i)) + "\n";
  return out;
}

// The rows separate faults that drop an entity from faults it survives. A bad declaration, an
// alias that is no string or a name over 200 characters gives no entity. A bad title falls back to
// the heading or file name, and an empty or overlong alias is left out alone; both still give a
// diagnostic. Expected diagnostics are in report order: for d.md entityAliasTooLong comes before
// invalidAlias, although the empty alias is written first.
const EntityCase kEntityCases[] = {
    {"title, kind and aliases",
     {{"Anna.md", entity_note("title: Anna Karenina\nmossquill:\n  entity: character\n  aliases: [Anna, Annushka]\n")}},
     {"Anna.md|character|Anna Karenina|Anna,Annushka"},
     {}},
    {"no closing line: no front matter", {{"a.md", "---\nmossquill:\n  entity: character\n"}}, {}, {}},
    {"a space after the dashes is no delimiter", {{"a.md", "--- \nmossquill:\n  entity: event\n---\n"}}, {}, {}},
    {"CRLF delimiters and a closing ...",
     {{"a.md", "---\r\nmossquill:\r\n  entity: location\r\n...\r\n"}},
     {"a.md|location|a|"},
     {}},
    {"a byte-order mark means no front matter",
     {{"a.md", "\xEF\xBB\xBF---\nmossquill:\n  entity: event\n---\n"}},
     {},
     {}},
    {"an empty block", {{"a.md", "---\n---\n[[a]]\n"}}, {}, {"a.md:1:invalidFrontmatter:"}},
    {"a list or a scalar is no mapping",
     {{"a.md", "---\n- x\n---\n"}, {"b.md", "---\nplain words\n---\n"}},
     {},
     {"a.md:1:invalidFrontmatter:Frontmatter must be a YAML mapping",
      "b.md:1:invalidFrontmatter:Frontmatter must be a YAML mapping"}},
    {"bad declarations",
     {{"a.md", entity_note("mossquill:\n")},
      {"b.md", entity_note("mossquill:\n  entity: Character\n")},
      {"c.md", entity_note("mossquill:\n  entity: event\n  colour: red\n")},
      {"d.md", entity_note("mossquill:\n  entity: event\n  aliases: Anna\n")},
      {"e.md", entity_note("mossquill:\n  entity: event\n  aliases: [Anna, 42]\n")},
      {"f.md", entity_note("mossquill:\n  entity: event\n  entity: location\n")}},
     {},
     {"a.md:1:invalidEntityFrontmatter:", "b.md:1:invalidEntityFrontmatter:", "c.md:1:invalidEntityFrontmatter:",
      "d.md:1:invalidEntityFrontmatter:", "e.md:1:invalidEntityFrontmatter:", "f.md:1:invalidFrontmatter:"}},
    {"a repeated key anywhere refuses the front matter",
     {{"a.md", entity_note("title: A\ntitle: B\nmossquill:\n  entity: event\n")}},
     {},
     {"a.md:1:invalidFrontmatter:"}},
    {"a title that is no string falls back to the heading, then the file name",
     {{"Notes/One.md", entity_note("title: 42\nmossquill:\n  entity: event\n", "text\n# The Fall \nmore\n")},
      {"Notes/Two.md", entity_note("title: true\nmossquill:\n  entity: event\n", "## not this\n #nor this\n")},
      {"Notes/Three.md", entity_note("title: \"  \"\nmossquill:\n  entity: event\n")},
      {"Notes/Four.md", entity_note("title: \"42\"\nmossquill:\n  entity: event\n")}},
     {"Notes/Four.md|event|42|", "Notes/One.md|event|The Fall|", "Notes/Three.md|event|Three|",
      "Notes/Two.md|event|Two|"},
     {"Notes/One.md:1:invalidTitle:Frontmatter title must be a non-empty string",
      "Notes/Three.md:1:invalidTitle:Frontmatter title must be a non-empty string",
      "Notes/Two.md:1:invalidTitle:Frontmatter title must be a non-empty string"}},
    {"the file name without its extension",
     {{"People/Anna Karlsson.md", entity_note("mossquill:\n  entity: character\n")}},
     {"People/Anna Karlsson.md|character|Anna Karlsson|"},
     {}},
    {"aliases: the first 20, trimmed, no repeats by letter case",
     {{"a.md", entity_note("mossquill:\n  entity: character\n" + aliases(25))},
      {"b.md", entity_note("mossquill:\n  entity: character\n  aliases: [Anna, anna, '  ANNA  ', b]\n")},
      {"c.md", entity_note("mossquill:\n  entity: character\n  aliases:\n")},
      {"d.md", entity_note("mossquill:\n  entity: character\n  aliases: ['', '" + std::string(201, 'x') + "', ok]\n")}},
     {"a.md|character|a|A0,A1,A2,A3,A4,A5,A6,A7,A8,A9,A10,A11,A12,A13,A14,A15,A16,A17,A18,A19",
      "b.md|character|b|Anna,b", "c.md|character|c|", "d.md|character|d|ok"},
     {"a.md:1:entityAliasLimit:Only the first 20 entity aliases were indexed",
      "d.md:1:entityAliasTooLong:Entity aliases cannot exceed 200 characters",
      "d.md:1:invalidAlias:Entity aliases cannot be empty"}},
    {"a name of 201 characters gives no entity; 200 are accepted",
     {{"long.md", entity_note("title: " + std::string(201, 'n') + "\nmossquill:\n  entity: event\n")},
      {"ok.md", entity_note("title: " + std::string(200, 'n') + "\nmossquill:\n  entity: event\n")}},
     {"ok.md|event|" + std::string(200, 'n') + "|"},
     {"long.md:1:entityNameTooLong:Entity names cannot exceed 200 characters"}},
    // Scalars of any length are classified without deep recursion.
    {"100,000-character plain scalars: integers and floats are no strings",
     {{"int.md", entity_note("title: " + std::string(100000, '7') + "\nmossquill:\n  entity: event\n")},
      {"float.md", entity_note("title: -" + std::string(50000, '1') + "." + std::string(49999, '2') +
                               "\nmossquill:\n  entity: event\n")},
      {"hex.md", entity_note("title: 0x" + std::string(99998, 'f') + "\nmossquill:\n  entity: event\n")},
      {"alias.md", entity_note("mossquill:\n  entity: event\n  aliases: [" + std::string(100000, '3') + "]\n")},
      {"str.md", entity_note("title: " + std::string(99999, '5') + "x\nmossquill:\n  entity: event\n")}},
     {"float.md|event|float|", "hex.md|event|hex|", "int.md|event|int|"},
     {"alias.md:1:invalidEntityFrontmatter:", "float.md:1:invalidTitle:Frontmatter title must be a non-empty string",
      "hex.md:1:invalidTitle:Frontmatter title must be a non-empty string",
      "int.md:1:invalidTitle:Frontmatter title must be a non-empty string",
      "str.md:1:entityNameTooLong:Entity names cannot exceed 200 characters"}},
    {"entities sort by their lower-cased file",
     {{"Zeta.md", entity_note("mossquill:\n  entity: event\n")},
      {"alpha.md", entity_note("mossquill:\n  entity: event\n")}},
     {"alpha.md|event|alpha|", "Zeta.md|event|Zeta|"},
     {}},
};

INSTANTIATE_TEST_SUITE_P(Table, EntityNotes, ::testing::ValuesIn(kEntityCases));

TEST(FrontMatter, BodyStartsAfterTheClosingLine) {
  EXPECT_EQ(read_front_matter("---\n---\nx").body_start_line, 3u);
  EXPECT_TRUE(read_front_matter("---\n---\nx").error);
  EXPECT_EQ(read_front_matter("---\na: 1\n...\n").body_start_line, 4u);
  EXPECT_EQ(read_front_matter("---\na: 1\n").body_start_line, 1u);
  // A block with only a comment holds no mapping and is refused, just as an empty one is.
  EXPECT_TRUE(read_front_matter("---\n# only a comment\n\n---\n").error);
  EXPECT_TRUE(read_front_matter("---\na: [1\n---\n").error);
  // Anchors cannot make the check of repeated keys walk a huge tree.
  std::string laughs = "a: &a [x, x, x, x, x, x, x, x, x, x]\n";
  // Each line from b to k names the one before it ten times. The list a has 10 leaves, b stands
  // for 100, and k for 10 to the power of 11, while the text stays at eleven short lines. Code
  // that followed every reference would not finish.
  for (char c = 'b'; c <= 'k'; ++c) {
    const char prev = static_cast<char>(c - 1);
    // std::string(1, c) makes the sum a string from the start; a bare char plus a literal would be
    // pointer arithmetic.
    laughs += std::string(1, c) + ": &" + c + " [*" + prev + ", *" + prev + ", *" + prev + ", *" + prev + ", *" + prev +
              ", *" + prev + ", *" + prev + ", *" + prev + ", *" + prev + ", *" + prev + "]\n";
  }
  EXPECT_TRUE(read_front_matter("---\n" + laughs + "---\n").error);
}

TEST(EntityLimits, The501stNoteEndsThePhase) {
  ScratchFolder folder;
  // Three digits with leading zeros make name order the same as number order, so e500.md is the
  // last of the 501 notes.
  for (int i = 0; i < 501; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "e%03d.md", i);
    write_text(folder / name, entity_note("mossquill:\n  entity: event\n"));
  }
  IntelligenceReport r = scan_intelligence_task(folder.str());
  EXPECT_EQ(r.entities.size(), 500u);
  // An assertion that stops the test, because front() on an empty vector is undefined. Other size
  // checks before front() or back() are fatal for the same reason.
  ASSERT_FALSE(r.diagnostics.empty());
  EXPECT_EQ(diag_line(r.diagnostics.front()), "-:-:entityLimit:Entity indexing was limited to 500 entities");
  // With exactly 500 notes left the count is the same but the notice must be gone: it reports a
  // note beyond the limit, not the limit being reached.
  std::filesystem::remove(folder / "e500.md");
  r = scan_intelligence_task(folder.str());
  EXPECT_EQ(r.entities.size(), 500u);
  EXPECT_TRUE(r.diagnostics.empty());
}

// Wiki-link resolution against a file list.
struct TargetCase {
  const char* target;
  const char* expected;  // a path, or the reason word
};

class WikiTargets : public ::testing::TestWithParam<TargetCase> {};

TEST_P(WikiTargets, Resolve) {
  // The two twins differ in letter case and are still ambiguous, since names are compared without
  // regard to case. C:/x.md is listed so that a drive-like target is shown to be refused even when
  // a file of that path exists. "Chapter 1.2.md" checks that the .2 of a target is not taken for
  // an extension.
  static const std::vector<std::string> files = {"Characters/Anna.md", "Places/Rome.md", "A/Twin.md", "B/twin.md",
                                                 "Scene.MD",           "Chapter 1.2.md", "C:/x.md"};
  const WikiTargetIndex index(files);
  const auto result = index.resolve(GetParam().target);
  // A resolved target gives its path and any other gives its reason word, so one expected column
  // serves both outcomes.
  EXPECT_EQ(result.path ? *result.path : std::string(result.reason), GetParam().expected) << GetParam().target;
}

// A target whose folder does not match falls back to the bare file name, as "Wrong Folder/anna"
// shows. The refused forms must be caught before that fallback: "../Anna" and "/Anna" would
// otherwise find Characters/Anna.md by name. One leading "./" is accepted but "././Anna" is not,
// while a "." or an empty part further inside the path does no harm.
const TargetCase kTargets[] = {
    {"anna", "Characters/Anna.md"},
    {"Wrong Folder/anna", "Characters/Anna.md"},
    {"./Characters/Anna", "Characters/Anna.md"},
    {"Characters\\Anna", "Characters/Anna.md"},
    {"Characters/Anna.md", "Characters/Anna.md"},
    {"Characters/ANNA.MD", "Characters/Anna.md"},
    {"Scene.MD", "Scene.MD"},
    {"Chapter 1.2", "Chapter 1.2.md"},
    {"Twin", "ambiguous"},
    {"Nobody", "unresolved"},
    {"", "invalid"},
    {"./", "invalid"},
    {"../Anna", "invalid"},
    {"Characters/../Anna", "invalid"},
    {"/Anna", "invalid"},
    {"\\Anna", "invalid"},
    {"././Anna", "invalid"},
    {"./.hidden/Anna", "Characters/Anna.md"},
    {"C:/x", "invalid"},
    {"c:x", "invalid"},
    {"Characters//Anna", "Characters/Anna.md"},
    {"Characters/./Anna", "Characters/Anna.md"},
};

INSTANTIATE_TEST_SUITE_P(Table, WikiTargets, ::testing::ValuesIn(kTargets));

TEST(WikiLinks, FoundOutsideCodeAndResolved) {
  const IntelligenceReport r = scan({
      {"Characters/Anna.md", "# Anna\n"},
      {"big.md", std::string(2097153, 'x')},
      {"bad.md", "\xFF"},
      {"ch1.md",
       "---\nlink: \"[[Anna]]\"\n---\n"
       "Meet [[ ./Characters/Anna | the widow ]] and [[anna]].\n"  // 4: two links
       "\\[[Anna]] is no link, \\\\[[Anna]] is one\n"              // 5
       "`[[Anna]]` `` [[x]] ``\n"                                  // 6: code only
       "   ```\n[[Anna]]\n   ```\n"                                // 7-9: fence
       "~~~~\n[[Anna]]\n~~~\n~~~~ closes\n"                        // 10-13
       "[[big]] [[bad]] [[ch1]]\n"                                 // 14
       "[[Anna no closing\n"                                       // 15
       "[[Twin]] [[]] [[ |label]] [[/Anna]]\n"},                   // 16
      {"A/Twin.md", ""},
      {"B/Twin.md", ""},
  });
  EXPECT_EQ(link_lines(r), (std::vector<std::string>{"ch1.md:4->Characters/Anna.md", "ch1.md:4->Characters/Anna.md",
                                                     "ch1.md:5->Characters/Anna.md", "ch1.md:14->bad.md",
                                                     "ch1.md:14->big.md", "ch1.md:14->ch1.md"}));
  EXPECT_EQ(r.wikiBacklinks.front().snippet, "Meet [[ ./Characters/Anna | the widow ]] and [[anna]].");
  EXPECT_EQ(diag_lines(r), (std::vector<std::string>{
                               "bad.md:-:readError:invalid utf-8 sequence of 1 bytes from index 0",
                               "big.md:-:fileTooLarge:File exceeds the 2097152 byte scan limit",
                               "ch1.md:16:ambiguousWikiLink:Could not resolve wiki link target 'Twin' (ambiguous)",
                               "ch1.md:16:invalidWikiLink:Could not resolve wiki link target '' (invalid)",
                               "ch1.md:16:invalidWikiLink:Could not resolve wiki link target '' (invalid)",
                               "ch1.md:16:invalidWikiLink:Could not resolve wiki link target '/Anna' (invalid)"}));
}

// The backlinks scan lists exactly the links the editor opens.
TEST(WikiLinks, SharedCases) {
  const std::vector<wiki_link_cases::Case> cases = wiki_link_cases::load();
  // Guards against a short or empty list, with which the loop below would pass without checking
  // much.
  ASSERT_GE(cases.size(), 10u);
  for (const wiki_link_cases::Case& c : cases) {
    const IntelligenceReport r = scan({{"Mara.md", ""}, {"Anna.md", ""}, {"doc.md", c.text + "\n"}});
    std::vector<std::string> found, expected;
    for (const auto& link : r.wikiBacklinks) found.push_back(link.target);
    // The shared cases name targets without an extension, while the report gives file paths.
    for (const auto& link : c.links) expected.push_back(link.target + ".md");
    // Only the expected side is sorted. The targets found are compared as they come, so the report
    // itself must list them in ascending order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected) << c.name;
    EXPECT_EQ(diag_lines(r), std::vector<std::string>{}) << c.name;
  }
}

TEST(WikiLinks, LimitsAndTheCapOnDiagnostics) {
  std::string many_missing;
  // One link to a line, so the line number of a diagnostic is also its count.
  for (int i = 0; i < 1001; ++i) many_missing += "[[nowhere]]\n";
  std::string many_links;
  for (int i = 0; i < 5001; ++i) many_links += "[[a]]\n";
  const IntelligenceReport r = scan({{"a.md", many_missing}, {"b.md", many_links}});
  // The 5001st link of b.md is dropped. The unresolved links of a.md take no place in this limit.
  EXPECT_EQ(r.wikiBacklinks.size(), 5000u);
  // Once 1000 are held, the rest are dropped, the limit notice included.
  ASSERT_EQ(r.diagnostics.size(), 1000u);
  EXPECT_EQ(*r.diagnostics.front().file, "a.md");
  EXPECT_EQ(*r.diagnostics.back().line, 1000u);
}

TEST(Scan, ChoosingAndReadingDocuments) {
  ScratchFolder folder;
  // An empty folder still gives all four lists, empty rather than left out.
  EXPECT_EQ(mq::to_json(scan_intelligence_task(folder.str())),
            "{\"entities\":[],\"wikiBacklinks\":[],\"entityMentions\":[],\"diagnostics\":[]}");
  write_text(folder / "file.md", "x");
  EXPECT_EQ(storage_test::error_of([&] { scan_intelligence_task((folder / "file.md").string()); }),
            "Workspace is not a directory");
  // Exactly 2097152 bytes is still accepted, so the size limit is inclusive; the link test above
  // covers one byte more.
  write_text(folder / "exact.md", std::string(2097152, 'y'));
  const IntelligenceReport r = scan_intelligence_task(folder.str());
  EXPECT_TRUE(r.diagnostics.empty());

  // 2001 documents: the one that sorts last is neither read nor a target.
  std::vector<std::string> names;
  for (int i = 0; i < 2000; ++i) names.push_back("d" + std::to_string(i) + ".md");
  names.push_back("zz.md");
  names.push_back("ZY.md");
  // This entry point takes the document names as an argument, so the file limit is reached without
  // writing thousands of files.
  IntelligenceReport limited = run_intelligence_scan(folder.str(), names);
  ASSERT_FALSE(limited.diagnostics.empty());
  EXPECT_EQ(diag_line(limited.diagnostics.front()),
            "-:-:workspaceFileLimit:Workspace scan was limited to 2000 Markdown files");
}

TEST(Scan, ByteLimitLeavesLaterDocumentsAsTargetsOnly) {
  std::vector<std::pair<std::string, std::string>> files;
  // 32 documents of 2 MiB make 64 MiB exactly; the 33rd goes over.
  for (int i = 0; i < 33; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "p%02d.md", i);
    std::string content = "[[p32]]\n";
    content.resize(2097152, 'x');
    files.emplace_back(name, content);
  }
  // Sorts after p32.md, when the byte budget is already spent, so its link must not appear.
  files.emplace_back("q.md", "[[p00]]\n");
  const IntelligenceReport r = scan(files);
  // 32 times 2097152 is 67108864, so p00 to p31 are read and give one link each. p32.md is not
  // read, but it is still known as a target, and the links to it resolve.
  EXPECT_EQ(r.wikiBacklinks.size(), 32u);
  for (const auto& link : r.wikiBacklinks) EXPECT_EQ(link.target, "p32.md");
  EXPECT_EQ(diag_lines(r),
            (std::vector<std::string>{"-:-:workspaceByteLimit:Workspace scan was limited to 67108864 bytes"}));
}

TEST(Mentions, WholeWordsOutsideCodeAndNotInTheOwnNote) {
  const IntelligenceReport r = scan({
      {"Anna.md", entity_note("mossquill:\n  entity: character\n  aliases: [the Captain]\n", "Anna is here.\n")},
      {"Lee.md", entity_note("title: Anna Lee\nmossquill:\n  entity: character\n  aliases: [The captain, \"(C)\"]\n")},
      {"Ship.md",
       entity_note(
           "title: \xCE\x9F\xCE\x94\xCE\xA5\xCE\xA3\xCE\xA3\xCE\x95\xCE\xA5\xCE\xA3\nmossquill:\n  entity: location\n")},
      {"story.md",
       "---\nwho: Anna\n---\n"
       "Anna's hat, ANNA, anna.\n"                     // 4: three
       "Annabel Hanna Anna2 Anna_B \xC3\xA9\x41nna\n"  // 5: none
       "`Anna` x`y`Anna`z` and the captain\n"          // 6: one Anna next to code; the captain ambiguous
       "```\nAnna\n```\n"                              // 7-9
       "Anna Lee (C) \xCE\x9F\xCE\xB4\xCF\x85\xCF\x83\xCF\x83\xCE\xB5\xCF\x85\xCF\x82\n"},  // 10
  });
  EXPECT_EQ(mention_lines(r),
            (std::vector<std::string>{
                "story.md:4:ANNA->Anna.md", "story.md:4:Anna->Anna.md", "story.md:4:anna->Anna.md",
                "story.md:6:Anna->Anna.md", "story.md:10:Anna->Anna.md", "story.md:10:(C)->Lee.md",
                "story.md:10:Anna Lee->Lee.md",
                "story.md:10:\xCE\x9F\xCE\xB4\xCF\x85\xCF\x83\xCF\x83\xCE\xB5\xCF\x85\xCF\x82->Ship.md"}));
  // The phrase is printed in its lower-cased form, and one notice covers both notes.
  EXPECT_EQ(diag_lines(r),
            (std::vector<std::string>{
                "-:-:ambiguousEntityPhrase:Entity name or alias 'the captain' belongs to multiple entities"}));
  EXPECT_EQ(r.entityMentions.front().snippet, "Anna's hat, ANNA, anna.");
}

// Keys are lower-cased as whole strings: a capital sigma that ends a word
// becomes the final small sigma, as in running text.
TEST(Mentions, PhraseKeysAreLowerCasedAsWholeStrings) {
  const std::string odysseus = "\xCE\x9F\xCE\x94\xCE\xA5\xCE\xA3\xCE\xA3\xCE\x95\xCE\xA5\xCE\xA3";  // ΟΔΥΣΣΕΥΣ
  // One.md and Two.md share a title, so that phrase is ambiguous and only reported. The alias of
  // As.md is unique, and its key ends in the final small sigma.
  const IntelligenceReport r = scan({
      {"One.md", entity_note("title: " + odysseus + "\nmossquill:\n  entity: character\n")},
      {"Two.md", entity_note("title: " + odysseus + "\nmossquill:\n  entity: location\n")},
      {"As.md", entity_note("mossquill:\n  entity: event\n  aliases: [\"\xCE\x91\xCE\xA3\"]\n")},  // ΑΣ
      {"text.md", "\xCE\xB1\xCF\x82 and \xCE\x91\xCE\xA3\n"},                                      // ας and ΑΣ
  });
  // One mention is expected on this line: the spelling with the final sigma matches, and the
  // capital spelling beside it is not reported.
  EXPECT_EQ(mention_lines(r), (std::vector<std::string>{"text.md:1:\xCE\xB1\xCF\x82->As.md"}));
  EXPECT_EQ(diag_lines(r),
            (std::vector<std::string>{"-:-:ambiguousEntityPhrase:Entity name or alias "
                                      "'\xCE\xBF\xCE\xB4\xCF\x85\xCF\x83\xCF\x83\xCE\xB5\xCF\x85\xCF\x82' belongs to "
                                      "multiple entities"}));
}

TEST(Mentions, AnOccurrenceIsOneMentionAndALinkIsNone) {
  const IntelligenceReport r = scan({
      {"People/Elizabeth Bennet.md",
       entity_note(
           "title: Elizabeth Bennet\nmossquill:\n  entity: character\n  aliases: [Eliza, Miss Eliza Bennet, Lizzy]\n")},
      {"ch1.md",
       "\"Miss Eliza Bennet,\" said he; Eliza smiled.\n"     // 1: two, not three
       "See [[People/Elizabeth Bennet|Lizzy]] and Lizzy.\n"  // 2: the link is no mention
       "\\[[Eliza]] is no link\n"},                          // 3: escaped, so a mention
  });
  EXPECT_EQ(mention_lines(r),
            (std::vector<std::string>{
                "ch1.md:1:Eliza->People/Elizabeth Bennet.md", "ch1.md:1:Miss Eliza Bennet->People/Elizabeth Bennet.md",
                "ch1.md:2:Lizzy->People/Elizabeth Bennet.md", "ch1.md:3:Eliza->People/Elizabeth Bennet.md"}));
  EXPECT_EQ(link_lines(r), (std::vector<std::string>{"ch1.md:2->People/Elizabeth Bennet.md"}));
}

TEST(Mentions, SnippetsShowWholeWords) {
  const std::string words = "It is a truth universally acknowledged that a single man in possession of a good fortune";
  // Puts far more text on both sides of the hit than a snippet holds, so both ends have to be cut.
  const std::string line = words + " must be in want of a wife said Mrs Bennet to her husband " + words + " " + words +
                           " " + words + " " + words + " " + words;
  const std::size_t at = line.find("Mrs Bennet");
  // The end is exclusive, and "Mrs Bennet" is 10 bytes long.
  const std::string snippet = snippet_at_words(line, at, at + 10);
  ASSERT_TRUE(snippet.starts_with("...") && snippet.ends_with("...")) << snippet;
  // Takes off the three dots at each end, six characters in all.
  const std::string body = snippet.substr(3, snippet.size() - 6);
  EXPECT_NE(body.find("Mrs Bennet"), std::string::npos);
  // Each end of the body is an end of a word in the line.
  const std::size_t from = line.find(body);
  // The hit occurs once in the line, so a body that contains it is found at its true place. The
  // leading dots say that text was cut before it, which is what the index from - 1 below relies
  // on.
  ASSERT_NE(from, std::string::npos) << body;
  EXPECT_EQ(line[from - 1], ' ') << snippet;
  EXPECT_EQ(line[from + body.size()], ' ') << snippet;
  EXPECT_NE(body.front(), ' ');
  EXPECT_NE(body.back(), ' ');
  // Short lines and hits near an end are shown as cut_snippet shows them.
  struct Case {
    std::string line;
    std::size_t start, end;
  };
  // Offsets are start and exclusive end: after 200 x and a space, Anna covers 201 to 205. In the
  // last two rows the long run has no space inside it, so there is no word end to move a cut to.
  const Case same[] = {{"Anna walked home.", 0, 4},
                       {words, 5, 7},
                       {std::string(200, 'x') + " Anna", 201, 205},
                       {"Anna " + std::string(500, 'y'), 0, 4}};
  for (const Case& c : same)
    EXPECT_EQ(snippet_at_words(c.line, c.start, c.end), mq::storage::cut_snippet(c.line, c.start, c.end)) << c.line;
}

TEST(Mentions, Limits) {
  // 2001 unique phrases: the key that sorts last is dropped.
  std::string alias_list;
  Files files;
  for (int n = 0; n < 101; ++n) {
    std::string yaml = "mossquill:\n  entity: event\n  aliases: [";
    // The numbers run on from note to note, so no alias repeats: note 0 starts at p10000, note 1
    // at p10020, and the last is p12019. The base of 10000 keeps them all at five digits.
    for (int a = 0; a < 20; ++a) yaml += (a ? ", " : "") + std::string("p") + std::to_string(10000 + n * 20 + a);
    yaml += "]\n";
    char name[16];
    std::snprintf(name, sizeof name, "n%03d.md", n);
    files.emplace_back(name, entity_note(yaml));
  }
  // 101 names (n000..n100) and 2020 aliases: 2121 keys; "n..." keys sort first.
  std::string words;
  // The phrase n000 sorts first and so survives the cut to 2000 phrases. It occurs once more than
  // the mention limit allows.
  for (int i = 0; i < 10001; ++i) words += "n000 ";
  files.emplace_back("text.md", words + "\n");
  const IntelligenceReport r = scan(files);
  EXPECT_EQ(r.entityMentions.size(), 10000u);
  // Both limits are passed in one scan, and the notices come in the order of their kinds.
  EXPECT_EQ(diag_lines(r), (std::vector<std::string>{
                               "-:-:entityMentionLimit:Entity mention results were limited to 10000",
                               "-:-:entityPhraseLimit:Entity mention scanning was limited to 2000 unique phrases"}));
}

TEST(Command, ScanRepliesWithTheReport) {
  mq::testing::CommandHarness h;
  ScratchFolder folder;
  write_text(folder / "a.md", "[[b]]\n");
  write_text(folder / "b.md", "");
  // The folder path goes into the JSON unescaped, so it must hold no quote or backslash.
  EXPECT_EQ(h.outcome("scan_workspace_intelligence", "{\"dir\":\"" + folder.str() + "\"}"),
            "OK {\"entities\":[],\"wikiBacklinks\":[{\"source\":\"a.md\",\"target\":\"b.md\",\"line\":1,"
            "\"snippet\":\"[[b]]\"}],\"entityMentions\":[],\"diagnostics\":[]}");
  // A call without dir is refused with a message that names both the missing key and the command.
  EXPECT_EQ(h.outcome("scan_workspace_intelligence", "{}"),
            "ERR \"invalid args `dir` for command `scan_workspace_intelligence`: command "
            "scan_workspace_intelligence missing required key dir\"");
}

}  // namespace
