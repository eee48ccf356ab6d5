#pragma once
// The one error type of the host boundaries. Every host operation may throw it; the calling
// routine decides whether the failure is ignored, skips an item or stops the run.

#include <stdexcept>
#include <string>

namespace verolin {

class HostError : public std::runtime_error {
 public:
  HostError(std::string description, long code)
      : std::runtime_error(description), description_(std::move(description)), code_(code) {}
  // The system's description of the error, as shown to the user.
  const std::string& description() const { return description_; }
  // The error number shown after "ErrCode : ".
  long code() const { return code_; }

 private:
  std::string description_;
  long code_;
};

}  // namespace verolin
