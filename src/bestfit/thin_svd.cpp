/*
 * Computes a thin SVD by one-sided Jacobi rotations of the columns of A, done in place. V starts
 * as the identity and receives the same rotations. The sweeps stop when no pair needed rotating,
 * or after 60 sweeps. The column norms then become sigma and the normalised columns U.
 * solveLeastSquares adds, for each determined j, (u_j · b) / sigma_j times v_j.
 */
#include "bestfit/thin_svd.h"

#include <algorithm>
#include <cmath>

namespace verolin {

ThinSvd thinSvd(std::vector<double> a, std::size_t rows, std::size_t cols) {
  ThinSvd svd;
  svd.rows = rows;
  svd.cols = cols;
  svd.v.assign(cols * cols, 0.0);
  // V starts as the identity, so after the sweeps it is the product of every column rotation
  // applied to A.
  for (std::size_t j = 0; j < cols; ++j) svd.v[j * cols + j] = 1.0;
  const auto column = [&](std::vector<double>& m, std::size_t n, std::size_t j) {
    return m.begin() + static_cast<std::ptrdiff_t>(j * n);
  };
  // Rotates pairs of columns until every pair is orthogonal to rounding.
  for (int sweep = 0; sweep < 60; ++sweep) {
    bool rotated = false;
    for (std::size_t p = 0; p + 1 < cols; ++p) {
      for (std::size_t q = p + 1; q < cols; ++q) {
        double alpha = 0.0, beta = 0.0, gamma = 0.0;
        const auto cp = column(a, rows, p), cq = column(a, rows, q);
        for (std::size_t i = 0; i < rows; ++i) {
          alpha += cp[i] * cp[i];
          beta += cq[i] * cq[i];
          gamma += cp[i] * cq[i];
        }
        // Skips pairs that are already orthogonal relative to their norms; a zero column gives
        // gamma 0 and is skipped as well.
        if (gamma == 0.0 || std::abs(gamma) <= 1e-15 * std::sqrt(alpha * beta)) continue;
        rotated = true;
        // The angle that zeroes the pair's inner product: t is the smaller-magnitude root of t² +
        // 2ζt − 1 = 0. Example: equal norms give ζ = 0, t = 1 and c = s = 1/√2, a 45° rotation.
        const double zeta = (beta - alpha) / (2.0 * gamma);
        const double t = (zeta >= 0 ? 1.0 : -1.0) / (std::abs(zeta) + std::sqrt(1.0 + zeta * zeta));
        const double c = 1.0 / std::sqrt(1.0 + t * t);
        const double s = c * t;
        for (std::size_t i = 0; i < rows; ++i) {
          const double x = cp[i], y = cq[i];
          cp[i] = c * x - s * y;
          cq[i] = s * x + c * y;
        }
        const auto vp = column(svd.v, cols, p), vq = column(svd.v, cols, q);
        for (std::size_t i = 0; i < cols; ++i) {
          const double x = vp[i], y = vq[i];
          vp[i] = c * x - s * y;
          vq[i] = s * x + c * y;
        }
      }
    }
    // Ends once a sweep made no rotation; otherwise the loop ends after 60 sweeps, whatever
    // orthogonality is reached.
    if (!rotated) break;
  }
  svd.sigma.assign(cols, 0.0);
  for (std::size_t j = 0; j < cols; ++j) {
    const auto cj = column(a, rows, j);
    double norm = 0.0;
    for (std::size_t i = 0; i < rows; ++i) norm += cj[i] * cj[i];
    norm = std::sqrt(norm);
    svd.sigma[j] = norm;
    // A zero column gives sigma 0 and a zero U column, as the header states.
    for (std::size_t i = 0; i < rows; ++i) cj[i] = norm > 0.0 ? cj[i] / norm : 0.0;
  }
  svd.u = std::move(a);
  return svd;
}

bool determined(const ThinSvd& svd, std::size_t j, double relativeThreshold) {
  // Compared with the largest singular value of all columns; solveLeastSquares returns before
  // calling this when there are no columns.
  const double largest = *std::max_element(svd.sigma.begin(), svd.sigma.end());
  return svd.sigma[j] > 0.0 && svd.sigma[j] > relativeThreshold * largest;
}

std::vector<double> solveLeastSquares(const ThinSvd& svd, const std::vector<double>& b,
                                      double relativeThreshold) {
  std::vector<double> x(svd.cols, 0.0);
  if (svd.cols == 0) return x;
  for (std::size_t j = 0; j < svd.cols; ++j) {
    // Dropping undetermined directions leaves x with no component along them, which gives the
    // minimum-norm solution.
    if (!determined(svd, j, relativeThreshold)) continue;
    double ub = 0.0;
    // b must have at least rows entries; U's column j is stored contiguously.
    for (std::size_t i = 0; i < svd.rows; ++i) ub += svd.u[j * svd.rows + i] * b[i];
    const double w = ub / svd.sigma[j];
    for (std::size_t i = 0; i < svd.cols; ++i) x[i] += w * svd.v[j * svd.cols + i];
  }
  return x;
}

}  // namespace verolin
