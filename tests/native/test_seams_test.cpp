/*
 * Checks the hooks that let tests replace user dialogs and the clock. The dialog hook reads a JSON
 * script named by an environment variable and rewires a ShellOps, so each test clears the variable
 * again to keep it from leaking into later ones. The clock override is process-wide and is
 * likewise lifted at the end.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "lib/base/clock.h"
#include "lib/base/shell_ops.h"

namespace {

TEST(TestSeams, ScriptedDialogsAnswerInOrderThenDismiss) {
  const auto path = std::filesystem::temp_directory_path() / "mq-dialog-script.json";
  std::ofstream(path) << R"({"save": ["/tmp/a.json", null], "folder": ["/tmp/novel"], "message": [1]})";
  setenv("MOSSQUILL_TEST_DIALOGS", path.c_str(), 1);
  mq::FakeShell fake;
  mq::ShellOps ops = fake.ops();
  ASSERT_TRUE(mq::apply_dialog_test_seam(ops));
  unsetenv("MOSSQUILL_TEST_DIALOGS");
  // The script is gone before the first dialog is asked for, so the answers must already have been
  // loaded. A null entry and a used-up list both read as a dismissed dialog.
  std::filesystem::remove(path);

  EXPECT_EQ(ops.save_dialog({}), std::optional<std::string>("/tmp/a.json"));
  EXPECT_EQ(ops.save_dialog({}), std::nullopt);
  EXPECT_EQ(ops.save_dialog({}), std::nullopt);
  EXPECT_EQ(ops.folder_dialog({}), std::optional<std::string>("/tmp/novel"));
  EXPECT_EQ(ops.folder_dialog({}), std::nullopt);
  EXPECT_EQ(ops.message_box({}), std::optional<std::size_t>(1));
  EXPECT_EQ(ops.message_box({}), std::nullopt);
}

TEST(TestSeams, DialogSeamIsOffWithoutTheVariableAndRefusesBadFiles) {
  unsetenv("MOSSQUILL_TEST_DIALOGS");
  mq::FakeShell fake;
  mq::ShellOps ops = fake.ops();
  EXPECT_FALSE(mq::apply_dialog_test_seam(ops));
  setenv("MOSSQUILL_TEST_DIALOGS", "/nonexistent/mq-script.json", 1);
  EXPECT_THROW(mq::apply_dialog_test_seam(ops), std::runtime_error);
  unsetenv("MOSSQUILL_TEST_DIALOGS");
}

TEST(TestSeams, FixedClock) {
  mq::set_test_clock(1'700'000'000'123'456'789);
  EXPECT_EQ(mq::current_time_ns(), 1'700'000'000'123'456'789);
  // Milliseconds are the nanoseconds divided by 1,000,000 with the rest dropped.
  EXPECT_EQ(mq::current_time_ms(), 1'700'000'000'123);
  mq::set_test_clock(std::nullopt);
  EXPECT_GT(mq::current_time_ns(), 1'700'000'000'123'456'789);
}

}  // namespace
