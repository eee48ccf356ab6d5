#include "hosts/occt/occt_cad_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <optional>

#include "hosts/occt/engine_error.h"
#include "hosts/occt/model_builder.h"
#include "support/vec3_matchers.h"
#include "test_shapes.h"

namespace verolin::occt {
namespace {
using testing::CylinderFixture;
using testing::FreeFormFixture;
using testing::LineEdge;
using testing::PlaneFixture;
using testing::SphereFixture;
using testing::Vertex;
using verolin::testing::Vec3Near;

constexpr double kPi = 3.14159265358979323846;
constexpr double kAnalyticTol = 1e-9;  // closed-form extrema, rounding only
constexpr double kFreeFormTol = 1e-7;  // Newton's stopping point

Vec3 ToVec3(const gp_Pnt& p) {
  return Vec3{p.X(), p.Y(), p.Z()};
}
Vec3 ToVec3(const gp_Dir& d) {
  return Vec3{d.X(), d.Y(), d.Z()};
}

// The error a call throws, or none.
template <class Call>
std::optional<HostError> ErrorOf(Call call) {
  try {
    call();
  } catch (const HostError& e) {
    return e;
  }
  return std::nullopt;
}

// A part with the set "Verolin" of every kind of shape, opened in the engine.
class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    CylinderFixture halfCylinder;
    halfCylinder.a1 = kPi;
    std::vector<ModelShape> shapes = {
        {"Surface.1", plane.Face(), true, Rgb{10, 20, 30}},
        {"Surface.2", halfCylinder.Face(), true, std::nullopt},
        {"ｻｰﾌｪｽ.3", sphere.Face(), false, std::nullopt},
        {"Line.1", LineEdge(gp_Pnt(1.5, 2.5, -3.0), gp_Pnt(1.5, 2.5, 37.0)), true, std::nullopt},
        {"Point.1", Vertex(gp_Pnt(-7.25, 8.5, 0.125)), true, std::nullopt},
        {"Surface.4", freeForm.Face(), true, std::nullopt},
    };
    doc = host.AdoptModel(MakeModelWithSet("Part1", "Verolin", shapes));
    part = host.PartOf(doc);
    set = host.FindGeometricSet(part, "Verolin");
    shapesOfSet = host.GetShapes(set);
    factory = host.ShapeFactoryOf(part);
  }

  // Places a point in the set as the matching loop does and returns its reference.
  ReferenceHandle PlacePoint(const gp_Pnt& p) {
    const ElementHandle point = host.CreatePointXYZ(factory, p.X(), p.Y(), p.Z());
    host.AppendShape(set, point);
    host.UpdateElement(part, point);
    host.UpdatePart(part);
    return host.MakeReference(part, point);
  }

  // The per-surface protocol of the nearest-surface search; empty when the projection fails.
  std::optional<Vec3> FootThroughHost(ReferenceHandle point, const std::string& surfaceName) {
    const ElementHandle surface = host.ShapeAt(host.GetShapes(set), surfaceName);
    const ReferenceHandle surfaceRef = host.MakeReference(part, surface);
    const ElementHandle projection = host.CreateProjection(factory, point, surfaceRef);
    host.SetProjectionOptions(projection, 0, true, 0);
    host.AppendShape(set, projection);
    try {
      host.UpdateElement(part, projection);
      host.UpdatePart(part);
    } catch (const HostError&) {
      host.DeleteShape(factory, projection);
      return std::nullopt;
    }
    const ReferenceHandle projectionRef = host.MakeReference(part, projection);
    const ElementHandle datum = host.CreateDatumPoint(factory, projectionRef);
    host.AppendShape(set, datum);
    host.UpdateElement(part, datum);
    host.UpdatePart(part);
    host.DeleteShape(factory, projectionRef);
    host.UpdatePart(part);
    const Vec3 foot = host.GetCoordinates(datum);
    host.DeleteShape(factory, datum);
    return foot;
  }

  int ShowStateOf(ElementHandle element) { return host.RecordOf(element).shown ? 0 : 1; }

  PlaneFixture plane;
  SphereFixture sphere;
  FreeFormFixture freeForm;
  OcctCadHost host{"Millimeter"};
  DocumentHandle doc;
  PartHandle part;
  GeometricSetHandle set;
  ShapesHandle shapesOfSet;
  ShapeFactoryHandle factory;
};

TEST_F(EngineFixture, SetHoldsTheShapesInOrderWithTypeAndShowState) {
  struct Expected {
    std::string name;
    int type;
    int showState;
  } expected[] = {{"Surface.1", 5, 0}, {"Surface.2", 5, 0}, {"ｻｰﾌｪｽ.3", 5, 1},
                  {"Line.1", 3, 0},    {"Point.1", 1, 0},   {"Surface.4", 5, 0}};
  ASSERT_EQ(host.ShapeCount(shapesOfSet), 6);
  for (int i = 1; i <= 6; ++i) {
    const Expected& e = expected[i - 1];
    SCOPED_TRACE(e.name);
    const ElementHandle shape = host.ShapeAt(shapesOfSet, i);
    EXPECT_EQ(host.NameOf(shape), e.name);
    EXPECT_EQ(static_cast<int>(host.RecordOf(shape).geometry.type), e.type);
    EXPECT_EQ(ShowStateOf(shape), e.showState);
    EXPECT_EQ(host.ShapeAt(shapesOfSet, e.name), shape);
  }
}

TEST_F(EngineFixture, LookUpFailuresSayWhat) {
  struct Case {
    const char* name;
    std::function<void()> call;
    std::string description;
    long code;
  } cases[] = {
      {"missing set", [&] { host.FindGeometricSet(part, "Nothing"); },
       "The part has no geometrical set named \"Nothing\"", kErrorNotFound},
      {"missing shape", [&] { host.ShapeAt(shapesOfSet, "Surface.9"); },
       "The set Verolin holds no shape named \"Surface.9\"", kErrorNotFound},
      {"shape number 0", [&] { host.ShapeAt(shapesOfSet, 0); },
       "The set holds no shape number 0 (it holds 6)", kErrorBadArgument},
      {"shape number 7", [&] { host.ShapeAt(shapesOfSet, 7); },
       "The set holds no shape number 7 (it holds 6)", kErrorBadArgument},
      {"a surface as a set",
       [&] { host.GetShapes(GeometricSetHandle{host.ShapeAt(shapesOfSet, 1).id}); },
       "Surface.1 is not a geometrical set", kErrorBadArgument},
      {"coordinates of a surface", [&] { host.GetCoordinates(host.ShapeAt(shapesOfSet, 1)); },
       "Surface.1 is not a point", kErrorBadArgument},
      {"direction of a point", [&] { host.GetDirection(host.ShapeAt(shapesOfSet, 5)); },
       "Point.1 is not a straight line", kErrorBadArgument},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto error = ErrorOf(c.call);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->description(), c.description);
    EXPECT_EQ(error->code(), c.code);
  }
}

TEST_F(EngineFixture, ProjectionProtocolGivesExactFeetAndLeavesNoTrace) {
  CylinderFixture halfCylinder;
  const ReferenceHandle onPlane = PlacePoint(plane.At(3.7, -2.9, 0.4321));
  const ReferenceHandle nearCylinder = PlacePoint(halfCylinder.At(1.1, 17.0, 14.0));
  const ReferenceHandle overFreeForm = PlacePoint(freeForm.At(0.37, 0.61, -0.8));
  const int count = host.ShapeCount(shapesOfSet);

  auto foot = FootThroughHost(onPlane, "Surface.1");
  ASSERT_TRUE(foot.has_value());
  EXPECT_TRUE(Vec3Near(*foot, ToVec3(plane.At(3.7, -2.9, 0.0)), kAnalyticTol));
  foot = FootThroughHost(nearCylinder, "Surface.2");
  ASSERT_TRUE(foot.has_value());
  EXPECT_TRUE(Vec3Near(*foot, ToVec3(halfCylinder.At(1.1, 17.0, 12.5)), kAnalyticTol));
  foot = FootThroughHost(overFreeForm, "Surface.4");
  ASSERT_TRUE(foot.has_value());
  EXPECT_TRUE(Vec3Near(*foot, ToVec3(freeForm.Foot(0.37, 0.61)), kFreeFormTol));
  // A hidden surface still projects; hiding only keeps it out of the gathering.
  const ReferenceHandle nearSphere = PlacePoint(sphere.At(0.3, 0.2, 9.0));
  foot = FootThroughHost(nearSphere, "ｻｰﾌｪｽ.3");
  ASSERT_TRUE(foot.has_value());
  EXPECT_TRUE(Vec3Near(*foot, ToVec3(sphere.At(0.3, 0.2, sphere.radius)), kAnalyticTol));

  EXPECT_EQ(host.ShapeCount(shapesOfSet), count + 1);
}

TEST_F(EngineFixture, ProjectionWithoutFootFailsAtUpdateAndDeletesCleanly) {
  CylinderFixture halfCylinder;
  const ReferenceHandle behind = PlacePoint(halfCylinder.At(1.5 * kPi, 20.0, 25.0));
  const int count = host.ShapeCount(shapesOfSet);
  const ElementHandle surface = host.ShapeAt(shapesOfSet, "Surface.2");
  const ElementHandle projection =
      host.CreateProjection(factory, behind, host.MakeReference(part, surface));
  host.SetProjectionOptions(projection, 0, true, 0);
  host.AppendShape(set, projection);
  const auto error = ErrorOf([&] { host.UpdateElement(part, projection); });
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->description(),
            "Cannot compute Project.1: no point of Surface.2 lies along its normal from the point");
  EXPECT_EQ(error->code(), kErrorUpdateFailed);
  // Reported once: the part update that follows does not fail again.
  EXPECT_NO_THROW(host.UpdatePart(part));
  host.DeleteShape(factory, projection);
  EXPECT_EQ(host.ShapeCount(shapesOfSet), count);
  EXPECT_FALSE(FootThroughHost(behind, "Surface.2").has_value());
}

// The non-throwing update gives the same failure as UpdateElement, marks the element failed in
// the same way, and computes the same foot when there is one.
TEST_F(EngineFixture, TryUpdateElementHandsBackWhatUpdateElementThrows) {
  CylinderFixture halfCylinder;
  const ElementHandle surface = host.ShapeAt(shapesOfSet, "Surface.2");
  const auto projectionFrom = [&](const gp_Pnt& p) {
    const ElementHandle projection =
        host.CreateProjection(factory, PlacePoint(p), host.MakeReference(part, surface));
    host.SetProjectionOptions(projection, 0, true, 0);
    host.AppendShape(set, projection);
    return projection;
  };

  const ElementHandle behind = projectionFrom(halfCylinder.At(1.5 * kPi, 20.0, 25.0));
  const std::optional<HostError> error = host.TryUpdateElement(part, behind);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->description(),
            "Cannot compute Project.1: no point of Surface.2 lies along its normal from the point");
  EXPECT_EQ(error->code(), kErrorUpdateFailed);
  EXPECT_NO_THROW(host.UpdatePart(part));
  EXPECT_THROW(host.GetCoordinates(behind), HostError);

  const ElementHandle outside = projectionFrom(halfCylinder.At(0.5 * kPi, 20.0, 25.0));
  EXPECT_FALSE(host.TryUpdateElement(part, outside).has_value());
  EXPECT_TRUE(Vec3Near(host.GetCoordinates(outside),
                       ToVec3(halfCylinder.At(0.5 * kPi, 20.0, halfCylinder.radius)),
                       kAnalyticTol));

  // A projection that is not along the normal is refused through the same path.
  const ElementHandle sideways = projectionFrom(halfCylinder.At(0.5 * kPi, 30.0, 25.0));
  host.SetProjectionOptions(sideways, 0, false, 0);
  EXPECT_TRUE(host.TryUpdateElement(part, sideways).has_value());
}

TEST_F(EngineFixture, PartUpdateReportsAFailingElementOnce) {
  const ReferenceHandle beyond = PlacePoint(plane.At(45.0, 0.0, 1.0));
  const ElementHandle projection = host.CreateProjection(
      factory, beyond, host.MakeReference(part, host.ShapeAt(shapesOfSet, 1)));
  host.AppendShape(set, projection);
  const auto error = ErrorOf([&] { host.UpdatePart(part); });
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->description(),
            "The part update failed. Cannot compute Project.1: no point of Surface.1 lies along "
            "its normal from the point");
  EXPECT_NO_THROW(host.UpdatePart(part));
  EXPECT_THROW(host.GetCoordinates(projection), HostError);
}

TEST_F(EngineFixture, OnlyTheNormalNearestProjectionIsAvailable) {
  const ReferenceHandle point = PlacePoint(plane.At(1.0, 1.0, 1.0));
  const ElementHandle projection =
      host.CreateProjection(factory, point, host.MakeReference(part, host.ShapeAt(shapesOfSet, 1)));
  host.SetProjectionOptions(projection, 0, false, 0);
  EXPECT_THROW(host.UpdateElement(part, projection), HostError);
  host.SetProjectionOptions(projection, 0, true, 0);
  host.UpdateElement(part, projection);
  EXPECT_TRUE(
      Vec3Near(host.GetCoordinates(projection), ToVec3(plane.At(1.0, 1.0, 0.0)), kAnalyticTol));
}

TEST_F(EngineFixture, NormalLineFollowsTheFaceNormal) {
  CylinderFixture halfCylinder;
  struct Case {
    const char* name;
    std::string surface;
    gp_Pnt point;
    gp_Dir normal;
    bool reverse;
  } cases[] = {
      {"plane", "Surface.1", plane.At(2.5, 3.5, 0.0), plane.frame.Direction(), false},
      {"plane reversed", "Surface.1", plane.At(2.5, 3.5, 0.0), plane.frame.Direction().Reversed(),
       true},
      {"cylinder", "Surface.2", halfCylinder.At(0.9, 4.0, 12.5),
       gp_Dir(gp_Vec(halfCylinder.At(0.9, 4.0, 0.0), halfCylinder.At(0.9, 4.0, 1.0))), false},
      {"free form", "Surface.4", freeForm.Foot(0.44, 0.52), freeForm.Normal(0.44, 0.52), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReferenceHandle point = PlacePoint(c.point);
    const ReferenceHandle surface = host.MakeReference(part, host.ShapeAt(shapesOfSet, c.surface));
    const ElementHandle normal =
        host.CreateNormalLine(factory, surface, point, 0.0, 10.0, c.reverse);
    host.AppendShape(set, normal);
    host.UpdateElement(part, normal);
    host.UpdatePart(part);
    const ElementHandle datum = host.CreateDatumLine(factory, host.MakeReference(part, normal));
    host.AppendShape(set, datum);
    host.UpdateElement(part, datum);
    host.DeleteShape(factory, host.MakeReference(part, normal));
    host.UpdatePart(part);
    EXPECT_TRUE(Vec3Near(host.GetDirection(datum), ToVec3(c.normal), kFreeFormTol));
    EXPECT_TRUE(Vec3Near(host.GetOrigin(datum), ToVec3(c.point), kFreeFormTol));
  }
}

TEST_F(EngineFixture, LineBetweenPoints) {
  DeviationLineMark line;
  line.footMm = {1.25, -2.5, 3.0};
  line.endMm = Vec3{4.25, 1.5, 3.0};
  const DeviationLineOutcome drawn = host.DrawDeviationLine(set, line);
  ASSERT_TRUE(drawn.lineMade);
  const ElementHandle made = host.ShapeAt(shapesOfSet, host.ShapeCount(shapesOfSet));
  EXPECT_TRUE(Vec3Near(host.GetOrigin(made), {1.25, -2.5, 3.0}, 1e-12));
  EXPECT_TRUE(Vec3Near(host.GetDirection(made), {0.6, 0.8, 0.0}, 1e-12));

  // Closer than the engine's resolution (0.001 mm): no line, only its end point.
  line.endMm = Vec3{1.2505, -2.5, 3.0};
  const int before = host.ShapeCount(shapesOfSet);
  const DeviationLineOutcome tooShort = host.DrawDeviationLine(set, line);
  EXPECT_TRUE(tooShort.endPointMade);
  EXPECT_FALSE(tooShort.lineMade);
  ASSERT_EQ(tooShort.failures.size(), 1U);
  EXPECT_EQ(tooShort.failures[0].description, "Cannot compute Line.4: its two points coincide");
  EXPECT_EQ(host.ShapeCount(shapesOfSet), before + 1);
}

TEST_F(EngineFixture, DeletedInputFailsThePendingElementButNotTheCopies) {
  const ReferenceHandle from = PlacePoint(gp_Pnt(0, 0, 0));
  const ReferenceHandle to = PlacePoint(gp_Pnt(0, 0, 2));
  const ElementHandle projection = host.CreateProjection(
      factory, from, host.MakeReference(part, host.ShapeAt(shapesOfSet, "Surface.1")));
  host.AppendShape(set, projection);
  host.DeleteShape(factory, from);
  EXPECT_THROW(host.UpdateElement(part, projection), HostError);

  const ElementHandle copy = host.CreateDatumPoint(factory, to);
  host.DeleteShape(factory, to);
  EXPECT_TRUE(Vec3Near(host.GetCoordinates(copy), {0, 0, 2}, 0.0));
}

TEST_F(EngineFixture, LoadedLineAndPoint) {
  EXPECT_TRUE(Vec3Near(host.GetOrigin(host.ShapeAt(shapesOfSet, "Line.1")), {1.5, 2.5, -3.0}, 0.0));
  EXPECT_TRUE(Vec3Near(host.GetDirection(host.ShapeAt(shapesOfSet, "Line.1")), {0, 0, 1}, 0.0));
  EXPECT_TRUE(Vec3Near(host.GetCoordinates(host.ShapeAt(shapesOfSet, "Point.1")),
                       {-7.25, 8.5, 0.125}, 0.0));
}

TEST_F(EngineFixture, CreatedElementsAreNumberedAfterTheLoadedNames) {
  EXPECT_EQ(host.NameOf(host.CreatePointXYZ(factory, 0, 0, 0)), "Point.2");
  EXPECT_EQ(host.NameOf(host.CreatePointXYZ(factory, 0, 0, 1)), "Point.3");
  const ReferenceHandle a = PlacePoint(gp_Pnt(0, 0, 0));
  const ReferenceHandle surface = host.MakeReference(part, host.ShapeAt(shapesOfSet, "Surface.1"));
  EXPECT_EQ(host.NameOf(host.CreateNormalLine(factory, surface, a, 0, 10, false)), "Line.2");
}

TEST_F(EngineFixture, AxisSystems) {
  const AxisSystemsHandle systems = host.AxisSystemsOf(part);
  ASSERT_EQ(host.AxisSystemCount(systems), 1);
  const AxisSystemHandle absolute = host.AxisSystemAt(systems, 1);
  EXPECT_TRUE(host.IsCurrent(absolute));
  EXPECT_TRUE(Vec3Near(host.GetOrigin(absolute), {0, 0, 0}, 0.0));
  EXPECT_TRUE(Vec3Near(host.GetZAxis(absolute), {0, 0, 1}, 0.0));

  const AxisSystemHandle added = host.AddAxisSystem(systems);
  host.SetOriginType(added, 1);
  host.PutOrigin(added, {5.0, 15.0, 5.0});
  host.PutXAxis(added, {0, 1, 0});
  host.PutYAxis(added, {-1, 0, 0});
  host.PutZAxis(added, {0, 0, 2});  // kept as put, not normalised
  host.SetInWorkObject(part, added);
  host.SetCurrent(added, true);
  host.UpdatePart(part);
  ASSERT_EQ(host.AxisSystemCount(systems), 2);
  EXPECT_FALSE(host.IsCurrent(absolute));
  EXPECT_TRUE(host.IsCurrent(host.AxisSystemAt(systems, 2)));
  EXPECT_TRUE(Vec3Near(host.GetOrigin(added), {5.0, 15.0, 5.0}, 0.0));
  EXPECT_TRUE(Vec3Near(host.GetXAxis(added), {0, 1, 0}, 0.0));
  EXPECT_TRUE(Vec3Near(host.GetZAxis(added), {0, 0, 2}, 0.0));

  // Origin given by a point element.
  AxisSystemMark mark;
  mark.frameMm.axisOrigin = {-1.5, 2.25, 7.0};
  ASSERT_TRUE(host.AddAxisSystem(part, set, mark).made);
  const AxisSystemHandle byPoint = host.AxisSystemAt(systems, 3);
  host.UpdatePart(part);
  EXPECT_TRUE(Vec3Near(host.GetOrigin(byPoint), {-1.5, 2.25, 7.0}, 0.0));
  EXPECT_THROW(host.PutXAxis(byPoint, {0, 0, 0}), HostError);
  EXPECT_THROW(host.SetOriginType(byPoint, 2), HostError);
  EXPECT_THROW(host.AxisSystemAt(systems, 4), HostError);
}

TEST_F(EngineFixture, NoteWithoutLeaderMovedOntoItsAnchor) {
  const OpenedModel shown = host.Describe(doc, /*shown=*/true, /*faces=*/false);
  const AnnotationSetHandle annotationSet = shown.annotationSet;
  const ViewHandle view = shown.annotationView;

  const ElementHandle point = host.PlaceResultPoint(set, {12.5, -3.25, 8.0}).point;
  NoteMark note{point, "PT7", "MS UI Gothic", 3.5, false, verolin::Rgb{255, 0, 0}};
  const MarkOutcome made = host.AddNote(annotationSet, view, note);
  EXPECT_TRUE(made.made);
  EXPECT_TRUE(made.failures.empty());
  note.size = 0.0;
  const MarkOutcome noSize = host.AddNote(annotationSet, view, note);
  EXPECT_TRUE(noSize.made);
  ASSERT_EQ(noSize.failures.size(), 1U);
  EXPECT_EQ(noSize.failures[0].description, "A font size must be above 0");

  const Model& model = host.ModelOf(doc);
  ASSERT_EQ(model.annotations.size(), 2u);
  const AnnotationRecord& record = model.annotations.begin()->second;
  EXPECT_EQ(record.text, "PT7");
  EXPECT_DOUBLE_EQ(record.textX, 12.5);
  EXPECT_DOUBLE_EQ(record.textY, -3.25);
  EXPECT_EQ(record.leaders, 0);
  EXPECT_EQ(record.fontName, "MS UI Gothic");
  EXPECT_DOUBLE_EQ(record.fontSize, 3.5);
  EXPECT_TRUE(record.inView);
  EXPECT_EQ(record.colour, (Rgb{255, 0, 0}));
  EXPECT_EQ(std::prev(model.annotations.end())->second.fontSize, 0.0);
}

TEST_F(EngineFixture, MarkStylesGoToTheirElements) {
  const ElementHandle point = host.PlaceResultPoint(set, {0, 0, 0}).point;
  EXPECT_TRUE(host.StyleResultPoint(point, {verolin::Rgb{50, 255, 255}, 7}).failures.empty());
  const MarkOutcome badColour = host.StyleResultPoint(point, {verolin::Rgb{256, 0, 0}, 7});
  EXPECT_EQ(badColour.failures.size(), 1U);
  DeviationLineMark line;
  line.footMm = {0, 0, 0};
  line.endMm = Vec3{0, 0, 5};
  line.colour = verolin::Rgb{60, 255, 130};
  line.width = 4;
  ASSERT_TRUE(host.DrawDeviationLine(set, line).lineMade);

  const ElementRecord& pointRecord = host.RecordOf(point);
  const ElementRecord& lineRecord =
      host.RecordOf(host.ShapeAt(shapesOfSet, host.ShapeCount(shapesOfSet)));
  EXPECT_EQ(pointRecord.colour, (Rgb{50, 255, 255}));
  EXPECT_EQ(pointRecord.pointSymbol, 7);
  EXPECT_EQ(lineRecord.colour, (Rgb{60, 255, 130}));
  EXPECT_EQ(lineRecord.pointSymbol, 0);  // not a point
  EXPECT_EQ(lineRecord.lineType, 1);
  EXPECT_EQ(lineRecord.lineWidth, 4);
}

TEST_F(EngineFixture, HandlesOfAClosedDocumentFail) {
  const ElementHandle surface = host.ShapeAt(shapesOfSet, 1);
  host.CloseModel(doc);
  const auto error = ErrorOf([&] { host.NameOf(surface); });
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->description(), "The element does not exist (closed, deleted or never made)");
  EXPECT_EQ(error->code(), kErrorBadObject);
  EXPECT_THROW(host.UpdatePart(part), HostError);
  EXPECT_THROW(host.CloseModel(doc), HostError);
}

TEST_F(EngineFixture, ReleasingLetsGoOfEveryDocumentAndTheirHandlesFail) {
  const ElementHandle surface = host.ShapeAt(shapesOfSet, 1);
  const DocumentHandle other = host.AdoptModel(MakeModelWithSet("Part2", "Verolin", {}));
  host.ModelOf(other).path = "/models/part2.xbf";
  EXPECT_EQ(host.HeldDocumentCount(), 2u);
  ASSERT_NE(host.LatestOpenModel("/models/part2.xbf"), nullptr);

  host.ReleaseDocuments();
  EXPECT_EQ(host.HeldDocumentCount(), 0u);
  EXPECT_EQ(host.LatestOpenModel("/models/part2.xbf"), nullptr);
  for (const DocumentHandle d : {doc, other}) {
    const auto error = ErrorOf([&] { host.PartOf(d); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code(), kErrorBadObject);
  }
  EXPECT_THROW(host.NameOf(surface), HostError);

  // New documents get handles of their own, never those of the released ones.
  const DocumentHandle next = host.AdoptModel(MakeModelWithSet("Part3", "Verolin", {}));
  EXPECT_NE(next, doc);
  EXPECT_NE(next, other);
  EXPECT_EQ(host.HeldDocumentCount(), 1u);
  EXPECT_EQ(host.ShapeCount(host.GetShapes(host.FindGeometricSet(host.PartOf(next), "Verolin"))),
            0);
}

TEST_F(EngineFixture, ElementsDoNotCrossDocuments) {
  const DocumentHandle other = host.AdoptModel(MakeModelWithSet("Part2", "Verolin", {}));
  const PartHandle otherPart = host.PartOf(other);
  const GeometricSetHandle otherSet = host.FindGeometricSet(otherPart, "Verolin");
  EXPECT_EQ(host.ShapeCount(host.GetShapes(otherSet)), 0);
  const ElementHandle point = host.CreatePointXYZ(factory, 1, 2, 3);
  EXPECT_THROW(host.AppendShape(otherSet, point), HostError);
  EXPECT_THROW(host.MakeReference(otherPart, point), HostError);
  EXPECT_THROW(host.AppendShape(set, ElementHandle{set.id}), HostError);
}

}  // namespace
}  // namespace verolin::occt
