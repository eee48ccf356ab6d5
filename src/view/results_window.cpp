/*
 * Builds the results window: a header block above a 3-D scene area and a side panel holding the
 * summary, legend, result and statistics tabs, histogram and action buttons. Each table row keeps
 * its index into the sheet's rows on its first cell, so sorting and the fail-only filter do not
 * break the link. Through that index and rowPoints, RowChosen and PointPicked move between table
 * rows and scene points in both directions. The scene view may be missing from the start or
 * dropped after a failure, so every use checks view_ first. The constructor builds the scene area
 * before the side panel, which reads view_, and then reads table_ to size the split.
 */
#include "view/results_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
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
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

#include "view/colour_bar.h"
#include "view/colour_mapped_scene.h"
#include "view/desktop_open.h"
#include "view/deviation_colour_map.h"
#include "view/deviation_histogram.h"
#include "view/judge_colours.h"
#include "view/note_choice.h"
#include "view/number_text.h"
#include "view/point_values.h"
#include "view/result_statistics.h"
#include "view/results_header.h"
#include "view/results_report.h"
#include "view/scene_view.h"

namespace verolin {
namespace {

constexpr const char* kTitle = "照合結果ビュー";

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// A workbook read without formats shows as a millimetre run's.
constexpr const char* kMillimetreFormat = "0.000_ ";

// The original row of a table row, kept on its first cell: sorting moves the rows.
constexpr int kRowIndexRole = Qt::UserRole + 1;
// Holds the numeric sort key. kRowIndexRole sits one above it, so the two roles never clash.
constexpr int kSortRole = Qt::UserRole;

// Sorts by its number when it has one, else by its text.
class SortedItem : public QTableWidgetItem {
 public:
  using QTableWidgetItem::QTableWidgetItem;
  // When both cells carry numbers they compare by value, so 9.5 sorts before 10.2 instead of by
  // text. A pair where either cell lacks a number falls back to comparing text.
  bool operator<(const QTableWidgetItem& other) const override {
    const QVariant a = data(kSortRole), b = other.data(kSortRole);
    if (a.isValid() && b.isValid()) return a.toDouble() < b.toDouble();
    return text() < other.text();
  }
};

// Cells are selectable but not editable.
QTableWidgetItem* Cell(const QString& text) {
  auto* item = new SortedItem(text);
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  return item;
}

// The number, not the formatted text, drives sorting, and number cells align right.
QTableWidgetItem* Cell(const QString& text, double number) {
  QTableWidgetItem* item = Cell(text);
  item->setData(kSortRole, number);
  item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

// Buttons take no focus, so clicking one leaves the keyboard focus, and with it the table's
// Ctrl+C, where it was.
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
  // Row numbers are text such as "0012", and toInt gives 12 for matching against pointNumber. A
  // number that is not numeric, or an empty findings list, yields no finding.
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

// Returns empty text when 3-D display can be used; otherwise it returns the reason. The display
// counts as off when VEROLIN_NO_OPENGL is set, when the platform is not xcb, or when a probe
// context cannot be created or made current on an offscreen surface.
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
  // Releases the probe context; it and the surface are destroyed on return.
  probe.doneCurrent();
  return {};
}

ResultsWindow::ResultsWindow(ResultsData results, QWidget* parent)
    : QWidget(parent, Qt::Window), data_(std::move(results)) {
  setObjectName("ResultsWindow");
  // The window deletes itself when closed, so a pointer to it must not be used after closing.
  setAttribute(Qt::WA_DeleteOnClose);
  const QString file = QFileInfo(Q(data_.modelPath)).fileName();
  // The title names the model file when there is one.
  setWindowTitle(file.isEmpty() ? QString(kTitle) : QString("%1 - %2").arg(kTitle, file));

  auto* splitter = new QSplitter(Qt::Horizontal);
  splitter->addWidget(BuildSceneArea());
  splitter->addWidget(BuildSidePanel());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(BuildHeader());
  layout->addWidget(splitter, 1);
  resize(1280, 800);
  // The table gets the width its columns need (up to 60 %), the view the rest.
  const int tableWidth = table_->horizontalHeader()->length() + table_->frameWidth() * 2 +
                         table_->verticalScrollBar()->sizeHint().width() + 24;
  // The table's width is clamped to at least 480 and at most 60 % of the 1280-pixel window. A
  // table needing 900 gets 768, and the view gets 512.
  const int side = std::min(std::max(tableWidth, 480), width() * 6 / 10);
  splitter->setSizes({width() - side, side});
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
  // The limits stay 0 and the colour map stays disabled unless both tolerance limits were read and
  // ColourMapBandUsable accepts them.
  double lower = 0.0, upper = 0.0;
  bool mappable = false;
  if (data_.sheet && data_.sheet->limitMin && data_.sheet->limitMax) {
    lower = *data_.sheet->limitMin;
    upper = *data_.sheet->limitMax;
    mappable = ColourMapBandUsable(lower, upper);
  }
  colourMap_ = new QCheckBox("偏差カラーマップ");
  colourMap_->setObjectName("colourMap");
  colourMap_->setFocusPolicy(Qt::NoFocus);
  colourMap_->setEnabled(mappable);
  colourMap_->setToolTip(mappable ? "点を判定の色ではなく誤差の連続した色で表示します。"
                                    "色の両端は公差の下限と上限です。"
                                  : "公差の下限と上限が読めないため、カラーマップは使えません。");
  buttons->addWidget(colourMap_);
  const std::size_t noteCount = data_.scene ? data_.scene->notes.size() : 0;
  allNotes_ = new QCheckBox("全ての注記を表示");
  allNotes_->setObjectName("allNotes");
  allNotes_->setFocusPolicy(Qt::NoFocus);
  allNotes_->setToolTip(
      QString("注記が %1 を超えるため、選んだ点と × の点の注記だけを表示しています"
              " (全 %2)。")
          .arg(kNoteLimit)
          .arg(noteCount));
  // The check box appears only when the notes outnumber kNoteLimit, and its tooltip gives the
  // limit and the total.
  allNotes_->setVisible(noteCount > kNoteLimit);
  buttons->addWidget(allNotes_);
  layout->addLayout(buttons);

  sceneArea_ = new QStackedWidget;
  viewMessage_ = new QLabel;
  viewMessage_->setObjectName("viewMessage");
  viewMessage_->setAlignment(Qt::AlignCenter);
  viewMessage_->setWordWrap(true);
  viewMessage_->setStyleSheet("background: #212630; color: #d0d6e0; padding: 20px;");
  // The message label is the stack's first page. It stays current until a view is added, and
  // returns when the view fails.
  sceneArea_->addWidget(viewMessage_);
  auto* sceneRow = new QHBoxLayout;
  sceneRow->setContentsMargins(0, 0, 0, 0);
  sceneRow->addWidget(sceneArea_, 1);
  if (mappable) {
    const std::vector<ResultRow>& rows = data_.sheet->rows;
    const bool none = CountJudgements(rows).none > 0;
    // The bar names a no-element band only when some row lacks an element. It stays hidden until
    // SetColourMap turns the map on.
    colourBar_ = new ColourBar(
        {lower, upper, UnitDecimals(data_),
         none ? QString(data_.sheet->hasOffsets ? "直線なし" : "面なし") : QString()});
    colourBar_->hide();
    sceneRow->addWidget(colourBar_);
  }
  layout->addLayout(sceneRow, 1);
  pointInfo_ = new QLabel("点をクリックするか表の行を選ぶと、その点の値をここに表示します。");
  pointInfo_->setObjectName("pointInfo");
  pointInfo_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // A long row must not widen the view at the table's cost: it is cut at the view's edge.
  pointInfo_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  layout->addWidget(pointInfo_);

  QString why;
  // A missing scene shows the model's problem. With a scene, OpenGL availability decides between
  // the view and a message.
  if (!data_.scene) {
    why = Q(data_.modelProblem);
  } else {
    why = OpenGlUnavailableReason();
  }
  if (why.isEmpty()) {
    view_ = new SceneView(*data_.scene);
    sceneArea_->addWidget(view_);
    sceneArea_->setCurrentWidget(view_);
    // A later failure of the view replaces it with the message through ShowViewMessage, which also
    // sets view_ to null.
    connect(view_, &SceneView::Failed, this, &ResultsWindow::ShowViewMessage);
    connect(view_, &SceneView::PointPicked, this, &ResultsWindow::PointPicked);
    connect(view_, &SceneView::PointHovered, this, &ResultsWindow::PointHovered);
    // noteRows_ links notes to rows only when there is a sheet. UpdateNotes then applies the first
    // note choice, before any row is chosen.
    if (data_.sheet) noteRows_ = RowsOfNotes(*data_.scene, data_.sheet->rows, data_.rowPoints);
    UpdateNotes();
  } else {
    ShowViewMessage(why);
  }
  // Wraps each action so view_ is checked at click time, not at connect time: once the view is
  // gone, the buttons do nothing.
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
  connect(colourMap_, &QCheckBox::toggled, this, &ResultsWindow::SetColourMap);
  connect(allNotes_, &QCheckBox::toggled, this, &ResultsWindow::SetAllNotes);
  return area;
}

QWidget* ResultsWindow::BuildHeader() {
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 4);
  // Builds an HTML table of perRow caption-value pairs per row, escaping both caption and value.
  // With perRow 3, seven lines make three rows.
  const auto grid = [](const std::vector<HeaderLine>& lines, int perRow) {
    QString html = "<table cellspacing='0' cellpadding='1'>";
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i % perRow == 0) html += "<tr>";
      html += QString("<td style='color:#555'>%1&nbsp;:&nbsp;</td><td>%2&nbsp;&nbsp;&nbsp;</td>")
                  .arg(Q(lines[i].caption).toHtmlEscaped(), Q(lines[i].value).toHtmlEscaped());
      if (i % perRow == static_cast<std::size_t>(perRow - 1)) html += "</tr>";
    }
    return html + "</table>";
  };
  // Both the header and the fit block use three pairs per row.
  auto* header = new QLabel(grid(ResultsHeaderLines(data_), 3));
  header->setObjectName("header");
  // Long paths must not widen the window beyond the screen: they are cut at its edge instead.
  header->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  header->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(header);
  const std::vector<HeaderLine> fit = FitHeaderLines(data_);
  if (!fit.empty()) {
    auto* fitLabel = new QLabel("<b>軸自動補正</b>" + grid(fit, 3));
    fitLabel->setObjectName("fitHeader");
    fitLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    fitLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(fitLabel);
  }
  return box;
}

QWidget* ResultsWindow::BuildSidePanel() {
  auto* panel = new QWidget;
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);

  // Without a sheet, the table, statistics and histogram are built from this empty list, so every
  // tab still exists.
  const std::vector<ResultRow> noRows;
  const std::vector<ResultRow>& rows = data_.sheet ? data_.sheet->rows : noRows;

  auto* summary = new QLabel;
  summary->setObjectName("summary");
  summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
  summary->setWordWrap(true);
  const auto html = [](const std::string& text) {
    // Escapes text for rich text and turns each CR or LF into a line break.
    return Q(text).toHtmlEscaped().replace("\r", "<br>").replace("\n", "<br>");
  };
  QString text;
  if (data_.sheet) {
    text = QString("<b>%1</b>").arg(Q(data_.sheet->title).toHtmlEscaped());
    if (!data_.sheet->summary.empty()) text += "<br>" + html(data_.sheet->summary);
  } else {
    text = html(data_.sheetProblem);
  }
  // A stop shows its reason in red. A sheet with no summary line and no recorded stop still gets a
  // note that the run stopped.
  if (data_.run.stopped) {
    text += "<br><span style='color:#b00000'><b>照合は途中で止まりました。</b> 止まった理由: " +
            html(data_.run.stopReason) + "</span>";
  } else if (data_.sheet && data_.sheet->summary.empty()) {
    text += "<br>集計行はありません (照合は途中で止まりました)。";
  }
  // The side findings' counts are followed by a hint that their rows are marked in the deviation
  // column.
  if (!data_.run.sideFindings.empty()) {
    text += "<br>" + html(SideFindingCounts(data_.run.sideFindings) + " (偏差の欄に印)");
  }
  summary->setText(text);
  layout->addWidget(summary);

  const bool offsets = data_.sheet && data_.sheet->hasOffsets;
  const JudgeCounts counts = CountJudgements(rows);
  auto* legend = new QLabel;
  legend->setObjectName("legend");
  QString legendText;
  const auto swatch = [](const QColor& colour, const QString& caption, int count) {
    return QString(
               "<span style='background:%1'>&nbsp;&nbsp;&nbsp;&nbsp;</span> %2 %3"
               "&nbsp;&nbsp;&nbsp;")
        .arg(colour.name(), caption)
        .arg(count);
  };
  // The legend lists pass, over and under in that order. A no-element swatch follows only when
  // such rows exist, named for lines when the sheet has offsets.
  for (const auto& [judge, count] :
       {std::pair{JudgeClass::pass, counts.pass}, std::pair{JudgeClass::over, counts.over},
        std::pair{JudgeClass::under, counts.under}}) {
    legendText += swatch(JudgeColour(judge), JudgeCaption(judge), count);
  }
  if (counts.none > 0) {
    legendText += swatch(NoElementColour(), offsets ? "直線なし" : "面なし", counts.none);
  }
  legend->setText(legendText);
  layout->addWidget(legend);

  auto* tabs = new QTabWidget;
  tabs->setObjectName("tabs");
  tabs->addTab(BuildTablePage(rows), "照合結果");
  tabs->addTab(BuildStatisticsPage(rows), "統計");
  layout->addWidget(tabs, 1);

  std::vector<double> deviations;
  deviations.reserve(rows.size());
  for (const ResultRow& r : rows) deviations.push_back(r.deviation);
  // Missing limits are passed as nullopt, so the histogram is drawn without limit lines.
  layout->addWidget(new DeviationHistogram(
      deviations, data_.sheet ? data_.sheet->limitMin : std::nullopt,
      data_.sheet ? data_.sheet->limitMax : std::nullopt, UnitDecimals(data_)));

  auto* buttons = new QHBoxLayout;
  QPushButton* workbook = Button("openWorkbook", "照合結果リストを開く", Q(data_.workbookPath));
  QPushButton* folder = Button("openFolder", "フォルダを開く");
  QPushButton* picture = Button("savePicture", "画像を保存");
  QPushButton* report = Button("exportReport", "レポート出力", "PDF のレポートを保存します。");
  QPushButton* print = Button("printReport", "印刷");
  // The workbook button is enabled only with a known workbook path. The picture button depends on
  // view_, which is why BuildSceneArea runs before this panel.
  workbook->setEnabled(!data_.workbookPath.empty());
  picture->setEnabled(view_ != nullptr);
  for (QPushButton* b : {workbook, folder, picture, report, print}) buttons->addWidget(b);
  buttons->addStretch();
  layout->addLayout(buttons);
  connect(workbook, &QPushButton::clicked, this, &ResultsWindow::OpenWorkbook);
  connect(folder, &QPushButton::clicked, this, &ResultsWindow::OpenFolder);
  connect(picture, &QPushButton::clicked, this, &ResultsWindow::SavePicture);
  connect(report, &QPushButton::clicked, this, &ResultsWindow::ChooseAndExportReport);
  connect(print, &QPushButton::clicked, this, &ResultsWindow::PrintReport);
  return panel;
}

QWidget* ResultsWindow::BuildTablePage(const std::vector<ResultRow>& rows) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(2, 2, 2, 2);
  auto* tools = new QHBoxLayout;
  failOnly_ = new QCheckBox("× のみ表示");
  failOnly_->setObjectName("failOnly");
  QPushButton* copy = Button("copyRows", "選択行をコピー",
                             "選択した行を見出し付きのタブ区切りでコピーします (Ctrl+C)。");
  tools->addWidget(failOnly_);
  tools->addWidget(copy);
  tools->addStretch();
  layout->addLayout(tools);

  const QString elementCaption = data_.sheet && !data_.sheet->elementCaption.empty()
                                     ? Q(data_.sheet->elementCaption)
                                     : QString("サーフェス名");
  const bool offsets = data_.sheet && data_.sheet->hasOffsets;
  const bool design = data_.sheet && data_.sheet->hasDesign;
  QStringList captions = {"No.", "X", "Y", "Z"};
  if (offsets)
    captions << "偏差X"
             << "偏差Y"
             << "偏差Z";
  captions << "誤差"
           << "判定"
           << "点名" << elementCaption;
  if (design)
    captions << "設計X"
             << "設計Y"
             << "設計Z";
  // One table row per sheet row, with columns chosen by hasOffsets and hasDesign as in the
  // workbook.
  table_ = new QTableWidget(static_cast<int>(rows.size()), static_cast<int>(captions.size()));
  table_->setObjectName("resultTable");
  table_->setHorizontalHeaderLabels(captions);
  table_->verticalHeader()->setVisible(false);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Updates are paused while the items are filled, and sorting stays off until every row is set,
  // because sorting during setItem would move rows while they are still being filled.
  table_->setUpdatesEnabled(false);
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const ResultRow& row = rows[static_cast<std::size_t>(r)];
    // Numbers as the workbook shows them, in the run's unit; sorted by their value.
    const auto number = [&row](double v) {
      return Cell(
          Q(ShownNumber(v, row.numberFormat.empty() ? kMillimetreFormat : row.numberFormat)), v);
    };
    int column = 0;
    // The No. cell sorts by the numeric value of its text. It also carries the row's index in the
    // sheet under kRowIndexRole, which RowAt and RowIndexAt read back after sorting.
    QTableWidgetItem* first = Cell(Q(row.number), QString::fromStdString(row.number).toDouble());
    first->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    first->setData(kRowIndexRole, r);
    table_->setItem(r, column++, first);
    for (double v : {row.x, row.y, row.z}) table_->setItem(r, column++, number(v));
    if (offsets) {
      for (double v : {row.offsetX, row.offsetY, row.offsetZ})
        table_->setItem(r, column++, number(v));
    }
    QTableWidgetItem* deviation = number(row.deviation);
    // A run's finding colours the deviation cell. Its tooltip says whether the probe centre was
    // inside the material or on the far side of the surface.
    if (const SideFinding* finding = FindingOf(data_.run.sideFindings, row.number)) {
      deviation->setBackground(kFindingColour);
      deviation->setForeground(Qt::black);
      deviation->setToolTip(finding->inside
                                ? "探針中心が材料内にあります (偏差は負の値)。"
                                : "探針中心が面の多くの点と反対側にあります。材料側が不明のため"
                                  "偏差に符号はありません。");
    }
    table_->setItem(r, column++, deviation);
    QTableWidgetItem* mark = Cell(Q(row.mark));
    mark->setTextAlignment(Qt::AlignCenter);
    // Rows without an element get the no-element colour instead of their judgement colour.
    mark->setBackground(WithoutElement(row) ? NoElementColour() : JudgeColour(row.judgeClass));
    mark->setForeground(Qt::black);
    table_->setItem(r, column++, mark);
    table_->setItem(r, column++, Cell(Q(row.pointName)));
    table_->setItem(r, column++, Cell(Q(row.elementName)));
    if (design) {
      for (const std::optional<double>& v : {row.designX, row.designY, row.designZ}) {
        table_->setItem(r, column++, v ? number(*v) : Cell(QString()));
      }
    }
  }
  table_->setUpdatesEnabled(true);
  table_->setSortingEnabled(true);
  // Initial order is by row number, using the kSortRole values of the first column.
  table_->sortByColumn(0, Qt::AscendingOrder);
  table_->resizeColumnsToContents();
  table_->horizontalHeader()->setStretchLastSection(false);
  // currentCellChanged passes the visual row, which RowChosen maps back to the sheet index.
  connect(table_, &QTableWidget::currentCellChanged, this,
          [this](int row, int, int, int) { RowChosen(row); });
  connect(failOnly_, &QCheckBox::toggled, this, &ResultsWindow::SetFailOnly);
  connect(copy, &QPushButton::clicked, this, [this] { CopySelectedRows(); });
  // Ctrl+C is bound to the table and its children, so it copies rows only while the focus is
  // inside the table.
  auto* shortcut = new QShortcut(QKeySequence::Copy, table_);
  shortcut->setContext(Qt::WidgetWithChildrenShortcut);
  connect(shortcut, &QShortcut::activated, this, [this] { CopySelectedRows(); });
  layout->addWidget(table_, 1);
  return page;
}

QWidget* ResultsWindow::BuildStatisticsPage(const std::vector<ResultRow>& rows) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(2, 2, 2, 2);
  // The same statistics as the printed report, here shown in full. Numeric cells sort by value,
  // and empty groups show "-" while sorting by their zero values.
  const ResultStatistics stats = ComputeStatistics(rows);
  const bool offsets = data_.sheet && data_.sheet->hasOffsets;
  const int decimals = UnitDecimals(data_);
  const QStringList captions = {
      offsets ? "直線" : "サーフェス", "点数", "平均", "標準偏差", "最小", "最大", "合格率 (%)"};
  statistics_ = new QTableWidget(0, static_cast<int>(captions.size()));
  statistics_->setObjectName("statistics");
  statistics_->setHorizontalHeaderLabels(captions);
  statistics_->verticalHeader()->setVisible(false);
  statistics_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  const auto add = [&](const QString& name, const DeviationStatistics& s) {
    const int r = statistics_->rowCount();
    statistics_->insertRow(r);
    const auto fixed = [&](double v) {
      return Cell(s.count > 0 ? QString::number(v, 'f', decimals) : QString("-"), v);
    };
    statistics_->setItem(r, 0, Cell(name));
    // The point count sorts as a number.
    statistics_->setItem(r, 1, Cell(QString::number(s.count), s.count));
    statistics_->setItem(r, 2, fixed(s.mean));
    statistics_->setItem(r, 3, fixed(s.stdDev));
    statistics_->setItem(r, 4, fixed(s.min));
    statistics_->setItem(r, 5, fixed(s.max));
    statistics_->setItem(
        r, 6, Cell(s.count > 0 ? QString::number(s.passRate, 'f', 1) : QString("-"), s.passRate));
  };
  add("全体", stats.all);
  for (const DeviationStatistics& s : stats.perElement) add(Q(s.name), s);
  statistics_->resizeColumnsToContents();
  layout->addWidget(statistics_, 1);
  QString note = QString("全 %1 点、合格率 %2 %")
                     .arg(stats.pointCount)
                     .arg(QString::number(stats.passRateOfAll, 'f', 1));
  if (stats.withoutElement > 0) {
    // The note explains that points without a line or surface are left out of the statistics
    // because they have no error.
    note += QString("。%1のない点 %2 点は誤差がないため統計に含めていません。")
                .arg(offsets ? "直線" : "面")
                .arg(stats.withoutElement);
  }
  auto* label = new QLabel(note);
  label->setObjectName("statisticsNote");
  label->setWordWrap(true);
  layout->addWidget(label);
  return page;
}

// Only rows judged pass are hidden; over, under and every other class stay visible, and turning
// the filter off shows every row again.
void ResultsWindow::SetFailOnly(bool on) {
  for (int r = 0; r < table_->rowCount(); ++r) {
    const ResultRow& row = RowAt(r);
    table_->setRowHidden(r, on && row.judgeClass == JudgeClass::pass);
  }
}

// Maps a visual row to its sheet row through the stored index. It needs a sheet and an existing
// row, unlike RowIndexAt, which returns -1 when the row is out of range.
const ResultRow& ResultsWindow::RowAt(int tableRow) const {
  const int index = table_->item(tableRow, 0)->data(kRowIndexRole).toInt();
  return data_.sheet->rows[static_cast<std::size_t>(index)];
}

int ResultsWindow::RowIndexAt(int tableRow) const {
  if (tableRow < 0 || tableRow >= table_->rowCount()) return -1;
  return table_->item(tableRow, 0)->data(kRowIndexRole).toInt();
}

QString ResultsWindow::CopySelectedRows() {
  std::vector<int> chosen;
  // Selected rows hidden by the fail-only filter are left out. The rest are copied in visual
  // order, with a line of captions first, tab-separated and ending in a newline. Returns the
  // copied text, or empty text when nothing is chosen.
  for (const QModelIndex& index : table_->selectionModel()->selectedRows()) {
    if (!table_->isRowHidden(index.row())) chosen.push_back(index.row());
  }
  if (chosen.empty()) return {};
  std::sort(chosen.begin(), chosen.end());
  QStringList lines;
  QStringList cells;
  for (int c = 0; c < table_->columnCount(); ++c) cells << table_->horizontalHeaderItem(c)->text();
  lines << cells.join('\t');
  for (int r : chosen) {
    cells.clear();
    for (int c = 0; c < table_->columnCount(); ++c) {
      const QTableWidgetItem* item = table_->item(r, c);
      cells << (item != nullptr ? item->text() : QString());
    }
    lines << cells.join('\t');
  }
  const QString text = lines.join('\n') + '\n';
  QApplication::clipboard()->setText(text);
  return text;
}

// Switches to the message and drops the view. The view is hidden at once and deleted later,
// because this can run from the view's own Failed signal.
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
  // Empty text while the view, not the message, is shown.
  return sceneArea_->currentWidget() == viewMessage_ ? viewMessage_->text() : QString();
}

// grabFramebuffer renders the view's current frame. Without a view the image is null, and the
// report then draws its placeholder box.
QImage ResultsWindow::ViewPicture() {
  return view_ != nullptr ? view_->grabFramebuffer() : QImage();
}

void ResultsWindow::SetColourMap(bool on) {
  // Refuses to turn on while the box is disabled, that is, without usable limits. When the
  // requested state differs from the box, only the box is set, and the real work runs on the call
  // its signal makes.
  if (on && !colourMap_->isEnabled()) return;
  if (colourMap_->isChecked() != on) {
    colourMap_->setChecked(on);  // comes back here through its signal
    return;
  }
  if (colourBar_ != nullptr) colourBar_->setVisible(on);
  // The limits are dereferenced unchecked because the box is enabled only when both exist. Turning
  // the map off restores the scene's own colours.
  if (view_ == nullptr || !data_.scene) return;
  if (on) {
    view_->ShowMarks(ColourMappedScene(*data_.scene, data_.sheet->rows, data_.rowPoints,
                                       *data_.sheet->limitMin, *data_.sheet->limitMax));
  } else {
    view_->ShowMarks(*data_.scene);
  }
}

bool ResultsWindow::ColourMapOn() const {
  return colourMap_->isChecked();
}

void ResultsWindow::SetAllNotes(bool on) {
  // Follows the same pattern as SetColourMap: a differing state only sets the box, and the update
  // runs on the call its signal makes.
  if (allNotes_->isChecked() != on) {
    allNotes_->setChecked(on);  // comes back here through its signal
    return;
  }
  UpdateNotes();
}

void ResultsWindow::UpdateNotes() {
  if (view_ == nullptr) return;
  const std::vector<ResultRow> noRows;
  // chosenRow_ is the sheet index of the current row, or -1.
  view_->SetNotesShown(ShownNotes(noteRows_, data_.sheet ? data_.sheet->rows : noRows, chosenRow_,
                                  allNotes_->isChecked()));
}

void ResultsWindow::RowChosen(int row) {
  // Stores the sheet index rather than the visual row, so the note choice and the highlight stay
  // with the point after re-sorting.
  const int index = RowIndexAt(row);
  chosenRow_ = index;
  UpdateNotes();
  if (index >= 0) {
    // The chosen point's values, as its row shows them.
    QStringList parts;
    // The point line lists caption and text for each non-empty cell of the row, in table column
    // order.
    for (int c = 0; c < table_->columnCount(); ++c) {
      const QTableWidgetItem* item = table_->item(row, c);
      if (item != nullptr && !item->text().isEmpty()) {
        parts << table_->horizontalHeaderItem(c)->text() + " " + item->text();
      }
    }
    pointInfo_->setText(parts.join("   "));
  }
  if (view_ == nullptr) return;
  // Passes -1 when no row is chosen or the row has no point in the scene.
  const int point = index >= 0 && index < static_cast<int>(data_.rowPoints.size())
                        ? data_.rowPoints[static_cast<std::size_t>(index)]
                        : -1;
  view_->Highlight(point);
}

void ResultsWindow::PointPicked(int index) {
  // Finds the sheet row of the picked point, then searches for the visual row holding it. If that
  // row is hidden by the fail-only filter, the filter is turned off first so the row can be shown
  // and selected.
  const int r = RowOfPoint(data_.rowPoints, index);
  if (r < 0) return;
  for (int t = 0; t < table_->rowCount(); ++t) {
    if (RowIndexAt(t) != r) continue;
    if (table_->isRowHidden(t)) failOnly_->setChecked(false);
    table_->setCurrentCell(t, 0);
    table_->scrollToItem(table_->item(t, 0));
    return;
  }
}

void ResultsWindow::PointHovered(int index, const QPoint& at) {
  const int r = RowOfPoint(data_.rowPoints, index);
  // An unmatched point or an out-of-range row hides any tooltip that is showing.
  if (r < 0 || !data_.sheet || r >= static_cast<int>(data_.sheet->rows.size())) {
    QToolTip::hideText();
    return;
  }
  const QString text =
      PointValuesText(data_.sheet->rows[static_cast<std::size_t>(r)], data_.sheet->hasOffsets);
  QToolTip::showText(view_->mapToGlobal(at), text, view_);
}

void ResultsWindow::OpenWorkbook() {
  const QString problem = OpenWithDesktop(Q(data_.workbookPath), "照合結果リスト");
  if (!problem.isEmpty()) Tell(problem);
}

void ResultsWindow::OpenFolder() {
  // Opens the workbook's folder when a workbook path is known, otherwise the model's folder.
  const QString folder =
      QFileInfo(Q(data_.workbookPath.empty() ? data_.modelPath : data_.workbookPath))
          .absolutePath();
  const QString problem = OpenWithDesktop(folder, "フォルダ");
  if (!problem.isEmpty()) Tell(problem);
}

void ResultsWindow::Tell(const QString& text) {
  QMessageBox box(QMessageBox::Warning, kTitle, text, QMessageBox::Ok, this);
  box.setObjectName("resultsMessage");
  box.setTextInteractionFlags(Qt::TextSelectableByMouse);
  // A modal warning whose text can be selected, so paths can be copied.
  box.exec();
}

void ResultsWindow::SavePicture() {
  const QImage picture = ViewPicture();
  if (picture.isNull()) return;
  // The suggested name is the model's base name with .png, in the model's folder.
  const QString suggested = QFileInfo(Q(data_.modelPath)).absolutePath() + "/" +
                            QFileInfo(Q(data_.modelPath)).completeBaseName() + ".png";
  const QString path = QFileDialog::getSaveFileName(this, "画像を保存", suggested, "PNG (*.png)");
  if (path.isEmpty()) return;
  // A failed save is reported with the path; a cancelled dialog does nothing.
  if (!picture.save(path, "PNG")) {
    QMessageBox::warning(this, kTitle, "画像を保存できません。\n" + path);
  }
}

QString ResultsWindow::ExportReport(const QString& path) {
  // Uses the view's frame at the moment of export and the current colour-map state, so the report
  // shows what the window shows.
  return WriteResultsReport(data_, ViewPicture(), path, ColourMapOn());
}

void ResultsWindow::ChooseAndExportReport() {
  const QString suggested = QFileInfo(Q(data_.modelPath)).absolutePath() + "/" +
                            QFileInfo(Q(data_.modelPath)).completeBaseName() + "-report.pdf";
  const QString path = QFileDialog::getSaveFileName(this, "レポート出力", suggested, "PDF (*.pdf)");
  if (path.isEmpty()) return;
  const QString problem = ExportReport(path);
  if (!problem.isEmpty()) Tell(problem);
}

void ResultsWindow::PrintReport() {
  // The same A4 page and 15, 15, 15, 12 mm margins as the PDF writer, so the printed layout
  // matches the exported one.
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageMargins(QMarginsF(15, 15, 15, 12), QPageLayout::Millimeter);
  printer.setDocName("照合結果レポート");
  QPrintDialog dialog(&printer, this);
  dialog.setWindowTitle("印刷");
  // Cancelling the print dialog prints nothing.
  if (dialog.exec() != QDialog::Accepted) return;
  PaintResultsReport(printer, data_, ViewPicture(), ColourMapOn());
}

}  // namespace verolin
