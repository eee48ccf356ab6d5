/*
 * Gives tests a Vec3 comparison that fails on the first component, taken in X, Y, Z order, that
 * differs by more than tol, and reports that component, its difference and both vectors.
 */
#pragma once
// Comparison helper that names the component that differs.

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/vec3.h"

namespace verolin::testing {

inline ::testing::AssertionResult Vec3Near(const Vec3& actual, const Vec3& expected, double tol) {
  const double d[3] = {actual.X - expected.X, actual.Y - expected.Y, actual.Z - expected.Z};
  const char* names[3] = {"X", "Y", "Z"};
  for (int i = 0; i < 3; ++i) {
    // The negated test makes a NaN difference fail.
    if (!(std::abs(d[i]) <= tol)) {
      return ::testing::AssertionFailure()
             << names[i] << " differs by " << d[i] << " (tolerance " << tol << "): actual ("
             << actual.X << ", " << actual.Y << ", " << actual.Z << "), expected (" << expected.X
             << ", " << expected.Y << ", " << expected.Z << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace verolin::testing
