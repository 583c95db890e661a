#pragma once
// The grammar area's command table: grammar_check.
#include <span>

#include "lib/base/dispatcher.h"

namespace mq {

std::span<const CommandEntry> grammar_commands();

// Starts, on the runtime's blocking pool, loading what the first grammar
// check needs and building the rule group of the page's default dialect
// (American). The app calls it at launch: its page asks for the first check
// seconds later, once it has loaded, and that check then pays only for the
// check itself. Calls after the first do nothing.
void start_grammar_warm_up(Runtime& runtime);

}  // namespace mq
