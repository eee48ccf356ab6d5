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

// +1 or -1 by the signed volume of a closed shell or a solid, 0 when it is open or flat.
int SideOfShell(const TopoDS_Shape& shell, bool checkClosed) {
  try {
    if (checkClosed && !BRep_Tool::IsClosed(shell)) return 0;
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
  // A solid's cavity shell encloses negative volume on its own although its faces point out of
  // the material: the faces of a solid take the sign of the whole solid.
  std::vector<std::pair<TopoDS_Shape, int>> bounds;
  for (TopExp_Explorer s(shape, TopAbs_SOLID); s.More(); s.Next()) {
    bool closed = true;
    for (TopExp_Explorer h(s.Current(), TopAbs_SHELL); h.More() && closed; h.Next()) {
      closed = BRep_Tool::IsClosed(h.Current());
    }
    bounds.emplace_back(s.Current(), closed ? SideOfShell(s.Current(), false) : 0);
  }
  for (TopExp_Explorer s(shape, TopAbs_SHELL, TopAbs_SOLID); s.More(); s.Next()) {
    bounds.emplace_back(s.Current(), SideOfShell(s.Current(), true));
  }
  for (const auto& [bound, side] : bounds) {
    for (TopExp_Explorer f(bound, TopAbs_FACE); f.More(); f.Next()) {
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
