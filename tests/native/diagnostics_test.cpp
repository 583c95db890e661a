/*
 * Checks that version texts are cut down to a plain number and that the diagnostics_info command
 * and collect_diagnostics report the result together with the platform.
 */
#include <gtest/gtest.h>

#include <sys/utsname.h>

#include "diagnostics/diagnostics.h"
#include "native/support/command_harness.h"

namespace {

TEST(Diagnostics, NormalizeVersion) {
  struct Case {
    std::string in, out;
  };
  // After trimming, the leading run of digits and dots is kept, at most 32 characters; a text that
  // starts otherwise gives "unknown".
  const Case cases[] = {
      {"  0.2.0 \n", "0.2.0"},
      {"1.4.0-beta.2", "1.4.0"},
      {"v1.2", "unknown"},
      {"", "unknown"},
      {"   ", "unknown"},
      {std::string(40, '7'), std::string(32, '7')},
      {"10.0.22631.4602]\r\n", "10.0.22631.4602"},
      {"6.1.0-18-amd64", "6.1.0"},
      {"6.18.44+deb13", "6.18.44"},
  };
  for (const Case& c : cases) EXPECT_EQ(mq::normalize_version(c.in), c.out) << c.in;
}

TEST(Diagnostics, ReportsLinuxAndTheKernelRelease) {
  mq::testing::CommandHarness h;
  struct utsname u {};
  ASSERT_EQ(uname(&u), 0);
  const std::string expected_version = mq::normalize_version(mq::read_os_version_text());
  EXPECT_NE(expected_version, "unknown");
  EXPECT_EQ(h.outcome("diagnostics_info"), "OK {\"appVersion\":\"0.2.0\",\"os\":\"linux\",\"osVersion\":\"" +
                                               expected_version + "\",\"arch\":\"x86_64\"}");
  // Searching back from position 0 can match only at the start, so this tests for a prefix of the
  // kernel release.
  EXPECT_EQ(std::string(u.release).rfind(expected_version, 0), 0u);
}

TEST(Diagnostics, CollectNormalisesTheAppVersion) {
  const mq::DiagnosticsInfo info = mq::collect_diagnostics(" 0.3.1-rc1 ");
  EXPECT_EQ(info.appVersion, "0.3.1");
  EXPECT_EQ(info.os, "linux");
}

}  // namespace
