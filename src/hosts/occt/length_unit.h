#pragma once
// The engine's length setting.

#include <string>

namespace verolin::occt {

inline constexpr const char* kMillimeter = "Millimeter";
inline constexpr const char* kInch = "Inch";

// "Millimeter" or "Inch" from an explicit setting, else from the environment value (which may
// be null): only "Inch" there gives inch. Throws HostError for an unknown explicit setting.
std::string ResolveLengthUnit(const std::string& setting, const char* environment);

}  // namespace verolin::occt
