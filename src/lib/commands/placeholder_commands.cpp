// Commands whose work belongs to an area that is not part of this build yet.
// Each would read its arguments exactly as the real command will (so the page
// gets the same argument rejections) and then refuse with one sentence.
// An area that builds one moves its row from here to its own table; every
// area is built now, so the table is empty.

#include "lib/commands/core_commands.h"

namespace mq {

std::span<const CommandEntry> placeholder_commands() { return {}; }

}  // namespace mq
