#pragma once
// Many host calls of a run may fail without harm: a missing mark, a cell left as the template
// has it. This is the one place that swallows such a failure.

#include "hosts/host_error.h"

namespace verolin {

// Runs one host call; false when the host reported a failure.
template <class Call>
bool IgnoreHostFailure(Call&& call) {
  try {
    call();
    return true;
  } catch (const HostError&) {
    return false;
  }
}

}  // namespace verolin
