/*
 * Checks how a manifest file becomes a CompilationManifest or an error message. Each row of one
 * table is written into a scratch folder and read with read_manifest, and the thrown text is
 * compared with the row's expectation. Separate tests hold what a row of text can't express: an
 * absent file, a link, a folder, the byte limit, the values handed back and the order of checks in
 * validate_manifest.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "compilation/manifest.h"
#include "native/support/storage_fixture.h"

namespace {

using storage_test::error_of;
using storage_test::ScratchFolder;
using storage_test::write_text;
namespace fs = std::filesystem;

// Each argument is pasted in as raw JSON, so a title must bring its own quotes, and a row can pass
// a version such as -1 or 1.5 or bytes that are not UTF-8.
std::string manifest_json(const std::string& title, const std::string& documents, const std::string& version = "1") {
  // With title "T" and version 1 the text ahead of the documents value is 37 characters long. The
  // nesting rows rest on this: the 127th bracket stands at column 37 + 127 = 164, and a change to
  // the key order or spacing here would move the expected columns.
  return "{\"version\":" + version + ",\"title\":" + title + ",\"documents\":" + documents + "}";
}

struct ReadCase {
  const char* name;
  std::string text;
  std::string error;  // "" = read; a prefix is enough when it ends with "*"
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ManifestRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ManifestRead, GivesTheManifestOrItsMessage) {
  ScratchFolder folder;
  write_text(folder / "mossquill-manifest.json", GetParam().text);
  std::optional<mq::CompilationManifest> got;
  const std::string error = error_of([&] { got = mq::compilation::read_manifest(folder.str()); });
  const std::string& want = GetParam().error;
  // For "Invalid mossquill-manifest.json: *" the star is dropped and the first 33 characters are
  // compared. A text that is wrongly accepted still fails, because its empty message does not
  // equal that prefix.
  if (!want.empty() && want.back() == '*') {
    EXPECT_EQ(error.substr(0, want.size() - 1), want.substr(0, want.size() - 1)) << error;
  } else {
    EXPECT_EQ(error, want);
  }
  // An absent manifest also gives no error, so an empty message alone would not prove that the
  // file was found and read.
  if (want.empty()) EXPECT_TRUE(got.has_value());
}

// Has to stay above kReadCases: both are initialised at run time in the order they stand in this
// file, and the title rows copy it.
const std::string k200(200, 'a');
// Each character takes three bytes, so 200 of them make 600 bytes; the row that accepts such a
// title shows that the limit counts characters.
std::string chinese(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "\xE4\xB8\xAD";
  return s;
}
// Numbers the paths so that none repeats, as a duplicate is an error of its own. documents(2)
// gives ["0.md","1.md"] and documents(0) gives [].
std::string documents(int n) {
  std::string s = "[";
  for (int i = 0; i < n; ++i) s += (i ? ",\"" : "\"") + std::to_string(i) + ".md\"";
  return s + "]";
}

// Rows that end in a star leave the parser's wording open; the others fix it to the letter. In
// FaultAfterWideCharacters the quote found where a comma was due is the 27th character but the
// 31st byte, since two characters take three bytes each. NulAfterTheValue states its length of 17
// because a plain literal would end at the NUL. Version2 has an empty title as well, so it also
// shows that the version is checked first.
const ReadCase kReadCases[] = {
    {"Plain", manifest_json("\"Book\"", "[\"a.md\",\"b/c.MD\"]"), ""},
    {"AsArray", "[1,\"Book\",[\"a.md\"]]", ""},
    {"KeysInAnyOrder", "  {\"documents\":[\"a.md\"],\"title\":\"T\",\"version\":1}\n", ""},
    {"ArrayTooShort", "[1,\"Book\"]", "Invalid mossquill-manifest.json: *"},
    {"ArrayTooShortSaysItsLengthOnce", "[1,\"Book\"]",
     "Invalid mossquill-manifest.json: invalid length 2, expected struct CompilationManifest with 3 elements at line 1 "
     "column 1"},
    {"Empty", "", "Invalid mossquill-manifest.json: *"},
    {"ByteOrderMark", "\xEF\xBB\xBF" + manifest_json("\"T\"", "[\"a.md\"]"), "Invalid mossquill-manifest.json: *"},
    {"FourthKey", "{\"version\":1,\"title\":\"T\",\"documents\":[\"a.md\"],\"x\":1}",
     "Invalid mossquill-manifest.json: *"},
    {"NoTitle", "{\"version\":1,\"documents\":[\"a.md\"]}", "Invalid mossquill-manifest.json: *"},
    {"KeyTwice", "{\"version\":1,\"title\":\"T\",\"title\":\"U\",\"documents\":[\"a.md\"]}",
     "Invalid mossquill-manifest.json: *"},
    {"TrailingText", manifest_json("\"T\"", "[\"a.md\"]") + " x", "Invalid mossquill-manifest.json: *"},
    {"NegativeVersion", manifest_json("\"T\"", "[\"a.md\"]", "-1"), "Invalid mossquill-manifest.json: *"},
    {"FractionVersion", manifest_json("\"T\"", "[\"a.md\"]", "1.5"), "Invalid mossquill-manifest.json: *"},
    {"VersionBeyond32Bits", manifest_json("\"T\"", "[\"a.md\"]", "4294967296"), "Invalid mossquill-manifest.json: *"},
    {"NotUtf8", manifest_json("\"\xFF\"", "[\"a.md\"]"),
     "Could not read mossquill-manifest.json as UTF-8: stream did not contain valid UTF-8"},
    {"Version2", manifest_json("\"\"", "[\"a.md\"]", "2"), "Unsupported manifest version 2; expected version 1"},
    {"BlankTitle", manifest_json("\"   \"", "[\"a.md\"]"), "Manifest title must contain between 1 and 200 characters"},
    {"Title200WithSpaces", manifest_json("\"  " + k200 + " \"", "[\"a.md\"]"), ""},
    {"Title201", manifest_json("\"" + k200 + "b\"", "[\"a.md\"]"),
     "Manifest title must contain between 1 and 200 characters"},
    {"Title200Chinese", manifest_json("\"" + chinese(200) + "\"", "[\"a.md\"]"), ""},
    {"NoDocuments", manifest_json("\"T\"", "[]"), "Manifest documents must contain between 1 and 2000 Markdown paths"},
    {"Documents2000", manifest_json("\"T\"", documents(2000)), ""},
    {"Documents2001", manifest_json("\"T\"", documents(2001)),
     "Manifest documents must contain between 1 and 2000 Markdown paths"},
    {"DuplicateByCase", manifest_json("\"T\"", "[\"Chapter 1.md\",\"chapter 1.MD\"]"),
     "Manifest contains a duplicate document path: chapter 1.MD"},
    {"DoubledSeparatorIsNotADuplicate", manifest_json("\"T\"", "[\"a/b.md\",\"a\\\\b.md\"]"), ""},
    {"ParentComponent", manifest_json("\"T\"", "[\"../a.md\"]"), "Only relative file paths are allowed"},
    {"Rooted", manifest_json("\"T\"", "[\"/a.md\"]"), "Only relative file paths are allowed"},
    {"NotMarkdown", manifest_json("\"T\"", "[\"a.txt\"]"), "Only Markdown (.md) files are allowed"},
    // Where a fault is named: lines count line feeds (a carriage return is
    // a character), columns count characters, not bytes.
    {"FaultAfterWideCharacters", "{\"title\":\"\xE4\xB8\xAD\xE6\x96\x87\",\"version\":1 \"documents\":[\"a.md\"]}",
     "Invalid mossquill-manifest.json: expected `,` or `}` at line 1 column 27"},
    {"UnknownFieldAfterCarriageReturns",
     "{\r\n\"version\":1,\r\n\"title\":\"T\",\r\n\"documents\":[\"a.md\"],\r\n\"x\":1}",
     "Invalid mossquill-manifest.json: unknown field `x`, expected one of `version`, `title`, `documents` at line 5 "
     "column 5"},
    {"EscapeAfterFourByteCharacter", "[1,\"\xF0\x9F\x98\x80\\q\",[]]",
     "Invalid mossquill-manifest.json: invalid escape at line 1 column 8"},
    {"MissingFieldAtTheIndentedObject", "\n  {\"version\":1,\"title\":\"T\"}",
     "Invalid mossquill-manifest.json: missing field `documents` at line 2 column 3"},
    {"EndOfTextOnAnEmptyLine", "{\n\"version\":1,\n",
     "Invalid mossquill-manifest.json: EOF while parsing an object at line 3 column 1"},
    {"DuplicateOnALaterLine", "{\"title\":\"Caf\xC3\xA9\",\n\"version\":1,\n \"title\":\"U\",\"documents\":[\"a.md\"]}",
     "Invalid mossquill-manifest.json: duplicate field `title` at line 3 column 10"},
    {"WrongTypeAfterATab", "[1,\"T\",\n\t[\"\xC3\xA9.md\", 2]]",
     "Invalid mossquill-manifest.json: invalid type: a number, expected a string at line 2 column 11"},
    {"TrailingTextLinesLater", "[1,\"T\",[\"a.md\"]]\n\n x",
     "Invalid mossquill-manifest.json: trailing characters after the JSON value at line 3 column 2"},
    {"NulAfterTheValue", std::string("[1,\"T\",[\"a.md\"]]\0", 17),
     "Invalid mossquill-manifest.json: trailing characters after the JSON value at line 1 column 17"},
    {"MarkAtTheStart", "\xEF\xBB\xBF[1,\"T\",[\"a.md\"]]",
     "Invalid mossquill-manifest.json: expected value at line 1 column 1"},
    {"LoneSurrogateOnLineTwo", "[1,\n\"\xC3\xA9\\uDC00\",[]]",
     "Invalid mossquill-manifest.json: lone trailing surrogate in hex escape at line 2 column 9"},
    {"NumberWithoutFraction", "[1.,\"T\",[\"a.md\"]]",
     "Invalid mossquill-manifest.json: invalid number at line 1 column 4"},
    {"VersionAsWritten", "[-0,\"T\",[\"a.md\"]]",
     "Invalid mossquill-manifest.json: invalid value: -0, expected an unsigned 64-bit integer at line 1 column 2"},
    {"HugeVersionAsWritten", "[1e999,\"T\",[\"a.md\"]]",
     "Invalid mossquill-manifest.json: invalid value: 1e999, expected an unsigned 64-bit integer at line 1 column 2"},
    {"FourthElementOnItsLine", "[1,\"T\",[\"a.md\"],\n\"\xC3\xA9\"]",
     "Invalid mossquill-manifest.json: invalid length 4, expected struct CompilationManifest with 3 elements at line 2 "
     "column 1"},
    {"NestedTooDeep", manifest_json("\"T\"", std::string(127, '[') + std::string(127, ']')),
     "Invalid mossquill-manifest.json: recursion limit exceeded at line 1 column 164"},
    {"NestedToTheLimit", manifest_json("\"T\"", std::string(126, '[') + std::string(126, ']')),
     "Invalid mossquill-manifest.json: invalid type: an array, expected a string at line 1 column 39"},
};

// The row name becomes the end of the test name, as in
// Table/ManifestRead.GivesTheManifestOrItsMessage/Plain. GoogleTest accepts only letters, digits
// and underscores there and needs each name to be unique.
INSTANTIATE_TEST_SUITE_P(Table, ManifestRead, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ManifestFile, MissingIsAbsentAndLinksOrFoldersAreRefused) {
  ScratchFolder folder;
  EXPECT_FALSE(mq::compilation::read_manifest(folder.str()).has_value());

  write_text(folder / "real.json", manifest_json("\"T\"", "[\"a.md\"]"));
  // The link leads to a valid manifest, so the refusal can only come from its being a link and not
  // from the content.
  fs::create_symlink(folder / "real.json", folder / "mossquill-manifest.json");
  EXPECT_EQ(error_of([&] { mq::compilation::read_manifest(folder.str()); }),
            "mossquill-manifest.json must be a regular file, not a symbolic link");
  fs::remove(folder / "mossquill-manifest.json");
  fs::create_directory(folder / "mossquill-manifest.json");
  EXPECT_EQ(error_of([&] { mq::compilation::read_manifest(folder.str()); }),
            "mossquill-manifest.json must be a regular file, not a symbolic link");
  // Compares just the 19 characters of the prefix; the reason after it is left open.
  EXPECT_EQ(error_of([&] { mq::compilation::read_manifest((folder / "nowhere").string()); }).substr(0, 19),
            "Invalid workspace: ");
}

TEST(ManifestFile, SizeLimitIsInclusive) {
  ScratchFolder folder;
  std::string text = manifest_json("\"T\"", "[\"a.md\"]");
  // Trailing spaces are legal JSON, so only the size changes: the text is 46 bytes and gets 262098
  // spaces to reach 262144 exactly.
  text += std::string(262144 - text.size(), ' ');
  write_text(folder / "mossquill-manifest.json", text);
  EXPECT_EQ(error_of([&] { mq::compilation::read_manifest(folder.str()); }), "");
  write_text(folder / "mossquill-manifest.json", text + " ");
  EXPECT_EQ(error_of([&] { mq::compilation::read_manifest(folder.str()); }),
            "mossquill-manifest.json exceeds the 262144 byte limit");
}

TEST(ManifestFile, KeepsTheTitleAndPathsAsWritten) {
  ScratchFolder folder;
  write_text(folder / "mossquill-manifest.json", manifest_json("\" Road \"", "[\"b.md\",\"a/c.md\"]"));
  const auto m = mq::compilation::read_manifest(folder.str());
  ASSERT_TRUE(m);
  // Outer spaces are left out when the length is checked (Title200WithSpaces has 203 characters
  // and passes), but the title handed back keeps them.
  EXPECT_EQ(m->title, " Road ");
  EXPECT_EQ(m->documents, (std::vector<std::string>{"b.md", "a/c.md"}));
}

TEST(ManifestValidation, ChecksRunInOrder) {
  EXPECT_EQ(mq::compilation::validate_manifest({2, "", {}}), "Unsupported manifest version 2; expected version 1");
  // The document list is empty in both calls, so the title message here shows that the title is
  // checked ahead of the document count.
  EXPECT_EQ(mq::compilation::validate_manifest({1, "", {}}),
            "Manifest title must contain between 1 and 200 characters");
}

}  // namespace
