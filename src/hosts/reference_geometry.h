#pragma once
// The geometry port: questions about the reference geometry answered by the model engine itself,
// without the construction elements of the CAD host's call sequences. Today it answers how near
// a surface can possibly be, so that the nearest-surface search may leave out surfaces that
// cannot win.

#include "geometry/vec3.h"
#include "hosts/handles.h"

namespace verolin {

class ReferenceGeometry {
 public:
  virtual ~ReferenceGeometry() = default;

  // A distance, in millimetres, that no foot point of the surface lies nearer to the point than
  // (the point in model coordinates, millimetres). 0 when nothing is known. Never throws.
  virtual double FootDistanceBound(ElementHandle surface, const Vec3& pointMm) = 0;
};

}  // namespace verolin
