#include "bestfit/minimax_lp.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "bestfit/thin_svd.h"

namespace verolin {

void LpRows::Add(const std::vector<double>& row, double bound) {
  g.insert(g.end(), row.begin(), row.end());
  h.push_back(bound);
}

LpResult minimiseLastVariable(const LpRows& rows, const std::vector<double>& start,
                              std::size_t startRow) {
  const std::size_t n = rows.vars;
  const auto row = [&](std::size_t r) { return rows.g.data() + r * n; };
  const auto dot = [&](const double* a, const std::vector<double>& b) {
    double s = 0.0;
    for (std::size_t i = 0; i < n; ++i) s += a[i] * b[i];
    return s;
  };
  std::vector<double> c(n, 0.0);
  c[n - 1] = 1.0;

  LpResult result;
  result.x = start;
  std::vector<std::size_t> working{startRow};
  std::vector<bool> inWorking(rows.count(), false);
  inWorking[startRow] = true;
  const std::size_t limit = 50 * (rows.count() + n);
  for (std::size_t iteration = 0; iteration < limit; ++iteration) {
    // Multipliers mu with G_W^T mu ~ -c; what is left of -c is the descent direction within
    // the working rows, and without one the multipliers are the optimality test.
    const std::size_t w = working.size();
    std::vector<double> a(n * w);
    for (std::size_t j = 0; j < w; ++j) {
      for (std::size_t i = 0; i < n; ++i) a[j * n + i] = row(working[j])[i];
    }
    std::vector<double> minusC(n);
    for (std::size_t i = 0; i < n; ++i) minusC[i] = -c[i];
    const ThinSvd svd = thinSvd(a, n, w);
    const std::vector<double> mu = solveLeastSquares(svd, minusC, 1e-12);
    std::vector<double> d = minusC;
    for (std::size_t j = 0; j < w; ++j) {
      for (std::size_t i = 0; i < n; ++i) d[i] -= a[j * n + i] * mu[j];
    }
    double dNorm = 0.0;
    for (const double v : d) dNorm = std::max(dNorm, std::abs(v));
    if (dNorm > 1e-11) {
      double step = std::numeric_limits<double>::infinity();
      std::size_t blocking = rows.count();
      for (std::size_t r = 0; r < rows.count(); ++r) {
        if (inWorking[r]) continue;
        // A row hardly turned towards d lies (to rounding) in the span of the working rows;
        // taking it in would make them dependent.
        const double gd = dot(row(r), d);
        double gNorm = 0.0;
        for (std::size_t i = 0; i < n; ++i) gNorm = std::max(gNorm, std::abs(row(r)[i]));
        if (gd <= 1e-9 * gNorm * dNorm) continue;
        const double slack = std::max(0.0, rows.h[r] - dot(row(r), result.x));
        const double s = slack / gd;
        if (s < step) {
          step = s;
          blocking = r;
        }
      }
      if (blocking == rows.count()) return result;  // unbounded: the caller gave no box
      for (std::size_t i = 0; i < n; ++i) result.x[i] += step * d[i];
      working.push_back(blocking);
      inWorking[blocking] = true;
      continue;
    }
    // c + G_W^T mu = 0: mu are the multipliers, all >= 0 is optimal.
    std::size_t leave = w;
    double mostNegative = -1e-12;
    for (std::size_t j = 0; j < w; ++j) {
      const double lambda = mu[j];
      if (lambda < mostNegative) {
        mostNegative = lambda;
        leave = j;
      }
    }
    if (leave == w) {
      result.optimal = true;
      result.active = working;
      return result;
    }
    inWorking[working[leave]] = false;
    working.erase(working.begin() + static_cast<std::ptrdiff_t>(leave));
  }
  result.active = working;
  return result;
}

}  // namespace verolin
