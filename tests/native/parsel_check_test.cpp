// The grammar driver's --by-rule mode over long texts.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

struct DriverRun {
  std::string out;  // stdout and stderr
  int status;
};

DriverRun run_by_rule(const std::string& text) {
  char path[] = "/tmp/parsel-check-test-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return {"", -1};
  close(fd);
  std::ofstream(path, std::ios::binary) << text;
  const std::string cmd = "'" + std::string(MQ_BINARY_DIR) + "/parsel-check' --by-rule " + path + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  DriverRun r{"", -1};
  if (p) {
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  unlink(path);
  return r;
}

std::string lines_of(const std::string& line, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += line;
  return out;
}

// A paragraph longer than a piece is cut at a line end: nothing is lost at
// the cut and lines are still counted from the top of the file.
TEST(ParselCheckByRule, CutsALongParagraphAtLineEnds) {
  const std::string text = lines_of("Plain words here.\n", 12000) + "It is is done.\n";
  ASSERT_GT(text.size(), 150000u);
  const DriverRun r = run_by_rule(text);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("RepeatedWords\tRepetition\t12001\tis is\tis\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("# words\t36004\n"), std::string::npos) << r.out;
}

// A line longer than a piece cannot be cut without cutting a sentence: it
// is refused at once with the line it is on.
TEST(ParselCheckByRule, RefusesALineLongerThanAPiece) {
  const struct {
    const char* name;
    std::string text;
    std::string message;
  } cases[] = {
      {"first line", std::string(150001, 'a'), "parsel-check: line 1 is longer than 150000 bytes"},
      {"third line", "One.\n\n" + std::string(4000000, 'b') + "\n", "parsel-check: line 3 is longer than 150000 bytes"},
  };
  for (const auto& c : cases) {
    const DriverRun r = run_by_rule(c.text);
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_EQ(r.out.rfind(c.message, 0), 0u) << c.name << ": " << r.out;
  }
  EXPECT_EQ(run_by_rule(std::string(150000, 'a')).status, 0);
}

}  // namespace
