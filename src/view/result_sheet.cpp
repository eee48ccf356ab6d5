/*
 * Reads a result worksheet from its flat cell list into a ResultSheet. The cells are indexed once
 * by (row, column), so a missing cell reads as empty text or no number. The table is located by
 * its captions: the 判定 cell fixes the caption row and the mark column, the deviation, point name
 * and element name sit at fixed offsets from it, and group captions give the measured, offset and
 * design columns. Rows are read until column 1 stops holding a digit-only number, and each row's
 * judgement class follows from its mark, deviation and the header's tolerance.
 */
#include "view/result_sheet.h"

#include <cmath>
#include <map>
#include <stdexcept>
#include <utility>

#include "hosts/parse_number.h"
#include "workbook/header_block.h"

namespace verolin {
namespace {

using Grid = std::map<std::pair<int, int>, const SheetCell*>;

const SheetCell* At(const Grid& grid, int row, int column) {
  const auto it = grid.find({row, column});
  return it == grid.end() ? nullptr : it->second;
}

std::string TextAt(const Grid& grid, int row, int column) {
  const SheetCell* c = At(grid, row, column);
  return c == nullptr ? std::string() : c->text;
}

// Text-only cells and non-finite numbers count as missing, so callers fall back to their defaults.
std::optional<double> NumberAt(const Grid& grid, int row, int column) {
  const SheetCell* c = At(grid, row, column);
  if (c == nullptr || !c->number || !std::isfinite(*c->number)) return std::nullopt;
  return c->number;
}

// The header value beside a caption of the header block, without its "： ".
std::string HeaderValue(const std::vector<SheetCell>& cells, const Grid& grid,
                        const std::string& caption) {
  for (const SheetCell& c : cells) {
    // Only captions left of the value column count; the first match wins, and its value is at
    // kHeaderColumn in the same row.
    if (c.column >= kHeaderColumn || c.text != caption) continue;
    std::string value = TextAt(grid, c.row, kHeaderColumn);
    const std::string prefix = kHeaderPrefix;
    // rfind from position 0 tests only for a prefix; a value without it is returned whole.
    if (value.rfind(prefix, 0) == 0) value.erase(0, prefix.size());
    return value;
  }
  return {};
}

// ○ passes whatever the deviation, and a missing deviation (the sentinel) is over; otherwise a
// limit that is crossed decides, else the sign does. E.g. limits -0.1 and 0.1 with deviation
// -0.137 give under, while 0.05 marked × crosses no limit and, being positive, gives over.
JudgeClass Classify(const std::string& mark, double deviation, const ResultSheet& sheet) {
  if (mark == "○") return JudgeClass::pass;
  if (deviation == kSurfaceSentinel) return JudgeClass::over;
  if (sheet.limitMin && deviation < *sheet.limitMin) return JudgeClass::under;
  if (sheet.limitMax && deviation > *sheet.limitMax) return JudgeClass::over;
  return deviation < 0.0 ? JudgeClass::under : JudgeClass::over;
}

}  // namespace

bool WithoutElement(const ResultRow& row) {
  // A passing row stays a pass even when its deviation is the sentinel.
  return row.deviation == kSurfaceSentinel && row.judgeClass != JudgeClass::pass;
}

JudgeCounts CountJudgements(const std::vector<ResultRow>& rows) {
  JudgeCounts counts;
  for (const ResultRow& r : rows) {
    if (WithoutElement(r)) {
      ++counts.none;
      continue;
    }
    switch (r.judgeClass) {
      case JudgeClass::pass:
        ++counts.pass;
        break;
      case JudgeClass::over:
        ++counts.over;
        break;
      case JudgeClass::under:
        ++counts.under;
        break;
    }
  }
  return counts;
}

ResultSheet ParseResultSheet(const std::vector<SheetCell>& cells) {
  Grid grid;
  // The grid holds pointers into cells, so it is valid only while cells lives; a repeated position
  // keeps the last cell.
  for (const SheetCell& c : cells) grid[{c.row, c.column}] = &c;

  // The caption row holds "判定"; the group captions ("測定値", "設計値") stand in the row above
  // or in the same row.
  int captionRow = 0, markColumn = 0;
  for (const SheetCell& c : cells) {
    if (c.text == "判定") {
      captionRow = c.row;
      markColumn = c.column;
      break;
    }
  }
  const auto groupColumn = [&](const std::string& caption) {
    for (const SheetCell& c : cells) {
      // A group caption counts in the caption row or the row just above; the first match in cell
      // order wins, and 0 means absent.
      if (c.text == caption && (c.row == captionRow || c.row + 1 == captionRow)) return c.column;
    }
    return 0;
  };
  const int measuredColumn = groupColumn("測定値");
  const int offsetColumn = groupColumn("偏差ベクトル");
  const int designColumn = groupColumn("設計値");
  // Row and column 0 mean not found; markColumn must be at least 2 because the deviation is read
  // one column to its left.
  if (captionRow == 0 || measuredColumn == 0 || markColumn < 2) {
    throw std::runtime_error("the worksheet has no result table");
  }

  ResultSheet sheet;
  sheet.title = TextAt(grid, 1, 1);
  sheet.modelPath = HeaderValue(cells, grid, "照合結果モデル");
  sheet.elementCaption = TextAt(grid, captionRow, markColumn + 2);
  sheet.hasOffsets = offsetColumn > 0;
  sheet.hasDesign = designColumn > 0;
  for (const SheetCell& c : cells) {
    // Header lines are the captions from the header's first row up to two rows above the caption
    // row, left of the value column; a caption repeated in the block gets its first occurrence's
    // value.
    if (c.row >= kHeaderFirstRow && c.row < captionRow - 1 && c.column < kHeaderColumn &&
        !c.text.empty()) {
      sheet.header.push_back({c.text, HeaderValue(cells, grid, c.text)});
    }
  }
  const std::string tolerance = HeaderValue(cells, grid, "公差");
  // The tolerance reads as min<==>max, e.g. "-0.100<==>0.100" gives -0.1 and 0.1; without the
  // separator both limits stay unset.
  if (const auto sep = tolerance.find("<==>"); sep != std::string::npos) {
    sheet.limitMin = ParseNumber(tolerance.substr(0, sep));
    sheet.limitMax = ParseNumber(tolerance.substr(sep + 4));
  }

  int row = captionRow + 1;
  for (;; ++row) {
    const std::string number = TextAt(grid, row, 1);
    // Stops at the first row whose column 1 is empty or holds any non-digit, such as the blank row
    // after the table.
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) break;
    ResultRow r;
    r.number = number;
    r.x = NumberAt(grid, row, measuredColumn).value_or(0.0);
    r.y = NumberAt(grid, row, measuredColumn + 1).value_or(0.0);
    r.z = NumberAt(grid, row, measuredColumn + 2).value_or(0.0);
    // A deviation cell without a number becomes the sentinel, which marks a point with no nearest
    // element.
    r.deviation = NumberAt(grid, row, markColumn - 1).value_or(kSurfaceSentinel);
    if (sheet.hasOffsets) {
      r.offsetX = NumberAt(grid, row, offsetColumn).value_or(kSurfaceSentinel);
      r.offsetY = NumberAt(grid, row, offsetColumn + 1).value_or(kSurfaceSentinel);
      r.offsetZ = NumberAt(grid, row, offsetColumn + 2).value_or(kSurfaceSentinel);
    }
    // The number format comes from the deviation cell, else from the measured X cell, and only
    // from a cell that holds a number.
    for (int column : {markColumn - 1, measuredColumn}) {
      const SheetCell* c = At(grid, row, column);
      if (c != nullptr && c->number && !c->format.empty()) {
        r.numberFormat = c->format;
        break;
      }
    }
    if (sheet.hasDesign) {
      r.designX = NumberAt(grid, row, designColumn);
      r.designY = NumberAt(grid, row, designColumn + 1);
      r.designZ = NumberAt(grid, row, designColumn + 2);
    }
    r.mark = TextAt(grid, row, markColumn);
    r.pointName = TextAt(grid, row, markColumn + 1);
    r.elementName = TextAt(grid, row, markColumn + 2);
    r.judgeClass = Classify(r.mark, r.deviation, sheet);
    sheet.rows.push_back(std::move(r));
  }
  // One empty row, then the summary.
  sheet.summary = TextAt(grid, row + 1, 1);
  return sheet;
}

}  // namespace verolin
