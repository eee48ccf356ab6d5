/*
 * Checks the in-memory CAD host against a model whose single reference set holds a coloured plane,
 * a half cylinder, a hidden sphere, a line, a point and a free-form face. SetUp hands the model to
 * the host and walks the handles in the order each call needs them: document, then part, then set,
 * then the set's shapes, which tests fetch by 1-based number or by name. Lookups report failure by
 * throwing HostError, which ErrorOf catches, while projection, normal and mark calls return result
 * structs that carry their failures. Later tests check the names new marks take, that closed or
 * released documents invalidate their handles, and that one document refuses another's elements.
 */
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

// Pi, used for the half cylinder's a1 and to place test points on it by angle.
constexpr double kPi = 3.14159265358979323846;
constexpr double kAnalyticTol = 1e-9;  // closed-form extrema, rounding only
constexpr double kFreeFormTol = 1e-7;  // Newton's stopping point

// Turns engine points, directions and coordinate triples into host Vec3 values, so Vec3Near can
// compare them with what the host returns.
Vec3 ToVec3(const gp_Pnt& p) {
  return Vec3{p.X(), p.Y(), p.Z()};
}
Vec3 ToVec3(const gp_Dir& d) {
  return Vec3{d.X(), d.Y(), d.Z()};
}
Vec3 ToVec3(const gp_XYZ& v) {
  return Vec3{v.X(), v.Y(), v.Z()};
}

// The error a call throws, or none.
template <class Call>
std::optional<HostError> ErrorOf(Call call) {
  // Any exception other than HostError leaves this function and fails the test. A call that
  // returns normally gives nullopt, so tests assert has_value before reading the error.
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
  // Each test gets a new fixture and so a new host, which is why mark names in every test count on
  // from the loaded Point.1 and Line.1.
  void SetUp() override {
    CylinderFixture halfCylinder;
    // Only this copy gets a1 = kPi. The tests' own CylinderFixture objects keep their defaults and
    // serve only to compute points with At. WithoutAFootTheFailureNamesTheProjection expects a
    // point at 1.5 kPi to have no foot on the surface made here.
    halfCylinder.a1 = kPi;
    // Each entry gives a name, a shape, whether it is shown and an optional colour. The list order
    // is the set order that ShapeAt numbers from 1, and the third entry is the only hidden one.
    std::vector<ModelShape> shapes = {
        {"Surface.1", plane.Face(), true, Rgb{10, 20, 30}},
        {"Surface.2", halfCylinder.Face(), true, std::nullopt},
        {"ｻｰﾌｪｽ.3", sphere.Face(), false, std::nullopt},
        {"Line.1", LineEdge(gp_Pnt(1.5, 2.5, -3.0), gp_Pnt(1.5, 2.5, 37.0)), true, std::nullopt},
        {"Point.1", Vertex(gp_Pnt(-7.25, 8.5, 0.125)), true, std::nullopt},
        {"Surface.4", freeForm.Face(), true, std::nullopt},
    };
    // The model goes to the host as a new document. Each following call needs the handle from the
    // one before it: Describe gives the part, the part gives the set, and the set gives its
    // shapes.
    doc = host.AdoptModel(MakeModelWithSet("Part1", "Verolin", shapes));
    // With both flags false, no annotation set, view or faces are asked for; only the part handle
    // is kept.
    part = host.Describe(doc, false, false).part;
    set = host.FindGeometricSet(part, "Verolin");
    shapesOfSet = host.GetShapes(set);
  }

  // The foot of p on the named surface; empty when there is none.
  std::optional<Vec3> Foot(const gp_Pnt& p, const std::string& surfaceName) {
    // ShapeAt throws HostError for an unknown name. The result's failure fields are dropped, so
    // callers see only whether a foot exists.
    return host.NearestFoot(ToVec3(p), host.ShapeAt(shapesOfSet, surfaceName)).foot;
  }

  // Maps the record's shown flag to 0 when shown and 1 when hidden, the codes used in the expected
  // table below.
  int ShowStateOf(ElementHandle element) { return host.RecordOf(element).shown ? 0 : 1; }

  // Kept as members so tests can compute expected points and feet on the same geometry SetUp gave
  // the host.
  PlaneFixture plane;
  SphereFixture sphere;
  FreeFormFixture freeForm;
  // The unit name given here is what an opened model reports as its unit.
  OcctCadHost host{"Millimeter"};
  DocumentHandle doc;
  PartHandle part;
  GeometricSetHandle set;
  ShapesHandle shapesOfSet;
};

// The table lists the shapes in SetUp order, with the type code each record reports (5 for the
// surfaces, 3 for the line, 1 for the point) and its show state.
TEST_F(EngineFixture, SetHoldsTheShapesInOrderWithTypeAndShowState) {
  struct Expected {
    std::string name;
    int type;
    int showState;
  } expected[] = {{"Surface.1", 5, 0}, {"Surface.2", 5, 0}, {"ｻｰﾌｪｽ.3", 5, 1},
                  {"Line.1", 3, 0},    {"Point.1", 1, 0},   {"Surface.4", 5, 0}};
  ASSERT_EQ(host.ShapeCount(shapesOfSet), 6);
  // Shape numbers run from 1 to the count, not from 0, so the table is indexed with i - 1.
  for (int i = 1; i <= 6; ++i) {
    const Expected& e = expected[i - 1];
    SCOPED_TRACE(e.name);
    const ElementHandle shape = host.ShapeAt(shapesOfSet, i);
    EXPECT_EQ(host.RecordOf(shape).name, e.name);
    EXPECT_EQ(static_cast<int>(host.RecordOf(shape).geometry.type), e.type);
    EXPECT_EQ(ShowStateOf(shape), e.showState);
    // Looking up by name must give the very handle found by number, so handles compare by value.
    EXPECT_EQ(host.ShapeAt(shapesOfSet, e.name), shape);
  }
}

// Each lookup throws with an exact message and code. Unknown names give kErrorNotFound. Numbers
// outside 1..6 give kErrorBadArgument and quote the count. A surface's id passed as a set handle
// is refused by GetShapes.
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto error = ErrorOf(c.call);
    // ASSERT ends the loop at the first case that does not throw, because error-> would then read
    // an empty optional.
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->description(), c.description);
    EXPECT_EQ(error->code(), c.code);
  }
}

// The points are given in each fixture's own coordinates. The expected foot differs only in the
// third coordinate, which is 0 on the plane, 12.5 or the radius on the cylinder, and the radius on
// the sphere.
TEST_F(EngineFixture, NearestFootGivesExactFeetAndLeavesNoTrace) {
  CylinderFixture halfCylinder;
  const int count = host.ShapeCount(shapesOfSet);
  struct Case {
    const char* name;
    gp_Pnt point;
    std::string surface;
    gp_Pnt foot;
    double tolerance;
  } cases[] = {
      {"plane", plane.At(3.7, -2.9, 0.4321), "Surface.1", plane.At(3.7, -2.9, 0.0), kAnalyticTol},
      {"cylinder", halfCylinder.At(1.1, 17.0, 14.0), "Surface.2", halfCylinder.At(1.1, 17.0, 12.5),
       kAnalyticTol},
      {"cylinder, other side", halfCylinder.At(0.5 * kPi, 20.0, 25.0), "Surface.2",
       halfCylinder.At(0.5 * kPi, 20.0, halfCylinder.radius), kAnalyticTol},
      {"free form", freeForm.At(0.37, 0.61, -0.8), "Surface.4", freeForm.Foot(0.37, 0.61),
       kFreeFormTol},
      // A hidden surface still has feet; hiding only keeps it out of the gathering.
      {"hidden sphere", sphere.At(0.3, 0.2, 9.0), "ｻｰﾌｪｽ.3", sphere.At(0.3, 0.2, sphere.radius),
       kAnalyticTol},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Vec3> foot = Foot(c.point, c.surface);
    ASSERT_TRUE(foot.has_value());
    EXPECT_TRUE(Vec3Near(*foot, ToVec3(c.foot), c.tolerance));
  }
  // Projecting makes no lasting element: after five projections the set still holds the same
  // number of shapes.
  EXPECT_EQ(host.ShapeCount(shapesOfSet), count);
}

// NearestFoot finds no foot for either point. The first sits at 1.5 kPi in the cylinder fixture's
// first coordinate; the second sits at 45 in the plane's first coordinate, past the face.
TEST_F(EngineFixture, WithoutAFootTheFailureNamesTheProjection) {
  CylinderFixture halfCylinder;
  struct Case {
    const char* name;
    gp_Pnt point;
    std::string surface;
  } cases[] = {
      {"behind the half cylinder", halfCylinder.At(1.5 * kPi, 20.0, 25.0), "Surface.2"},
      {"beyond the plane's edge", plane.At(45.0, 0.0, 1.0), "Surface.1"},
  };
  // Each projection attempt takes the next Project name even when it fails. In this fresh fixture
  // the counter therefore expects Project.1, then Project.2.
  int projection = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const NearestFootResult r =
        host.NearestFoot(ToVec3(c.point), host.ShapeAt(shapesOfSet, c.surface));
    EXPECT_FALSE(r.foot);
    EXPECT_EQ(r.failedAt, ProjectionStage::updateProjection);
    EXPECT_EQ(r.errorDescription, "Cannot compute Project." + std::to_string(++projection) +
                                      ": no point of " + c.surface +
                                      " lies along its normal from the point");
    EXPECT_EQ(r.errorCode, kErrorUpdateFailed);
  }
}

TEST_F(EngineFixture, NormalFollowsTheFaceNormal) {
  // Used only to compute points. The expected cylinder normal is the unit vector from At(0.9, 4.0,
  // 0.0) to At(0.9, 4.0, 1.0), the direction in which the third fixture coordinate grows.
  CylinderFixture halfCylinder;
  struct Case {
    const char* name;
    std::string surface;
    gp_Pnt point;
    gp_Dir normal;
  } cases[] = {
      {"plane", "Surface.1", plane.At(2.5, 3.5, 0.0), plane.frame.Direction()},
      {"cylinder", "Surface.2", halfCylinder.At(0.9, 4.0, 12.5),
       gp_Dir(gp_Vec(halfCylinder.At(0.9, 4.0, 0.0), halfCylinder.At(0.9, 4.0, 1.0)))},
      {"free form", "Surface.4", freeForm.Foot(0.44, 0.52), freeForm.Normal(0.44, 0.52)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ElementHandle surface = host.ShapeAt(shapesOfSet, c.surface);
    const SurfaceNormalResult found = host.NormalAt(surface, ToVec3(c.point));
    // On failure, the engine's description is printed with the assertion.
    ASSERT_TRUE(found.normal.has_value()) << found.errorDescription;
    EXPECT_TRUE(Vec3Near(*found.normal, ToVec3(c.normal), kFreeFormTol));

    // A deviation line without an end runs along the normal, or against it when reversed.
    for (const bool reversed : {false, true}) {
      DeviationLineMark line;
      line.footMm = ToVec3(c.point);
      line.surface = surface;
      line.lengthMm = 10.0;
      line.reversed = reversed;
      ASSERT_TRUE(host.DrawDeviationLine(set, line).lineMade);
      // DrawDeviationLine appends to the set, so the newest shape is the one at the last number.
      const ElementRecord& made =
          host.RecordOf(host.ShapeAt(shapesOfSet, host.ShapeCount(shapesOfSet)));
      const gp_Dir want = reversed ? c.normal.Reversed() : c.normal;
      EXPECT_TRUE(Vec3Near(ToVec3(made.geometry.direction), ToVec3(want), kFreeFormTol));
      // The line's point is the foot itself, checked with zero tolerance.
      EXPECT_TRUE(Vec3Near(ToVec3(made.geometry.point), ToVec3(c.point), 0.0));
    }
  }
}

// From foot (1.25, -2.5, 3) to end (4.25, 1.5, 3) the difference is (3, 4, 0), of length 5. The
// stored direction is therefore (0.6, 0.8, 0), and the point stays at the foot.
TEST_F(EngineFixture, LineBetweenPoints) {
  DeviationLineMark line;
  line.footMm = {1.25, -2.5, 3.0};
  line.endMm = Vec3{4.25, 1.5, 3.0};
  const DeviationLineOutcome drawn = host.DrawDeviationLine(set, line);
  ASSERT_TRUE(drawn.lineMade);
  const ElementHandle made = host.ShapeAt(shapesOfSet, host.ShapeCount(shapesOfSet));
  EXPECT_TRUE(Vec3Near(ToVec3(host.RecordOf(made).geometry.point), {1.25, -2.5, 3.0}, 1e-12));
  EXPECT_TRUE(Vec3Near(ToVec3(host.RecordOf(made).geometry.direction), {0.6, 0.8, 0.0}, 1e-12));

  // Closer than the engine's resolution (0.001 mm): no line, only its end point.
  line.endMm = Vec3{1.2505, -2.5, 3.0};
  const int before = host.ShapeCount(shapesOfSet);
  const DeviationLineOutcome tooShort = host.DrawDeviationLine(set, line);
  EXPECT_TRUE(tooShort.endPointMade);
  EXPECT_FALSE(tooShort.lineMade);
  ASSERT_EQ(tooShort.failures.size(), 1U);
  // The first draw used up Line.2 and Line.3, so the failed line of this attempt is named Line.4.
  EXPECT_EQ(tooShort.failures[0].description, "Cannot compute Line.4: its two points coincide");
  // Only the end point is added; no line follows it.
  EXPECT_EQ(host.ShapeCount(shapesOfSet), before + 1);
}

// The loaded line keeps its first end as its point and stores its unit direction. From z = -3 to z
// = 37 is 40 along +Z, stored as (0, 0, 1).
TEST_F(EngineFixture, LoadedLineAndPoint) {
  const ElementRecord& line = host.RecordOf(host.ShapeAt(shapesOfSet, "Line.1"));
  EXPECT_TRUE(Vec3Near(ToVec3(line.geometry.point), {1.5, 2.5, -3.0}, 0.0));
  EXPECT_TRUE(Vec3Near(ToVec3(line.geometry.direction), {0, 0, 1}, 0.0));
  const ElementRecord& point = host.RecordOf(host.ShapeAt(shapesOfSet, "Point.1"));
  EXPECT_TRUE(Vec3Near(ToVec3(point.geometry.point), {-7.25, 8.5, 0.125}, 0.0));
}

TEST_F(EngineFixture, MarksAreNumberedAfterTheLoadedNames) {
  // Placed points number on from the loaded Point.1.
  EXPECT_EQ(host.RecordOf(host.PlaceResultPoint(set, {0, 0, 0}).point).name, "Point.2");
  EXPECT_EQ(host.RecordOf(host.PlaceResultPoint(set, {0, 0, 1}).point).name, "Point.3");
  // The normal's point, line and copy take Point.4, Line.2 and Line.3.
  ASSERT_TRUE(
      host.NormalAt(host.ShapeAt(shapesOfSet, "Surface.1"), ToVec3(plane.At(0, 0, 0))).normal);
  // NormalAt uses up names even though nothing it makes stays in the set, so the next point is
  // Point.5.
  EXPECT_EQ(host.RecordOf(host.PlaceResultPoint(set, {0, 0, 2}).point).name, "Point.5");
  DeviationLineMark line;
  line.footMm = {0, 0, 0};
  line.endMm = Vec3{0, 0, 5};
  // The drawn line takes Point.6 and Point.7 for foot and end and Line.4 for the line between
  // them, so the kept line is Line.5.
  ASSERT_TRUE(host.DrawDeviationLine(set, line).lineMade);
  EXPECT_EQ(host.RecordOf(host.ShapeAt(shapesOfSet, host.ShapeCount(shapesOfSet))).name, "Line.5");
}

TEST_F(EngineFixture, AxisSystems) {
  // axisSystems is stepped with std::prev, so it is an ordered map. References to its records stay
  // valid while records are added, and the later checks on absolute and added rely on that.
  const Model& model = host.ModelOf(doc);
  ASSERT_EQ(model.axisSystems.size(), 1U);
  const AxisSystemRecord& absolute = model.axisSystems.begin()->second;
  EXPECT_EQ(absolute.name, "Absolute Axis System");
  EXPECT_TRUE(absolute.current);
  EXPECT_TRUE(Vec3Near(ToVec3(absolute.origin), {0, 0, 0}, 0.0));
  EXPECT_TRUE(Vec3Near(ToVec3(absolute.zAxis), {0, 0, 1}, 0.0));

  AxisSystemMark byCoordinates;
  // The frame lists x axis, y axis, z axis and origin in that order, as the checks below show.
  byCoordinates.frameMm = AxisFrame{{0, 1, 0}, {-1, 0, 0}, {0, 0, 2}, {5.0, 15.0, 5.0}};
  // With originPoint false, the origin is stored as coordinates and no point is added to the set.
  byCoordinates.originPoint = false;
  ASSERT_TRUE(host.AddAxisSystem(part, set, byCoordinates).made);
  ASSERT_EQ(model.axisSystems.size(), 2U);
  // Adding an axis system makes it current and clears the flag on the one before.
  EXPECT_FALSE(absolute.current);
  const AxisSystemRecord& added = std::next(model.axisSystems.begin())->second;
  EXPECT_TRUE(added.current);
  EXPECT_TRUE(Vec3Near(ToVec3(added.origin), {5.0, 15.0, 5.0}, 0.0));
  EXPECT_TRUE(Vec3Near(ToVec3(added.xAxis), {0, 1, 0}, 0.0));
  EXPECT_TRUE(Vec3Near(ToVec3(added.zAxis), {0, 0, 2}, 0.0));  // kept as given, not normalised

  // Origin given by a point element.
  AxisSystemMark mark;
  // Only the origin is set. The default mark adds a point element for it, which takes Point.2
  // because no other point was placed in this test.
  mark.frameMm.axisOrigin = {-1.5, 2.25, 7.0};
  ASSERT_TRUE(host.AddAxisSystem(part, set, mark).made);
  ASSERT_EQ(model.axisSystems.size(), 3U);
  const AxisSystemRecord& byPoint = std::prev(model.axisSystems.end())->second;
  EXPECT_FALSE(added.current);
  EXPECT_TRUE(byPoint.current);
  EXPECT_TRUE(Vec3Near(ToVec3(byPoint.origin), {-1.5, 2.25, 7.0}, 0.0));
  EXPECT_EQ(host.RecordOf(host.ShapeAt(shapesOfSet, host.ShapeCount(shapesOfSet))).name, "Point.2");
}

TEST_F(EngineFixture, NoteWithoutLeaderMovedOntoItsAnchor) {
  // Asking for a shown model yields the part's annotation set and view that AddNote needs.
  const OpenedModel shown = host.Describe(doc, /*shown=*/true, /*faces=*/false);
  const AnnotationSetHandle annotationSet = shown.annotationSet;
  const ViewHandle view = shown.annotationView;

  const ElementHandle point = host.PlaceResultPoint(set, {12.5, -3.25, 8.0}).point;
  // The fields are the anchor point, text, font name, font size, leader flag and colour.
  NoteMark note{point, "PT7", "MS UI Gothic", 3.5, false, verolin::Rgb{255, 0, 0}};
  const MarkOutcome made = host.AddNote(annotationSet, view, note);
  EXPECT_TRUE(made.made);
  EXPECT_TRUE(made.failures.empty());
  // A zero font size still makes the note but reports one failure.
  note.size = 0.0;
  const MarkOutcome noSize = host.AddNote(annotationSet, view, note);
  EXPECT_TRUE(noSize.made);
  ASSERT_EQ(noSize.failures.size(), 1U);
  EXPECT_EQ(noSize.failures[0].description, "A font size must be above 0");

  const Model& model = host.ModelOf(doc);
  ASSERT_EQ(model.annotations.size(), 2u);
  const AnnotationRecord& record = model.annotations.begin()->second;
  EXPECT_EQ(record.text, "PT7");
  // With no leader, the text sits at the anchor's x and y, 12.5 and -3.25.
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
  // 256 lies outside the colour range and is reported as one failure.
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
  // A drawn deviation line records line type 1 and the width it was given.
  EXPECT_EQ(lineRecord.lineType, 1);
  EXPECT_EQ(lineRecord.lineWidth, 4);
}

// After Close, lookups through the document's handles throw kErrorBadObject, marks into its set
// report not made, and a second Close also reports not made.
TEST_F(EngineFixture, HandlesOfAClosedDocumentFail) {
  // The handle is taken while the document is still open.
  const ElementHandle surface = host.ShapeAt(shapesOfSet, 1);
  EXPECT_TRUE(host.Close(doc).made);
  // Reading .name makes RecordOf run inside the lambda, where ErrorOf can catch its error.
  const auto error = ErrorOf([&] { host.RecordOf(surface).name; });
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->description(), "The element does not exist (closed, deleted or never made)");
  EXPECT_EQ(error->code(), kErrorBadObject);
  EXPECT_FALSE(host.PlaceResultPoint(set, {0, 0, 0}).outcome.made);
  EXPECT_FALSE(host.Close(doc).made);
}

TEST_F(EngineFixture, ReleasingLetsGoOfEveryDocumentAndTheirHandlesFail) {
  const ElementHandle surface = host.ShapeAt(shapesOfSet, 1);
  // A second, empty document. Its path is set by hand so that LatestOpenModel can find it by path.
  const DocumentHandle other = host.AdoptModel(MakeModelWithSet("Part2", "Verolin", {}));
  host.ModelOf(other).path = "/models/part2.xbf";
  EXPECT_EQ(host.HeldDocumentCount(), 2u);
  ASSERT_NE(host.LatestOpenModel("/models/part2.xbf"), nullptr);

  // ReleaseDocuments drops both documents at once.
  host.ReleaseDocuments();
  EXPECT_EQ(host.HeldDocumentCount(), 0u);
  EXPECT_EQ(host.LatestOpenModel("/models/part2.xbf"), nullptr);
  for (const DocumentHandle d : {doc, other}) {
    const auto error = ErrorOf([&] { host.Describe(d, false, false).part; });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code(), kErrorBadObject);
  }
  EXPECT_THROW(host.RecordOf(surface).name, HostError);

  // New documents get handles of their own, never those of the released ones.
  const DocumentHandle next = host.AdoptModel(MakeModelWithSet("Part3", "Verolin", {}));
  EXPECT_NE(next, doc);
  EXPECT_NE(next, other);
  EXPECT_EQ(host.HeldDocumentCount(), 1u);
  // The new document's set starts empty.
  EXPECT_EQ(host.ShapeCount(host.GetShapes(
                host.FindGeometricSet(host.Describe(next, false, false).part, "Verolin"))),
            0);
}

// Each check mixes handles of the two documents: a surface of the first with the set of the
// second, a point of the first with the second's annotation set, and the second's part with the
// first's set. Each is refused, and nothing is added to the second set.
TEST_F(EngineFixture, ElementsDoNotCrossDocuments) {
  const DocumentHandle other = host.AdoptModel(MakeModelWithSet("Part2", "Verolin", {}));
  const PartHandle otherPart = host.Describe(other, false, false).part;
  const GeometricSetHandle otherSet = host.FindGeometricSet(otherPart, "Verolin");
  EXPECT_EQ(host.ShapeCount(host.GetShapes(otherSet)), 0);

  DeviationLineMark line;
  line.footMm = ToVec3(plane.At(1.0, 1.0, 0.0));
  line.surface = host.ShapeAt(shapesOfSet, "Surface.1");
  line.lengthMm = 5.0;
  // The line is drawn into the other document's set but follows a surface of this one.
  const DeviationLineOutcome drawn = host.DrawDeviationLine(otherSet, line);
  EXPECT_FALSE(drawn.lineMade);
  ASSERT_FALSE(drawn.failures.empty());
  EXPECT_EQ(drawn.failures[0].description, "The element belongs to another document");

  const OpenedModel shown = host.Describe(other, /*shown=*/true, /*faces=*/false);
  // The point lives in this document's set, while the annotation set belongs to the other
  // document.
  const ElementHandle point = host.PlaceResultPoint(set, {1, 2, 3}).point;
  const MarkOutcome note = host.AddNote(shown.annotationSet, shown.annotationView,
                                        NoteMark{point, "PT1", "System", 2.5, true, {}});
  EXPECT_FALSE(note.made);
  ASSERT_FALSE(note.failures.empty());
  EXPECT_EQ(note.failures[0].description, "The element belongs to another document");

  const MarkOutcome axis = host.AddAxisSystem(otherPart, set, AxisSystemMark{});
  EXPECT_FALSE(axis.made);
  ASSERT_FALSE(axis.failures.empty());
  EXPECT_EQ(axis.failures[0].description, "The set belongs to another document");
  EXPECT_EQ(host.ShapeCount(host.GetShapes(otherSet)), 0);
}

}  // namespace
}  // namespace verolin::occt
