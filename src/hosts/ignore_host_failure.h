#pragma once
// Many host calls of a run may fail without harm: a missing mark, a cell left as the template
// has it. This is the one place that swallows such a failure, and so the one place where a loop
// that must not fail silently can hear of it.

#include <functional>
#include <utility>

#include "hosts/host_error.h"

namespace verolin {

// While one lives, every failure that IgnoreHostFailure swallows on this thread is handed to it
// (the innermost listener only). Loops whose tolerated failures must reach the run log install
// one for their duration.
class IgnoredFailureListener {
 public:
  explicit IgnoredFailureListener(std::function<void(const HostError&)> onFailure)
      : onFailure_(std::move(onFailure)), outer_(current_) {
    current_ = this;
  }
  ~IgnoredFailureListener() { current_ = outer_; }
  IgnoredFailureListener(const IgnoredFailureListener&) = delete;
  IgnoredFailureListener& operator=(const IgnoredFailureListener&) = delete;

  static void Tell(const HostError& error) {
    if (current_ != nullptr && current_->onFailure_) current_->onFailure_(error);
  }

 private:
  std::function<void(const HostError&)> onFailure_;
  IgnoredFailureListener* outer_;
  static inline thread_local IgnoredFailureListener* current_ = nullptr;
};

// Runs one host call; false when the host reported a failure.
template <class Call>
bool IgnoreHostFailure(Call&& call) {
  try {
    call();
    return true;
  } catch (const HostError& error) {
    IgnoredFailureListener::Tell(error);
    return false;
  }
}

}  // namespace verolin
