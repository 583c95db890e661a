/*
 * Tracks running AI requests by id so that another thread can cancel them. Registering hands out a
 * CancelSignal, cancelling removes the entry and fires the signal, and releasing removes the entry
 * of a finished request. A cancel that finds no running request leaves a marker, which makes a
 * later registration of that id fail as cancelled.
 */
#include "ai_transport/in_flight.h"

namespace mq::ai {

void CancelSignal::fire() {
  std::function<void()> wake;
  {
    std::lock_guard g(mutex_);
    if (fired_) return;
    fired_ = true;
    // Copied under the lock but called after it, so the callback may use this signal without
    // deadlock.
    wake = wake_;
  }
  if (wake) wake();
}

bool CancelSignal::fired() const {
  std::lock_guard g(mutex_);
  return fired_;
}

// If the signal fired first, the callback runs at once on this thread, so a cancel that comes
// before the callback is set is not lost.
void CancelSignal::on_fire(std::function<void()> wake) {
  bool now;
  {
    std::lock_guard g(mutex_);
    wake_ = wake;
    now = fired_;
  }
  if (now && wake) wake();
}

InFlightRequests::InFlightRequests(Clock clock) : clock_(std::move(clock)) {}

InFlightRequests& InFlightRequests::shared() {
  static InFlightRequests* registry = new InFlightRequests();  // never destroyed
  return *registry;
}

// The caller must hold mutex_. Running requests never expire here, only markers do.
void InFlightRequests::prune() {
  const auto now = clock_();
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (!it->second.active && now - it->second.cancelled > kMarkerLife)
      it = entries_.erase(it);
    else
      ++it;
  }
}

std::variant<std::shared_ptr<CancelSignal>, AiError> InFlightRequests::register_request(std::string_view id) {
  std::lock_guard g(mutex_);
  prune();
  if (auto it = entries_.find(id); it != entries_.end()) {
    if (it->second.active) return AiError::of(AiErrorKind::InvalidRequest, "That request id is already in use.");
    // A marker is used up by the one registration it stops.
    entries_.erase(it);
    return AiError::of(AiErrorKind::Cancelled);
  }
  if (entries_.size() >= kLimit) return AiError::of(AiErrorKind::InvalidRequest, "Too many AI requests are in flight.");
  auto signal = std::make_shared<CancelSignal>();
  entries_.emplace(std::string(id), Entry{signal, {}});
  return signal;
}

void InFlightRequests::release_request(std::string_view id, const std::shared_ptr<CancelSignal>& signal) {
  std::lock_guard g(mutex_);
  prune();
  // Comparing signals protects a newer request that took the same id after a cancel had freed it.
  if (auto it = entries_.find(id); it != entries_.end() && it->second.active == signal) entries_.erase(it);
}

void InFlightRequests::cancel_request(std::string_view id) {
  if (!is_valid_request_id(id)) return;
  std::shared_ptr<CancelSignal> running;
  {
    std::lock_guard g(mutex_);
    prune();
    if (auto it = entries_.find(id); it != entries_.end()) {
      running = std::move(it->second.active);
      entries_.erase(it);
    }
    // Markers count towards kLimit too; when the table is full, none is left.
    if (!running && entries_.size() < kLimit) entries_.emplace(std::string(id), Entry{nullptr, clock_()});
  }
  if (running) running->fire();  // outside the lock: waking the request takes its own
}

std::size_t InFlightRequests::size() const {
  std::lock_guard g(mutex_);
  return entries_.size();
}

}  // namespace mq::ai
