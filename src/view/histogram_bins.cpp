#include "view/histogram_bins.h"

#include <algorithm>
#include <cmath>

#include "run/point_result.h"

namespace verolin {

HistogramBins BinDeviations(const std::vector<double>& deviations, std::optional<double> limitMin,
                            std::optional<double> limitMax, int binCount) {
  HistogramBins bins;
  binCount = std::max(binCount, 1);
  double lo = INFINITY, hi = -INFINITY;
  const auto take = [&](double v) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  };
  std::vector<double> values;
  for (double d : deviations) {
    if (!std::isfinite(d) || d == kSurfaceSentinel) continue;
    values.push_back(d);
    take(d);
  }
  if (limitMin && std::isfinite(*limitMin)) take(*limitMin);
  if (limitMax && std::isfinite(*limitMax)) take(*limitMax);
  if (!std::isfinite(lo)) return bins;
  // A few far-off values (a point measured on the wrong face) would squeeze the rest into one
  // bar: the range reaches at most one tolerance band beyond either limit, and values further
  // out count in the overflow bins.
  if (limitMin && limitMax && std::isfinite(*limitMin) && std::isfinite(*limitMax) &&
      *limitMax > *limitMin) {
    const double band = *limitMax - *limitMin;
    lo = std::max(lo, *limitMin - band);
    hi = std::min(hi, *limitMax + band);
  }
  if (hi - lo < 1e-9) {
    const double half = std::max(std::abs(lo) * 0.1, 0.001);
    lo -= half;
    hi += half;
  }
  bins.low = lo;
  bins.width = (hi - lo) / binCount;
  bins.counts.assign(static_cast<std::size_t>(binCount), 0);
  for (double v : values) {
    if (v < lo) {
      bins.lowest = bins.below++ == 0 ? v : std::min(bins.lowest, v);
      continue;
    }
    if (v > hi) {
      bins.highest = bins.above++ == 0 ? v : std::max(bins.highest, v);
      continue;
    }
    const int i = std::clamp(static_cast<int>(std::floor((v - lo) / bins.width)), 0, binCount - 1);
    ++bins.counts[static_cast<std::size_t>(i)];
  }
  return bins;
}

}  // namespace verolin
