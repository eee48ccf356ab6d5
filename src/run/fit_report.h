#pragma once
// What an automatic axis correction did, for the results window, the console and the report.
// Each fit fills it the same way, whatever its search.

#include <optional>
#include <string>

#include "geometry/rigid_transform.h"

namespace verolin {

struct FitReport {
  std::string mode;    // the correction mode as the main window names it ("精度優先", ...)
  FitParams params;    // translation (run unit) and rotation (degrees) the fit applied
  int pointsUsed = 0;  // points that took part in the fit
  // Distances of those points from the targets the fit aligned them with, run unit, before and
  // after it: the written surface fits' targets are fixed (foot on the nearest surface, one probe
  // radius out), the iterative ones' are the surfaces the points reach (their deviations), the
  // line fit's are the nearest lines.
  std::optional<double> rmsBefore;
  std::optional<double> rmsAfter;
  std::optional<double> maxBefore;
  std::optional<double> maxAfter;
};

// The spread of distances of one alignment.
struct FitSpread {
  double rms = 0.0;
  double max = 0.0;
  int count = 0;
};

// Adds `distance` to the spread; ends with FinishSpread.
inline void AddToSpread(FitSpread& s, double distance) {
  s.rms += distance * distance;
  if (s.count == 0 || distance > s.max) s.max = distance;
  ++s.count;
}
FitSpread FinishSpread(FitSpread s);

// Puts the spreads before and after into the report.
void SetSpreads(FitReport& report, const FitSpread& before, const FitSpread& after);

// The lines a console prints and a report shows, in Japanese: mode, move, rotation, points used,
// RMS and largest distance before and after. `decimals` of the run's unit.
std::string FitReportText(const FitReport& report, int decimals);

}  // namespace verolin
