#pragma once
// The header block of a results window and its report: what was inspected, by whom, when, with
// which tolerance, probe and unit, and the automatic axis correction's result.

#include <string>
#include <vector>

#include "view/results_data.h"

namespace verolin {

// Caption and value, in display order. After a run from its settings; for a saved result from
// its workbook's header.
std::vector<HeaderLine> ResultsHeaderLines(const ResultsData& data);

// The fit's lines (empty without a fit): caption and value.
std::vector<HeaderLine> FitHeaderLines(const ResultsData& data);

// Decimals of the run's unit: 3 for millimetres, 4 for inches.
int UnitDecimals(const ResultsData& data);

}  // namespace verolin
