#pragma once
// Whatever a model file holds must lie within the engine's range (kModelRangeMm): measuring or
// saving geometry far beyond it overflows OCCT's algorithms into NaN, which the STEP writer then
// writes or crashes on. Checked once the file is read, in millimetres, whatever its format.

#include <TopoDS_Shape.hxx>

#include <string>

#include "hosts/occt/model.h"

namespace verolin::occt {

// Throws HostError (kErrorNotAModel) naming `what` (where the shape is in the model) when any
// part of the shape reaches the range.
void CheckShapeRange(const Model& model, const TopoDS_Shape& shape, const std::string& what);

// The same for the model's axis systems and annotations.
void CheckPlacementRange(const Model& model);

}  // namespace verolin::occt
