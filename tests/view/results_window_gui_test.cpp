// The results window after a real run on the example part, under an X server with OpenGL
// (xvfb-run with Mesa's software renderer in CI).

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/engines.h"
#include "app/results_source.h"
#include "fakes/scripted_ui.h"
#include "run/run_log.h"
#include "ui/dialog_robot.h"
#include "view/completed_run.h"
#include "view/deviation_histogram.h"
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
using testing::Near;
using testing::SendMouse;

const fs::path kSource = VEROLIN_SOURCE_DIR;

struct Truth {
  std::string surface;
  double deviation = 0.0;
};

// examples/verolin-sample-points-truth.csv: point, surface, deviation.
std::vector<Truth> ReadTruth() {
  std::ifstream in(kSource / "examples/verolin-sample-points-truth.csv");
  std::vector<Truth> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#' || line.rfind("point", 0) == 0) continue;
    const auto a = line.find(','), b = line.rfind(',');
    rows.push_back({line.substr(a + 1, b - a - 1), std::stod(line.substr(b + 1))});
  }
  return rows;
}

class ResultsWindowGuiTest : public ::testing::Test {
 protected:
  // One run of the example part for the whole suite; the engine keeps its model open.
  static void SetUpTestSuite() {
    home_ = fs::temp_directory_path() / ("verolin-view-" + std::to_string(::getpid()));
    app_.paths = testing::FreshAppFolder(home_);
    settings_.tKensa = "検査 太郎";
    settings_.tPartsNo = "VR-0001";
    settings_.tPointFile = (kSource / "examples/verolin-sample-points.txt").string();
    settings_.tModelName = (kSource / "examples/verolin-sample.step").string();
    settings_.tUpModelName = (home_ / "out/verolin-sample-Verolin.step").string();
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

  // The window's view drawn, as a picture.
  static QImage Drawn(ResultsWindow& w) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    QApplication::processEvents();
    return w.ViewPicture().convertToFormat(QImage::Format_RGB32);
  }

  static inline fs::path home_;
  static inline AppState app_;
  static inline RunSettings settings_;
  static inline Engines* engines_ = nullptr;
};

TEST_F(ResultsWindowGuiTest, TableHasOneRowPerPointWithTheWorkbookValues) {
  ResultsWindow* w =
      ShowResultsOfRun(nullptr, ResultsSourceOf(engines_->cad.get()), settings_, app_.lastRun);
  ASSERT_NE(w, nullptr);
  const std::vector<Truth> truth = ReadTruth();
  ASSERT_EQ(truth.size(), 24u);
  QTableWidget* t = w->Table();
  ASSERT_EQ(t->rowCount(), 24);
  for (int r = 0; r < 24; ++r) {
    char number[8];
    std::snprintf(number, sizeof number, "%04d", r + 1);
    EXPECT_EQ(t->item(r, 0)->text().toStdString(), number);
    const Truth& e = truth[static_cast<std::size_t>(r)];
    EXPECT_NEAR(t->item(r, 4)->text().toDouble(), e.deviation, 0.0006) << r;
    const bool pass = e.deviation >= -0.1 && e.deviation <= 0.1;
    EXPECT_EQ(t->item(r, 5)->text().toStdString(), pass ? "○" : "×") << r;
    EXPECT_EQ(t->item(r, 6)->text().toStdString(), "PT" + std::to_string(r + 1));
    EXPECT_EQ(t->item(r, 7)->text().toStdString(), e.surface) << r;
  }
  // Point 1 measured as the point file has it (first line).
  std::ifstream points(settings_.tPointFile);
  std::string first;
  std::getline(points, first);
  std::stringstream items(first);
  double x = 0, y = 0, z = 0;
  char comma = 0;
  items >> x >> comma >> y >> comma >> z;
  EXPECT_NEAR(t->item(0, 1)->text().toDouble(), x, 0.0006);
  EXPECT_NEAR(t->item(0, 2)->text().toDouble(), y, 0.0006);
  EXPECT_NEAR(t->item(0, 3)->text().toDouble(), z, 0.0006);
  w->close();
}

TEST_F(ResultsWindowGuiTest, ViewShowsEachJudgementColourAtItsPointsOnTheBackground) {
  ResultsWindow* w =
      ShowResultsOfRun(nullptr, ResultsSourceOf(engines_->cad.get()), settings_, app_.lastRun);
  ASSERT_NE(w->View(), nullptr) << w->ViewMessage().toStdString();
  const QImage image = Drawn(*w);
  ASSERT_FALSE(image.isNull());
  EXPECT_TRUE(Near(image.pixel(2, 2), 33, 38, 48, 3)) << std::hex << image.pixel(2, 2);
  // Points 1 (pass), 6 (over) and 7 (under), each in its colour where it is drawn.
  const struct {
    int row;
    int r, g, b;
  } cases[] = {{0, 50, 255, 255}, {5, 255, 255, 0}, {6, 255, 50, 255}};
  for (const auto& c : cases) {
    const int index = w->Data().rowPoints.at(static_cast<std::size_t>(c.row));
    ASSERT_GE(index, 0) << c.row;
    QPoint at;
    ASSERT_TRUE(w->View()->ScreenPosition(index, at));
    EXPECT_TRUE(ColourNear(image, at, 6, c.r, c.g, c.b))
        << "row " << c.row << " at " << at.x() << "," << at.y();
  }
  w->close();
}

TEST_F(ResultsWindowGuiTest, NotesStandAboveRightOfTheirPointsInTheirTextColours) {
  ResultsWindow* w =
      ShowResultsOfRun(nullptr, ResultsSourceOf(engines_->cad.get()), settings_, app_.lastRun);
  ASSERT_NE(w->View(), nullptr) << w->ViewMessage().toStdString();
  const QImage image = Drawn(*w);
  // Points 1 (pass: white text) and 6 (over: red text); the text starts a few pixels off the
  // anchor, clear of the point's own marker.
  const struct {
    int row;
    int r, g, b;
  } cases[] = {{0, 255, 255, 255}, {5, 255, 0, 0}};
  for (const auto& c : cases) {
    const int index = w->Data().rowPoints.at(static_cast<std::size_t>(c.row));
    QPoint at;
    ASSERT_TRUE(w->View()->ScreenPosition(index, at));
    EXPECT_TRUE(ColourIn(image, QRect(at.x() + 8, at.y() - 22, 40, 16), c.r, c.g, c.b))
        << "row " << c.row << " at " << at.x() << "," << at.y();
  }
  w->close();
}

// Whether the notes of points 1 (white) and 6 (red) are drawn where they stand now.
struct NoteCheck {
  int row;
  int r, g, b;
};
constexpr NoteCheck kNoteChecks[] = {{0, 255, 255, 255}, {5, 255, 0, 0}};

QRect NoteArea(ResultsWindow& w, int row) {
  QPoint at;
  EXPECT_TRUE(w.View()->ScreenPosition(w.Data().rowPoints.at(static_cast<std::size_t>(row)), at));
  return QRect(at.x() + 8, at.y() - 22, 40, 16);
}

TEST_F(ResultsWindowGuiTest, NotesLeaveTheFramesOfADragAndComeBackWhenItEnds) {
  ResultsWindow* w =
      ShowResultsOfRun(nullptr, ResultsSourceOf(engines_->cad.get()), settings_, app_.lastRun);
  ASSERT_NE(w->View(), nullptr) << w->ViewMessage().toStdString();
  Drawn(*w);
  SceneView* view = w->View();
  const QPointF from(view->width() / 2.0, view->height() / 2.0);
  const QPointF to = from + QPointF(24.0, 8.0);
  SendMouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  SendMouse(view, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  EXPECT_TRUE(view->Moving());
  const QImage during = Drawn(*w);
  for (const NoteCheck& c : kNoteChecks) {
    EXPECT_FALSE(ColourIn(during, NoteArea(*w, c.row), c.r, c.g, c.b)) << "row " << c.row;
  }
  SendMouse(view, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  EXPECT_FALSE(view->Moving());
  const QImage after = Drawn(*w);
  EXPECT_NE(after.copy(), during.copy());
  for (const NoteCheck& c : kNoteChecks) {
    EXPECT_TRUE(ColourIn(after, NoteArea(*w, c.row), c.r, c.g, c.b)) << "row " << c.row;
  }
  // A click is no drag: the notes stay.
  SendMouse(view, QEvent::MouseButtonPress, to, Qt::LeftButton, Qt::LeftButton);
  EXPECT_FALSE(view->Moving());
  SendMouse(view, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  // A drag whose release went missing ends at the next hover.
  SendMouse(view, QEvent::MouseButtonPress, to, Qt::LeftButton, Qt::LeftButton);
  SendMouse(view, QEvent::MouseMove, from, Qt::NoButton, Qt::LeftButton);
  EXPECT_TRUE(view->Moving());
  SendMouse(view, QEvent::MouseMove, from + QPointF(1.0, 0.0), Qt::NoButton, Qt::NoButton);
  EXPECT_FALSE(view->Moving());
  const QImage hovered = Drawn(*w);
  for (const NoteCheck& c : kNoteChecks) {
    EXPECT_TRUE(ColourIn(hovered, NoteArea(*w, c.row), c.r, c.g, c.b)) << "row " << c.row;
  }
  w->close();
}

TEST_F(ResultsWindowGuiTest, NotesComeBackShortlyAfterAWheelZoom) {
  ResultsWindow* w =
      ShowResultsOfRun(nullptr, ResultsSourceOf(engines_->cad.get()), settings_, app_.lastRun);
  ASSERT_NE(w->View(), nullptr) << w->ViewMessage().toStdString();
  Drawn(*w);
  SceneView* view = w->View();
  const QPointF at(view->width() / 2.0, view->height() / 2.0);
  QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(view, &wheel);
  EXPECT_TRUE(view->Moving());
  for (int i = 0; i < 60 && view->Moving(); ++i) QTest::qWait(50);
  EXPECT_FALSE(view->Moving());
  const QImage after = Drawn(*w);
  for (const NoteCheck& c : kNoteChecks) {
    EXPECT_TRUE(ColourIn(after, NoteArea(*w, c.row), c.r, c.g, c.b)) << "row " << c.row;
  }
  w->close();
}

TEST_F(ResultsWindowGuiTest, ChoosingARowMovesTheHighlightToItsPoint) {
  ResultsWindow* w =
      ShowResultsOfRun(nullptr, ResultsSourceOf(engines_->cad.get()), settings_, app_.lastRun);
  ASSERT_NE(w->View(), nullptr) << w->ViewMessage().toStdString();
  Drawn(*w);
  // The whole part fills the view; choosing a row zooms in to a tenth of it around its point.
  const double whole = w->View()->VisibleHeight();
  EXPECT_GT(whole, 100.0);
  for (int row : {5, 20}) {
    w->Table()->setCurrentCell(row, 0);
    EXPECT_LT(w->View()->VisibleHeight(), whole / 3) << row;
    // Its values stand below the view.
    const QString info = w->findChild<QLabel*>("pointInfo")->text();
    EXPECT_TRUE(info.contains("点名 PT" + QString::number(row + 1))) << info.toStdString();
    EXPECT_TRUE(info.contains("誤差 " + w->Table()->item(row, 4)->text())) << info.toStdString();
    const int index = w->Data().rowPoints.at(static_cast<std::size_t>(row));
    EXPECT_EQ(w->View()->Highlighted(), index);
    const QImage image = Drawn(*w);
    QPoint at;
    ASSERT_TRUE(w->View()->ScreenPosition(index, at));
    // Centred, and ringed in orange.
    EXPECT_NEAR(at.x(), image.width() / 2, 3);
    EXPECT_NEAR(at.y(), image.height() / 2, 3);
    EXPECT_TRUE(ColourNear(image, at, 12, 255, 115, 0)) << row;
  }
  w->close();
}

// After a run that stopped before writing anything, the files of the same name are an earlier
// run's: the window must not show or offer them as this run's.
TEST_F(ResultsWindowGuiTest, FilesTheRunDidNotWriteAreNotShownAsItsResults) {
  ASSERT_EQ(app_.lastRun.workbook, settings_.tResultFile + ".xlsx");
  ASSERT_EQ(app_.lastRun.model, settings_.tUpModelName);
  ASSERT_TRUE(fs::exists(app_.lastRun.workbook));
  Engines fresh = MakeEngines({});  // has opened no model
  const ResultsData none = ResultsOfRun(ResultsSourceOf(fresh.cad.get()), settings_, RunReport{});
  EXPECT_FALSE(none.scene);
  EXPECT_FALSE(none.sheet);
  EXPECT_TRUE(none.workbookPath.empty());
  EXPECT_EQ(none.modelProblem,
            "照合結果モデルはこの照合では保存されていません。\n" + settings_.tUpModelName);
  EXPECT_EQ(none.sheetProblem,
            "照合結果リストはこの照合では保存されていません。\n" + settings_.tResultFile + ".xlsx");
  ResultsWindow* w =
      ShowResultsOfRun(nullptr, ResultsSourceOf(fresh.cad.get()), settings_, RunReport{});
  auto* open = w->findChild<QPushButton*>("openWorkbook");
  ASSERT_NE(open, nullptr);
  EXPECT_FALSE(open->isEnabled());
  EXPECT_EQ(w->Table()->rowCount(), 0);
  w->close();

  // What the run wrote is read from its files once no engine holds the model.
  const ResultsData saved = ResultsOfRun(ResultsSourceOf(fresh.cad.get()), settings_, app_.lastRun);
  EXPECT_TRUE(saved.scene) << saved.modelProblem;
  ASSERT_TRUE(saved.sheet) << saved.sheetProblem;
  EXPECT_EQ(saved.sheet->rows.size(), 24U);
}

// What the inspector reads first: who inspected what, when, against which band, and how the
// deviations spread overall and per surface; the point without a surface apart, never as over.
TEST_F(ResultsWindowGuiTest, HeaderStatisticsAndHistogramTellTheWholeRun) {
  ResultsWindow* w =
      ShowResultsOfRun(nullptr, ResultsSourceOf(engines_->cad.get()), settings_, app_.lastRun);
  const QString header = w->findChild<QLabel*>("header")->text();
  for (const char* text : {"VR-0001", "検査 太郎", "形状測定", "-0.1 ～ 0.1", "プローブ半径",
                           "verolin-sample-points.txt", "verolin-sample.step", "単位", "mm"}) {
    EXPECT_TRUE(header.contains(QString::fromUtf8(text))) << text;
  }
  EXPECT_TRUE(header.contains(QString::fromStdString(app_.lastRun.startedAt)));
  EXPECT_EQ(w->findChild<QLabel*>("fitHeader"), nullptr);  // no fit in this run

  const QString legend = w->findChild<QLabel*>("legend")->text();
  EXPECT_TRUE(legend.contains("面なし 1")) << legend.toStdString();

  const std::vector<Truth> truth = ReadTruth();
  QTableWidget* stats = w->StatisticsTable();
  ASSERT_NE(stats, nullptr);
  EXPECT_EQ(stats->item(0, 0)->text(), "全体");
  int withSurface = 0;
  double largest = -1e9;
  for (const Truth& t : truth) {
    if (t.surface.empty()) continue;
    ++withSurface;
    largest = std::max(largest, t.deviation);
  }
  EXPECT_EQ(stats->item(0, 1)->text().toInt(), withSurface);
  EXPECT_NEAR(stats->item(0, 5)->text().toDouble(), largest, 0.0006);
  EXPECT_EQ(stats->item(1, 0)->text(), "Surface.1");
  EXPECT_TRUE(w->findChild<QLabel*>("statisticsNote")->text().contains("面のない点 1 点"));

  // The 20 mm outlier lies beyond the histogram's range: its overflow bin says so.
  auto* histogram = w->findChild<DeviationHistogram*>("histogram");
  ASSERT_NE(histogram, nullptr);
  EXPECT_EQ(histogram->Bins().above, 1);
  EXPECT_TRUE(histogram->OverflowText().contains("＞ 1 点 (最大 20.050)"))
      << histogram->OverflowText().toStdString();
  w->close();
}

// The table sorts by any column, shows only the failures on request, and copies the chosen rows
// as tab-separated text with the captions; the design values have their columns.
TEST_F(ResultsWindowGuiTest, TableSortsFiltersCopiesAndShowsDesignValues) {
  ResultsWindow* w =
      ShowResultsOfRun(nullptr, ResultsSourceOf(engines_->cad.get()), settings_, app_.lastRun);
  QTableWidget* t = w->Table();
  const int columns = t->columnCount();
  ASSERT_EQ(t->horizontalHeaderItem(columns - 3)->text(), "設計X");
  EXPECT_EQ(t->horizontalHeaderItem(columns - 1)->text(), "設計Z");
  // Point 1 lies on the top face z = 20.5 - 0.5 probe: its design Z is 20.5.
  EXPECT_NEAR(t->item(0, columns - 1)->text().toDouble(), 20.5, 0.0006);

  t->sortByColumn(4, Qt::DescendingOrder);  // 誤差
  EXPECT_EQ(t->item(0, 4)->text(), "9999.000");
  EXPECT_EQ(t->item(1, 4)->text(), "20.050");
  for (int r = 2; r < t->rowCount(); ++r) {
    EXPECT_GE(t->item(r - 1, 4)->text().toDouble(), t->item(r, 4)->text().toDouble()) << r;
  }
  // A chosen row still finds its own point after the sort.
  t->sortByColumn(4, Qt::AscendingOrder);
  const QString firstName = t->item(0, 6)->text();

  w->SetFailOnly(true);
  int shown = 0;
  for (int r = 0; r < t->rowCount(); ++r) {
    if (t->isRowHidden(r)) continue;
    ++shown;
    EXPECT_EQ(t->item(r, 5)->text(), "×") << r;
  }
  int fails = 0;
  for (const Truth& truth : ReadTruth()) {
    if (truth.surface.empty() || std::abs(truth.deviation) > 0.1) ++fails;
  }
  EXPECT_EQ(shown, fails);
  w->SetFailOnly(false);

  t->clearSelection();
  t->selectRow(0);
  t->setSelectionMode(QAbstractItemView::MultiSelection);
  t->selectRow(2);
  const QString copied = w->CopySelectedRows();
  EXPECT_EQ(QApplication::clipboard()->text(), copied);
  const QStringList lines = copied.trimmed().split('\n');
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[0].startsWith("No.\tX\tY\tZ\t誤差\t判定\t点名\t")) << lines[0].toStdString();
  EXPECT_EQ(lines[1].split('\t').size(), columns);
  EXPECT_EQ(lines[1].split('\t')[6], firstName);
  EXPECT_EQ(lines[2].split('\t')[6], t->item(2, 6)->text());
  // Every column is as wide as its contents.
  for (int c = 0; c < columns; ++c) {
    EXPECT_GE(t->columnWidth(c), t->horizontalHeader()->sectionSizeHint(c) - 1) << c;
  }
  w->close();
}

// Without an application registered for the workbook or the folder, the buttons say so and show
// the path instead of doing nothing.
TEST_F(ResultsWindowGuiTest, OpeningWithoutARegisteredApplicationSaysSoWithThePath) {
  ResultsWindow* w =
      ShowResultsOfRun(nullptr, ResultsSourceOf(engines_->cad.get()), settings_, app_.lastRun);
  const QByteArray path = qgetenv("PATH");
  const fs::path empty = home_ / "no-programs";
  fs::create_directories(empty);
  qputenv("PATH", QByteArray::fromStdString(empty.string()));
  for (const char* button : {"openWorkbook", "openFolder"}) {
    testing::DialogRobot robot;
    QTest::mouseClick(w->findChild<QPushButton*>(button), Qt::LeftButton);
    ASSERT_EQ(robot.seen.size(), 1u) << button;
    EXPECT_TRUE(robot.seen[0].text.contains("アプリケーションが登録されていません")) << button;
  }
  qputenv("PATH", path);
  w->close();
}

// The report: A4 pages whose text holds the header and one table row per point.
TEST_F(ResultsWindowGuiTest, ReportHasTheHeaderAndOneRowPerPoint) {
  ResultsWindow* w =
      ShowResultsOfRun(nullptr, ResultsSourceOf(engines_->cad.get()), settings_, app_.lastRun);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  const fs::path pdf = home_ / "report.pdf";
  EXPECT_TRUE(w->ExportReport(QString::fromStdString(pdf.string())).isEmpty());
  w->close();
  QProcess text;
  text.start("pdftotext", {"-layout", QString::fromStdString(pdf.string()), "-"});
  ASSERT_TRUE(text.waitForFinished(30000));
  const QString out = QString::fromUtf8(text.readAllStandardOutput());
  for (const char* s : {"照合結果レポート", "VR-0001", "検査 太郎", "公差", "統計", "全体"}) {
    EXPECT_TRUE(out.contains(QString::fromUtf8(s))) << s;
  }
  QProcess pages;
  pages.start("pdfinfo", {QString::fromStdString(pdf.string())});
  ASSERT_TRUE(pages.waitForFinished(30000));
  EXPECT_TRUE(QString::fromUtf8(pages.readAllStandardOutput()).contains("A4"));
  for (int point = 1; point <= 24; ++point) {
    const QRegularExpression row(
        QString("(^|\\n) *%1 [^\\n]*\\sPT%2(\\s|$)").arg(point, 4, 10, QChar('0')).arg(point));
    EXPECT_EQ(out.count(row), 1) << point;
  }
}

// A run that stops at a bad point-file line, with the engine still holding the model of the run
// before (as it does until the window has shown it): none of that run's points are shown as this
// run's, and the window says why this one stopped.
TEST_F(ResultsWindowGuiTest, AStopBeforeTheFirstRowShowsNoEarlierPointsAndItsReason) {
  const fs::path bad = home_ / "bad-points.txt";
  std::ofstream(bad) << "1,2,3\n4,5\n";
  RunSettings settings = settings_;
  settings.tPointFile = bad.string();
  AppState app;
  app.paths = app_.paths;
  testing::ScriptedUi ui;
  RunLog log;
  ASSERT_EQ(RunInspection(settings, app.textAttributes, app, ui, log, DefaultRunSteps(*engines_)),
            RunOutcome::Stopped);
  ASSERT_TRUE(app.lastRun.stopped);
  EXPECT_EQ(app.lastRun.stopReason,
            "点群ファイル読み込み時にエラーが発生しました。処理を中断しました。");

  const ResultsData data =
      ResultsOfRun(ResultsSourceOf(engines_->cad.get()), settings, app.lastRun);
  EXPECT_FALSE(data.scene);
  EXPECT_FALSE(data.sheet);
  ResultsWindow* w =
      ShowResultsOfRun(nullptr, ResultsSourceOf(engines_->cad.get()), settings, app.lastRun);
  EXPECT_EQ(w->Table()->rowCount(), 0);
  EXPECT_EQ(w->View(), nullptr);
  auto* summary = w->findChild<QLabel*>("summary");
  ASSERT_NE(summary, nullptr);
  EXPECT_TRUE(summary->text().contains("照合は途中で止まりました。"));
  EXPECT_TRUE(summary->text().contains("点群ファイル読み込み時にエラーが発生しました。"));
  w->close();
}

TEST_F(ResultsWindowGuiTest, SavedResultModelOpensWithTheWorkbookThatNamesIt) {
  ResultsWindow* w =
      ShowResultsOfFile(nullptr, ResultsSourceOf(nullptr), settings_.tUpModelName, "");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Data().workbookPath, settings_.tResultFile + ".xlsx");
  EXPECT_EQ(w->Table()->rowCount(), 24);
  ASSERT_EQ(w->Data().rowPoints.size(), 24u);
  // STEP keeps the notes as points named by their texts: they come back as notes, and each row
  // finds the result point its note stands on.
  ASSERT_TRUE(w->Data().scene.has_value());
  const ResultScene& scene = *w->Data().scene;
  EXPECT_EQ(scene.notes.size(), 24u);
  for (std::size_t r = 0; r < 24; ++r) {
    const int p = w->Data().rowPoints[r];
    ASSERT_GE(p, 0) << r;
    bool noted = false;
    for (const SceneNote& n : scene.notes) {
      noted = noted || (n.text == "PT" + std::to_string(r + 1) &&
                        n.at.Distance(scene.points[static_cast<std::size_t>(p)].at) < 1e-6);
    }
    EXPECT_TRUE(noted) << r;
  }
  w->close();
}

TEST_F(ResultsWindowGuiTest, DamagedOrForeignFilesGetAMessageAndNoWindow) {
  const fs::path cut = home_ / "cut.step";
  {
    std::ifstream in(settings_.tUpModelName, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  }
  const fs::path text = home_ / "notes.stp";
  std::ofstream(text) << "not a model\n";
  const fs::path other = home_ / "book.xlsx";
  for (const fs::path& p : {cut, text, other, home_ / "missing.xbf"}) {
    testing::DialogRobot robot;
    EXPECT_EQ(ShowResultsOfFile(nullptr, ResultsSourceOf(nullptr), p.string(), ""), nullptr) << p;
    ASSERT_EQ(robot.seen.size(), 1u) << p;
    EXPECT_EQ(robot.seen[0].title.toStdString(), "照合結果ビュー");
    EXPECT_TRUE(robot.seen[0].text.startsWith("照合結果モデルを開けません。")) << p;
    EXPECT_TRUE(robot.seen[0].text.contains(QString::fromStdString(p.string()))) << p;
  }
}

TEST_F(ResultsWindowGuiTest, WithoutOpenGlTheRowsStillShowAndTheViewSaysWhy) {
  qputenv("VEROLIN_NO_OPENGL", "1");
  ResultsWindow* w =
      ShowResultsOfRun(nullptr, ResultsSourceOf(engines_->cad.get()), settings_, app_.lastRun);
  qunsetenv("VEROLIN_NO_OPENGL");
  EXPECT_EQ(w->View(), nullptr);
  EXPECT_TRUE(w->ViewMessage().contains("VEROLIN_NO_OPENGL"));
  EXPECT_EQ(w->Table()->rowCount(), 24);
  EXPECT_TRUE(w->ViewPicture().isNull());
  w->close();
}

}  // namespace
}  // namespace verolin
