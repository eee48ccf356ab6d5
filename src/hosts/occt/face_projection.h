#pragma once
// Normal projection of a point onto one trimmed face. Everything that depends only on the face
// (surface adaptor, UV bounds, classifier, extrema set-up, bounding box) is built once by
// PrepareFace and reused for every point. Lengths are in millimetres. Never throws for geometry
// that has no answer: ProjectOnFace returns nothing.

#include <BRepTopAdaptor_FClass2d.hxx>
#include <Bnd_Box.hxx>
#include <Extrema_ExtPS.hxx>
#include <Extrema_GenExtPS.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>

#include <memory>
#include <optional>

namespace verolin::occt {

// A foot point on a face.
struct SurfaceFoot {
  gp_Pnt point;           // on the face, mm
  gp_Dir normal;          // unit normal at the foot, following the face orientation
  double distance = 0.0;  // |P - point|, mm
  double u = 0.0;         // surface parameters of the foot
  double v = 0.0;
};

// Per-face data for repeated projections. Not copyable: the extrema keep pointers into it.
struct PreparedFace {
  TopoDS_Face face;
  GeomAdaptor_Surface surface;                            // the face's surface in model coordinates
  double uMin = 0.0, uMax = 0.0, vMin = 0.0, vMax = 0.0;  // UV bounds of the face
  std::unique_ptr<BRepTopAdaptor_FClass2d> classifier;
  bool reversed = false;  // face orientation REVERSED: normals flip
  bool analytic = false;  // plane, cylinder, cone, sphere, torus, extrusion, revolution
  Extrema_ExtPS exact;    // analytic surfaces: every extremum in closed form
  // Free-form surfaces: nearest sample then Newton (fast path), and every local minimum of the
  // sampled grid (used when the nearest point is not a valid foot).
  Extrema_GenExtPS nearest;
  Extrema_GenExtPS all;
  Bnd_Box box;            // holds the whole face within its tolerance
  double nearZone = 0.0;  // free-form: points this close to the box try the nearest point first

  PreparedFace() = default;
  PreparedFace(const PreparedFace&) = delete;
  PreparedFace& operator=(const PreparedFace&) = delete;
};

// Builds the per-face data; `box` holds the whole face (FaceHoldingBox). The face keeps its
// location and orientation.
std::unique_ptr<PreparedFace> PrepareFace(const TopoDS_Face& face, const Bnd_Box& box);
std::unique_ptr<PreparedFace> PrepareFace(const TopoDS_Face& face);

// The nearest foot point of p on the trimmed face reached along the surface normal: a candidate
// counts only when it lies inside the face (or on its boundary), p - foot is parallel to the
// normal (clamped boundary points of free-form extrema are not feet), and the distance has a
// local minimum there (1 - s*k > 0 for both principal curvatures k, s the signed distance along
// the normal; the far side of a cylinder is a maximum). Empty when no candidate is valid.
std::optional<SurfaceFoot> ProjectOnFace(PreparedFace& face, const gp_Pnt& p);

// Squared distance from p to the face's bounding box (0 inside): no foot can be nearer.
double SquareDistanceToBox(const PreparedFace& face, const gp_Pnt& p);

}  // namespace verolin::occt
