// Word exports opened by independent consumers: LibreOffice (to PDF, then
// poppler's pdfinfo and pdftotext), pandoc's Word reader, python-docx and
// xmllint. One LibreOffice run converts the whole test set.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "docx_export/word_document.h"
#include "lib/base/json_writer.h"
#include "native/support/command_harness.h"
#include "native/support/storage_fixture.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using storage_test::run_command;
using storage_test::shell_quote;
using storage_test::write_text;

// Both chapters hold the constructs the pandoc test counts, so a change here changes its numbers:
// three footnotes over the two chapters, one ordered list starting at 7, bullets three deep, one
// table of three columns and one picture.
const char* const kChapterOne =
    "# Arrival\n\n"
    "The road was *long* and ~~short~~ at once.[^road] It rained.[^rain]\n\n"
    "![A map](images/map.png)\n\n"
    "7. seventh\n8. eighth\n\n"
    "- outer\n  - inner\n    - innermost\n\n"
    "| Name | Age | Town |\n|---|---|---|\n| Ann | 30 | Leeds |\n| Bo | 4 | |\n\n"
    "> A quoted line.\n\n"
    "```\ncode line\n```\n\n"
    "[^road]: The road is the A1.\n"
    "[^rain]: Heavy rain, all day.\n";
const char* const kChapterTwo = "# Departure\n\nShe left at dawn.[^dawn]\n\n***\n\nLater.\n\n[^dawn]: Before six.\n";

// The files are built once for the suite and kept in static members that the tests only read. The
// process id in the folder name keeps two runs at the same time apart.
struct Consumers : ::testing::Test {
  static inline fs::path root;
  static inline fs::path out;
  static inline std::string soffice_output;
  static inline std::vector<std::string> names;

  static void SetUpTestSuite() {
    root = fs::temp_directory_path() / ("mq-docx-consumers-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path folder = root / "The Folder";
    out = root / "out";
    fs::create_directories(out);
    write_text(folder / "one.md", kChapterOne);
    write_text(folder / "two.md", kChapterTwo);
    write_text(folder / "three.md", "Third chapter, plain.\n");
    write_text(folder / "images/map.png", storage_test::make_png(288, 144));

    // The main file goes through the export command, as the page sends it.
    mq::testing::CommandHarness h;
    // Without the blank lines, "Third chapter, plain." would continue the footnote definition that
    // ends chapter two.
    const std::string content = std::string(kChapterOne) + "\n\n" + kChapterTwo + "\n\nThird chapter, plain.\n";
    h.shell.script_save_dialog((out / "full.docx").string());
    const std::string args =
        "{\"dir\":" + mq::json_string(folder.string()) +
        ",\"title\":\"The Long Road\",\"documents\":[\"one.md\",\"two.md\",\"three.md\"],\"format\":\"docx\","
        "\"content\":" +
        mq::json_string(content) +
        ",\"metadata\":{\"author\":\"Ann Lee\",\"byline\":\"A. N. Lee\",\"contact\":\"1 High Street\\nLeeds\","
        "\"headerSurname\":\"\"}}";
    const std::string outcome = h.outcome("export_compilation", args);
    ASSERT_EQ(outcome.substr(0, 3), "OK ") << outcome;
    names.push_back("full");

    // These files skip the command and come straight from the builder. Each name joins the list
    // that the conversion and the tests loop over.
    auto build = [&](const std::string& name, std::string_view title, std::vector<std::string_view> docs,
                     mq::docx::DocxMetadata meta) {
      const std::string bytes =
          mq::docx::build_word_document(title, "The Folder", docs, meta, mq::docx::ImageBudget{folder});
      std::ofstream(out / (name + ".docx"), std::ios::binary) << bytes;
      names.push_back(name);
    };
    build("plain", "Plain", {"Just one paragraph."}, {});
    // A blank title makes the folder name the title, and an empty document stands between two real
    // ones.
    build("no-title", "  ", {"x", "", "y"}, {"", "", "", "Surname"});
    std::string many;
    // 150 references share 7 definitions: i = 8 refers to n1 again, as 8 % 7 is 1.
    for (int i = 0; i < 150; ++i) many += "Note " + std::to_string(i) + ".[^n" + std::to_string(i % 7) + "] ";
    many += "\n\n";
    for (int i = 0; i < 7; ++i) many += "[^n" + std::to_string(i) + "]: Footnote " + std::to_string(i) + ".\n";
    // The second document has a picture that does not exist and a footnote reference without a
    // definition; the file must still open.
    build("many-notes", "Notes", {many, "![gone](nope.png) [^x]"}, {"Cy Twp", "", "", ""});

    std::string files;
    for (const auto& n : names) files += " " + shell_quote((out / (n + ".docx")).string());
    // A profile of its own keeps this run away from any LibreOffice the user has open or set up. A
    // hang ends after 300 seconds, and the output is kept to explain a missing PDF.
    const auto result =
        run_command("cd " + shell_quote(out.string()) + " && timeout 300 soffice -env:UserInstallation=file://" +
                    (root / "lo-profile").string() + " --headless --convert-to pdf --outdir " +
                    shell_quote(out.string()) + files + " 2>&1");
    soffice_output = result.output;
  }
  static void TearDownTestSuite() { fs::remove_all(root); }

  static std::string pdf(const std::string& name) { return (out / (name + ".pdf")).string(); }
  static std::string docx(const std::string& name) { return (out / (name + ".docx")).string(); }
  static std::string page_text(const std::string& name, int page) {
    return run_command("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) + " " +
                       shell_quote(pdf(name)) + " - 2>&1")
        .output;
  }
};

// Turns each run of white space into one space and drops it at both ends, since the layout mode
// pads with spaces: "  a \n b\f" becomes "a b". A space is written only once another character
// follows.
std::string squeeze(const std::string& text) {
  std::string out;
  bool space = false;
  for (char c : text) {
    if (c == ' ' || c == '\n' || c == '\t' || c == '\f' || c == '\r') {
      space = !out.empty();
    } else {
      if (space) out += ' ';
      space = false;
      out += c;
    }
  }
  return out;
}

TEST_F(Consumers, LibreOfficeOpensEveryFileOnLetterPages) {
  for (const auto& n : names) {
    ASSERT_TRUE(fs::exists(pdf(n))) << n << ": " << soffice_output;
    const auto info = run_command("pdfinfo " + shell_quote(pdf(n)));
    EXPECT_NE(info.output.find("612 x 792 pts (letter)"), std::string::npos) << n << info.output;
  }
}

TEST_F(Consumers, TitlePageShowsTheDetailsAndNoHeader) {
  const std::string one = squeeze(page_text("full", 1));
  for (const char* want : {"Ann Lee", "about 40 words", "1 High Street", "Leeds", "The Long Road", "by A. N. Lee"})
    EXPECT_NE(one.find(want), std::string::npos) << want << " in: " << one;
  // The header prints the title in capitals, so the capitals tell it apart from the title itself.
  EXPECT_EQ(one.find("THE LONG ROAD"), std::string::npos) << one;
  const std::string two = squeeze(page_text("full", 2));
  EXPECT_EQ(two.substr(0, 19), "Lee / THE LONG ROAD") << two;
  // The second sheet is numbered 1, as the title page is left out of the count.
  EXPECT_EQ(two.substr(0, 23), "Lee / THE LONG ROAD / 1") << two;
  EXPECT_EQ(squeeze(page_text("no-title", 2)).substr(0, 26), "Surname / THE FOLDER / 1 x");
  EXPECT_EQ(squeeze(page_text("plain", 2)).substr(0, 9), "PLAIN / 1");
}

// Every element of a pandoc JSON tree, depth first.
void visit(const json& node, const std::function<void(const json&)>& fn) {
  if (node.is_object()) {
    if (node.contains("t")) fn(node);
    for (const auto& [k, v] : node.items()) visit(v, fn);
  } else if (node.is_array()) {
    for (const auto& v : node) visit(v, fn);
  }
}

TEST_F(Consumers, PandocReadsTheStructure) {
  const auto result = run_command("pandoc -f docx -t json " + shell_quote(docx("full")) + " 2>/dev/null");
  ASSERT_EQ(result.status, 0) << result.output;
  const json doc = json::parse(result.output);
  int notes = 0, strike = 0, emph = 0, nested_bullets = 0;
  std::vector<long long> ordered_starts;
  std::vector<std::size_t> table_columns;
  std::vector<std::pair<std::string, std::string>> image_sizes;
  visit(doc["blocks"], [&](const json& n) {
    const std::string t = n["t"];
    if (t == "Note") ++notes;
    if (t == "Strikeout") ++strike;
    if (t == "Emph") ++emph;
    // The first part of an ordered list is its attributes, whose first value is the start number;
    // a table's third part has one entry for each column.
    if (t == "OrderedList") ordered_starts.push_back(n["c"][0][0].get<long long>());
    if (t == "Table") table_columns.push_back(n["c"][2].size());
    // The walk starts at the list's content, so a list does not count itself: outer adds 2, inner
    // 1 and innermost 0, in all 3.
    if (t == "BulletList") visit(n["c"], [&](const json& inner) { nested_bullets += inner["t"] == "BulletList"; });
    if (t == "Image") {
      std::string w, h;
      // An image's attributes are identifier, classes and key-value pairs, in that order.
      for (const auto& kv : n["c"][0][2]) {
        if (kv[0] == "width") w = kv[1];
        if (kv[0] == "height") h = kv[1];
      }
      image_sizes.emplace_back(w, h);
    }
  });
  EXPECT_EQ(notes, 3);
  EXPECT_GE(strike, 1);
  EXPECT_GE(emph, 1);
  EXPECT_EQ(ordered_starts, std::vector<long long>{7});
  EXPECT_GE(nested_bullets, 2);  // inner within outer, innermost within inner (counted from each)
  EXPECT_EQ(table_columns, std::vector<std::size_t>{3});
  ASSERT_EQ(image_sizes.size(), 1u);
  // At 96 pixels to the inch the 288 by 144 picture is 3 by 1.5 inches.
  EXPECT_EQ(image_sizes[0], (std::pair<std::string, std::string>{"3.0in", "1.5in"}));
}

TEST_F(Consumers, PythonDocxRelationshipsIdsAndXml) {
  std::string files;
  for (const auto& n : names) files += " " + shell_quote(docx(n));
  // One run of the script checks all the packages; a non-zero exit status fails the test and its
  // output says why.
  const auto result =
      run_command("/usr/bin/python3 " MQ_SOURCE_DIR "/tests/native/support/check_docx_packages.py" + files + " 2>&1");
  EXPECT_EQ(result.status, 0) << result.output;
}

}  // namespace
