#pragma once
// Bins of the deviation histogram: equal widths over the deviations and the tolerance band.

#include <optional>
#include <vector>

namespace verolin {

struct HistogramBins {
  double low = 0.0;  // left edge of the first bin
  double width = 0.0;
  std::vector<int> counts;
  // Values beyond the range, with the furthest of each: the overflow bins at either end.
  int below = 0;
  int above = 0;
  double lowest = 0.0;
  double highest = 0.0;
  double high() const { return low + width * static_cast<double>(counts.size()); }
};

// Deviations at the sentinel (no nearest element) and non-finite ones are left out. The range
// covers both limits and the deviations, but reaches at most one tolerance band beyond either
// limit (values further out count in the overflow bins `below` and `above`); a single value gets
// a range around it.
HistogramBins BinDeviations(const std::vector<double>& deviations, std::optional<double> limitMin,
                            std::optional<double> limitMax, int binCount);

}  // namespace verolin
