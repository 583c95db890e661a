// Work for the GTK main thread. Window operations are queued in one FIFO so
// that a request from a worker thread and a later one made on the main thread
// run in the order they were made; nobody waits on the main thread while
// holding a lock.
#pragma once

#include <functional>

namespace mq::shell {

// Records the calling thread as the GTK main thread (once, at start-up).
void adopt_main_thread();
bool on_main_thread();

// Runs `work` on the main thread: at once (after earlier queued work) when
// called there, otherwise queued without waiting. Exceptions are caught and
// dropped: no exception may cross into the GTK loop.
void run_on_main(std::function<void()> work);

// Runs queued work now; called on the main thread before a direct operation.
void drain_main_queue();

// Runs `work` on the main thread and waits for it. Only for callers that are
// not the main thread and hold no lock (the blocking pool's dialogs).
void run_on_main_and_wait(std::function<void()> work);

}  // namespace mq::shell
