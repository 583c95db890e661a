/*
 * Moves closures from any thread onto the GTK main thread through a mutex-guarded queue. A
 * worker's push schedules an idle callback that empties the queue, while a call made on the main
 * thread empties it first and then runs its own work directly. The main thread's id must be
 * adopted beforehand, since until then every caller counts as a worker.
 */
#include "lib/shell/main_thread.h"

#include <glib.h>

#include <deque>
#include <future>
#include <mutex>
#include <thread>

namespace mq::shell {
namespace {

std::thread::id g_main_thread;
std::mutex g_queue_mutex;
std::deque<std::function<void()>> g_queue;
bool g_drain_scheduled = false;

void run_guarded(const std::function<void()>& work) {
  try {
    work();
  } catch (...) {
    // A window operation that fails has nobody left to tell.
  }
}

gboolean drain_idle(gpointer) {
  drain_main_queue();
  return G_SOURCE_REMOVE;
}

}  // namespace

void adopt_main_thread() { g_main_thread = std::this_thread::get_id(); }

bool on_main_thread() { return std::this_thread::get_id() == g_main_thread; }

void drain_main_queue() {
  for (;;) {
    std::function<void()> next;
    {
      // The lock covers only the pop, so work may itself queue more without deadlocking.
      std::lock_guard lock(g_queue_mutex);
      if (g_queue.empty()) {
        g_drain_scheduled = false;
        return;
      }
      next = std::move(g_queue.front());
      g_queue.pop_front();
    }
    run_guarded(next);
  }
}

void run_on_main(std::function<void()> work) {
  if (on_main_thread()) {
    drain_main_queue();
    run_guarded(work);
    return;
  }
  bool schedule = false;
  {
    std::lock_guard lock(g_queue_mutex);
    g_queue.push_back(std::move(work));
    if (!g_drain_scheduled) g_drain_scheduled = schedule = true;
  }
  if (schedule) g_idle_add_full(G_PRIORITY_DEFAULT, drain_idle, nullptr, nullptr);
}

void run_on_main_and_wait(std::function<void()> work) {
  if (on_main_thread()) {
    run_on_main(std::move(work));
    return;
  }
  // std::function needs a copyable closure and a promise can only be moved, so it is shared.
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  run_on_main([work = std::move(work), done] {
    run_guarded(work);
    done->set_value();
  });
  finished.wait();
}

}  // namespace mq::shell
