// The automation mode (`--automation`, for WebDriver) and its test seams.
// Nothing here is active in a normal start.
//
// MOSSQUILL_TEST_DIALOGS=<file>  scripted answers of the folder, save and
//                                message dialogs, read once at start-up and
//                                taken in order (see lib/shell_ops.h)
// MOSSQUILL_TEST_LOG=<file>      one JSON object per line for each thing the
//                                shell did that a test cannot see in the page:
//                                {"action":"save_dialog","title":…}, "folder_dialog",
//                                "message_box", "open_url" (the address is logged
//                                instead of opened), "restart", "exit" (its code)
// MOSSQUILL_TEST_PRINT_PDF=<file> printing writes that PDF file without the
//                                print dialog and logs {"action":"print","file":…}
//                                once it is written
// All are honoured only with --automation (and only in the tests' build of the app, build/tests/mossquill).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <webkit2/webkit2.h>

namespace mq::shell {

void enable_automation_seams();
bool automation_log_enabled();
void automation_log(const std::string& action, const std::vector<std::pair<std::string, std::string>>& fields);

// Main thread: prints `operation` to the test's PDF file; false (nothing done)
// outside the tests, where the print dialog runs.
bool print_to_test_file(WebKitPrintOperation* operation);

}  // namespace mq::shell
