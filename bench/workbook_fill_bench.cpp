// Opening the design-value template, writing 2,000 result rows of 11 cells with the calls a run
// makes (formats before values, three border edges per cell) and saving the workbook.
// Goal: under 100 ms per workbook.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "hosts/xlsx/make_xlsx_sheet_host.h"

namespace {

constexpr int kRows = 2000;
constexpr int kFirstRow = 15;

void FillRow(verolin::SheetHost& host, verolin::SheetHandle sheet, int row, int j) {
  const std::string format = "0.000_ ";
  for (int c = 2; c <= 4; ++c) host.SetNumberFormat(sheet, row, c, format);
  for (int c = 2; c <= 4; ++c) host.SetCellNumber(sheet, row, c, 10.0 * j + 0.001 * c);
  host.SetCellText(sheet, row, 1, std::to_string(10000 + j).substr(1));
  for (int c = 5; c <= 8; ++c) host.SetNumberFormat(sheet, row, c, format);
  for (int c = 5; c <= 7; ++c) host.SetCellNumber(sheet, row, c, 10.0 * j + 0.0137 * c);
  host.SetCellNumber(sheet, row, 8, 0.0001 * (j % 300) - 0.01);
  host.SetCellText(sheet, row, 9, j % 7 == 0 ? "×" : "○");
  host.SetCellText(sheet, row, 10, "PT" + std::to_string(j));
  host.SetCellText(sheet, row, 11, "Surface-" + std::to_string(j % 40));
  for (int c = 1; c <= 11; ++c) {
    for (int edge : {verolin::kEdgeLeft, verolin::kEdgeRight, verolin::kEdgeBottom}) {
      host.SetBorderWeight(sheet, row, c, edge, verolin::kWeightThin);
    }
  }
}

void BM_FillAndSave2000Rows(benchmark::State& state) {
  char folder[] = "/tmp/verolin-bench-XXXXXX";
  if (::mkdtemp(folder) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string path = std::string(folder) + "/r1.xlsx";
  for (auto _ : state) {
    auto host = verolin::MakeXlsxSheetHost();
    const auto book = host->OpenWorkbook(VEROLIN_TEMPLATE_DIR "/Verolin-Form2.xlsx");
    const auto sheet = host->WorksheetAt(book, 1);
    for (int j = 1; j <= kRows; ++j) FillRow(*host, sheet, kFirstRow + j - 1, j);
    host->SaveWorkbookAs(book, path);
  }
  state.counters["rows"] = kRows;
  state.counters["cells"] = kRows * 11;
  ::unlink(path.c_str());
  ::rmdir(folder);
}
BENCHMARK(BM_FillAndSave2000Rows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
