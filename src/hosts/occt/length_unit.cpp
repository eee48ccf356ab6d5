/*
 * Picks the engine's length unit: an explicit setting must name millimetre or inch, and an empty
 * one falls back to the environment value.
 */
#include "hosts/occt/length_unit.h"

#include "hosts/occt/engine_error.h"

namespace verolin::occt {

std::string ResolveLengthUnit(const std::string& setting, const char* environment) {
  if (setting.empty()) {
    return environment != nullptr && std::string(environment) == kInch ? kInch : kMillimeter;
  }
  if (setting == kMillimeter || setting == kInch) return setting;
  Fail("Unknown length unit \"" + setting + "\": use " + kMillimeter + " or " + kInch,
       kErrorBadArgument);
}

}  // namespace verolin::occt
