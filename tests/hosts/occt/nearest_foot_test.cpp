// The engine's foot points and normals in one call on the bundled example parts: exact answers,
// failures word for word, and the names the elements they replace would have taken used up.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hosts/host_error.h"
#include "hosts/nearest_foot.h"
#include "hosts/occt/engine_error.h"
#include "hosts/occt/occt_cad_host.h"

namespace verolin::occt {
namespace {
namespace fs = std::filesystem;

fs::path Example(const char* name) {
  const char* source = std::getenv("VEROLIN_SOURCE_DIR");
  return fs::path(source != nullptr ? source : VEROLIN_SOURCE_DIR_DEFAULT) / "examples" / name;
}

constexpr const char* kNoElement = "The element does not exist (closed, deleted or never made)";

fs::path SamplePart() {
  return Example("verolin-sample.step");
}

struct Sample {
  explicit Sample(const fs::path& path = SamplePart()) : host("Millimeter") {
    doc = host.OpenDocument(path.string());
    part = host.Describe(doc, false, false).part;
    set = host.FindGeometricSet(part, "Verolin");
    const ShapesHandle shapes = host.GetShapes(set);
    for (int i = 1; i <= host.ShapeCount(shapes); ++i) elements.push_back(host.ShapeAt(shapes, i));
  }

  // The highest number each name prefix has used.
  std::array<int, kNamePrefixCount> NamesUsed() { return host.ModelOf(doc).lastNumber; }

  OcctCadHost host;
  DocumentHandle doc;
  PartHandle part;
  GeometricSetHandle set;
  std::vector<ElementHandle> elements;  // every shape of the set: surfaces, lines, a point
};

std::vector<Vec3> Grid() {
  std::vector<Vec3> points;
  for (double x = -25; x <= 285; x += 31)
    for (double y = -20; y <= 180; y += 40)
      for (double z : {-7.0, 12.5, 33.0}) points.push_back({x, y, z});
  return points;
}

// Asking makes nothing in the model: no element, not even a short-lived one.
TEST(NearestFoot, MakesNoElement) {
  Sample sample;
  const std::uint64_t nextId = sample.host.ModelOf(sample.doc).nextId;
  const int shapes = sample.host.ShapeCount(sample.host.GetShapes(sample.set));
  for (const Vec3& p : Grid()) {
    for (ElementHandle e : sample.elements) sample.host.NearestFoot(p, e);
  }
  EXPECT_EQ(sample.host.ModelOf(sample.doc).nextId, nextId);
  EXPECT_EQ(sample.host.ShapeCount(sample.host.GetShapes(sample.set)), shapes);
}

// The top face (plane z = 20, normal +Z): the distance is signed along the face's normal; a
// point beyond the face's edge has no foot; a handle of nothing fails where referencing it does.
TEST(NearestFoot, SignedDistanceAndFailures) {
  Sample sample;
  const ElementHandle top = sample.elements.front();
  ASSERT_EQ(sample.host.RecordOf(top).name, "Surface.1");
  struct Case {
    Vec3 p;
    double signedDistance;
  } cases[] = {{{50, 30, 25}, 5.0}, {{50, 30, 17}, -3.0}, {{10, 5, 20.5}, 0.5}};
  for (const Case& c : cases) {
    const NearestFootResult r = sample.host.NearestFoot(c.p, top);
    ASSERT_TRUE(r.foot && r.normal);
    EXPECT_EQ(r.failedAt, ProjectionStage::none);
    EXPECT_NEAR(r.foot->Z, 20.0, 1e-12);
    EXPECT_NEAR(r.foot->X, c.p.X, 1e-12);
    EXPECT_NEAR(r.normal->Z, 1.0, 1e-12);
    EXPECT_NEAR(r.signedDistance, c.signedDistance, 1e-12);
  }

  const NearestFootResult beyond = sample.host.NearestFoot({150, 30, 25}, top);
  EXPECT_FALSE(beyond.foot);
  EXPECT_EQ(beyond.failedAt, ProjectionStage::updateProjection);
  EXPECT_NE(beyond.errorDescription.find("no point of Surface.1 lies along its normal"),
            std::string::npos);

  const ElementHandle nothing{top.id + 1000000};
  const NearestFootResult none = sample.host.NearestFoot({50, 30, 25}, nothing);
  EXPECT_FALSE(none.foot);
  EXPECT_EQ(none.failedAt, ProjectionStage::surfaceReference);
  EXPECT_EQ(none.errorDescription, kNoElement);
  EXPECT_EQ(none.errorCode, kErrorBadObject);
}

// The names each answer uses up, as the elements measuring it took them (projection and datum
// point; point, normal line and its copy), so that the marks made later keep their names.
TEST(NearestFoot, EachAnswerUsesUpTheNamesOfTheElementsItReplaces) {
  Sample sample;
  const ElementHandle top = sample.elements.front();  // plane z = 20 over x 0..100, y 0..60
  const ElementHandle line = sample.elements[7];
  ASSERT_EQ(sample.host.RecordOf(line).name, "Line.1");
  const ElementHandle nothing{top.id + 1000000};
  constexpr int kPoint = static_cast<int>(NamePrefix::kPoint);
  constexpr int kProject = static_cast<int>(NamePrefix::kProject);
  constexpr int kLine = static_cast<int>(NamePrefix::kLine);
  struct Case {
    const char* name;
    std::function<void()> ask;
    int points, projections, lines;
  } cases[] = {
      {"foot",
       [&] {
         sample.host.NearestFoot({50, 30, 25}, top);
       },
       1, 1, 0},
      {"no foot",
       [&] {
         sample.host.NearestFoot({150, 30, 25}, top);
       },
       0, 1, 0},
      {"foot on nothing",
       [&] {
         sample.host.NearestFoot({50, 30, 25}, nothing);
       },
       0, 0, 0},
      {"feet on two",
       [&] {
         sample.host.NearestFeet({50, 30, 25}, {top, top});
       },
       3, 2, 0},
      {"feet out of range",
       [&] {
         sample.host.NearestFeet({1e9, 0, 0}, {top});
       },
       0, 0, 0},
      {"normal",
       [&] {
         sample.host.NormalAt(top, {50, 30, 20});
       },
       1, 0, 2},
      {"no normal",
       [&] {
         sample.host.NormalAt(top, {150, 30, 20});
       },
       1, 0, 1},
      {"normal of a line",
       [&] {
         sample.host.NormalAt(line, {50, 30, 20});
       },
       1, 0, 1},
      {"normal on nothing",
       [&] {
         sample.host.NormalAt(nothing, {50, 30, 20});
       },
       0, 0, 0},
      {"normal out of range",
       [&] {
         sample.host.NormalAt(top, {1e9, 30, 20});
       },
       0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::array<int, kNamePrefixCount> want = sample.NamesUsed();
    want[kPoint] += c.points;
    want[kProject] += c.projections;
    want[kLine] += c.lines;
    c.ask();
    EXPECT_EQ(sample.NamesUsed(), want);
  }
}

// The normal at a foot follows the face: +Z on the top face, the failures name the normal line
// that would have been made.
TEST(NormalAt, NormalsAndFailures) {
  Sample sample;
  const ElementHandle top = sample.elements.front();
  const SurfaceNormalResult up = sample.host.NormalAt(top, {50, 30, 20});
  ASSERT_TRUE(up.normal);
  EXPECT_EQ(up.failedAt, NormalStage::none);
  EXPECT_NEAR(up.normal->X, 0.0, 1e-12);
  EXPECT_NEAR(up.normal->Y, 0.0, 1e-12);
  EXPECT_NEAR(up.normal->Z, 1.0, 1e-12);

  const int lines = sample.NamesUsed()[static_cast<int>(NamePrefix::kLine)];
  const SurfaceNormalResult beyond = sample.host.NormalAt(top, {150, 30, 20});
  EXPECT_FALSE(beyond.normal);
  EXPECT_EQ(beyond.failedAt, NormalStage::construction);
  EXPECT_EQ(beyond.errorDescription, "Cannot compute Line." + std::to_string(lines + 1) +
                                         ": the point has no normal on Surface.1");
  EXPECT_EQ(beyond.errorCode, kErrorUpdateFailed);

  const ElementHandle line = sample.elements[7];
  const SurfaceNormalResult ofLine = sample.host.NormalAt(line, {50, 30, 20});
  EXPECT_EQ(ofLine.failedAt, NormalStage::construction);
  EXPECT_EQ(ofLine.errorDescription,
            "Cannot compute Line." + std::to_string(lines + 2) + ": Line.1 is not a surface");

  const SurfaceNormalResult none = sample.host.NormalAt(ElementHandle{top.id + 1000000}, {0, 0, 0});
  EXPECT_EQ(none.failedAt, NormalStage::surfaceReference);
  EXPECT_EQ(none.errorDescription, kNoElement);

  const SurfaceNormalResult far = sample.host.NormalAt(top, {1e9, 30, 20});
  EXPECT_EQ(far.failedAt, NormalStage::construction);
  EXPECT_EQ(far.errorDescription, "A coordinate is out of range (1e+09, 30, 20)");
  EXPECT_EQ(far.errorCode, kErrorBadArgument);
}

// The feet of a point that is not in the model are NearestFoot's on each surface in turn.
TEST(NearestFeet, AreTheFeetOfEachSurfaceInTurn) {
  Sample byFeet, byFoot;
  int feet = 0;
  for (const Vec3& p : Grid()) {
    const PointFeet got = byFeet.host.NearestFeet(p, byFeet.elements);
    ASSERT_TRUE(got.measured);
    ASSERT_EQ(got.feet.size(), byFoot.elements.size());
    for (std::size_t s = 0; s < byFoot.elements.size(); ++s) {
      const NearestFootResult want = byFoot.host.NearestFoot(p, byFoot.elements[s]);
      const NearestFootResult& g = got.feet[s];
      EXPECT_EQ(g.failedAt, want.failedAt);
      ASSERT_EQ(g.foot.has_value(), want.foot.has_value());
      if (!want.foot) continue;
      ++feet;
      EXPECT_EQ(g.foot->X, want.foot->X);
      EXPECT_EQ(g.foot->Y, want.foot->Y);
      EXPECT_EQ(g.foot->Z, want.foot->Z);
      EXPECT_EQ(g.signedDistance, want.signedDistance);
    }
  }
  EXPECT_GT(feet, 100);

  // Out of the model's range: not measured.
  const PointFeet far = byFeet.host.NearestFeet({1e9, 0, 0}, byFeet.elements);
  EXPECT_FALSE(far.measured);
  EXPECT_TRUE(far.feet.empty());
  EXPECT_EQ(far.errorDescription, "A coordinate is out of range (1e+09, 0, 0)");
  EXPECT_EQ(far.errorCode, kErrorBadArgument);
}

}  // namespace
}  // namespace verolin::occt
