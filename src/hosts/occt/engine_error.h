#pragma once
// Error policy of the model engine: every failing operation throws verolin::HostError with a
// description in plain words and a number. File-system failures carry the C library's errno
// and text; everything else carries one of the numbers below. OCCT exceptions never leave the
// engine: they are caught at the boundary and turned into HostError.

#include <cmath>
#include <cstdio>
#include <string>

#include "hosts/host_error.h"

namespace verolin::occt {

enum EngineErrorCode : long {
  kErrorBadObject = 7001,          // unknown handle, closed document or another document's object
  kErrorBadArgument = 7002,        // a value out of range or of the wrong kind
  kErrorNotFound = 7003,           // no geometrical set or shape of that name
  kErrorUpdateFailed = 7004,       // an element could not be computed
  kErrorNotAModel = 7005,          // the file is not a readable model
  kErrorUnsupportedFormat = 7006,  // the extension names no format the engine reads or writes
  kErrorWriteFailed = 7007,        // the writer refused the model
  kErrorGeometry = 7008,           // an OCCT algorithm failed
  kErrorReadStopped = 7009,        // reading a model was stopped on request
};

// Geometry read from a model file must lie closer to the origin than this. At 1e8 mm (100 km) a
// double's spacing is already about a seventh of OCCT's confusion tolerance (1e-7 mm) and a
// little farther it exceeds it: geometry there can no longer be told apart to the engine's
// precision, and no inspected part comes near it. Far larger values (1E300) drive OCCT's algorithms
// into overflow, NaN and endless loops.
inline constexpr double kModelRangeMm = 1e8;

[[noreturn]] inline void Fail(const std::string& description, long code) {
  throw HostError(description, code);
}

// Throws kErrorBadArgument for a coordinate that is not finite or out of range. The engine makes
// nothing it would refuse to read back: a result model must open again.
inline void CheckCoordinates(double x, double y, double z) {
  for (const double v : {x, y, z}) {
    if (!std::isfinite(v) || std::abs(v) >= kModelRangeMm) {
      char text[128];
      std::snprintf(text, sizeof text, "A coordinate is out of range (%.9g, %.9g, %.9g)", x, y, z);
      Fail(text, kErrorBadArgument);
    }
  }
}

// Throws kErrorBadArgument for a colour component outside 0..255.
inline void CheckColourChannel(int value) {
  if (value < 0 || value > 255) {
    Fail("A colour component must lie between 0 and 255, not " + std::to_string(value),
         kErrorBadArgument);
  }
}

}  // namespace verolin::occt
