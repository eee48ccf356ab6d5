#pragma once
// The result marks in the model: the result point coloured by its judgement with its symbol, the
// magnified deviation line with its end point, and the text annotation.
//
// Error policy: the point marks and the deviation line ignore every HostError (the mark is then
// missing); the first four annotation steps let a HostError propagate so that the pipeline stops
// the run, the later ones ignore it.

#include <array>
#include <optional>
#include <string>

#include "geometry/vec3.h"
#include "hosts/handles.h"
#include "run/point_result.h"
#include "run/run_context.h"

namespace verolin {

struct Rgb {
  int red = 0;  // 0..255
  int green = 0;
  int blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Result point colour by judgement: pass, over, under.
inline constexpr std::array<Rgb, 3> pointColorTable{
    {{50, 255, 255}, {255, 255, 0}, {255, 50, 255}}};
// Annotation text colour by judgement: pass, over, under.
inline constexpr std::array<Rgb, 3> textColorTable{{{255, 255, 255}, {255, 0, 0}, {255, 50, 255}}};
// Deviation line and end point colour by band 1 (far under) .. 5 (far over).
inline constexpr std::array<Rgb, 5> deviationLineColorTable{
    {{255, 50, 255}, {50, 50, 255}, {50, 255, 255}, {60, 255, 130}, {255, 255, 0}}};

Rgb PointColour(JudgeClass judgeClass);
Rgb TextColour(JudgeClass judgeClass);
Rgb DeviationLineColour(int band);  // band 1..5

// Point symbol codes of the CAD host.
inline constexpr int kPassSymbol = 5;
inline constexpr int kFailSymbol = 1;
inline constexpr int kLineEndSymbol = 7;
inline constexpr int kDeviationLineType = 1;

// Colour from pointColorTable, then symbol 5 (pass) or 1 (under, over), each followed by a part
// update.
void MarkResultPoint(RunContext& ctx, ElementHandle resultPoint, JudgeClass judgeClass);

struct DeviationLine {
  Vec3 footPoint;               // zahyouSvMin: model coordinates, run unit
  std::optional<Vec3> footDir;  // unit, from the foot point out of the material where that is
                                // known, else towards the measured point; none when the point
                                // lies on the surface
  ElementHandle surface;        // the nearest surface, whose normal serves when footDir is none
  double gosa = 0.0;            // run unit
  JudgeClass judgeClass = JudgeClass::pass;  // under draws against footDir
  int band = 3;                              // deviationBand, 1..5
};

// The line from the foot point, |gosa| x tScale long, coloured by band, with its end point (symbol
// 7). What stays in the model is the datum line and the end point. When footDir is none the line
// follows the surface normal at the foot point (the CAD host's normal line); without a normal the
// point gets no deviation line.
void DrawDeviationLine(RunContext& ctx, const DeviationLine& line);

// A text annotation on the result point: text, leader kept only when Hikidasi is 1, font from
// the text attributes, first view of the first annotation set, text colour by judgement.
void AnnotateResultPoint(RunContext& ctx, ReferenceHandle resultPoint, const std::string& text,
                         JudgeClass judgeClass);

}  // namespace verolin
