/*
 * Drives the window commands through a harness whose shell records the calls made on it, then
 * checks the replies and the calls behind them. A reply is OK and a value, or ERR and a quoted
 * message. Every test builds its own harness, so open windows and recorded calls do not pass from
 * one test to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <vector>

#include "native/support/command_harness.h"

namespace {

int count_prefix(const std::vector<std::string>& calls, const std::string& prefix) {
  return static_cast<int>(
      std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

TEST(WindowCommands, SoundingBoardOpensOnceAndReportsItsClosing) {
  mq::testing::CommandHarness h;
  EXPECT_EQ(h.outcome("close_sounding_board_window"), "OK false");
  EXPECT_EQ(h.outcome("focus_sounding_board_window"), "OK false");

  EXPECT_EQ(h.outcome("open_sounding_board_window"), "OK true");
  EXPECT_EQ(h.outcome("open_sounding_board_window"), "OK false");
  auto calls = h.shell.calls();
  EXPECT_EQ(count_prefix(calls, "open_window "), 1);
  EXPECT_EQ(calls[0], "open_window sounding-board sounding-board.html mossquill Sounding Board 440x640 min 340x420");
  // The second open brought the window forward: show, restore, focus, in that order.
  EXPECT_EQ(std::vector<std::string>(calls.end() - 3, calls.end()),
            (std::vector<std::string>{"show_window sounding-board", "unminimize_window sounding-board",
                                      "focus_window sounding-board"}));

  EXPECT_EQ(h.outcome("focus_sounding_board_window"), "OK true");
  // Drops the calls recorded so far, so that the exact comparison below sees the close and nothing
  // else.
  h.shell.clear_calls();
  EXPECT_EQ(h.outcome("close_sounding_board_window"), "OK true");
  EXPECT_EQ(h.shell.calls(), std::vector<std::string>{"close_window sounding-board"});
  h.shell.destroy_window("sounding-board");  // the shell finishes closing it
  // The closed event goes out when the window is destroyed, not when the close is asked for: the
  // list above held only close_window.
  EXPECT_EQ(h.shell.calls().back(), "emit_event main mossquill:sounding-board:closed null");

  EXPECT_EQ(h.outcome("open_sounding_board_window"), "OK true");  // a fresh window after closing
}

TEST(WindowCommands, ConcurrentOpensCreateOneWindow) {
  mq::testing::CommandHarness h;
  std::vector<std::future<std::string>> opens;
  // std::launch::async starts each call on a thread of its own; a deferred call would wait for
  // get(), and the opens would run one after another.
  for (int i = 0; i < 8; ++i)
    opens.push_back(std::async(std::launch::async, [&] { return h.outcome("open_sounding_board_window"); }));
  int created = 0;
  for (auto& f : opens) created += f.get() == "OK true";
  EXPECT_EQ(created, 1);
  EXPECT_EQ(count_prefix(h.shell.calls(), "open_window "), 1);
  h.shell.destroy_window("sounding-board");
}

TEST(WindowCommands, ShellRefusalsBecomeTheRejection) {
  mq::testing::CommandHarness h;
  h.shell.fail_next("unminimize", "The window cannot be restored");
  EXPECT_EQ(h.outcome("focus_main_window"), "ERR \"The window cannot be restored\"");
  // The failure set by fail_next is used up by one call, so the same command now succeeds.
  EXPECT_EQ(h.outcome("focus_main_window"), "OK null");

  h.shell.fail_next("open", "No display");
  EXPECT_EQ(h.outcome("open_sounding_board_window"), "ERR \"No display\"");
  EXPECT_FALSE(h.shell.has_window("sounding-board"));
}

TEST(WindowCommands, NoMainWindow) {
  mq::testing::CommandHarness h;
  h.shell.destroy_window("main");
  EXPECT_EQ(h.outcome("focus_main_window"), "ERR \"The main window is unavailable\"");
  h.shell.add_window("main");
}

}  // namespace
