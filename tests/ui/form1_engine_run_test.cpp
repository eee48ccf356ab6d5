// Whole runs of the desktop program on the bundled examples with the real engines: the entries
// come from the parameter file and the lists, the start button is pressed, and what the run left
// behind (the workbook read back by openpyxl, the result model, the log) is checked.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/engines.h"
#include "geometry/vector_ops.h"
#include "hosts/occt/make_occt_cad_host.h"
#include "hosts/occt/occt_cad_host.h"
#include "support/hole_examples.h"
#include "support/model_records.h"
#include "support/workbook_cells.h"
#include "ui/dialog_robot.h"
#include "ui/form1.h"

namespace verolin {
namespace {

namespace fs = std::filesystem;
using testing::ReadAll;
using Cell = testing::WorkbookCell;
using testing::DialogRobot;
using testing::UrlRecorder;

const fs::path kExamples = fs::path(VEROLIN_SOURCE_DIR) / "examples";

class Form1EngineRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    home_ = dir_.path().toStdString();
    fs::copy(VEROLIN_TEMPLATE_DIR, home_ / "excel", fs::copy_options::recursive);
    fs::create_directories(home_ / "out");
  }
  void TearDown() override {
    if (window_) {
      if (auto* results = window_->findChild<QWidget*>("ResultsWindow")) results->close();
    }
    window_.reset();
  }

  // The parameter file the window starts from.
  void WriteEntries(const std::string& points, const std::string& limitMin,
                    const std::string& limitMax, const std::string& name) {
    const auto entry = [](std::string key, const std::string& value) {
      key.resize(24, ' ');
      return key + value + "\r\n";
    };
    std::ofstream(home_ / "verolinSet.dat", std::ios::binary)
        << entry("OperatorName", "検査") << entry("DrawingNumber", "VR-2")
        << entry("InputPoints", (kExamples / points).string())
        << entry("InputCatiaModel", (kExamples / "verolin-sample.step").string())
        << entry("OutputCatiaModel", (home_ / "out" / (name + ".step")).string())
        << entry("MinimumLimit", limitMin) << entry("MaximumLimit", limitMax)
        << entry("ProbeR", "0.5") << entry("ResultFile", (home_ / "out" / name).string());
  }

  Form1& Open() {
    Engines engines = MakeEngines();
    RunSteps steps = DefaultRunSteps(engines);
    window_ =
        std::make_unique<Form1>(MakeAppPaths(home_.string()), std::move(engines), std::move(steps));
    window_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    return *window_;
  }

  void Choose(const char* list, const char* entry) {
    auto* box = window_->findChild<QComboBox*>(list);
    ASSERT_NE(box, nullptr) << list;
    box->setCurrentText(QString::fromUtf8(entry));
    ASSERT_EQ(box->currentText().toStdString(), entry);
  }

  // Presses the start button and lets the interface work until the run has ended; the end
  // dialog is confirmed and the workbook's opening is caught.
  std::vector<RunOutcome> PressStart() {
    DialogRobot robot;
    UrlRecorder opened;
    std::vector<RunOutcome> finished;
    QObject::connect(window_.get(), &Form1::RunFinished,
                     [&](RunOutcome o) { finished.push_back(o); });
    auto* start = window_->findChild<QPushButton*>("Command1");
    EXPECT_NE(start, nullptr);
    if (start == nullptr) return finished;
    QTest::mouseClick(start, Qt::LeftButton);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (window_->Running() && std::chrono::steady_clock::now() < deadline) QTest::qWait(5);
    EXPECT_FALSE(window_->Running());
    messages_ = robot.Messages();
    EXPECT_EQ(opened.urls.size(), 1);
    return finished;
  }

  QTemporaryDir dir_;
  fs::path home_;
  std::unique_ptr<Form1> window_;
  QStringList messages_;
};

TEST_F(Form1EngineRunTest, HoleRunWritesTheRowsOfTheTruth) {
  WriteEntries("verolin-sample-holes.txt", "0", "0.1", "holes");
  Open();
  Choose("cSyubetu", "穴位置度");
  ASSERT_EQ(PressStart(), std::vector<RunOutcome>{RunOutcome::Completed})
      << messages_.join("\n").toStdString();

  const auto truth = testing::ReadHoleTruth(kExamples / "verolin-sample-holes-truth.csv");
  const auto points = testing::ReadPointFile(kExamples / "verolin-sample-holes.txt");
  const auto cells = testing::ReadWorkbookCells(home_ / "out" / "holes.xlsx", home_ / "cells.txt");
  ASSERT_FALSE(cells.empty());
  testing::ExpectHoleRows(cells, truth, points, "0.000_ ", 0.1);
  EXPECT_EQ(testing::CellAt(cells, 'A', 16 + truth.size()).value,
            "合格数  (率)   ：   5  (55.6 % )");
  EXPECT_NE(ReadAll(home_ / "verolin.log").find("\r\n直線ID取得\r\n"), std::string::npos);
  EXPECT_TRUE(fs::exists(home_ / "out" / "holes.step"));
}

// The best-fit example with the automatic correction: the run completes, the result model holds
// the new axis system as its current one, and the rows were measured through it.
TEST_F(Form1EngineRunTest, BestFitRunMeasuresThroughTheNewAxisSystem) {
  WriteEntries("verolin-sample-bestfit-points.txt", "-0.1", "0.1", "fitted");
  Open();
  Choose("cBestfit", "自動補正する");
  Choose("cHoseiMode", "精度優先");
  ASSERT_EQ(PressStart(), std::vector<RunOutcome>{RunOutcome::Completed})
      << messages_.join("\n").toStdString();

  const std::string log = ReadAll(home_ / "verolin.log");
  EXPECT_NE(log.find("\r\nhoseiFlag=1\r\ntransFlag=1,1,1,1,1,1\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("\r\naxisOrigin="), std::string::npos);

  auto cad = std::make_unique<occt::OcctCadHost>("Millimeter");
  const auto doc = cad->OpenDocument((home_ / "out" / "fitted.step").string());
  const auto systems = testing::AxisSystemsOf(*cad, doc);
  ASSERT_EQ(systems.size(), 2U);
  EXPECT_TRUE(systems[1].current);
  const AxisFrame frame = testing::FrameOf(systems[1]);

  const auto points = testing::ReadPointFile(kExamples / "verolin-sample-bestfit-points.txt");
  const auto cells = testing::ReadWorkbookCells(home_ / "out" / "fitted.xlsx", home_ / "cells.txt");
  ASSERT_FALSE(cells.empty());
  ASSERT_EQ(cells.count("E" + std::to_string(14 + points.size())), 1U);
  // The first 80 points lie on the top face z = 20: placed through the new frame, each deviates
  // by |z - 20| less the probe radius.
  for (std::size_t i = 0; i < 80; ++i) {
    SCOPED_TRACE("point " + std::to_string(i + 1));
    const Vec3 p = localToGlobal(frame, {points[i][0], points[i][1], points[i][2]});
    const Cell& e = cells.at("E" + std::to_string(15 + i));
    ASSERT_EQ(e.kind, "n");
    EXPECT_NEAR(std::stod(e.value), std::abs(p.Z - 20.0) - 0.5, 1e-9);
  }
}

}  // namespace
}  // namespace verolin
