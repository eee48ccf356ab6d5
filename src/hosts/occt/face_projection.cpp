#include "hosts/occt/face_projection.h"

#include "hosts/occt/face_box.h"

#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Extrema_POnSurf.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_BezierSurface.hxx>
#include <Geom_Surface.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace verolin::occt {
namespace {

// p - foot may deviate from the normal by this much (mm, plus the same fraction of the
// distance) and still count as along the normal: Newton on free-form faces stops within about
// 1e-12 mm, while a clamped boundary point is off by however far p lies beyond the boundary.
constexpr double kAlongNormalTolerance = 1e-6;
// 1 - s*k may fall this far below zero and still count as a minimum, so that a point at the
// centre of a sphere (every foot at the same distance) keeps a foot.
constexpr double kMinimumSlack = 1e-9;

bool IsAnalytic(GeomAbs_SurfaceType type) {
  switch (type) {
    case GeomAbs_Plane:
    case GeomAbs_Cylinder:
    case GeomAbs_Cone:
    case GeomAbs_Sphere:
    case GeomAbs_Torus:
    case GeomAbs_SurfaceOfExtrusion:
    case GeomAbs_SurfaceOfRevolution:
      return true;
    default:
      return false;
  }
}

// Samples per direction for the free-form search: a few per polynomial span, so that every
// basin of the distance function holds a sample.
int SampleCount(int spans, int degree) {
  return std::clamp(spans * (degree + 1) + 1, 10, 44);
}

void SampleCounts(const GeomAdaptor_Surface& s, int& nu, int& nv) {
  nu = nv = 32;
  if (s.GetType() == GeomAbs_BSplineSurface) {
    const Handle(Geom_BSplineSurface) b = s.BSpline();
    nu = SampleCount(b->NbUKnots() - 1, b->UDegree());
    nv = SampleCount(b->NbVKnots() - 1, b->VDegree());
  } else if (s.GetType() == GeomAbs_BezierSurface) {
    const Handle(Geom_BezierSurface) b = s.Bezier();
    nu = SampleCount(1, b->UDegree());
    nv = SampleCount(1, b->VDegree());
  }
}

// Tests one extremum and, when it is a valid foot, returns it.
std::optional<SurfaceFoot> CheckCandidate(const PreparedFace& face, const gp_Pnt& p, double u,
                                          double v) {
  const TopAbs_State state = face.classifier->Perform(gp_Pnt2d(u, v));
  if (state != TopAbs_IN && state != TopAbs_ON) return std::nullopt;

  gp_Pnt f;
  gp_Vec su, sv, suu, svv, suv;
  face.surface.D2(u, v, f, su, sv, suu, svv, suv);
  const gp_Vec d(f, p);
  const double dist = d.Magnitude();

  gp_Vec n = su.Crossed(sv);
  const double nn = n.Magnitude();
  double k1 = 0.0, k2 = 0.0;
  bool curvatureKnown = true;
  if (nn > 1e-12 * std::max(su.Magnitude() * sv.Magnitude(), 1e-300)) {
    n /= nn;
    // Principal curvatures from the two fundamental forms (sign: positive when the surface
    // bends towards n). s*k does not depend on which way n points, so the natural normal of the
    // parametrisation serves for the minimum test whatever the face orientation.
    const double e = su.Dot(su), fF = su.Dot(sv), g = sv.Dot(sv);
    const double l = suu.Dot(n), m = suv.Dot(n), nII = svv.Dot(n);
    const double det = e * g - fF * fF;
    const double gauss = (l * nII - m * m) / det;
    const double mean = (e * nII - 2.0 * fF * m + g * l) / (2.0 * det);
    const double root = std::sqrt(std::max(mean * mean - gauss, 0.0));
    k1 = mean + root;
    k2 = mean - root;
  } else {
    // Singular parametrisation (sphere pole, cone apex): let the local-properties tool find the
    // normal from higher derivatives.
    GeomLProp_SLProps props(face.surface.Surface(), u, v, 2, Precision::Confusion());
    if (!props.IsNormalDefined()) return std::nullopt;
    n = gp_Vec(props.Normal());
    curvatureKnown = props.IsCurvatureDefined();
    if (curvatureKnown) {
      k1 = props.MaxCurvature();
      k2 = props.MinCurvature();
    }
  }

  const double s = d.Dot(n);
  const double tangential = (d - s * n).Magnitude();
  if (tangential > kAlongNormalTolerance * (1.0 + dist)) return std::nullopt;
  if (curvatureKnown && (1.0 - s * k1 < -kMinimumSlack || 1.0 - s * k2 < -kMinimumSlack)) {
    return std::nullopt;
  }

  SurfaceFoot foot;
  foot.point = f;
  foot.normal = gp_Dir(face.reversed ? -n : n);
  foot.distance = dist;
  foot.u = u;
  foot.v = v;
  return foot;
}

// The nearest valid foot among the extrema of one search: candidates in order of distance, so
// the first valid one is the answer.
template <class Extrema>
std::optional<SurfaceFoot> BestOf(const PreparedFace& face, const Extrema& extrema,
                                  const gp_Pnt& p) {
  if (!extrema.IsDone()) return std::nullopt;
  constexpr int kInline = 8;
  std::pair<double, int> inlineOrder[kInline];
  std::vector<std::pair<double, int>> manyOrder;
  const int n = extrema.NbExt();
  std::pair<double, int>* order = inlineOrder;
  if (n > kInline) {
    manyOrder.resize(static_cast<std::size_t>(n));
    order = manyOrder.data();
  }
  for (int i = 1; i <= n; ++i) order[i - 1] = {extrema.SquareDistance(i), i};
  std::sort(order, order + n);
  for (int k = 0; k < n; ++k) {
    double u = 0.0, v = 0.0;
    extrema.Point(order[k].second).Parameter(u, v);
    if (std::optional<SurfaceFoot> foot = CheckCandidate(face, p, u, v)) return foot;
  }
  return std::nullopt;
}

}  // namespace

std::unique_ptr<PreparedFace> PrepareFace(const TopoDS_Face& face) {
  return PrepareFace(face, FaceHoldingBox(face));
}

std::unique_ptr<PreparedFace> PrepareFace(const TopoDS_Face& face, const Bnd_Box& box) {
  auto prepared = std::make_unique<PreparedFace>();
  prepared->face = face;
  prepared->reversed = face.Orientation() == TopAbs_REVERSED;
  BRepTools::UVBounds(face, prepared->uMin, prepared->uMax, prepared->vMin, prepared->vMax);
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
  if (surface.IsNull()) return nullptr;
  prepared->surface.Load(surface, prepared->uMin, prepared->uMax, prepared->vMin, prepared->vMax);
  prepared->classifier =
      std::make_unique<BRepTopAdaptor_FClass2d>(face, BRep_Tool::Tolerance(face));

  // Parameter tolerances well below what 1e-7 mm on a 1 m face needs; Newton converges
  // quadratically, so this costs at most one more step.
  const double tolU = std::max((prepared->uMax - prepared->uMin) * 1e-11, 1e-13);
  const double tolV = std::max((prepared->vMax - prepared->vMin) * 1e-11, 1e-13);
  prepared->analytic = IsAnalytic(prepared->surface.GetType());
  if (prepared->analytic) {
    prepared->exact.Initialize(prepared->surface, prepared->uMin, prepared->uMax, prepared->vMin,
                               prepared->vMax, tolU, tolV);
  } else {
    int nu = 0, nv = 0;
    SampleCounts(prepared->surface, nu, nv);
    prepared->nearest.SetFlag(Extrema_ExtFlag_MIN);
    prepared->nearest.SetAlgo(Extrema_ExtAlgo_Tree);
    prepared->nearest.Initialize(prepared->surface, nu, nv, prepared->uMin, prepared->uMax,
                                 prepared->vMin, prepared->vMax, tolU, tolV);
    // Every local minimum of the sampled distance; maxima are never feet.
    prepared->all.SetFlag(Extrema_ExtFlag_MIN);
    prepared->all.SetAlgo(Extrema_ExtAlgo_Grad);
    prepared->all.Initialize(prepared->surface, nu, nv, prepared->uMin, prepared->uMax,
                             prepared->vMin, prepared->vMax, tolU, tolV);
  }
  prepared->box = box;
  if (!prepared->box.IsVoid()) prepared->nearZone = 0.1 * std::sqrt(prepared->box.SquareExtent());
  return prepared;
}

std::optional<SurfaceFoot> ProjectOnFace(PreparedFace& face, const gp_Pnt& p) {
  try {
    if (face.analytic) {
      face.exact.Perform(p);
      return BestOf(face, face.exact, p);
    }
    // The nearest point of the untrimmed patch, when it is a valid foot, is the answer: every
    // other foot lies on the same patch and is farther. Far from the face that nearest point
    // is mostly clamped to the boundary, and the tree search is slow there: go straight to all
    // local minima.
    if (SquareDistanceToBox(face, p) <= face.nearZone * face.nearZone) {
      face.nearest.Perform(p);
      if (std::optional<SurfaceFoot> foot = BestOf(face, face.nearest, p)) return foot;
    }
    face.all.Perform(p);
    return BestOf(face, face.all, p);
  } catch (const Standard_Failure&) {
    return std::nullopt;
  }
}

double SquareDistanceToBox(const PreparedFace& face, const gp_Pnt& p) {
  return SquareDistanceToBox(face.box, p);
}

}  // namespace verolin::occt
