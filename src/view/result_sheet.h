#pragma once
// The result rows of a saved result workbook, as its first worksheet shows them: one row per
// point under the column captions, the summary line below, the tolerance from the header.

#include <optional>
#include <string>
#include <vector>

#include "app/sheet_cell.h"
#include "run/point_result.h"

namespace verolin {

struct ResultRow {
  std::string number;  // "0001"
  double x = 0.0;      // measured, frame coordinates, run unit
  double y = 0.0;
  double z = 0.0;
  double deviation = kSurfaceSentinel;
  std::string mark;         // "○" or "×"
  std::string pointName;    // "PT1"
  std::string elementName;  // nearest surface or line; empty when none
  JudgeClass judgeClass = JudgeClass::over;
  // Hole position: the point minus its foot on the line along the frame's axes.
  double offsetX = kSurfaceSentinel;
  double offsetY = kSurfaceSentinel;
  double offsetZ = kSurfaceSentinel;
  std::string numberFormat;  // of the deviation's cell ("0.000_ " for mm, "0.0000_ " for inch)
  // Design values (期待値座標), frame coordinates: only when the run wrote them for this point.
  std::optional<double> designX;
  std::optional<double> designY;
  std::optional<double> designZ;
};

// One line of the workbook's header block: its caption and its value without "： ".
struct HeaderLine {
  std::string caption;
  std::string value;
};

struct ResultSheet {
  std::string title;               // A1 of the template ("形状測定 照合結果", ...)
  std::string modelPath;           // the result model the header names
  std::string elementCaption;      // "サーフェス名" or "直線名"
  bool hasOffsets = false;         // the hole-position layout, with its deviation vector
  bool hasDesign = false;          // the layout with design values
  std::vector<HeaderLine> header;  // in row order
  std::optional<double> limitMin;
  std::optional<double> limitMax;
  std::vector<ResultRow> rows;
  std::string summary;  // the summary line; empty for a run that stopped before it
};

// A row whose point found no nearest element: it is neither over nor under.
bool WithoutElement(const ResultRow& row);

// How many rows have each judgement; a row without a nearest element counts as none.
struct JudgeCounts {
  int pass = 0;
  int over = 0;  // with a nearest element
  int under = 0;
  int none = 0;  // no nearest element: neither over nor under
};
JudgeCounts CountJudgements(const std::vector<ResultRow>& rows);

// Finds the captions ("No.", "測定値", "判定", ...) and reads the rows below them until the first
// row without a point number. Throws std::runtime_error when the sheet has no such captions.
ResultSheet ParseResultSheet(const std::vector<SheetCell>& cells);

}  // namespace verolin
