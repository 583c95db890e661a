// The shell operations of lib/shell_ops.h, done with GTK and WebKit.
#pragma once

#include "lib/base/shell_ops.h"

namespace mq::shell {

ShellOps make_gtk_shell_ops();

// Under automation: the dialog answers come from the test seam and every
// dialog, opened address and restart is also written to the test log.
void apply_automation_seams(ShellOps& ops);

}  // namespace mq::shell
