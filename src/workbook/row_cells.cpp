/*
 * Runs each cell write of one result row through the sheet host, passing every call through Apply
 * so the row's ignoreFailures flag decides whether a failing call is skipped by IgnoreHostFailure
 * or its HostError reaches the caller.
 */
#include "workbook/row_cells.h"

#include "hosts/ignore_host_failure.h"

namespace verolin {
namespace {

template <class Call>
void Apply(bool ignoreFailures, Call&& call) {
  if (ignoreFailures) {
    IgnoreHostFailure(call);
  } else {
    call();
  }
}

}  // namespace

std::string UnitNumberFormat(int unitFlag) {
  // Any flag other than 2 gets three decimals: unitFlag 1 gives "0.000_ ", 2 gives "0.0000_ ".
  return unitFlag == 2 ? "0.0000_ " : "0.000_ ";
}

void RowCells::Text(int column, const std::string& text) const {
  Apply(ignoreFailures, [&] { host.SetCellText(sheet, row, column, text); });
}

void RowCells::Number(int column, double value) const {
  Apply(ignoreFailures, [&] { host.SetCellNumber(sheet, row, column, value); });
}

void RowCells::Format(int column, const std::string& format) const {
  Apply(ignoreFailures, [&] { host.SetNumberFormat(sheet, row, column, format); });
}

void RowCells::Borders(int lastColumn) const {
  for (int column = 1; column <= lastColumn; ++column) {
    // Each edge is its own call, so with failures ignored one edge can fail while the other two
    // are still drawn.
    for (const int edge : {kEdgeLeft, kEdgeRight, kEdgeBottom}) {
      Apply(ignoreFailures, [&] { host.SetBorderWeight(sheet, row, column, edge, kWeightThin); });
    }
  }
}

}  // namespace verolin
