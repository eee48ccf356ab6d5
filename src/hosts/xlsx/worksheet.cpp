/*
 * Indexes a worksheet's rows and cells and edits them in place in the parsed XML. The constructor
 * checks every row and cell, numbers them into rows_, records column styles, merged ranges and
 * multi-cell array formulas, and tracks the used area. Writes go through CellForWrite, which
 * creates missing rows and cells in order, with the style an empty cell there would show; SetValue
 * first asks CheckValueWritable whether the cell may take a value. Every change sets changed_, and
 * UpdateDimension writes the tracked area into <dimension>.
 */
#include "hosts/xlsx/worksheet.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "hosts/xlsx/xlsx_error.h"
#include "hosts/xlsx/xml_part.h"

namespace verolin::xlsx {
namespace {

// The order the children of <worksheet> take; ChildInOrder is given it when a missing child such
// as sheetData or dimension is added.
constexpr std::initializer_list<const char*> kWorksheetOrder = {"sheetPr",
                                                                "dimension",
                                                                "sheetViews",
                                                                "sheetFormatPr",
                                                                "cols",
                                                                "sheetData",
                                                                "sheetCalcPr",
                                                                "sheetProtection",
                                                                "protectedRanges",
                                                                "scenarios",
                                                                "autoFilter",
                                                                "sortState",
                                                                "dataConsolidate",
                                                                "customSheetViews",
                                                                "mergeCells",
                                                                "phoneticPr",
                                                                "conditionalFormatting",
                                                                "dataValidations",
                                                                "hyperlinks",
                                                                "printOptions",
                                                                "pageMargins",
                                                                "pageSetup",
                                                                "headerFooter",
                                                                "rowBreaks",
                                                                "colBreaks",
                                                                "customProperties",
                                                                "cellWatches",
                                                                "ignoredErrors",
                                                                "smartTags",
                                                                "drawing",
                                                                "legacyDrawing",
                                                                "legacyDrawingHF",
                                                                "picture",
                                                                "oleObjects",
                                                                "controls",
                                                                "webPublishItems",
                                                                "tableParts",
                                                                "extLst"};
// The same for the children of a cell <c>.
constexpr std::initializer_list<const char*> kCellOrder = {"f", "v", "is", "extLst"};

// Boolean attributes as written in the part: only "1" and "true" count as set.
bool IsTrue(pugi::xml_attribute a) {
  const std::string v = a.value();
  return v == "1" || v == "true";
}

void RemoveChildren(pugi::xml_node node, const char* name) {
  while (pugi::xml_node child = node.child(name)) node.remove_child(child);
}

// std::to_chars without a format gives the shortest text that reads back as the same double, e.g.
// 0.1 gives "0.1"; 32 bytes hold any double.
std::string NumberText(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace

Worksheet::Worksheet(pugi::xml_document& doc, std::string where)
    : where_(std::move(where)), root_(RootOf(doc, "worksheet", where_)) {
  sheetData_ = root_.child("sheetData");
  if (!sheetData_) {
    // A sheet without sheetData gets one, and this counts as a change so the part is saved.
    sheetData_ = ChildInOrder(root_, "sheetData", kWorksheetOrder);
    changed_ = true;
  }
  IndexRows();
  for (pugi::xml_node col : root_.child("cols").children("col")) {
    // Ranges come from <col min max style>; a missing attribute reads as 0.
    columnStyles_.push_back({col.attribute("min").as_int(0), col.attribute("max").as_int(0),
                             col.attribute("style").as_int(0)});
  }
  for (pugi::xml_node m : root_.child("mergeCells").children("mergeCell")) {
    // Merge references that do not parse are skipped.
    if (auto range = ParseCellRange(m.attribute("ref").value())) merged_.push_back(*range);
  }
}

void Worksheet::IndexRows() {
  int previousRow = 0;
  for (pugi::xml_node row : sheetData_.children("row")) {
    // A row without r follows the previous one, e.g. after row 3 it becomes row 4, and the number
    // is written into the part.
    int r = previousRow + 1;
    if (pugi::xml_attribute ra = row.attribute("r")) {
      r = ra.as_int(0);
    } else {
      row.append_attribute("r") = r;
      changed_ = true;
    }
    // Rows must rise strictly and stay within the sheet, so the keys of rows_ and the order of the
    // nodes agree; CellForWrite relies on this when it inserts new rows.
    if (r <= previousRow || r > kMaxRow) {
      ThrowXlsxError(where_ + ": row " + std::to_string(r) + " is out of order", kBadPackage);
    }
    previousRow = r;
    RowEntry& entry = rows_[r];
    entry.node = row;

    int previousColumn = 0;
    for (pugi::xml_node c : row.children("c")) {
      int column = previousColumn + 1;
      if (pugi::xml_attribute ca = c.attribute("r")) {
        const auto pos = ParseCellName(ca.value());
        // A cell name from another row, or one that does not parse, makes the package unusable.
        if (!pos || pos->row != r) {
          ThrowXlsxError(
              where_ + ": cell \"" + ca.value() + "\" does not belong to row " + std::to_string(r),
              kBadPackage);
        }
        column = pos->column;
      } else {
        // An unnamed cell takes the next column and gets its name written, as rows do.
        c.append_attribute("r") = CellName(r, column).c_str();
        changed_ = true;
      }
      if (column <= previousColumn) {
        ThrowXlsxError(where_ + ": cell " + CellName(r, column) + " is out of order", kBadPackage);
      }
      previousColumn = column;
      entry.cells.emplace(column, c);
      Extend(r, column);

      const pugi::xml_node f = c.child("f");
      const std::string type = f.attribute("t").value();
      // Array and data table formulas anchored here cover a range; a one-cell range adds nothing
      // beyond the cell itself, so only larger ones are kept for CheckValueWritable.
      if (type == "array" || type == "dataTable") {
        if (auto range = ParseCellRange(f.attribute("ref").value());
            range && !range->IsSingleCell()) {
          arrayFormulas_.push_back(*range);
        }
      }
    }
  }
}

void Worksheet::Extend(int row, int column) {
  // maxRow_ of 0 means no cell yet, since rows start at 1; the first cell sets all four bounds.
  if (maxRow_ == 0) {
    minRow_ = maxRow_ = row;
    minColumn_ = maxColumn_ = column;
    return;
  }
  minRow_ = std::min(minRow_, row);
  maxRow_ = std::max(maxRow_, row);
  minColumn_ = std::min(minColumn_, column);
  maxColumn_ = std::max(maxColumn_, column);
}

// Returns a null node when the row or cell is absent; pugixml calls on it yield empty values,
// which StyleOf and CheckValueWritable depend on.
pugi::xml_node Worksheet::FindCell(int row, int column) const {
  const auto r = rows_.find(row);
  if (r == rows_.end()) return {};
  const auto c = r->second.cells.find(column);
  return c == r->second.cells.end() ? pugi::xml_node{} : c->second;
}

int Worksheet::StyleOf(int row, int column) const {
  // Style precedence: the cell's own s, then the row's s when customFormat is set, then the first
  // <col> range that holds the column, then 0.
  if (const pugi::xml_node cell = FindCell(row, column)) return cell.attribute("s").as_int(0);
  if (const auto r = rows_.find(row); r != rows_.end()) {
    const pugi::xml_node rowNode = r->second.node;
    if (IsTrue(rowNode.attribute("customFormat"))) return rowNode.attribute("s").as_int(0);
  }
  for (const ColumnStyle& c : columnStyles_) {
    if (column >= c.first && column <= c.last) return c.style;
  }
  return 0;
}

void Worksheet::CheckInsideSheet(int row, int column) {
  if (row < 1 || row > kMaxRow || column < 1 || column > kMaxColumn) {
    ThrowXlsxError(
        "cell (" + std::to_string(row) + ", " + std::to_string(column) + ") lies outside the sheet",
        kBadRequest);
  }
}

pugi::xml_node Worksheet::CellForWrite(int row, int column) {
  // An existing cell is returned as it is; the checks of CheckValueWritable are not made here.
  CheckInsideSheet(row, column);
  if (pugi::xml_node cell = FindCell(row, column)) return cell;

  // A new cell looks like the empty one it replaces: it takes the row's or column's style.
  const int style = StyleOf(row, column);
  auto rowIt = rows_.find(row);
  if (rowIt == rows_.end()) {
    // upper_bound finds the first higher row, so a new row 5 between rows 3 and 8 goes before row
    // 8's node; with no higher row it is appended.
    const auto next = rows_.upper_bound(row);
    pugi::xml_node node = next == rows_.end()
                              ? sheetData_.append_child("row")
                              : sheetData_.insert_child_before("row", next->second.node);
    node.append_attribute("r") = row;
    rowIt = rows_.emplace(row, RowEntry{node, {}}).first;
  }
  RowEntry& entry = rowIt->second;
  // spans is only a reader's hint; a stale one is worse than none.
  entry.node.remove_attribute("spans");
  // The same for cells: writing column 3 in a row with columns 1 and 5 inserts before column 5,
  // keeping the order IndexRows requires.
  const auto next = entry.cells.upper_bound(column);
  pugi::xml_node cell = next == entry.cells.end()
                            ? entry.node.append_child("c")
                            : entry.node.insert_child_before("c", next->second);
  cell.append_attribute("r") = CellName(row, column).c_str();
  // Style 0 is the default, so no s is written for it.
  if (style != 0) cell.append_attribute("s") = style;
  entry.cells.emplace(column, cell);
  Extend(row, column);
  changed_ = true;
  return cell;
}

void Worksheet::SetStyle(int row, int column, int style) {
  pugi::xml_node cell = CellForWrite(row, column);
  pugi::xml_attribute s = cell.attribute("s");
  if (style == 0) {
    cell.remove_attribute(s);
  } else {
    // A new s goes right after r so that the attributes keep their usual order.
    if (!s) s = cell.insert_attribute_after("s", cell.attribute("r"));
    s.set_value(style);
  }
  changed_ = true;
}

void Worksheet::CheckValueWritable(int row, int column) const {
  CheckInsideSheet(row, column);
  const std::string name = CellName(row, column);
  for (const CellRange& m : merged_) {
    // Inside a merged range only the top-left cell may hold a value; e.g. in B2:C3, writing C2 is
    // refused and writing B2 is allowed.
    if (m.Contains(row, column) && (row != m.first.row || column != m.first.column)) {
      ThrowXlsxError("cell " + name + " lies inside the merged cells " +
                         CellName(m.first.row, m.first.column) + ":" +
                         CellName(m.last.row, m.last.column) + "; only " +
                         CellName(m.first.row, m.first.column) + " can take a value",
                     kRefused);
    }
  }
  for (const CellRange& a : arrayFormulas_) {
    // An array formula range refuses every cell, the anchor included.
    if (a.Contains(row, column)) {
      ThrowXlsxError("cell " + name + " is part of the array formula over " +
                         CellName(a.first.row, a.first.column) + ":" +
                         CellName(a.last.row, a.last.column),
                     kRefused);
    }
  }
  const pugi::xml_node f = FindCell(row, column).child("f");
  // A shared formula's master cell carries ref; overwriting it would remove the formula that the
  // other cells of the group use.
  if (std::strcmp(f.attribute("t").value(), "shared") == 0 && f.attribute("ref")) {
    ThrowXlsxError("cell " + name + " holds a shared formula that other cells use", kRefused);
  }
}

bool Worksheet::SetValue(int row, int column, const CellValue& value) {
  // Checked before CellForWrite so that a refused write creates no row or cell.
  CheckValueWritable(row, column);
  pugi::xml_node cell = CellForWrite(row, column);

  // Recorded before the old content is removed; the result tells the caller that the cell dropped
  // a shared-string reference.
  const bool wasSharedString =
      std::strcmp(cell.attribute("t").value(), "s") == 0 && cell.child("v");
  RemoveChildren(cell, "f");
  RemoveChildren(cell, "v");
  RemoveChildren(cell, "is");
  // The type and the cm and vm attributes describe the old value and go with it; the switch writes
  // t again for shared strings.
  cell.remove_attribute("t");
  cell.remove_attribute("cm");
  cell.remove_attribute("vm");

  switch (value.kind) {
    // An empty value leaves the cell node with its remaining attributes, so its style stays.
    case CellValue::Kind::empty:
      break;
    case CellValue::Kind::sharedString:
      cell.append_attribute("t") = "s";
      ChildInOrder(cell, "v", kCellOrder).text().set(value.sharedString);
      break;
    case CellValue::Kind::number:
      // A number carries no t, which reads as a number.
      ChildInOrder(cell, "v", kCellOrder).text().set(NumberText(value.number).c_str());
      break;
  }
  changed_ = true;
  return wasSharedString;
}

int Worksheet::StripFormulaValues() {
  // Counts every formula cell, with or without a cached value; only cells that had a <v> are
  // changed.
  int formulas = 0;
  for (auto& [r, entry] : rows_) {
    for (auto& [c, cell] : entry.cells) {
      if (!cell.child("f")) continue;
      ++formulas;
      const pugi::xml_node v = cell.child("v");
      if (!v) continue;
      cell.remove_child(v);
      // Without a value the result type means nothing.
      cell.remove_attribute("t");
      changed_ = true;
    }
  }
  return formulas;
}

int Worksheet::LastFilledRow() const {
  int last = 0;
  // Merged ranges count as filled down to their last row even when they are empty.
  for (const CellRange& m : merged_) last = std::max(last, m.last.row);
  // Rows are walked from the bottom, and the walk stops at the first row not above `last`; e.g. a
  // merge down to row 10 and values in rows 12 and 30 give 30 after one row. A row counts only
  // when a cell holds a value, a formula or an inline string.
  for (auto it = rows_.rbegin(); it != rows_.rend() && it->first > last; ++it) {
    for (const auto& [column, c] : it->second.cells) {
      if (c.child("v") || c.child("f") || c.child("is")) {
        last = it->first;
        break;
      }
    }
  }
  return last;
}

void Worksheet::UpdateDimension() {
  // A sheet with no cell gets "A1"; a single cell gives its name alone, e.g. "B2" rather than
  // "B2:B2".
  std::string ref = "A1";
  if (maxRow_ > 0) {
    ref = CellName(minRow_, minColumn_);
    if (maxRow_ != minRow_ || maxColumn_ != minColumn_) ref += ":" + CellName(maxRow_, maxColumn_);
  }
  pugi::xml_node dimension = ChildInOrder(root_, "dimension", kWorksheetOrder);
  pugi::xml_attribute a = dimension.attribute("ref");
  if (!a) a = dimension.append_attribute("ref");
  // Written and marked as changed only when it differs, so an untouched sheet stays unchanged.
  if (ref != a.value()) {
    a.set_value(ref.c_str());
    changed_ = true;
  }
}

}  // namespace verolin::xlsx
