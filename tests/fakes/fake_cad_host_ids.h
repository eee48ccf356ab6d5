#pragma once
// The fixed ids and the failure of the fake CAD host, shared by its source files.

#include <cstdint>
#include <string>

#include "hosts/host_error.h"

namespace verolin::testing::fake {

// Fixed ids of the objects the model has exactly one of.
constexpr std::uint64_t kDocumentId = 1;
constexpr std::uint64_t kPartId = 3;
constexpr std::uint64_t kSetId = 4;
// Annotation set n has id kAnnotationSetBase + n; view v of it kViewBase * n + v.
constexpr std::uint64_t kAnnotationSetBase = 20;
constexpr std::uint64_t kViewBase = 1000;

constexpr long kFailCode = -2147467259L;  // E_FAIL, as an automation host reports it

[[noreturn]] inline void Fail(const std::string& what) {
  throw HostError(what, kFailCode);
}

}  // namespace verolin::testing::fake
