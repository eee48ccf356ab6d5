/*
 * Builds the main window's grid of entries, refills the text boxes from the parameter file, and
 * gathers every control back into RunSettings when the start button is pressed. A run goes on its
 * own QThread, which calls RunInspection with the window's AppState and the forwarding user
 * interface. The thread's finished signal brings control back to EndRunThread, which joins the
 * thread, re-enables the menus, shows results and releases the engines' documents. File choices
 * come from dialogs or drops and store the chosen folder in the folder files. Closing or
 * destroying the window during a run sets the cancel request and waits for the run to stop.
 */
#include "ui/form1.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "app/results_source.h"
#include "hosts/host_error.h"
#include "run/parameter_file.h"
#include "run/run_inspection.h"
#include "run/run_log.h"
#include "run/setting_flag.h"
#include "run/validate_run_settings.h"
#include "ui/caption_label.h"
#include "ui/folder_files.h"
#include "ui/forwarded_user_interface.h"
#include "ui/output_model_name.h"
#include "ui/program_icon.h"
#include "ui/qt_user_interface.h"
#include "ui/text_settings_dialog.h"
#include "view/open_results.h"

namespace verolin {
namespace {

// Grid columns: caption, main control, then three label/control pairs for X, Y and Z.
constexpr int kCaptionColumn = 0;
constexpr int kMainColumn = 1;
// Column 1 plus the three label/control pairs in columns 2 to 7; column 8 takes the leftover
// width.
constexpr int kAllColumns = 7;  // span of a row's controls
constexpr int kShortBox = 84;   // width of number boxes, pixels
constexpr int kNameBox = 210;   // width of the name boxes
constexpr int kPairBox = 92;    // width of the X/Y/Z boxes and lists

// QString::fromStdString and toStdString both use UTF-8, so paths and Japanese text keep their
// bytes in both directions.
QString Q(const std::string& s) {
  return QString::fromStdString(s);
}
std::string S(const QString& s) {
  return s.toStdString();
}
std::string S(const QComboBox* c) {
  return c->currentText().toStdString();
}

// Set on the background widget only, so it reaches that widget and its children; the selectors
// match the object names given in BuildControls. In a selector, Qt writes a namespaced class as
// "verolin--CaptionLabel".
const char* kStyle = R"(
#background {
  background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #1d4066, stop:0.6 #12304f,
                              stop:1 #0a1d33);
}
#background QLabel { color: white; background: transparent; }
#background QLabel:disabled { color: #71839a; }
verolin--CaptionLabel { font-weight: bold; }
#logo { color: white; }
#Command1 {
  color: white; font-size: 11pt; font-weight: bold; border: 1px solid #b35f00;
  border-radius: 4px; padding: 6px 22px;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f7a541, stop:1 #e07800);
}
#Command1:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffb85c, stop:1 #ef8a10); }
#Command1:pressed { background: #c86a00; }
)";

// The lists are not editable, so setCurrentText only selects an entry with that exact text; any
// other text leaves the first entry selected.
QComboBox* MakeList(const char* name, std::initializer_list<const char*> entries,
                    const char* chosen) {
  auto* list = new QComboBox;
  list->setObjectName(name);
  for (const char* e : entries) list->addItem(e);
  list->setCurrentText(chosen);
  return list;
}

// A width of 0 leaves the box free to grow with its row, as the path boxes do.
QLineEdit* MakeBox(const char* name, int width = 0) {
  auto* box = new QLineEdit;
  box->setObjectName(name);
  if (width > 0) box->setFixedWidth(width);
  return box;
}

QLabel* MakeLabel(const char* text) {
  auto* label = new QLabel(text);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

// "All File(*.*)" as the user knows it; "*" because on this platform "*.*" would hide files
// without an extension. The dialog shows every filter without its last bracket, so a filter whose
// patterns are part of its name carries them twice.
const char* kAllFiles = "All File(*.*) (*)";
const char* kModelFiles = "モデル (*.step *.stp *.xbf) (*.step *.stp *.xbf)";
const char* kPointFiles = "点群 (*.txt *.csv) (*.txt *.csv)";

// The one local file a drag carries, else empty.
QString DraggedFile(const QMimeData* data) {
  // Several URLs, or one that is not a local file, give an empty string, which both drag handlers
  // treat as nothing to drop.
  if (data == nullptr || !data->hasUrls()) return {};
  const QList<QUrl> urls = data->urls();
  if (urls.size() != 1 || !urls.front().isLocalFile()) return {};
  return urls.front().toLocalFile();
}

bool IsModelFile(const QString& path) {
  // QFileInfo::suffix takes the part after the last dot, compared in lower case: "PART.STP" is a
  // model, while "data.csv" or a name without a dot is not.
  const QString suffix = QFileInfo(path).suffix().toLower();
  return suffix == "step" || suffix == "stp" || suffix == "xbf";
}

// Controls in a row, left to right, with the rest of the row left empty.
QHBoxLayout* Row(std::initializer_list<QWidget*> widgets, bool stretch = true) {
  // Without the stretch, the last control takes the rest of the row, as the path boxes do after
  // their buttons.
  auto* row = new QHBoxLayout;
  row->setSpacing(6);
  for (QWidget* w : widgets) row->addWidget(w);
  if (stretch) row->addStretch();
  return row;
}

}  // namespace

// CustomizeWindowHint with only these hints leaves out the maximise button; together with
// setFixedSize below, the window cannot be resized.
Form1::Form1(const AppPaths& paths, Engines engines, RunSteps steps, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      engines_(std::move(engines)),
      steps_(std::move(steps)) {
  app_.paths = paths;
  // ui_ is built on app_, and runUi_ forwards to ui_, so ui_ is made first; both are members
  // declared in that order, so runUi_ is also destroyed first.
  ui_ = std::make_unique<QtUserInterface>(this, app_);
  runUi_ = std::make_unique<ForwardedUserInterface>(*ui_);
  setObjectName("Form1");
  setWindowTitle(QString("Verolin  Ver %1").arg(VEROLIN_VERSION));
  setWindowIcon(ProgramIcon());
  // The order matters: the menus read their flag files through app_.paths, set above, and
  // RestoreLastEntries fills controls that BuildControls has made.
  BuildControls();
  BuildMenus();
  setFixedSize(702, 615);
  RestoreLastEntries();
  // The currentIndexChanged connections fire only on later changes, so the enabling that matches
  // the initial entries is applied here once.
  ApplyBestfitRule();
  ApplyZahyouRule();
}

Form1::~Form1() {
  // Without a run thread there is nothing to wait for.
  if (runThread_ == nullptr) return;
  // Going away in the middle of a run: nobody is left to answer, so the run stops at its next
  // cancel point. Its pending calls to this thread are still served while it winds down.
  runUi_->Detach();
  // The destructor then waits in 10 ms steps, handling events between them, instead of blocking in
  // a single wait().
  app_.cancelRequest = kCancelOn;
  while (!runThread_->wait(10)) QCoreApplication::processEvents();
  // Waits for the run thread and reads runEnded_, as EndRunThread does, before the thread object
  // is deleted.
  JoinRunThread();
  delete runThread_;
}

void Form1::BuildControls() {
  // One widget carries the gradient; WA_StyledBackground makes a plain QWidget paint the
  // background its style sheet gives it.
  auto* background = new QWidget;
  background->setObjectName("background");
  background->setAttribute(Qt::WA_StyledBackground);
  background->setStyleSheet(kStyle);
  setCentralWidget(background);

  auto* grid = new QGridLayout(background);
  grid->setContentsMargins(16, 12, 16, 12);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(5);
  // The lambdas below capture row by reference, so every caption and control lands on the current
  // row, and each ++row starts the next line.
  int row = 0;
  const auto caption = [&](const char* text) {
    auto* c = new CaptionLabel(text);
    grid->addWidget(c, row, kCaptionColumn);
    return c;
  };
  const auto whole = [&](QHBoxLayout* controls, int span = kAllColumns) {
    grid->addLayout(controls, row, kMainColumn, 1, span);
  };

  cSyubetu = MakeList("cSyubetu", {kShapeMeasurement, kHolePosition}, kShapeMeasurement);
  tKensa = MakeBox("tKensa", kNameBox);
  tPartsNo = MakeBox("tPartsNo", kNameBox);
  Image9 = new QPushButton("リスト");
  Image9->setObjectName("Image9");
  tPointFile = MakeBox("tPointFile");
  // The tooltip gives the point limit from MeasuredPoints::kCapacity, so it follows that constant.
  tPointFile->setToolTip(QString("点群ファイル: 1 行に X, Y, Z の 3 つの数値 (カンマ区切り)。"
                                 "%1 点までです。")
                             .arg(MeasuredPoints::kCapacity));
  Image10 = new QPushButton("リスト");
  Image10->setObjectName("Image10");
  tModelName = MakeBox("tModelName");
  tUpModelName = MakeBox("tUpModelName");
  tLimitMin = MakeBox("tLimitMin", kShortBox);
  tLimitMax = MakeBox("tLimitMax", kShortBox);
  tProbe = MakeBox("tProbe", kShortBox);
  tResultFile = MakeBox("tResultFile");
  cKitaiti = MakeList("cKitaiti", {kKitaitiOff, kKitaitiOn}, kKitaitiOff);
  cGosahojyo = MakeList("cGosahojyo", {kGosahojyoOff, kGosahojyoOn}, kGosahojyoOff);
  tThickness = MakeBox("tThickness", 40);
  tThickness->setMaxLength(2);
  tScale = MakeBox("tScale", kShortBox);
  cDispUpdate = MakeList("cDispUpdate", {kDispUpdateOff, kDispUpdateOn}, kDispUpdateOff);
  cZahyou = MakeList("cZahyou", {kZahyouOff, kZahyouOn}, kZahyouOff);
  const char* transNames[] = {"tZahyouTransX", "tZahyouTransY", "tZahyouTransZ"};
  const char* angNames[] = {"tZahyouAngX", "tZahyouAngY", "tZahyouAngZ"};
  // Index 0, 1 and 2 stand for X, Y and Z in both arrays, matching the names above and the labels
  // in the rows below.
  for (int i = 0; i < 3; ++i) {
    tZahyouTrans[i] = MakeBox(transNames[i], kPairBox);
    tZahyouAng[i] = MakeBox(angNames[i], kPairBox);
  }
  cBestfit = MakeList("cBestfit", {kBestfitOff, kBestfitOn}, kBestfitOff);
  cTransX = MakeList("cTransX", {kTransOn, kTransOff}, kTransOn);
  cTransY = MakeList("cTransY", {kTransOn, kTransOff}, kTransOn);
  cTransZ = MakeList("cTransZ", {kTransOn, kTransOff}, kTransOn);
  cRotateX = MakeList("cRotateX", {kRotateOn, kRotateOff}, kRotateOn);
  cRotateY = MakeList("cRotateY", {kRotateOn, kRotateOff}, kRotateOn);
  cRotateZ = MakeList("cRotateZ", {kRotateOn, kRotateOff}, kRotateOn);
  cHoseiMode = MakeList(
      "cHoseiMode", {kHoseiAccuracy, kHoseiPass, kHoseiLeastSquares, kHoseiMinimax}, kHoseiPass);
  for (QComboBox* c : {cTransX, cTransY, cTransZ, cRotateX, cRotateY, cRotateZ}) {
    c->setFixedWidth(kPairBox);
  }
  // "ミニマックス" is longer than the pairs' entries: the list takes what its longest needs.
  cHoseiMode->setFixedWidth(std::max(kPairBox, cHoseiMode->sizeHint().width()));
  // The main lists share one width, that of the longest entry, so the rows line up.
  int listWidth = 0;
  // The first pass finds the widest size hint over all six lists, and the second pass fixes every
  // list to it: hints of 120 and 150 give all six a width of 150.
  for (QComboBox* c : {cSyubetu, cKitaiti, cGosahojyo, cDispUpdate, cZahyou, cBestfit}) {
    listWidth = std::max(listWidth, c->sizeHint().width());
  }
  for (QComboBox* c : {cSyubetu, cKitaiti, cGosahojyo, cDispUpdate, cZahyou, cBestfit}) {
    c->setFixedWidth(listWidth);
  }
  Command1 = new QPushButton("照合開始");
  Command1->setObjectName("Command1");
  Command1->setCursor(Qt::PointingHandCursor);

  // The two paths are filled only by the file choice (dialog or drop) or from the parameter file.
  setAcceptDrops(true);
  // The grey base marks the two path fields as not typed into; a dialog or a drop is the only way
  // in.
  for (QLineEdit* box : {tPointFile, tModelName}) {
    box->setReadOnly(true);
    box->setAcceptDrops(false);  // the window takes the drop and applies the choice's rules
    QPalette grey = box->palette();
    grey.setColor(QPalette::Base, QColor(0xD8, 0xD8, 0xD8));
    box->setPalette(grey);
  }

  caption("検査種別");
  // The first three rows span only columns 1 to 3, which leaves columns 4 to 7 to the logo.
  whole(Row({cSyubetu}), 3);
  auto* logo =
      new QLabel(QString("<div align='right'><span style='font-size:30pt; font-style:italic; "
                         "font-weight:bold; color:#ffffff'>Verolin</span><br>"
                         "<span style='font-size:10pt; color:#f7a541'>Ver %1</span>"
                         "</div>")
                     .arg(VEROLIN_VERSION));
  logo->setObjectName("logo");
  logo->setAlignment(Qt::AlignRight | Qt::AlignTop);
  // The logo starts at row 0, column 4, and spans three rows and four columns, beside the first
  // three captions.
  grid->addWidget(logo, row, 4, 3, 4);
  ++row;
  caption("検査者");
  whole(Row({tKensa}), 3);
  ++row;
  caption("図番");
  whole(Row({tPartsNo}), 3);
  ++row;
  caption("実測点群ファイル");
  whole(Row({Image9, tPointFile}, false));
  ++row;
  caption("照合元モデル");
  whole(Row({Image10, tModelName}, false));
  ++row;
  caption("照合結果モデル");
  whole(Row({tUpModelName}, false));
  ++row;
  caption("公差");
  whole(Row({tLimitMin, new QLabel("＞＝　合格　＜＝"), tLimitMax}));
  ++row;
  caption("プローブ半径");
  whole(Row({tProbe}));
  ++row;
  caption("照合結果リスト")->setObjectName("Image8");
  whole(Row({tResultFile}, false));
  ++row;
  caption("期待値座標");
  whole(Row({cKitaiti}));
  ++row;
  caption("誤差補助線");
  whole(Row({cGosahojyo, new QLabel("線幅"), tThickness, new QLabel("長さ倍率"), tScale}));
  ++row;
  caption("画面更新");
  whole(Row({cDispUpdate}));
  ++row;

  // X, Y and Z controls line up in the same columns for both rows below.
  const auto pairs = [&](const char* const(&labels)[3], const std::array<QWidget*, 3>& controls,
                         std::vector<QWidget*>& rule) {
    // Label i goes to column 2+2i and its control to column 3+2i: X in columns 2 and 3, Y in 4 and
    // 5, Z in 6 and 7. Each label and control also joins the rule list whose enabling it follows.
    for (int i = 0; i < 3; ++i) {
      QLabel* label = MakeLabel(labels[i]);
      grid->addWidget(label, row, 2 + 2 * i);
      grid->addWidget(controls[i], row, 3 + 2 * i);
      rule.push_back(label);
      rule.push_back(controls[i]);
    }
  };
  const char* const moveLabels[] = {"X移動", "Y移動", "Z移動"};
  const char* const turnLabels[] = {"X回転", "Y回転", "Z回転"};

  // An empty row at least 10 pixels high separates this section from the one above.
  grid->setRowMinimumHeight(row, 10);
  ++row;
  caption("座標系");
  // cZahyou is not added to zahyouControls_, so it stays enabled and can always switch the
  // coordinate controls back on.
  grid->addWidget(cZahyou, row, kMainColumn);
  pairs(moveLabels, {tZahyouTrans[0], tZahyouTrans[1], tZahyouTrans[2]}, zahyouControls_);
  ++row;
  pairs(turnLabels, {tZahyouAng[0], tZahyouAng[1], tZahyouAng[2]}, zahyouControls_);
  ++row;
  grid->setRowMinimumHeight(row, 10);
  ++row;
  caption("軸自動補正");
  // cBestfit likewise stays out of bestfitControls_, so it can always switch the correction
  // controls back on.
  grid->addWidget(cBestfit, row, kMainColumn);
  pairs(moveLabels, {cTransX, cTransY, cTransZ}, bestfitControls_);
  ++row;
  pairs(turnLabels, {cRotateX, cRotateY, cRotateZ}, bestfitControls_);
  ++row;
  QLabel* modeLabel = MakeLabel("補正モード");
  // The mode label spans columns 1 and 2 and is right-aligned; the list starts at column 3 and may
  // spread into column 4, because its width can exceed kPairBox.
  grid->addWidget(modeLabel, row, kMainColumn, 1, 2);
  grid->addWidget(cHoseiMode, row, 3, 1, 2, Qt::AlignLeft);
  bestfitControls_.push_back(modeLabel);
  bestfitControls_.push_back(cHoseiMode);
  // The start button spans this row and the next, in columns 5 to 7, at the bottom right.
  grid->addWidget(Command1, row, 5, 2, 3, Qt::AlignRight | Qt::AlignBottom);
  ++row;
  // The button spans two rows, so the next free row is two down. That row takes the leftover
  // height and column 8 the leftover width, which keeps the grid at the top left.
  ++row;
  grid->setRowStretch(row, 1);
  grid->setColumnStretch(8, 1);

  connect(cBestfit, &QComboBox::currentIndexChanged, this, &Form1::ApplyBestfitRule);
  connect(cZahyou, &QComboBox::currentIndexChanged, this, &Form1::ApplyZahyouRule);
  connect(Image9, &QPushButton::clicked, this, &Form1::ChoosePointFile);
  connect(Image10, &QPushButton::clicked, this, &Form1::ChooseModelFile);
  connect(Command1, &QPushButton::clicked, this, &Form1::StartRun);
}

void Form1::BuildMenus() {
  QMenu* file = menuBar()->addMenu("ﾌｧｲﾙ(&F)");
  file->setObjectName("mnuFile");
  openResults_ = file->addAction("照合結果を開く(&O)...");
  openResults_->setObjectName("mnuOpenResults");
  connect(openResults_, &QAction::triggered, this, &Form1::OpenResults);
  file->addSeparator();
  QAction* quit = file->addAction("ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)");
  quit->setObjectName("mnuExit");
  connect(quit, &QAction::triggered, this, &QWidget::close);

  QMenu* settings = menuBar()->addMenu("設定(&E)");
  settings->setObjectName("mnuSettings");
  textSettings_ = settings->addAction("テキスト(&T)");
  textSettings_->setObjectName("mnuText");
  connect(textSettings_, &QAction::triggered, this, &Form1::ShowTextSettings);
  normalsOutward_ = settings->addAction("面の法線方向を材料の外側とする(&N)");
  normalsOutward_->setObjectName("mnuNormalsOutward");
  normalsOutward_->setCheckable(true);
  normalsOutward_->setChecked(ReadSettingFlag(app_.paths.normalsFile));
  normalsOutward_->setToolTip(
      "ばらの面 (ソリッドや閉じたシェルの面でないもの) の法線が材料の外側を向いているとして、"
      "材料内の探針中心の偏差を負の値にします。");
  // The connection is made after setChecked, so restoring the check at start does not write the
  // flag file again.
  connect(normalsOutward_, &QAction::toggled, this,
          [this](bool on) { SaveSettingFlag(app_.paths.normalsFile, on); });
  allFacesReference_ = settings->addAction("基準サーフェス: セット内の全ての面(&A)");
  allFacesReference_->setObjectName("mnuAllFacesReference");
  allFacesReference_->setCheckable(true);
  allFacesReference_->setChecked(ReadSettingFlag(app_.paths.allFacesFile));
  allFacesReference_->setToolTip(
      "形状セット(Verolin)の表示されたボディの全ての面を、名前にかかわらず順に Surface.1、"
      "Surface.2 … として基準サーフェスにします。");
  connect(allFacesReference_, &QAction::toggled, this,
          [this](bool on) { SaveSettingFlag(app_.paths.allFacesFile, on); });
}

void Form1::SaveSettingFlag(const std::string& file, bool on) {
  // Only HostError is caught. The check mark stays as the user set it even when the file was not
  // written, so menu and file can disagree until the next toggle.
  try {
    WriteSettingFlag(file, on);
  } catch (const HostError& e) {
    ui_->ShowMessage("Error", "設定ファイルを保存できません。\r" + file + "\r" + e.description(),
                     MessageButtons::Ok, MessageIcon::Warning);
  }
}

void Form1::RestoreLastEntries() {
  // The values go into a fresh RunSettings, while the text attributes go straight into app_. Only
  // the text boxes are filled back; the lists keep the entries chosen in BuildControls.
  RunSettings s;
  std::string refusal;
  ApplyParameterValues(ReadParameterFile(app_.paths.parameterFile, &refusal), s,
                       app_.textAttributes);
  // A zero-delay timer fires from the event loop, after the constructor has returned.
  if (!refusal.empty()) {
    // Once the window is up, so that the message has its owner on the screen.
    QTimer::singleShot(0, this, [this, refusal] {
      ui_->ShowMessage("Verolin", refusal, MessageButtons::Ok, MessageIcon::Warning);
    });
  }
  tKensa->setText(Q(s.tKensa));
  tPartsNo->setText(Q(s.tPartsNo));
  tPointFile->setText(Q(s.tPointFile));
  tModelName->setText(Q(s.tModelName));
  tUpModelName->setText(Q(s.tUpModelName));
  tLimitMin->setText(Q(s.tLimitMin));
  tLimitMax->setText(Q(s.tLimitMax));
  tProbe->setText(Q(s.tProbe));
  tResultFile->setText(Q(s.tResultFile));
  for (int i = 0; i < 3; ++i) {
    tZahyouTrans[i]->setText(Q(s.tZahyouTrans[i]));
    tZahyouAng[i]->setText(Q(s.tZahyouAng[i]));
  }
}

// A list gives its displayed entry text, which the enabling rules compare with the k... constants.
RunSettings Form1::GatherRunSettings() const {
  RunSettings s;
  s.tKensa = S(tKensa->text());
  s.tPartsNo = S(tPartsNo->text());
  s.tPointFile = S(tPointFile->text());
  s.tModelName = S(tModelName->text());
  s.tUpModelName = S(tUpModelName->text());
  s.tLimitMin = S(tLimitMin->text());
  s.tLimitMax = S(tLimitMax->text());
  s.tProbe = S(tProbe->text());
  s.tResultFile = S(tResultFile->text());
  s.cSyubetu = S(cSyubetu);
  s.cKitaiti = S(cKitaiti);
  s.cGosahojyo = S(cGosahojyo);
  s.tThickness = S(tThickness->text());
  s.tScale = S(tScale->text());
  s.cDispUpdate = S(cDispUpdate);
  s.cZahyou = S(cZahyou);
  for (int i = 0; i < 3; ++i) {
    s.tZahyouTrans[i] = S(tZahyouTrans[i]->text());
    s.tZahyouAng[i] = S(tZahyouAng[i]->text());
  }
  s.cBestfit = S(cBestfit);
  s.cTransX = S(cTransX);
  s.cTransY = S(cTransY);
  s.cTransZ = S(cTransZ);
  s.cRotateX = S(cRotateX);
  s.cRotateY = S(cRotateY);
  s.cRotateZ = S(cRotateZ);
  s.cHoseiMode = S(cHoseiMode);
  s.normalsOutward = normalsOutward_ != nullptr && normalsOutward_->isChecked();
  s.allFacesReference = allFacesReference_ != nullptr && allFacesReference_->isChecked();
  return s;
}

void Form1::ApplyBestfitRule() {
  // Any entry other than kBestfitOff enables the group; with the two entries built here, that
  // means kBestfitOn.
  const bool on = S(cBestfit) != kBestfitOff;
  for (QWidget* w : bestfitControls_) w->setEnabled(on);
}

void Form1::ApplyZahyouRule() {
  const bool on = S(cZahyou) != kZahyouOff;
  for (QWidget* w : zahyouControls_) w->setEnabled(on);
}

std::optional<std::string> Form1::ChooseFile(const QString& title, const std::string& folderFile,
                                             const QString& filter) {
  // The dialog opens in the folder remembered in folderFile. AnyFile with AcceptOpen also accepts
  // a typed name for a file that does not exist yet. The method returns nullopt on cancel, on an
  // empty selection, or when the chosen file's folder is missing.
  QFileDialog dialog(this, title, Q(ReadLastFolder(folderFile)));
  dialog.setNameFilters({filter, kAllFiles});
  dialog.setObjectName("fileDialog");
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const QString chosen = dialog.selectedFiles().front();
  // The file itself need not exist, its folder must: a typed path elsewhere is no choice.
  if (!QFileInfo(chosen).absoluteDir().exists()) return std::nullopt;
  // Only the first selected file is used.
  return S(chosen);
}

void Form1::ChoosePointFile() {
  if (const auto path = ChooseFile("点群ファイル選択", app_.paths.pointFolderFile, kPointFiles)) {
    SetPointFile(*path);
  }
}

void Form1::ChooseModelFile() {
  if (const auto path = ChooseFile("モデルファイル選択", app_.paths.modelFolderFile, kModelFiles)) {
    SetModelFile(*path);
  }
}

void Form1::SetPointFile(const std::string& path) {
  // The field is set even when remembering the folder fails, because WriteLastFolder ignores its
  // own errors.
  tPointFile->setText(Q(path));
  WriteLastFolder(app_.paths.pointFolderFile, FolderOfPath(path));
}

void Form1::SetModelFile(const std::string& path) {
  tModelName->setText(Q(path));
  // The output model name is derived anew from each model chosen, replacing whatever tUpModelName
  // held.
  tUpModelName->setText(Q(OutputModelName(path)));
  WriteLastFolder(app_.paths.modelFolderFile, FolderOfPath(path));
}

void Form1::dragEnterEvent(QDragEnterEvent* event) {
  // Accepting only a single local file means the drop cursor refuses anything else.
  if (!DraggedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void Form1::dropEvent(QDropEvent* event) {
  const QString file = DraggedFile(event->mimeData());
  // The same rule as the dialogs: the folder must exist.
  if (file.isEmpty() || !QFileInfo(file).absoluteDir().exists()) return;
  // The field (or its button) it was dropped on decides; elsewhere the file's kind does.
  const QWidget* at = childAt(event->position().toPoint());
  bool model = IsModelFile(file);
  // For example, a .stp file dropped on tPointFile or its button becomes the point file, while the
  // same file dropped on the background becomes the model.
  if (at == tPointFile || at == Image9) model = false;
  if (at == tModelName || at == Image10) model = true;
  if (model) {
    SetModelFile(S(file));
  } else {
    SetPointFile(S(file));
  }
  event->acceptProposedAction();
}

void Form1::StartRun() {
  // A press while a run is under way (the window stays usable during runs) starts nothing.
  if (runThread_ != nullptr || app_.runInProgress) return;
  // When ValidateRunSettings returns false, nothing is started and the window stays as it was.
  RunSettings settings = GatherRunSettings();
  if (!ValidateRunSettings(settings, app_.paths, *ui_)) return;
  // A close during an earlier run whose outcome was not Stopped leaves this flag set, so it is
  // cleared here; otherwise this run would end by closing the window.
  closeAfterRun_ = false;
  // This copy is taken before settings is moved into the thread's lambda; the results window reads
  // it after the run.
  runSettings_ = settings;
  EnableOutsideRun(false);
  // The run's thread gets its own copy of the note settings, taken here on this thread.
  runEnded_ = false;
  // The lambda owns its copies of the settings and text attributes. app_, runUi_ and steps_ are
  // shared with the window by reference through this.
  runThread_ = QThread::create([this, settings = std::move(settings), text = app_.textAttributes] {
    {
      // The inner block destroys the log before runEnded_ is stored, so a joined run has its log
      // ended.
      RunLog log;
      runOutcome_ = RunInspection(settings, text, app_, *runUi_, log, steps_);
    }
    // This release store pairs with the acquire load in JoinRunThread.
    runEnded_.store(true, std::memory_order_release);
  });
  runThread_->setObjectName("run");
  // finished is emitted on the run's thread, while this window lives on its own thread, so the
  // automatic connection queues EndRunThread onto the window's thread.
  connect(runThread_, &QThread::finished, this, &Form1::EndRunThread);
  runThread_->start();
}

// wait() returns only after the lambda has returned, and the lambda stores runEnded_ before it
// returns, so the spin that follows ends at once.
void Form1::JoinRunThread() {
  runThread_->wait();
  while (!runEnded_.load(std::memory_order_acquire)) {
  }
}

void Form1::EndRunThread() {
  JoinRunThread();
  delete runThread_;
  runThread_ = nullptr;
  EnableOutsideRun(true);
  // The outcome is read only after the join, when the run thread's write to it is visible.
  const RunOutcome outcome = runOutcome_;
  emit RunFinished(outcome);
  // A window closed during the run closes only if the run ended as Stopped. Any other outcome
  // leaves the window open and shows results, except Refused, which shows none.
  if (closeAfterRun_ && outcome == RunOutcome::Stopped) {
    close();
  } else if (outcome != RunOutcome::Refused) {
    ShowResultsOfRun(this, ResultsSourceOf(engines_.cad.get()), runSettings_, app_.lastRun);
  }
  // The results window keeps its own copy of what it shows; the run's documents and workbooks
  // would otherwise stay in memory, run after run, until the program ends.
  engines_.cad->ReleaseDocuments();
  engines_.sheet->ReleaseWorkbooks();
}

void Form1::OpenResults() {
  if (Running()) return;
  ChooseAndShowResults(this, ResultsSourceOf(engines_.cad.get()), S(tResultFile->text()));
}

void Form1::EnableOutsideRun(bool enabled) {
  openResults_->setEnabled(enabled);
  textSettings_->setEnabled(enabled);
  // textDialog_ is a QPointer, so it is null once the dialog has been closed and deleted.
  if (textDialog_ != nullptr) textDialog_->setEnabled(enabled);
}

void Form1::ShowTextSettings() {
  if (Running()) return;
  // The dialog deletes itself on close, so a later call builds a fresh one, while an open dialog
  // is only brought to the front.
  if (textDialog_ == nullptr) {
    textDialog_ = new TextSettingsDialog(app_.textAttributes, *ui_, this);
    textDialog_->setAttribute(Qt::WA_DeleteOnClose);
  }
  textDialog_->show();
  textDialog_->raise();
  textDialog_->activateWindow();
}

void Form1::closeEvent(QCloseEvent* event) {
  // The run still uses this window: closing asks the run to stop (the question comes at its
  // next cancel point) and the window closes once the run has stopped.
  if (runThread_ != nullptr) {
    // The event is ignored for now. EndRunThread calls close() again after a Stopped run; by then
    // runThread_ is null, so that second pass is accepted.
    app_.cancelRequest = kCancelOn;
    closeAfterRun_ = true;
    event->ignore();
    return;
  }
  // The text dialog belongs to this window and is closed along with it.
  if (textDialog_ != nullptr) textDialog_->close();
  event->accept();
}

}  // namespace verolin
