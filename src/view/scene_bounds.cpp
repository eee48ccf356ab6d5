/*
 * Builds the box that fit-all frames from shapes and points, and derives a one-point zoom height
 * from its diagonal.
 */
#include "view/scene_bounds.h"

#include <BRepBndLib.hxx>

#include <algorithm>
#include <cmath>

namespace verolin {

Bnd_Box SceneFitBox(const ResultScene& scene) {
  Bnd_Box box;
  for (const SceneShape& s : scene.shapes) {
    // Null shapes are skipped; false bounds the exact geometry, not its triangulation.
    if (!s.shape.IsNull()) BRepBndLib::Add(s.shape, box, false);
  }
  for (const ScenePoint& p : scene.points) box.Add(p.at);
  return box;
}

double PointZoomHeight(const Bnd_Box& box) {
  constexpr double kLeast = 5.0;  // mm
  if (box.IsVoid()) return kLeast;
  return std::max(kLeast, std::sqrt(box.SquareExtent()) / 10.0);
}

}  // namespace verolin
