#pragma once
// The point file: every non-blank line is one point "X,Y,Z" (one trailing comma allowed). Any
// other layout, an empty item among the three included, stops the read with the line named, so a
// file with a point-number column or a gap is never read as shifted or renumbered points. Lines
// end with CR LF, LF or CR; a UTF-8 byte-order mark is skipped. Coordinates are taken as they
// stand, up to kMaxCoordinate. Only a regular file is opened.
//
// Error policy: getPtData shows its own warning message ("Verolin", OK, warning icon: the error's
// description, a carriage return, "ErrCode : " and the number) and reports -1 through ier.

#include <iosfwd>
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

// The same from a stream that is already open.
std::optional<PointFileError> ReadPoints(std::istream& in, MeasuredPoints& points);

// Reads fname into points. ier = 0 on success, -1 after a failure (message shown).
void getPtData(const std::string& fname, MeasuredPoints& points, int& ier, UserInterface& ui);

}  // namespace verolin
