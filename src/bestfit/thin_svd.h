#pragma once
// The singular value decomposition of a tall matrix with a few columns (one-sided Jacobi), and
// the least-squares solve that leaves out the directions the rows cannot determine.

#include <cstddef>
#include <vector>

namespace verolin {

// A = U * diag(sigma) * V^T for an m x n matrix A (n small), m >= 0.
struct ThinSvd {
  std::size_t rows = 0, cols = 0;
  std::vector<double> u;      // column j of U at u[j * rows + i]; zero for a zero singular value
  std::vector<double> sigma;  // n values, not sorted
  std::vector<double> v;      // column j of V at v[j * cols + i]
};

// `a` holds the matrix column by column: a[j * rows + i].
ThinSvd thinSvd(std::vector<double> a, std::size_t rows, std::size_t cols);

// Whether singular value j counts: above relativeThreshold times the largest (and above zero).
bool determined(const ThinSvd& svd, std::size_t j, double relativeThreshold);

// The least-squares x of A x ~ b with no component along the directions whose singular value
// does not count (the minimum-norm solution of the determined part).
std::vector<double> solveLeastSquares(const ThinSvd& svd, const std::vector<double>& b,
                                      double relativeThreshold);

}  // namespace verolin
