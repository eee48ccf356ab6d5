/*
 * Checks a read model against kModelRangeMm: shapes by their bounding box, axis systems by origin
 * and axes, annotations by anchor and text position. Any value at or beyond the range, or NaN,
 * throws through FailBeyondRange with the model's path and the item named.
 */
#include "hosts/occt/model_range.h"

#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>

#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "hosts/occt/engine_error.h"

namespace verolin::occt {
namespace {

bool WithinRange(std::initializer_list<double> values) {
  for (const double v : values) {
    // Written as a negated less-than so that NaN compares false and fails the check; infinities
    // fail too.
    if (!(std::abs(v) < kModelRangeMm)) return false;  // NaN too
  }
  return true;
}

bool WithinRange(const gp_XYZ& p) {
  return WithinRange({p.X(), p.Y(), p.Z()});
}

[[noreturn]] void FailBeyondRange(const Model& model, const std::string& what) {
  char range[32];
  // %g gives the range in its shortest form rather than with six fixed decimals.
  std::snprintf(range, sizeof range, "%g", kModelRangeMm);
  Fail("The model \"" + model.path + "\" holds geometry beyond the engine's range (" + range +
           " mm): " + what,
       kErrorNotAModel);
}

}  // namespace

void CheckShapeRange(const Model& model, const TopoDS_Shape& shape, const std::string& what) {
  if (shape.IsNull()) return;
  // From the geometry itself (poles, radii, parameter ranges), not from any triangulation.
  Bnd_Box box;
  BRepBndLib::Add(shape, box, false);
  // An empty shape, or one that adds nothing to the box, passes.
  if (box.IsVoid()) return;
  double x0 = 0, y0 = 0, z0 = 0, x1 = 0, y1 = 0, z1 = 0;
  box.Get(x0, y0, z0, x1, y1, z1);
  // The engine takes unbounded lines and faces: the sides of the box that are open to infinity
  // are not held against them.
  const bool within =
      (box.IsOpenXmin() || WithinRange({x0})) && (box.IsOpenYmin() || WithinRange({y0})) &&
      (box.IsOpenZmin() || WithinRange({z0})) && (box.IsOpenXmax() || WithinRange({x1})) &&
      (box.IsOpenYmax() || WithinRange({y1})) && (box.IsOpenZmax() || WithinRange({z1}));
  if (!within) FailBeyondRange(model, "\"" + what + "\"");
}

void CheckPlacementRange(const Model& model) {
  for (const auto& [id, axis] : model.axisSystems) {
    // The axes are held to the same bound as the origin.
    if (!WithinRange(axis.origin) || !WithinRange(axis.xAxis) || !WithinRange(axis.yAxis) ||
        !WithinRange(axis.zAxis)) {
      FailBeyondRange(model, "axis system \"" + axis.name + "\"");
    }
  }
  for (const auto& [id, note] : model.annotations) {
    if (!WithinRange(note.anchor.XYZ()) || !WithinRange({note.textX, note.textY})) {
      FailBeyondRange(model, "annotation \"" + note.text + "\"");
    }
  }
}

}  // namespace verolin::occt
