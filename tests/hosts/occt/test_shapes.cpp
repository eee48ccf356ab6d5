/*
 * Fixture shapes sit at odd, tilted positions, and each one turns its own parameters into exact
 * points. Each fixture's At walks out from a gp_Ax3 frame by surface parameters plus a signed
 * offset along the outward normal. Face builds an OCCT face on that same frame, so a test knows
 * the foot and distance of every point it projects before asking the engine. FreshFolder gives
 * each test process its own scratch folder.
 */
#include "test_shapes.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <GeomAPI_PointsToBSplineSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Pln.hxx>

#include <unistd.h>
#include <cmath>

namespace verolin::occt::testing {

// The origin moves u along XDirection, v along YDirection and offset along the frame's main
// Direction, so the foot of the result on the plane is At(u, v, 0).
gp_Pnt PlaneFixture::At(double u, double v, double offset) const {
  return frame.Location()
      .Translated(gp_Vec(frame.XDirection()) * u)
      .Translated(gp_Vec(frame.YDirection()) * v)
      .Translated(gp_Vec(frame.Direction()) * offset);
}

TopoDS_Face PlaneFixture::Face() const {
  return BRepBuilderAPI_MakeFace(gp_Pln(frame), u0, u1, v0, v1).Face();
}

// Angle runs from XDirection towards YDirection; r is the distance from the axis, so r = 15 puts
// the point 2.5 mm outside the 12.5 mm surface, with its foot at r = 12.5.
gp_Pnt CylinderFixture::At(double angle, double height, double r) const {
  const gp_Vec radial =
      gp_Vec(frame.XDirection()) * std::cos(angle) + gp_Vec(frame.YDirection()) * std::sin(angle);
  return frame.Location().Translated(gp_Vec(frame.Direction()) * height).Translated(radial * r);
}

TopoDS_Face CylinderFixture::Face() const {
  Handle(Geom_CylindricalSurface) s = new Geom_CylindricalSurface(frame, radius);
  // The face spans heights 0 to 40 along the axis, whatever a0 and a1 are.
  return BRepBuilderAPI_MakeFace(s, a0, a1, 0.0, 40.0, 1e-7).Face();
}

// Latitude is measured from the equator, so latitude pi/2 lies on the frame's main Direction and r
// is the distance from the centre.
gp_Pnt SphereFixture::At(double longitude, double latitude, double r) const {
  const gp_Vec d = gp_Vec(frame.XDirection()) * (std::cos(latitude) * std::cos(longitude)) +
                   gp_Vec(frame.YDirection()) * (std::cos(latitude) * std::sin(longitude)) +
                   gp_Vec(frame.Direction()) * std::sin(latitude);
  return frame.Location().Translated(d * r);
}

TopoDS_Face SphereFixture::Face() const {
  Handle(Geom_SphericalSurface) s = new Geom_SphericalSurface(frame, radius);
  return BRepBuilderAPI_MakeFace(s, 0.0, 2.0 * 3.14159265358979323846, lat0, lat1, 1e-7).Face();
}

// The radial direction at angle u is tipped by v towards the axis: v = 0 points straight out, v =
// pi/2 along the axis.
gp_Dir TorusFixture::Normal(double u, double v) const {
  const gp_Vec radial =
      gp_Vec(frame.XDirection()) * std::cos(u) + gp_Vec(frame.YDirection()) * std::sin(u);
  return gp_Dir(radial * std::cos(v) + gp_Vec(frame.Direction()) * std::sin(v));
}

// Offset is added to the tube radius, so the point's distance from the surface is |offset| while
// offset stays above -minorRadius.
gp_Pnt TorusFixture::At(double u, double v, double offset) const {
  const gp_Vec radial =
      gp_Vec(frame.XDirection()) * std::cos(u) + gp_Vec(frame.YDirection()) * std::sin(u);
  return frame.Location()
      .Translated(radial * majorRadius)
      .Translated(gp_Vec(Normal(u, v)) * (minorRadius + offset));
}

TopoDS_Face TorusFixture::Face() const {
  Handle(Geom_ToroidalSurface) s = new Geom_ToroidalSurface(frame, majorRadius, minorRadius);
  return BRepBuilderAPI_MakeFace(s, u0, u1, v0, v1, 1e-7).Face();
}

FreeFormFixture::FreeFormFixture() {
  // The grid is 1-based, so x runs from -17.3 to 83.2 and y from 8.9 to 90.4, with z a sine ripple
  // of amplitude 5 around -4.2.
  TColgp_Array2OfPnt grid(1, 6, 1, 6);
  for (int i = 1; i <= 6; ++i) {
    for (int j = 1; j <= 6; ++j) {
      const double x = -17.3 + (i - 1) * 20.1;
      const double y = 8.9 + (j - 1) * 16.3;
      grid(i, j) = gp_Pnt(x, y, -4.2 + 5.0 * std::sin(x / 31.0) * std::cos(y / 27.0));
    }
  }
  surface = GeomAPI_PointsToBSplineSurface(grid, 3, 3, GeomAbs_C2, 1e-3).Surface();
}

gp_Pnt FreeFormFixture::Foot(double u, double v) const {
  return surface->Value(u, v);
}

gp_Dir FreeFormFixture::Normal(double u, double v) const {
  gp_Pnt p;
  gp_Vec du, dv;
  surface->D1(u, v, p, du, dv);
  // The normal's sense follows du x dv, that is, the order of the surface's parameters.
  return gp_Dir(du.Crossed(dv));
}

gp_Pnt FreeFormFixture::At(double u, double v, double offset) const {
  return Foot(u, v).Translated(gp_Vec(Normal(u, v)) * offset);
}

TopoDS_Face FreeFormFixture::Face() const {
  return BRepBuilderAPI_MakeFace(surface, 1e-7).Face();
}

TopoDS_Edge LineEdge(const gp_Pnt& from, const gp_Pnt& to) {
  return BRepBuilderAPI_MakeEdge(from, to).Edge();
}

TopoDS_Vertex Vertex(const gp_Pnt& p) {
  return BRepBuilderAPI_MakeVertex(p).Vertex();
}

std::filesystem::path FreshFolder(const std::string& name) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("verolin-occt-" + name + "-" + std::to_string(::getpid()));
  // This first clears whatever an earlier run with the same process id left behind.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace verolin::occt::testing
