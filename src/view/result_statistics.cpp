/*
 * Summarises the deviations of a workbook's rows. ComputeStatistics walks the rows once. It counts
 * passes over every row and groups rows that carry a finite deviation by element name. Of then
 * turns each group, and all measured rows together, into count, mean, sample standard deviation,
 * extremes and pass rate. Rows without a usable deviation are only counted, so they never move a
 * mean or an extreme.
 */
#include "view/result_statistics.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace verolin {
namespace {

bool HasDeviation(const ResultRow& r) {
  // A row is measured only when it names an element and its deviation is neither kSurfaceSentinel
  // nor NaN nor infinite; every other row goes to withoutElement.
  return !r.elementName.empty() && r.deviation != kSurfaceSentinel && std::isfinite(r.deviation);
}

DeviationStatistics Of(const std::string& name, const std::vector<const ResultRow*>& rows) {
  DeviationStatistics s;
  s.name = name;
  s.count = static_cast<int>(rows.size());
  // With no rows, count stays 0 and every figure stays 0, so callers show "-" by testing count
  // rather than the values.
  if (rows.empty()) return s;
  double sum = 0.0;
  s.min = s.max = rows.front()->deviation;
  for (const ResultRow* r : rows) {
    sum += r->deviation;
    s.min = std::min(s.min, r->deviation);
    s.max = std::max(s.max, r->deviation);
    if (r->judgeClass == JudgeClass::pass) ++s.pass;
  }
  s.mean = sum / s.count;
  double squares = 0.0;
  for (const ResultRow* r : rows) squares += (r->deviation - s.mean) * (r->deviation - s.mean);
  // The sample form divides by n - 1. For deviations 1, 2 and 3 the mean is 2, the squares sum to
  // 2, and stdDev is sqrt(2 / 2) = 1.
  s.stdDev = s.count > 1 ? std::sqrt(squares / (s.count - 1)) : 0.0;
  s.passRate = 100.0 * s.pass / s.count;
  return s;
}

}  // namespace

ResultStatistics ComputeStatistics(const std::vector<ResultRow>& rows) {
  ResultStatistics stats;
  stats.pointCount = static_cast<int>(rows.size());
  std::vector<const ResultRow*> measured;
  std::vector<std::string> order;
  std::map<std::string, std::vector<const ResultRow*>> byElement;
  int pass = 0;
  for (const ResultRow& r : rows) {
    if (r.judgeClass == JudgeClass::pass) ++pass;
    if (!HasDeviation(r)) {
      ++stats.withoutElement;
      continue;
    }
    measured.push_back(&r);
    // try_emplace adds an empty group only on a name's first row. So order records first
    // appearance, while the map itself sorts by name.
    auto [it, added] = byElement.try_emplace(r.elementName);
    if (added) order.push_back(r.elementName);
    it->second.push_back(&r);
  }
  stats.all = Of("", measured);
  // Passes are counted over every row, rows without an element included, whereas all.passRate
  // divides by measured rows only. For example, 3 passes among 4 rows give 75 here.
  stats.passRateOfAll = rows.empty() ? 0.0 : 100.0 * pass / static_cast<double>(rows.size());
  for (const std::string& name : order) stats.perElement.push_back(Of(name, byElement[name]));
  return stats;
}

}  // namespace verolin
