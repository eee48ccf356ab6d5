/*
 * Turns a ResultScene into OpenCascade interactive objects: translucent shaded shapes, an optional
 * trihedron, and one MarkSet of points, lines and notes. MarksOf groups items by style so that
 * each group shares one aspect, and MarkSet's Compute draws each group as its own graphic group.
 * Every Display call here defers the redraw, so the caller must update the viewer afterwards.
 */
#include "view/scene_presentation.h"

#include <AIS_Shape.hxx>
#include <AIS_Trihedron.hxx>
#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <Geom_Axis2Placement.hxx>
#include <Graphic3d_ArrayOfPoints.hxx>
#include <Graphic3d_ArrayOfSegments.hxx>
#include <Graphic3d_AspectLine3d.hxx>
#include <Graphic3d_AspectMarker3d.hxx>
#include <Graphic3d_AspectText3d.hxx>
#include <Graphic3d_Group.hxx>
#include <Graphic3d_Text.hxx>
#include <Prs3d_DatumAspect.hxx>
#include <Prs3d_Drawer.hxx>
#include <Prs3d_ShadingAspect.hxx>
#include <Quantity_Color.hxx>

#include <map>
#include <tuple>
#include <vector>

namespace verolin {
namespace {

constexpr double kSurfaceTransparency = 0.35;
const SceneColour kDefaultSurface{178, 190, 204};
const SceneColour kDefaultMark{230, 230, 230};

Quantity_Color QuantityColourOf(const SceneColour& c) {
  return Quantity_Color(c.r / 255.0, c.g / 255.0, c.b / 255.0, Quantity_TOC_sRGB);
}

Quantity_Color Colour(const std::optional<SceneColour>& c, const SceneColour& otherwise) {
  return QuantityColourOf(c.value_or(otherwise));
}

// The host's symbol codes as three distinct markers.
Aspect_TypeOfMarker MarkerOf(int symbol) {
  switch (symbol) {
    case 5:
      return Aspect_TOM_O_POINT;
    case 1:
      return Aspect_TOM_O_STAR;
    case 7:
      return Aspect_TOM_O_PLUS;
    // Any other code falls back to a plain plus.
    default:
      return Aspect_TOM_PLUS;
  }
}

// Primitives and texts, each group with one aspect; nothing to select.
class MarkSet : public AIS_InteractiveObject {
 private:
  // One graphic group's content: the aspect shared by its array and texts; the array is null for a
  // text-only item.
  struct Item {
    Item(const Handle(Graphic3d_Aspects) & a, const Handle(Graphic3d_ArrayOfPrimitives) & p,
         std::vector<Handle(Graphic3d_Text)> t)
        : aspect(a), array(p), texts(std::move(t)) {}
    Handle(Graphic3d_Aspects) aspect;
    Handle(Graphic3d_ArrayOfPrimitives) array;
    std::vector<Handle(Graphic3d_Text)> texts;
  };

 public:
  void AddPoints(const Handle(Graphic3d_AspectMarker3d) & aspect, const std::vector<gp_Pnt>& at) {
    Handle(Graphic3d_ArrayOfPoints) array =
        new Graphic3d_ArrayOfPoints(static_cast<int>(at.size()));
    for (const gp_Pnt& p : at) array->AddVertex(p);
    items_.push_back(Item{aspect, array, {}});
  }
  // Points of one marker, each in its own colour (a colour map gives every point another).
  // Vertex colours go to OpenGL as they are: sRGB bytes, as the view writes every colour out.
  void AddColouredPoints(const Handle(Graphic3d_AspectMarker3d) & aspect,
                         const std::vector<std::pair<gp_Pnt, Graphic3d_Vec4ub>>& at) {
    Handle(Graphic3d_ArrayOfPoints) array =
        new Graphic3d_ArrayOfPoints(static_cast<int>(at.size()), true);
    for (const auto& [p, colour] : at) array->AddVertex(p, colour);
    items_.push_back(Item{aspect, array, {}});
  }
  void AddSegments(const Handle(Graphic3d_AspectLine3d) & aspect,
                   const std::vector<std::pair<gp_Pnt, gp_Pnt>>& segments) {
    // Each segment takes two consecutive vertices, so the capacity is twice the segment count.
    Handle(Graphic3d_ArrayOfSegments) array =
        new Graphic3d_ArrayOfSegments(2 * static_cast<int>(segments.size()));
    for (const auto& [a, b] : segments) {
      array->AddVertex(a);
      array->AddVertex(b);
    }
    items_.push_back(Item{aspect, array, {}});
  }
  void AddTexts(const Handle(Graphic3d_AspectText3d) & aspect,
                std::vector<Handle(Graphic3d_Text)> texts) {
    // A text-only item: Compute skips the null array and adds just the texts.
    items_.push_back(Item{aspect, nullptr, std::move(texts)});
  }

 private:
  void Compute(const Handle(PrsMgr_PresentationManager) &, const Handle(Prs3d_Presentation) & prs,
               const Standard_Integer mode) override {
    // Only display mode 0 has content; any other mode yields an empty presentation.
    if (mode != 0) return;
    for (const Item& item : items_) {
      // A new group per item keeps each aspect from applying to the other items' primitives.
      Handle(Graphic3d_Group) group = prs->NewGroup();
      group->SetGroupPrimitivesAspect(item.aspect);
      if (!item.array.IsNull()) group->AddPrimitiveArray(item.array);
      for (const Handle(Graphic3d_Text) & t : item.texts) group->AddText(t);
    }
  }
  // Registers no sensitive entities, so picking never hits these marks.
  void ComputeSelection(const Handle(SelectMgr_Selection) &, const Standard_Integer) override {}

  std::vector<Item> items_;
};

using RgbKey = std::tuple<int, int, int>;
// The colour as a comparable tuple, used as a map key so that items of equal colour merge into one
// group.
RgbKey KeyOf(const std::optional<SceneColour>& c, const SceneColour& otherwise) {
  const SceneColour v = c.value_or(otherwise);
  return {v.r, v.g, v.b};
}
Quantity_Color ColourOf(const RgbKey& k) {
  return QuantityColourOf(SceneColour{std::get<0>(k), std::get<1>(k), std::get<2>(k)});
}

// Points are grouped by symbol, lines by colour and width, and notes by colour, so the group count
// follows the distinct styles, not the item count.
Handle(MarkSet) MarksOf(const ResultScene& scene, bool withNotes) {
  Handle(MarkSet) marks = new MarkSet();
  std::map<int, std::vector<std::pair<gp_Pnt, Graphic3d_Vec4ub>>> points;
  for (const ScenePoint& p : scene.points) {
    // Unset point colours fall back to light grey; alpha is always opaque.
    const SceneColour c = p.colour.value_or(kDefaultMark);
    points[p.symbol].emplace_back(
        p.at, Graphic3d_Vec4ub(static_cast<Standard_Byte>(c.r), static_cast<Standard_Byte>(c.g),
                               static_cast<Standard_Byte>(c.b), 255));
  }
  for (const auto& [symbol, at] : points) {
    // Each symbol group's aspect gets the default colour; the per-vertex colours carry each
    // point's own colour.
    marks->AddColouredPoints(
        new Graphic3d_AspectMarker3d(MarkerOf(symbol), Colour(std::nullopt, kDefaultMark), 2.0),
        at);
  }
  std::map<std::pair<RgbKey, int>, std::vector<std::pair<gp_Pnt, gp_Pnt>>> lines;
  for (const SceneLine& l : scene.lines) {
    // Widths below 1 are raised to 1, so width-0 and width-1 lines of one colour share a group.
    lines[{KeyOf(l.colour, kDefaultMark), std::max(l.width, 1)}].push_back({l.from, l.to});
  }
  for (const auto& [key, segments] : lines) {
    marks->AddSegments(new Graphic3d_AspectLine3d(ColourOf(key.first), Aspect_TOL_SOLID,
                                                  static_cast<double>(key.second)),
                       segments);
  }
  // Without notes, the marks hold only points and lines.
  if (!withNotes) return marks;
  std::map<RgbKey, std::vector<Handle(Graphic3d_Text)>> notes;
  for (const SceneNote& n : scene.notes) {
    Handle(Graphic3d_Text) text = new Graphic3d_Text(14.0F);
    text->SetText(n.text.c_str());
    text->SetPosition(n.at);
    notes[KeyOf(n.colour, kDefaultMark)].push_back(text);
  }
  for (auto& [key, texts] : notes) {
    Handle(Graphic3d_AspectText3d) aspect = new Graphic3d_AspectText3d();
    aspect->SetColor(ColourOf(key));
    marks->AddTexts(aspect, std::move(texts));
  }
  return marks;
}

// The diagonal of the shapes and points, used to size the trihedron.
double SceneSize(const ResultScene& scene) {
  Bnd_Box box;
  for (const SceneShape& s : scene.shapes) BRepBndLib::Add(s.shape, box);
  for (const ScenePoint& p : scene.points) box.Add(p.at);
  // An empty scene still gets a size, which gives a 15 mm trihedron at the 0.15 factor.
  if (box.IsVoid()) return 100.0;
  return std::sqrt(box.SquareExtent());
}

}  // namespace

// Shapes come first, then one MarkSet in display mode 0; selection mode -1 activates no selection.
void DisplayScene(const Handle(AIS_InteractiveContext) & context, const ResultScene& scene,
                  bool withNotes) {
  DisplayShapes(context, scene);
  context->Display(MarksOf(scene, withNotes), 0, -1, false);
}

// The same marks that DisplayScene builds, left for the caller to display.
Handle(AIS_InteractiveObject) MakeMarks(const ResultScene& scene, bool withNotes) {
  return MarksOf(scene, withNotes);
}

void DisplayShapes(const Handle(AIS_InteractiveContext) & context, const ResultScene& scene) {
  for (const SceneShape& s : scene.shapes) {
    // Each shape is shaded in its own colour, or the default blue-grey, at 0.35 transparency.
    Handle(AIS_Shape) shape = new AIS_Shape(s.shape);
    shape->SetColor(Colour(s.colour, kDefaultSurface));
    shape->SetTransparency(kSurfaceTransparency);
    context->Display(shape, AIS_Shaded, -1, false);
  }
  if (scene.axis) {
    const SceneAxis& a = *scene.axis;
    // a.z becomes the main (Z) direction and a.x the X direction of the trihedron.
    Handle(AIS_Trihedron) trihedron =
        new AIS_Trihedron(new Geom_Axis2Placement(gp_Ax2(a.origin, a.z, a.x)));
    // 15% of the scene diagonal; for example, a 400 mm diagonal gives 60 mm axes.
    trihedron->SetSize(0.15 * SceneSize(scene));
    context->Display(trihedron, 0, -1, false);
  }
}

// An orange ring at scale 5 on one point, larger than the scene's scale-2 markers.
Handle(AIS_InteractiveObject) MakeHighlight(const gp_Pnt& at) {
  Handle(MarkSet) marks = new MarkSet();
  marks->AddPoints(new Graphic3d_AspectMarker3d(
                       Aspect_TOM_RING1, Quantity_Color(1.0, 0.45, 0.0, Quantity_TOC_sRGB), 5.0),
                   {at});
  return marks;
}

}  // namespace verolin
