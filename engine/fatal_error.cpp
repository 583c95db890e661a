/*
 * Turns a message into a thrown FatalError, so fatal never returns.
 */
#include "engine/fatal_error.h"

void fatal(const std::string& message) { throw FatalError(message); }
