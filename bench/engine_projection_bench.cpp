// The model engine's foot points through the geometry port (NearestFoot, per point and surface),
// against the bare OCCT floor for the same points and faces (per-face data prepared once:
// the extrema of the surface, then the trimming check of the nearest extremum), and against
// BRepExtrema_DistShapeShape per point. The last lines printed are the time ratios.
//
// Two workloads: each point against the face it was measured on (every projection finds its foot),
// and each point against every face (what a search over all reference surfaces does; most pairs
// have no foot there).

#include <benchmark/benchmark.h>

#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepTools.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <BRep_Tool.hxx>
#include <Extrema_ExtPS.hxx>
#include <Extrema_GenExtPS.hxx>
#include <Extrema_POnSurf.hxx>
#include <GeomAPI_PointsToBSplineSurface.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hosts/occt/model_builder.h"
#include "hosts/occt/occt_cad_host.h"
#include "hosts/occt/surface_projection.h"
#include "projection_floor.h"

namespace {

using namespace verolin;
using namespace verolin::occt;

constexpr double kPi = 3.14159265358979323846;
constexpr int kPointsPerFace = 48;

// Builds a bumpy B-spline face from a 6 by 6 grid: x steps of 20 span x0 .. x0+100, y steps of 16
// span y0 .. y0+80, and the height is amplitude times sin(x/31)·cos(y/27). A cubic C2 surface is
// then fitted through the grid with tolerance 1e-6.
Handle(Geom_BSplineSurface) Wavy(double x0, double y0, double amplitude) {
  TColgp_Array2OfPnt grid(1, 6, 1, 6);
  for (int i = 1; i <= 6; ++i) {
    for (int j = 1; j <= 6; ++j) {
      const double x = x0 + (i - 1) * 20.0, y = y0 + (j - 1) * 16.0;
      grid(i, j) = gp_Pnt(x, y, amplitude * std::sin(x / 31.0) * std::cos(y / 27.0));
    }
  }
  return GeomAPI_PointsToBSplineSurface(grid, 3, 3, GeomAbs_C2, 1e-6).Surface();
}

// Four analytic faces and two B-spline faces, far enough apart that each point has one foot on
// its own face; the points lie 0.1 .. 1.3 mm off their face along its normal.
struct Workload {
  std::vector<TopoDS_Face> faces;
  std::vector<gp_Pnt> points;
  std::vector<int> faceOf;  // index into faces, per point

  // The faces come first; the point loop below samples each face through its adaptor, so the faces
  // must exist before it runs.
  Workload() {
    // Top plane at z = 20, bounded 0..100 by 0..60 in its own parameters.
    faces.push_back(
        BRepBuilderAPI_MakeFace(gp_Pln(gp_Ax3(gp_Pnt(0, 0, 20), gp_Dir(0, 0, 1))), 0, 100, 0, 60)
            .Face());
    // Side plane through the origin with normal -Y and x direction +X, bounded 0..100 along X and
    // 0..20 along its second axis.
    faces.push_back(
        BRepBuilderAPI_MakeFace(gp_Pln(gp_Ax3(gp_Pnt(0, 0, 0), gp_Dir(0, -1, 0), gp_Dir(1, 0, 0))),
                                0, 100, 0, 20)
            .Face());
    // Cylinder of radius 15 about the vertical axis through (150, 30), a full turn in u and 0..40
    // in height.
    faces.push_back(BRepBuilderAPI_MakeFace(new Geom_CylindricalSurface(
                                                gp_Ax3(gp_Pnt(150, 30, 0), gp_Dir(0, 0, 1)), 15),
                                            0, 2 * kPi, 0, 40, 1e-7)
                        .Face());
    // Sphere of radius 25 centred at (230, 30, 0); v runs from 0 to pi/2, so only the upper half
    // is kept.
    faces.push_back(BRepBuilderAPI_MakeFace(
                        new Geom_SphericalSurface(gp_Ax3(gp_Pnt(230, 30, 0), gp_Dir(0, 0, 1)), 25),
                        0, 2 * kPi, 0, kPi / 2, 1e-7)
                        .Face());
    // The two B-spline faces start at y = 120, clear of the analytic faces, which all lie within y
    // 0..60.
    faces.push_back(BRepBuilderAPI_MakeFace(Wavy(0, 120, 4.0), 1e-7).Face());
    faces.push_back(BRepBuilderAPI_MakeFace(Wavy(150, 120, 6.0), 1e-7).Face());

    for (int f = 0; f < static_cast<int>(faces.size()); ++f) {
      BRepAdaptor_Surface s(faces[static_cast<std::size_t>(f)]);
      for (int k = 0; k < kPointsPerFace; ++k) {
        // Both fractions stay inside 0.08 .. 0.92 so that no sample sits on a face edge. Because
        // 37 and 19 share no factor with 48, each multiplier visits all 48 residues once. For k =
        // 1, a = 0.08 + 0.84·37/48 ≈ 0.7275, and b uses (19+5) % 48 = 24, giving 0.50.
        const double a = 0.08 + 0.84 * ((k * 37) % kPointsPerFace) / kPointsPerFace;
        const double b = 0.08 + 0.84 * ((k * 19 + 5) % kPointsPerFace) / kPointsPerFace;
        const double u = s.FirstUParameter() + a * (s.LastUParameter() - s.FirstUParameter());
        const double v = s.FirstVParameter() + b * (s.LastVParameter() - s.FirstVParameter());
        gp_Pnt p;
        gp_Vec du, dv;
        s.D1(u, v, p, du, dv);
        // k % 7 steps the offset through 0.1, 0.3, ... up to 1.3 mm; k % 7 = 6 gives 0.1 + 1.2.
        const double offset = 0.1 + 1.2 * (k % 7) / 6.0;
        // The point is moved along the unit parametric normal du × dv at (u, v).
        points.push_back(p.Translated(du.Crossed(dv).Normalized() * offset));
        faceOf.push_back(f);
      }
    }
  }
};

// Built once on the first call and shared by every benchmark. Each benchmark calls it before its
// timed loop, so construction is never timed.
const Workload& TheWorkload() {
  static const Workload w;
  return w;
}

// Each pair is (point index, face index). With 6 faces × 48 points, own_face gives 288 pairs and
// every_face gives 288 × 6 = 1728.
std::vector<std::pair<int, int>> Pairs(bool everyFace) {
  const Workload& w = TheWorkload();
  std::vector<std::pair<int, int>> pairs;
  for (int p = 0; p < static_cast<int>(w.points.size()); ++p) {
    if (everyFace) {
      for (int f = 0; f < static_cast<int>(w.faces.size()); ++f) pairs.emplace_back(p, f);
    } else {
      pairs.emplace_back(p, w.faceOf[static_cast<std::size_t>(p)]);
    }
  }
  return pairs;
}

// The iteration-invariant rate multiplies the pair count by the iterations and divides by the
// time; kInvert turns that rate into seconds per projection.
void PerProjection(benchmark::State& state, std::size_t pairs) {
  state.counters["per_projection"] =
      benchmark::Counter(static_cast<double>(pairs), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

// --- The engine, through the geometry port.

void EnginePort(benchmark::State& state, bool everyFace) {
  const Workload& w = TheWorkload();
  std::vector<ModelShape> shapes;
  for (std::size_t f = 0; f < w.faces.size(); ++f) {
    // The faces become shapes named Surface.1, Surface.2 and so on. surfaces[f] below stands for
    // w.faces[f] only if Describe lists the elements in the order they were added here.
    shapes.push_back({"Surface." + std::to_string(f + 1), w.faces[f], true, std::nullopt});
  }
  OcctCadHost host("Millimeter");
  const DocumentHandle doc = host.AdoptModel(MakeModelWithSet("Bench", "Verolin", shapes));
  std::vector<ElementHandle> surfaces;
  for (const ReferenceElement& e : host.Describe(doc, false, false).elements) {
    surfaces.push_back(e.element);
  }
  std::vector<Vec3> points;
  for (const gp_Pnt& p : w.points) points.push_back(Vec3{p.X(), p.Y(), p.Z()});
  const auto pairs = Pairs(everyFace);
  int found = 0;
  for (auto _ : state) {
    // Reset on every pass, so the counter shows the feet of one pass rather than a running total.
    found = 0;
    for (const auto& [p, f] : pairs) {
      const NearestFootResult foot = host.NearestFoot(points[static_cast<std::size_t>(p)],
                                                      surfaces[static_cast<std::size_t>(f)]);
      if (foot.foot) ++found;
      benchmark::DoNotOptimize(foot);
    }
  }
  state.counters["feet"] = found;
  PerProjection(state, pairs.size());
}

// --- The engine's projection with its checks, without the port.

void EngineProjection(benchmark::State& state, bool everyFace) {
  const Workload& w = TheWorkload();
  std::vector<std::shared_ptr<PreparedSurface>> surfaces;
  // Each face is prepared once outside the loop, so only ProjectOnSurface is timed.
  for (const TopoDS_Face& f : w.faces) surfaces.push_back(PrepareSurface(f));
  const auto pairs = Pairs(everyFace);
  int found = 0;
  for (auto _ : state) {
    found = 0;
    for (const auto& [p, f] : pairs) {
      const auto foot = ProjectOnSurface(*surfaces[static_cast<std::size_t>(f)],
                                         w.points[static_cast<std::size_t>(p)]);
      if (foot) ++found;
      benchmark::DoNotOptimize(foot);
    }
  }
  state.counters["feet"] = found;
  PerProjection(state, pairs.size());
}

// --- The bare OCCT floor: extrema prepared once per face, nearest extremum, trimming check.

void OcctFloor(benchmark::State& state, bool everyFace) {
  const Workload& w = TheWorkload();
  // Per-face floor data is prepared here, before timing; inside the loop each pair costs one
  // Project call, which returns false when there is no foot.
  const auto faces = bench::FloorFaces(w.faces);
  const auto pairs = Pairs(everyFace);
  int found = 0;
  for (auto _ : state) {
    found = 0;
    for (const auto& [p, f] : pairs) {
      gp_Pnt foot;
      if (faces[static_cast<std::size_t>(f)]->Project(w.points[static_cast<std::size_t>(p)],
                                                      foot)) {
        ++found;
        benchmark::DoNotOptimize(foot);
      }
    }
  }
  state.counters["feet"] = found;
  PerProjection(state, pairs.size());
}

// --- BRepExtrema_DistShapeShape, one call per point and face.

void DistShapeShape(benchmark::State& state, bool everyFace) {
  const Workload& w = TheWorkload();
  std::vector<TopoDS_Vertex> vertices;
  // The vertices are built before the loop, but a new BRepExtrema_DistShapeShape is constructed
  // for every pair, so its setup is part of the measured cost. This benchmark sets no feet
  // counter.
  for (const gp_Pnt& p : w.points) vertices.push_back(BRepBuilderAPI_MakeVertex(p).Vertex());
  const auto pairs = Pairs(everyFace);
  for (auto _ : state) {
    for (const auto& [p, f] : pairs) {
      BRepExtrema_DistShapeShape dist(vertices[static_cast<std::size_t>(p)],
                                      w.faces[static_cast<std::size_t>(f)]);
      benchmark::DoNotOptimize(dist.Value());
    }
  }
  PerProjection(state, pairs.size());
}

// Five runs each; the ratios use the fastest, the least disturbed by other work on the machine.
void Configure(benchmark::internal::Benchmark* b) {
  // With aggregates only, the reporter receives the statistics rows, not the five single runs; the
  // extra "min" statistic supplies the fastest repetition.
  b->Unit(benchmark::kMillisecond)
      ->Repetitions(5)
      ->ReportAggregatesOnly(true)
      ->ComputeStatistics("min", [](const std::vector<double>& v) {
        return *std::min_element(v.begin(), v.end());
      });
}

BENCHMARK_CAPTURE(EnginePort, own_face, false)->Apply(Configure);
BENCHMARK_CAPTURE(EngineProjection, own_face, false)->Apply(Configure);
BENCHMARK_CAPTURE(OcctFloor, own_face, false)->Apply(Configure);
BENCHMARK_CAPTURE(DistShapeShape, own_face, false)->Apply(Configure);
BENCHMARK_CAPTURE(EnginePort, every_face, true)->Apply(Configure);
BENCHMARK_CAPTURE(EngineProjection, every_face, true)->Apply(Configure);
BENCHMARK_CAPTURE(OcctFloor, every_face, true)->Apply(Configure);
BENCHMARK_CAPTURE(DistShapeShape, every_face, true)->Apply(Configure);

// Keeps each benchmark's fastest run so that the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const bool single = run.run_type == Run::RT_Iteration;
      const bool fastest = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
      // Single iteration rows are accepted so that times are still collected when a run yields no
      // aggregates. Among aggregate rows, only "min" is kept.
      if (run.error_occurred || (!single && !fastest)) continue;
      std::string name = run.benchmark_name();
      // Cuts the name at "/repeats" so that the min row of EnginePort/own_face is stored under
      // "EnginePort/own_face"; without that part, find returns npos and the whole name is kept.
      name = name.substr(0, name.find("/repeats"));
      const double t = run.GetAdjustedRealTime();
      const auto it = times_.find(name);
      // If a key arrives more than once, the smallest time wins.
      if (it == times_.end() || t < it->second) times_[name] = t;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // Time returns 0 for a benchmark that did not run, for example one excluded by a filter, so each
  // ratio is printed only when both of its times are present.
  void PrintRatios() const {
    for (const char* workload : {"own_face", "every_face"}) {
      // The keys are the capture names, "EnginePort/" + "own_face" and so on, matching the names
      // stored by ReportRuns.
      const double engine = Time("EnginePort/", workload);
      const double checks = Time("EngineProjection/", workload);
      const double floor = Time("OcctFloor/", workload);
      const double dist = Time("DistShapeShape/", workload);
      if (engine > 0.0 && floor > 0.0) {
        std::printf("%-10s engine through the port / OCCT floor = %.2fx (goal <= 1.5x)\n", workload,
                    engine / floor);
      }
      if (checks > 0.0 && floor > 0.0) {
        std::printf("%-10s engine projection alone / OCCT floor = %.2fx\n", workload,
                    checks / floor);
      }
      if (engine > 0.0 && dist > 0.0) {
        std::printf("%-10s BRepExtrema_DistShapeShape / engine through the port = %.2fx\n",
                    workload, dist / engine);
      }
    }
  }

 private:
  double Time(const std::string& name, const std::string& workload) const {
    const auto it = times_.find(name + workload);
    return it == times_.end() ? 0.0 : it->second;
  }
  std::map<std::string, double> times_;
};

}  // namespace

// The reporter must be passed to RunSpecifiedBenchmarks so that ReportRuns sees every result.
// PrintRatios runs after all benchmarks, so the ratio lines are the last printed. Leftover
// arguments the library did not recognise end the program with status 1.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
