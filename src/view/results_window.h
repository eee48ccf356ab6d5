#pragma once
// "照合結果ビュー": the result model in 3-D beside the result rows, the summary, the legend of the
// judgement colours and the deviation histogram. A top-level window of its own.

#include <QPointer>
#include <QWidget>

#include "view/results_data.h"

class QCheckBox;
class QPoint;
class QLabel;
class QStackedWidget;
class QTableWidget;

namespace verolin {

class DeviationHistogram;
class SceneView;

class ResultsWindow : public QWidget {
  Q_OBJECT

 public:
  explicit ResultsWindow(ResultsData results, QWidget* parent = nullptr);

  const ResultsData& Data() const { return data_; }
  // The 3-D view, or null when there is none (no scene, or no OpenGL).
  SceneView* View() const;
  QTableWidget* Table() const { return table_; }
  QTableWidget* StatisticsTable() const { return statistics_; }
  // Shows only the rows judged "×" (on), or every row.
  void SetFailOnly(bool on);
  // Copies the selected rows that are shown, in table order, as tab-separated text with the
  // column captions first; returns the text (empty when no row is selected).
  QString CopySelectedRows();
  // Writes the PDF report; empty when written, else why not.
  QString ExportReport(const QString& path);
  // Why the view area is empty; empty while the view is shown.
  QString ViewMessage() const;
  // The view as a picture (null when there is no view).
  QImage ViewPicture();
  // Colours the rows' points by the deviation colour map (on) or by their judgement.
  void SetColourMap(bool on);
  bool ColourMapOn() const;
  // Shows every note even when there are more than the limit.
  void SetAllNotes(bool on);

 private:
  QWidget* BuildSceneArea();
  QWidget* BuildHeader();
  QWidget* BuildSidePanel();
  QWidget* BuildTablePage(const std::vector<ResultRow>& rows);
  QWidget* BuildStatisticsPage(const std::vector<ResultRow>& rows);
  const ResultRow& RowAt(int tableRow) const;
  int RowIndexAt(int tableRow) const;  // the row of data_.sheet->rows, or -1
  void Tell(const QString& text);
  void ChooseAndExportReport();
  void PrintReport();
  void ShowViewMessage(const QString& text);
  void RowChosen(int row);
  void PointPicked(int index);
  void PointHovered(int index, const QPoint& at);
  void UpdateNotes();
  void OpenWorkbook();
  void OpenFolder();
  void SavePicture();

  ResultsData data_;
  QStackedWidget* sceneArea_ = nullptr;
  QLabel* viewMessage_ = nullptr;
  QPointer<SceneView> view_;
  QTableWidget* table_ = nullptr;
  QTableWidget* statistics_ = nullptr;
  QCheckBox* failOnly_ = nullptr;
  QLabel* pointInfo_ = nullptr;  // the chosen point's values
  QCheckBox* colourMap_ = nullptr;
  QCheckBox* allNotes_ = nullptr;
  QWidget* colourBar_ = nullptr;
  std::vector<int> noteRows_;  // per note of the scene, its row or -1
  int chosenRow_ = -1;         // of data_.sheet->rows
};

// Whether a 3-D view can be tried in this session: an X11 (xcb) session with an OpenGL context,
// and VEROLIN_NO_OPENGL not set. Otherwise the reason, in Japanese.
QString OpenGlUnavailableReason();

}  // namespace verolin
