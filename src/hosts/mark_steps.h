#pragma once
// How an implementation of ResultMarks makes a mark step by step: a step's HostError becomes a
// failure of the outcome instead of leaving the request.

#include <utility>
#include <vector>

#include "hosts/host_error.h"
#include "hosts/result_marks.h"

namespace verolin {

// Runs one step of a mark; false, with its failure noted, when it threw.
template <class Step>
bool Attempt(std::vector<MarkFailure>& failures, Step&& step) {
  try {
    step();
    return true;
  } catch (const HostError& e) {
    failures.push_back(MarkFailure{e.description(), e.code()});
    return false;
  }
}

// A step without which the mark is not made.
template <class Step>
bool Essential(MarkOutcome& outcome, Step&& step) {
  if (Attempt(outcome.failures, std::forward<Step>(step))) return true;
  outcome.made = false;
  return false;
}

}  // namespace verolin
