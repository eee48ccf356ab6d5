// Writes the many-face example: a plate of 13 x 13 cells, each a tile of the top face around a
// boss (cylinder, fillet, top ring, chamfer, blind hole) or a free-form pad (B-spline top on four
// walls), 1,126 faces sewn into one unnamed shell in the set "Verolin" as CAD programs write a
// part; and 2,000 probe centres on its faces with their truth. Each point is a foot point chosen at
// least 2 mm (more than the largest offset) from every concave edge, moved along the face normal by
// the probe radius 0.5 plus a known deviation, so the face it was made on is the nearest one.
// Deviations are computed in closed form from the written coordinates, except on the free-form
// tops, whose truth is the deviation put in (the coordinates are rounded to six decimals).
//
//   make_many_faces <output folder>

#include <APIHeaderSection_MakeHeader.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRep_Builder.hxx>
#include <GeomAPI_PointsToBSplineSurface.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TCollection_HAsciiString.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr double kPi = 3.14159265358979323846;
constexpr const char* kTimeStamp = "2024-04-01T09:00:00";

constexpr int kCells = 13;        // per side
constexpr double kPitch = 25.0;   // cell size
constexpr double kPlateZ = 10.0;  // top of the plate
constexpr int kPoints = 2000;
constexpr double kProbe = 0.5;
// Put in turn onto the probe radius: inside the band -0.1 .. 0.1, at its edges and beyond.
constexpr double kDeviations[] = {0.0,    0.042, -0.063, 0.095, -0.098, 0.124,
                                  -0.137, 0.18,  -0.2,   0.018, -0.025, 0.071};
constexpr double kMargin = 2.0;  // of a foot point from a concave edge

// Boss: cylinder radius 6 up to z 17, fillet radius 1 up to the top ring at z 18, chamfer from
// radius 2.5 at the top down to the hole of radius 2 at z 17.5, hole bottom at z 12.
constexpr double kBossR = 6.0, kFilletR = 1.0, kBossTop = 18.0;
constexpr double kHoleR = 2.0, kChamferR = 2.5, kHoleBottom = 12.0;
// Pad: 12 x 12, walls up to z 14, B-spline top bulging up to 1.5 above.
constexpr double kPadHalf = 6.0, kPadZ = 14.0;

bool IsPad(int i, int j) {
  return (i + j) % 3 == 0;
}

// Deterministic on every platform (the standard distributions are not).
class Random {
 public:
  double Next(double lo, double hi) {
    state_ += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return lo + (hi - lo) * static_cast<double>(z >> 11) * 0x1.0p-53;
  }

 private:
  std::uint64_t state_ = 20240401;
};

std::string Fixed(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", value);
  return std::string(text) == "-0.000000" ? "0.000000" : text;
}

gp_Pnt AsWritten(const gp_Pnt& p) {
  return gp_Pnt(std::stod(Fixed(p.X())), std::stod(Fixed(p.Y())), std::stod(Fixed(p.Z())));
}

TopoDS_Wire CircleWire(const gp_Pnt& centre, double radius, bool clockwise) {
  const gp_Dir axis = clockwise ? gp_Dir(0, 0, -1) : gp_Dir(0, 0, 1);
  return BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(centre, axis), radius)))
      .Wire();
}

TopoDS_Wire SquareWire(const gp_Pnt& c, double half, bool clockwise) {
  const gp_Pnt a(c.X() - half, c.Y() - half, c.Z()), b(c.X() + half, c.Y() - half, c.Z());
  const gp_Pnt d(c.X() + half, c.Y() + half, c.Z()), e(c.X() - half, c.Y() + half, c.Z());
  return (clockwise ? BRepBuilderAPI_MakePolygon(a, e, d, b, true)
                    : BRepBuilderAPI_MakePolygon(a, b, d, e, true))
      .Wire();
}

// A horizontal face with normal +Z bounded by `outer`, with one hole.
TopoDS_Face HorizontalFace(double z, const TopoDS_Wire& outer, const TopoDS_Wire& hole) {
  BRepBuilderAPI_MakeFace face(gp_Pln(gp_Pnt(0, 0, z), gp_Dir(0, 0, 1)), outer, true);
  if (!hole.IsNull()) face.Add(hole);
  if (!face.IsDone()) throw std::runtime_error("cannot make a horizontal face");
  return face.Face();
}

TopoDS_Face Face(const Handle(Geom_Surface) & s, double u0, double u1, double v0, double v1) {
  BRepBuilderAPI_MakeFace face(s, u0, u1, v0, v1, 1e-7);
  if (!face.IsDone()) throw std::runtime_error("cannot make a face");
  return face.Face();
}

// One point made on a face, as written, and its truth.
struct Measured {
  gp_Pnt point;
  int face = 0;  // 1-based in the body's face order
  double deviation = 0.0;
  double tolerance = 0.0;  // of the truth
};

// What a point on a face needs: where it lies and how far it is from its face, in closed form.
struct FaceKind {
  enum Type { kHorizontal, kWall, kCylinder, kTorus, kCone, kFreeForm } type = kHorizontal;
  gp_Pnt centre;  // cell centre at the face's reference height
  double radius = 0.0;
  gp_Dir wallNormal;       // walls
  double innerHalf = 0.0;  // tiles: half width (pad) or radius (boss) of the opening
  bool padOpening = false;
  Handle(Geom_BSplineSurface) freeForm;
};

FaceKind Kind(FaceKind::Type type, const gp_Pnt& centre, double radius = 0.0) {
  FaceKind kind;
  kind.type = type;
  kind.centre = centre;
  kind.radius = radius;
  return kind;
}

class Part {
 public:
  Part() { BRep_Builder().MakeCompound(body_); }

  void Build() {
    for (int i = 0; i < kCells; ++i) {
      for (int j = 0; j < kCells; ++j) {
        const gp_Pnt c((i + 0.5) * kPitch, (j + 0.5) * kPitch, kPlateZ);
        IsPad(i, j) ? AddPadCell(c, i, j) : AddBossCell(c);
      }
    }
  }

  // The faces sewn along their common edges into one shell, as a CAD program writes a part, and
  // the number each face has in it (1-based, the body's face order), by construction order.
  void Sew() {
    BRepBuilderAPI_Sewing sewing(1e-6);
    std::vector<TopoDS_Shape> faces;
    for (TopoDS_Iterator it(body_); it.More(); it.Next()) {
      faces.push_back(it.Value());
      sewing.Add(it.Value());
    }
    sewing.Perform();
    sewn_ = sewing.SewedShape();
    TopTools_IndexedMapOfShape order;
    TopExp::MapShapes(sewn_, TopAbs_FACE, order);
    if (order.Extent() != static_cast<int>(faces.size())) {
      throw std::runtime_error("sewing changed the number of faces");
    }
    for (const TopoDS_Shape& face : faces) {
      const int number = order.FindIndex(sewing.Modified(face));
      if (number == 0) throw std::runtime_error("a face was lost in sewing");
      numbers_.push_back(number);
    }
  }

  const TopoDS_Shape& body() const { return sewn_; }
  const std::vector<FaceKind>& faces() const { return kinds_; }
  int NumberOf(int face) const { return numbers_[static_cast<std::size_t>(face - 1)]; }

 private:
  void Add(const TopoDS_Face& face, FaceKind kind) {
    BRep_Builder().Add(body_, face);
    kinds_.push_back(std::move(kind));
  }

  void AddTile(const gp_Pnt& c, bool pad) {
    FaceKind tile = Kind(FaceKind::kHorizontal, c);
    tile.padOpening = pad;
    tile.innerHalf = pad ? kPadHalf : kBossR;
    const TopoDS_Wire hole = pad ? SquareWire(c, kPadHalf, true) : CircleWire(c, kBossR, true);
    Add(HorizontalFace(kPlateZ, SquareWire(c, kPitch / 2, false), hole), tile);
  }

  void AddBossCell(const gp_Pnt& c) {
    AddTile(c, false);
    const double cylTop = kBossTop - kFilletR;
    Add(Face(new Geom_CylindricalSurface(gp_Ax3(c, gp::DZ()), kBossR), 0, 2 * kPi, 0,
             cylTop - kPlateZ),
        Kind(FaceKind::kCylinder, c, kBossR));
    const gp_Pnt filletCentre(c.X(), c.Y(), cylTop);
    Add(Face(new Geom_ToroidalSurface(gp_Ax3(filletCentre, gp::DZ()), kBossR - kFilletR, kFilletR),
             0, 2 * kPi, 0, kPi / 2),
        Kind(FaceKind::kTorus, filletCentre, kBossR - kFilletR));
    const gp_Pnt top(c.X(), c.Y(), kBossTop);
    FaceKind ring = Kind(FaceKind::kHorizontal, top);
    ring.innerHalf = kChamferR;
    Add(HorizontalFace(kBossTop, CircleWire(top, kBossR - kFilletR, false),
                       CircleWire(top, kChamferR, true)),
        ring);
    const double chamferBase = kBossTop - (kChamferR - kHoleR);
    const gp_Pnt apexSide(c.X(), c.Y(), chamferBase);
    Add(Face(new Geom_ConicalSurface(gp_Ax3(apexSide, gp::DZ()), kPi / 4, kHoleR), 0, 2 * kPi, 0,
             (kChamferR - kHoleR) * std::sqrt(2.0)),
        Kind(FaceKind::kCone, apexSide, kHoleR));
    const gp_Pnt bottom(c.X(), c.Y(), kHoleBottom);
    Add(Face(new Geom_CylindricalSurface(gp_Ax3(bottom, gp::DZ()), kHoleR), 0, 2 * kPi, 0,
             chamferBase - kHoleBottom),
        Kind(FaceKind::kCylinder, bottom, kHoleR));
    FaceKind holeBottom = Kind(FaceKind::kHorizontal, bottom);
    holeBottom.innerHalf = kHoleR;
    Add(HorizontalFace(kHoleBottom, CircleWire(bottom, kHoleR, false), TopoDS_Wire()), holeBottom);
  }

  void AddPadCell(const gp_Pnt& c, int i, int j) {
    AddTile(c, true);
    TColgp_Array2OfPnt grid(1, 7, 1, 7);
    const double height = 0.5 + 0.1 * ((i * 7 + j) % 11);
    for (int a = 1; a <= 7; ++a) {
      for (int b = 1; b <= 7; ++b) {
        const double s = (a - 1) / 6.0, t = (b - 1) / 6.0;
        grid(a, b) =
            gp_Pnt(c.X() - kPadHalf + 2 * kPadHalf * s, c.Y() - kPadHalf + 2 * kPadHalf * t,
                   kPadZ + height * std::sin(kPi * s) * std::sin(kPi * t));
      }
    }
    Handle(Geom_BSplineSurface) top =
        GeomAPI_PointsToBSplineSurface(grid, 3, 3, GeomAbs_C2, 1e-6).Surface();
    double u0, u1, v0, v1;
    top->Bounds(u0, u1, v0, v1);
    FaceKind kind = Kind(FaceKind::kFreeForm, c);
    kind.freeForm = top;
    Add(Face(top, u0, u1, v0, v1), kind);
    const gp_Dir normals[] = {gp::DX(), gp::DY(), -gp::DX(), -gp::DY()};
    for (const gp_Dir& n : normals) {
      const gp_Pnt centre(c.X() + kPadHalf * n.X(), c.Y() + kPadHalf * n.Y(), kPlateZ);
      const gp_Dir along(-n.Y(), n.X(), 0.0);
      FaceKind wall = Kind(FaceKind::kWall, centre);
      wall.wallNormal = n;
      Add(BRepBuilderAPI_MakeFace(gp_Pln(gp_Ax3(centre, n, along)), -kPadHalf, kPadHalf, 0.0,
                                  kPadZ - kPlateZ)
              .Face(),
          wall);
    }
  }

  TopoDS_Compound body_;
  TopoDS_Shape sewn_;
  std::vector<FaceKind> kinds_;
  std::vector<int> numbers_;
};

class Points {
 public:
  explicit Points(const Part& part) : part_(part) {}

  void Make() {
    const int faceCount = static_cast<int>(part_.faces().size());
    for (int k = 0; k < kPoints; ++k) {
      // Spread over every face: 2,000 points on 1,126 faces, then the first faces again.
      const int face = (k * 7 % faceCount) + 1;
      AddOn(face);
    }
  }

  const std::vector<Measured>& points() const { return points_; }

 private:
  double NextOffset(double& deviation) {
    deviation = kDeviations[next_++ % std::size(kDeviations)];
    return kProbe + deviation;
  }

  void AddOn(int face) {
    const FaceKind& f = part_.faces()[static_cast<std::size_t>(face - 1)];
    const gp_Pnt& c = f.centre;
    double put = 0.0;
    const double offset = NextOffset(put);
    Measured m;
    m.face = face;
    m.tolerance = 1e-9;
    switch (f.type) {
      case FaceKind::kHorizontal: {
        gp_Pnt foot = HorizontalFoot(f);
        m.point = AsWritten(gp_Pnt(foot.X(), foot.Y(), c.Z() + offset));
        m.deviation = std::abs(m.point.Z() - c.Z()) - kProbe;
        break;
      }
      case FaceKind::kWall: {
        const double along = random_.Next(-kPadHalf + kMargin, kPadHalf - kMargin);
        const double z = random_.Next(kPlateZ + kMargin, kPadZ - 0.5);
        const gp_Dir& n = f.wallNormal;
        m.point = AsWritten(gp_Pnt(c.X() + n.X() * offset - n.Y() * along,
                                   c.Y() + n.Y() * offset + n.X() * along, z));
        m.deviation = std::abs(gp_Vec(c, m.point).Dot(gp_Vec(n))) - kProbe;
        break;
      }
      case FaceKind::kCylinder: {
        // The boss grows outwards from its base; the hole's wall is measured from inside.
        const bool hole = f.radius == kHoleR;
        const double z = hole ? random_.Next(kHoleBottom + kMargin, kHoleBottom + 3.5)
                              : random_.Next(kPlateZ + kMargin, kBossTop - kFilletR - 0.5);
        const double a = random_.Next(0.0, 2 * kPi);
        const double r = hole ? f.radius - offset : f.radius + offset;
        m.point = AsWritten(gp_Pnt(c.X() + r * std::cos(a), c.Y() + r * std::sin(a), z));
        m.deviation =
            std::abs(std::hypot(m.point.X() - c.X(), m.point.Y() - c.Y()) - f.radius) - kProbe;
        break;
      }
      case FaceKind::kTorus: {
        const double a = random_.Next(0.0, 2 * kPi), b = random_.Next(0.1, kPi / 2 - 0.1);
        const double rho = f.radius + (kFilletR + offset) * std::cos(b);
        m.point = AsWritten(gp_Pnt(c.X() + rho * std::cos(a), c.Y() + rho * std::sin(a),
                                   c.Z() + (kFilletR + offset) * std::sin(b)));
        const double fromTube = std::hypot(
            std::hypot(m.point.X() - c.X(), m.point.Y() - c.Y()) - f.radius, m.point.Z() - c.Z());
        m.deviation = std::abs(fromTube - kFilletR) - kProbe;
        break;
      }
      case FaceKind::kCone: {
        // Along the 45-degree chamfer from radius 2 at its base; off it towards the axis and up.
        const double a = random_.Next(0.0, 2 * kPi), along = random_.Next(0.1, 0.4);
        const double rho = f.radius + along - offset / std::sqrt(2.0);
        const double z = c.Z() + along + offset / std::sqrt(2.0);
        m.point = AsWritten(gp_Pnt(c.X() + rho * std::cos(a), c.Y() + rho * std::sin(a), z));
        const double written = std::hypot(m.point.X() - c.X(), m.point.Y() - c.Y());
        m.deviation =
            std::abs((written - f.radius) - (m.point.Z() - c.Z())) / std::sqrt(2.0) - kProbe;
        break;
      }
      case FaceKind::kFreeForm: {
        double u0, u1, v0, v1;
        f.freeForm->Bounds(u0, u1, v0, v1);
        const double u = u0 + (u1 - u0) * random_.Next(0.25, 0.75);
        const double v = v0 + (v1 - v0) * random_.Next(0.25, 0.75);
        gp_Pnt foot;
        gp_Vec du, dv;
        f.freeForm->D1(u, v, foot, du, dv);
        const gp_Vec normal = du.Crossed(dv).Normalized();
        m.point = AsWritten(foot.Translated(normal * offset));
        m.deviation = put;
        m.tolerance = 1e-6;
        break;
      }
    }
    points_.push_back(m);
  }

  // A foot on a horizontal face at least the margin from its concave edges.
  gp_Pnt HorizontalFoot(const FaceKind& f) {
    const gp_Pnt& c = f.centre;
    if (f.innerHalf == kHoleR) {  // hole bottom: near the axis, away from the wall
      const double a = random_.Next(0.0, 2 * kPi), r = random_.Next(0.0, 0.8);
      return gp_Pnt(c.X() + r * std::cos(a), c.Y() + r * std::sin(a), c.Z());
    }
    if (f.innerHalf == kChamferR) {  // boss top ring: both edges convex
      const double a = random_.Next(0.0, 2 * kPi), r = random_.Next(3.0, 4.5);
      return gp_Pnt(c.X() + r * std::cos(a), c.Y() + r * std::sin(a), c.Z());
    }
    // Tile: beyond the opening by the margin, inside the cell by the margin.
    const double far = kPitch / 2 - kMargin, near = f.innerHalf + kMargin;
    const double across = random_.Next(near, far) * (random_.Next(0, 1) < 0.5 ? -1 : 1);
    const double along = random_.Next(-far, far);
    return random_.Next(0, 1) < 0.5 ? gp_Pnt(c.X() + across, c.Y() + along, c.Z())
                                    : gp_Pnt(c.X() + along, c.Y() + across, c.Z());
  }

  const Part& part_;
  Random random_;
  std::vector<Measured> points_;
  std::size_t next_ = 0;
};

void WriteModel(const Part& part, const fs::path& path) {
  Handle(TDocStd_Document) doc;
  XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", doc);
  const Handle(XCAFDoc_ShapeTool) tool = XCAFDoc_DocumentTool::ShapeTool(doc->Main());
  TDataStd_Name::Set(tool->AddShape(part.body(), false), "Verolin");
  STEPCAFControl_Writer writer;
  if (!writer.Transfer(doc, STEPControl_AsIs)) throw std::runtime_error("cannot convert the part");
  APIHeaderSection_MakeHeader header(writer.ChangeWriter().Model());
  header.SetTimeStamp(new TCollection_HAsciiString(kTimeStamp));
  if (writer.Write(path.string().c_str()) != IFSelect_RetDone) {
    throw std::runtime_error("cannot write " + path.string());
  }
  XCAFApp_Application::GetApplication()->Close(doc);
}

void WritePoints(const Part& part, const std::vector<Measured>& points, const fs::path& pointsPath,
                 const fs::path& truthPath) {
  std::ofstream out(pointsPath, std::ios::binary);
  std::ofstream truth(truthPath, std::ios::binary);
  truth << "# Expected results of verolin-many-faces-points.txt on verolin-many-faces.step:\n"
           "# nearest surface, deviation (distance minus probe radius 0.5) and how exact it is,\n"
           "# mm. The surfaces are the faces of the unnamed body, Surface.<face number>.\n"
           "point,surface,deviation,tolerance\n";
  int number = 0;
  for (const Measured& m : points) {
    out << Fixed(m.point.X()) << ',' << Fixed(m.point.Y()) << ',' << Fixed(m.point.Z()) << "\r\n";
    char row[128];
    std::snprintf(row, sizeof row, "%d,Surface.%d,%.9f,%g\n", ++number, part.NumberOf(m.face),
                  m.deviation, m.tolerance);
    truth << row;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::current_path();
  try {
    fs::create_directories(folder);
    Part part;
    part.Build();
    part.Sew();
    Points points(part);
    points.Make();
    WriteModel(part, folder / "verolin-many-faces.step");
    WritePoints(part, points.points(), folder / "verolin-many-faces-points.txt",
                folder / "verolin-many-faces-truth.csv");
    std::cout << "Many-face example (" << part.faces().size() << " faces) written to "
              << folder.string() << '\n';
  } catch (const std::exception& e) {
    std::cerr << "make_many_faces: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
