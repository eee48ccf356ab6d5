#pragma once
// Lengths in a STEP file far beyond any part (coordinates, vector magnitudes, radii, offsets of
// 1E300) make OCCT's translation overflow into NaN or loop for hours, so they are looked for
// before the transfer, entity by entity.

#include <Interface_InterfaceModel.hxx>

#include <string>

namespace verolin::occt {

// Throws HostError (kErrorNotAModel) naming the first entity that holds a length at or beyond
// kModelRangeMm, with its number in the file. Values are taken in the file's own length unit: a
// model in metres or inches whose values come close to the range is caught once converted, by
// the check of the shapes read (model_range.h).
void CheckStepLengths(const Handle(Interface_InterfaceModel) & model, const std::string& path);

}  // namespace verolin::occt
