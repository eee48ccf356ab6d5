#pragma once
// What the results view draws of a result model: the shown reference shapes, the points with
// their colours and symbols, the lines, the notes and the current axis system. The app layer
// makes it from the model engine's model (ResultsSource); plain records with OCCT's own geometry
// types, which the view draws with OCCT's visualization.

#include <TopoDS_Shape.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>

#include <optional>
#include <string>
#include <vector>

namespace verolin {

// 0..255 per channel, sRGB, as the marks were made.
struct SceneColour {
  int r = 0;
  int g = 0;
  int b = 0;
  friend bool operator==(const SceneColour&, const SceneColour&) = default;
};

struct SceneShape {
  TopoDS_Shape shape;  // model coordinates, mm
  std::optional<SceneColour> colour;
};

struct ScenePoint {
  gp_Pnt at;
  std::optional<SceneColour> colour;
  int symbol = 0;
  std::string name;
};

struct SceneLine {
  gp_Pnt from;
  gp_Pnt to;
  std::optional<SceneColour> colour;
  int width = 0;
};

struct SceneNote {
  gp_Pnt at;
  std::string text;
  std::optional<SceneColour> colour;
};

struct SceneAxis {
  std::string name;
  gp_Pnt origin;
  gp_Dir x;
  gp_Dir z;
};

struct ResultScene {
  std::vector<SceneShape> shapes;
  std::vector<ScenePoint> points;
  std::vector<SceneLine> lines;
  std::vector<SceneNote> notes;
  std::optional<SceneAxis> axis;
};

// Marks closer than this stand on one place.
inline constexpr double kSamePoint = 1e-6;  // mm

// One of the colours a result point is judged in (which a deviation line's end may share).
bool IsJudgementColour(const std::optional<SceneColour>& c);

// Whether a deviation line of the scene ends at p.
bool IsLineEnd(const ResultScene& scene, const gp_Pnt& p);

}  // namespace verolin
