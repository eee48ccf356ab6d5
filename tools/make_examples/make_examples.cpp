// Writes the bundled example: a part whose geometrical set "Verolin" holds planes, a cylinder,
// a spherical cap, a free-form face, a hidden surface, hole axes and a point, as STEP files in
// millimetres and in inches, with point files made as metrology reference data (every point is
// a known foot point moved along the surface normal by a known deviation plus the probe radius)
// and a truth file beside each point file. Beside it, a model as FreeCAD writes a part compound:
// the set "Verolin" is one body whose faces carry no names, with a few points on it.
//
//   make_examples <output folder>

#include <APIHeaderSection_MakeHeader.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <GeomAPI_PointsToBSplineSurface.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TCollection_HAsciiString.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <TopoDS_Compound.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <gp_Ax1.hxx>
#include <gp_Pln.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "hosts/host_error.h"
#include "hosts/occt/model_builder.h"
#include "hosts/occt/model_file.h"

namespace {

using namespace verolin::occt;
namespace fs = std::filesystem;

constexpr double kPi = 3.14159265358979323846;
constexpr double kMmPerInch = 25.4;
// Fixed so that regenerating gives the same files.
constexpr const char* kTimeStamp = "2024-04-01T09:00:00";

// --- The part, in millimetres.
const gp_Pnt kCylinderAxis(150.0, 30.0, 0.0);
constexpr double kCylinderRadius = 15.0;
constexpr double kCylinderHeight = 40.0;
const gp_Pnt kSphereCentre(230.0, 30.0, 0.0);
constexpr double kSphereRadius = 25.0;
constexpr double kTopZ = 20.0;

Handle(Geom_BSplineSurface) FreeFormSurface() {
  TColgp_Array2OfPnt grid(1, 6, 1, 5);
  for (int i = 1; i <= 6; ++i) {
    for (int j = 1; j <= 5; ++j) {
      const double x = (i - 1) * 20.0;
      const double y = 80.0 + (j - 1) * 20.0;
      grid(i, j) = gp_Pnt(x, y, 10.0 + 4.0 * std::sin(x / 25.0) * std::cos(y / 30.0));
    }
  }
  return GeomAPI_PointsToBSplineSurface(grid, 3, 3, GeomAbs_C2, 1e-6).Surface();
}

TopoDS_Shape PlaneFace(const gp_Pnt& origin, const gp_Dir& normal, const gp_Dir& x, double u0,
                       double u1, double v0, double v1) {
  return BRepBuilderAPI_MakeFace(gp_Pln(gp_Ax3(origin, normal, x)), u0, u1, v0, v1).Shape();
}

std::unique_ptr<Model> SamplePart(const Handle(Geom_BSplineSurface) & freeForm) {
  const Rgb surfaceColour{170, 190, 210};
  const Rgb hiddenColour{120, 120, 120};
  const Rgb lineColour{220, 40, 40};
  const Rgb pointColour{250, 200, 0};
  std::vector<ModelShape> shapes = {
      // Top face z = 20, normal +Z.
      {"Surface.1", PlaneFace(gp_Pnt(0, 0, kTopZ), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0), 0, 100, 0, 60),
       true, surfaceColour},
      // Front face y = 0, normal -Y (u along X, v along Z).
      {"Surface.2", PlaneFace(gp_Pnt(0, 0, 0), gp_Dir(0, -1, 0), gp_Dir(1, 0, 0), 0, 100, 0, 20),
       true, surfaceColour},
      // Boss: cylinder around the axis through (150, 30) along Z.
      {"Surface.3",
       BRepBuilderAPI_MakeFace(
           new Geom_CylindricalSurface(gp_Ax3(kCylinderAxis, gp_Dir(0, 0, 1)), kCylinderRadius), 0,
           2 * kPi, 0, kCylinderHeight, 1e-7)
           .Shape(),
       true, surfaceColour},
      // Dome: upper half of a sphere.
      {"Surface.4",
       BRepBuilderAPI_MakeFace(
           new Geom_SphericalSurface(gp_Ax3(kSphereCentre, gp_Dir(0, 0, 1)), kSphereRadius), 0,
           2 * kPi, 0, kPi / 2, 1e-7)
           .Shape(),
       true, surfaceColour},
      // Free-form patch beside the plate.
      {"Surface.5", BRepBuilderAPI_MakeFace(freeForm, 1e-7).Shape(), true, surfaceColour},
      // Left face x = 0, normal -X; named in half-width katakana.
      {"ｻｰﾌｪｽ.6", PlaneFace(gp_Pnt(0, 0, 0), gp_Dir(-1, 0, 0), gp_Dir(0, 1, 0), 0, 60, -20, 0),
       true, surfaceColour},
      // Bottom face z = 0, normal -Z: hidden, so it takes no part in a run.
      {"Surface.7", PlaneFace(gp_Pnt(0, 0, 0), gp_Dir(0, 0, -1), gp_Dir(1, 0, 0), 0, 100, -60, 0),
       false, hiddenColour},
      // Hole axes through the top face.
      {"Line.1", BRepBuilderAPI_MakeEdge(gp_Pnt(25, 30, -5), gp_Pnt(25, 30, 25)).Shape(), true,
       lineColour},
      {"Line.2", BRepBuilderAPI_MakeEdge(gp_Pnt(50, 30, -5), gp_Pnt(50, 30, 25)).Shape(), true,
       lineColour},
      {"Line.3", BRepBuilderAPI_MakeEdge(gp_Pnt(75, 30, -5), gp_Pnt(75, 30, 25)).Shape(), true,
       lineColour},
      // Datum mark at the corner.
      {"Point.1", BRepBuilderAPI_MakeVertex(gp_Pnt(0, 0, 0)).Shape(), true, pointColour},
  };
  return MakeModelWithSet("Verolin-Sample", "Verolin", shapes);
}

// --- Points.

// A measured point as written, and what it should give.
struct Measured {
  gp_Pnt point;         // run unit, as written (rounded)
  std::string surface;  // nearest reference; empty for none
  double expected = 0;  // deviation (surfaces) or distance (lines), run unit
  gp_Vec deviation;     // lines: the point minus its foot, run unit
};

// A short number for a comment: "0.03".
std::string Short(double value) {
  std::ostringstream s;
  s << value;
  return s.str();
}

std::string Fixed(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", value);
  // "-0.000000" reads the same but looks odd.
  return std::string(text) == "-0.000000" ? "0.000000" : text;
}

// The point exactly as a reader of the file gets it.
gp_Pnt AsWritten(const gp_Pnt& p) {
  return gp_Pnt(std::stod(Fixed(p.X())), std::stod(Fixed(p.Y())), std::stod(Fixed(p.Z())));
}

struct Run {
  double scale;  // run units per millimetre
  double probe;  // probe radius, run unit
  std::vector<double> deviations;
};

class SurfacePoints {
 public:
  SurfacePoints(const Run& run, const Handle(Geom_BSplineSurface) & freeForm)
      : run_(run), freeForm_(freeForm) {}

  // Points on the axis-aligned planes: `coordinate` of the plane (mm), its outward axis sign.
  void OnPlane(const std::string& name, int axis, double planeMm, double sign, gp_Pnt footMm) {
    const double offset = run_.probe + NextDeviation();
    gp_Pnt p = Scaled(footMm);
    p.SetCoord(axis + 1, planeMm * run_.scale + sign * offset);
    const gp_Pnt written = AsWritten(p);
    const double distance = std::abs(written.Coord(axis + 1) - planeMm * run_.scale);
    Add(written, name, distance - run_.probe);
  }

  void OnCylinder(double angleDeg, double heightMm) {
    const double a = angleDeg * kPi / 180.0;
    const double r = kCylinderRadius * run_.scale + run_.probe + NextDeviation();
    const gp_Pnt axis = Scaled(kCylinderAxis);
    const gp_Pnt written = AsWritten(
        gp_Pnt(axis.X() + r * std::cos(a), axis.Y() + r * std::sin(a), heightMm * run_.scale));
    const double distance = std::hypot(written.X() - axis.X(), written.Y() - axis.Y());
    Add(written, "Surface.3", distance - kCylinderRadius * run_.scale - run_.probe);
  }

  void OnSphere(double longitudeDeg, double latitudeDeg) {
    const double lon = longitudeDeg * kPi / 180.0, lat = latitudeDeg * kPi / 180.0;
    const double r = kSphereRadius * run_.scale + run_.probe + NextDeviation();
    const gp_Pnt c = Scaled(kSphereCentre);
    const gp_Pnt written =
        AsWritten(gp_Pnt(c.X() + r * std::cos(lat) * std::cos(lon),
                         c.Y() + r * std::cos(lat) * std::sin(lon), c.Z() + r * std::sin(lat)));
    Add(written, "Surface.4", written.Distance(c) - kSphereRadius * run_.scale - run_.probe);
  }

  // The free-form deviation is the one put in; rounding the coordinates to six decimals moves
  // the point by less than 1e-6 of a unit.
  void OnFreeForm(double u, double v) {
    const double deviation = NextDeviation();
    gp_Pnt foot;
    gp_Vec du, dv;
    freeForm_->D1(u, v, foot, du, dv);
    const gp_Vec normal = du.Crossed(dv).Normalized();
    const gp_Pnt p = Scaled(foot).Translated(normal * (run_.probe + deviation));
    Add(AsWritten(p), "Surface.5", deviation);
  }

  // A point under the top face, beyond the reach of every other shown face.
  void UnderTop(const gp_Pnt& pointMm) {
    const gp_Pnt written = AsWritten(Scaled(pointMm));
    Add(written, "Surface.1", kTopZ * run_.scale - written.Z() - run_.probe);
  }

  void Unreachable(const gp_Pnt& pointMm) { Add(AsWritten(Scaled(pointMm)), "", 9999.0); }

  const std::vector<Measured>& points() const { return points_; }

 private:
  gp_Pnt Scaled(const gp_Pnt& mm) const { return gp_Pnt(mm.XYZ() * run_.scale); }
  double NextDeviation() { return run_.deviations[next_++ % run_.deviations.size()]; }
  void Add(const gp_Pnt& p, const std::string& surface, double expected) {
    points_.push_back({p, surface, expected, gp_Vec()});
  }

  Run run_;
  Handle(Geom_BSplineSurface) freeForm_;
  std::vector<Measured> points_;
  std::size_t next_ = 0;
};

std::vector<Measured> ShapePoints(const Run& run, const Handle(Geom_BSplineSurface) & freeForm) {
  SurfacePoints s(run, freeForm);
  for (const auto& [x, y] :
       {std::pair{12.5, 10.25}, {37.75, 44.5}, {63.125, 18.5}, {88.5, 52.0}, {50.25, 30.75}}) {
    s.OnPlane("Surface.1", 2, kTopZ, +1.0, gp_Pnt(x, y, 0));
  }
  for (const auto& [x, z] : {std::pair{15.5, 5.25}, {48.75, 14.5}, {82.25, 9.75}}) {
    s.OnPlane("Surface.2", 1, 0.0, -1.0, gp_Pnt(x, 0, z));
  }
  for (const auto& [angle, height] :
       {std::pair{20.0, 8.5}, {135.0, 21.25}, {250.0, 33.75}, {320.0, 15.0}}) {
    s.OnCylinder(angle, height);
  }
  for (const auto& [lon, lat] : {std::pair{30.0, 20.0}, {160.0, 45.0}, {275.0, 65.0}}) {
    s.OnSphere(lon, lat);
  }
  for (const auto& [u, v] :
       {std::pair{0.22, 0.31}, {0.47, 0.68}, {0.71, 0.24}, {0.86, 0.83}, {0.35, 0.9}}) {
    s.OnFreeForm(u, v);
  }
  for (const auto& [y, z] : {std::pair{12.5, 6.5}, {45.25, 13.75}}) {
    s.OnPlane("ｻｰﾌｪｽ.6", 0, 0.0, -1.0, gp_Pnt(0, y, z));
  }
  // Just under the hidden bottom face: the top face, 20.55 mm away, is the nearest shown one.
  s.UnderTop(gp_Pnt(50.5, 30.25, -0.55));
  // Beyond every face: no surface reaches it along its normal.
  s.Unreachable(gp_Pnt(-50.0, 120.0, -30.0));
  return s.points();
}

// Hole points in millimetres: near the hole axes, one at equal distance from two axes (in
// millimetres the lower number is named; in inches the rounded coordinates break the tie) and
// one beyond 9999 of every axis in either unit (no nearest line).
struct HolePoint {
  gp_Pnt p;
  std::string line;  // the axis it was measured on; empty: none
};

const std::vector<HolePoint>& HoleAxesPoints() {
  static const std::vector<HolePoint> points = {
      {gp_Pnt(25.012, 29.991, 5.0), "Line.1"},  {gp_Pnt(24.978, 30.034, 12.5), "Line.1"},
      {gp_Pnt(25.101, 30.057, 18.0), "Line.1"}, {gp_Pnt(50.004, 30.002, 4.0), "Line.2"},
      {gp_Pnt(49.93, 29.95, 15.0), "Line.2"},   {gp_Pnt(75.0, 30.0, 10.0), "Line.3"},
      {gp_Pnt(75.15, 29.9, 6.0), "Line.3"},
  };
  return points;
}

const std::vector<HolePoint> kHoleEdgePoints = {
    {gp_Pnt(37.5, 30.0, 10.0), "Line.1"},
    {gp_Pnt(300000.0, 30.0, 0.0), ""},
};

// The hole axes: through (x, 30) along Z, mm.
const std::vector<std::pair<std::string, double>> kHoleAxes = {
    {"Line.1", 25.0}, {"Line.2", 50.0}, {"Line.3", 75.0}};

// The point as written (run unit) and its expectation: the nearest axis (the lower number among
// equals, none at 9999 or beyond), the distance from it and the point minus its foot on it, in
// the run unit (frame = model axes).
Measured HoleMeasured(const gp_Pnt& writtenRun, double scale) {
  Measured m{writtenRun, "", 9999.0, gp_Vec(9999.0, 9999.0, 9999.0)};
  for (const auto& [name, x] : kHoleAxes) {
    const double dx = writtenRun.X() - x * scale, dy = writtenRun.Y() - 30.0 * scale;
    const double d = std::hypot(dx, dy);
    if (d < m.expected) m = Measured{writtenRun, name, d, gp_Vec(dx, dy, 0.0)};
  }
  return m;
}

std::vector<Measured> HolePoints(double scale) {
  std::vector<Measured> points;
  std::vector<HolePoint> all = HoleAxesPoints();
  all.insert(all.end(), kHoleEdgePoints.begin(), kHoleEdgePoints.end());
  for (const HolePoint& h : all) {
    points.push_back(HoleMeasured(AsWritten(gp_Pnt(h.p.XYZ() * scale)), scale));
  }
  return points;
}

// The hole points on the axes moved by a small rigid motion (rotation about the model's Z axis,
// then about X, then the translation), as a point file measured in a misplaced frame gives
// them. The expectations are those of the unmoved points: what a perfect correction gives.
constexpr double kMovedRotZ = 0.05, kMovedRotX = 0.02;  // degrees
const gp_Vec kMovedShift(0.2, -0.1, 0.0);
// The same, about 2 degrees and 2 mm.
constexpr double kLargeMovedRotZ = 1.5, kLargeMovedRotX = 1.3;  // degrees
const gp_Vec kLargeMovedShift(1.5, -1.2, 0.4);

std::vector<Measured> MovedHolePoints(double rotZ = kMovedRotZ, double rotX = kMovedRotX,
                                      const gp_Vec& by = kMovedShift) {
  gp_Trsf rz, rx, shift;
  rz.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), rotZ * kPi / 180.0);
  rx.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)), rotX * kPi / 180.0);
  shift.SetTranslation(by);
  const gp_Trsf motion = shift * rx * rz;
  std::vector<Measured> points;
  for (const HolePoint& h : HoleAxesPoints()) {
    const Measured unmoved = HoleMeasured(AsWritten(h.p), 1.0);
    Measured moved = unmoved;
    moved.point = AsWritten(unmoved.point.Transformed(motion));
    points.push_back(moved);
  }
  return points;
}

// --- Best-fit points: the same kind of reference data, then moved as a whole by a known rigid
// motion, as a part clamped slightly off its nominal place would be measured.

// The alignment that undoes the motion, in the best fit's terms: a measured point m lands at
// R * m + t with R = Rz(rotZ) * Ry(rotY) * Rx(rotX) about the model axes through the origin.
// Angles use the ten-digit pi of the best fit, so these are exactly the values it looks for.
struct Alignment {
  double moveX, moveY, moveZ;  // mm
  double rotX, rotY, rotZ;     // degrees
};
constexpr Alignment kBestFitMotion{0.15, -0.1, 0.1, 0.08, -0.06, 0.05};
// About 2 degrees and 2 mm, moving the points up to 8 mm.
constexpr Alignment kLargeBestFitMotion{1.2, -1.0, 1.2, 1.2, -1.0, 1.2};
constexpr double kBestFitProbe = 0.5;
constexpr double kPi10 = 3.141592654;

struct Rotation {
  double m[3][3];
  gp_XYZ Apply(const gp_XYZ& v) const {
    return gp_XYZ(m[0][0] * v.X() + m[0][1] * v.Y() + m[0][2] * v.Z(),
                  m[1][0] * v.X() + m[1][1] * v.Y() + m[1][2] * v.Z(),
                  m[2][0] * v.X() + m[2][1] * v.Y() + m[2][2] * v.Z());
  }
  gp_XYZ ApplyTransposed(const gp_XYZ& v) const {
    return gp_XYZ(m[0][0] * v.X() + m[1][0] * v.Y() + m[2][0] * v.Z(),
                  m[0][1] * v.X() + m[1][1] * v.Y() + m[2][1] * v.Z(),
                  m[0][2] * v.X() + m[1][2] * v.Y() + m[2][2] * v.Z());
  }
};

Rotation AlignmentRotation(const Alignment& a) {
  const double x = a.rotX * kPi10 / 180, y = a.rotY * kPi10 / 180, z = a.rotZ * kPi10 / 180;
  const double cx = std::cos(x), sx = std::sin(x), cy = std::cos(y), sy = std::sin(y);
  const double cz = std::cos(z), sz = std::sin(z);
  // Rz * Ry * Rx.
  return {{{cz * cy, cz * sy * sx - sz * cx, cz * sy * cx + sz * sx},
           {sz * cy, sz * sy * sx + cz * cx, sz * sy * cx - cz * sx},
           {-sy, cy * sx, cy * cx}}};
}

struct BestFitPoint {
  gp_Pnt written;  // measured, as written
  gp_Pnt design;   // where the alignment puts the written point
  std::string surface;
  double deviation = 0;  // of the aligned point from its surface, minus the probe radius
};

// Where the points lie on the faces and how far they deviate.
struct BestFitSpread {
  unsigned seed;
  double deviation;  // deviations up to +- this, mm
  double inset;      // from the faces' edges, mm
  double sideInset;  // from the top and bottom edges of the front and left faces, mm
};
constexpr BestFitSpread kBestFitSpread{14, 0.03, 3.0, 3.0};
// No deviation, and far enough from the edges for the larger motion: a perfect alignment puts
// every point at deviation 0.
constexpr BestFitSpread kLargeBestFitSpread{15, 0.0, 9.0, 6.0};

std::vector<BestFitPoint> BestFitPoints(const Alignment& motion, const BestFitSpread& spread) {
  std::mt19937 random(spread.seed);
  // Portable uniform numbers: the standard distributions differ between libraries.
  const auto uniform = [&](double lo, double hi) {
    return lo + (hi - lo) * (static_cast<double>(random()) / 4294967296.0);
  };
  const Rotation r = AlignmentRotation(motion);
  const gp_XYZ t(motion.moveX, motion.moveY, motion.moveZ);
  const double in = spread.inset;
  std::vector<BestFitPoint> points;
  // q: the nominal probe centre with its deviation; `distance` gives the aligned written point's
  // distance from the surface.
  const auto add = [&](const std::string& surface, const gp_XYZ& q,
                       const std::function<double(const gp_XYZ&)>& distance) {
    const gp_Pnt written = AsWritten(gp_Pnt(r.ApplyTransposed(q - t)));
    const gp_XYZ aligned = r.Apply(written.XYZ()) + t;
    points.push_back({written, gp_Pnt(aligned), surface, distance(aligned) - kBestFitProbe});
  };
  const auto deviation = [&] {
    return std::round(uniform(-spread.deviation, spread.deviation) * 1000.0) / 1000.0;
  };
  const double probe = kBestFitProbe;
  for (int i = 0; i < 80; ++i) {
    const double dz = probe + deviation();
    add("Surface.1", gp_XYZ(uniform(in, 100 - in), uniform(in, 60 - in), kTopZ + dz),
        [](const gp_XYZ& p) { return p.Z() - kTopZ; });
  }
  for (int i = 0; i < 50; ++i) {
    const double dy = probe + deviation();
    add("Surface.2",
        gp_XYZ(uniform(in, 100 - in), -dy, uniform(spread.sideInset, 20 - spread.sideInset)),
        [](const gp_XYZ& p) { return -p.Y(); });
  }
  for (int i = 0; i < 40; ++i) {
    const double dx = probe + deviation();
    add("ｻｰﾌｪｽ.6",
        gp_XYZ(-dx, uniform(in, 60 - in), uniform(spread.sideInset, 20 - spread.sideInset)),
        [](const gp_XYZ& p) { return -p.X(); });
  }
  for (int i = 0; i < 80; ++i) {
    const double a = uniform(0, 2 * kPi);
    const double radius = kCylinderRadius + probe + deviation();
    add("Surface.3",
        gp_XYZ(kCylinderAxis.X() + radius * std::cos(a), kCylinderAxis.Y() + radius * std::sin(a),
               uniform(in, 40 - in)),
        [](const gp_XYZ& p) {
          return std::hypot(p.X() - kCylinderAxis.X(), p.Y() - kCylinderAxis.Y()) - kCylinderRadius;
        });
  }
  for (int i = 0; i < 90; ++i) {
    const double lon = uniform(0, 2 * kPi), lat = uniform(7 + in, 78 - in) * kPi / 180;
    const double radius = kSphereRadius + probe + deviation();
    add("Surface.4",
        kSphereCentre.XYZ() + radius * gp_XYZ(std::cos(lat) * std::cos(lon),
                                              std::cos(lat) * std::sin(lon), std::sin(lat)),
        [](const gp_XYZ& p) { return (p - kSphereCentre.XYZ()).Modulus() - kSphereRadius; });
  }
  return points;
}

void WriteBestFitFiles(const fs::path& folder, const std::string& name, const Alignment& a,
                       const BestFitSpread& spread) {
  const std::vector<BestFitPoint> points = BestFitPoints(a, spread);
  const std::string pointFile = name + "-points.txt";
  {
    std::ofstream out(folder / pointFile, std::ios::binary);
    for (const BestFitPoint& p : points) {
      out << Fixed(p.written.X()) << ',' << Fixed(p.written.Y()) << ',' << Fixed(p.written.Z())
          << "\r\n";
    }
  }
  {
    std::ofstream out(folder / (name + "-truth.csv"), std::ios::binary);
    out << "# Expected results of " << pointFile << " on verolin-sample.step once\n"
        << "# aligned by the motion in " << name << "-motion.txt: nearest surface, the\n"
        << "# aligned point (model coordinates) and its deviation (distance minus probe radius\n"
           "# 0.5), mm. Exact up to the rounding of the written points to six decimals.\n"
           "point,surface,x,y,z,deviation\n";
    int number = 0;
    for (const BestFitPoint& p : points) {
      char line[256];
      std::snprintf(line, sizeof line, "%d,%s,%.9f,%.9f,%.9f,%.9f\n", ++number, p.surface.c_str(),
                    p.design.X(), p.design.Y(), p.design.Z(), p.deviation);
      out << line;
    }
  }
  std::ofstream out(folder / (name + "-motion.txt"), std::ios::binary);
  const std::string deviations = spread.deviation > 0
                                     ? "deviations between -" + Short(spread.deviation) + " and " +
                                           Short(spread.deviation) + " mm"
                                     : "no deviations";
  out << "# The alignment that brings " << pointFile << " onto verolin-sample.step:\n"
      << "# a measured point m goes to Rz(rotZ) * Ry(rotY) * Rx(rotX) * m + (moveX, moveY, "
         "moveZ),\n"
         "# rotations in degrees about the model axes through the origin (pi taken as\n"
         "# 3.141592654), translation in mm. The points were made from the aligned places by the\n"
         "# inverse of this map. Probe radius 0.5 mm; "
      << deviations << ".\n"
      << "moveX," << a.moveX << "\nmoveY," << a.moveY << "\nmoveZ," << a.moveZ << "\nrotX,"
      << a.rotX << "\nrotY," << a.rotY << "\nrotZ," << a.rotZ << '\n';
}

// --- Files.

void WritePointFile(const fs::path& path, const std::vector<Measured>& points) {
  std::ofstream out(path, std::ios::binary);
  for (const Measured& m : points) {
    out << Fixed(m.point.X()) << ',' << Fixed(m.point.Y()) << ',' << Fixed(m.point.Z()) << "\r\n";
  }
}

void WriteTruthFile(const fs::path& path, const std::vector<Measured>& points,
                    const std::string& header, const std::string& what) {
  std::ofstream out(path, std::ios::binary);
  out << header << "point," << what << '\n';
  int number = 0;
  for (const Measured& m : points) {
    char value[64];
    std::snprintf(value, sizeof value, "%.9f", m.expected);
    out << ++number << ',' << m.surface << ',' << value << '\n';
  }
}

// A box 40 x 30 x 20 mm with a cylinder (radius 5, height 10) standing on its top, one compound
// named "Verolin" without assembly or face names; and points 0.5 mm (the probe radius) off its
// faces, the last one 0.1 mm further out.
void WriteUnnamedBody(const fs::path& folder) {
  Handle(TDocStd_Document) doc;
  XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", doc);
  const Handle(XCAFDoc_ShapeTool) tool = XCAFDoc_DocumentTool::ShapeTool(doc->Main());
  TopoDS_Compound body;
  BRep_Builder builder;
  builder.MakeCompound(body);
  builder.Add(body, BRepPrimAPI_MakeBox(40.0, 30.0, 20.0).Shape());
  builder.Add(body,
              BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(20, 15, 20), gp::DZ()), 5.0, 10.0).Shape());
  TDataStd_Name::Set(tool->AddShape(body, false), "Verolin");
  STEPCAFControl_Writer writer;
  const std::string path = (folder / "verolin-body.step").string();
  if (!writer.Transfer(doc, STEPControl_AsIs)) throw std::runtime_error("cannot convert " + path);
  APIHeaderSection_MakeHeader header(writer.ChangeWriter().Model());
  header.SetTimeStamp(new TCollection_HAsciiString(kTimeStamp));
  if (writer.Write(path.c_str()) != IFSelect_RetDone)
    throw std::runtime_error("cannot write " + path);
  XCAFApp_Application::GetApplication()->Close(doc);
  std::ofstream points(folder / "verolin-body-points.txt", std::ios::binary);
  points << "5,5,20.5\r\n35,25,20.5\r\n40.5,10,10\r\n25.5,15,25\r\n10,10,-0.6\r\n";
}

void WriteHoleTruthFile(const fs::path& path, const std::vector<Measured>& points,
                        const std::string& header) {
  std::ofstream out(path, std::ios::binary);
  out << header << "point,line,distance,deviationX,deviationY,deviationZ\n";
  int number = 0;
  for (const Measured& m : points) {
    char values[160];
    std::snprintf(values, sizeof values, "%.9f,%.9f,%.9f,%.9f", m.expected, m.deviation.X(),
                  m.deviation.Y(), m.deviation.Z());
    out << ++number << ',' << m.surface << ',' << values << '\n';
  }
}

void WriteAll(const fs::path& folder) {
  WriteUnnamedBody(folder);
  const Handle(Geom_BSplineSurface) freeForm = FreeFormSurface();
  const std::unique_ptr<Model> part = SamplePart(freeForm);

  WriteOptions mm;
  mm.stepTimeStamp = kTimeStamp;
  WriteModelFile(*part, (folder / "verolin-sample.step").string(), mm);
  WriteOptions inch = mm;
  inch.stepUnit = "INCH";
  WriteModelFile(*part, (folder / "verolin-sample-inch.step").string(), inch);

  const Run mmRun{
      1.0,
      0.5,
      {0.0, 0.042, -0.063, 0.095, -0.098, 0.124, -0.137, 0.21, -0.18, 0.018, -0.025, 0.071}};
  const std::vector<Measured> shape = ShapePoints(mmRun, freeForm);
  WritePointFile(folder / "verolin-sample-points.txt", shape);
  WriteTruthFile(folder / "verolin-sample-points-truth.csv", shape,
                 "# Expected results of verolin-sample-points.txt on verolin-sample.step:\n"
                 "# nearest surface and deviation (distance minus probe radius 0.5), mm.\n"
                 "# Exact for the analytic faces; Surface.5 (free-form) within 1e-6 mm.\n"
                 "# No surface: empty name and 9999.\n",
                 "surface,deviation");

  const Run inchRun{1.0 / kMmPerInch,
                    0.02,
                    {0.0, 0.0017, -0.0025, 0.0037, -0.0039, 0.0049, -0.0054, 0.0083, -0.0071,
                     0.0007, -0.001, 0.0028}};
  const std::vector<Measured> shapeInch = ShapePoints(inchRun, freeForm);
  WritePointFile(folder / "verolin-sample-inch-points.txt", shapeInch);
  WriteTruthFile(
      folder / "verolin-sample-inch-points-truth.csv", shapeInch,
      "# Expected results of verolin-sample-inch-points.txt on verolin-sample-inch.step\n"
      "# with the engine set to inch: nearest surface and deviation (distance minus\n"
      "# probe radius 0.02), inch. Exact for the analytic faces; Surface.5 within\n"
      "# 1e-6 inch. No surface: empty name and 9999.\n",
      "surface,deviation");

  const std::string holeColumns =
      "# nearest line, distance to it and the point minus its foot on the line along X, Y, Z;\n"
      "# no line: empty name and 9999.\n";
  const std::vector<Measured> holes = HolePoints(1.0);
  WritePointFile(folder / "verolin-sample-holes.txt", holes);
  WriteHoleTruthFile(
      folder / "verolin-sample-holes-truth.csv", holes,
      "# Expected results of verolin-sample-holes.txt on verolin-sample.step, mm:\n" + holeColumns);
  const std::vector<Measured> holesInch = HolePoints(1.0 / kMmPerInch);
  WritePointFile(folder / "verolin-sample-holes-inch.txt", holesInch);
  WriteHoleTruthFile(folder / "verolin-sample-holes-inch-truth.csv", holesInch,
                     "# Expected results of verolin-sample-holes-inch.txt on\n"
                     "# verolin-sample-inch.step with the engine set to inch, inch:\n" +
                         holeColumns);
  const std::vector<Measured> moved = MovedHolePoints();
  WritePointFile(folder / "verolin-sample-holes-moved.txt", moved);
  WriteHoleTruthFile(
      folder / "verolin-sample-holes-moved-truth.csv", moved,
      "# verolin-sample-holes.txt without its last two points, moved by a rotation\n"
      "# of 0.05 degrees about Z, then 0.02 degrees about X, then (0.2, -0.1, 0) mm.\n"
      "# Expected after a perfect axis correction, mm:\n" +
          holeColumns);

  WriteBestFitFiles(folder, "verolin-sample-bestfit", kBestFitMotion, kBestFitSpread);
  WriteBestFitFiles(folder, "verolin-sample-bestfit-large", kLargeBestFitMotion,
                    kLargeBestFitSpread);

  const std::vector<Measured> movedLarge =
      MovedHolePoints(kLargeMovedRotZ, kLargeMovedRotX, kLargeMovedShift);
  WritePointFile(folder / "verolin-sample-holes-large.txt", movedLarge);
  WriteHoleTruthFile(
      folder / "verolin-sample-holes-large-truth.csv", movedLarge,
      "# verolin-sample-holes.txt without its last two points, moved by a rotation\n"
      "# of 1.5 degrees about Z, then 1.3 degrees about X, then (1.5, -1.2, 0.4) mm.\n"
      "# Expected after a perfect axis correction, mm:\n" +
          holeColumns);
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::current_path();
  try {
    fs::create_directories(folder);
    WriteAll(folder);
  } catch (const verolin::HostError& e) {
    std::cerr << "make_examples: " << e.description() << '\n';
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "make_examples: " << e.what() << '\n';
    return 1;
  }
  std::cout << "Examples written to " << folder.string() << '\n';
  return 0;
}
