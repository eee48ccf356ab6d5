/*
 * Fits a six-value pose to the points with the feet measured again at every pose, by an iterative
 * least-squares search or by a minimax search with a step radius. Fit keeps references to the
 * points, settings and hooks, and the constructor derives the points' spread and the band's middle
 * and half width as scales. Each search evaluates the start pose through hooks.feet, refuses too
 * few points, and uses an SVD of the scaled Jacobian to split the switched-on motions into those
 * the points determine and those they leave free; it steps only in the determined ones. Finish
 * zeroes switched-off values and logs the stop, and describeMotion names each free motion for the
 * log.
 */
#include "bestfit/iterative_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bestfit/fit_point_need.h"
#include "bestfit/minimax_lp.h"
#include "bestfit/thin_svd.h"
#include "run/number_text.h"

namespace verolin {
namespace {

// One pose's answers and what they sum to.
struct Evaluation {
  PoseVector pose{};
  PoseMap map;
  std::vector<FootAnswer> answers;
  // Sum of every residual squared over the points found.
  double sumSquares = 0.0;
  double largest = 0.0;
  // Largest distance from the band's middle, in half band widths.
  double largestBand = 0.0;
  // Number of answers marked found.
  int used = 0;
};

std::string Short(double v) {
  char text[32];
  // Six significant digits, with values below 1e-12 in size printed as 0 so that rounding noise
  // shows as 0.
  std::snprintf(text, sizeof text, "%.6g", std::abs(v) < 1e-12 ? 0.0 : v);
  return text;
}

std::string Triple(const Vec3& v) {
  return "(" + Short(v.X) + "," + Short(v.Y) + "," + Short(v.Z) + ")";
}

// The free parameters' motions that the rows determine, in coordinates scaled so that one unit
// moves the points about one run unit.
struct Basis {
  std::vector<int> free;               // FitParams indices that are switched on
  // Each Jacobian column was divided by this to give it RMS 1; dividing a basis coordinate by it
  // returns to pose units.
  std::vector<double> scale;           // per free parameter: divide z by it
  // The columns of the SVD's V for the singular values determined() accepts.
  std::vector<std::vector<double>> b;  // r columns of free.size() entries, orthonormal
  // The remaining V columns in pose coordinates, after Canonical.
  std::vector<PoseVector> undetermined;
};

class Fit {
 public:
  Fit(const std::vector<Vec3>& points, const IterativeFitSettings& settings,
      const IterativeFitHooks& hooks)
      : points_(points), settings_(settings), hooks_(hooks) {
    Vec3 c;
    for (const Vec3& p : points) c = {c.X + p.X, c.Y + p.Y, c.Z + p.Z};
    // An empty point set divides by 1 instead of 0.
    const double n = points.empty() ? 1.0 : static_cast<double>(points.size());
    c = {c.X / n, c.Y / n, c.Z / n};
    double spread = 0.0;
    for (const Vec3& p : points) {
      spread += (p.X - c.X) * (p.X - c.X) + (p.Y - c.Y) * (p.Y - c.Y) + (p.Z - c.Z) * (p.Z - c.Z);
    }
    // RMS distance of the points from their centroid, at least 1: points (0,0,0) and (2,0,0) give
    // centroid (1,0,0), spread 2 and size sqrt(2 / 2) = 1.
    size_ = std::max(1.0, std::sqrt(spread / n));
    middle_ = (settings.tLimitMin + settings.tLimitMax) / 2.0;
    const double half = (settings.tLimitMax - settings.tLimitMin) / 2.0;
    // Limits 0.1 and 0.3 give middle 0.2 and half width 0.1; a zero or inverted band uses half
    // width 1.
    halfWidth_ = half > 0.0 ? half : 1.0;
  }

  Evaluation Evaluate(const PoseVector& pose) const {
    Evaluation e;
    e.pose = pose;
    e.map = poseMap(pose, settings_.order);
    std::vector<Vec3> moved(points_.size());
    for (std::size_t i = 0; i < points_.size(); ++i) moved[i] = e.map.Move(points_[i]);
    e.answers.assign(points_.size(), FootAnswer{});
    // The hook fills one answer per moved point at the same index.
    hooks_.feet(moved, e.answers);
    for (const FootAnswer& a : e.answers) {
      if (!a.found) continue;
      ++e.used;
      for (int k = 0; k < a.residualCount; ++k) e.sumSquares += a.residual[k] * a.residual[k];
      e.largest = std::max(e.largest, std::abs(a.deviation));
      e.largestBand = std::max(e.largestBand, Band(a.deviation));
    }
    return e;
  }

  // A step counts only when it loses no point that reached a reference (a point pushed off its
  // face would otherwise lower the sum by leaving it) and lowers the sum over the points both
  // poses measured.
  static bool Fell(const Evaluation& before, const Evaluation& after) {
    double was = 0.0, is = 0.0;
    for (std::size_t i = 0; i < before.answers.size(); ++i) {
      const FootAnswer& a = before.answers[i];
      const FootAnswer& b = after.answers[i];
      // Losing any point rejects the step outright.
      if (a.found && !b.found) return false;
      if (!a.found || !b.found) continue;
      for (int k = 0; k < a.residualCount; ++k) was += a.residual[k] * a.residual[k];
      for (int k = 0; k < b.residualCount; ++k) is += b.residual[k] * b.residual[k];
    }
    // Equal sums also count, so a step that changes nothing is taken and the change test then ends
    // the search.
    return is <= was;
  }

  // e.g. deviation 0.25 with middle 0.2 and half width 0.1 gives 0.5; above 1 the point is outside
  // the band.
  double Band(double deviation) const { return std::abs(deviation - middle_) / halfWidth_; }

  double Rms(const Evaluation& e) const {
    // 0 when no point was used.
    return e.used > 0 ? std::sqrt(e.sumSquares / e.used) : 0.0;
  }

  // Jacobian of every used residual by the free parameters (rows x free, column by column).
  std::vector<double> ResidualJacobian(const Evaluation& e, const std::vector<int>& free,
                                       std::vector<double>* residuals) const {
    std::size_t rows = 0;
    for (const FootAnswer& a : e.answers)
      rows += a.found ? static_cast<std::size_t>(a.residualCount) : 0;
    // Stored column by column: entry (row, f) sits at f * rows + row.
    std::vector<double> j(rows * free.size());
    if (residuals) residuals->clear();
    std::size_t row = 0;
    for (std::size_t i = 0; i < points_.size(); ++i) {
      const FootAnswer& a = e.answers[i];
      if (!a.found) continue;
      for (int k = 0; k < a.residualCount; ++k, ++row) {
        if (residuals) residuals->push_back(a.residual[k]);
        for (std::size_t f = 0; f < free.size(); ++f) {
          const Vec3 d = e.map.Derivative(free[f], points_[i]);
          const Vec3& g = a.residualGradient[k];
          // Chain rule: the residual's gradient dotted with how the moved point changes with
          // parameter free[f].
          j[f * rows + row] = g.X * d.X + g.Y * d.Y + g.Z * d.Z;
        }
      }
    }
    return j;
  }

  Basis Determine(const Evaluation& e) const {
    Basis basis;
    for (int k = 0; k < 6; ++k) {
      // The switched-on indices in ascending order.
      if (settings_.transFlag[static_cast<std::size_t>(k)]) basis.free.push_back(k);
    }
    const std::size_t nf = basis.free.size();
    std::vector<double> j = ResidualJacobian(e, basis.free, nullptr);
    const std::size_t rows = nf > 0 ? j.size() / nf : 0;
    basis.scale.assign(nf, 1.0);
    for (std::size_t f = 0; f < nf; ++f) {
      double s = 0.0;
      for (std::size_t r = 0; r < rows; ++r) s += j[f * rows + r] * j[f * rows + r];
      s = rows > 0 ? std::sqrt(s / static_cast<double>(rows)) : 0.0;
      // Scaling each column to RMS 1 makes translations and rotations comparable: entries 3 and 4
      // in 2 rows give sqrt(25 / 2), about 3.54. A zero column keeps scale 1.
      basis.scale[f] = s > 0.0 ? s : 1.0;
      for (std::size_t r = 0; r < rows; ++r) j[f * rows + r] /= basis.scale[f];
    }
    const ThinSvd svd = thinSvd(j, rows, nf);
    std::vector<std::vector<double>> nullSpace;
    for (std::size_t c = 0; c < nf; ++c) {
      std::vector<double> column(svd.v.begin() + static_cast<std::ptrdiff_t>(c * nf),
                                 svd.v.begin() + static_cast<std::ptrdiff_t>((c + 1) * nf));
      // With no rows every motion is treated as undetermined.
      if (rows > 0 && determined(svd, c, settings_.rankThreshold)) {
        basis.b.push_back(column);
      } else {
        nullSpace.push_back(column);
      }
    }
    basis.undetermined = Canonical(nullSpace, basis);
    return basis;
  }

  // The undetermined motions in reduced row-echelon form, rotations first, so that each names
  // one motion as plainly as the span allows.
  static std::vector<PoseVector> Canonical(const std::vector<std::vector<double>>& nullSpace,
                                           const Basis& basis) {
    std::vector<PoseVector> m;
    for (const std::vector<double>& v : nullSpace) {
      PoseVector p{};
      for (std::size_t f = 0; f < v.size(); ++f) {
        // Back to pose coordinates; switched-off entries stay 0.
        p[static_cast<std::size_t>(basis.free[f])] = v[f] / basis.scale[f];
      }
      m.push_back(p);
    }
    std::size_t lead = 0;
    // Pivots are sought in the rotation columns first, then the translations.
    for (const int col : {3, 4, 5, 0, 1, 2}) {
      if (lead == m.size()) break;
      std::size_t best = lead;
      for (std::size_t r = lead; r < m.size(); ++r) {
        if (std::abs(m[r][col]) > std::abs(m[best][col])) best = r;
      }
      double largest = 0.0;
      for (const PoseVector& p : m) {
        for (const double x : p) largest = std::max(largest, std::abs(x));
      }
      // A column whose best entry is negligible against the largest entry anywhere gets no pivot.
      if (std::abs(m[best][col]) <= 1e-9 * largest) continue;
      std::swap(m[lead], m[best]);
      const double pivot = m[lead][col];
      // The pivot row is scaled to 1 at the pivot and the column is cleared from every other row.
      for (double& x : m[lead]) x /= pivot;
      for (std::size_t r = 0; r < m.size(); ++r) {
        if (r == lead) continue;
        const double f = m[r][col];
        for (std::size_t k = 0; k < 6; ++k) m[r][k] -= f * m[lead][k];
      }
      ++lead;
    }
    return m;
  }

  // The pose moved by z in the basis.
  PoseVector Step(const PoseVector& pose, const Basis& basis, const std::vector<double>& z,
                  double factor) const {
    PoseVector out = pose;
    for (std::size_t c = 0; c < basis.b.size(); ++c) {
      for (std::size_t f = 0; f < basis.free.size(); ++f) {
        // Basis coordinates back to pose values: column c times z[c], divided by the column scale;
        // factor carries the sign and the halving.
        out[static_cast<std::size_t>(basis.free[f])] +=
            factor * z[c] * basis.b[c][f] / basis.scale[f];
      }
    }
    return out;
  }

  // Jacobian in the basis coordinates (rows x r, column by column).
  std::vector<double> BasisJacobian(const std::vector<double>& j, std::size_t rows,
                                    const Basis& basis) const {
    const std::size_t r = basis.b.size();
    std::vector<double> jz(rows * r, 0.0);
    for (std::size_t c = 0; c < r; ++c) {
      for (std::size_t f = 0; f < basis.free.size(); ++f) {
        const double w = basis.b[c][f] / basis.scale[f];
        // Zero weights add nothing, so the inner loop is skipped for them.
        if (w == 0.0) continue;
        for (std::size_t i = 0; i < rows; ++i) jz[c * rows + i] += w * j[f * rows + i];
      }
    }
    return jz;
  }

  // Largest point motion between two poses, relative to the spread of the points.
  double RelativeChange(const Evaluation& a, const Evaluation& b) const {
    double largest = 0.0;
    for (const Vec3& p : points_) {
      const Vec3 u = a.map.Move(p), v = b.map.Move(p);
      largest = std::max(largest, std::sqrt((u.X - v.X) * (u.X - v.X) + (u.Y - v.Y) * (u.Y - v.Y) +
                                            (u.Z - v.Z) * (u.Z - v.Z)));
    }
    // Dimensionless: a move equal to the points' RMS spread gives 1.
    return largest / size_;
  }

  void LogIteration(int iteration, const Evaluation& e) const {
    hooks_.log(settings_.label + " 反復 " + std::to_string(iteration) +
               ": RMS=" + FormatGeneral(Rms(e)) + " 最大偏差=" + FormatGeneral(e.largest) +
               " 公差帯比=" + FormatGeneral(e.largestBand) + " 点数=" + std::to_string(e.used));
  }

  void LogUndetermined(const Basis& basis) const {
    for (const PoseVector& m : basis.undetermined) {
      hooks_.log(settings_.label + " 点群で決まらない動き (0 に固定): " + describeMotion(m));
    }
  }

  void LogLeftOut(const Evaluation& e) const {
    for (std::size_t i = 0; i < e.answers.size(); ++i) {
      if (e.answers[i].found) continue;
      hooks_.log(settings_.label + " 補正対象外 PT" + std::to_string(i + 1) + ": " +
                 e.answers[i].whyLeftOut);
    }
  }

  bool Cancelled(int iteration, const char* what) const {
    if (hooks_.showProgressText) {
      hooks_.showProgressText(std::string("[ Step 6 ]  軸自動補正(") + what + ")  反復 " +
                              std::to_string(iteration));
    }
    // The progress text is shown on each call; without a cancel hook the search is never
    // cancelled.
    return hooks_.cancelConfirmed && hooks_.cancelConfirmed();
  }

  IterativeFitResult Finish(const Evaluation& e, FitStop stop, int iterations,
                            const Basis& basis) const {
    IterativeFitResult r;
    PoseVector pose = e.pose;
    for (std::size_t k = 0; k < 6; ++k) {
      // Switched-off values are forced to 0 in the result whatever the pose held.
      if (!settings_.transFlag[k]) pose[k] = 0.0;
    }
    r.fit = fitFromPose(pose);
    r.stop = stop;
    r.iterations = iterations;
    r.rms = Rms(e);
    r.largest = e.largest;
    r.largestBand = e.largestBand;
    r.used = e.used;
    for (const PoseVector& m : basis.undetermined) r.undetermined.push_back(describeMotion(m));
    switch (stop) {
      case FitStop::converged:
        hooks_.log(settings_.label + " 収束 (相対変化 < " +
                   FormatGeneral(settings_.relativeTolerance) + ", 反復 " +
                   std::to_string(iterations) + ")");
        break;
      case FitStop::iterationLimit:
        hooks_.log(settings_.label + " 反復上限 " + std::to_string(settings_.maxIterations) +
                   " で終了 (収束していません)");
        break;
      case FitStop::noPoints:
      case FitStop::tooFewPoints:
      case FitStop::cancelled:
        break;
    }
    // Left-out points are logged for every stop except a cancel.
    if (stop != FitStop::cancelled) LogLeftOut(e);
    return r;
  }

  IterativeFitResult NoPoints(const Evaluation& e) const {
    hooks_.log(settings_.label + " 補正に使える点がありません");
    LogLeftOut(e);
    IterativeFitResult r;
    r.stop = FitStop::noPoints;
    return r;
  }

  // The points the free values need, by the equations a used point gives.
  int Needed(const Evaluation& e) const {
    // The largest residual count among found points, at least 1, is taken as the equations each
    // point gives.
    int perPoint = 1;
    for (const FootAnswer& a : e.answers) {
      if (a.found) perPoint = std::max(perPoint, a.residualCount);
    }
    return pointsNeeded(settings_.transFlag, perPoint);
  }

  IterativeFitResult TooFewPoints(const Evaluation& e, int needed) const {
    hooks_.log(settings_.label + " 補正に使える点が足りません (" + std::to_string(e.used) +
               " 点, 必要 " + std::to_string(needed) + " 点)");
    LogLeftOut(e);
    IterativeFitResult r;
    r.stop = FitStop::tooFewPoints;
    r.used = e.used;
    r.needed = needed;
    return r;
  }

  // One evaluation at the given pose: no iteration, no logging.
  IterativeFitResult Measure(const FitParams& fit) const {
    const Evaluation e = Evaluate(poseFromFit(fit));
    IterativeFitResult r;
    r.fit = fit;
    r.rms = Rms(e);
    r.largest = e.largest;
    r.largestBand = e.largestBand;
    r.used = e.used;
    return r;
  }

  IterativeFitResult LeastSquares(const FitParams& start) const {
    return FromStart(start, &Fit::LeastSquaresFrom);
  }

  IterativeFitResult Minimax(const FitParams& start) const {
    return FromStart(start, &Fit::MinimaxFrom);
  }

  // `search` from the pose `start`, with the measure there for the report.
  IterativeFitResult FromStart(const FitParams& start,
                               IterativeFitResult (Fit::*search)(Evaluation) const) const {
    Evaluation e = Evaluate(poseFromFit(start));
    // Taken before the search takes over e, so the report keeps the start.
    const FitMeasure atStart{Rms(e), e.largest, e.used};
    IterativeFitResult r = (this->*search)(std::move(e));
    r.atStart = atStart;
    return r;
  }

  IterativeFitResult LeastSquaresFrom(Evaluation e) const {
    LogIteration(0, e);
    if (e.used == 0) return NoPoints(e);
    if (const int needed = Needed(e); e.used < needed) return TooFewPoints(e, needed);
    const Basis basis = Determine(e);
    LogUndetermined(basis);
    const double tol = settings_.relativeTolerance;
    for (int it = 1; it <= settings_.maxIterations; ++it) {
      // Checked at the start of every iteration, before any work.
      if (Cancelled(it, "最小二乗法")) return Cancel();
      // Nothing left to move, or already a perfect fit: converged with the previous iteration
      // count.
      if (basis.b.empty() || e.sumSquares == 0.0)
        return Finish(e, FitStop::converged, it - 1, basis);
      std::vector<double> residuals;
      const std::vector<double> j = ResidualJacobian(e, basis.free, &residuals);
      const std::vector<double> jz = BasisJacobian(j, residuals.size(), basis);
      const ThinSvd svd = thinSvd(jz, residuals.size(), basis.b.size());
      // Solves jz z ≈ residuals in the basis; the search below applies it with factor -1 to drive
      // the residuals down.
      std::vector<double> z = solveLeastSquares(svd, residuals, 0.0);
      Evaluation next;
      bool fell = false;
      double factor = -1.0;
      // The factor goes -1, -0.5, -0.25 and so on, 30 tries down to -2^-29.
      for (int halving = 0; halving < 30 && !fell; ++halving, factor /= 2.0) {
        next = Evaluate(Step(e.pose, basis, z, factor));
        fell = Fell(e, next);
      }
      // No try lowered the sum: converged at the current pose.
      if (!fell) return Finish(e, FitStop::converged, it - 1, basis);
      const double change = RelativeChange(e, next);
      // Never a division by 0: a zero sum returned above.
      const double fall = std::abs(e.sumSquares - next.sumSquares) / e.sumSquares;
      e = std::move(next);
      LogIteration(it, e);
      // Either a small move of the points or a small relative fall of the sum ends the search.
      if (change < tol || fall < tol) return Finish(e, FitStop::converged, it, basis);
    }
    return Finish(e, FitStop::iterationLimit, settings_.maxIterations, basis);
  }

  IterativeFitResult MinimaxFrom(Evaluation e) const {
    LogIteration(0, e);
    if (e.used == 0) return NoPoints(e);
    if (const int needed = Needed(e); e.used < needed) return TooFewPoints(e, needed);
    const Basis basis = Determine(e);
    const std::size_t r = basis.b.size();
    const double tol = settings_.relativeTolerance;
    // Start radius is ten times the largest deviation in run units, at least 1e-3: largestBand 0.5
    // with half width 0.1 gives 0.5.
    double radius = std::max(10.0 * e.largestBand * halfWidth_, 1e-3);
    for (int it = 1; it <= settings_.maxIterations; ++it) {
      if (Cancelled(it, "ミニマックス")) return Cancel();
      if (r == 0) return Finish(e, FitStop::converged, it - 1, basis);
      // Rows: +-(c_i + a_i z) <= t for every used point, |z_j| <= radius.
      LpRows rows;
      // The r motion coordinates plus the bound t, which is minimised.
      rows.vars = r + 1;
      std::size_t startRow = 0;
      double startValue = -1.0;
      for (std::size_t i = 0; i < points_.size(); ++i) {
        const FootAnswer& a = e.answers[i];
        if (!a.found) continue;
        std::vector<double> row(r + 1, 0.0);
        for (std::size_t c = 0; c < r; ++c) {
          for (std::size_t f = 0; f < basis.free.size(); ++f) {
            const Vec3 d = e.map.Derivative(basis.free[f], points_[i]);
            const Vec3& g = a.deviationGradient;
            row[c] += (g.X * d.X + g.Y * d.Y + g.Z * d.Z) * basis.b[c][f] / basis.scale[f];
          }
          // In half band widths, like ci.
          row[c] /= halfWidth_;
        }
        const double ci = (a.deviation - middle_) / halfWidth_;
        for (const double sign : {1.0, -1.0}) {
          std::vector<double> g(r + 1);
          for (std::size_t c = 0; c < r; ++c) g[c] = sign * row[c];
          g[r] = -1.0;
          // At z = 0 the smallest feasible t is the largest sign * ci, so x starts there with its
          // binding row.
          if (sign * ci > startValue) {
            startValue = sign * ci;
            startRow = rows.count();
          }
          // g . x <= -sign * ci is sign * (ci + row . z) <= t.
          rows.Add(g, -sign * ci);
        }
      }
      for (std::size_t c = 0; c < r; ++c) {
        for (const double sign : {1.0, -1.0}) {
          std::vector<double> g(r + 1, 0.0);
          g[c] = sign;
          // Boxes each basis coordinate to |z_c| <= radius.
          rows.Add(g, radius);
        }
      }
      std::vector<double> x(r + 1, 0.0);
      x[r] = startValue;
      const LpResult lp = minimiseLastVariable(rows, x, startRow);
      // e.largestBand equals startValue, so this is the fall the linear model promises.
      const double predicted = e.largestBand - lp.x[r];
      // A NaN prediction also ends here, since the comparison is false.
      if (!(predicted > tol * std::max(e.largestBand, 1e-300))) {
        return Finish(e, FitStop::converged, it - 1, basis);
      }
      std::vector<double> z(lp.x.begin(), lp.x.begin() + static_cast<std::ptrdiff_t>(r));
      double stepSize = 0.0;
      for (const double v : z) stepSize = std::max(stepSize, std::abs(v));
      Evaluation next = Evaluate(Step(e.pose, basis, z, 1.0));
      const double actual = e.largestBand - next.largestBand;
      // Taken only when no point is lost and the largest deviation really falls.
      if (next.used >= e.used && actual > 0.0) {
        const double change = RelativeChange(e, next);
        const double fall = actual / e.largestBand;
        // The radius doubles when the model held well and the step reached the boundary, and drops
        // to a quarter of the step when it held poorly.
        if (actual > 0.75 * predicted && stepSize >= 0.99 * radius) radius *= 2.0;
        if (actual < 0.25 * predicted) radius = stepSize / 4.0;
        e = std::move(next);
        LogIteration(it, e);
        if (change < tol || fall < tol) return Finish(e, FitStop::converged, it, basis);
      } else {
        // A rejected step shrinks the radius to a quarter of its size; once it falls below tol
        // times the points' spread the search counts as converged.
        radius = stepSize / 4.0;
        if (radius < tol * size_) return Finish(e, FitStop::converged, it - 1, basis);
      }
    }
    return Finish(e, FitStop::iterationLimit, settings_.maxIterations, basis);
  }

 private:
  IterativeFitResult Cancel() const {
    IterativeFitResult r;
    r.stop = FitStop::cancelled;
    return r;
  }

  // References only: each public entry point builds a temporary Fit for one call.
  const std::vector<Vec3>& points_;
  const IterativeFitSettings& settings_;
  const IterativeFitHooks& hooks_;
  double size_ = 1.0;
  double middle_ = 0.0;
  double halfWidth_ = 1.0;
};

}  // namespace

std::string describeMotion(const PoseVector& motion) {
  // Entries 0 to 2 are the translation and 3 to 5 the rotation.
  const Vec3 v{motion[0], motion[1], motion[2]};
  const Vec3 w{motion[3], motion[4], motion[5]};
  const double ww = w.X * w.X + w.Y * w.Y + w.Z * w.Z;
  const double vv = v.X * v.X + v.Y * v.Y + v.Z * v.Z;
  static const char* kAxes[3] = {"X", "Y", "Z"};
  // A canonical axis' name where the motion is along or about one.
  const auto canonical = [](const Vec3& u) -> int {
    const double c[3] = {u.X, u.Y, u.Z};
    for (int k = 0; k < 3; ++k) {
      if (std::abs(std::abs(c[k]) - 1.0) < 1e-9 && std::abs(c[(k + 1) % 3]) < 1e-9 &&
          std::abs(c[(k + 2) % 3]) < 1e-9) {
        return k;
      }
    }
    return -1;
  };
  // A negligible rotation is named as a translation: (0,0,2,0,0,0) gives direction (0,0,1) and
  // "Z移動".
  if (ww <= 1e-24 * std::max(vv, 1.0)) {
    const double n = std::sqrt(vv);
    const Vec3 u{v.X / n, v.Y / n, v.Z / n};
    const int k = canonical(u);
    return k >= 0 ? std::string(kAxes[k]) + "移動" : "移動 方向" + Triple(u);
  }
  const double n = std::sqrt(ww);
  const Vec3 a{w.X / n, w.Y / n, w.Z / n};
  // v = -w x p + pitch * w: the axis passes p (the point of the axis nearest the origin).
  const Vec3 p{(w.Y * v.Z - w.Z * v.Y) / ww, (w.Z * v.X - w.X * v.Z) / ww,
               (w.X * v.Y - w.Y * v.X) / ww};
  const double pitch = (w.X * v.X + w.Y * v.Y + w.Z * v.Z) / ww;
  const int k = canonical(a);
  const bool throughOrigin = std::sqrt(p.X * p.X + p.Y * p.Y + p.Z * p.Z) < 1e-9;
  // The short axis name is used only for a canonical axis that passes through the origin.
  std::string text = k >= 0 && throughOrigin ? std::string(kAxes[k]) + "回転"
                                             : "回転 軸方向" + Triple(a) + " 通過点" + Triple(p);
  if (std::abs(pitch) > 1e-9) text += " ピッチ " + Short(pitch) + " (1 ラジアンあたり)";
  return text;
}

IterativeFitResult leastSquaresFit(const std::vector<Vec3>& points,
                                   const IterativeFitSettings& settings,
                                   const IterativeFitHooks& hooks, const FitParams& start) {
  // A temporary Fit for this one call, which is why Fit may hold references to the arguments.
  return Fit(points, settings, hooks).LeastSquares(start);
}

IterativeFitResult measureFit(const std::vector<Vec3>& points, const IterativeFitSettings& settings,
                              const IterativeFitHooks& hooks, const FitParams& fit) {
  return Fit(points, settings, hooks).Measure(fit);
}

IterativeFitResult minimaxFit(const std::vector<Vec3>& points, const IterativeFitSettings& settings,
                              const IterativeFitHooks& hooks, const FitParams& start) {
  return Fit(points, settings, hooks).Minimax(start);
}

}  // namespace verolin
