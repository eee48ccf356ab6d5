// The desktop program with its real engines, run after run in one process.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>

#include "app/engines.h"
#include "dialog_robot.h"
#include "ui/form1.h"
#include "view/results_window.h"

namespace verolin {
namespace {
namespace fs = std::filesystem;
using testing::DialogRobot;
using testing::UrlRecorder;

// What the engines hold open when the run has just ended, and once the window is done with it.
struct Held {
  std::size_t documents = 0;
  std::size_t workbooks = 0;
  bool operator==(const Held&) const = default;
};
void PrintTo(const Held& h, std::ostream* os) {
  *os << h.documents << " documents, " << h.workbooks << " workbooks";
}

TEST(Form1WithEngines, RunsOneAfterAnotherLeaveNothingHeldInTheEngines) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string folder = dir.path().toStdString() + "/";
  const std::string examples = std::string(VEROLIN_SOURCE_DIR) + "/examples/";
  fs::create_directories(folder + "excel");
  fs::copy_file(fs::path(VEROLIN_TEMPLATE_DIR) / "Verolin-Form1.xlsx",
                folder + "excel/Verolin-Form1.xlsx");
  std::ofstream(folder + "verolinSet.dat", std::ios::binary)
      << "OperatorName            検査\r\n"
         "DrawingNumber           VR-1\r\n"
         "InputPoints             "
      << examples << "verolin-sample-points.txt\r\nInputCatiaModel         " << examples
      << "verolin-sample.step\r\nOutputCatiaModel        " << folder
      << "sample-Verolin.step\r\n"
         "MinimumLimit            -0.1\r\n"
         "MaximumLimit            0.1\r\n"
         "ProbeR                  0.5\r\n"
         "ResultFile              "
      << folder << "result\r\n";

  Engines engines = MakeEngines();
  const CadHost& cad = *engines.cad;
  const SheetHost& sheet = *engines.sheet;
  RunSteps steps = DefaultRunSteps(engines);
  Form1 w(MakeAppPaths(folder), std::move(engines), std::move(steps));
  // With the display updated the run leaves its model open, as the CAD window showed it.
  w.findChild<QComboBox*>("cDispUpdate")->setCurrentText("更新する");
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  DialogRobot robot;  // the end dialog, and Yes to replacing the last run's files
  UrlRecorder opened;
  Held atEnd;
  QObject::connect(&w, &Form1::RunFinished, [&](RunOutcome) {
    atEnd = {cad.HeldDocumentCount(), sheet.HeldWorkbookCount()};
  });

  for (int run = 1; run <= 3; ++run) {
    SCOPED_TRACE(run);
    QTest::mouseClick(w.findChild<QPushButton*>("Command1"), Qt::LeftButton);
    for (int wait = 0; w.Running() && wait < 60000; ++wait) QTest::qWait(1);
    ASSERT_FALSE(w.Running());
    EXPECT_EQ(atEnd, (Held{1, 1}));
    EXPECT_EQ((Held{cad.HeldDocumentCount(), sheet.HeldWorkbookCount()}), (Held{0, 0}));

    // The results window took the model as the run left it, every row with its point.
    auto* results = w.findChild<ResultsWindow*>("ResultsWindow");
    ASSERT_NE(results, nullptr);
    const ResultsData& data = results->Data();
    ASSERT_TRUE(data.scene.has_value()) << data.modelProblem;
    ASSERT_TRUE(data.sheet.has_value()) << data.sheetProblem;
    EXPECT_EQ(data.sheet->rows.size(), 24u);
    ASSERT_EQ(data.rowPoints.size(), 24u);
    for (const int point : data.rowPoints) EXPECT_GE(point, 0);
    // Closed windows are deleted: the next run's window is the one found next time.
    const QPointer<ResultsWindow> closed = results;
    results->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(closed.isNull());
  }
  EXPECT_EQ(opened.urls.size(), 3);
}

}  // namespace
}  // namespace verolin
