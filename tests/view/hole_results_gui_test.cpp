// The results window on a real hole-position run in inches: the table takes the hole workbook's
// columns (the deviation vector among them) and shows the numbers with the inch format's four
// decimals; each row finds its result point.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTableWidget>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app/engines.h"
#include "app/results_source.h"
#include "support/hole_examples.h"
#include "view/completed_run.h"
#include "view/open_results.h"
#include "view/results_window.h"

namespace verolin {
namespace {

namespace fs = std::filesystem;

// The folder holding the inch point file, the inch STEP model and the truth CSV that the
// expectations are read from.
const fs::path kExamples = fs::path(VEROLIN_SOURCE_DIR) / "examples";

// Four decimals, and no sign on a value that rounds to zero.
std::string Inch(double v) {
  char text[64];
  // %.4f would print "-0.0000" for a value such as -0.00004. Any magnitude below 0.00005 rounds to
  // zero, so it is replaced by 0.0 first to match the table's unsigned zero.
  std::snprintf(text, sizeof text, "%.4f", std::abs(v) < 0.00005 ? 0.0 : v);
  return text;
}

// Finds a column by its header caption. When the caption is missing it records a failure and
// returns column 0, so the test continues and reports wrong cells rather than crashing.
int ColumnOf(const QTableWidget& table, const char* caption) {
  for (int c = 0; c < table.columnCount(); ++c) {
    if (table.horizontalHeaderItem(c)->text() == QString::fromUtf8(caption)) return c;
  }
  ADD_FAILURE() << "no column " << caption;
  return 0;
}

// The run is costly, so it is made once per suite. The static members below hold its folder,
// state, settings and engines for every test in the suite.
class HoleResultsWindowGuiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The process id keeps concurrent test processes out of each other's folder, since
    // FreshAppFolder deletes whatever is there first.
    home_ = fs::temp_directory_path() / ("verolin-view-hole-" + std::to_string(::getpid()));
    app_.paths = testing::FreshAppFolder(home_);
    settings_.tKensa = "検査";
    settings_.tPartsNo = "VR-2";
    settings_.cSyubetu = kHolePosition;
    settings_.tPointFile = (kExamples / "verolin-sample-holes-inch.txt").string();
    settings_.tModelName = (kExamples / "verolin-sample-inch.step").string();
    settings_.tUpModelName = (home_ / "out/holes-Verolin.step").string();
    settings_.tLimitMin = "0";
    settings_.tLimitMax = "0.004";
    settings_.tResultFile = (home_ / "out/holes").string();
    settings_.cDispUpdate = kDispUpdateOn;
    // The hole run uses limits 0 to 0.004 with the "Inch" engine option. Its result model and
    // app_.lastRun are what both tests open windows on.
    engines_ = testing::CompletedRun(settings_, app_, {"Inch"});
  }
  // CompletedRun leaves the engines with the caller, so the suite deletes them here before
  // removing the application folder.
  static void TearDownTestSuite() {
    delete engines_;
    engines_ = nullptr;
    fs::remove_all(home_);
  }

  static inline fs::path home_;
  static inline AppState app_;
  static inline RunSettings settings_;
  static inline Engines* engines_ = nullptr;
};

TEST_F(HoleResultsWindowGuiTest, RowsShowTheHoleColumnsInInchesAsTheTruthHasThem) {
  ResultsWindow* w =
      ShowResultsOfRun(nullptr, ResultsSourceOf(engines_->cad.get()), settings_, app_.lastRun);
  ASSERT_NE(w, nullptr);
  const std::vector<testing::HoleTruth> truth =
      testing::ReadHoleTruth(kExamples / "verolin-sample-holes-inch-truth.csv");
  const auto points = testing::ReadPointFile(settings_.tPointFile);
  ASSERT_EQ(truth.size(), 9u);
  ASSERT_EQ(points.size(), truth.size());
  const QTableWidget& t = *w->Table();
  ASSERT_EQ(t.rowCount(), 9);
  // The hole layout ends with the line-name column where surface layouts have the surface name.
  EXPECT_EQ(t.horizontalHeaderItem(t.columnCount() - 1)->text().toStdString(), "直線名");
  // Columns are found by caption rather than by position. Only the number column is taken as
  // column 0.
  const int x = ColumnOf(t, "X"), dx = ColumnOf(t, "偏差X"), dy = ColumnOf(t, "偏差Y"),
            dz = ColumnOf(t, "偏差Z"), deviation = ColumnOf(t, "誤差"), mark = ColumnOf(t, "判定"),
            name = ColumnOf(t, "点名"), line = ColumnOf(t, "直線名");
  const auto text = [&t](int row, int column) { return t.item(row, column)->text().toStdString(); };
  for (int r = 0; r < 9; ++r) {
    SCOPED_TRACE("row " + std::to_string(r + 1));
    const testing::HoleTruth& e = truth[static_cast<std::size_t>(r)];
    char number[8];
    std::snprintf(number, sizeof number, "%04d", r + 1);
    // Row numbers are the 1-based index padded to four digits, so row 0 shows "0001".
    EXPECT_EQ(text(r, 0), number);
    // X, Y and Z sit in adjacent columns starting at `x`, matching the three coordinates of each
    // point-file entry.
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(text(r, x + k),
                Inch(points[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)]));
    }
    EXPECT_EQ(text(r, dx), Inch(e.dx));
    EXPECT_EQ(text(r, dy), Inch(e.dy));
    EXPECT_EQ(text(r, dz), Inch(e.dz));
    EXPECT_EQ(text(r, deviation), Inch(e.distance));
    // The pass mark follows the upper limit 0.004 set in the suite. The lower limit 0 can't fail a
    // distance that is not negative.
    EXPECT_EQ(text(r, mark), e.distance <= 0.004 ? "○" : "×");
    EXPECT_EQ(text(r, name), "PT" + std::to_string(r + 1));
    EXPECT_EQ(text(r, line), e.line);
  }
  // Rounded as the workbook's "0.0000_ " shows them.
  EXPECT_EQ(text(0, deviation), "0.0006");
  // The ninth point found no line: its deviation is the 9999 sentinel and its line name is empty.
  EXPECT_EQ(text(8, deviation), "9999.0000");
  EXPECT_EQ(text(8, line), "");
  w->close();
}

TEST_F(HoleResultsWindowGuiTest, EachRowFindsItsResultPointAtTheMeasuredPlace) {
  ResultsWindow* w =
      ShowResultsOfRun(nullptr, ResultsSourceOf(engines_->cad.get()), settings_, app_.lastRun);
  ASSERT_NE(w, nullptr);
  // Rows are matched to the scene's result points, so a window without a scene can't be checked.
  ASSERT_TRUE(w->Data().scene.has_value());
  const ResultScene& scene = *w->Data().scene;
  const auto points = testing::ReadPointFile(settings_.tPointFile);
  ASSERT_EQ(w->Data().rowPoints.size(), points.size());
  for (std::size_t r = 0; r < points.size(); ++r) {
    const int p = w->Data().rowPoints[r];
    // A negative entry would mean the row found no point, and indexing the scene with it would go
    // out of range.
    ASSERT_GE(p, 0) << r;
    // The model is in millimetres, the run in inches; the frame is the model's own.
    const gp_Pnt expected(points[r][0] * 25.4, points[r][1] * 25.4, points[r][2] * 25.4);
    EXPECT_LT(scene.points[static_cast<std::size_t>(p)].at.Distance(expected), 1e-6) << r;
  }
  w->close();
}

}  // namespace
}  // namespace verolin
