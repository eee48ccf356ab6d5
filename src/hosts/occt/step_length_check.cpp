/*
 * Scans a STEP model that has been read but not yet translated, and throws at the first entity
 * holding a length whose magnitude is at or beyond kModelRangeMm. LengthBeyondRange looks at an
 * entity's concrete type and checks only the fields of that type that carry a length: coordinates,
 * magnitudes, radii, semi-axes, focal distances and offset distances. It reports the first bad
 * value as text. CheckStepLengths walks the model in entity order and turns that text into a
 * HostError naming the entity's number in the file.
 */
#include "hosts/occt/step_length_check.h"

#include <StepData_StepModel.hxx>
#include <StepGeom_CartesianPoint.hxx>
#include <StepGeom_Circle.hxx>
#include <StepGeom_ConicalSurface.hxx>
#include <StepGeom_CylindricalSurface.hxx>
#include <StepGeom_Ellipse.hxx>
#include <StepGeom_Hyperbola.hxx>
#include <StepGeom_OffsetCurve3d.hxx>
#include <StepGeom_OffsetSurface.hxx>
#include <StepGeom_Parabola.hxx>
#include <StepGeom_SphericalSurface.hxx>
#include <StepGeom_ToroidalSurface.hxx>
#include <StepGeom_Vector.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "hosts/occt/engine_error.h"

namespace verolin::occt {
namespace {

// %g keeps six significant digits, so a value of 1E300 prints as "1e+300". Any double printed by
// %g fits easily in 32 characters.
std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// The entity's first length at or beyond the range, as "KIND what value"; empty when none is.
std::string LengthBeyondRange(const Handle(Standard_Transient) & entity) {
  std::string found;
  const auto check = [&found](const char* what, double value) {
    // Written as a negated less-than, so that a NaN is reported too: it compares false against the
    // range, just as an infinity does. The found.empty() test keeps only the first bad value;
    // later checks on the same entity do nothing.
    if (found.empty() && !(std::abs(value) < kModelRangeMm)) {
      found = std::string(what) + " " + Number(value);
    }
  };
  // Each DownCast also matches subtypes, and only the first matching branch runs. An entity of any
  // other type gives an empty string and passes.
  if (const auto point = Handle(StepGeom_CartesianPoint)::DownCast(entity)) {
    // STEP coordinates count from 1, and at most three are looked at. A two-dimensional point
    // checks only its two coordinates.
    for (int i = 1; i <= std::min(point->NbCoordinates(), 3); ++i) {
      check("CARTESIAN_POINT coordinate", point->CoordinatesValue(i));
    }
  } else if (const auto vector = Handle(StepGeom_Vector)::DownCast(entity)) {
    check("VECTOR magnitude", vector->Magnitude());
  } else if (const auto circle = Handle(StepGeom_Circle)::DownCast(entity)) {
    check("CIRCLE radius", circle->Radius());
  } else if (const auto ellipse = Handle(StepGeom_Ellipse)::DownCast(entity)) {
    check("ELLIPSE semi-axis", ellipse->SemiAxis1());
    check("ELLIPSE semi-axis", ellipse->SemiAxis2());
  } else if (const auto hyperbola = Handle(StepGeom_Hyperbola)::DownCast(entity)) {
    check("HYPERBOLA semi-axis", hyperbola->SemiAxis());
    check("HYPERBOLA semi-axis", hyperbola->SemiImagAxis());
  } else if (const auto parabola = Handle(StepGeom_Parabola)::DownCast(entity)) {
    check("PARABOLA focal distance", parabola->FocalDist());
  } else if (const auto cylinder = Handle(StepGeom_CylindricalSurface)::DownCast(entity)) {
    check("CYLINDRICAL_SURFACE radius", cylinder->Radius());
  } else if (const auto cone = Handle(StepGeom_ConicalSurface)::DownCast(entity)) {
    check("CONICAL_SURFACE radius", cone->Radius());
  } else if (const auto sphere = Handle(StepGeom_SphericalSurface)::DownCast(entity)) {
    check("SPHERICAL_SURFACE radius", sphere->Radius());
  } else if (const auto torus = Handle(StepGeom_ToroidalSurface)::DownCast(entity)) {
    check("TOROIDAL_SURFACE radius", torus->MajorRadius());
    check("TOROIDAL_SURFACE radius", torus->MinorRadius());
  } else if (const auto offsetCurve = Handle(StepGeom_OffsetCurve3d)::DownCast(entity)) {
    check("OFFSET_CURVE_3D distance", offsetCurve->Distance());
  } else if (const auto offsetSurface = Handle(StepGeom_OffsetSurface)::DownCast(entity)) {
    check("OFFSET_SURFACE distance", offsetSurface->Distance());
  }
  return found;
}

}  // namespace

// A null model has nothing to check and passes silently.
void CheckStepLengths(const Handle(Interface_InterfaceModel) & model, const std::string& path) {
  if (model.IsNull()) return;
  // Null when the model is not a STEP model. The entity is then named by its index in the model
  // instead of its file number.
  const auto stepModel = Handle(StepData_StepModel)::DownCast(model);
  for (int i = 1; i <= model->NbEntities(); ++i) {
    const Handle(Standard_Transient) entity = model->Value(i);
    const std::string found = LengthBeyondRange(entity);
    if (found.empty()) continue;
    // IdentLabel gives the entity's #number in the file. When it is 0, the 1-based model index i
    // is reported instead. Fail throws, so only the first offending entity is ever named.
    const int label = stepModel.IsNull() ? 0 : stepModel->IdentLabel(entity);
    Fail("The STEP model \"" + path + "\" holds geometry beyond the engine's range (" +
             Number(kModelRangeMm) + " mm) at entity #" + std::to_string(label > 0 ? label : i) +
             ": " + found,
         kErrorNotAModel);
  }
}

}  // namespace verolin::occt
