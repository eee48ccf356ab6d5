/*
 * Converts between an axis system and the location of its marker. One function builds the
 * frame-to-model transformation from a right-handed frame, and the other applies a location to the
 * model origin and the unit axes to read them back.
 */
#include "hosts/occt/axis_marker.h"

#include <Precision.hxx>
#include <gp_Ax3.hxx>
#include <gp_Trsf.hxx>

namespace verolin::occt {

TopLoc_Location AxisMarkerLocation(const AxisSystemRecord& axis) {
  gp_XYZ z = axis.zAxis;
  gp_XYZ x = axis.xAxis;
  if (z.Modulus() < Precision::Confusion()) z = x.Crossed(axis.yAxis);
  // When X or Z is zero, or the two are parallel by a relative cross-product test, the model axes
  // are used instead, since gp_Ax3 cannot take such a pair.
  if (x.Modulus() < Precision::Confusion() || z.Modulus() < Precision::Confusion() ||
      x.Crossed(z).Modulus() < Precision::Confusion() * x.Modulus() * z.Modulus()) {
    x = gp_XYZ(1, 0, 0);
    z = gp_XYZ(0, 0, 1);
  }
  const gp_Ax3 frame(gp_Pnt(axis.origin), gp_Dir(z), gp_Dir(x));
  gp_Trsf toModel;
  toModel.SetTransformation(frame);  // model -> frame
  toModel.Invert();                  // frame -> model
  return TopLoc_Location(toModel);
}

void ReadAxisMarker(const TopLoc_Location& location, AxisSystemRecord& axis) {
  const gp_Trsf& t = location.Transformation();
  gp_XYZ origin(0, 0, 0);
  t.Transforms(origin);
  axis.origin = origin;
  const auto direction = [&t](double x, double y, double z) {
    gp_XYZ d(x, y, z);
    d.Multiply(t.HVectorialPart());  // rotation only
    return d;
  };
  axis.xAxis = direction(1, 0, 0);
  axis.yAxis = direction(0, 1, 0);
  axis.zAxis = direction(0, 0, 1);
}

}  // namespace verolin::occt
