/*
 * Builds the data for a results window, either from a run that has just ended or from a saved
 * result model, and shows it as a window parented to the caller's widget. Reading is done under a
 * wait cursor held by a scoped guard, so the cursor is restored even when reading throws. A model
 * that yields no scene produces a warning box with the reading problem, and no window is made.
 */
#include "view/open_results.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "view/results_window.h"
#include "workbook/result_workbook_files.h"

namespace verolin {
namespace {

// The wait cursor for as long as a model is read.
struct BusyCursor {
  // Qt stacks override cursors, so each constructor must be matched by exactly one restore;
  // copying is deleted to keep that pairing.
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

// Raising and activating bring the new window to the front; owner is its parent, and the caller
// only receives the pointer.
ResultsWindow* Show(QWidget* owner, ResultsData data) {
  auto* window = new ResultsWindow(std::move(data), owner);
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

}  // namespace

ResultsWindow* ShowResultsOfRun(QWidget* owner, const ResultsSource& source,
                                const RunSettings& settings, const RunReport& run) {
  ResultsData data;
  {
    // The braces end the guard before the window is built, so the wait cursor covers only the
    // reading.
    const BusyCursor busy;
    data = ResultsOfRun(source, settings, run);
  }
  return Show(owner, std::move(data));
}

ResultsWindow* ShowResultsOfFile(QWidget* owner, const ResultsSource& source,
                                 const std::string& modelPath, const std::string& lastResultFile) {
  ResultsData data;
  {
    const BusyCursor busy;
    // An empty lastResultFile passes an empty workbook path instead of deriving one from it.
    data = ResultsOfModelFile(
        source, modelPath,
        lastResultFile.empty() ? std::string() : ResultWorkbookPath(lastResultFile));
  }
  // No scene means the model could not be read; modelProblem carries the reason to show.
  if (!data.scene) {
    QMessageBox box(QMessageBox::Warning, "照合結果ビュー",
                    QString::fromStdString(data.modelProblem), QMessageBox::Ok, owner);
    box.setObjectName("resultsMessage");
    box.exec();
    return nullptr;
  }
  return Show(owner, std::move(data));
}

void ChooseAndShowResults(QWidget* owner, const ResultsSource& source,
                          const std::string& lastResultFile) {
  const QString path = QFileDialog::getOpenFileName(
      owner, "照合結果モデルを開く", QString(),
      "照合結果モデル (*.xbf *.step *.stp *.XBF *.STEP *.STP);;All File(*.*) (*)");
  // An empty path means the dialog was cancelled.
  if (path.isEmpty()) return;
  ShowResultsOfFile(owner, source, path.toStdString(), lastResultFile);
}

}  // namespace verolin
