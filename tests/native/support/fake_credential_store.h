/*
 * Keeps credentials in a map and hands them out through the same function table that real callers
 * use. The table's functions and the test's own get and set work on one shared state under its
 * mutex, so a test can prepare entries, run code on other threads and look at the result.
 */
#pragma once
// A credential store in memory, with failures on demand, for the AI tests
// that do not need the Secret Service itself.
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include "ai_transport/credential_store.h"

namespace mq::testing {

struct FakeCredentialStore {
  struct State {
    std::mutex mutex;
    std::map<std::string, std::string, std::less<>> entries;
    std::map<std::string, std::string, std::less<>> fail_writes;  // entry -> error text
    int reads = 0;
  };
  std::shared_ptr<State> state = std::make_shared<State>();

  ai::CredentialStore table() const {
    // The functions hold their own reference, so a table may outlive the store it came from.
    auto s = state;
    return {
        [s](std::string_view entry) {
          std::lock_guard g(s->mutex);
          // Counts lookups that find nothing too, but not those made through get.
          ++s->reads;
          auto it = s->entries.find(entry);
          return it == s->entries.end() ? std::string() : it->second;
        },
        [s](std::string_view entry, std::string_view value) {
          std::lock_guard g(s->mutex);
          // Throws before anything is changed, so the old value survives a failed write.
          if (auto f = s->fail_writes.find(entry); f != s->fail_writes.end()) throw std::runtime_error(f->second);
          if (value.empty())
            s->entries.erase(std::string(entry));
          else
            s->entries[std::string(entry)] = std::string(value);
        },
    };
  }
  std::string get(const std::string& entry) const {
    std::lock_guard g(state->mutex);
    auto it = state->entries.find(entry);
    // Tells an absent entry from an empty one, which the table's read does not.
    return it == state->entries.end() ? "<none>" : it->second;
  }
  void set(const std::string& entry, const std::string& value) {
    std::lock_guard g(state->mutex);
    state->entries[entry] = value;
  }
};

}  // namespace mq::testing
