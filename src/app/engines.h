#pragma once
// The model engine, the workbook engine and the run's steps, put together for the front ends.

#include <memory>
#include <string>

#include "hosts/cad_host.h"
#include "hosts/nearest_foot.h"
#include "hosts/reference_geometry.h"
#include "hosts/reference_model.h"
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
  // The ports of the model engine that `cad` owns.
  FootFinder* feet = nullptr;
  ReferenceGeometry* geometry = nullptr;
  ResultMarks* marks = nullptr;
  ReferenceModel* reference = nullptr;
};

Engines MakeEngines(const EngineOptions& options = {});

// Every step wired to its module and bound to the engines it uses, which must outlive the steps
// (moving `engines` keeps them where they are).
RunSteps DefaultRunSteps(const Engines& engines);

}  // namespace verolin
