// The engine's one failure path for impossible internal states.
//
// Where the engine meets a contradiction that correct code never produces (a
// span outside the source, a bad token range, malformed embedded data) it
// throws `FatalError` carrying one plain English sentence. Nothing inside the
// engine catches it: it abandons the operation in progress on that thread and
// is caught at the grammar-check boundary, so a bad internal state never takes
// the writer's process down. Ordinary text never leads here.
//
// Messages name positions and lengths, never the writer's text.
#pragma once

#include <stdexcept>
#include <string>

namespace parsel {

class FatalError : public std::runtime_error {
 public:
  explicit FatalError(const std::string& message) : std::runtime_error(message) {}
};

// Throws `FatalError` with the message.
[[noreturn]] void fatal(const std::string& message);

}  // namespace parsel
