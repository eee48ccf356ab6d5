// The marks of the results window's view: the deviation colour map with its colour bar, the
// notes past their limit, and the values of a point under the mouse. Under an X server with
// OpenGL (xvfb-run with Mesa's software renderer in CI).

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QProcess>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>
#include <filesystem>

#include "app/results_source.h"
#include "view/completed_run.h"
#include "view/open_results.h"
#include "view/picture_checks.h"
#include "view/results_data.h"
#include "view/results_window.h"
#include "view/scene_view.h"

namespace verolin {
namespace {

namespace fs = std::filesystem;
using testing::ColourIn;
using testing::ColourNear;
using testing::SendMouse;

// Set at build time; the example part, points and truth table are read from under it.
const fs::path kSource = VEROLIN_SOURCE_DIR;

// Waits for the window to be exposed and handles pending events so the picture is of the latest
// frame, then converts to RGB32 so pixel reads share one format.
QImage Drawn(ResultsWindow& w) {
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
  QApplication::processEvents();
  return w.ViewPicture().convertToFormat(QImage::Format_RGB32);
}

// Maps a table row to its scene point through rowPoints, then to the screen; rowPoints.at throws
// on a row past the end, and a false ScreenPosition is recorded without stopping the test.
QPoint ScreenOfRow(ResultsWindow& w, int row) {
  QPoint at;
  EXPECT_TRUE(w.View()->ScreenPosition(w.Data().rowPoints.at(static_cast<std::size_t>(row)), at));
  return at;
}

// Every test in the suite shares one completed run, and engines_ keeps the CAD engine alive so
// ResultsSourceOf can hand the view the model it still holds.
class ViewMarksGuiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    home_ = fs::temp_directory_path() / ("verolin-view-marks-" + std::to_string(::getpid()));
    app_.paths = testing::FreshAppFolder(home_);
    settings_.tKensa = "検査 太郎";
    settings_.tPartsNo = "VR-0001";
    settings_.tPointFile = (kSource / "examples/verolin-sample-points.txt").string();
    settings_.tModelName = (kSource / "examples/verolin-sample.step").string();
    settings_.tUpModelName = (home_ / "out/verolin-sample-Verolin.step").string();
    // A band of -0.1 to 0.1 makes row 6 (0.124) over and row 7 (-0.137) under, the cases the
    // colour-map test reads.
    settings_.tLimitMin = "-0.1";
    settings_.tLimitMax = "0.1";
    settings_.tProbe = "0.5";
    settings_.tResultFile = (home_ / "out/verolin-sample-result").string();
    settings_.cKitaiti = kKitaitiOn;
    settings_.cGosahojyo = kGosahojyoOn;
    settings_.tThickness = "2";
    settings_.tScale = "10";
    settings_.cDispUpdate = kDispUpdateOn;
    engines_ = testing::CompletedRun(settings_, app_, {});
  }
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

// Rows 1 (0.000), 6 (0.124, over) and 7 (-0.137, under) of the example run.
TEST_F(ViewMarksGuiTest, TheColourMapColoursPointsByDeviationBesideItsBar) {
  ResultsWindow* w =
      ShowResultsOfRun(nullptr, ResultsSourceOf(engines_->cad.get()), settings_, app_.lastRun);
  ASSERT_NE(w->View(), nullptr) << w->ViewMessage().toStdString();
  auto* toggle = w->findChild<QCheckBox*>("colourMap");
  ASSERT_NE(toggle, nullptr);
  EXPECT_EQ(toggle->text().toStdString(), "偏差カラーマップ");
  EXPECT_TRUE(toggle->isEnabled());
  QWidget* bar = w->findChild<QWidget*>("colourBar");
  ASSERT_NE(bar, nullptr);
  // 24 notes: all of them show, nothing to ask for.
  EXPECT_FALSE(w->findChild<QCheckBox*>("allNotes")->isVisible());
  QImage image = Drawn(*w);
  EXPECT_FALSE(bar->isVisible());
  // With the map off, row 0 shows the pass judgement colour 50, 255, 255.
  EXPECT_TRUE(ColourNear(image, ScreenOfRow(*w, 0), 6, 50, 255, 255));

  toggle->click();
  EXPECT_TRUE(w->ColourMapOn());
  EXPECT_TRUE(bar->isVisible());
  image = Drawn(*w);
  const struct {
    int row;
    int r, g, b;
  } cases[] = {{0, 0, 255, 0}, {5, 255, 0, 0}, {6, 0, 0, 255}};
  for (const auto& c : cases) {
    const QPoint at = ScreenOfRow(*w, c.row);
    EXPECT_TRUE(ColourNear(image, at, 6, c.r, c.g, c.b)) << "row " << c.row;
  }
  // The point without a surface keeps its grey.
  const std::vector<ResultRow>& rows = w->Data().sheet->rows;
  // The last row without an element is kept; its point is checked only when rowPoints places it,
  // since a negative index means it has no drawn point.
  int none = -1;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (WithoutElement(rows[r])) none = static_cast<int>(r);
  }
  ASSERT_GE(none, 0);
  if (w->Data().rowPoints.at(static_cast<std::size_t>(none)) >= 0) {
    EXPECT_TRUE(ColourNear(image, ScreenOfRow(*w, none), 6, 170, 170, 170));
  }

  // Setting the map from code also unchecks the toggle and hides the bar, so the window keeps the
  // two in step.
  w->SetColourMap(false);
  EXPECT_FALSE(toggle->isChecked());
  EXPECT_FALSE(bar->isVisible());
  image = Drawn(*w);
  EXPECT_TRUE(ColourNear(image, ScreenOfRow(*w, 0), 6, 50, 255, 255));
  // Row 7 loses the map's blue once the map is off.
  EXPECT_FALSE(ColourNear(image, ScreenOfRow(*w, 6), 6, 0, 0, 255));
  w->close();
}

// ExportReport returns an empty string on success; the text is read back through pdftotext -layout
// on standard output, waiting up to 30 seconds, so pdftotext must be on PATH.
QString ReportText(ResultsWindow& w, const fs::path& pdf) {
  EXPECT_TRUE(w.ExportReport(QString::fromStdString(pdf.string())).isEmpty());
  QProcess text;
  text.start("pdftotext", {"-layout", QString::fromStdString(pdf.string()), "-"});
  EXPECT_TRUE(text.waitForFinished(30000));
  return QString::fromUtf8(text.readAllStandardOutput());
}

TEST_F(ViewMarksGuiTest, TheReportCarriesTheColourBarWhenTheMapIsOn) {
  ResultsWindow* w =
      ShowResultsOfRun(nullptr, ResultsSourceOf(engines_->cad.get()), settings_, app_.lastRun);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  const QString plain = ReportText(*w, home_ / "plain.pdf");
  // The limit labels belong to the colour bar, so a report made with the map off has none.
  EXPECT_FALSE(plain.contains("(上限)"));
  EXPECT_FALSE(plain.contains("(下限)"));
  w->SetColourMap(true);
  const QString mapped = ReportText(*w, home_ / "mapped.pdf");
  for (const char* s : {"0.100 (上限)", "-0.100 (下限)", "上限超え", "下限未満"}) {
    EXPECT_TRUE(mapped.contains(QString::fromUtf8(s))) << s;
  }
  w->close();
}

TEST_F(ViewMarksGuiTest, HoverShowsAPointsValuesAndAClickChoosesItsRow) {
  ResultsWindow* w =
      ShowResultsOfRun(nullptr, ResultsSourceOf(engines_->cad.get()), settings_, app_.lastRun);
  ASSERT_NE(w->View(), nullptr) << w->ViewMessage().toStdString();
  Drawn(*w);
  SceneView* view = w->View();
  // Row 6 is PT7, the point under the lower limit, so its tip must carry 下限未満.
  const QString deviation = w->Table()->item(6, 4)->text();
  SendMouse(view, QEvent::MouseMove, ScreenOfRow(*w, 6), Qt::NoButton, Qt::NoButton);
  EXPECT_TRUE(QToolTip::isVisible());
  const QString tip = QToolTip::text();
  EXPECT_TRUE(tip.startsWith("PT7 ")) << tip.toStdString();
  EXPECT_TRUE(tip.contains("誤差 " + deviation)) << tip.toStdString();
  EXPECT_TRUE(tip.contains("下限未満")) << tip.toStdString();
  EXPECT_TRUE(tip.contains("サーフェス " + w->Table()->item(6, 7)->text())) << tip.toStdString();
  // Off every point the tip goes.
  SendMouse(view, QEvent::MouseMove, QPointF(2, 2), Qt::NoButton, Qt::NoButton);
  // The tip hides on its own timer, so the test polls up to 40 × 50 ms, two seconds, before
  // failing.
  for (int i = 0; i < 40 && QToolTip::isVisible(); ++i) QTest::qWait(50);
  EXPECT_FALSE(QToolTip::isVisible());

  // A click on a point chooses its row, in the map's colours as much as in the judgement's.
  w->SetColourMap(true);
  Drawn(*w);
  for (int row : {12, 6}) {
    const QPoint at = ScreenOfRow(*w, row);
    // Press and release at the same spot make a click rather than a drag, which is what chooses a
    // row.
    SendMouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    SendMouse(view, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(w->Table()->currentRow(), row);
    const QString info = w->findChild<QLabel*>("pointInfo")->text();
    EXPECT_TRUE(info.contains("点名 PT" + QString::number(row + 1))) << info.toStdString();
    // Each choice can move the view, so it is drawn again before the next row's position is read.
    Drawn(*w);
  }
  w->close();
}

// A grid of 60 points, 10 × 6, 20 mm apart, each with its note; rows 3, 17 and 42 failed.
ResultsData ManyNotes() {
  // Point i lies at x = (i % 10) × 20 and y = (i / 10) × 20, so i = 42 sits at 40, 80, 0;
  // rowPoints maps each row to the point of the same index.
  const SceneColour pass{50, 255, 255}, over{255, 255, 0}, white{255, 255, 255}, red{255, 0, 0};
  ResultsData data;
  ResultScene scene;
  ResultSheet sheet;
  sheet.title = "形状測定 照合結果";
  sheet.limitMin = -0.1;
  sheet.limitMax = 0.1;
  for (int i = 0; i < 60; ++i) {
    const bool failed = i == 3 || i == 17 || i == 42;
    const gp_Pnt at((i % 10) * 20.0, (i / 10) * 20.0, 0.0);
    const std::string name = "P" + std::to_string(i + 1);
    scene.points.push_back(
        {at, failed ? over : pass, failed ? 1 : 5, "Point." + std::to_string(i + 1)});
    scene.notes.push_back({at, name, failed ? red : white});
    ResultRow row;
    char number[8];
    std::snprintf(number, sizeof number, "%04d", i + 1);
    row.number = number;
    row.pointName = name;
    row.elementName = "Surface.1";
    // Failed rows take 0.2, above the 0.1 limit, to agree with their over class and red note.
    row.deviation = failed ? 0.2 : 0.0;
    row.mark = failed ? "×" : "○";
    row.judgeClass = failed ? JudgeClass::over : JudgeClass::pass;
    sheet.rows.push_back(row);
    data.rowPoints.push_back(i);
  }
  data.scene = scene;
  data.sheet = sheet;
  return data;
}

TEST_F(ViewMarksGuiTest, PastFiftyNotesOnlyChosenAndFailingPointsKeepTheirNotesUntilAllAreAsked) {
  auto* w = new ResultsWindow(ManyNotes());
  w->show();
  // ResultsWindow is built straight from ManyNotes, so no run or source is involved.
  ASSERT_NE(w->View(), nullptr) << w->ViewMessage().toStdString();
  auto* all = w->findChild<QCheckBox*>("allNotes");
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(all->text().toStdString(), "全ての注記を表示");
  Drawn(*w);
  EXPECT_TRUE(all->isVisible());
  // Looking down the z axis faces the flat grid square on, so every note area lies in the picture.
  w->View()->SetStandardView(V3d_Zpos);
  const auto noteShown = [&](const QImage& image, int row, bool failed) {
    const QPoint at = ScreenOfRow(*w, row);
    // Thirty pixels wide, narrower than the run tests' forty, so with points only 20 mm apart the
    // area keeps clear of the next point's note.
    const QRect area(at.x() + 8, at.y() - 22, 30, 16);
    return failed ? ColourIn(image, area, 255, 0, 0) : ColourIn(image, area, 255, 255, 255);
  };
  QImage image = Drawn(*w);
  EXPECT_TRUE(noteShown(image, 3, true));
  EXPECT_TRUE(noteShown(image, 42, true));
  EXPECT_FALSE(noteShown(image, 10, false));
  EXPECT_FALSE(noteShown(image, 25, false));

  w->Table()->setCurrentCell(25, 0);
  // Choosing row 25 zooms in to it, and the checks below need the whole grid in view again.
  w->View()->SetStandardView(V3d_Zpos);  // the whole grid again after the zoom to the row
  image = Drawn(*w);
  EXPECT_TRUE(noteShown(image, 25, false));
  EXPECT_FALSE(noteShown(image, 10, false));
  EXPECT_TRUE(noteShown(image, 17, true));

  all->click();
  image = Drawn(*w);
  EXPECT_TRUE(noteShown(image, 10, false));
  EXPECT_TRUE(noteShown(image, 25, false));
  EXPECT_TRUE(noteShown(image, 42, true));
  // Turning all notes off from code hides row 10's note again, as before the click.
  w->SetAllNotes(false);
  image = Drawn(*w);
  EXPECT_FALSE(noteShown(image, 10, false));
  w->close();
}

}  // namespace
}  // namespace verolin
