// The surface best fit on the model engine with the bundled best-fit example, compared with the
// closed-form least-squares rigid fit of the same targets.

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "bestfit/fit_measurement.h"
#include "bestfit/surface_best_fit.h"
#include "bestfit/surface_fit_search.h"
#include "fakes/fake_sheet_host.h"
#include "fakes/scripted_ui.h"
#include "geometry/vector_ops.h"
#include "hosts/occt/occt_cad_host.h"
#include "model/attach_cad.h"
#include "model/gather_surfaces.h"
#include "model/open_inspection_model.h"
#include "run/app_state.h"
#include "run/point_file.h"
#include "run/run_log.h"
#include "support/model_records.h"

namespace verolin::testing {
namespace {

std::string ExamplePath(const char* file) {
  return std::string(VEROLIN_EXAMPLES_DIR "/") + file;
}

struct ExampleRun {
  ExampleRun() : host("Millimeter") {
    RunSettings& s = ctx.settings;
    s.tModelName = ExamplePath("verolin-sample.step");
    s.tPointFile = ExamplePath("verolin-sample-bestfit-points.txt");
    s.probe = 0.5;
    s.limitMin = -0.1;
    s.limitMax = 0.1;
    s.cHoseiMode = kHoseiAccuracy;
    s.cBestfit = kBestfitOn;
    int ier = 0;
    getPtData(s.tPointFile, ctx.points, ier, ui);
    EXPECT_EQ(ier, 0);
    AttachCad(host);
    EXPECT_EQ(OpenInspectionModel(ctx, host, host), StepResult::Continue);
    EXPECT_EQ(GatherSurfaces(ctx), StepResult::Continue);
  }

  occt::OcctCadHost host;
  FakeSheetHost sheet;
  ScriptedUi ui;
  RunLog log;
  AppState app;
  RunContext ctx{ui, log, app};
};

struct Pose {
  Eigen::Matrix3d r;
  Eigen::Vector3d t;
};

// Least-squares rigid motion taking every measPt to its designPt (Kabsch: SVD of the
// cross-covariance of the centred point sets).
Pose ClosedFormFit(const std::vector<FitTarget>& targets) {
  Eigen::Vector3d cm = Eigen::Vector3d::Zero(), cd = Eigen::Vector3d::Zero();
  for (const FitTarget& t : targets) {
    cm += Eigen::Vector3d(t.measPt.X, t.measPt.Y, t.measPt.Z);
    cd += Eigen::Vector3d(t.designPt.X, t.designPt.Y, t.designPt.Z);
  }
  cm /= static_cast<double>(targets.size());
  cd /= static_cast<double>(targets.size());
  Eigen::Matrix3d h = Eigen::Matrix3d::Zero();
  for (const FitTarget& t : targets) {
    h += (Eigen::Vector3d(t.measPt.X, t.measPt.Y, t.measPt.Z) - cm) *
         (Eigen::Vector3d(t.designPt.X, t.designPt.Y, t.designPt.Z) - cd).transpose();
  }
  const Eigen::JacobiSVD<Eigen::Matrix3d> svd(h, Eigen::ComputeFullU | Eigen::ComputeFullV);
  Eigen::Matrix3d d = Eigen::Matrix3d::Identity();
  d(2, 2) = (svd.matrixV() * svd.matrixU().transpose()).determinant() < 0 ? -1.0 : 1.0;
  Pose pose;
  pose.r = svd.matrixV() * d * svd.matrixU().transpose();
  pose.t = cd - pose.r * cm;
  return pose;
}

double SumOfSquares(const std::vector<FitTarget>& targets, const Pose& pose) {
  double sum = 0.0;
  for (const FitTarget& t : targets) {
    const Eigen::Vector3d moved =
        pose.r * Eigen::Vector3d(t.measPt.X, t.measPt.Y, t.measPt.Z) + pose.t;
    sum += (Eigen::Vector3d(t.designPt.X, t.designPt.Y, t.designPt.Z) - moved).squaredNorm();
  }
  return sum;
}

constexpr TransFlag kAll{true, true, true, true, true, true};

SurfaceFitResult Search(std::vector<FitTarget>& targets) {
  SurfaceFitHooks hooks;
  hooks.prepareTargets = [&] { return static_cast<int>(targets.size()); };
  hooks.orientTargets = [&](int sign) { orientFitTargets(targets, sign, 0.5); };
  hooks.score = [&](const FitParams& p) { return scoreFit(targets, p, kAll, -0.1, 0.1); };
  hooks.showProgressText = [](const std::string&) {};
  hooks.processEvents = [] {};
  hooks.cancelConfirmed = [] { return false; };
  hooks.log = [](const std::string&) {};
  return runSurfaceBestFit({kAll, 1, 1.0}, hooks);
}

// How close the coordinate search gets to the optimum of its own objective. The objective fixes
// its design points once (the measured points' own foot points), so even its optimum recovers
// only part of the example's motion; that is not what is measured here.
TEST(OcctBestFit, TheSearchEndsCloseToTheClosedFormOptimum) {
  ExampleRun run;
  std::vector<FitTarget> targets = prepareFitTargets(run.ctx, run.host);
  ASSERT_EQ(targets.size(), 340U);  // every point of the example reaches its face

  const Pose optimum = ClosedFormFit(targets);
  const SurfaceFitResult found = Search(targets);
  ASSERT_FALSE(found.cancelled);
  orientFitTargets(targets, -1, 0.5);  // the search left the normals reversed
  const double searched = scoreFit(targets, found.fitResult, kAll, -0.1, 0.1).diatAll;
  const double best = SumOfSquares(targets, optimum);
  double poseDistance = 0.0;
  for (const FitTarget& t : targets) {
    const Vec3 a = fitMovePt(found.fitResult, kAll, t.measPt);
    const Eigen::Vector3d o =
        optimum.r * Eigen::Vector3d(t.measPt.X, t.measPt.Y, t.measPt.Z) + optimum.t;
    poseDistance = std::max(poseDistance, (o - Eigen::Vector3d(a.X, a.Y, a.Z)).norm());
  }
  std::printf(
      "diatAll: search %.6f, closed-form optimum %.6f, ratio %.6f; largest distance of a "
      "target between the two poses %.4f mm\n",
      searched, best, searched / best, poseDistance);
  EXPECT_GE(searched, best * (1 - 1e-12));  // nothing beats the optimum
  EXPECT_LE(searched / best, 1.004);        // measured 1.00327
  EXPECT_LE(poseDistance, 0.02);            // measured 0.0156 mm
}

// The saved result model, read back, has the new axis system current, with its origin point.
TEST(OcctBestFit, TheResultModelKeepsTheNewAxisSystemCurrent) {
  for (const char* extension : {".xbf", ".step"}) {
    SCOPED_TRACE(extension);
    ExampleRun run;
    RunContext& ctx = run.ctx;
    occt::OcctCadHost& host = run.host;
    ASSERT_EQ(surfaceBestFitStep(ctx, host, host), StepResult::Continue);
    const AxisFrame frame = ctx.workingFrame;
    const std::string path = ::testing::TempDir() + "verolin-bestfit-result" + extension;
    EXPECT_TRUE(run.host.SaveAs(ctx.model.modelDoc, path).made);

    occt::OcctCadHost reader("Millimeter");
    const DocumentHandle doc = reader.OpenDocument(path);
    const PartHandle part = reader.Describe(doc, false, false).part;
    const auto systems = testing::AxisSystemsOf(reader, doc);
    ASSERT_EQ(systems.size(), 2U);
    EXPECT_TRUE(systems[1].current);
    EXPECT_FALSE(systems[0].current);
    const AxisFrame added = testing::FrameOf(systems[1]);
    const auto near = [](const Vec3& a, const Vec3& b) {
      return std::abs(a.X - b.X) < 1e-9 && std::abs(a.Y - b.Y) < 1e-9 && std::abs(a.Z - b.Z) < 1e-9;
    };
    EXPECT_TRUE(near(added.axisOrigin, frame.axisOrigin));
    EXPECT_TRUE(near(added.axisVecX, frame.axisVecX));
    EXPECT_TRUE(near(added.axisVecY, frame.axisVecY));
    EXPECT_TRUE(near(added.axisVecZ, frame.axisVecZ));
    // The origin point element stays in the set after the reference shapes.
    const ShapesHandle shapes = reader.GetShapes(reader.FindGeometricSet(part, "Verolin"));
    ASSERT_EQ(reader.ShapeCount(shapes), 12);
    EXPECT_TRUE(near(testing::PointOf(reader, reader.ShapeAt(shapes, 12)), frame.axisOrigin));
  }
}

}  // namespace
}  // namespace verolin::testing
