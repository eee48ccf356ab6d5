#pragma once
// Statistics of the deviations of a run's rows: over all points and per surface or line. Points
// without a nearest element have no deviation: they are counted apart, never as over the limit.

#include <string>
#include <vector>

#include "view/result_sheet.h"

namespace verolin {

struct DeviationStatistics {
  std::string name;  // the surface or line; empty for all points
  int count = 0;     // points with a deviation
  double mean = 0.0;
  double stdDev = 0.0;  // of the sample (n - 1); 0 for a single point
  double min = 0.0;
  double max = 0.0;
  int pass = 0;
  double passRate = 0.0;  // percent of count
};

struct ResultStatistics {
  DeviationStatistics all;
  int pointCount = 0;          // every row
  int withoutElement = 0;      // rows without a nearest element
  double passRateOfAll = 0.0;  // percent of every row, as the workbook's summary counts
  std::vector<DeviationStatistics> perElement;  // in order of first appearance
};

ResultStatistics ComputeStatistics(const std::vector<ResultRow>& rows);

}  // namespace verolin
