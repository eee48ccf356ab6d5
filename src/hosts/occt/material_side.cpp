#include "hosts/occt/material_side.h"

#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

#include <cmath>

namespace verolin::occt {
namespace {

// Below this enclosed volume (mm^3) a closed shell is too thin to tell its inside.
constexpr double kMinimumVolume = 1e-9;

// +1 or -1 by the signed volume of a closed shell, 0 when it is open or flat.
int SideOfShell(const TopoDS_Shape& shell) {
  try {
    if (!BRep_Tool::IsClosed(shell)) return 0;
    GProp_GProps props;
    BRepGProp::VolumeProperties(shell, props);
    const double volume = props.Mass();
    if (!std::isfinite(volume) || std::abs(volume) < kMinimumVolume) return 0;
    return volume > 0.0 ? 1 : -1;
  } catch (const Standard_Failure&) {
    return 0;
  }
}

struct FaceSide {
  TopoDS_Face face;  // as the shell holds it
  int side = 0;
};

// Every face of the shape with the side its closed shell gives it (0 for faces in no closed
// shell, and for a face two shells disagree on).
std::vector<FaceSide> SidesOf(const TopoDS_Shape& shape) {
  TopTools_IndexedMapOfShape index;
  std::vector<FaceSide> sides;
  for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next()) {
    if (index.Add(f.Current()) > static_cast<int>(sides.size())) {
      sides.push_back({TopoDS::Face(f.Current()), 0});
    }
  }
  std::vector<bool> seen(sides.size(), false);
  for (TopExp_Explorer s(shape, TopAbs_SHELL); s.More(); s.Next()) {
    const int side = SideOfShell(s.Current());
    for (TopExp_Explorer f(s.Current(), TopAbs_FACE); f.More(); f.Next()) {
      const int i = index.FindIndex(f.Current()) - 1;
      if (i < 0) continue;
      FaceSide& entry = sides[static_cast<std::size_t>(i)];
      // The side belongs to the orientation the shell gives the face.
      const int faceSide = f.Current().Orientation() == entry.face.Orientation() ? side : -side;
      entry.side = seen[static_cast<std::size_t>(i)] && entry.side != faceSide ? 0 : faceSide;
      seen[static_cast<std::size_t>(i)] = true;
    }
  }
  return sides;
}

}  // namespace

int MaterialSideOf(const TopoDS_Shape& shape) {
  if (shape.IsNull()) return 0;
  const std::vector<FaceSide> sides = SidesOf(shape);
  if (sides.empty()) return 0;
  const int first = sides.front().side;
  for (const FaceSide& s : sides) {
    if (s.side != first) return 0;
  }
  return first;
}

std::vector<int> MaterialSidesOfFaces(const TopoDS_Shape& body,
                                      const std::vector<TopoDS_Face>& faces) {
  std::vector<int> out(faces.size(), 0);
  if (body.IsNull()) return out;
  const std::vector<FaceSide> sides = SidesOf(body);
  TopTools_IndexedMapOfShape index;
  for (const FaceSide& s : sides) index.Add(s.face);
  for (std::size_t i = 0; i < faces.size(); ++i) {
    const int at = index.FindIndex(faces[i]) - 1;
    if (at < 0) continue;
    const FaceSide& s = sides[static_cast<std::size_t>(at)];
    out[i] = faces[i].Orientation() == s.face.Orientation() ? s.side : -s.side;
  }
  return out;
}

}  // namespace verolin::occt
