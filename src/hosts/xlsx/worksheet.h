#pragma once
// One worksheet part: finds and creates cells in row and column order, writes values and styles,
// keeps <dimension> right, and refuses writes that would break a formula or a merged area.

#include <pugixml.hpp>

#include <map>
#include <string>
#include <vector>

#include "hosts/xlsx/cell_reference.h"

namespace verolin::xlsx {

struct CellValue {
  enum class Kind { empty, sharedString, number };
  Kind kind = Kind::empty;
  int sharedString = 0;  // index into the shared string table
  double number = 0.0;
};

class Worksheet {
 public:
  // `doc` is the parsed worksheet part (root <worksheet>); it must outlive this object; `where`
  // names it in error texts. Rows and cells without an explicit reference get one. Throws
  // HostError (kBadPackage) when rows or cells are out of order.
  Worksheet(pugi::xml_document& doc, std::string where);

  // The style in effect for the cell: its own, else its row's custom format, else its column's,
  // else 0.
  int StyleOf(int row, int column) const;

  // Gives the cell this style; the cell is created when missing.
  void SetStyle(int row, int column, int style);

  // Throws HostError when the cell cannot take a value: outside the sheet (kBadRequest), or
  // (kRefused) the anchor of a shared formula, a cell of a multi-cell array or table formula, or
  // a merged cell other than the top-left one.
  void CheckValueWritable(int row, int column) const;

  // Replaces the cell's value (a formula in it is dropped) after CheckValueWritable. Returns true
  // when the old value was a shared string, so the caller can keep the table's count.
  bool SetValue(int row, int column, const CellValue& value);

  // Drops the cached values of all formula cells so that readers recalculate them; returns how
  // many formula cells the sheet has.
  int StripFormulaValues();

  // The last row with a cell that holds a value or a formula, or with a part of a merged area;
  // 0 when there is none. Styles alone do not count.
  int LastFilledRow() const;

  // Writes <dimension> from the cells that exist; call before the part is saved.
  void UpdateDimension();

  bool changed() const { return changed_; }

  // Calls visit(row, column, <c> node) for every cell, row by row, left to right.
  template <class Visit>
  void ForEachCell(Visit visit) const {
    for (const auto& [row, entry] : rows_) {
      for (const auto& [column, node] : entry.cells) visit(row, column, node);
    }
  }

 private:
  struct RowEntry {
    pugi::xml_node node;
    std::map<int, pugi::xml_node> cells;  // column -> <c>
  };
  struct ColumnStyle {
    int first = 0;
    int last = 0;
    int style = 0;
  };

  void IndexRows();
  pugi::xml_node FindCell(int row, int column) const;
  pugi::xml_node CellForWrite(int row, int column);
  static void CheckInsideSheet(int row, int column);
  void Extend(int row, int column);

  std::string where_;
  pugi::xml_node root_;
  pugi::xml_node sheetData_;
  std::map<int, RowEntry> rows_;
  std::vector<ColumnStyle> columnStyles_;
  std::vector<CellRange> merged_;
  std::vector<CellRange> arrayFormulas_;  // multi-cell array and data-table formulas
  int minRow_ = 0, minColumn_ = 0, maxRow_ = 0, maxColumn_ = 0;  // 0: no cell yet
  bool changed_ = false;
};

}  // namespace verolin::xlsx
