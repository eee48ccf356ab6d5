#pragma once
// The point file: items separated by commas or line ends, taken three at a time as X, Y, Z
// (usually one "X,Y,Z" line per point). Coordinates are taken as they stand.
//
// Error policy: getPtData shows its own warning message ("Verolin", OK, warning icon: the error's
// description, a carriage return, "ErrCode : " and the number) and reports -1 through ier.

#include <optional>
#include <string>

#include "geometry/vec3.h"
#include "run/user_interface.h"

namespace verolin {

struct PointFileError {
  std::string description;
  long code = 0;
};

// Reads the file without any user interaction. On failure returns the error; the points read
// before it stay in ptData.
std::optional<PointFileError> ReadPointFile(const std::string& fname, MeasuredPoints& points);

// Reads fname into points. ier = 0 on success, -1 after a failure (message shown).
void getPtData(const std::string& fname, MeasuredPoints& points, int& ier, UserInterface& ui);

}  // namespace verolin
