#pragma once
// What the results view draws, taken from the engine's model: the shown reference shapes, the
// points with their colours and symbols, the lines, the notes and the current axis system.

#include <TopoDS_Shape.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>

#include <optional>
#include <string>
#include <vector>

#include "hosts/occt/model.h"
#include "hosts/occt/rgb.h"
#include "view/result_sheet.h"

namespace verolin {

struct SceneShape {
  TopoDS_Shape shape;  // model coordinates, mm
  std::optional<occt::Rgb> colour;
};

struct ScenePoint {
  gp_Pnt at;
  std::optional<occt::Rgb> colour;
  int symbol = 0;
  std::string name;
};

struct SceneLine {
  gp_Pnt from;
  gp_Pnt to;
  std::optional<occt::Rgb> colour;
  int width = 0;
};

struct SceneNote {
  gp_Pnt at;
  std::string text;
  std::optional<occt::Rgb> colour;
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

// Throws HostError (naming the set) when the model has no set "Verolin".
ResultScene SceneOf(const occt::Model& model);

// For every row, the index in scene.points of its result point, or -1. A row is found by the note
// that carries its point name, else by order among the points in a judgement colour that are not
// the end of a line.
std::vector<int> PointsOfRows(const ResultScene& scene, const std::vector<ResultRow>& rows);

}  // namespace verolin
