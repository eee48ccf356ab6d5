#pragma once
// The linear programme of one minimax step: minimise the last variable subject to g . x <= h,
// with few variables and many rows, by the active-set method from a feasible start.

#include <cstddef>
#include <vector>

namespace verolin {

struct LpRows {
  std::size_t vars = 0;
  std::vector<double> g;  // row r at g[r * vars .. r * vars + vars - 1]
  std::vector<double> h;
  std::size_t count() const { return h.size(); }
  void Add(const std::vector<double>& row, double bound);
};

struct LpResult {
  std::vector<double> x;
  bool optimal = false;  // false: the step limit was reached (x is feasible but may not be best)
  std::vector<std::size_t> active;  // the rows holding x at the end
};

// `start` must satisfy every row (to rounding) and `startRow` must hold it with equality. The
// rows must keep the objective bounded (a box around the start does).
LpResult minimiseLastVariable(const LpRows& rows, const std::vector<double>& start,
                              std::size_t startRow);

}  // namespace verolin
