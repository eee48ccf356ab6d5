#pragma once
// Reading a saved workbook back, for the front ends that show its rows.

#include <string>
#include <vector>

#include "hosts/xlsx/cell_content.h"

namespace verolin::xlsx {

// The cells with a value of the first worksheet in tab order. Throws HostError for a file that
// cannot be read or is not a workbook.
std::vector<CellContent> ReadFirstWorksheet(const std::string& path);

}  // namespace verolin::xlsx
