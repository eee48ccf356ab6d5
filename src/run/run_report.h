#pragma once
// What one run leaves for the front ends beside its outcome: the result files it wrote, the model
// it opened, why it stopped, the probe centres it named and the fit it applied. The results
// window, the console and the report read this one record.

#include <optional>
#include <string>
#include <vector>

#include "hosts/handles.h"
#include "run/fit_report.h"
#include "run/point_result.h"

namespace verolin {

struct RunReport {
  // The result files this run wrote, each empty when it wrote none: a run that stopped early
  // leaves an earlier file of the same name as it was, and that file is not this run's.
  std::string workbook;
  std::string model;
  // The model document this run opened (null when it opened none): only its marks are this run's.
  DocumentHandle modelDocument;
  std::string startedAt;                  // local time the run started, "yyyy-mm-dd hh:mm:ss"
  int unitFlag = 0;                       // 1 millimetre, 2 inch; 0 when the run opened no model
  bool stopped = false;                   // a stop or a confirmed cancel ended the run
  std::string stopReason;                 // the message that ended it, as the user saw it
  std::vector<SideFinding> sideFindings;  // probe centres named in the run log, in point order
  std::optional<FitReport> fit;           // the automatic axis correction, when one was applied
};

}  // namespace verolin
