#pragma once
// A run context over the fake hosts, with the result sheet already open.

#include <gtest/gtest.h>

#include "fakes/fake_cad_host.h"
#include "fakes/fake_sheet_host.h"
#include "fakes/scripted_ui.h"
#include "run/app_state.h"
#include "run/run_context.h"
#include "run/run_log.h"

namespace verolin::testing {

class WorkbookTest : public ::testing::Test {
 protected:
  WorkbookTest() {
    app.paths = MakeAppPaths("/opt/verolin");
    ctx.workbook.workbook = WorkbookHandle{1};
    ctx.workbook.sheet = SheetHandle{1};
    ctx.workbook.path = "/out/r1.xlsx";
  }

  FakeCadHost cad;
  FakeSheetHost sheet;
  ScriptedUi ui;
  RunLog log;
  AppState app;
  RunContext ctx{ui, log, app};
};

// The border calls of columns 1..lastColumn of a row: left, right, bottom per cell.
inline std::vector<FakeSheetHost::CellCall> BorderCalls(int row, int lastColumn) {
  std::vector<FakeSheetHost::CellCall> calls;
  for (int c = 1; c <= lastColumn; ++c) {
    for (int edge : {7, 10, 9}) calls.push_back({"SetBorderWeight", row, c, edge});
  }
  return calls;
}

}  // namespace verolin::testing
