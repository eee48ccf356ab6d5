#pragma once
// Part of the geometry port: the nearest foot point of a point on one reference surface, and the
// surface normal at a foot, each in one call, answered by the model engine from its own faces.

#include <optional>
#include <string>
#include <vector>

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

// The feet of one measured point that is not an element of the model on several surfaces.
struct PointFeet {
  // False when the point could not be measured at all (its coordinates are out of the model's
  // range); then there are no feet and the error says why.
  bool measured = true;
  std::string errorDescription;
  long errorCode = 0;
  std::vector<NearestFootResult> feet;  // one per surface, in the order given
};

// Where reading the surface normal at a point stopped. The stages are those of measuring it with
// a normal line at a point element, copied into a datum line whose direction is read.
enum class NormalStage {
  none,              // the normal was found
  surfaceReference,  // the surface could not be referenced
  construction,      // the point, the normal line, its copy or the direction
};

struct SurfaceNormalResult {
  std::optional<Vec3> normal;  // unit, following the face orientation
  NormalStage failedAt = NormalStage::none;
  std::string errorDescription;  // of the failure, as the log shows it
  long errorCode = 0;
};

class FootFinder {
 public:
  virtual ~FootFinder() = default;

  // The foot of pointMm (model coordinates, millimetres) on the surface reached along the
  // surface normal, the nearest where there are several. Never throws: a failure is an answer.
  virtual NearestFootResult NearestFoot(const Vec3& pointMm, ElementHandle surface) = 0;

  // The feet of pointMm on each surface in turn, as NearestFoot finds them, for a point that is
  // not placed in the model (the best fit measures such points). Never throws.
  virtual PointFeet NearestFeet(const Vec3& pointMm,
                                const std::vector<ElementHandle>& surfaces) = 0;

  // The unit normal of the surface at pointMm, a point lying on it (a foot), as a line normal to
  // the surface through that point gives it. Never throws: a failure is an answer.
  virtual SurfaceNormalResult NormalAt(ElementHandle surface, const Vec3& pointMm) = 0;
};

}  // namespace verolin
