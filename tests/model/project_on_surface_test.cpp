/*
 * Checks projectOnSurface, which finds where a placed point lands on a surface along its normal.
 * It builds a projection and a datum point in the fake host, reads the datum point's coordinates
 * and deletes both constructions. RunWithPlane opens a model holding a plane at z = 50.8, and
 * PlacePoint adds the point to project. kSurfaceCalls is the exact host call sequence of one
 * successful projection; the last test makes each of those calls fail in turn. It then checks
 * whether a foot still comes back, which stage is blamed and what construction is left.
 */
#include "model/project_on_surface.h"

#include <gtest/gtest.h>

#include <memory>

#include "fakes/fake_surfaces.h"
#include "model/model_fixture.h"
#include "support/vec3_matchers.h"

namespace verolin::testing {
namespace {

// The element of the first fake surface with that name.
ElementHandle Surface(FakeRun& r, const std::string& name) {
  return SurfacesNamed(r.cad, {name}).front().element;
}

// The run is kept on the heap so that its context, built over the run's own members, still refers
// to them after being returned. The plane at z = 50.8 lies exactly 2 inches up.
std::unique_ptr<FakeRun> RunWithPlane(const std::string& unitName = "Millimeter") {
  auto r = std::make_unique<FakeRun>();
  r->cad.unitName = unitName;
  r->cad.AddSurface("Surface.1", Plane({0, 0, 50.8}, {0, 0, 1}));
  r->Open();
  return r;
}

// Construction elements of the search not deleted, in the set or not.
std::size_t ConstructionsLeft(const FakeCadHost& cad) {
  // Counts projections and datum points not yet deleted, whether or not they are still in the set.
  std::size_t left = 0;
  for (const FakeElement* e : cad.AllElements()) {
    const bool construction = e->kind == FakeKind::Projection || e->kind == FakeKind::DatumPoint;
    if (construction && !e->deleted) ++left;
  }
  return left;
}

// The projection is made, set up, appended and updated, and its foot normal is read; a datum point
// is then built on it. After that the projection is deleted, the part updated, the coordinates
// read and the datum point deleted: 16 calls in all.
const std::vector<std::string> kSurfaceCalls = {
    "MakeReference",    "CreateProjection", "SetProjectionOptions", "AppendShape",
    "UpdateElement",    "UpdatePart",       "GetFootNormal",        "MakeReference",
    "CreateDatumPoint", "AppendShape",      "UpdateElement",        "UpdatePart",
    "DeleteShape",      "UpdatePart",       "GetCoordinates",       "DeleteShape"};

// The point (3, 4, 60) drops straight onto the plane z = 50.8, giving (3, 4, 50.8). The projection
// gets options {0, 1, 0}, and both constructions end deleted.
TEST(ProjectOnSurface, ProjectsAlongTheNormalThroughADatumPointAndCleansUp) {
  auto r = RunWithPlane();
  const ReferenceHandle point = PlacePoint(*r, {3, 4, 60});
  const std::size_t start = r->cad.failer.calls().size();
  const auto foot = projectOnSurface(r->cad, r->ctx.model, point, Surface(*r, "Surface.1"), 1).foot;
  ASSERT_TRUE(foot.has_value());
  EXPECT_TRUE(Vec3Near(*foot, {3, 4, 50.8}, 0.0));
  EXPECT_EQ(r->CallsFrom(start), kSurfaceCalls);
  EXPECT_EQ(ConstructionsLeft(r->cad), 0U);
  for (const FakeElement* e : r->cad.AllElements()) {
    if (e->kind == FakeKind::Projection) {
      EXPECT_EQ(e->projectionOptions, (std::array<int, 3>{0, 1, 0}));
      EXPECT_TRUE(e->deleted);
    }
    if (e->kind == FakeKind::DatumPoint) {
      EXPECT_TRUE(e->deleted);
    }
  }
  // The placed point is untouched.
  EXPECT_EQ(r->cad.InSet(FakeKind::Point).size(), 1U);
}

// The last argument is the unit flag, 2 for inches. The point (25.4, 0, 76.2) lands at (25.4, 0,
// 50.8) mm, which is (1, 0, 2) after division by 25.4.
TEST(ProjectOnSurface, InchFootPointIsDividedBy25_4) {
  auto r = RunWithPlane("Inch");
  const ReferenceHandle point = PlacePoint(*r, {25.4, 0, 76.2});
  const auto foot = projectOnSurface(r->cad, r->ctx.model, point, Surface(*r, "Surface.1"), 2).foot;
  ASSERT_TRUE(foot.has_value());
  // (25.4, 0, 50.8) mm is exactly (1, 0, 2) inch after the division.
  EXPECT_TRUE(Vec3Near(*foot, {1, 0, 2}, 0.0));
}

// A surface the normal cannot reach gives no foot, and the half-built constructions are still
// removed, leaving the part able to update.
TEST(ProjectOnSurface, NoNormalProjectionLeavesNoTrace) {
  auto r = RunWithPlane();
  r->cad.AddSurface("Surface.9", Unreachable());
  const ReferenceHandle point = PlacePoint(*r, {0, 0, 0});
  EXPECT_FALSE(
      projectOnSurface(r->cad, r->ctx.model, point, Surface(*r, "Surface.9"), 1).foot.has_value());
  EXPECT_EQ(ConstructionsLeft(r->cad), 0U);
  EXPECT_NO_THROW(r->cad.UpdatePart(r->ctx.model.part));
  EXPECT_FALSE(projectOnSurface(r->cad, r->ctx.model, point, Surface(*r, "Surface.404"), 1)
                   .foot.has_value());
}

TEST(ProjectOnSurface, AnyFailingCallSkipsTheSurfaceOrIsHarmlessAndIsNamed) {
  // Which single failing call still gives the foot point (only part updates after the datum
  // point, the deletion of the projection and the final clean-up do), and which stage a failing
  // call is reported as.
  using S = ProjectionStage;
  const std::vector<S> stages = {S::surfaceReference,
                                 S::createProjection,
                                 S::optionsOrAppend,
                                 S::optionsOrAppend,
                                 S::updateProjection,
                                 S::updatePart,
                                 S::none,
                                 S::datumPoint,
                                 S::datumPoint,
                                 S::datumPoint,
                                 S::datumPoint,
                                 S::none,
                                 S::none,
                                 S::none,
                                 S::datumPoint,
                                 S::none};
  ASSERT_EQ(stages.size(), kSurfaceCalls.size());
  for (std::size_t k = 1; k <= kSurfaceCalls.size(); ++k) {
    SCOPED_TRACE(kSurfaceCalls[k - 1] + " #" + std::to_string(k));
    auto r = RunWithPlane();
    const ReferenceHandle point = PlacePoint(*r, {3, 4, 60});
    // The failure index is counted on from the calls already recorded, so the k-th call of this
    // projection is the one that fails.
    r->cad.failer.FailAtCall(static_cast<int>(r->cad.failer.calls().size() + k));
    SurfaceProjection result;
    EXPECT_NO_THROW(result =
                        projectOnSurface(r->cad, r->ctx.model, point, Surface(*r, "Surface.1"), 1));
    // A foot comes back only where the stage is none: the foot normal read (call 7), the part
    // updates and projection deletion after the datum point (calls 12 to 14), and the final
    // deletion (call 16).
    EXPECT_EQ(result.foot.has_value(), stages[k - 1] == S::none);
    EXPECT_EQ(result.failedAt, stages[k - 1]);
    if (result.foot) {
      EXPECT_TRUE(Vec3Near(*result.foot, {3, 4, 50.8}, 0.0));
    } else {
      EXPECT_EQ(result.errorDescription, kSurfaceCalls[k - 1] + " failed");
      EXPECT_EQ(result.errorCode, -2147467259L);
    }
    // Only a failed deletion of the datum point itself leaves it behind.
    EXPECT_EQ(ConstructionsLeft(r->cad), k == 16 ? 1U : 0U);
  }
}

}  // namespace
}  // namespace verolin::testing
