#pragma once
// The result marks in the model, made through the marks port: the result point coloured by its
// judgement with its symbol, the magnified deviation line with its end point, and the text note.
//
// Error policy: the point marks and the deviation line ignore every failure (the mark or its
// detail is then missing; each failure is told to the IgnoredFailureListener); a note that cannot
// be placed with its text throws the port's failure as HostError so that the pipeline stops the
// run, while its later details are ignored.

#include <array>
#include <optional>
#include <string>

#include "geometry/vec3.h"
#include "hosts/handles.h"
#include "hosts/result_marks.h"
#include "run/point_result.h"
#include "run/run_context.h"

namespace verolin {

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

// Colour from pointColorTable, then symbol 5 (pass) or 1 (under, over).
void MarkResultPoint(ResultMarks& marks, ElementHandle resultPoint, JudgeClass judgeClass);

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
// 7). When footDir is none the line follows the surface normal at the foot point; without a
// normal the point gets no deviation line. An end point that cannot be made is logged and counted
// in ctx.deviationLinesLeftOut.
void DrawDeviationLine(RunContext& ctx, ResultMarks& marks, const DeviationLine& line);

// A text note on the result point: text, leader kept only when Hikidasi is 1, font from the text
// attributes, first view of the first annotation set, text colour by judgement.
void AnnotateResultPoint(RunContext& ctx, ResultMarks& marks, ElementHandle resultPoint,
                         const std::string& text, JudgeClass judgeClass);

}  // namespace verolin
