#pragma once
// The lock order of every document writer: the mutation guard (refused with
// "locked" while an update is installed), then workspace_write_lock;
// released in reverse order on every path.
#include <mutex>

#include "lib/update_lock.h"
#include "storage/history.h"

namespace mq::storage {

class WriterLocks {
public:
    WriterLocks() : guard_(mq::acquire_mutation_guard()), lock_(workspace_write_lock()) {}

private:
    mq::MutationGuard guard_;
    std::unique_lock<std::mutex> lock_;
};

}  // namespace mq::storage
