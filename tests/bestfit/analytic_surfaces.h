#pragma once
// Plane patches, cylinder patches and spheres in closed form, for testing the iterative fits
// against exact answers: the nearest surface and its foot along the normal, as the model engine
// would give them (a foot outside a patch does not count).

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "bestfit/iterative_fit.h"
#include "geometry/vec3.h"

namespace verolin::testing {

inline Vec3 Add(const Vec3& a, const Vec3& b) {
  return {a.X + b.X, a.Y + b.Y, a.Z + b.Z};
}
inline Vec3 Sub(const Vec3& a, const Vec3& b) {
  return {a.X - b.X, a.Y - b.Y, a.Z - b.Z};
}
inline Vec3 Scale(const Vec3& a, double s) {
  return {a.X * s, a.Y * s, a.Z * s};
}
inline double Dot(const Vec3& a, const Vec3& b) {
  return a.X * b.X + a.Y * b.Y + a.Z * b.Z;
}
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}
inline double Norm(const Vec3& a) {
  return std::sqrt(Dot(a, a));
}

struct AnalyticSurface {
  enum Kind { plane, cylinder, sphere } kind = plane;
  Vec3 origin;           // plane: a corner; cylinder: on the axis at the bottom; sphere: the centre
  Vec3 u, v;             // plane: the edges (unit); cylinder: u the axis (unit)
  double a = 0, b = 0;   // plane: edge lengths; cylinder: radius, height; sphere: radius
  double outward = 1.0;  // +1: the normal u x v (radial) points out of the material

  // The signed distance along the outward normal, the foot and the outward normal, when the
  // foot lies on the patch.
  struct Foot {
    double signedDistance;
    Vec3 foot, normal;
  };
  std::optional<Foot> FootOf(const Vec3& p) const {
    const Vec3 d = Sub(p, origin);
    switch (kind) {
      case plane: {
        const Vec3 n = Scale(Cross(u, v), outward);
        const double s = Dot(d, n);
        const Vec3 f = Sub(p, Scale(n, s));
        const double x = Dot(Sub(f, origin), u), y = Dot(Sub(f, origin), v);
        if (x < 0 || x > a || y < 0 || y > b) return std::nullopt;
        return Foot{s, f, n};
      }
      case cylinder: {
        const double h = Dot(d, u);
        if (h < 0 || h > b) return std::nullopt;
        const Vec3 w = Sub(d, Scale(u, h));
        const double r = Norm(w);
        if (r == 0) return std::nullopt;
        const Vec3 radial = Scale(w, 1 / r);
        return Foot{outward * (r - a), Add(Add(origin, Scale(u, h)), Scale(radial, a)),
                    Scale(radial, outward)};
      }
      case sphere: {
        const double r = Norm(d);
        if (r == 0) return std::nullopt;
        const Vec3 radial = Scale(d, 1 / r);
        return Foot{outward * (r - a), Add(origin, Scale(radial, a)), Scale(radial, outward)};
      }
    }
    return std::nullopt;
  }
  // A point of the patch at parameters (s, t) in 0..1, and its outward normal.
  Foot At(double s, double t) const {
    switch (kind) {
      case plane: {
        const Vec3 f = Add(origin, Add(Scale(u, s * a), Scale(v, t * b)));
        return {0, f, Scale(Cross(u, v), outward)};
      }
      case cylinder: {
        const double angle = s * 6.283185307179586;
        const Vec3 radial = Add(Scale(v, std::cos(angle)), Scale(Cross(u, v), std::sin(angle)));
        return {0, Add(Add(origin, Scale(u, t * b)), Scale(radial, a)), Scale(radial, outward)};
      }
      case sphere: {
        const double lon = s * 6.283185307179586, lat = -1.2 + 2.4 * t;
        const Vec3 radial{std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon),
                          std::sin(lat)};
        return {0, Add(origin, Scale(radial, a)), Scale(radial, outward)};
      }
    }
    return {};
  }
};

inline AnalyticSurface Plane(Vec3 corner, Vec3 u, Vec3 v, double a, double b) {
  AnalyticSurface s;
  s.kind = AnalyticSurface::plane;
  s.origin = corner;
  s.u = u;
  s.v = v;
  s.a = a;
  s.b = b;
  return s;
}
inline AnalyticSurface Cylinder(Vec3 bottom, Vec3 axis, Vec3 across, double radius, double height) {
  AnalyticSurface s;
  s.kind = AnalyticSurface::cylinder;
  s.origin = bottom;
  s.u = axis;
  s.v = across;
  s.a = radius;
  s.b = height;
  return s;
}
inline AnalyticSurface Sphere(Vec3 centre, double radius) {
  AnalyticSurface s;
  s.kind = AnalyticSurface::sphere;
  s.origin = centre;
  s.a = radius;
  return s;
}

// The nearest surface of p among those whose foot lies on their patch.
inline std::optional<std::pair<int, AnalyticSurface::Foot>> Nearest(
    const std::vector<AnalyticSurface>& surfaces, const Vec3& p) {
  std::optional<std::pair<int, AnalyticSurface::Foot>> best;
  for (std::size_t i = 0; i < surfaces.size(); ++i) {
    const auto f = surfaces[i].FootOf(p);
    if (!f) continue;
    if (!best || std::abs(f->signedDistance) < std::abs(best->second.signedDistance)) {
      best = std::make_pair(static_cast<int>(i) + 1, *f);
    }
  }
  return best;
}

// The oracle the shape run would supply, over the analytic surfaces.
inline FootOracle AnalyticOracle(const std::vector<AnalyticSurface>& surfaces, double probe) {
  return [&surfaces, probe](const std::vector<Vec3>& moved, std::vector<FootAnswer>& answers) {
    for (std::size_t i = 0; i < moved.size(); ++i) {
      FootAnswer& a = answers[i];
      const auto n = Nearest(surfaces, moved[i]);
      if (!n) {
        a.found = false;
        a.whyLeftOut = "面が見つかりません";
        continue;
      }
      a.found = true;
      a.reference = n->first;
      a.deviation = n->second.signedDistance - probe;
      a.deviationGradient = n->second.normal;
      a.residualCount = 1;
      a.residual[0] = a.deviation;
      a.residualGradient[0] = n->second.normal;
    }
  };
}

}  // namespace verolin::testing
