#pragma once
// Work done once grammar checks have stopped coming for a quiet spell (the
// app's: giving the heap's freed memory and the engine's loaded data back to
// the system).
//
//   QuietTrim trim(std::chrono::seconds(5), [] { give_back(); });
//   trim.check_started();  ...  trim.check_finished(runtime);
//
// The wait runs on the runtime's blocking pool only while a trim is due, and
// ends without trimming once the runtime's shutdown begins. A trim is never
// run while a check runs, nor before the quiet spell has passed since the
// last check ended. The object outlives the pools of every runtime it is
// given.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>

namespace mq {

class Runtime;

class QuietTrim {
 public:
  QuietTrim(std::chrono::steady_clock::duration quiet, std::function<void()> trim);
  QuietTrim(const QuietTrim&) = delete;
  QuietTrim& operator=(const QuietTrim&) = delete;

  void check_started();
  void check_finished(Runtime& runtime);

 private:
  void wait_and_trim(std::stop_token stop);

  const std::chrono::steady_clock::duration quiet_;
  const std::function<void()> trim_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  int running_ = 0;
  bool pending_ = false;
  bool waiting_ = false;  // a wait is posted or running
  std::chrono::steady_clock::time_point last_finished_;
};

}  // namespace mq
