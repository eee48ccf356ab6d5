#pragma once
// Shapes at odd coordinates whose projections are known exactly.

#include <Geom_BSplineSurface.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Ax3.hxx>
#include <gp_Pnt.hxx>

#include <filesystem>
#include <string>

namespace verolin::occt::testing {

// A plane face: origin, unit axes x, y, normal n = x ^ y; u in [-20, 30], v in [-15, 25] along x
// and y from the origin.
struct PlaneFixture {
  gp_Ax3 frame{gp_Pnt(12.345, -6.789, 3.21), gp_Dir(0.3, -0.4, 0.866), gp_Dir(0.8, 0.6, 0.0)};
  double u0 = -20.0, u1 = 30.0, v0 = -15.0, v1 = 25.0;
  gp_Pnt At(double u, double v, double offset) const;  // point offset along the normal
  TopoDS_Face Face() const;
};

// A cylinder face of radius 12.5 around an axis through (1.25, -2.5, 0.75) along
// (0.1, 0.2, 0.97)-ish, angles [a0, a1], heights [0, 40].
struct CylinderFixture {
  gp_Ax3 frame{gp_Pnt(1.25, -2.5, 0.75), gp_Dir(0.1, 0.2, 0.97), gp_Dir(0.97, 0.0, -0.1)};
  double radius = 12.5;
  double a0 = 0.0, a1 = 2.0 * 3.14159265358979323846;
  gp_Pnt At(double angle, double height, double distanceFromAxis) const;
  TopoDS_Face Face() const;
};

// A sphere face of radius 7.5 around (-3.3, 4.4, 5.5), latitudes [lat0, lat1].
struct SphereFixture {
  gp_Ax3 frame{gp_Pnt(-3.3, 4.4, 5.5), gp_Dir(0.0, 0.0, 1.0), gp_Dir(1.0, 0.0, 0.0)};
  double radius = 7.5;
  double lat0 = -3.14159265358979323846 / 2, lat1 = 3.14159265358979323846 / 2;
  gp_Pnt At(double longitude, double latitude, double distanceFromCentre) const;
  TopoDS_Face Face() const;
};

// A torus face (major radius 20, tube radius 5) with a tilted axis through (4.25, -3.5, 2.75):
// angles u in [u0, u1] around the axis, v in [v0, v1] around the tube (v = 0 outermost, v = pi/2
// on top), as a fillet face is.
struct TorusFixture {
  gp_Ax3 frame{gp_Pnt(4.25, -3.5, 2.75), gp_Dir(0.2, -0.3, 0.93), gp_Dir(0.93, 0.0, 0.2)};
  double majorRadius = 20.0, minorRadius = 5.0;
  double u0 = 0.0, u1 = 3.14159265358979323846;
  double v0 = 0.0, v1 = 3.14159265358979323846 / 2;
  // Outward unit normal of the tube at (u, v).
  gp_Dir Normal(double u, double v) const;
  // The point at (u, v) moved `offset` along the outward normal.
  gp_Pnt At(double u, double v, double offset) const;
  TopoDS_Face Face() const;
};

// A gently curved free-form face (cubic B-spline through a 6 x 6 grid, about 100 x 80 mm,
// curvature radius well above 20 mm).
struct FreeFormFixture {
  Handle(Geom_BSplineSurface) surface;
  FreeFormFixture();
  // The surface point at (u, v) in [0, 1]^2 moved `offset` along the surface normal.
  gp_Pnt At(double u, double v, double offset) const;
  gp_Pnt Foot(double u, double v) const;
  gp_Dir Normal(double u, double v) const;
  TopoDS_Face Face() const;
};

TopoDS_Edge LineEdge(const gp_Pnt& from, const gp_Pnt& to);
TopoDS_Vertex Vertex(const gp_Pnt& p);

// A fresh empty folder below the system's temporary folder, removed by the caller.
std::filesystem::path FreshFolder(const std::string& name);

}  // namespace verolin::occt::testing
