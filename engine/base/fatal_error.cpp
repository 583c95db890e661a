/*
 * Raises the engine's internal failures as exceptions that carry the message.
 */
#include "engine/base/fatal_error.h"

namespace parsel {

void fatal(const std::string& message) { throw FatalError(message); }

}  // namespace parsel
