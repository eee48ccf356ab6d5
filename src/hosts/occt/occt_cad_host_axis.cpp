// Axis systems: reading and writing.

#include <Precision.hxx>

#include "hosts/occt/compute_element.h"
#include "hosts/occt/engine_error.h"
#include "hosts/occt/occt_cad_host.h"

namespace verolin::occt {
namespace {

Vec3 ToVec3(const gp_XYZ& v) {
  return Vec3{v.X(), v.Y(), v.Z()};
}

gp_XYZ Direction(const Vec3& v) {
  const gp_XYZ d(v.X, v.Y, v.Z);
  // Zero is judged against Precision::Confusion. A valid direction is stored as given, not
  // normalised, so (0,0,2) keeps its length.
  if (d.Modulus() <= Precision::Confusion()) {
    Fail("An axis direction must not be zero", kErrorBadArgument);
  }
  return d;
}

int AxisType(int type) {
  // Only 0 and 1 pass, and the value is returned unchanged.
  if (type != 0 && type != 1) {
    Fail("Unknown axis definition type " + std::to_string(type) + " (0 or 1)", kErrorBadArgument);
  }
  return type;
}

}  // namespace

// A reference into the model's axis map is returned, so the Put and Set calls change the record in
// place.
AxisSystemRecord& OcctCadHost::Axis(AxisSystemHandle axis) const {
  const Located at = Locate(axis.id);
  if (at.model != nullptr) {
    const auto it = at.model->axisSystems.find(at.local);
    if (it != at.model->axisSystems.end()) return it->second;
  }
  Fail("The axis system does not exist (closed or never made)", kErrorBadObject);
}

Vec3 OcctCadHost::GetOrigin(AxisSystemHandle axis) {
  return ToVec3(Axis(axis).origin);
}
Vec3 OcctCadHost::GetXAxis(AxisSystemHandle axis) {
  return ToVec3(Axis(axis).xAxis);
}
Vec3 OcctCadHost::GetYAxis(AxisSystemHandle axis) {
  return ToVec3(Axis(axis).yAxis);
}
Vec3 OcctCadHost::GetZAxis(AxisSystemHandle axis) {
  return ToVec3(Axis(axis).zAxis);
}
bool OcctCadHost::IsCurrent(AxisSystemHandle axis) {
  return Axis(axis).current;
}

void OcctCadHost::SetOriginType(AxisSystemHandle axis, int type) {
  Axis(axis).originType = AxisType(type);
}

void OcctCadHost::PutOrigin(AxisSystemHandle axis, const Vec3& originMm) {
  AxisSystemRecord& record = Axis(axis);
  // The coordinates are checked before anything is written, and originPoint is cleared to 0
  // whenever explicit coordinates are put.
  CheckCoordinates(originMm.X, originMm.Y, originMm.Z);
  record.origin = gp_XYZ(originMm.X, originMm.Y, originMm.Z);
  record.originPoint = 0;
}

void OcctCadHost::SetXAxisType(AxisSystemHandle axis, int type) {
  Axis(axis).xAxisType = AxisType(type);
}
void OcctCadHost::SetYAxisType(AxisSystemHandle axis, int type) {
  Axis(axis).yAxisType = AxisType(type);
}
void OcctCadHost::SetZAxisType(AxisSystemHandle axis, int type) {
  Axis(axis).zAxisType = AxisType(type);
}
void OcctCadHost::PutXAxis(AxisSystemHandle axis, const Vec3& direction) {
  Axis(axis).xAxis = Direction(direction);
}
void OcctCadHost::PutYAxis(AxisSystemHandle axis, const Vec3& direction) {
  Axis(axis).yAxis = Direction(direction);
}
void OcctCadHost::PutZAxis(AxisSystemHandle axis, const Vec3& direction) {
  Axis(axis).zAxis = Direction(direction);
}

void OcctCadHost::SetInWorkObject(PartHandle part, AxisSystemHandle axis) {
  Model& model = FixedObject(part.id, kPartObject, "part");
  // The axis is checked first, so an unknown axis fails with the axis message before the document
  // check runs.
  Axis(axis);
  if (Locate(axis.id).model != &model) {
    Fail("The axis system belongs to another document", kErrorBadObject);
  }
  // Only the local id is stored; the document check above ensures that it names an axis system of
  // this model.
  model.inWorkObject = Locate(axis.id).local;
}

void OcctCadHost::SetCurrent(AxisSystemHandle axis, bool current) {
  AxisSystemRecord& record = Axis(axis);
  // Setting current clears the flag on every axis system of the model, this one included, before
  // setting it. Setting false clears only this one.
  if (current) {
    // One axis system is current at a time.
    for (auto& [id, other] : Locate(axis.id).model->axisSystems) other.current = false;
  }
  record.current = current;
}

}  // namespace verolin::occt
