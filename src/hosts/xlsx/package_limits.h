#pragma once
// How large a workbook package may be. The templates and the result workbooks hold well under a
// megabyte in a dozen parts; the limits keep a damaged or hostile file from taking the machine's
// memory and time before it is refused. Zip headers can lie, so the expanded size is checked
// against what the headers state and again against what inflating actually gives.

#include <cstddef>

namespace verolin::xlsx {

// 64 MB (MiB) for the file, and again for all its parts expanded, taken together.
inline constexpr std::size_t kMaxPackageBytes = std::size_t{64} << 20;
inline constexpr const char* kMaxPackageText = "64 MB";

// Entries in the zip archive, folders included.
inline constexpr std::size_t kMaxPackageEntries = 10000;

}  // namespace verolin::xlsx
