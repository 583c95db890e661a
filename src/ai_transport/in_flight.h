#pragma once
// The AI requests in flight: request id to the cancel signal of a running
// request, or to the time a cancellation arrived for an id that had not
// registered yet (kept 60 seconds, so a cancel that overtakes its request
// still stops it). At most 1024 entries. One lock, never held across a wait.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>

#include "ai_transport/ai_request.h"

namespace mq::ai {

// A one-shot signal without payload. The registry holds the sending side;
// the request waits on the receiving side.
class CancelSignal {
 public:
  void fire();
  bool fired() const;
  // Runs `wake` when the signal fires (at once if it has).
  void on_fire(std::function<void()> wake);

 private:
  mutable std::mutex mutex_;
  bool fired_ = false;
  std::function<void()> wake_;
};

class InFlightRequests {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  static constexpr std::size_t kLimit = 1024;
  static constexpr std::chrono::seconds kMarkerLife{60};

  explicit InFlightRequests(Clock clock = [] { return std::chrono::steady_clock::now(); });

  // The process's one registry.
  static InFlightRequests& shared();

  std::variant<std::shared_ptr<CancelSignal>, AiError> register_request(std::string_view id);
  // Removes the id only while it still holds this request's own signal.
  void release_request(std::string_view id, const std::shared_ptr<CancelSignal>& signal);
  void cancel_request(std::string_view id);
  std::size_t size() const;

 private:
  void prune();  // under the lock

  struct Entry {
    std::shared_ptr<CancelSignal> active;             // set: running
    std::chrono::steady_clock::time_point cancelled;  // otherwise: when cancelled
  };
  Clock clock_;
  mutable std::mutex mutex_;
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace mq::ai
