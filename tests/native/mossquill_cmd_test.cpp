// The command driver as reviewers and scripts use it.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

struct DriverRun {
  std::string out, err;
  int status;
};

// Wraps a word in single quotes for the shell. A quote inside closes the string, adds an escaped
// quote and opens it again, so it's becomes 'it'\''s'.
std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string slurp(FILE* f) {
  std::string text;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  return text;
}

// Runs the driver through the shell and collects both output streams and the exit status. Only the
// program path is quoted here; args reaches the shell as written, so callers must quote their own
// JSON.
DriverRun run(const std::string& args) {
  // The status stays -1 if the temporary file or the process cannot be opened, and is -1 again
  // after an abnormal end. No test expects that value, so such runs fail.
  DriverRun r{"", "", -1};
  // popen gives a pipe for stdout alone. Sending stderr to a file keeps the two apart and means
  // that unread error text cannot fill a pipe and block the driver.
  FILE* err = std::tmpfile();
  if (!err) return r;
  const std::string cmd =
      quote(std::string(MQ_BINARY_DIR) + "/mossquill-cmd") + " " + args + " 2>/dev/fd/" + std::to_string(fileno(err));
  FILE* p = popen(cmd.c_str(), "r");
  if (p) {
    r.out = slurp(p);
    const int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::rewind(err);
  // Read only after pclose has waited for the process, so the error text is complete.
  r.err = slurp(err);
  std::fclose(err);
  return r;
}

TEST(MossquillCmd, PrintsOneOutcomeLineWithItsExitStatus) {
  struct Case {
    std::string args, out;
    int status;
  };
  // Each --first takes a command and its JSON arguments, may be repeated, and runs before the
  // final command. Calls in one run share state: after begin_update_lock the export answers
  // "locked", and the second attempt to open the sounding board window answers false. The status
  // is 0 only when every call succeeded.
  const Case cases[] = {
      {"take_open_urls", "OK []\n", 0},
      {"--window sounding-board diagnostics_info", "ERR \"Command diagnostics_info not allowed by ACL\"\n", 1},
      {"sondrel_inbox_scan '{\"registered\":[]}'", "ERR \"unsupported\"\n", 1},
      {"export_settings '{}'",
       "ERR \"invalid args `content` for command `export_settings`: command export_settings missing required key "
       "content\"\n",
       1},
      {"--save-dialog cancel export_settings '{\"content\":\"{}\"}'", "OK {\"cancelled\":true,\"path\":null}\n", 0},
      {"--first begin_update_lock '{}' --save-dialog /nonexistent/x.json export_settings '{\"content\":\"{}\"}'",
       "OK null\nERR \"locked\"\n", 1},
      {"--first open_sounding_board_window '{}' open_sounding_board_window", "OK true\nOK false\n", 0},
      // A failed first call fails the run, though the last one succeeds.
      {"--first sondrel_inbox_scan '{\"registered\":[]}' take_open_urls", "ERR \"unsupported\"\nOK []\n", 1},
      {"--first take_open_urls '{}' --first sondrel_inbox_scan '{\"registered\":[]}' take_open_urls",
       "OK []\nERR \"unsupported\"\nOK []\n", 1},
  };
  for (const Case& c : cases) {
    const DriverRun r = run(c.args);
    EXPECT_EQ(r.out, c.out) << c.args;
    EXPECT_EQ(r.status, c.status) << c.args;
  }
}

TEST(MossquillCmd, NamesEachFailedCallOnStderr) {
  const DriverRun failed = run("--first sondrel_inbox_scan '{\"registered\":[]}' take_open_urls");
  EXPECT_NE(failed.err.find("sondrel_inbox_scan failed: \"unsupported\""), std::string::npos) << failed.err;
  // The successful call must leave no trace in the error text, so a script can treat each name
  // there as a failure.
  EXPECT_EQ(failed.err.find("take_open_urls"), std::string::npos) << failed.err;
  EXPECT_EQ(run("take_open_urls").err, "");
}

TEST(MossquillCmd, DiagnosticsFromTheMainWindow) {
  const DriverRun r = run("diagnostics_info");
  // rfind with position 0 tests for a prefix. The comparison ends where the system version begins,
  // as that differs between machines.
  EXPECT_EQ(r.out.rfind("OK {\"appVersion\":\"0.2.0\",\"os\":\"linux\",\"osVersion\":\"", 0), 0u) << r.out;
  EXPECT_EQ(r.status, 0);
}

// Status 2 keeps a badly formed command line apart from status 1, a command that ran and failed.
// The message box number must be valid as a whole, so "1x" is refused and not read as 1.
TEST(MossquillCmd, UsageErrorsExitTwo) {
  for (const char* args : {"", "--bogus take_open_urls", "a b c", "--message-box many take_open_urls",
                           "--message-box 1x take_open_urls", "--message-box -1 take_open_urls",
                           // Argument text that is not JSON, for a command that reads none.
                           "take_open_urls 'not json'", "take_open_urls '{'",
                           "--first take_open_urls '{' take_open_urls", "--first take_open_urls x take_open_urls '{}'"})
    EXPECT_EQ(run(args).status, 2) << args;
}

}  // namespace
