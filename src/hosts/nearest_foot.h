#pragma once
// Part of the geometry port: the nearest foot point of a point on one reference surface, in one
// call, answered by the model engine from its own faces.

#include <optional>
#include <string>

#include "geometry/vec3.h"
#include "hosts/handles.h"

namespace verolin {

// Where the measurement of a foot point stopped. The stages are those of measuring it with
// construction elements (reference, projection, its options, its update, the part update, a
// datum point), so that a failure reads the same whichever way it was measured.
enum class ProjectionStage {
  none,              // the foot point was found
  surfaceReference,  // the surface could not be referenced
  createProjection,  // the projection could not be made
  optionsOrAppend,   // the projection's options could not be set, or it could not be added
  updateProjection,  // the projection could not be computed: most often, no foot point
  updatePart,        // the part update after the projection failed
  datumPoint,        // the foot point could not be read
};

struct NearestFootResult {
  // Model coordinates, millimetres; none when the surface has no foot point for the point.
  std::optional<Vec3> foot;
  // Unit surface normal at the foot, following the face orientation; none when it could not be
  // given (the foot still counts).
  std::optional<Vec3> normal;
  // (point - foot) along the normal, millimetres; 0 without a normal.
  double signedDistance = 0.0;
  ProjectionStage failedAt = ProjectionStage::none;
  std::string errorDescription;  // of the failure, as the log shows it
  long errorCode = 0;
};

class FootFinder {
 public:
  virtual ~FootFinder() = default;

  // The foot of pointMm (model coordinates, millimetres) on the surface reached along the
  // surface normal, the nearest where there are several. Never throws: a failure is an answer.
  virtual NearestFootResult NearestFoot(const Vec3& pointMm, ElementHandle surface) = 0;
};

}  // namespace verolin
