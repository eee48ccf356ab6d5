#pragma once
// The hole examples as the end-to-end tests read them: the truth files, the point files, and the
// check of a hole run's workbook rows against both.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/workbook_cells.h"

namespace verolin::testing {

struct HoleTruth {
  std::string line;  // nearest line, empty when none
  double distance = 0.0;
  double dx = 0.0, dy = 0.0, dz = 0.0;  // point minus its foot, along X, Y, Z
};

// point,line,distance,deviationX,deviationY,deviationZ; comments and the header are skipped.
inline std::vector<HoleTruth> ReadHoleTruth(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<HoleTruth> rows;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#' || line.rfind("point,", 0) == 0) continue;
    const auto f = Split(line, ',');
    rows.push_back(
        {f.at(1), std::stod(f.at(2)), std::stod(f.at(3)), std::stod(f.at(4)), std::stod(f.at(5))});
  }
  return rows;
}

// x,y,z a line.
inline std::vector<std::array<double, 3>> ReadPointFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::array<double, 3>> points;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const auto f = Split(line, ',');
    points.push_back({std::stod(f.at(0)), std::stod(f.at(1)), std::stod(f.at(2))});
  }
  return points;
}

// A cell by column and row; an empty cell when the workbook has none there.
inline WorkbookCell CellAt(const std::map<std::string, WorkbookCell>& cells, char column,
                           std::size_t row) {
  const auto it = cells.find(column + std::to_string(row));
  return it == cells.end() ? WorkbookCell{} : it->second;
}

// Columns A to K of the rows from row 15 on: number, the point as read, the deviation and the
// distance to 1e-9 in `format`, the judgement against limitMax, the point and the line name.
inline void ExpectHoleRows(const std::map<std::string, WorkbookCell>& cells,
                           const std::vector<HoleTruth>& truth,
                           const std::vector<std::array<double, 3>>& points,
                           const std::string& format, double limitMax) {
  ASSERT_EQ(truth.size(), points.size());
  const auto number = [&](char column, std::size_t row) {
    const WorkbookCell c = CellAt(cells, column, row);
    EXPECT_EQ(c.kind, "n") << column << row;
    EXPECT_EQ(c.format, format) << column << row;
    return c.kind == "n" ? std::stod(c.value) : NAN;
  };
  for (std::size_t i = 0; i < truth.size(); ++i) {
    SCOPED_TRACE("point " + std::to_string(i + 1));
    const std::size_t row = 15 + i;
    const HoleTruth& t = truth[i];
    char number4[24];
    std::snprintf(number4, sizeof number4, "%04zu", i + 1);
    EXPECT_EQ(CellAt(cells, 'A', row).value, number4);
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(number(static_cast<char>('B' + k), row), points[i][k]);
    }
    EXPECT_NEAR(number('E', row), t.dx, 1e-9);
    EXPECT_NEAR(number('F', row), t.dy, 1e-9);
    EXPECT_NEAR(number('G', row), t.dz, 1e-9);
    EXPECT_NEAR(number('H', row), t.distance, 1e-9);
    EXPECT_EQ(CellAt(cells, 'I', row).value, t.distance <= limitMax ? "○" : "×");
    EXPECT_EQ(CellAt(cells, 'J', row).value, "PT" + std::to_string(i + 1));
    EXPECT_EQ(CellAt(cells, 'K', row).value, t.line);
  }
}

}  // namespace verolin::testing
