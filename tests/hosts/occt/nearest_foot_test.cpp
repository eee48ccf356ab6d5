// The engine's foot points and normals in one call, against the same feet and normals measured
// with construction elements (point, projection, datum point; normal line and its copy) on the
// bundled example parts.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "hosts/host_error.h"
#include "hosts/nearest_foot.h"
#include "hosts/occt/occt_cad_host.h"

namespace verolin::occt {
namespace {
namespace fs = std::filesystem;

fs::path Example(const char* name) {
  const char* source = std::getenv("VEROLIN_SOURCE_DIR");
  return fs::path(source != nullptr ? source : VEROLIN_SOURCE_DIR_DEFAULT) / "examples" / name;
}

fs::path SamplePart() {
  return Example("verolin-sample.step");
}

struct Sample {
  explicit Sample(const fs::path& path = SamplePart()) : host("Millimeter") {
    doc = host.OpenDocument(path.string());
    part = host.PartOf(doc);
    set = host.FindGeometricSet(part, "Verolin");
    factory = host.ShapeFactoryOf(part);
    const ShapesHandle shapes = host.GetShapes(set);
    for (int i = 1; i <= host.ShapeCount(shapes); ++i) elements.push_back(host.ShapeAt(shapes, i));
  }

  // A point element at p, as the matching loop places each measured point.
  ElementHandle PlacePoint(const Vec3& p) {
    const ElementHandle point = host.CreatePointXYZ(factory, p.X, p.Y, p.Z);
    host.AppendShape(set, point);
    host.UpdateElement(part, point);
    host.UpdatePart(part);
    return point;
  }

  // The foot measured through a projection and a datum point, deleted again afterwards.
  NearestFootResult FootThroughElements(ElementHandle point, ElementHandle surface) {
    NearestFootResult out;
    const ElementHandle projection = host.CreateProjection(factory, host.MakeReference(part, point),
                                                           host.MakeReference(part, surface));
    host.SetProjectionOptions(projection, 0, true, 0);
    host.AppendShape(set, projection);
    if (const std::optional<HostError> failed = host.TryUpdateElement(part, projection)) {
      out.failedAt = ProjectionStage::updateProjection;
      out.errorDescription = failed->description();
      out.errorCode = failed->code();
      host.DeleteShape(factory, projection);
      return out;
    }
    host.UpdatePart(part);
    out.normal = host.GetFootNormal(projection);
    const ElementHandle datum =
        host.CreateDatumPoint(factory, host.MakeReference(part, projection));
    host.AppendShape(set, datum);
    host.UpdateElement(part, datum);
    host.DeleteShape(factory, projection);
    out.foot = host.GetCoordinates(datum);
    host.DeleteShape(factory, datum);
    return out;
  }

  // The normal at a point measured through a point element there, a normal line 0..10 mm and its
  // copy, each deleted again afterwards.
  SurfaceNormalResult NormalThroughElements(ElementHandle surface, const Vec3& at) {
    SurfaceNormalResult out;
    ReferenceHandle surfaceRef;
    try {
      surfaceRef = host.MakeReference(part, surface);
    } catch (const HostError& e) {
      out.failedAt = NormalStage::surfaceReference;
      out.errorDescription = e.description();
      out.errorCode = e.code();
      return out;
    }
    ElementHandle point;
    ElementHandle line;
    try {
      point = PlacePoint(at);
      line = host.CreateNormalLine(factory, surfaceRef, host.MakeReference(part, point), 0.0, 10.0,
                                   false);
      host.AppendShape(set, line);
      host.UpdateElement(part, line);
      host.UpdatePart(part);
      const ElementHandle copy = host.CreateDatumLine(factory, host.MakeReference(part, line));
      host.AppendShape(set, copy);
      host.UpdateElement(part, copy);
      host.UpdatePart(part);
      host.DeleteShape(factory, line);
      line = ElementHandle{};
      out.normal = host.GetDirection(copy);
      host.DeleteShape(factory, copy);
    } catch (const HostError& e) {
      out.failedAt = NormalStage::construction;
      out.errorDescription = e.description();
      out.errorCode = e.code();
    }
    if (line) host.DeleteShape(factory, line);
    if (point) host.DeleteShape(factory, point);
    return out;
  }

  // The highest number each name prefix has used.
  std::array<int, kNamePrefixCount> NamesUsed() { return host.ModelOf(doc).lastNumber; }

  OcctCadHost host;
  DocumentHandle doc;
  PartHandle part;
  GeometricSetHandle set;
  ShapeFactoryHandle factory;
  std::vector<ElementHandle> elements;  // every shape of the set: surfaces, lines, a point
};

std::vector<Vec3> Grid() {
  std::vector<Vec3> points;
  for (double x = -25; x <= 285; x += 31)
    for (double y = -20; y <= 180; y += 40)
      for (double z : {-7.0, 12.5, 33.0}) points.push_back({x, y, z});
  return points;
}

// Same feet, normals and failures word for word (the failures name the projection that would
// have been made, so the names used up must match too), and the next point made afterwards is
// named alike in both.
TEST(NearestFoot, AnswersAsAProjectionElementWould) {
  Sample byCall, byElements;
  int feet = 0, failures = 0;
  for (const Vec3& p : Grid()) {
    byCall.PlacePoint(p);
    const ElementHandle point = byElements.PlacePoint(p);
    for (std::size_t s = 0; s < byCall.elements.size(); ++s) {
      SCOPED_TRACE(byCall.host.NameOf(byCall.elements[s]) + " from (" + std::to_string(p.X) + ", " +
                   std::to_string(p.Y) + ", " + std::to_string(p.Z) + ")");
      const NearestFootResult got = byCall.host.NearestFoot(p, byCall.elements[s]);
      const NearestFootResult want = byElements.FootThroughElements(point, byElements.elements[s]);
      ASSERT_EQ(got.failedAt, want.failedAt);
      EXPECT_EQ(got.errorDescription, want.errorDescription);
      EXPECT_EQ(got.errorCode, want.errorCode);
      ASSERT_EQ(got.foot.has_value(), want.foot.has_value());
      if (!want.foot) {
        ++failures;
        continue;
      }
      ++feet;
      EXPECT_EQ(got.foot->X, want.foot->X);
      EXPECT_EQ(got.foot->Y, want.foot->Y);
      EXPECT_EQ(got.foot->Z, want.foot->Z);
      ASSERT_TRUE(got.normal && want.normal);
      EXPECT_EQ(got.normal->X, want.normal->X);
      EXPECT_EQ(got.normal->Y, want.normal->Y);
      EXPECT_EQ(got.normal->Z, want.normal->Z);
      const Vec3 d{p.X - got.foot->X, p.Y - got.foot->Y, p.Z - got.foot->Z};
      EXPECT_NEAR(got.signedDistance,
                  d.X * got.normal->X + d.Y * got.normal->Y + d.Z * got.normal->Z, 1e-12);
    }
  }
  // Both outcomes, and the "not a surface" one of the lines and the point, were met.
  EXPECT_GT(feet, 100);
  EXPECT_GT(failures, 100);
  EXPECT_EQ(byCall.host.NameOf(byCall.PlacePoint({1, 2, 3})),
            byElements.host.NameOf(byElements.PlacePoint({1, 2, 3})));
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
  ASSERT_EQ(sample.host.NameOf(top), "Surface.1");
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
  std::string referenceError;
  try {
    sample.host.MakeReference(sample.part, nothing);
  } catch (const HostError& e) {
    referenceError = e.description();
  }
  ASSERT_FALSE(referenceError.empty());
  const NearestFootResult none = sample.host.NearestFoot({50, 30, 25}, nothing);
  EXPECT_FALSE(none.foot);
  EXPECT_EQ(none.failedAt, ProjectionStage::surfaceReference);
  EXPECT_EQ(none.errorDescription, referenceError);
}

// The normal at every foot of the grid on every shape of both example parts (plane, cylinder,
// sphere, free-form; the faces of a solid, half of them reversed), and at the grid points
// themselves, most of which lie on no surface: the same normal bit for bit, the same failures word
// for word, and the same names used up.
TEST(NormalAt, AnswersAsANormalLineAndItsCopyWould) {
  for (const char* part : {"verolin-sample.step", "verolin-body.step"}) {
    SCOPED_TRACE(part);
    Sample byCall(Example(part)), byElements(Example(part));
    int normals = 0, failures = 0;
    for (const Vec3& p : Grid()) {
      for (std::size_t s = 0; s < byCall.elements.size(); ++s) {
        const NearestFootResult foot = byCall.host.NearestFoot(p, byCall.elements[s]);
        byElements.host.NearestFoot(p, byElements.elements[s]);
        for (const Vec3& at : {foot.foot.value_or(p), p}) {
          SCOPED_TRACE(byCall.host.NameOf(byCall.elements[s]) + " at (" + std::to_string(at.X) +
                       ", " + std::to_string(at.Y) + ", " + std::to_string(at.Z) + ")");
          const SurfaceNormalResult got = byCall.host.NormalAt(byCall.elements[s], at);
          const SurfaceNormalResult want =
              byElements.NormalThroughElements(byElements.elements[s], at);
          ASSERT_EQ(got.failedAt, want.failedAt);
          EXPECT_EQ(got.errorDescription, want.errorDescription);
          EXPECT_EQ(got.errorCode, want.errorCode);
          ASSERT_EQ(got.normal.has_value(), want.normal.has_value());
          if (!want.normal) {
            ++failures;
            continue;
          }
          ++normals;
          EXPECT_EQ(got.normal->X, want.normal->X);
          EXPECT_EQ(got.normal->Y, want.normal->Y);
          EXPECT_EQ(got.normal->Z, want.normal->Z);
        }
      }
    }
    EXPECT_GT(normals, 100);
    EXPECT_GT(failures, 100);
    EXPECT_EQ(byCall.NamesUsed(), byElements.NamesUsed());
  }
}

// A surface handle of nothing fails where referencing it does, a point out of range where making
// the point does; neither uses up a name of the normal line.
TEST(NormalAt, FailuresOfTheReferenceAndThePoint) {
  Sample byCall, byElements;
  const ElementHandle top = byCall.elements.front();
  const ElementHandle nothing{top.id + 1000000};
  for (const auto& [surface, at] :
       {std::pair{nothing, Vec3{50, 30, 20}}, std::pair{top, Vec3{1e9, 30, 20}}}) {
    const SurfaceNormalResult got = byCall.host.NormalAt(surface, at);
    const SurfaceNormalResult want = byElements.NormalThroughElements(surface, at);
    EXPECT_FALSE(got.normal);
    EXPECT_EQ(got.failedAt, want.failedAt);
    EXPECT_EQ(got.errorDescription, want.errorDescription);
    EXPECT_EQ(got.errorCode, want.errorCode);
  }
  EXPECT_EQ(byCall.NamesUsed(), byElements.NamesUsed());
  EXPECT_EQ(byCall.host.NormalAt(nothing, {50, 30, 20}).failedAt, NormalStage::surfaceReference);
  EXPECT_EQ(byCall.host.NormalAt(top, {1e9, 30, 20}).failedAt, NormalStage::construction);
}

// The feet of a point that is not in the model are NearestFoot's, and the names a point element
// made for it would have used are used up.
TEST(NearestFeet, AnswersAsATemporaryPointAndItsFeetWould) {
  Sample byCall, byElements;
  int feet = 0;
  for (const Vec3& p : Grid()) {
    const PointFeet got = byCall.host.NearestFeet(p, byCall.elements);
    const ElementHandle point = byElements.PlacePoint(p);
    ASSERT_TRUE(got.measured);
    ASSERT_EQ(got.feet.size(), byElements.elements.size());
    for (std::size_t s = 0; s < byElements.elements.size(); ++s) {
      const NearestFootResult want = byElements.host.NearestFoot(p, byElements.elements[s]);
      const NearestFootResult& g = got.feet[s];
      EXPECT_EQ(g.failedAt, want.failedAt);
      EXPECT_EQ(g.errorDescription, want.errorDescription);
      ASSERT_EQ(g.foot.has_value(), want.foot.has_value());
      if (!want.foot) continue;
      ++feet;
      EXPECT_EQ(g.foot->X, want.foot->X);
      EXPECT_EQ(g.foot->Y, want.foot->Y);
      EXPECT_EQ(g.foot->Z, want.foot->Z);
      EXPECT_EQ(g.signedDistance, want.signedDistance);
    }
    byElements.host.DeleteShape(byElements.factory, point);
  }
  EXPECT_GT(feet, 100);
  EXPECT_EQ(byCall.NamesUsed(), byElements.NamesUsed());

  // Out of the model's range: not measured, with the error making the point gives.
  std::string pointError;
  try {
    byElements.host.CreatePointXYZ(byElements.factory, 1e9, 0, 0);
  } catch (const HostError& e) {
    pointError = e.description();
  }
  ASSERT_FALSE(pointError.empty());
  const PointFeet far = byCall.host.NearestFeet({1e9, 0, 0}, byCall.elements);
  EXPECT_FALSE(far.measured);
  EXPECT_TRUE(far.feet.empty());
  EXPECT_EQ(far.errorDescription, pointError);
  EXPECT_EQ(byCall.NamesUsed(), byElements.NamesUsed());
}

}  // namespace
}  // namespace verolin::occt
