#pragma once
// Bins of the deviation histogram: equal widths over the deviations and the tolerance band.

#include <optional>
#include <vector>

namespace verolin {

struct HistogramBins {
  double low = 0.0;  // left edge of the first bin
  double width = 0.0;
  std::vector<int> counts;
  double high() const { return low + width * static_cast<double>(counts.size()); }
};

// Deviations at the sentinel (no nearest element) and non-finite ones are left out. The range
// covers both limits and the deviations, but reaches at most one tolerance band beyond either
// limit (values further out count in the end bins); a single value gets a range around it.
HistogramBins BinDeviations(const std::vector<double>& deviations, std::optional<double> limitMin,
                            std::optional<double> limitMax, int binCount);

}  // namespace verolin
