#pragma once
// The model engine: a CAD host on Open CASCADE Technology. Front ends make it here without
// seeing any OCCT type.

#include <memory>
#include <string>

#include "hosts/cad_host.h"
#include "hosts/nearest_foot.h"
#include "hosts/reference_geometry.h"
#include "hosts/reference_model.h"
#include "hosts/result_marks.h"

namespace verolin {

struct OcctCadHostOptions {
  // The engine's length setting, the unit name an opened model comes with:
  // "" = from $VEROLIN_CAD_LENGTH_UNIT ("Inch" gives inch, anything else millimetre);
  // otherwise "Millimeter" or "Inch". Coordinates always cross the boundary in millimetres.
  std::string lengthUnit;
};

// Throws HostError when options.lengthUnit names no unit the engine knows.
std::unique_ptr<CadHost> MakeOcctCadHost(const OcctCadHostOptions& options = {});

// The engine with its geometry and marks ports, which live as long as the engine.
struct OcctEngine {
  std::unique_ptr<CadHost> cad;
  FootFinder* feet = nullptr;
  ReferenceGeometry* geometry = nullptr;
  ResultMarks* marks = nullptr;
  ReferenceModel* reference = nullptr;
};
OcctEngine MakeOcctEngine(const OcctCadHostOptions& options = {});

}  // namespace verolin
