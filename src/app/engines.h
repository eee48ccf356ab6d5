#pragma once
// The model engine, the workbook engine and the run's steps, put together for the front ends.

#include <memory>
#include <string>

#include "hosts/cad_host.h"
#include "hosts/result_marks.h"
#include "hosts/sheet_host.h"
#include "run/run_steps.h"

namespace verolin {

struct EngineOptions {
  // Length unit setting of the model engine: "" (from $VEROLIN_CAD_LENGTH_UNIT, else millimetre),
  // "Millimeter" or "Inch".
  std::string lengthUnit;
};

struct Engines {
  std::unique_ptr<CadHost> cad;
  std::unique_ptr<SheetHost> sheet;
  ResultMarks* marks = nullptr;  // the marks port of `cad`, which owns it
};

Engines MakeEngines(const EngineOptions& options = {});

// Every step wired to its module.
RunSteps DefaultRunSteps();

}  // namespace verolin
