#pragma once
// Makes a test double fail on demand: on the Nth call of any operation, or on every call (or the
// Nth call) of a named operation.

#include <map>
#include <string>
#include <vector>

#include "hosts/host_error.h"

namespace verolin::testing {

class CallFailer {
 public:
  // Every call of the operation fails (nth = 0) or only its nth call (1-based).
  void FailOn(const std::string& operation, int nth = 0) { rules_[operation] = nth; }
  // The nth call overall fails, whatever it is.
  void FailAtCall(int nth) { failAtCall_ = nth; }
  void Clear() {
    rules_.clear();
    failAtCall_ = 0;
  }
  // Records the call; throws HostError when a rule says so.
  void Record(const std::string& operation) {
    calls_.push_back(operation);
    const int count = ++counts_[operation];
    const bool failOverall = failAtCall_ > 0 && static_cast<int>(calls_.size()) == failAtCall_;
    auto it = rules_.find(operation);
    const bool failNamed = it != rules_.end() && (it->second == 0 || it->second == count);
    if (failOverall || failNamed) {
      throw HostError(operation + " failed", -2147467259L);
    }
  }
  const std::vector<std::string>& calls() const { return calls_; }
  int CountOf(const std::string& operation) const {
    auto it = counts_.find(operation);
    return it == counts_.end() ? 0 : it->second;
  }

 private:
  std::map<std::string, int> rules_;
  int failAtCall_ = 0;
  std::vector<std::string> calls_;
  std::map<std::string, int> counts_;
};

}  // namespace verolin::testing
