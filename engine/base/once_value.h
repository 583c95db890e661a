// A value built once per process on first use (the dictionary, the tagger).
//
// The first caller builds it; concurrent callers wait; afterwards every caller
// shares the same read-only value by reference count. When the build throws
// `FatalError` the failure is remembered: every later call throws a
// `FatalError` with the same message, so no half-built value is ever used and
// a failed value stays failed for the life of the process.
//
//   static OnceValue<BrillTagger> tagger;
//   std::shared_ptr<const BrillTagger> t = tagger.get([] { return load(); });
//
// The builder returns a T (or a std::shared_ptr<const T>). Other exceptions
// than FatalError are turned into FatalError with their what() text.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/base/fatal_error.h"

namespace parsel {

template <class T>
class OnceValue {
 public:
  template <class Builder>
  std::shared_ptr<const T> get(Builder&& build) {
    std::call_once(once_, [&] {
      try {
        using R = std::invoke_result_t<Builder>;
        if constexpr (std::is_convertible_v<R, std::shared_ptr<const T>>) {
          value_ = build();
        } else {
          value_ = std::make_shared<const T>(build());
        }
        if (!value_) failure_ = "A shared engine value could not be built.";
      } catch (const std::exception& e) {
        failure_ = e.what();
      } catch (...) {
        failure_ = "A shared engine value could not be built.";
      }
    });
    if (!failure_.empty()) throw FatalError(failure_);
    return value_;
  }

 private:
  std::once_flag once_;
  std::shared_ptr<const T> value_;
  std::string failure_;
};

}  // namespace parsel
