// The bundled examples, read by the engine, give what their truth files say.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/host_error.h"
#include "hosts/occt/occt_cad_host.h"
#include "support/model_records.h"
#include "support/vec3_matchers.h"

namespace verolin::occt {
namespace {
using verolin::testing::AxisSystemsOf;
using verolin::testing::DirectionOf;
using verolin::testing::FrameOf;
using verolin::testing::PointOf;
using verolin::testing::Vec3Near;
namespace fs = std::filesystem;

// The environment variable overrides the built-in default, so the examples can be read from
// another checkout.
fs::path Examples() {
  const char* source = std::getenv("VEROLIN_SOURCE_DIR");
  return fs::path(source != nullptr ? source : VEROLIN_SOURCE_DIR_DEFAULT) / "examples";
}

// Each line is read as x, a separator character, y, another separator, z. Lines that do not parse
// this way, such as headers, are skipped.
std::vector<Vec3> ReadPoints(const fs::path& path) {
  std::ifstream in(path);
  std::vector<Vec3> points;
  std::string line;
  while (std::getline(in, line)) {
    Vec3 p;
    char comma1 = 0, comma2 = 0;
    std::istringstream fields(line);
    if (fields >> p.X >> comma1 >> p.Y >> comma2 >> p.Z) points.push_back(p);
  }
  return points;
}

// One row of a truth file: the expected nearest element and its value.
struct Truth {
  std::string name;  // surface or line; empty for none
  double value = 0.0;
};

// Skips blank lines, lines starting with '#' and the header starting "point,". It takes the second
// column as the name and the third as the value, so "3,Surface.2,0.125,x" gives {"Surface.2",
// 0.125}. std::stod throws if the third column is not a number.
std::vector<Truth> ReadTruth(const fs::path& path) {
  std::ifstream in(path);
  std::vector<Truth> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#' || line.rfind("point,", 0) == 0) continue;
    // point, name, value, then any further columns
    const std::size_t a = line.find(','), b = line.find(',', a + 1);
    const std::size_t c = line.find(',', b + 1);
    rows.push_back({line.substr(a + 1, b - a - 1), std::stod(line.substr(b + 1, c - b - 1))});
  }
  return rows;
}

// The engine opened on an example model, with the run's view of it.
struct Opened {
  // Each step needs the handle from the one before: document, part, the "Verolin" set, then its
  // shapes.
  explicit Opened(const std::string& unit, const fs::path& model) : host(unit) {
    doc = host.OpenDocument(model.string());
    part = host.Describe(doc, false, false).part;
    set = host.FindGeometricSet(part, "Verolin");
    shapes = host.GetShapes(set);
  }
  bool Shown(ElementHandle e) { return host.RecordOf(e).shown; }

  OcctCadHost host;
  DocumentHandle doc;
  PartHandle part;
  GeometricSetHandle set;
  ShapesHandle shapes;
};

TEST(Examples, ShapesOfTheSampleSet) {
  for (const char* file : {"verolin-sample.step", "verolin-sample-inch.step"}) {
    SCOPED_TRACE(file);
    Opened m("Millimeter", Examples() / file);
    struct Expected {
      std::string name;
      int type;
      bool shown;
    } expected[] = {
        {"Surface.1", 5, true},  {"Surface.2", 5, true}, {"Surface.3", 5, true},
        {"Surface.4", 5, true},  {"Surface.5", 5, true}, {"ｻｰﾌｪｽ.6", 5, true},
        {"Surface.7", 5, false}, {"Line.1", 3, true},    {"Line.2", 3, true},
        {"Line.3", 3, true},     {"Point.1", 1, true},
    };
    // The inch and millimetre files hold the same eleven elements in the same order.
    ASSERT_EQ(m.host.ShapeCount(m.shapes), 11);
    for (int i = 1; i <= 11; ++i) {
      const Expected& e = expected[i - 1];
      SCOPED_TRACE(e.name);
      const ElementHandle shape = m.host.ShapeAt(m.shapes, i);
      EXPECT_EQ(m.host.RecordOf(shape).name, e.name);
      // The type is compared as the enum's integer value.
      EXPECT_EQ(static_cast<int>(m.host.RecordOf(shape).geometry.type), e.type);
      EXPECT_EQ(m.Shown(shape), e.shown);
    }
    // Millimetres on the boundary whatever unit the file was written in.
    EXPECT_TRUE(Vec3Near(PointOf(m.host, m.host.ShapeAt(m.shapes, "Line.2")), {50, 30, -5}, 1e-9));
    const auto systems = AxisSystemsOf(m.host, m.doc);
    ASSERT_EQ(systems.size(), 1U);
    EXPECT_TRUE(systems[0].current);
    EXPECT_TRUE(Vec3Near(FrameOf(systems[0]).axisOrigin, {0, 0, 0}, 1e-9));
  }
}

// The nearest-surface search as the run makes it, through the engine's feet.
struct Nearest {
  std::string name;
  // 9999 is the starting distance to beat; the name stays empty if no surface gives a foot.
  double distance = 9999.0;
};

// Candidates are shown elements whose name contains "Surface" or its half-width katakana form. The
// distance is divided by unitScale, so it comes back in the points' own unit. A strict less-than
// keeps the first surface on a tie.
Nearest NearestSurface(Opened& m, const Vec3& pMm, double unitScale) {
  std::vector<std::string> surfaces;
  for (int i = 1; i <= m.host.ShapeCount(m.shapes); ++i) {
    const ElementHandle s = m.host.ShapeAt(m.shapes, i);
    const std::string name = m.host.RecordOf(s).name;
    const bool named =
        name.find("Surface") != std::string::npos || name.find("ｻｰﾌｪｽ") != std::string::npos;
    if (named && m.Shown(s)) surfaces.push_back(name);
  }
  Nearest best;
  for (const std::string& name : surfaces) {
    const NearestFootResult found = m.host.NearestFoot(pMm, m.host.ShapeAt(m.shapes, name));
    // A surface that gives no foot for this point takes no part.
    if (!found.foot) continue;
    const Vec3& foot = *found.foot;
    const double d = std::sqrt(std::pow(foot.X - pMm.X, 2) + std::pow(foot.Y - pMm.Y, 2) +
                               std::pow(foot.Z - pMm.Z, 2)) /
                     unitScale;
    if (d < best.distance) best = {name, d};
  }
  return best;
}

// Points are scaled into millimetres for the engine. Each nearest distance minus the probe radius
// is the deviation compared with the truth value; both are in the file's unit.
void CheckShapeRun(const std::string& unit, double unitScale, const char* model, const char* points,
                   const char* truth, double probe, double tolerance) {
  Opened m(unit, Examples() / model);
  const std::vector<Vec3> measured = ReadPoints(Examples() / points);
  const std::vector<Truth> expected = ReadTruth(Examples() / truth);
  // One truth row per point, and enough points for the check to mean something.
  ASSERT_EQ(measured.size(), expected.size());
  ASSERT_GE(measured.size(), 20u);
  int inTolerance = 0;
  for (std::size_t i = 0; i < measured.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "point " << i + 1);
    const Vec3 p{measured[i].X * unitScale, measured[i].Y * unitScale, measured[i].Z * unitScale};
    const Nearest nearest = NearestSurface(m, p, unitScale);
    EXPECT_EQ(nearest.name, expected[i].name);
    // An empty expected name means no surface should be found, so only the name is compared.
    if (expected[i].name.empty()) continue;
    const double deviation = nearest.distance - probe;
    // The truth is exact for analytic faces; free-form points were rounded to 1e-6.
    const double tol = expected[i].name == "Surface.5" ? 2e-6 : 1e-8;
    EXPECT_NEAR(deviation, expected[i].value, tol);
    // Counts points whose truth deviation lies inside the band.
    if (std::abs(expected[i].value) <= tolerance) ++inTolerance;
  }
  // The sample shows both judgements (tolerance band +-tolerance).
  EXPECT_GT(inTolerance, 0);
  EXPECT_LT(inTolerance, static_cast<int>(measured.size()));
}

// The body written as FreeCAD writes a part compound: each of its nine faces is a surface.
TEST(Examples, EveryFaceOfTheUnnamedBodyIsASurface) {
  Opened m("Millimeter", Examples() / "verolin-body.step");
  // The nine faces come out as Surface.1 to Surface.9 in order.
  ASSERT_EQ(m.host.ShapeCount(m.shapes), 9);
  for (int i = 1; i <= 9; ++i) {
    const ElementHandle shape = m.host.ShapeAt(m.shapes, i);
    EXPECT_EQ(m.host.RecordOf(shape).name, "Surface." + std::to_string(i));
    EXPECT_EQ(m.host.RecordOf(shape).geometry.type, GeometryType::kSurface);
  }
}

TEST(Examples, MillimetrePointsGiveTheirTruth) {
  // A 0.5 mm probe and a band of ±0.1 mm.
  CheckShapeRun("Millimeter", 1.0, "verolin-sample.step", "verolin-sample-points.txt",
                "verolin-sample-points-truth.csv", 0.5, 0.1);
}

TEST(Examples, InchPointsGiveTheirTruth) {
  // 25.4 mm per inch, a 0.02 in probe and a band of ±0.004 in.
  CheckShapeRun("Inch", 25.4, "verolin-sample-inch.step", "verolin-sample-inch-points.txt",
                "verolin-sample-inch-points-truth.csv", 0.02, 0.004);
}

TEST(Examples, HolePointsGiveTheirTruth) {
  Opened m("Millimeter", Examples() / "verolin-sample.step");
  std::vector<std::pair<std::string, Line3>> lines;
  for (int i = 1; i <= m.host.ShapeCount(m.shapes); ++i) {
    const ElementHandle s = m.host.ShapeAt(m.shapes, i);
    // Only shown lines are candidates, each kept as its name, direction and point.
    if (m.host.RecordOf(s).geometry.type != GeometryType::kLine || !m.Shown(s)) continue;
    lines.push_back({m.host.RecordOf(s).name, Line3{DirectionOf(m.host, s), PointOf(m.host, s)}});
  }
  ASSERT_EQ(lines.size(), 3u);
  const std::vector<Vec3> measured = ReadPoints(Examples() / "verolin-sample-holes.txt");
  const std::vector<Truth> expected = ReadTruth(Examples() / "verolin-sample-holes-truth.csv");
  ASSERT_EQ(measured.size(), expected.size());
  for (std::size_t i = 0; i < measured.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "point " << i + 1);
    std::string bestName;
    double best = 9999.0;
    for (const auto& [name, line] : lines) {
      const Vec3& q = measured[i];
      // t is the dot product of q - point with the direction, the foot's parameter when the
      // direction has unit length. d is the distance from q to that foot. For example, q = (0, 3,
      // 0) against the x axis through the origin gives t = 0 and d = 3.
      const double t = (q.X - line.point.X) * line.direction.X +
                       (q.Y - line.point.Y) * line.direction.Y +
                       (q.Z - line.point.Z) * line.direction.Z;
      const double d = std::sqrt(std::pow(q.X - line.point.X - t * line.direction.X, 2) +
                                 std::pow(q.Y - line.point.Y - t * line.direction.Y, 2) +
                                 std::pow(q.Z - line.point.Z - t * line.direction.Z, 2));
      // A strict less-than keeps the first line on a tie.
      if (d < best) {
        best = d;
        bestName = name;
      }
    }
    EXPECT_EQ(bestName, expected[i].name);
    // These points are in millimetres and are not scaled.
    EXPECT_NEAR(best, expected[i].value, 1e-9);
  }
}

}  // namespace
}  // namespace verolin::occt
