// The many-face example (one unnamed body of 1,126 faces, 2,000 points) on the model engine:
// every point against its truth, and the search that leaves surfaces out against the one that
// tries them all.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/gather_surfaces.h"
#include "run/app_state.h"
#include "run/point_file.h"
#include "support/occt_run.h"
#include "surface/find_nearest_surface.h"
#include "surface/match_surface_points.h"

namespace verolin::testing {
namespace {

// Folder that holds the model, point and truth files; each path below is built by appending "/"
// and a file name to it.
constexpr const char* kFolder = VEROLIN_MANY_FACES_DIR;

// Each truth row carries its own tolerance from a fourth column, so every point's deviation is
// checked to its own accuracy.
struct TruthRow {
  int point = 0;
  std::string surface;
  double deviation = 0.0;
  double tolerance = 0.0;
};

// Skips empty, '#' and header lines. If the file is missing the result is empty and the size check
// in the test fails. A malformed number makes std::stoi or std::stod throw, which fails the test.
std::vector<TruthRow> ReadTruth() {
  std::ifstream in(std::string(kFolder) + "/verolin-many-faces-truth.csv");
  std::vector<TruthRow> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#' || line.rfind("point,", 0) == 0) continue;
    std::stringstream s(line);
    std::string number, surface, deviation, tolerance;
    std::getline(s, number, ',');
    std::getline(s, surface, ',');
    std::getline(s, deviation, ',');
    std::getline(s, tolerance, ',');
    rows.push_back({std::stoi(number), surface, std::stod(deviation), std::stod(tolerance)});
  }
  return rows;
}

// Reading points, opening the model and gathering surfaces happen in the constructor, so each test
// starts from a gathered model. Failures throw because gtest's ASSERT macros cannot be used in a
// constructor.
struct ManyFacesRun {
  ManyFacesRun() {
    RunSettings& s = ctx.settings;
    s.tModelName = std::string(kFolder) + "/verolin-many-faces.step";
    s.tPointFile = std::string(kFolder) + "/verolin-many-faces-points.txt";
    s.probe = 0.5;
    s.limitMin = -0.1;
    s.limitMax = 0.1;
    s.scale = 10.0;
    s.thickness = 2;
    s.cGosahojyo = kGosahojyoOn;
    s.cDispUpdate = kDispUpdateOff;
    int ier = 0;
    getPtData(s.tPointFile, ctx.points, ier, run.ui);
    if (ier != 0) throw std::runtime_error("the point file was not read");
    if (run.Open(s.tModelName, s.tUpModelName) != StepResult::Continue ||
        GatherSurfaces(ctx) != StepResult::Continue) {
      throw std::runtime_error("the many-face example did not open");
    }
  }

  // run must stay declared first: ctx and host are references into it, and members are initialised
  // in declaration order.
  OcctRun run;
  RunContext& ctx = run.ctx;
  occt::OcctCadHost& host = run.host;
};

TEST(OcctManyFaces, DeviationsMatchTheTruth) {
  ManyFacesRun run;
  RunContext& ctx = run.ctx;
  occt::OcctCadHost& host = run.host;
  // Every face of the single body is gathered as a surface.
  EXPECT_EQ(ctx.surfaces.size(), 1126u);
  const std::vector<TruthRow> truth = ReadTruth();
  // The truth and the results are compared by index, so both counts must match the point file.
  ASSERT_EQ(static_cast<int>(truth.size()), ctx.points.ptCnt);
  ASSERT_EQ(truth.size(), 2000u);

  std::vector<PointResult> results;
  ASSERT_EQ(matchSurfacePoints(ctx, host, host, host,
                               [&](RunContext&, const PointResult& r) { results.push_back(r); }),
            StepResult::Continue);
  ASSERT_EQ(results.size(), truth.size());
  for (std::size_t i = 0; i < truth.size(); ++i) {
    const TruthRow& t = truth[i];
    SCOPED_TRACE("point " + std::to_string(t.point) + " on " + t.surface);
    EXPECT_EQ(results[i].minSurName, t.surface);
    EXPECT_NEAR(results[i].gosa, t.deviation, t.tolerance);
  }
}

// Every 37th point is used: indices 0, 37, …, 1998, which gives 55 points out of 2,000.
TEST(OcctManyFaces, LeavingSurfacesOutChangesNoResult) {
  ManyFacesRun run;
  RunContext& ctx = run.ctx;
  int compared = 0;
  for (std::size_t i = 0; i < ctx.points.ptData.size(); i += 37) {
    SCOPED_TRACE("point " + std::to_string(i + 1));
    const Vec3 p = ctx.points.ptData[i];  // the model's own axes
    const NearestSurface all = findNearestSurface(run.host, p, ctx.surfaces, ctx.unitFlag);
    const NearestSurface pruned =
        findNearestSurface(run.host, p, ctx.surfaces, ctx.unitFlag, {}, &run.host);
    // A point with no surface would make the comparison trivial.
    ASSERT_NE(all.minSurId, 0);
    EXPECT_EQ(pruned.minSurId, all.minSurId);
    // Exact equality is intended: leaving surfaces out must not change even the last bit of any
    // value.
    EXPECT_EQ(pruned.minDist, all.minDist);
    EXPECT_EQ(pruned.zahyouSvMin.X, all.zahyouSvMin.X);
    EXPECT_EQ(pruned.zahyouSvMin.Y, all.zahyouSvMin.Y);
    EXPECT_EQ(pruned.zahyouSvMin.Z, all.zahyouSvMin.Z);
    ASSERT_EQ(pruned.footDir.has_value(), all.footDir.has_value());
    if (all.footDir) {
      EXPECT_EQ(pruned.footDir->X, all.footDir->X);
      EXPECT_EQ(pruned.footDir->Y, all.footDir->Y);
      EXPECT_EQ(pruned.footDir->Z, all.footDir->Z);
    }
    ASSERT_EQ(pruned.normal.has_value(), all.normal.has_value());
    if (all.normal) {
      EXPECT_EQ(pruned.normal->X, all.normal->X);
      EXPECT_EQ(pruned.normal->Y, all.normal->Y);
      EXPECT_EQ(pruned.normal->Z, all.normal->Z);
    }
    ++compared;
  }
  EXPECT_EQ(compared, 55);
}

}  // namespace
}  // namespace verolin::testing
