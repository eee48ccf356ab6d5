#pragma once
// What "fit all" frames: the part and the points, not the deviation lines, whose magnified
// length (a 20 mm outlier at 50 times is a metre) would squeeze the part into a corner.

#include <Bnd_Box.hxx>

#include "view/result_scene.h"

namespace verolin {

// The box of the shapes and the points; void when the scene has neither.
Bnd_Box SceneFitBox(const ResultScene& scene);

// The visible height when zooming to one point: a tenth of the box's diagonal, at least 5 mm.
double PointZoomHeight(const Bnd_Box& box);

}  // namespace verolin
