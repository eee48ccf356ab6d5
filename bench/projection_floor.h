#pragma once
// The bare Open CASCADE projection floor shared by the projection benchmarks: extrema prepared
// once per face, the nearest extremum taken, and a check that it lies on the trimmed face. It
// does not reject clamped boundary points or far sides, which the engine does.

#include <benchmark/benchmark.h>

#include <BRepTools.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <BRep_Tool.hxx>
#include <Extrema_ExtPS.hxx>
#include <Extrema_GenExtPS.hxx>
#include <Extrema_POnSurf.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Pnt2d.hxx>

#include <algorithm>
#include <memory>
#include <vector>

namespace verolin::bench {

struct FloorFace {
  GeomAdaptor_Surface surface;
  std::unique_ptr<BRepTopAdaptor_FClass2d> classifier;
  bool analytic = false;
  Extrema_ExtPS exact;
  Extrema_GenExtPS nearest;

  explicit FloorFace(const TopoDS_Face& face) {
    double u0, u1, v0, v1;
    BRepTools::UVBounds(face, u0, u1, v0, v1);
    surface.Load(BRep_Tool::Surface(face), u0, u1, v0, v1);
    classifier = std::make_unique<BRepTopAdaptor_FClass2d>(face, BRep_Tool::Tolerance(face));
    const GeomAbs_SurfaceType t = surface.GetType();
    analytic = t == GeomAbs_Plane || t == GeomAbs_Cylinder || t == GeomAbs_Sphere ||
               t == GeomAbs_Cone || t == GeomAbs_Torus;
    if (analytic) {
      exact.Initialize(surface, u0, u1, v0, v1, 1e-9, 1e-9);
    } else {
      // Nearest grid sample through a tree, then Newton: OCCT's fastest route to the nearest point.
      nearest.SetFlag(Extrema_ExtFlag_MIN);
      nearest.SetAlgo(Extrema_ExtAlgo_Tree);
      nearest.Initialize(surface, 13, 13, u0, u1, v0, v1, 1e-11, 1e-11);
    }
  }

  template <class E>
  bool Best(const E& e, gp_Pnt& foot) const {
    if (!e.IsDone() || e.NbExt() == 0) return false;
    int best = 1;
    for (int i = 2; i <= e.NbExt(); ++i) {
      if (e.SquareDistance(i) < e.SquareDistance(best)) best = i;
    }
    double u, v;
    e.Point(best).Parameter(u, v);
    const TopAbs_State s = classifier->Perform(gp_Pnt2d(u, v));
    if (s != TopAbs_IN && s != TopAbs_ON) return false;
    foot = e.Point(best).Value();
    return true;
  }

  bool Project(const gp_Pnt& p, gp_Pnt& foot) {
    if (analytic) {
      exact.Perform(p);
      return Best(exact, foot);
    }
    nearest.Perform(p);
    return Best(nearest, foot);
  }
};

inline std::vector<std::unique_ptr<FloorFace>> FloorFaces(const std::vector<TopoDS_Face>& faces) {
  std::vector<std::unique_ptr<FloorFace>> prepared;
  for (const TopoDS_Face& f : faces) prepared.push_back(std::make_unique<FloorFace>(f));
  return prepared;
}

// Every point against every face, the nearest kept, as the searches do; the number of feet.
inline int ProjectEveryPoint(const std::vector<gp_Pnt>& points,
                             const std::vector<std::unique_ptr<FloorFace>>& faces) {
  int found = 0;
  for (const gp_Pnt& p : points) {
    double best = 9999.0;
    for (const auto& face : faces) {
      gp_Pnt foot;
      if (face->Project(p, foot)) {
        best = std::min(best, p.Distance(foot));
        ++found;
      }
    }
    benchmark::DoNotOptimize(best);
  }
  return found;
}

}  // namespace verolin::bench
