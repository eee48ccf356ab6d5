#pragma once
// Which values the automatic axis correction may move and which result it prefers, read from the
// main window's lists. Used by the surface best fit and by the hole-position line best fit.

#include <cstdint>

#include "geometry/rigid_transform.h"
#include "run/run_settings.h"

namespace verolin {

inline constexpr std::int16_t kHoseiFlagAccuracy = 1;  // "精度優先": lowest sum of squares
inline constexpr std::int16_t kHoseiFlagPass = 2;  // "合格優先": first candidate with all in band
// "最小二乗法": least squares with the feet measured again at every step.
inline constexpr std::int16_t kHoseiFlagLeastSquares = 3;
// "ミニマックス": the widest margin to the band, from the least-squares pose.
inline constexpr std::int16_t kHoseiFlagMinimax = 4;

struct FitSwitches {
  TransFlag transFlag{true, true, true, true, true, true};
  std::int16_t hoseiFlag = kHoseiFlagAccuracy;
  bool iterative() const { return hoseiFlag >= kHoseiFlagLeastSquares; }
};

// cTransX/Y/Z "移動しない" and cRotateX/Y/Z "回転しない" switch their value off; cHoseiMode
// "合格優先" chooses pass priority, "最小二乗法" and "ミニマックス" the iterative fits, any other
// text accuracy priority.
FitSwitches readFitSwitches(const RunSettings& settings);

}  // namespace verolin
