#include "hosts/occt/face_box.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Sphere.hxx>
#include <gp_Torus.hxx>

#include <algorithm>
#include <cmath>

namespace verolin::occt {
namespace {

// The largest tolerance of the face, its edges and its vertices: the face may lie that far off
// its geometry.
double LargestTolerance(const TopoDS_Face& face) {
  double tolerance = BRep_Tool::Tolerance(face);
  for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next()) {
    tolerance = std::max(tolerance, BRep_Tool::Tolerance(TopoDS::Edge(it.Current())));
  }
  for (TopExp_Explorer it(face, TopAbs_VERTEX); it.More(); it.Next()) {
    tolerance = std::max(tolerance, BRep_Tool::Tolerance(TopoDS::Vertex(it.Current())));
  }
  return tolerance;
}

void AddAround(Bnd_Box& box, const gp_Pnt& c, double hx, double hy, double hz) {
  box.Update(c.X() - hx, c.Y() - hy, c.Z() - hz, c.X() + hx, c.Y() + hy, c.Z() + hz);
}

}  // namespace

Bnd_Box FaceHoldingBox(const TopoDS_Face& face) {
  Bnd_Box box;
  if (BRep_Tool::Surface(face).IsNull()) return box;
  const BRepAdaptor_Surface surface(face, false);
  switch (surface.GetType()) {
    // Boxes from the face's boundary (planes), circles at the ends of the ruled surface
    // (cylinders, cones) or the poles of the surface cut to the face's range (convex hull).
    case GeomAbs_Plane:
    case GeomAbs_Cylinder:
    case GeomAbs_Cone:
    case GeomAbs_BSplineSurface:
    case GeomAbs_BezierSurface:
      BRepBndLib::Add(face, box, /*useTriangulation=*/false);
      break;
    // The plain box of a sphere or torus patch can miss part of it; the whole surface's box
    // cannot.
    case GeomAbs_Sphere: {
      const gp_Sphere s = surface.Sphere();
      const double r = s.Radius();
      AddAround(box, s.Location(), r, r, r);
      break;
    }
    case GeomAbs_Torus: {
      const gp_Torus t = surface.Torus();
      const gp_Dir& a = t.Axis().Direction();
      const double big = t.MajorRadius(), small = std::abs(t.MinorRadius());
      const auto half = [&](double axis) {
        return big * std::sqrt(std::max(0.0, 1.0 - axis * axis)) + small;
      };
      AddAround(box, t.Location(), half(a.X()), half(a.Y()), half(a.Z()));
      break;
    }
    // Anything else is searched for its extent.
    default:
      BRepBndLib::AddOptimal(face, box, /*useTriangulation=*/false, /*useShapeTolerance=*/true);
      break;
  }
  box.Enlarge(LargestTolerance(face));
  return box;
}

double SquareDistanceToBox(const Bnd_Box& box, const gp_Pnt& p) {
  if (box.IsVoid()) return 0.0;
  double xmin, ymin, zmin, xmax, ymax, zmax;
  box.Get(xmin, ymin, zmin, xmax, ymax, zmax);
  const auto gap = [](double x, double lo, double hi) {
    return x < lo ? lo - x : (x > hi ? x - hi : 0.0);
  };
  const double dx = gap(p.X(), xmin, xmax);
  const double dy = gap(p.Y(), ymin, ymax);
  const double dz = gap(p.Z(), zmin, zmax);
  return dx * dx + dy * dy + dz * dz;
}

}  // namespace verolin::occt
