// The command-line drivers, the benchmark of findings and the build's asset
// packer fail, rather than print a result, when their input cannot be read,
// their output cannot be written or they are given more than they read.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// The exit status of a shell line.
int status_of(const std::string& line) {
  const int status = std::system(line.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class DriverIo : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("driver-io-test-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "a-folder");
    std::ofstream(dir_ / "text.md") << "Their is a cat.\n";
    std::ofstream(dir_ / "one.conllu") << "1\tA\ta\t_\t_\t_\t0\troot\t_\t_\n\n";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // `name` is the program's path under the build folder.
  std::string driver(const std::string& name) const { return "'" + std::string(MQ_BINARY_DIR) + "/" + name + "'"; }
  std::string in(const std::string& name) const { return "'" + (dir_ / name).string() + "'"; }

  fs::path dir_;
};

// A folder opens like a file but reads fail: it is not an empty text.
TEST_F(DriverIo, RefusesInputThatCannotBeRead) {
  const struct {
    std::string line;
    int status;
  } cases[] = {
      {driver("parsel-check") + " " + in("a-folder"), 2},
      {driver("parsel-check") + " --by-rule " + in("a-folder"), 2},
      {driver("parsel-doc") + " " + in("a-folder"), 1},
      {driver("parsel-tag") + " < " + in("a-folder"), 1},
      {driver("mossquill-cmd") + " --body " + in("a-folder") + " take_open_urls", 2},
      // A kind's text that is a folder is not a kind of no words.
      {driver("bench/bench-findings") + " --kinds letters --text " + in("texts") + " --report " + in("report"), 1},
      // The memory a check of a text leaves is not measured on no text.
      {"ENGINE_HEAP_TEXT=" + in("a-folder") + " " + driver("bench/bench-engine_heap"), 1},
      {"ENGINE_HEAP_TEXT=" + in("no-such-file") + " " + driver("bench/bench-engine_heap"), 1},
  };
  fs::create_directories(dir_ / "texts" / "letters.md");
  for (const auto& c : cases) EXPECT_EQ(status_of(c.line + " >/dev/null 2>&1"), c.status) << c.line;
}

// The packer fails the build step, naming the file, rather than embed an
// empty asset; it writes no table then.
TEST_F(DriverIo, AssetPackerRefusesAFileThatCannotBeRead) {
  fs::create_directories(dir_ / "dist");
  std::ofstream(dir_ / "dist" / "index.html") << "<html></html>\n";
  const struct {
    std::string extra;
    int status;
  } cases[] = {
      {"text.md", 0},
      {"a-folder", 1},
      {"no-such-file", 1},
  };
  for (const auto& c : cases) {
    fs::remove(dir_ / "table.cpp");
    const std::string line = driver("tools/asset-pack") + " --dist " + in("dist") + " --extra /x=" + in(c.extra) +
                             " --blob " + in("blob.bin") + " --source " + in("table.cpp") + " 2>" + in("err.txt");
    EXPECT_EQ(status_of(line), c.status) << c.extra;
    EXPECT_EQ(fs::exists(dir_ / "table.cpp"), c.status == 0) << c.extra;
    std::ifstream err(dir_ / "err.txt");
    const std::string said((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    if (c.status != 0) {
      EXPECT_NE(said.find((dir_ / c.extra).string()), std::string::npos) << said;
    }
  }
}

// The findings benchmark fails on a kind it does not know (its figures would
// cover fewer kinds than asked for) and on a report file it cannot write.
TEST_F(DriverIo, FindingsBenchmarkFailsOnAnUnknownKindOrALostReport) {
  fs::create_directories(dir_ / "prose");
  std::ofstream(dir_ / "prose" / "letters.md") << "Dear Ann,\n\nThe garden is green again this year.\n";
  const struct {
    std::string kinds, unwritable;  // a report file made a folder, so it cannot be written
    int status;
  } cases[] = {
      {"letters", "", 0},          {"letters,lettrs", "", 1},    {"letters", "findings.tsv", 1},
      {"letters", "report.md", 1}, {"letters", "planted.md", 1},
  };
  int run = 0;
  for (const auto& c : cases) {
    const fs::path report = dir_ / ("report-" + std::to_string(run++));
    if (!c.unwritable.empty()) fs::create_directories(report / c.unwritable);
    const std::string line = driver("bench/bench-findings") + " --kinds " + c.kinds + " --text " + in("prose") +
                             " --report '" + report.string() + "' >/dev/null 2>&1";
    EXPECT_EQ(status_of(line), c.status) << c.kinds << " " << c.unwritable;
  }
}

// parsel-doc reads one file: a second is a usage error, not silently the
// only one read.
TEST_F(DriverIo, DocDriverRefusesASecondFile) {
  std::ofstream(dir_ / "other.md") << "A dog.\n";
  const struct {
    std::string args;
    int status;
  } cases[] = {
      {in("text.md"), 0},
      {in("text.md") + " --bare", 0},
      {in("text.md") + " " + in("other.md"), 2},
      {"--plain " + in("text.md") + " " + in("other.md"), 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(status_of(driver("parsel-doc") + " " + c.args + " >/dev/null 2>&1"), c.status) << c.args;
}

// Each run succeeds into /dev/null and fails into a full device.
TEST_F(DriverIo, FailsWhenTheOutputIsLost) {
  const std::string lines[] = {
      driver("parsel-check") + " " + in("text.md"),    driver("parsel-check") + " --by-rule " + in("text.md"),
      driver("parsel-check") + " --list-rules",        driver("parsel-doc") + " " + in("text.md"),
      driver("parsel-tag") + " < " + in("one.conllu"), driver("parsel-tag") + " --dictionary-words",
      driver("mossquill-cmd") + " take_open_urls",
  };
  for (const std::string& line : lines) {
    EXPECT_EQ(status_of(line + " >/dev/null 2>&1"), 0) << line;
    EXPECT_EQ(status_of(line + " >/dev/full 2>/dev/null"), 1) << line;
  }
}

}  // namespace
