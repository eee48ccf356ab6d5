#include "view/results_window.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "view/deviation_histogram.h"
#include "view/judge_colours.h"
#include "view/number_text.h"
#include "view/scene_view.h"

namespace verolin {
namespace {

constexpr const char* kTitle = "照合結果ビュー";

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// A workbook read without formats shows as a millimetre run's.
constexpr const char* kMillimetreFormat = "0.000_ ";

QTableWidgetItem* Cell(const QString& text, bool number) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

QPushButton* Button(const char* name, const QString& text, const QString& tip = {}) {
  auto* b = new QPushButton(text);
  b->setObjectName(name);
  if (!tip.isEmpty()) b->setToolTip(tip);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

// Deviation cells of the points a run named.
const QColor kFindingColour(255, 200, 120);

// The finding of the row numbered `number` ("0012"), if the run named its point.
const SideFinding* FindingOf(const std::vector<SideFinding>& findings, const std::string& number) {
  if (findings.empty()) return nullptr;
  bool ok = false;
  const int point = QString::fromStdString(number).toInt(&ok);
  if (!ok) return nullptr;
  for (const SideFinding& f : findings) {
    if (f.pointNumber == point) return &f;
  }
  return nullptr;
}

}  // namespace

QString OpenGlUnavailableReason() {
  if (!qEnvironmentVariableIsEmpty("VEROLIN_NO_OPENGL")) {
    return "3D 表示はオフです (VEROLIN_NO_OPENGL)。";
  }
  if (QGuiApplication::platformName() != "xcb") {
    return QString("3D 表示には X11 の OpenGL が必要です (この画面: %1)。")
        .arg(QGuiApplication::platformName());
  }
  QOpenGLContext probe;
  QOffscreenSurface surface;
  surface.create();
  if (!probe.create() || !probe.makeCurrent(&surface)) {
    return "OpenGL を使えないため、3D 表示はありません。";
  }
  probe.doneCurrent();
  return {};
}

ResultsWindow::ResultsWindow(ResultsData results, QWidget* parent)
    : QWidget(parent, Qt::Window), data_(std::move(results)) {
  setObjectName("ResultsWindow");
  setAttribute(Qt::WA_DeleteOnClose);
  const QString file = QFileInfo(Q(data_.modelPath)).fileName();
  setWindowTitle(file.isEmpty() ? QString(kTitle) : QString("%1 - %2").arg(kTitle, file));

  auto* splitter = new QSplitter(Qt::Horizontal);
  splitter->addWidget(BuildSceneArea());
  splitter->addWidget(BuildSidePanel());
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 2);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(splitter);
  resize(1200, 720);
}

QWidget* ResultsWindow::BuildSceneArea() {
  auto* area = new QWidget;
  auto* layout = new QVBoxLayout(area);
  layout->setContentsMargins(0, 0, 0, 0);

  auto* buttons = new QHBoxLayout;
  QPushButton* fit = Button("fitAll", "全体 (F)");
  QPushButton* front = Button("viewFront", "正面 (1)");
  QPushButton* top = Button("viewTop", "上面 (2)");
  QPushButton* side = Button("viewSide", "側面 (3)");
  QPushButton* iso = Button("viewIso", "等角 (0)");
  for (QPushButton* b : {fit, front, top, side, iso}) buttons->addWidget(b);
  buttons->addStretch();
  layout->addLayout(buttons);

  sceneArea_ = new QStackedWidget;
  viewMessage_ = new QLabel;
  viewMessage_->setObjectName("viewMessage");
  viewMessage_->setAlignment(Qt::AlignCenter);
  viewMessage_->setWordWrap(true);
  viewMessage_->setStyleSheet("background: #212630; color: #d0d6e0; padding: 20px;");
  sceneArea_->addWidget(viewMessage_);
  layout->addWidget(sceneArea_, 1);

  QString why;
  if (!data_.scene) {
    why = Q(data_.modelProblem);
  } else {
    why = OpenGlUnavailableReason();
  }
  if (why.isEmpty()) {
    view_ = new SceneView(*data_.scene);
    sceneArea_->addWidget(view_);
    sceneArea_->setCurrentWidget(view_);
    connect(view_, &SceneView::Failed, this, &ResultsWindow::ShowViewMessage);
    connect(view_, &SceneView::PointPicked, this, &ResultsWindow::PointPicked);
  } else {
    ShowViewMessage(why);
  }
  const auto onView = [this](auto action) {
    return [this, action] {
      if (view_ != nullptr) action(*view_);
    };
  };
  connect(fit, &QPushButton::clicked, this, onView([](SceneView& v) { v.FitAll(); }));
  connect(front, &QPushButton::clicked, this,
          onView([](SceneView& v) { v.SetStandardView(V3d_Yneg); }));
  connect(top, &QPushButton::clicked, this,
          onView([](SceneView& v) { v.SetStandardView(V3d_Zpos); }));
  connect(side, &QPushButton::clicked, this,
          onView([](SceneView& v) { v.SetStandardView(V3d_Xpos); }));
  connect(iso, &QPushButton::clicked, this,
          onView([](SceneView& v) { v.SetStandardView(V3d_XposYnegZpos); }));
  return area;
}

QWidget* ResultsWindow::BuildSidePanel() {
  auto* panel = new QWidget;
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);

  const std::vector<ResultRow> noRows;
  const std::vector<ResultRow>& rows = data_.sheet ? data_.sheet->rows : noRows;

  auto* summary = new QLabel;
  summary->setObjectName("summary");
  summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
  summary->setWordWrap(true);
  if (data_.sheet) {
    const QString title = Q(data_.sheet->title);
    const QString line = data_.sheet->summary.empty()
                             ? QString("集計行はありません (照合は途中で止まりました)。")
                             : Q(data_.sheet->summary);
    QString text = QString("<b>%1</b><br>%2").arg(title.toHtmlEscaped(), line.toHtmlEscaped());
    if (!data_.sideFindings.empty()) {
      text += "<br>" + Q(SideFindingCounts(data_.sideFindings) + " (偏差の欄に印)").toHtmlEscaped();
    }
    summary->setText(text);
  } else {
    summary->setText(Q(data_.sheetProblem).toHtmlEscaped().replace("\n", "<br>"));
  }
  layout->addWidget(summary);

  const JudgeCounts counts = CountJudgements(rows);
  auto* legend = new QLabel;
  legend->setObjectName("legend");
  QString legendText;
  for (const auto& [judge, count] :
       {std::pair{JudgeClass::pass, counts.pass}, std::pair{JudgeClass::over, counts.over},
        std::pair{JudgeClass::under, counts.under}}) {
    legendText += QString(
                      "<span style='background:%1'>&nbsp;&nbsp;&nbsp;&nbsp;</span> %2 %3"
                      "&nbsp;&nbsp;&nbsp;")
                      .arg(JudgeColour(judge).name(), JudgeCaption(judge))
                      .arg(count);
  }
  legend->setText(legendText);
  layout->addWidget(legend);

  const QString elementCaption = data_.sheet && !data_.sheet->elementCaption.empty()
                                     ? Q(data_.sheet->elementCaption)
                                     : QString("サーフェス名");
  const bool offsets = data_.sheet && data_.sheet->hasOffsets;
  QStringList captions = {"No.", "X", "Y", "Z"};
  if (offsets)
    captions << "偏差X"
             << "偏差Y"
             << "偏差Z";
  captions << "誤差"
           << "判定"
           << "点名" << elementCaption;
  table_ = new QTableWidget(static_cast<int>(rows.size()), static_cast<int>(captions.size()));
  table_->setObjectName("resultTable");
  table_->setHorizontalHeaderLabels(captions);
  table_->verticalHeader()->setVisible(false);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setUpdatesEnabled(false);
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const ResultRow& row = rows[static_cast<std::size_t>(r)];
    // Numbers as the workbook shows them, in the run's unit.
    const auto number = [&row](double v) {
      return Cell(
          Q(ShownNumber(v, row.numberFormat.empty() ? kMillimetreFormat : row.numberFormat)), true);
    };
    int column = 0;
    table_->setItem(r, column++, Cell(Q(row.number), false));
    for (double v : {row.x, row.y, row.z}) table_->setItem(r, column++, number(v));
    if (offsets) {
      for (double v : {row.offsetX, row.offsetY, row.offsetZ})
        table_->setItem(r, column++, number(v));
    }
    QTableWidgetItem* deviation = number(row.deviation);
    if (const SideFinding* finding = FindingOf(data_.sideFindings, row.number)) {
      deviation->setBackground(kFindingColour);
      deviation->setForeground(Qt::black);
      deviation->setToolTip(finding->inside
                                ? "探針中心が材料内にあります (偏差は負の値)。"
                                : "探針中心が面の多くの点と反対側にあります。材料側が不明のため"
                                  "偏差に符号はありません。");
    }
    table_->setItem(r, column++, deviation);
    QTableWidgetItem* mark = Cell(Q(row.mark), false);
    mark->setTextAlignment(Qt::AlignCenter);
    mark->setBackground(JudgeColour(row.judgeClass));
    mark->setForeground(Qt::black);
    table_->setItem(r, column++, mark);
    table_->setItem(r, column++, Cell(Q(row.pointName), false));
    table_->setItem(r, column++, Cell(Q(row.elementName), false));
  }
  table_->setUpdatesEnabled(true);
  table_->resizeColumnsToContents();
  table_->horizontalHeader()->setStretchLastSection(true);
  connect(table_, &QTableWidget::currentCellChanged, this,
          [this](int row, int, int, int) { RowChosen(row); });
  layout->addWidget(table_, 1);

  std::vector<double> deviations;
  deviations.reserve(rows.size());
  for (const ResultRow& r : rows) deviations.push_back(r.deviation);
  const int decimals = rows.empty() ? -1 : DecimalsOf(rows.front().numberFormat);
  layout->addWidget(new DeviationHistogram(
      deviations, data_.sheet ? data_.sheet->limitMin : std::nullopt,
      data_.sheet ? data_.sheet->limitMax : std::nullopt, decimals >= 0 ? decimals : 3));

  auto* buttons = new QHBoxLayout;
  QPushButton* workbook = Button("openWorkbook", "照合結果リストを開く", Q(data_.workbookPath));
  QPushButton* folder = Button("openFolder", "フォルダを開く");
  QPushButton* picture = Button("savePicture", "画像を保存");
  workbook->setEnabled(!data_.workbookPath.empty());
  picture->setEnabled(view_ != nullptr);
  for (QPushButton* b : {workbook, folder, picture}) buttons->addWidget(b);
  buttons->addStretch();
  layout->addLayout(buttons);
  connect(workbook, &QPushButton::clicked, this, &ResultsWindow::OpenWorkbook);
  connect(folder, &QPushButton::clicked, this, &ResultsWindow::OpenFolder);
  connect(picture, &QPushButton::clicked, this, &ResultsWindow::SavePicture);
  return panel;
}

void ResultsWindow::ShowViewMessage(const QString& text) {
  viewMessage_->setText(text);
  sceneArea_->setCurrentWidget(viewMessage_);
  if (view_ != nullptr) {
    view_->hide();
    view_->deleteLater();
    view_ = nullptr;
  }
}

SceneView* ResultsWindow::View() const {
  return view_;
}

QString ResultsWindow::ViewMessage() const {
  return sceneArea_->currentWidget() == viewMessage_ ? viewMessage_->text() : QString();
}

QImage ResultsWindow::ViewPicture() {
  return view_ != nullptr ? view_->grabFramebuffer() : QImage();
}

void ResultsWindow::RowChosen(int row) {
  if (view_ == nullptr) return;
  const int point = row >= 0 && row < static_cast<int>(data_.rowPoints.size())
                        ? data_.rowPoints[static_cast<std::size_t>(row)]
                        : -1;
  view_->Highlight(point);
}

void ResultsWindow::PointPicked(int index) {
  for (std::size_t r = 0; r < data_.rowPoints.size(); ++r) {
    if (data_.rowPoints[r] == index) {
      table_->setCurrentCell(static_cast<int>(r), 0);
      table_->scrollToItem(table_->item(static_cast<int>(r), 0));
      return;
    }
  }
}

void ResultsWindow::OpenWorkbook() {
  const QString path = Q(data_.workbookPath);
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
    QMessageBox::warning(this, kTitle,
                         "照合結果リストを開くアプリケーションが見つかりません。\n" + path);
  }
}

void ResultsWindow::OpenFolder() {
  const QString folder =
      QFileInfo(Q(data_.workbookPath.empty() ? data_.modelPath : data_.workbookPath))
          .absolutePath();
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder))) {
    QMessageBox::warning(this, kTitle,
                         "フォルダを開くアプリケーションが見つかりません。\n" + folder);
  }
}

void ResultsWindow::SavePicture() {
  const QImage picture = ViewPicture();
  if (picture.isNull()) return;
  const QString suggested = QFileInfo(Q(data_.modelPath)).absolutePath() + "/" +
                            QFileInfo(Q(data_.modelPath)).completeBaseName() + ".png";
  const QString path = QFileDialog::getSaveFileName(this, "画像を保存", suggested, "PNG (*.png)");
  if (path.isEmpty()) return;
  if (!picture.save(path, "PNG")) {
    QMessageBox::warning(this, kTitle, "画像を保存できません。\n" + path);
  }
}

}  // namespace verolin
