#pragma once
// The largest coordinate a run accepts, in the run's length unit (millimetres or inches). Up to
// 1E+08 a double still resolves 1.5E-08, well below the model engine's 1E-07 mm tolerance; beyond
// it, distances lose the digits a deviation needs, and from 2E+100 the engine takes values as
// infinite. No measuring machine reaches 100 km, so a larger number is a fault in the file.

namespace verolin {

inline constexpr double kMaxCoordinate = 1e8;

}  // namespace verolin
